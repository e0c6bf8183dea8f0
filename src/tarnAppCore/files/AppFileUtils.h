#pragma once

#include <cstdint>
#include <string>

namespace tarn::app::AppFileUtils {

// The extensions of the program's own files.
inline constexpr const char* SettingsFileFormat = "mls";
inline constexpr const char* ProjectFileFormat = "mlp";

enum class FileType {
    None,
    Project,
    Model,
    GCode,
    Settings,
};

// The platform's application-local data folder (QStandardPaths::AppLocalDataLocation).
std::string appDataPath();
// The platform's application configuration folder (QStandardPaths::AppConfigLocation).
std::string appConfigPath();
// The file type by the extension in lower case, trailing slashes ignored.
FileType fileType(const std::string& path);

bool folderExists(const std::string& path);
// Creates the folder with its parents; true when it exists afterwards.
bool createFolder(const std::string& path);
// Creates the folders of a file path; true when they exist afterwards.
bool createFilePath(const std::string& filePath);
// Whether the folder part of a file path exists.
bool filePathExists(const std::string& filePath);
bool fileExists(const std::string& path);
// The size in bytes; 0 for a missing file.
std::int64_t fileSize(const std::string& path);
bool removeFile(const std::string& path);
// Removes the folder with everything in it.
bool removeFolder(const std::string& path);

// Whether a path read from a document may be joined to a folder: not empty, not absolute, no ".."
// part, no backslash and no zero byte, so that it names something inside that folder.
bool isSafeRelativePath(const std::string& path);
// The local date and time as "yyyy-MM-dd-hh-mm-ss", for names of folders and files.
std::string dateTimeText();

} // namespace tarn::app::AppFileUtils
