#pragma once

// The set of a setting type, picked at run time; included by the sources of AppSettings only.

#include <type_traits>

#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app::detail {

// Slicer to Filament: the kinds held in sets.
inline bool isEntryType(AppSettingType type)
{
    return type >= AppSettingType::Slicer && type <= AppSettingType::Filament;
}

// Calls f with the user's set of the type (the strategies for Slicer); false, without a call, for
// the types without one.
template <typename Settings, typename F>
bool forUserSet(Settings& settings, AppSettingType type, F&& f)
{
    switch (type) {
    case AppSettingType::Slicer: f(settings.slicerSettings); return true;
    case AppSettingType::Printer: f(settings.printers); return true;
    case AppSettingType::Extruder: f(settings.extruders); return true;
    case AppSettingType::Bed: f(settings.beds); return true;
    case AppSettingType::Filament: f(settings.filaments); return true;
    default: return false;
    }
}

// The same with the template set of the kind (none for strategies).
template <typename Settings, typename F>
bool forTemplateSet(Settings& settings, AppSettingType type, F&& f)
{
    switch (type) {
    case AppSettingType::Printer: f(settings.printerTemplates); return true;
    case AppSettingType::Extruder: f(settings.extruderTemplates); return true;
    case AppSettingType::Bed: f(settings.bedTemplates); return true;
    case AppSettingType::Filament: f(settings.filamentTemplates); return true;
    default: return false;
    }
}

template <typename Settings, typename F>
bool forSet(Settings& settings, AppSettingType type, bool templates, F&& f)
{
    return templates ? forTemplateSet(settings, type, f) : forUserSet(settings, type, f);
}

} // namespace tarn::app::detail
