/*
 * Builds sample settings with known values and captures what an AppSettings does with them, so
 * that tests can compare plain strings and fields. The builders stack up: strategy takes its
 * override from modeOverride, and printer fills its bed, extruders and filaments through
 * component. Effects are caught in two places: RecordingArchive stands in for the settings archive
 * and notes renames, removals and exports without touching files, while SignalLog turns emitted
 * signals into text lines. SettingsEnvironment has to be set up before any of this relies on
 * registered types, and a SignalLog must not outlive the settings object it listens to.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include <QStandardPaths>

#include "../../reflection/LogCapture.h"
#include "../../reflection/Thrown.h"
#include "reflection/Reflection.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/machine/ComponentTemplates.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/printer/SerialPrinterInterface.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/printerInterfaces/PrinterInterfaceTypes.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::test {

using Json = nlohmann::json;
using Names = std::vector<std::string>;
using app::AppSettings;
using app::AppSettingType;
using app::SettingImportOptions;
using app::SettingSet;
using app::SetEntry;
using app::SlicerSettingParams;
using Printer = slicer::FdmPrinter<float>;
using Bed = slicer::Bed<float>;
using Extruder = slicer::Extruder<float>;
using Filament = slicer::Filament<float>;
using PrinterTemplate = slicer::FdmPrinterTemplate<float>;
using BedTemplate = slicer::BedTemplate<float>;
using ExtruderTemplate = slicer::ExtruderTemplate<float>;
using FilamentTemplate = slicer::FilamentTemplate<float>;
using Parameters = slicer::SlicerParameters<float>;

// What the program does at start-up before settings are read: the printer interface kinds (serial,
// file, command line, companion program, network upload), the application's value kinds and the
// area processors that strategies' bindings name are registered.
class SettingsEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this before the first test runs, provided the environment has been
    // registered with AddGlobalTestEnvironment. Test mode is switched on ahead of the installers
    // because it only changes locations that QStandardPaths hands out afterwards; a path looked up
    // earlier would still point to the real folder.
    void SetUp() override
    {
        // Nothing a test writes reaches the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        slicer::installPrinterModelTypes();
        slicer::installGCodeTypes();
        app::installApplicationValueTypes();
        app::installPrinterInterfaceTypes();
        slicer::installAreaProcessingTypes();
    }
};

// Copies the strings into a standard vector, so the result can be compared with a braced list in
// an expectation and stays valid after the source list changes.
inline Names names(const DynamicArray<std::string>& list)
{
    return Names(list.begin(), list.end());
}

// Works on whatever iterates over pairs whose first member converts to a string. The keys come out
// in the container's own iteration order, so an expected list has to follow that order too.
inline Names keys(const auto& set)
{
    Names result;
    for (const auto& entry : set)
        result.push_back(entry.first);
    return result;
}

// A component of a product, with a few values away from the defaults.
template <typename Component>
Component component(const std::string& manufacturer, const std::string& productName)
{
    // The second argument is the same for every component, including the "PETG Blue" filament in
    // printer, so tests can tell components apart by manufacturer and product name but not by this
    // value.
    Component made(manufacturer, "PLA", productName);
    made.setDescription("made for a test");
    return made;
}

// An override that sets a parameter to a constant while a printing mode is active.
inline slicer::SlicerParamsOverride modeOverride(const std::string& mode, const std::string& path, float value)
{
    // The path is a dotted member path starting at Parameters, such as "segmentParams.fan", and
    // the value is bound as a float. The braces make a list with this single binding, so the
    // override changes one parameter.
    return slicer::SlicerParamsOverride(slicer::PrintingModeEventCondition(mode),
                                        {TarnBinding::createValued<Parameters, float>(value, path)});
}

// A strategy with an override, a changed base parameter and one easy and one smart strategy.
inline SlicerSettingParams strategy(float layerThicknessPercent = 55.5f)
{
    // The same parameter gets two different values here: 0.7 in the base parameters and 0.3 in the
    // "Fast" override. A test can therefore see from the number alone which of the two was
    // applied.
    SlicerSettingParams params;
    params.paramsHandler.overrides().push_back(modeOverride("Fast", "segmentParams.fan", 0.3f));
    params.paramsHandler.baseParameters().segmentParams.fan = 0.7f;
    app::EasySettingParams easy;
    // Only the first of the two thickness values follows the function's argument; the second stays
    // 120.25. Two strategies built with different arguments thus differ in just this one number.
    easy.layerThickness = {layerThicknessPercent, 120.25f};
    easy.speed = 80.1f;
    easy.adhesion = slicer::AdhesionType::Brim;
    easy.support = true;
    params.easyParamsMap["Quick"] = easy;
    params.smartParamsMap["Balanced"] = app::SmartSettingParams{0.7f, 0.1f, true};
    return params;
}

// A printer with two heads, a bed and two interfaces, all named.
inline Printer printer(const std::string& productName = "Kestrel One")
{
    // Two heads are created up front, which the later access to heads[1] depends on.
    Printer made(2);
    made.setManufacturer("Tarn");
    made.setProductName(productName);
    // The id is generated once manufacturer and product name are set, so both are already in place
    // for it; keep the calls in this order.
    made.generateId();
    made.bed = component<Bed>("Tarn", "Glass Bed");
    made.bed.size = {210.5f, 198.25f};
    for (auto& head : made.heads) {
        head.extruder = component<Extruder>("Tarn", "Hot End");
        head.extruder.nozzleDiameter = 0.6f;
        head.filament = component<Filament>("Acme", "PLA Red");
    }
    // Replaces what the loop has just assigned, leaving "PLA Red" in head 0 and "PETG Blue" in
    // head 1, so that mixing up the heads shows in a test.
    made.heads[1].filament = component<Filament>("Acme", "PETG Blue");
    auto* serial = new slicer::SerialPrinterInterface();
    serial->setName("Cable");
    // The interface is passed on as a raw pointer and is not deleted in this function, as is the
    // file interface below.
    made.interfaces.add(serial);
    auto* file = new slicer::FilePrinterInterface();
    file->setName("Export");
    file->setDestination("/exports");
    file->setFileName("part.gcode");
    made.interfaces.add(file);
    // Comes after both interfaces have been added, so the binding finds the complete list.
    made.bindInterfaces();
    // The sum has no exact float form: floats near 200 lie about 0.000015 apart, so the stored
    // value is roughly 200.100006. A value that loses digits when written as text and read back
    // will no longer compare equal.
    made.xyMaxSpeed = 0.1f + 200.0f;
    return made;
}

// An archive that records what it was asked to do.
class RecordingArchive : public app::SettingsArchive {
public:
    // One rename request as it arrived, except for the archive path, which is checked on arrival
    // instead of being stored.
    struct Rename {
        AppSettingType type;
        std::string name;
        std::string oldPath;
        std::string newPath;
        std::string version;
    };

    std::string archivePath() const override { return "/settings/mlpro.mls"; }
    // Answers true for every path, so code under test always sees the removal succeed; the paths
    // pile up in call order, repeats included.
    bool removeFile(const std::string& path) override
    {
        removed.push_back(path);
        return true;
    }

    // The five overloads differ only in the entry type. Each passes its entry on as a
    // SetEntryBase, so a single helper can record them all.
    bool renameSettingEntryAndFile(const SetEntry<SlicerSettingParams>& entry, AppSettingType type,
                                   const std::string& archive, const std::string& oldPath, const std::string& newPath,
                                   const std::string& version) override
    {
        return rename(entry, type, archive, oldPath, newPath, version);
    }
    bool renameSettingEntryAndFile(const SetEntry<Printer>& entry, AppSettingType type, const std::string& archive,
                                   const std::string& oldPath, const std::string& newPath,
                                   const std::string& version) override
    {
        return rename(entry, type, archive, oldPath, newPath, version);
    }
    bool renameSettingEntryAndFile(const SetEntry<Extruder>& entry, AppSettingType type, const std::string& archive,
                                   const std::string& oldPath, const std::string& newPath,
                                   const std::string& version) override
    {
        return rename(entry, type, archive, oldPath, newPath, version);
    }
    bool renameSettingEntryAndFile(const SetEntry<Bed>& entry, AppSettingType type, const std::string& archive,
                                   const std::string& oldPath, const std::string& newPath,
                                   const std::string& version) override
    {
        return rename(entry, type, archive, oldPath, newPath, version);
    }
    bool renameSettingEntryAndFile(const SetEntry<Filament>& entry, AppSettingType type, const std::string& archive,
                                   const std::string& oldPath, const std::string& newPath,
                                   const std::string& version) override
    {
        return rename(entry, type, archive, oldPath, newPath, version);
    }

    // These overloads likewise end in one helper, but that is a template, because an array of
    // pointers to one entry type does not convert to an array of base pointers.
    bool exportSettingEntries(DynamicArray<SetEntry<SlicerSettingParams>*> entries, AppSettingType type,
                              const std::string& version, const std::string& folder, const std::string& file) override
    {
        return record(entries, type, version, folder, file);
    }
    bool exportSettingEntries(DynamicArray<SetEntry<Printer>*> entries, AppSettingType type, const std::string& version,
                              const std::string& folder, const std::string& file) override
    {
        return record(entries, type, version, folder, file);
    }
    bool exportSettingEntries(DynamicArray<SetEntry<Extruder>*> entries, AppSettingType type,
                              const std::string& version, const std::string& folder, const std::string& file) override
    {
        return record(entries, type, version, folder, file);
    }
    bool exportSettingEntries(DynamicArray<SetEntry<Bed>*> entries, AppSettingType type, const std::string& version,
                              const std::string& folder, const std::string& file) override
    {
        return record(entries, type, version, folder, file);
    }
    bool exportSettingEntries(DynamicArray<SetEntry<Filament>*> entries, AppSettingType type,
                              const std::string& version, const std::string& folder, const std::string& file) override
    {
        return record(entries, type, version, folder, file);
    }

    // Removals and renames accumulate over the archive's lifetime, whereas the export fields below
    // describe the latest export only.
    Names removed;
    std::vector<Rename> renamed;
    // The names of the exported entries, the pack path and the type of the last export.
    Names exported;
    std::string exportPath;
    // Stays None until the first export, which tells "nothing exported yet" apart from an export
    // with an empty list, where exported is empty as well.
    AppSettingType exportType = AppSettingType::None;
    // Set to false to let exports report failure; the call is still recorded.
    bool exportResult = true;
    // What the file renames answer.
    bool renameResult = true;

private:
    bool rename(const app::SetEntryBase& entry, AppSettingType type, const std::string& archive,
                const std::string& oldPath, const std::string& newPath, const std::string& version)
    {
        // A mismatch marks the test as failed but does not stop the call, so the rename is still
        // recorded and answered.
        EXPECT_EQ(archive, archivePath());
        renamed.push_back(Rename{type, entry.name, oldPath, newPath, version});
        return renameResult;
    }

    template <typename Entry>
    bool record(const DynamicArray<Entry*>& entries, AppSettingType type, const std::string& version,
                const std::string& folder, const std::string& file)
    {
        // The version is only checked here and not kept, unlike in a rename, where it is stored
        // for the test to inspect.
        EXPECT_EQ(version, app::currentSettingsVersion);
        // Without this, names from an earlier export would mix with those of the current one.
        exported.clear();
        for (const auto* entry : entries)
            exported.push_back(entry->name);
        // The two parts are joined with no separator, so the folder has to bring its own: "/out/"
        // and "a" give "/out/a", but "/out" and "a" give "/outa".
        exportPath = folder + file;
        exportType = type;
        return exportResult;
    }
};

// Every signal of an AppSettings as one line of text each, in order: "added Bed [a, b]",
// "removed Printer P", "renamed Extruder E F", "active Bed B". One log at a time per settings object
// (a signal keeps one connected function); the log disconnects everything when it goes.
class SignalLog {
public:
    explicit SignalLog(AppSettings& settings) : mSettings(settings)
    {
        // The handlers capture this, so they may only run while the log exists; the destructor
        // ensures that by disconnecting them.
        settings.settingsAdded.connect([this](AppSettingType type, const DynamicArray<std::string>& added) {
            std::string line = "added " + AppSettings::settingTypeName(type) + " [";
            // The separator goes before every name but the first: "a" and "b" become "a, b", and
            // an empty list gives "[]".
            for (std::size_t i = 0; i < added.size(); ++i)
                line += (i == 0 ? "" : ", ") + added[i];
            lines.push_back(line + "]");
        });
        settings.settingRemoved.connect([this](AppSettingType type, const std::string& name) {
            lines.push_back("removed " + AppSettings::settingTypeName(type) + " " + name);
        });
        settings.settingRenamed.connect([this](AppSettingType type, const std::string& from, const std::string& to) {
            lines.push_back("renamed " + AppSettings::settingTypeName(type) + " " + from + " " + to);
        });
        settings.actSettingChanged.connect([this](AppSettingType type, const std::string& name) {
            lines.push_back("active " + AppSettings::settingTypeName(type) + " " + name);
        });
    }

    // A copy's destructor would disconnect the signals while the original is still in use, and the
    // handlers would keep writing to the original, so copying is ruled out.
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;
    ~SignalLog()
    {
        mSettings.settingsAdded.clear();
        mSettings.settingRemoved.clear();
        mSettings.settingRenamed.clear();
        mSettings.actSettingChanged.clear();
    }

    // Swapping with an empty list hands over the collected lines and starts afresh, so each call
    // returns just the signals since the previous one. Reading lines directly leaves them in
    // place.
    Names take()
    {
        Names taken;
        taken.swap(lines);
        return taken;
    }

    Names lines;

private:
    // Held by reference and used in the destructor, so the settings object has to be declared
    // before the log.
    AppSettings& mSettings;
};

} // namespace tarn::test
