#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/AppSettingsSets.h"
#include "tarnAppCore/settings/EnumInternalData.h"

namespace tarn::app {

template <typename T>
DynamicArray<EnumInternalData> AppSettings::createEnumData(const SettingSet<T>& set)
{
    DynamicArray<EnumInternalData> choices;
    choices.reserve(set.size());
    int position = 0;
    for (const auto& entry : set) {
        choices.push_back(EnumInternalData{position, position, false, QString::fromStdString(entry.first),
                                           QColor(0, 0, 0, 255)});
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
