#include "tarnAppCore/importers/TarnDataImporter.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include <QFileInfo>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/log.h"
#include "reflection/TarnConstValue.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/files/ColorUtils.h"
#include "tarnAppCore/importers/ImportNumbers.h"
#include "tarnAppCore/profiles/TemplatePaths.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

using importers::ImportRefusal;

namespace {

constexpr const char* nameColumn = "Név";
constexpr const char* materialColumn = "Alapanyag";
constexpr const char* colorColumn = "Szín";
constexpr const char* colorCodeColumn = "Színkód?";
constexpr const char* diameterColumn = "Diameter (mm)";
constexpr const char* massColumn = "Kiszerelés (gramm)";
constexpr const char* temperatureMinColumn = "Ajánlott hőmérsékleti tartomány min";
constexpr const char* temperatureMaxColumn = "Ajánlott hőmérsékleti tartomány max";
constexpr const char* bedMinColumn = "Ajánlott hőmérsékleti tartomány - tálca min";
constexpr const char* bedMaxColumn = "Ajánlott hőmérsékleti tartomány - tálca max";
constexpr const char* eanColumn = "EAN";
constexpr const char* idColumn = "ID / PN";
constexpr const char* vendorColumn = "Beszállító (Vendor)";

// The words of a cell joined by single blanks.
std::string normalised(const std::string& cell)
{
    std::istringstream words(cell);
    std::string word;
    std::string result;
    while (words >> word) {
        if (!result.empty())
            result.push_back(' ');
        result += word;
    }
    return result;
}

std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> result;
    std::string::size_type start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        result.push_back(normalised(line.substr(start, tab == std::string::npos ? tab : tab - start)));
        if (tab == std::string::npos)
            return result;
        start = tab + 1;
    }
}

std::string orEmpty(const TarnDataImporter::Row& row, const char* column)
{
    const auto found = row.find(column);
    return found == row.end() ? std::string() : found->second;
}

bool blank(const std::string& line)
{
    return line.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

const std::string& tableCell(const TarnDataImporter::Row& row, const char* column)
{
    const auto found = row.find(column);
    if (found == row.end())
        throw ImportRefusal(std::string("the column \"") + column + "\" is missing");
    return found->second;
}

float number(const TarnDataImporter::Row& row, const char* column)
{
    return importers::parseNumber(tableCell(row, column), std::string("the column \"") + column + "\"");
}

// A temperature range read from two columns; a minimum above the maximum has no temperature to
// print at and refuses the row.
ScalarRange<float> range(const TarnDataImporter::Row& row, const char* minColumn, const char* maxColumn)
{
    const ScalarRange<float> result{number(row, minColumn), number(row, maxColumn)};
    if (result.min > result.max)
        throw ImportRefusal(std::string("the column \"") + minColumn + "\" is above the column \"" + maxColumn + "\"");
    return result;
}


} // namespace

TarnDataImporter::TarnDataImporter(QString filePath, AppSettings& settings)
    : DataImporter(settings), mFilePath(std::move(filePath))
{
}

std::string TarnDataImporter::filamentAttrib(const Row& row, const std::string& header)
{
    const auto found = row.find(header);
    return found == row.end() ? "**MISSING**" : found->second;
}

std::string TarnDataImporter::generateNameForTemplate(const std::string& vendor, const std::string& name)
{
    std::string copy;
    for (const char c : name) {
        if (c != '*' && c != ':' && c != '?' && c != '/' && c != '\\')
            copy.push_back(c);
    }
    if (!vendor.empty() && copy.compare(0, vendor.size(), vendor) == 0)
        copy.erase(0, std::min(copy.size(), vendor.size() + 1));
    return copy;
}

void TarnDataImporter::printBasicFilamentInfo(const std::string& name, const Row& row) const
{
    log::info("Filament: {}", name);
    log::info("Brand: {}", filamentAttrib(row, vendorColumn));
    log::info("Material: {}", filamentAttrib(row, materialColumn));
    log::info("Color: {}", filamentAttrib(row, colorCodeColumn));
    log::info("ColorCode: {}", filamentAttrib(row, colorColumn));
}

void TarnDataImporter::importFilaments()
{
    const std::string file = QFileInfo(mFilePath).fileName().toStdString();
    std::ifstream stream(mFilePath.toStdString(), std::ios::binary);
    if (!stream) {
        skip(file, "filament table", "the file cannot be read", true);
        return;
    }
    std::vector<std::string> headers;
    std::string line;
    bool first = true;
    while (std::getline(stream, line)) {
        if (first) {
            first = false;
            // Tables saved by spreadsheet programs often begin with a byte-order mark.
            stripUtf8ByteOrderMark(line);
            headers = cells(line);
            if (blank(line)) {
                skip(file, "filament table", "the first line holds no column headers", true);
                return;
            }
            continue;
        }
        if (blank(line))
            continue;
        const std::vector<std::string> row = cells(line);
        Row filament;
        for (std::size_t i = 0; i < headers.size() && i < row.size(); ++i)
            filament.emplace(headers[i], row[i]);
        const std::string key = filament[headers[0]];
        if (filaments.count(key) != 0)
            reportAssertion("filaments.count(filament[headers[0]]) == 0");
        filaments[key] = filament;
        log::info("Filament loaded: {}::{}::{}", orEmpty(filament, nameColumn), orEmpty(filament, colorCodeColumn),
                  orEmpty(filament, idColumn));
    }

    for (auto& [key, row] : filaments) {
        printBasicFilamentInfo(key, row);
        log::info("Importing: {}::{}::{}", row[nameColumn], row[colorCodeColumn], row[idColumn]);
        guarded(file, "row " + key, [&, &key = key, &row = row] {
            const std::string base = "Tarn_" + tableCell(row, materialColumn);
            log::info("Base template name found: {}", base);
            if (!mSettings.filamentTemplates.hasSetting(base))
                throw ImportRefusal("Unknown material. Please extend the base templates. (no template " + base + ")");
            FilamentTemplate filament = mSettings.filamentTemplates.getSettingByName(base);
            filament.setId("");
            fillFilamentProperties(key, filament, row);
            addFilamentNewOrVariant(filament);
        });
    }
}

void TarnDataImporter::fillFilamentProperties(const std::string& /*name*/, FilamentTemplate& tmpl, const Row& row)
{
    tmpl.setManufacturer(makerName);
    tmpl.setProductName(tableCell(row, nameColumn));
    tmpl.bedTemperatureRange = range(row, bedMinColumn, bedMaxColumn);
    firstOverrideBinding(tmpl, paths::bedTemperature)
        .setSource(TarnConstValue<float>((tmpl.bedTemperatureRange.min + tmpl.bedTemperatureRange.max) * 0.5f));
    tmpl.color = ColorUtils::colorFromHexName(QString::fromStdString(tableCell(row, colorColumn)));
    tmpl.colorCode = tableCell(row, colorCodeColumn);
    tmpl.diameter = number(row, diameterColumn);
    tmpl.originalMass = number(row, massColumn);
    tmpl.actualMass = tmpl.originalMass;
    tmpl.temperatureRange = range(row, temperatureMinColumn, temperatureMaxColumn);
    firstOverrideBinding(tmpl, paths::temperature).setSource(TarnConstValue<float>((tmpl.temperatureRange.min + tmpl.temperatureRange.max) * 0.5f));
    tmpl.setEAN(tableCell(row, eanColumn));
    tmpl.setId(tableCell(row, idColumn));
}

} // namespace tarn::app
