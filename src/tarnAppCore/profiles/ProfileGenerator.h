#pragma once

#include <string>

#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/SetEntry.h"
#include "tarnAppCore/settings/SettingSet.h"

namespace tarn::app {

// Builds, in code, the factory template sets of machine components: one hidden base entry per kind
// ("FilamentBase", "BedBase", "ExtruderBase", "PrinterBase"), the generic filaments and printer,
// and the maker's own filaments, beds, extruders and printers. Every call builds new objects and
// returns them by value; nothing is kept between calls (the maker's web addresses, a setting of
// the factory-settings generation, are read from MakerWebAddresses.h).
//
// The factory-settings generation (FactoryBackup.h) files these sets into the settings store and
// writes them as the factory backup that a fresh installation restores; the profile importers
// start their templates from the base entries.
//
// Failures are exceptions: a filament whose temperature or bed temperature range has its minimum
// above its maximum has no midpoint to print at, and addOverrides refuses it (std::invalid_argument
// naming the template) instead of binding NaN; updateOverrideFactor throws std::invalid_argument
// when the filament's first override has no scaled binding of that path.
class ProfileGenerator {
public:
    using FilamentTemplate = slicer::FilamentTemplate<float>;
    using BedTemplate = slicer::BedTemplate<float>;
    using ExtruderTemplate = slicer::ExtruderTemplate<float>;
    using PrinterTemplate = slicer::FdmPrinterTemplate<float>;

    // The folders of the entries' act paths.
    static constexpr const char* genericFolder = "Generic/";
    static constexpr const char* makerFolder = "Westvale/";
    // The settings version of every generated entry: the settings store takes it as current.
    static constexpr const char* backupVersion = "Backup";

    ProfileGenerator() = delete;

    // The one base entry of a kind: a default template (a printer with one head) whose Id is the
    // kind's name followed by "Base", with the kind's factory overrides; hidden, not editable,
    // version "Backup", act path the name and ".json". T is one of the four template types.
    template <typename T>
    static SettingSet<T> genericTemplate(AppSettingType type);

    static SettingSet<FilamentTemplate> genericFilament();
    static SettingSet<BedTemplate> genericBed();
    static SettingSet<ExtruderTemplate> genericExtruder();
    // "PrinterBase" with the file export interface and the printing mode "Default" (active) whose
    // start script is the one-head header; bed "BedBase", extruder "ExtruderBase", filament
    // "Tarn_PLA".
    static SettingSet<PrinterTemplate> genericPrinter();
    // An empty set of the printer kind.
    static SettingSet<PrinterTemplate> genericPrinters();

    // The generic filament entry of the material: a copy of "FilamentBase" named "Generic " + name,
    // filed below "Generic/", visible, not editable, with the base's temperatures.
    static SetEntry<FilamentTemplate> genericFilament(const std::string& name);
    // The eleven generic filaments with the temperatures and override values of their kinds.
    static SettingSet<FilamentTemplate> genericFilaments();
    // Sets the factor of the scaled binding of that target path in the filament's first override.
    static void updateOverrideFactor(FilamentTemplate& filament, const std::string& path, float factor);

    // The factory overrides of each kind, appended to the template's overrides (beds get none).
    static void addOverrides(FilamentTemplate& filament);
    static void addOverrides(BedTemplate& bed);
    static void addOverrides(ExtruderTemplate& extruder);
    static void addOverrides(PrinterTemplate& printer);

    // The maker's identity: product name := Id, the maker's home page as author page, the maker as
    // manufacturer, its shop page as product page, no warnings.
    static void makeItTarnMachineComponent(slicer::MachineComponent& component);
    // Turns an entry into a maker entry: the first "Generic " of its name becomes "Tarn_", the
    // template's Id becomes the name, the maker's identity, act path "Westvale/" + name + ".json",
    // visible and not editable. T is one of the four template types.
    template <typename T>
    static void makeItTarnSetting(SetEntry<T>& entry);

    // The maker's copies of six generic filaments, visible and not editable.
    static SettingSet<FilamentTemplate> tarnFilaments();
    // The beds and extruders of the maker's printers, each set with a hidden root entry.
    static SettingSet<BedTemplate> tarnBeds();
    static SettingSet<ExtruderTemplate> tarnExtruders();
    // The hidden root "TarnPrinter" and the twelve printers of the maker.
    static SettingSet<PrinterTemplate> tarnPrinters();
};

} // namespace tarn::app
