// Writes the packed parameter dictionary: the dictionary that the factory strategy and the default
// machine components populate, with the names, categories, units, limits, steps and tool tips of a
// texts table laid over its entries, saved by the dictionary's own save.
//
//     tarn_dictionary_file --output <folder> [--texts <table>] [--csv yes]
//
// The table has one tab-separated line per key: key, type, unit, category, view name, minimum,
// maximum, small step, large step, decimal places, tool tip and "inverted" (the value is shown and
// typed with its sign turned, as a depth below the layer is); an empty cell keeps the populated
// value, lines starting with "#" are comments. A key with "[*]" in place of an area processor kind
// names that field of every kind; a kind's own row comes after it. A line "@<prefix>" followed by
// a replacement says that the keys below the prefix hold another object's values ("bed." of the
// printer holds the bed's, "printer." of the slicer state the printer's): a key that no row names
// takes the texts (and, between numbers, the unit and limits) of the key with its prefix replaced.
// A line "areaType:<name>" gives the area type of that name its label, in the view name's cell:
// every area type choice list shows it. Limits of vectors and ranges apply to every component, and
// a component that no row names takes its vector's texts, unit and limits. Ends with 0 when the
// files were written, otherwise with 1 after a message on the error output (a key of the table that
// the dictionary lacks, an area type that no choice list holds, a cell that does not read).
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <spdlog/spdlog.h>

#include "reflection/EnumNames.h"
#include "reflection/ScalarRange.h"
#include "reflection/TarnConstValue.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "ValueOptions.h"

namespace tarn {
namespace {

using app::NumericBindingPresentationData;
using app::PresentationValue;

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

float number(const std::string& cell, const std::string& key)
{
    float value = 0.0f;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size())
        throw std::runtime_error("the cell \"" + cell + "\" of " + key + " is not a number");
    return value;
}

// A limit of the default value's type whose every component is the number.
PresentationValue limit(const PresentationValue& defaultValue, float bound, const std::string& key)
{
    const heterogenous_value held = defaultValue ? defaultValue->value() : heterogenous_value();
    if (held.holds<float>())
        return std::make_shared<TarnConstValue<float>>(bound);
    if (held.holds<int>())
        return std::make_shared<TarnConstValue<int>>(static_cast<int>(bound));
    if (held.holds<glm::vec2>())
        return std::make_shared<TarnConstValue<glm::vec2>>(glm::vec2(bound));
    if (held.holds<glm::vec3>())
        return std::make_shared<TarnConstValue<glm::vec3>>(glm::vec3(bound));
    if (held.holds<ScalarRange<float>>())
        return std::make_shared<TarnConstValue<ScalarRange<float>>>(ScalarRange<float>{bound, bound});
    throw std::runtime_error("the limits of " + key + " do not fit its value");
}

// One line of the table, split into its twelve cells, with where it stands.
struct TextRow {
    std::vector<std::string> cells;
    std::string where;
};

// Lays the row's cells over the entry (see the file's head).
void applyRow(app::BindingPresentationData& entry, const TextRow& row)
{
    const std::vector<std::string>& cells = row.cells;
    const std::string& key = cells[0];
    if (!cells[1].empty())
        entry.type = to_enum<slicer::SlicerParameterType>(cells[1]);
    if (!cells[3].empty())
        entry.category = cells[3];
    if (!cells[4].empty())
        entry.viewName = cells[4];
    if (!cells[10].empty())
        entry.toolTip = cells[10];
    auto* numeric = dynamic_cast<NumericBindingPresentationData*>(&entry);
    const bool numbers = !cells[2].empty() || !cells[5].empty() || !cells[6].empty() || !cells[7].empty() ||
                         !cells[8].empty() || !cells[9].empty() || !cells[11].empty();
    if (numbers && numeric == nullptr)
        throw std::runtime_error(row.where + ": " + key + " is not numeric");
    if (numeric == nullptr)
        return;
    if (!cells[2].empty())
        numeric->parameterUnit = to_enum<slicer::SlicerParameterUnit>(cells[2]);
    if (!cells[5].empty()) {
        numeric->minValue = limit(numeric->defaultValue, number(cells[5], key), key);
        numeric->minWarningValue = numeric->minValue;
    }
    if (!cells[6].empty()) {
        numeric->maxValue = limit(numeric->defaultValue, number(cells[6], key), key);
        numeric->maxWarningValue = numeric->maxValue;
    }
    if (!cells[7].empty())
        numeric->stepSmall = number(cells[7], key);
    if (!cells[8].empty())
        numeric->stepLarge = number(cells[8], key);
    if (!cells[9].empty())
        numeric->decimalPlaces = static_cast<int>(number(cells[9], key));
    if (!cells[11].empty()) {
        if (cells[11] != "inverted")
            throw std::runtime_error(row.where + ": the last cell of " + key + " is not \"inverted\"");
        numeric->inverted = true;
    }
}

// Whether the key is the pattern with some text in place of its "[*]" (the same key for every
// area processor kind).
bool matchesPattern(const std::string& key, const std::string& pattern)
{
    const std::size_t star = pattern.find("[*]");
    const std::string head = pattern.substr(0, star + 1);
    const std::string tail = pattern.substr(star + 2);
    if (key.size() < head.size() + tail.size() || key.compare(0, head.size(), head) != 0 ||
        key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string between = key.substr(head.size(), key.size() - head.size() - tail.size());
    return !between.empty() && between.find_first_of("[]") == std::string::npos;
}

// The component of a vector's or range's limit, as the component entry's own float limit; null
// when the limit holds neither.
PresentationValue componentLimit(const PresentationValue& limit, const std::string& component)
{
    const heterogenous_value held = limit ? limit->value() : heterogenous_value();
    const auto constant = [](float value) { return std::make_shared<TarnConstValue<float>>(value); };
    if (const auto* vector = held.get<glm::vec2>())
        return component == "x" ? constant(vector->x) : component == "y" ? constant(vector->y) : nullptr;
    if (const auto* vector = held.get<glm::vec3>()) {
        if (component == "x")
            return constant(vector->x);
        if (component == "y")
            return constant(vector->y);
        return component == "z" ? constant(vector->z) : nullptr;
    }
    if (const auto* range = held.get<ScalarRange<float>>())
        return component == "min" ? constant(range->min) : component == "max" ? constant(range->max) : nullptr;
    return nullptr;
}

// The numbers' own limits of another entry, where its values are of the same type.
void takeLimits(NumericBindingPresentationData& entry, const NumericBindingPresentationData& from)
{
    const auto sameType = [](const PresentationValue& a, const PresentationValue& b) {
        return a && b && a->value().type() == b->value().type();
    };
    if (!sameType(entry.defaultValue, from.minValue) || !sameType(entry.defaultValue, from.maxValue))
        return;
    entry.minValue = from.minValue;
    entry.maxValue = from.maxValue;
    entry.minWarningValue = from.minWarningValue;
    entry.maxWarningValue = from.maxWarningValue;
}

// The texts of another entry: its view name, category, type and tool tip, and between numbers its
// unit, steps and limits.
void takeTexts(app::BindingPresentationData& entry, const app::BindingPresentationData& from)
{
    auto* numeric = dynamic_cast<NumericBindingPresentationData*>(&entry);
    const auto* fromNumeric = dynamic_cast<const NumericBindingPresentationData*>(&from);
    if (numeric != nullptr && fromNumeric != nullptr) {
        numeric->takeShownFormOf(*fromNumeric);
        takeLimits(*numeric, *fromNumeric);
    } else {
        entry.type = from.type;
        entry.category = from.category;
        entry.toolTip = from.toolTip;
    }
    entry.viewName = from.viewName;
}

// A prefix of keys that hold another object's values, and what takes its place in the keys of
// that object's own entries.
struct Alias {
    std::string prefix;
    std::string replacement;
};

// The named key whose texts the key takes through the aliases (the longest prefix first), or empty.
std::string aliasSource(const std::string& key, const std::vector<Alias>& aliases, const std::set<std::string>& named)
{
    std::string current = key;
    // Each step replaces a prefix; a table whose replacements lead back stops after as many steps
    // as it has aliases.
    for (std::size_t step = 0; step <= aliases.size(); ++step) {
        const Alias* longest = nullptr;
        for (const Alias& alias : aliases)
            if (current.rfind(alias.prefix, 0) == 0 &&
                (longest == nullptr || alias.prefix.size() > longest->prefix.size()))
                longest = &alias;
        if (longest == nullptr)
            return {};
        current = longest->replacement + current.substr(longest->prefix.size());
        if (named.count(current) != 0)
            return current;
    }
    return {};
}

// Every key that no row names takes the texts of its alias source (see the file's head); the keys
// named so are added to the named ones.
void applyAliases(app::SlicerParameterDictionary& dictionary, const std::vector<Alias>& aliases,
                  std::set<std::string>& named)
{
    std::vector<std::pair<std::string, std::string>> taken;
    for (const auto& [key, entry] : dictionary.container()) {
        if (named.count(key) != 0)
            continue;
        const std::string source = aliasSource(key, aliases, named);
        if (!source.empty())
            taken.emplace_back(key, source);
    }
    for (const auto& [key, source] : taken) {
        takeTexts(*dictionary.find(key), *dictionary.find(source));
        named.insert(key);
    }
}

// Gives every area type choice of the dictionary's area type entries the label; false when no
// entry offers the area type.
bool labelAreaType(app::SlicerParameterDictionary& dictionary, const std::string& name, const std::string& label)
{
    bool found = false;
    for (const auto& [key, entry] : dictionary.container()) {
        auto* choices = dynamic_cast<app::EnumBindingPresentationData*>(entry.get());
        if (choices == nullptr || choices->type != slicer::SlicerParameterType::AreaType)
            continue;
        for (app::StringPair& pair : choices->stringPairs)
            if (pair.key == name) {
                pair.value = label;
                found = true;
            }
    }
    return found;
}

// A component of a vector or range ("offset.x", "temperatureRange.min") that no row names shows as
// its vector does, named after it ("Fill offset X", "Temperature range: lowest"), within the
// vector's limits. A component of a value that is no number (the slicer state's) takes its
// vector's name and tool tip.
void deriveComponents(app::SlicerParameterDictionary& dictionary, const std::set<std::string>& named)
{
    for (const auto& [key, entry] : dictionary.container()) {
        const std::size_t dot = key.rfind('.');
        if (dot == std::string::npos || named.count(key) != 0)
            continue;
        const std::string component = key.substr(dot + 1);
        const std::string word = component == "x"     ? " X"
                                 : component == "y"   ? " Y"
                                 : component == "z"   ? " Z"
                                 : component == "min" ? ": lowest"
                                 : component == "max" ? ": highest"
                                                      : "";
        const auto vectorEntry = dictionary.find(key.substr(0, dot));
        if (word.empty() || !vectorEntry || named.count(key.substr(0, dot)) == 0)
            continue;
        auto* numeric = dynamic_cast<NumericBindingPresentationData*>(entry.get());
        const auto* vector = dynamic_cast<const NumericBindingPresentationData*>(vectorEntry.get());
        if (numeric == nullptr && vector == nullptr) {
            entry->viewName = vectorEntry->viewName + word;
            entry->category = vectorEntry->category;
            entry->toolTip = vectorEntry->toolTip;
            continue;
        }
        if (numeric == nullptr || vector == nullptr)
            continue;
        numeric->takeShownFormOf(*vector);
        numeric->viewName = vector->viewName + word;
        if (auto low = componentLimit(vector->minValue, component)) {
            numeric->minValue = low;
            numeric->minWarningValue = low;
        }
        if (auto high = componentLimit(vector->maxValue, component)) {
            numeric->maxValue = high;
            numeric->maxWarningValue = high;
        }
    }
}

void applyTexts(app::SlicerParameterDictionary& dictionary, const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<TextRow> patterns;
    std::vector<TextRow> rows;
    std::vector<TextRow> areaTypes;
    std::vector<Alias> aliases;
    std::string line;
    int lineNumber = 0;
    static const std::string AreaTypePrefix = "areaType:";
    while (std::getline(file, line)) {
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        TextRow row{splitTabs(line), path + ":" + std::to_string(lineNumber)};
        if (line.front() == '@') {
            aliases.push_back({row.cells[0].substr(1), row.cells.size() > 1 ? row.cells[1] : std::string()});
            continue;
        }
        row.cells.resize(12);
        if (row.cells[0].rfind(AreaTypePrefix, 0) == 0)
            areaTypes.push_back(std::move(row));
        else
            (row.cells[0].find("[*]") != std::string::npos ? patterns : rows).push_back(std::move(row));
    }
    // The rows of every processor kind first, so that a kind's own row has the last word.
    std::set<std::string> named;
    for (const TextRow& row : patterns) {
        bool matched = false;
        for (const auto& [key, entry] : dictionary.container()) {
            if (!matchesPattern(key, row.cells[0]))
                continue;
            applyRow(*entry, row);
            named.insert(key);
            matched = true;
        }
        if (!matched)
            throw std::runtime_error(row.where + ": the dictionary has no key like " + row.cells[0]);
    }
    for (const TextRow& row : rows) {
        const auto entry = dictionary.find(row.cells[0]);
        if (!entry)
            throw std::runtime_error(row.where + ": the dictionary has no " + row.cells[0]);
        applyRow(*entry, row);
        named.insert(row.cells[0]);
    }
    applyAliases(dictionary, aliases, named);
    deriveComponents(dictionary, named);
    for (const TextRow& row : areaTypes) {
        const std::string name = row.cells[0].substr(AreaTypePrefix.size());
        if (row.cells[4].empty() || !labelAreaType(dictionary, name, row.cells[4]))
            throw std::runtime_error(row.where + ": no area type choice list holds " + name);
    }
}

int usage(const char* program)
{
    std::fprintf(stderr, "Usage: %s --output <folder> [--texts <table>] [--csv yes]\n", program);
    return 1;
}

} // namespace
} // namespace tarn

int main(int argc, char** argv)
{
    using namespace tarn;
    std::string output;
    std::string texts;
    std::string csv;
    if (!tools::readValueOptions(argc, argv, {{"--output", &output}, {"--texts", &texts}, {"--csv", &csv}}) ||
        output.empty())
        return usage(argv[0]);
    try {
        app::seedPolygonTypeTable();
        slicer::installPrinterModelTypes();
        app::installApplicationValueTypes();
        slicer::installAreaProcessingTypes();
        slicer::registerContourRules();
        // Every entry is generated: the population's lines say so, once per path.
        spdlog::set_level(spdlog::level::err);
        spdlog::default_logger()->set_level(spdlog::level::off);

        app::SlicerDefaultSetup setup;
        app::SlicerDefaultSetup::Handler handler;
        setup.apply(handler);
        app::SlicerParameterDictionary dictionary;
        dictionary.initFrom(handler.baseParameters(), nullptr, std::string());
        spdlog::default_logger()->set_level(spdlog::level::info);
        if (!texts.empty())
            applyTexts(dictionary, texts);
        const bool saved = csv == "yes" ? dictionary.save(output) : dictionary.saveDictionary(output);
        if (!saved) {
            std::fprintf(stderr, "The dictionary could not be written into %s\n", output.c_str());
            return 1;
        }
        std::printf("%zu entries written into %s\n", dictionary.container().size(), output.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Dictionary generation failed: %s\n", error.what());
    }
    return 1;
}
