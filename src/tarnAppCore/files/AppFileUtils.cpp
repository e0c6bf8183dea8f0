/*
 * Collects the path, file and environment helpers of the application. Most of the work is done in
 * the QString overloads, and the std::string ones convert to UTF-8 and back around them; fileType
 * is the exception, with a separate implementation for each string type. The file and folder
 * queries and operations answer an empty path with false or 0 before asking Qt, since Qt can read
 * an empty path as the current folder.
 */
#include "tarnAppCore/files/AppFileUtils.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace tarn::app::AppFileUtils {

namespace {

QString qPath(const std::string& path)
{
    return QString::fromStdString(path);
}

std::string utf8(const QString& path)
{
    return path.toStdString();
}

// The comparison is exact, so the caller lowers the case first.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& table, const std::string& extension)
{
    return std::find(table.begin(), table.end(), extension) != table.end();
}

} // namespace

// The tables are searched in a fixed order and the first hit wins, so an extension listed in two
// of them counts as the earlier type.
FileType extensionToFileType(const std::string& extension)
{
    // Only A to Z are lowered, independent of the locale; GCODE becomes gcode, and the bytes of
    // other UTF-8 characters stay as they are.
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (contains(ProjectFileFormats, lower))
        return FileType::Project;
    if (contains(ModelFileFormats, lower))
        return FileType::Model;
    if (contains(GCodeFileFormats, lower))
        return FileType::GCode;
    if (contains(SettingsFileFormats, lower))
        return FileType::Settings;
    return FileType::Unsupported;
}

FileType extensionToFileType(const QString& extension)
{
    return extensionToFileType(utf8(extension));
}

FileType extensionToFileType(const char* extension)
{
    return extensionToFileType(std::string(extension ? extension : ""));
}

FileType fileType(const QString& path)
{
    QString trimmed = path;
    // With a trailing slash the file name, and so the suffix, would be empty. The last character
    // is kept so that the root path stays a path.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return extensionToFileType(QFileInfo(trimmed).suffix());
}

FileType fileType(const std::string& path)
{
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '/')
        trimmed.pop_back();
    // The folders are cut off before the dot is searched, or a dot in a folder name would count:
    // parts.v2/readme has no extension, while parts.v2/a.b.stl gives stl.
    const std::size_t slash = trimmed.rfind('/');
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return extensionToFileType(dot == std::string::npos ? std::string() : name.substr(dot + 1));
}

FileType fileType(const char* path)
{
    return fileType(std::string(path ? path : ""));
}

std::string appDataPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString name = QCoreApplication::applicationName();
    // Qt's location may already end in the application name. It is appended only where the last
    // component differs, so the name does not appear twice.
    if (!name.isEmpty() && QFileInfo(path).fileName() != name)
        path = QDir(path).filePath(name);
    // Unlike appConfigPath, which only names its folder, this one also creates it.
    QDir().mkpath(path);
    return utf8(path);
}

std::string appConfigPath()
{
    return utf8(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

std::string appPath()
{
    // Qt can tell the program's folder only once the application object exists.
    if (!QCoreApplication::instance())
        return {};
    return utf8(QCoreApplication::applicationDirPath());
}

std::string standardLocation(QStandardPaths::StandardLocation location)
{
    return utf8(QStandardPaths::writableLocation(location));
}

// An absolute file ignores the folder: /a with b.txt gives /a/b.txt, but /a with /c.txt gives
// /c.txt.
QString fileFullPath(const QString& folder, const QString& file)
{
    if (QDir::isAbsolutePath(file) || folder.isEmpty())
        return file;
    return QDir(folder).filePath(file);
}

std::string fileFullPath(const std::string& folder, const std::string& file)
{
    return utf8(fileFullPath(qPath(folder), qPath(file)));
}

// A missing file, a folder and an empty file all give 0, so the size does not tell whether the
// file exists.
std::int64_t fileSize(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() ? info.size() : 0;
}

std::int64_t fileSize(const std::string& path)
{
    return fileSize(qPath(path));
}

bool folderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool folderExists(const std::string& path)
{
    return folderExists(qPath(path));
}

// Tests the folder that would hold the file, not the file: /a/new.txt passes as soon as /a is a
// folder.
bool filePathExists(const QString& filePath)
{
    return !filePath.isEmpty() && QFileInfo(QFileInfo(filePath).absolutePath()).isDir();
}

bool filePathExists(const std::string& filePath)
{
    return filePathExists(qPath(filePath));
}

// True for a folder as well, since any existing entry counts.
bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool fileExists(const std::string& path)
{
    return fileExists(qPath(path));
}

bool fileExists(const char* path)
{
    return fileExists(std::string(path ? path : ""));
}

// Compares the last component with the entries of its folder. The case of the folder part is left
// to the file system, and a path ending in a slash has no name to look for.
bool fileExistsCaseInsensitive(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty())
        return false;
    const QDir folder = info.absoluteDir();
    if (!folder.exists())
        return false;
    // Hidden and system entries are listed too, or a file of that kind would be reported as
    // absent.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                 QDir::Unsorted);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
}

bool fileExistsCaseInsensitive(const std::string& path)
{
    return fileExistsCaseInsensitive(qPath(path));
}

// Creates missing parents as well, and succeeds when the folder is there already.
bool createFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDir().mkpath(path) && folderExists(path);
}

bool createFolder(const std::string& path)
{
    return createFolder(qPath(path));
}

// Creates the folders above the file but not the file: /a/b/c.txt makes /a/b.
bool createFilePath(const QString& filePath)
{
    if (filePath.isEmpty())
        return false;
    const QString folder = QFileInfo(filePath).absolutePath();
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

bool createFilePath(const std::string& filePath)
{
    return createFilePath(qPath(filePath));
}

bool removeFile(const QString& path)
{
    return !path.isEmpty() && QFile::remove(path);
}

bool removeFile(const std::string& path)
{
    return removeFile(qPath(path));
}

// An existing target, file or folder, makes this fail instead of being replaced.
bool renameFile(const QString& from, const QString& to)
{
    if (from.isEmpty() || to.isEmpty() || QFileInfo::exists(to))
        return false;
    return QFile::rename(from, to);
}

bool renameFile(const std::string& from, const std::string& to)
{
    return renameFile(qPath(from), qPath(to));
}

// The test for an empty path is vital: QDir takes an empty path as the current folder, whose
// contents would then be deleted.
bool removeFolder(const QString& path)
{
    return !path.isEmpty() && QDir(path).removeRecursively();
}

bool removeFolder(const std::string& path)
{
    return removeFolder(qPath(path));
}

// A relative path is resolved against the current folder, so the result is absolute.
QString folderPath(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

std::string folderPath(const std::string& path)
{
    return utf8(folderPath(qPath(path)));
}

QString fileNameFromFilePath(const QString& path)
{
    return QFileInfo(path).fileName();
}

std::string fileNameFromFilePath(const std::string& path)
{
    return utf8(fileNameFromFilePath(qPath(path)));
}

// Cuts at the first dot, where fileType looks at the last: part.v2.stl gives part.
QString fileBaseNameFromFilePath(const QString& path)
{
    return QFileInfo(path).baseName();
}

std::string fileBaseNameFromFilePath(const std::string& path)
{
    return utf8(fileBaseNameFromFilePath(qPath(path)));
}

QString removeTrailingDots(const QString& path)
{
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty parts are kept so that a leading slash survives the join.
    QStringList components = unified.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (QString& component : components) {
        // These two are path steps and not names, so their dots stay: a./../b. becomes a/../b.
        if (component == QLatin1String(".") || component == QLatin1String(".."))
            continue;
        while (component.endsWith(QLatin1Char('.')))
            component.chop(1);
    }
    return components.join(QLatin1Char('/'));
}

std::string removeTrailingDots(const std::string& path)
{
    return utf8(removeTrailingDots(qPath(path)));
}

// Accepts a relative path with forward slashes that has no component equal to two dots. Components
// are compared whole, so a/../b is refused and a..b/c is accepted.
bool isSafeRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The bound includes the size because a trailing slash leaves start there; the last, empty
    // component is then compared without harm.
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

// Local time without colons, to the second, so two calls within one second give the same text.
std::string dateTimeText()
{
    return utf8(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")));
}

} // namespace tarn::app::AppFileUtils

namespace tarn::app {

QString addOrdinal(int n)
{
    const QString number = QString::number(n);
    if (n < 0)
        return number;
    // 11, 12 and 13 take th in every hundred: 112 leaves 12 and gives 112th, while 121 leaves 21
    // and goes on to its last digit for 121st.
    const int lastTwo = n % 100;
    if (lastTwo >= 11 && lastTwo <= 13)
        return number + QStringLiteral("th");
    switch (n % 10) {
    case 1:
        return number + QStringLiteral("st");
    case 2:
        return number + QStringLiteral("nd");
    case 3:
        return number + QStringLiteral("rd");
    default:
        return number + QStringLiteral("th");
    }
}

// A variable that is set but empty exists, while EnvVarValue gives an empty string both for it and
// for one that is not set.
bool EnvVarExists(const std::string& name)
{
    return !name.empty() && qEnvironmentVariableIsSet(name.c_str());
}

std::string EnvVarValue(const std::string& name)
{
    if (!EnvVarExists(name))
        return {};
    return qgetenv(name.c_str()).toStdString();
}

} // namespace tarn::app
