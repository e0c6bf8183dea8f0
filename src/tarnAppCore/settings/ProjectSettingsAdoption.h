#pragma once

#include <string>

#include "tarnAppCore/settings/ProjectPrinterRecord.h"

namespace tarn::app {

class AppSettings;

// What an opened project takes of the settings it was saved with: its strategy, which it carries,
// and its printer, which it names.

// The record of the active printer, as a saved project names it; empty without an active printer.
ProjectPrinterRecord activePrinterRecord(const AppSettings& settings);

// Makes the strategy the project brought ("[Project file embedded profile]") the active strategy,
// so that the project's objects slice with it, unless the active strategy has the same parameters
// (then the person's own stays active, as it was when the project was saved in this home); the
// change is announced. Whether the active strategy changed.
bool activateProjectStrategy(AppSettings& settings);

// How the printer a project was saved for stands in these settings.
enum class ProjectPrinterStanding {
    // The project names no printer (a file of an earlier version), or the one that is active.
    Active,
    // A printer of that name is installed but not active.
    Installed,
    // No printer of that name is installed; a printer template of the program matches it.
    Addable,
    // No printer of that name is installed and no template matches it.
    Unknown,
};
ProjectPrinterStanding projectPrinterStanding(const AppSettings& settings, const ProjectPrinterRecord& printer);

// Adds the printer from the template that matches it (by its Id, else by manufacturer and product
// name), under its name (or the next numbered one), with entries of its own for its bed, extruders
// and filaments, as the new-printer page does; announced. The stored name, empty when no printer
// could be made.
std::string addProjectPrinter(AppSettings& settings, const ProjectPrinterRecord& printer);

} // namespace tarn::app
