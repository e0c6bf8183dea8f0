#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "tarnAppCore/settings/SettingsUpgradeQuestion.h"

namespace tarn::app {

class ApplicationServices;

// The question after an upgrade as the user sees it: the modal message popup "User settings
// conversion" with one row per changed entry, its name and a switch that starts ticked, and the
// buttons "Keep my settings" and "Re-create selected only".
class SettingsConverterDialog : public SettingsUpgradeQuestion {
public:
    // The services show the popup; they outlive the dialog.
    explicit SettingsConverterDialog(ApplicationServices& services) : mServices(services) {}

    // One flag per name: the switch's state when "Re-create selected only" was pressed, otherwise
    // false. The names must not be empty.
    DynamicArray<bool> show(const DynamicArray<std::string>& names);
    Answer ask(const DynamicArray<std::string>& names) override;

    static const char* const Title;
    static const char* const Message;

private:
    ApplicationServices& mServices;
};

} // namespace tarn::app
