/*
 * Flattens the URLs of a drag into files of known types and settles on one type for all of them.
 * parseImportList passes each local path to parseFileListRecursive, which wraps the caller's file
 * list in a Walk and lets collect descend through the folders, filling that list as it goes. The
 * entry budget is handed from one URL to the next, so a big first folder leaves less for those
 * after it.
 */
#include "tarnAppCore/handlers/DropImportParser.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <spdlog/spdlog.h>

namespace tarn::app {

namespace {

using AppFileUtils::FileType;

// The walk of one drag: the folders seen and the folder entries it may still look at.
struct Walk {
    QStringList& files;
    QSet<QString> visited;
    int budget;
    bool warned = false;
};

void collect(const QString& path, Walk& walk, int depth)
{
    const QFileInfo info(path);
    if (!info.isDir()) {
        if (AppFileUtils::fileType(path) != FileType::Unsupported)
            walk.files.push_back(path);
        return;
    }
    // The canonical path has symbolic links resolved, so a link back to a folder above it is
    // recognised as visited and cannot loop.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || walk.visited.contains(canonical))
        return;
    if (depth > DropImportParser::MaxFolderDepth) {
        spdlog::warn("Dropped folders below {} are deeper than {} levels and not imported", path.toStdString(),
                     DropImportParser::MaxFolderDepth);
        return;
    }
    walk.visited.insert(canonical);
    QDirIterator entries(path, QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        if (walk.budget <= 0) {
            if (!walk.warned)
                spdlog::warn("The dropped folders hold more entries than a drag looks at; the rest is not imported");
            walk.warned = true;
            return;
        }
        // Subfolders draw on the same count: with a budget of 3, a folder whose first entry is a
        // subfolder of five files yields at most two of them.
        --walk.budget;
        collect(entries.next(), walk, depth + 1);
    }
}

ModelImportData entryFor(const QString& path)
{
    ModelImportData entry;
    entry.filePath = path.toStdString();
    return entry;
}

} // namespace

int DropImportParser::parseFileListRecursive(const QString& path, QStringList& files, int entryBudget)
{
    Walk walk{files, {}, entryBudget};
    collect(path, walk, 0);
    return walk.budget;
}

AppFileUtils::FileType DropImportParser::parseImportList(const QList<QUrl>& urls, DynamicArray<ModelImportData>& list)
{
    QStringList files;
    // One budget for the whole drag.
    int budget = MaxFolderEntries;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            budget = parseFileListRecursive(url.toLocalFile(), files, budget);
    if (files.isEmpty())
        return FileType::Unsupported;
    if (files.size() == 1) {
        const FileType type = AppFileUtils::fileType(files.front());
        if (type != FileType::Unsupported)
            list.push_back(entryFor(files.front()));
        return type;
    }
    // A file of another type beside two models gives Model with two entries; without a model the
    // list stays as it was.
    bool any = false;
    for (const QString& file : files)
        if (AppFileUtils::fileType(file) == FileType::Model) {
            list.push_back(entryFor(file));
            any = true;
        }
    return any ? FileType::Model : FileType::Unsupported;
}

} // namespace tarn::app
