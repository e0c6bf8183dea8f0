// Writes the packed parameter dictionary: the dictionary that the factory strategy and the default
// machine components populate, with the names, categories, units, limits, steps and tool tips of a
// texts table laid over its entries, saved by the dictionary's own save.
//
//     tarn_dictionary_file --output <folder> [--texts <table>] [--csv yes]
//
// The table has one tab-separated line per key: key, type, unit, category, view name, minimum,
// maximum, small step, large step, decimal places, tool tip and "inverted" (the value is shown and
// typed with its sign turned, as a depth below the layer is); an empty cell keeps the populated
// value, lines starting with "#" are comments. Limits of vectors and ranges apply to every
// component. Ends with 0 when the files were written, otherwise with 1 after a message on the
// error output (a key of the table that the dictionary lacks, a cell that does not read).
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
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
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "ValueOptions.h"

namespace {

using tarn::app::NumericBindingPresentationData;
using tarn::app::PresentationValue;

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
    using namespace tarn;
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

void applyTexts(tarn::app::SlicerParameterDictionary& dictionary, const std::string& path)
{
    using namespace tarn;
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> cells = splitTabs(line);
        cells.resize(12);
        const std::string& key = cells[0];
        const auto entry = dictionary.find(key);
        if (!entry)
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": the dictionary has no " + key);
        if (!cells[1].empty())
            entry->type = to_enum<slicer::SlicerParameterType>(cells[1]);
        if (!cells[3].empty())
            entry->category = cells[3];
        if (!cells[4].empty())
            entry->viewName = cells[4];
        if (!cells[10].empty())
            entry->toolTip = cells[10];
        auto* numeric = dynamic_cast<NumericBindingPresentationData*>(entry.get());
        const bool numbers = !cells[2].empty() || !cells[5].empty() || !cells[6].empty() || !cells[7].empty() ||
                             !cells[8].empty() || !cells[9].empty() || !cells[11].empty();
        if (numbers && numeric == nullptr)
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": " + key + " is not numeric");
        if (numeric == nullptr)
            continue;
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
                throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": the last cell of " + key +
                                         " is not \"inverted\"");
            numeric->inverted = true;
        }
    }
}

int usage(const char* program)
{
    std::fprintf(stderr, "Usage: %s --output <folder> [--texts <table>] [--csv yes]\n", program);
    return 1;
}

} // namespace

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
