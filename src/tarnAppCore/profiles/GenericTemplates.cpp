// The generic base entry of each component kind and the generic printer.
#include "slicer/gcode/FilePrinterInterface.h"
#include "tarnAppCore/profiles/PrinterScripts.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"

namespace tarn::app {

// Builds a set with a single hidden entry, which the other generators copy and then rename. The
// body is visible in this source file only, so a further component kind also needs an explicit
// instantiation below.
template <typename T>
SettingSet<T> ProfileGenerator::genericTemplate(AppSettingType type)
{
    // A default template; a printer template is made with one head.
    T setting;
    // Gives ids such as "FilamentBase" and "BedBase"; genericPrinter() spells out the bed and
    // extruder ids, so they must stay the same.
    setting.setId(std::to_string(type) + "Base");
    // Has to come before the setting is copied into the entry, or the entry would lack the
    // overrides.
    addOverrides(setting);

    SetEntry<T> entry;
    entry.settingType = type;
    entry.name = setting.id();
    entry.visible = false;
    entry.editable = false;
    entry.basePath.clear();
    entry.actPath = entry.name + ".json";
    entry.mlSettingsVersion = backupVersion;
    entry.setting = setting;
    return SettingSet<T>(DynamicArray<SetEntry<T>>{entry});
}

template SettingSet<ProfileGenerator::FilamentTemplate> ProfileGenerator::genericTemplate(AppSettingType);
template SettingSet<ProfileGenerator::BedTemplate> ProfileGenerator::genericTemplate(AppSettingType);
template SettingSet<ProfileGenerator::ExtruderTemplate> ProfileGenerator::genericTemplate(AppSettingType);
template SettingSet<ProfileGenerator::PrinterTemplate> ProfileGenerator::genericTemplate(AppSettingType);

SettingSet<ProfileGenerator::FilamentTemplate> ProfileGenerator::genericFilament()
{
    return genericTemplate<FilamentTemplate>(AppSettingType::Filament);
}

SettingSet<ProfileGenerator::BedTemplate> ProfileGenerator::genericBed()
{
    return genericTemplate<BedTemplate>(AppSettingType::Bed);
}

SettingSet<ProfileGenerator::ExtruderTemplate> ProfileGenerator::genericExtruder()
{
    return genericTemplate<ExtruderTemplate>(AppSettingType::Extruder);
}

SettingSet<ProfileGenerator::PrinterTemplate> ProfileGenerator::genericPrinter()
{
    SettingSet<PrinterTemplate> set = genericTemplate<PrinterTemplate>(AppSettingType::Printer);
    // A reference into the set, so the edits below change the entry that is returned.
    PrinterTemplate& printer = set.container().begin()->second.setting;

    printer.interfaces.add(new slicer::FilePrinterInterface(slicer::PrinterInterface::DestinationType::File));
    // Registered under the same name that actMode selects below. makeTwoHeaded() later removes the
    // mode by this name.
    printer.addPrintingModeOverride(new slicer::PrintingMode<float>(scripts::defaultMode), scripts::oneHeadHeader);

    // The parts are named by id: bed and extruder point at the generic bases until a maker printer
    // names its own.
    printer.bed.setId("BedBase");
    printer.heads[0].extruder.setId("ExtruderBase");
    // The maker's PLA, the one filament template every printer can start with.
    printer.heads[0].filament.setId("Tarn_PLA");
    printer.actMode = scripts::defaultMode;
    return set;
}

// Passes the type alone and no entry: the generic printer serves as a source for the maker's
// printers and is not listed here.
SettingSet<ProfileGenerator::PrinterTemplate> ProfileGenerator::genericPrinters()
{
    return SettingSet<PrinterTemplate>(AppSettingType::Printer);
}

} // namespace tarn::app
