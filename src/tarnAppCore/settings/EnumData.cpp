#include <algorithm>
#include <vector>

#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/AppSettingsSets.h"
#include "tarnAppCore/settings/EnumInternalData.h"
#include "tarnAppCore/settings/NaturalOrder.h"

namespace tarn::app {

template <typename T>
DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<T>& set)
{
    // In the order a person reads the names, numbers by their value.
    std::vector<QString> names;
    names.reserve(set.size());
    for (const auto& entry : set)
        names.push_back(QString::fromStdString(entry.first));
    std::stable_sort(names.begin(), names.end(), naturalLess);
    DynamicArray<EnumInternalData> choices;
    choices.reserve(names.size());
    int position = 0;
    for (const QString& name : names) {
        choices.push_back(EnumInternalData{position, position, false, name, QColor(0, 0, 0, 255)});
        ++position;
    }
    return choices;
}

DynamicArray<EnumInternalData> AppSettings::createEnumData(AppSettingType type) const
{
    DynamicArray<EnumInternalData> choices;
    detail::forUserSet(*this, type, [&](const auto& set) { choices = createEnumData(set); });
    return choices;
}

template DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<SlicerSettingParams>&);
template DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<Printer>&);
template DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<Bed>&);
template DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<Extruder>&);
template DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<Filament>&);
template DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<PrinterTemplate>&);
template DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<BedTemplate>&);
template DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<ExtruderTemplate>&);
template DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<FilamentTemplate>&);

} // namespace tarn::app
