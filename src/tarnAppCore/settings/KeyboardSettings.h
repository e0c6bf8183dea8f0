#pragma once

#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "tarnAppCore/settings/SettingsReflection.h"
#include "tarnAppCore/settings/TarnAction.h"

namespace tarn::app {

// The keyboard shortcuts kept with the application settings; the keyboard handler takes its key
// maps from them.
//
// Reading a document replaces the action list when "settings" is present. An action whose type
// names no action is skipped, and any other member that does not read keeps the action's default,
// each logged with the key; "settings" of another kind than a list keeps the present list.
class KeyboardSettings {
public:
    DynamicArray<TarnAction> settings;

    TARN_PROPERTIES(KeyboardSettings,
        TARN_PROP(settings))
};

} // namespace tarn::app

TARN_EXTERN_SETTINGS_DOCUMENT(tarn::app::KeyboardSettings)
