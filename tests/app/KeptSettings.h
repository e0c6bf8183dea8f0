#pragma once

#include <map>
#include <string>
#include <tuple>

#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::test {

// The settings store's strategies, printers, beds, extruders and filaments as they were when it
// was made, put back when it goes: the entries made since are deleted, the kept ones get their
// values back, and the active ones are active again, announced so that the working strategy, the
// trays and the pages follow. A window test that edits settings of the shared program keeps them
// so; what the editing left in the working strategy goes with the announcement.
class KeptSettings {
public:
    explicit KeptSettings(app::AppSettings& settings);
    ~KeptSettings();
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

private:
    template <typename T>
    struct Kept {
        app::AppSettingType type;
        app::SettingSet<T>* set;
        std::map<std::string, T> values;
        std::string active;
    };
    template <typename T>
    static Kept<T> keep(app::AppSettingType type, app::SettingSet<T>& set);
    template <typename T>
    void restoreValues(Kept<T>& kept);
    template <typename T>
    void deleteMade(Kept<T>& kept);

    app::AppSettings& mSettings;
    // The components before the printers that hold copies of them, the strategies last: the order
    // in which they are announced.
    std::tuple<Kept<app::AppSettings::Bed>, Kept<app::AppSettings::Extruder>, Kept<app::AppSettings::Filament>,
               Kept<app::AppSettings::Printer>, Kept<app::SlicerSettingParams>>
        mKept;
};

} // namespace tarn::test
