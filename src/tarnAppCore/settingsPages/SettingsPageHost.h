#pragma once

#include <functional>
#include <string>

#include <QString>
#include <QStringList>

#include "core/DynamicArray.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/settingsPages/WizardShowParams.h"

namespace tarn::app {

// What a settings page asks of the application: its popups, its file dialogs, the import of
// settings packs and the version text written into exported packs. Every callback may be empty (a
// page without it logs and goes on as if the user cancelled).
struct SettingsPageHost {
    // A general message popup: title, message, button texts, icon; the pressed button's index or -1.
    std::function<int(const QString&, const QString&, const QStringList&, const QString&)> showMessage;
    // A file dialog over settings packs: caption, open (false: save), several files, proposed file
    // name; the chosen absolute paths, empty when cancelled.
    std::function<QStringList(const QString&, bool, bool, const QString&)> fileDialog;
    // Imports the settings packs and reports the result to the user.
    std::function<void(const DynamicArray<std::string>&)> importSettingFiles;
    // What the overrides list of a page reads of the application.
    OverridesEditorContext overridesContext;
    std::string appVersion = "1.2.0.125";
    // Writes the application's live state (keyboard bindings, the strategy being edited) into the
    // store, before a page leaves the setting that state belongs to.
    std::function<void()> actualizeSettings;
    // Asks the user and resets every setting; called after the asking page's handler has returned,
    // since the reset rebuilds the pages.
    std::function<void()> resetAllSettings;
    // Shows the settings wizard and answers its result (0 after OK or Finish, -1 cancelled).
    std::function<int(const WizardShowParams&)> runWizard;
};

} // namespace tarn::app
