#pragma once

#include <string>

#include <QString>

namespace tarn::app {

class AppSettings;

// What a replacement of the user's machine set did.
struct StartupPrinterReplacement {
    // The new active printer's entry name; empty when nothing changed.
    std::string printer;
    // Why nothing changed; empty on success.
    QString failure;

    bool succeeded() const { return failure.isEmpty(); }
};

// Makes a user printer named `name` (with entries of its bed, extruders and filaments) from the
// printer template `templateName`, and only once that is complete deletes every other user printer,
// bed, extruder and filament (the templates stay), then makes the new printer active. When the
// printer cannot be made (an unusable name, a template that is gone) nothing changes at all and
// the failure says why. Stores nothing in the settings archive beyond the removal of the deleted
// entries' files; the caller saves.
StartupPrinterReplacement replaceUserPrinters(AppSettings& settings, const std::string& templateName,
                                              const std::string& name);

} // namespace tarn::app
