/*
 * Keeps a list of file paths, most recent first, and carries it to and from the settings. Adding
 * and removing change only the list in memory; the settings follow when storeSettings runs. Files
 * that no longer exist are dropped on reading the settings and again whenever recentItems is
 * asked.
 */
#include "tarnAppCore/application/RecentFilesModel.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "tarnAppCore/files/AppFileUtils.h"

namespace tarn::app {

namespace {

constexpr const char* RecentCountKey = "RecentFiles.files.count";

std::string recentPathKey(std::size_t index)
{
    return "RecentFiles.files." + std::to_string(index) + ".path";
}

} // namespace

void RecentFilesModel::addFilePath(const std::string& path)
{
    const auto found = std::find(mItems.begin(), mItems.end(), path);
    if (found != mItems.end()) {
        // Moves the entry to the front and keeps the others in order: adding C to A, B, C, D gives
        // C, A, B, D.
        std::rotate(mItems.begin(), found, found + 1);
        return;
    }
    // Makes room first, so the list never passes MaxCount here: a sixteenth path pushes out the
    // last of fifteen.
    if (mItems.size() >= MaxCount)
        mItems.pop_back();
    mItems.insert(mItems.begin(), path);
}

void RecentFilesModel::removeFilePath(const std::string& path)
{
    mItems.erase(std::remove(mItems.begin(), mItems.end(), path), mItems.end());
}

const DynamicArray<std::string>& RecentFilesModel::recentItems()
{
    updateValidity();
    return mItems;
}

void RecentFilesModel::updateValidity()
{
    mItems.erase(std::remove_if(mItems.begin(), mItems.end(),
                                [](const std::string& path) { return !AppFileUtils::fileExists(path); }),
                 mItems.end());
}

void RecentFilesModel::storeSettings() const
{
    settingsStore(RecentCountKey, static_cast<int>(mItems.size()));
    for (std::size_t i = 0; i < mItems.size(); ++i)
        settingsStore(recentPathKey(i), mItems[i]);
}

void RecentFilesModel::updateFromSettings()
{
    mItems.clear();
    int count = settingsGet(RecentCountKey, 0);
    // A damaged document must not make the start-up read billions of keys.
    if (count < 0 || count > static_cast<int>(MaxCount)) {
        const int read = count < 0 ? 0 : static_cast<int>(MaxCount);
        spdlog::warn("Stored recent files count {} read as {}", count, read);
        count = read;
    }
    // Counts stored keys, not kept entries: with three stored and the second file gone, the list
    // ends up with two.
    for (int i = 0; i < count; ++i) {
        std::string path = settingsGet(recentPathKey(static_cast<std::size_t>(i)), std::string());
        if (AppFileUtils::fileExists(path))
            mItems.push_back(std::move(path));
    }
}

} // namespace tarn::app
