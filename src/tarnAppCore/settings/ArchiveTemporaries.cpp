#include "tarnAppCore/settings/ArchiveTemporaries.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/log.h"

namespace tarn::app {

namespace {

// The part after "<archive>." of a temporary file of the archive.
bool isTemporarySuffix(const std::string& suffix)
{
    if (suffix == "tmp")
        return true;
    if (suffix.size() != 6)
        return false;
    for (const char c : suffix) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

int removeStaleArchiveTemporaries(const std::string& archivePath, std::chrono::seconds minimumAge)
{
    namespace fs = std::filesystem;
    const fs::path archive(archivePath);
    const std::string prefix = archive.filename().string() + ".";
    std::error_code error;
    fs::directory_iterator files(archive.parent_path(), error);
    if (error)
        return 0;
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    for (; files != fs::directory_iterator(); files.increment(error)) {
        if (error)
            break;
        const fs::directory_entry& file = *files;
        const std::string name = file.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            !isTemporarySuffix(name.substr(prefix.size())))
            continue;
        // Regular files only: a link or a folder of that name is no temporary of ours.
        if (!file.is_regular_file(error) || file.is_symlink(error))
            continue;
        const auto changed = file.last_write_time(error);
        if (error || now - changed < minimumAge)
            continue;
        if (fs::remove(file.path(), error)) {
            ++removed;
            log::info("Removed a temporary file a killed save left beside the settings archive: {}",
                      file.path().string());
        } else {
            log::error("Cannot remove the stale temporary file {}: {}", file.path().string(), error.message());
        }
    }
    return removed;
}

} // namespace tarn::app
