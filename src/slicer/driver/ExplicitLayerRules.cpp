/*
 * Reads a contour creation rule into the few fields explicit layers need, through a replaceable
 * function pointer. Until another reader is installed, calls go to the one here, which fills a
 * reflected struct from the rule's JSON and copies it into the result. The pointer is atomic, so
 * slicing threads can load it while it is replaced.
 */
#include "slicer/driver/ExplicitLayerRules.h"

#include <atomic>
#include <exception>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "reflection/PropertyJson.h"

namespace tarn::slicer {

namespace {

// The reflected view of the stored rule's fields, under the rule's own JSON keys.
struct StoredRuleTarget {
    bool enabled = true;
    PolyId targetId;
    HeightRange<float> targetThickness;
    ThicknessCalculationMode contourHeightCalc = ThicknessCalculationMode::Layer;
    AddresserId targetSequece;

    TARN_PROPERTIES(StoredRuleTarget,
        TARN_PROP(enabled),
        TARN_PROP(targetId),
        TARN_PROP(targetThickness),
        TARN_PROP(contourHeightCalc),
        TARN_PROP(targetSequece))
};

// Installed at start-up, read by the slicing threads.
std::atomic<ExplicitLayerRuleReader> installedReader{&storedExplicitLayerRule};

} // namespace

std::string ExplicitLayerRule::name() const
{
    switch (targetId.role()) {
    case PolyId::OuterContour:
        return targetId.typeString() + "_Outer";
    case PolyId::InnerContour:
        return targetId.typeString() + "_Inner";
    default:
        return targetId.typeString();
    }
}

void installExplicitLayerRuleReader(ExplicitLayerRuleReader reader)
{
    // Null is swapped for the default here, so the stored pointer can be called without a check.
    installedReader.store(reader != nullptr ? reader : &storedExplicitLayerRule);
}

std::optional<ExplicitLayerRule> explicitLayerRule(const ContourCreationRules<float>& rules, std::size_t i)
{
    return installedReader.load()(rules, i);
}

std::optional<ExplicitLayerRule> storedExplicitLayerRule(const ContourCreationRules<float>& rules, std::size_t i)
{
    // Fetching the JSON is inside the try too. An empty result makes createExplicitLayers skip the
    // rule, or stop visiting sequences if it comes from a later reading.
    try {
        const nlohmann::json stored = rules.body().storedRule(i);
        if (!stored.is_object()) {
            log::error("Contour creation rule {} is not an object; it makes no explicit layers", i);
            return std::nullopt;
        }
        StoredRuleTarget target;
        tarn::fillPropertiesFromJson(target, stored);
        // Positional: the values must follow the member order of ExplicitLayerRule.
        return ExplicitLayerRule{target.enabled, target.targetId, target.targetThickness, target.contourHeightCalc,
                                 target.targetSequece};
    } catch (const std::exception& error) {
        log::error("Contour creation rule {} cannot be read for explicit layers: {}", i, error.what());
        return std::nullopt;
    }
}

} // namespace tarn::slicer
