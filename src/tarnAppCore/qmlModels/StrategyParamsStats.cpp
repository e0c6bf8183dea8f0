/*
 * Computes a strategy's key values and writes them as HTML in three steps. An evaluator is filled
 * with queries, each pairing an area type with the parameter paths to read there; evaluate
 * configures a local slicer from the active printer and the strategy and runs the queries on it;
 * stats turns the resulting groups into fragments. Paths link the steps: the one returned with a
 * value finds its dictionary entry, and the ending ".enabled" marks a switch that can hide its
 * group. Nothing is kept between calls.
 */
#include "tarnAppCore/qmlModels/StrategyParamsStats.h"

#include <map>

#include <spdlog/spdlog.h>

#include "reflection/NumberText.h"
#include "reflection/TarnValue.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/ParameterUnits.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/qmlModels/MarkupText.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

namespace {

using Descriptor = slicer::StrategyStateDescriptor<float>;
using Query = slicer::StrategyStateQuery<float>;

// Read without an area type, for the standard and the vase evaluator alike.
const char* const baseValues[] = {
    "segmentParams.temperature",
    "segmentParams.bedTemperature",
    "segmentParams.ew",
    "segmentParams.speed",
    "faceSlicerParams.minLayerThickness",
    "faceSlicerParams.maxLayerThickness",
    "travelParameters.travel.retract.extrusion",
    "travelParameters.travel.zHop",
};

Descriptor situation(const std::string& areaType)
{
    // Only the area type is set; the other fields keep the descriptor's defaults.
    Descriptor descriptor;
    descriptor.areaType = areaType;
    return descriptor;
}

// The values of a query, each a live-parameter path or, written "rule:" + name, a rule property.
Query query(const std::string& areaType, std::initializer_list<std::string> paths)
{
    DynamicArray<TarnValueBase*> values;
    for (const std::string& path : paths) {
        // rfind limited to position 0 is a plain prefix test. For "rule:Loop.loopCount", substr(5)
        // leaves "Loop.loopCount", and ruleValue reads "contourCreationRules.Loop.loopCount".
        if (path.rfind("rule:", 0) == 0)
            values.push_back(StrategyParamsStats::ruleValue(path.substr(5)));
        else
            values.push_back(StrategyParamsStats::getActValue(path));
    }
    return Query(situation(areaType), std::move(values));
}

Query baseQuery()
{
    DynamicArray<TarnValueBase*> values;
    for (const char* path : baseValues)
        values.push_back(StrategyParamsStats::getActValue(path));
    return Query(situation({}), std::move(values));
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The length is compared first because the subtraction is unsigned and would wrap for a
    // shorter text. "Contraction.enabled" has 19 characters and ".enabled" has 8, so the
    // comparison starts at 11.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string numericText(const NumericBindingPresentationData& entry, const heterogenous_value& value)
{
    // The type of the entry's default value decides the format, not the value itself. An entry
    // without a default is treated as a float, so its value must hold one.
    const bool isInt = entry.defaultValue && entry.defaultValue->value().get<int>() != nullptr;
    if (isInt)
        return std::to_string(value) + slicer::SlicerParameterUnitToPostfix(entry.parameterUnit);
    float number = value.as<float>();
    // An inverted entry shows the opposite sign of the stored value: -0.5 becomes 0.5 before the
    // unit conversion. Rounding to the entry's decimal places comes last, so it applies to the
    // number in the displayed unit.
    if (entry.inverted)
        number = -number;
    number = slicer::toUnit(entry.parameterUnit, number);
    std::string text;
    appendFloatToString(text, number, static_cast<std::uint8_t>(entry.decimalPlaces));
    return text + " " + slicer::SlicerParameterUnitToPostfix(entry.parameterUnit);
}

// The view name of the fill type's choice; the enumerator's own name when the entry lists none.
std::string enumText(const EnumBindingPresentationData& entry, const heterogenous_value& value)
{
    // The value is read as a FillType, so an enum entry of another type must not reach this
    // function.
    const char* name = enumName(value.as<slicer::FillType>());
    // enumName can give null for a value without a name, and a std::string must not be built from
    // null.
    const std::string key = name != nullptr ? name : std::string();
    for (const auto& pair : entry.stringPairs)
        if (pair.key == key)
            return pair.value;
    return key;
}

} // namespace

TarnValueBase* StrategyParamsStats::getActValue(const std::string& path)
{
    return new TarnValue<slicer::SlicerParameters<float>>(nullptr, path, "ActualParameters");
}

TarnValueBase* StrategyParamsStats::ruleValue(const std::string& name)
{
    return getActValue("contourCreationRules." + name);
}

StrategyParamsStats::Evaluator StrategyParamsStats::createStandardEvaluator()
{
    Evaluator evaluator;
    evaluator.append(baseQuery());
    evaluator.append(query("Perimeter", {"segmentParams.ew", "segmentParams.speed"}));
    evaluator.append(query("Loop", {"rule:Loop.loopCount", "segmentParams.ew", "segmentParams.speed"}));
    evaluator.append(query("Shell", {"segmentParams.ew", "segmentParams.speed", "rule:Shell.topThickness",
                                     "rule:Shell.bottomThickness"}));
    evaluator.append(query("Infill", {"areaGenerationParams.fill.fill", "areaGenerationParams.fill.density",
                                      "areaGenerationParams.fill.subdivisionLevel", "segmentParams.ew",
                                      "segmentParams.speed"}));
    // The enabled rule has to stay first, because stats looks only at the front value of a group
    // to decide whether to hide it.
    evaluator.append(query("Contraction", {"rule:Contraction.enabled", "rule:Contraction.maxThickness",
                                           "areaGenerationParams.fill.fill", "areaGenerationParams.fill.density",
                                           "areaGenerationParams.fill.subdivisionLevel", "segmentParams.ew",
                                           "segmentParams.speed"}));
    return evaluator;
}

StrategyParamsStats::Evaluator StrategyParamsStats::createVaseEvaluator()
{
    // Differs from the standard set by leaving out loops, infill, contraction and the shell's top
    // thickness.
    Evaluator evaluator;
    evaluator.append(baseQuery());
    evaluator.append(query("Perimeter", {"segmentParams.ew", "segmentParams.speed"}));
    evaluator.append(query("Shell", {"segmentParams.ew", "segmentParams.speed", "rule:Shell.bottomThickness"}));
    return evaluator;
}

slicer::StrategyEvaluation StrategyParamsStats::evaluate(const Evaluator& evaluator, const std::string& strategyName,
                                                         const StrategyStatsSources& sources)
{
    // An empty evaluation has no groups, so the callers end up with an empty list of fragments.
    // The dictionary is not needed here and is checked by the callers that dereference it.
    if (sources.settings == nullptr || sources.prepare == nullptr || sources.strategy == nullptr)
        return {};
    if (!sources.settings->printers.hasActSetting() || sources.prepare->printers().empty())
        return {};
    slicer::SlicerImpl<slicer::FdmPrinter<float>> slicer;
    SlicerConfigurator::SliceMeshes meshes;
    // operator[] inserts the strategy's name with an empty mesh list, so the setup knows the
    // strategy although there is nothing to slice.
    meshes[strategyName];
    // Must run before the evaluation, which reads the live parameters of this slicer.
    SlicerConfigurator::setupSlicer(slicer, sources.settings->printers.getActSetting(), *sources.strategy, meshes);
    return evaluator.evaluate(slicer, strategyName);
}

DynamicArray<std::string> StrategyParamsStats::standardStats(const std::string& strategyName,
                                                             const StrategyStatsSources& sources)
{
    if (sources.dictionary == nullptr)
        return {};
    return stats(evaluate(createStandardEvaluator(), strategyName, sources), *sources.dictionary);
}

DynamicArray<std::string> StrategyParamsStats::vaseStats(const std::string& strategyName,
                                                         const StrategyStatsSources& sources)
{
    if (sources.dictionary == nullptr)
        return {};
    return stats(evaluate(createVaseEvaluator(), strategyName, sources), *sources.dictionary);
}

DynamicArray<std::string> StrategyParamsStats::stats(const std::string& strategyName, SequenceId::StrategyType type,
                                                     bool vase, const StrategyStatsSources& sources)
{
    // StrategySummaryModel::computeStatistics sets vase only for easy strategies, so that caller
    // does not reach the error below.
    if (vase && type == SequenceId::StrategyType::Easy)
        return vaseStats(strategyName, sources);
    if (vase)
        spdlog::error("Vase statistics queried without 'Easy' strategy");
    return standardStats(strategyName, sources);
}

DynamicArray<std::string> StrategyParamsStats::stats(const slicer::StrategyEvaluation& result,
                                                     const SlicerParameterDictionary& dictionary)
{
    DynamicArray<std::string> fragments;
    const std::map<std::string, std::string> areaLabels = dictionary.areaTypeLabels();
    for (const auto& [header, values] : result) {
        // A contraction group whose first value is the enabled rule with false yields no fragment
        // at all. A group that starts with another path passes this test.
        if (!values.empty() && endsWith(values.front().first, ".enabled") && !values.front().second.as<bool>())
            continue;
        // A group of an area type is headed by the area type's label ("Loops" for "Loop").
        const auto areaLabel = areaLabels.find(header);
        // Labels and names are escaped because they are placed inside markup, where "<" or "&"
        // would be read as HTML. Without a label the header itself is the heading.
        std::string fragment = "<b>" + markupEscaped(areaLabel != areaLabels.end() ? areaLabel->second : header) +
                               "</b><ul style='margin-top: 6;margin-bottom: 6;'>";
        for (const auto& [path, value] : values) {
            // The switch itself is not listed, and a path the dictionary lacks is skipped before
            // find is called. A group left without values still gives a heading with an empty
            // list.
            if (endsWith(path, ".enabled") || !dictionary.contains(path))
                continue;
            const SlicerParameterDictionary::Entry entry = dictionary.find(path);
            fragment += "<li><b>" + markupEscaped(entry->viewName) + ": </b>";
            // The pointer casts give null for another kind of entry, so a value that is neither
            // numeric nor a choice falls through to its plain text.
            if (const auto* numeric = dynamic_cast<const NumericBindingPresentationData*>(entry.get()))
                fragment += numericText(*numeric, value);
            else if (const auto* choices = dynamic_cast<const EnumBindingPresentationData*>(entry.get()))
                fragment += markupEscaped(enumText(*choices, value));
            else
                fragment += std::to_string(value);
            fragment += "</li>";
        }
        fragment += "</ul>";
        fragments.push_back(std::move(fragment));
    }
    return fragments;
}

} // namespace tarn::app
