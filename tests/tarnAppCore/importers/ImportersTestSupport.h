/*
 * Gives the importer tests a common start and common ways to look at the outcome. A test fills its
 * settings with the factory templates before it imports, writes its input below a temporary
 * folder, and afterwards picks error lines out of a LogCapture or single values out of the
 * overrides of a filament or printer. The functions are inline because several test sources
 * include them.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "../../reflection/LogCapture.h"
#include "../files/ZipTestSupport.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/importers/DataImporter.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::test {

using FilamentTemplate = slicer::FilamentTemplate<float>;
using PrinterTemplate = slicer::FdmPrinterTemplate<float>;

// The factory template sets that every import starts from (without the factory strategy).
inline void addFactoryTemplates(app::AppSettings& settings)
{
    using app::ProfileGenerator;
    constexpr auto replace = app::SettingImportOptions::Replace;
    // The three filament sets end up in one collection, from which the importers take the template
    // that a new filament starts from.
    settings.filamentTemplates.addSettings(ProfileGenerator::genericFilament(), replace);
    settings.filamentTemplates.addSettings(ProfileGenerator::genericFilaments(), replace);
    settings.filamentTemplates.addSettings(ProfileGenerator::tarnFilaments(), replace);
    settings.bedTemplates.addSettings(ProfileGenerator::genericBed(), replace);
    settings.extruderTemplates.addSettings(ProfileGenerator::genericExtruder(), replace);
    settings.printerTemplates.addSettings(ProfileGenerator::genericPrinter(), replace);
}

inline void writeText(const std::string& path, const std::string& text)
{
    // An output stream does not create folders, so without this the write to a new subfolder would
    // silently produce no file.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    // Binary mode keeps "\r\n" and a leading byte-order mark exactly as the test gave them.
    std::ofstream stream(path, std::ios::binary);
    stream << text;
}

// The log lines at error level.
inline std::vector<std::string> errorLines(const LogCapture& log)
{
    std::vector<std::string> errors;
    for (const std::string& line : log.lines()) {
        if (line.find("[error]") != std::string::npos)
            errors.push_back(line);
    }
    return errors;
}

inline bool anyContains(const std::vector<std::string>& lines, const std::string& text)
{
    // False for an empty list, so a check for an expected message also fails when nothing was
    // logged.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

inline float constantOf(const FilamentTemplate& filament, const std::string& path)
{
    // Reads the first override only, so the filament must have one and it must bind the path to a
    // float.
    return filament.overrides().begin()->bindings()[path].sourceValue<float>();
}

// The script the "Default" mode binds to the path, empty when none.
inline std::string defaultScript(const slicer::FdmPrinter<float>& printer, const std::string& path)
{
    for (const auto& override : printer.overrides()) {
        const auto* condition = dynamic_cast<const slicer::PrintingModeEventCondition*>(override.condition());
        // The cast gives null for an override with another kind of condition; such overrides are
        // passed over before the mode is read.
        if (condition == nullptr || condition->printingMode != "Default")
            continue;
        const auto found = override.bindings().find(path);
        // A "Default" override that lacks the path does not end the search, as a later one may
        // bind it.
        if (found != override.bindings().items.end())
            return found->sourceValue<std::string>();
    }
    return {};
}

} // namespace tarn::test
