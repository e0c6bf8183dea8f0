#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <QStandardPaths>

class QString;

// The application's file classification and file-system helpers. Every function runs on any thread.
// Most exist on QString and on std::string; the std::string forms take and return UTF-8 and behave
// like the QString forms. Paths are only classified and split, never expanded or run. The const
// char* forms keep calls with a literal unambiguous.
namespace tarn::app::AppFileUtils {

// The extensions of the program's own files and of the files it reads, lower case, without the dot.
inline constexpr const char* SettingsFileFormat = "mls";
inline constexpr const char* ProjectFileFormat = "mlp";
inline constexpr std::array<std::string_view, 1> ProjectFileFormats{"mlp"};
inline constexpr std::array<std::string_view, 4> ModelFileFormats{"3mf", "obj", "ply", "stl"};
inline constexpr std::array<std::string_view, 2> GCodeFileFormats{"gcode", "gco"};
inline constexpr std::array<std::string_view, 1> SettingsFileFormats{SettingsFileFormat};

// The longest file name, in bytes of UTF-8, that the common file systems take; names from outside
// that become file names, or name entries stored as files, are bounded by it.
inline constexpr std::size_t MaxFileNameBytes = 255;

enum class FileType {
    Unsupported = 0,
    Project = 1,
    Model = 2,
    GCode = 3,
    Settings = 4,
};

// The type of an extension given without the dot, compared after ASCII lower-casing with the tables
// in the order project, model, G-code, settings: "STL" is a model, ".stl" and "" are unsupported.
FileType extensionToFileType(const std::string& extension);
FileType extensionToFileType(const QString& extension);
FileType extensionToFileType(const char* extension);
// The type by the suffix of the path's last component (after its last '.'), trailing '/' ignored.
FileType fileType(const std::string& path);
FileType fileType(const QString& path);
FileType fileType(const char* path);

// The platform's application-local data folder, with the application name as its last folder; made
// with its parents when missing. The settings archive lives below it.
std::string appDataPath();
// The platform's application configuration folder (QStandardPaths::AppConfigLocation).
std::string appConfigPath();
// The folder of the program's executable (empty before the application object exists).
std::string appPath();
// The writable path of a standard location; nothing is created.
std::string standardLocation(QStandardPaths::StandardLocation location);
// The file joined to the folder; an absolute file is returned as it is.
std::string fileFullPath(const std::string& folder, const std::string& file);
QString fileFullPath(const QString& folder, const QString& file);

// The size in bytes; 0 for a missing file.
std::int64_t fileSize(const std::string& path);
std::int64_t fileSize(const QString& path);
bool folderExists(const std::string& path);
bool folderExists(const QString& path);
// Whether the folder that would hold the file exists (false for an empty path).
bool filePathExists(const std::string& filePath);
bool filePathExists(const QString& filePath);
// Whether a file or folder exists at the path (false for an empty path).
bool fileExists(const std::string& path);
bool fileExists(const QString& path);
bool fileExists(const char* path);
// Whether the path's folder holds an entry whose name equals the path's file name without regard
// to case (false for an empty path or a missing folder): "Model.STL" is found as "model.stl".
bool fileExistsCaseInsensitive(const std::string& path);
bool fileExistsCaseInsensitive(const QString& path);
// Creates the folder with its parents; true when it exists afterwards.
bool createFolder(const std::string& path);
bool createFolder(const QString& path);
// Creates the folders of a file path; true when they exist afterwards.
bool createFilePath(const std::string& filePath);
bool createFilePath(const QString& filePath);
bool removeFile(const std::string& path);
bool removeFile(const QString& path);
// Renames or moves a file; false when the target exists or the rename fails.
bool renameFile(const std::string& from, const std::string& to);
bool renameFile(const QString& from, const QString& to);
// Removes the folder with everything in it; true also when it did not exist. An empty path is
// refused (it would name the working directory).
bool removeFolder(const std::string& path);
bool removeFolder(const QString& path);

// The absolute folder of the path's last component.
std::string folderPath(const std::string& path);
QString folderPath(const QString& path);
// The last path component, extension included.
std::string fileNameFromFilePath(const std::string& path);
QString fileNameFromFilePath(const QString& path);
// The last path component up to its first '.': "part" for "a/part.final.stl".
std::string fileBaseNameFromFilePath(const std::string& path);
QString fileBaseNameFromFilePath(const QString& path);
// Backslashes become '/', and every component other than "." and ".." loses its trailing dots:
// "a./b../../c." gives "a/b/../c".
std::string removeTrailingDots(const std::string& path);
QString removeTrailingDots(const QString& path);

// Whether a path read from a document may be joined to a folder: not empty, not absolute, no ".."
// part, no backslash and no zero byte, so that it names something inside that folder.
bool isSafeRelativePath(const std::string& path);
// The local date and time as "yyyy-MM-dd-hh-mm-ss", for names of folders and files.
std::string dateTimeText();

} // namespace tarn::app::AppFileUtils

namespace tarn::app {

// The number with its English ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 21st, 112th; a negative
// number is written without a suffix.
QString addOrdinal(int n);
// Whether the environment variable is set (an empty value counts as set).
bool EnvVarExists(const std::string& name);
// The variable's value; empty when it is not set.
std::string EnvVarValue(const std::string& name);

} // namespace tarn::app
