#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "tarnAppCore/settings/SettingsUser.h"

namespace tarn::app {

// The files the user worked with most recently, most recent first, at most MaxCount, kept in the
// general settings between runs ("RecentFiles.files.count" and "RecentFiles.files.<i>.path").
// Paths compare byte for byte. A stored count is read as at most MaxCount (a negative one as 0),
// with a warning. GUI thread only.
class RecentFilesModel : public SettingsUser {
public:
    static constexpr std::size_t MaxCount = 15;

    RecentFilesModel() = default;

    // Puts the path at the front; an entry already there moves, otherwise the oldest entry goes
    // when the list is full.
    void addFilePath(const std::string& path);
    void removeFilePath(const std::string& path);
    void clear() { mItems.clear(); }
    // The list after dropping the files that no longer exist.
    const DynamicArray<std::string>& recentItems();
    // The list as it is, without looking at the disk.
    const DynamicArray<std::string>& items() const { return mItems; }
    void updateValidity();

    void storeSettings() const override;
    void updateFromSettings() override;

private:
    DynamicArray<std::string> mItems;
};

} // namespace tarn::app
