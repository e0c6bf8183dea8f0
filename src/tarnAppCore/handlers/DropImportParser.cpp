#include "tarnAppCore/handlers/DropImportParser.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <spdlog/spdlog.h>

namespace tarn::app {

namespace {

using AppFileUtils::FileType;

void collect(const QString& path, QStringList& files, QSet<QString>& visited, int depth)
{
    const QFileInfo info(path);
    if (!info.isDir()) {
        if (AppFileUtils::fileType(path) != FileType::Unsupported)
            files.push_back(path);
        return;
    }
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    if (depth > DropImportParser::MaxFolderDepth) {
        spdlog::warn("Dropped folders below {} are deeper than {} levels and not imported", path.toStdString(),
                     DropImportParser::MaxFolderDepth);
        return;
    }
    visited.insert(canonical);
    const QDir folder(path);
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& entry : entries)
        collect(path + QLatin1Char('/') + entry, files, visited, depth + 1);
}

ModelImportData entryFor(const QString& path)
{
    ModelImportData entry;
    entry.filePath = path.toStdString();
    return entry;
}

} // namespace

void DropImportParser::parseFileListRecursive(const QString& path, QStringList& files)
{
    QSet<QString> visited;
    collect(path, files, visited, 0);
}

AppFileUtils::FileType DropImportParser::parseImportList(const QList<QUrl>& urls, DynamicArray<ModelImportData>& list)
{
    QStringList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            parseFileListRecursive(url.toLocalFile(), files);
    if (files.isEmpty())
        return FileType::Unsupported;
    if (files.size() == 1) {
        const FileType type = AppFileUtils::fileType(files.front());
        if (type != FileType::Unsupported)
            list.push_back(entryFor(files.front()));
        return type;
    }
    bool any = false;
    for (const QString& file : files)
        if (AppFileUtils::fileType(file) == FileType::Model) {
            list.push_back(entryFor(file));
            any = true;
        }
    return any ? FileType::Model : FileType::Unsupported;
}

} // namespace tarn::app
