/*
 * Copies the values of five kinds of settings into a tuple on construction and writes them back on
 * destruction. The destructor makes three passes: values and active names first, then removal of
 * the entries whose names were not copied, then the change announcements. Entries are matched by
 * name throughout.
 */
#include "app/KeptSettings.h"

#include <vector>

namespace tarn::test {

template <typename T>
KeptSettings::Kept<T> KeptSettings::keep(app::AppSettingType type, app::SettingSet<T>& set)
{
    Kept<T> kept{type, &set, {}, set.getActSettingName()};
    for (const auto& [name, entry] : set.container())
        kept.values.emplace(name, entry.setting);
    return kept;
}

KeptSettings::KeptSettings(app::AppSettings& settings)
    : mSettings(settings),
      mKept(keep(app::AppSettingType::Bed, settings.beds), keep(app::AppSettingType::Extruder, settings.extruders),
            keep(app::AppSettingType::Filament, settings.filaments),
            keep(app::AppSettingType::Printer, settings.printers),
            keep(app::AppSettingType::Slicer, settings.slicerSettings))
{
}

// An entry deleted since is added again under its old name, a changed one is overwritten and an
// equal one is left untouched. The active name is set last, when the entry it names is present
// again.
template <typename T>
void KeptSettings::restoreValues(Kept<T>& kept)
{
    app::SettingSet<T>& set = *kept.set;
    for (auto& [name, value] : kept.values) {
        if (!set.hasSetting(name))
            mSettings.addSetting(kept.type, value, set, name, app::SettingImportOptions::Replace, true);
        else if (!set.settingsEqual(set.getSettingByName(name), value))
            set.getSettingByName(name) = value;
    }
    mSettings.setActSetting(kept.type, kept.active, false);
}

template <typename T>
void KeptSettings::deleteMade(Kept<T>& kept)
{
    // Names are collected first, because deleting inside the loop would change the container it
    // walks.
    std::vector<std::string> made;
    for (const auto& [name, entry] : kept.set->container())
        if (kept.values.count(name) == 0)
            made.push_back(name);
    for (const std::string& name : made)
        mSettings.deleteSetting(kept.type, name);
}

KeptSettings::~KeptSettings()
{
    // The printers hold the kept components again before a component made since goes: none is
    // missing then, and none is made anew for them.
    std::apply([this](auto&... kept) { (restoreValues(kept), ...); }, mKept);
    auto& [beds, extruders, filaments, printers, strategies] = mKept;
    deleteMade(printers);
    deleteMade(strategies);
    deleteMade(filaments);
    deleteMade(extruders);
    deleteMade(beds);
    std::apply([this](auto&... kept) { (mSettings.actSettingChanged(kept.type, kept.active), ...); }, mKept);
}

} // namespace tarn::test
