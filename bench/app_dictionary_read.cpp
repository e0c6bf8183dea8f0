// Reading the parameter dictionary's document, as every settings load does while the user waits
// for the start: a generated dictionary of 3,000 entries of every class, whose value properties
// hold values of every tag in turn. Measured from the parsed document and from its text.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "reflection/HeterogenousValue.h"
#include "reflection/Inheritance.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/BoolBindingPresentationData.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/StringBindingPresentationData.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/dictionary/TreeBindingPresentationData.h"

namespace {

using tarn::app::BindingPresentationData;
using tarn::app::SlicerParameterDictionary;

// Both benchmarks read the same generated document, which is built once on first use. One fills a
// dictionary from the parsed JSON, the other starts from its text, so the difference between them
// is roughly the cost of parsing. Entries are made by index alone, which gives the same mix of
// classes on every run.
constexpr int entryCount = 3000;

std::shared_ptr<BindingPresentationData> newEntry(int index)
{
    using namespace tarn;
    // The classes take turns by index, so 3,000 entries give 375 of each of the eight kinds; index
    // 11 gives 11 % 8 = 3, a string entry. The default case is remainder 7, an entry of the plain
    // base class.
    switch (index % 8) {
    case 0: return std::make_shared<app::TreeBindingPresentationData>();
    case 1: {
        auto numeric = std::make_shared<app::NumericBindingPresentationData>();
        numeric->stepSmall = 0.05f;
        numeric->decimalPlaces = 3;
        numeric->parameterUnit = slicer::SlicerParameterUnit::mm;
        return numeric;
    }
    case 2: return std::make_shared<app::BoolBindingPresentationData>();
    case 3: return std::make_shared<app::StringBindingPresentationData>();
    case 4: {
        auto choices = std::make_shared<app::EnumBindingPresentationData>();
        choices->typeId = "FillType";
        for (const char* name : {"Lines", "Grid", "Triangles", "Honeycomb"})
            choices->stringPairs.push_back({name, name});
        return choices;
    }
    case 5: return std::make_shared<app::TargetBindingPresentationData>();
    case 6: {
        // The group's index is part of its six paths, so groups do not share them: index 14 lists
        // layerParams.group14.path0 to path5.
        auto group = std::make_shared<app::BindingPresentationDataGroup>();
        for (int path = 0; path < 6; ++path)
            group->paths.push_back("layerParams.group" + std::to_string(index) + ".path" + std::to_string(path));
        return group;
    }
    default: return std::make_shared<BindingPresentationData>();
    }
}

// The document of the generated dictionary: the value tags are handed out in the table's order,
// round and round, so every tag appears about equally often.
const nlohmann::json& generatedDocument()
{
    using namespace tarn;
    // A static local, so the types are installed and the document is generated on the first call
    // only; later calls return the same object.
    static const nlohmann::json document = [] {
        // The types are installed before the table is walked below, so that their rows are among
        // those collected.
        app::installApplicationValueTypes();
        slicer::installAreaProcessingTypes();
        std::vector<const InheritanceEntry<TarnValueBase>*> rows;
        for_all_inherited<TarnValueBase>([&](const InheritanceEntry<TarnValueBase>& row) { rows.push_back(&row); });
        // Runs on across entries instead of starting again at each one. With five rows and three
        // properties per entry, the first entry would take rows 0, 1, 2 and the second 3, 4, 0.
        std::size_t next = 0;
        SlicerParameterDictionary dictionary;
        for (int index = 0; index < entryCount; ++index) {
            auto entry = newEntry(index);
            const std::string key = "section" + std::to_string(index % 40) + ".parameter" + std::to_string(index);
            entry->viewName = "Parameter " + std::to_string(index);
            entry->category = "Section " + std::to_string(index % 40);
            entry->toolTip = "What parameter " + std::to_string(index) + " changes in the print.";
            std::vector<std::string> names;
            // The names are collected first and the values set afterwards, so no property is
            // replaced while the entry is still walking over them.
            entry->forEachValueProperty([&](std::string_view name, const app::PresentationValue&) { names.emplace_back(name); });
            // Looked up by the entry itself, not by a fixed class, as the entries differ in class
            // and so in the properties they have.
            const auto& setter = *inheritanceOf<BindingPresentationData>().find(*entry);
            for (const auto& name : names) {
                const auto& row = *rows[next++ % rows.size()];
                setter.set(*entry, name, heterogenous_value(app::PresentationValue(row.create())));
            }
            dictionary.set(key, std::move(entry));
        }
        return dictionary.toJson();
    }();
    return document;
}

void BM_ReadDocument(benchmark::State& state)
{
    // Fetched before the loop, so that generating the document is not part of the measured time.
    const nlohmann::json& document = generatedDocument();
    for (auto _ : state) {
        // Each pass fills a new, empty dictionary; a reused one would already hold the entries of
        // the pass before.
        SlicerParameterDictionary dictionary;
        fillPropertiesFromJson(dictionary, document);
        benchmark::DoNotOptimize(dictionary);
    }
    state.counters["entries"] = entryCount;
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

void BM_ParseAndReadText(benchmark::State& state)
{
    // Indented by two spaces, so the parser also has white space and line breaks to skip, and the
    // byte count below includes them.
    const std::string text = generatedDocument().dump(2);
    for (auto _ : state) {
        SlicerParameterDictionary dictionary;
        // A stream that has been read stays at its end, so each pass needs a new one; copying the
        // text into it is part of the measured time.
        std::istringstream input(text);
        benchmark::DoNotOptimize(dictionary.readDocument(input, "generated"));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAndReadText)->Unit(benchmark::kMillisecond);

} // namespace
