#include "tarnAppCore/files/AppFileUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include "core/StringUtils.h"

namespace tarn::app::AppFileUtils {

namespace {

QString qPath(const std::string& path)
{
    return QString::fromStdString(path);
}

} // namespace

std::string appDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString();
}

std::string appConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
}

FileType fileType(const std::string& path)
{
    std::string trimmed = path;
    while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    const std::size_t dot = trimmed.rfind('.');
    const std::size_t slash = trimmed.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return FileType::None;
    const std::string extension = to_lower(trimmed.substr(dot + 1));
    if (extension == ProjectFileFormat)
        return FileType::Project;
    if (extension == SettingsFileFormat)
        return FileType::Settings;
    if (extension == "stl" || extension == "obj" || extension == "ply" || extension == "3mf" || extension == "svg")
        return FileType::Model;
    if (extension == "gcode" || extension == "gco" || extension == "g")
        return FileType::GCode;
    return FileType::None;
}

bool folderExists(const std::string& path)
{
    return !path.empty() && QFileInfo(qPath(path)).isDir();
}

bool createFolder(const std::string& path)
{
    if (path.empty())
        return false;
    return QDir().mkpath(qPath(path)) && folderExists(path);
}

bool createFilePath(const std::string& filePath)
{
    const QString folder = QFileInfo(qPath(filePath)).absolutePath();
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

bool filePathExists(const std::string& filePath)
{
    return QFileInfo(QFileInfo(qPath(filePath)).absolutePath()).isDir();
}

bool fileExists(const std::string& path)
{
    return !path.empty() && QFileInfo(qPath(path)).isFile();
}

std::int64_t fileSize(const std::string& path)
{
    const QFileInfo info(qPath(path));
    return info.isFile() ? info.size() : 0;
}

bool removeFile(const std::string& path)
{
    return !path.empty() && QFile::remove(qPath(path));
}

bool removeFolder(const std::string& path)
{
    return !path.empty() && QDir(qPath(path)).removeRecursively();
}

bool isSafeRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::string dateTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")).toStdString();
}

} // namespace tarn::app::AppFileUtils
