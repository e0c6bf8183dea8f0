#include "slicer/driver/ExplicitLayerRules.h"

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

DynamicArray<ExplicitLayerRule> explicitLayerRules(const ContourCreationRules<float>& rules)
{
    DynamicArray<ExplicitLayerRule> result;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        try {
            const nlohmann::json stored = nlohmann::json::parse(rules.storedRule(i));
            if (!stored.is_object()) {
                log::error("Contour creation rule {} is not an object; it makes no explicit layers", i);
                continue;
            }
            StoredRuleTarget target;
            tarn::fillPropertiesFromJson(target, stored);
            result.push_back({target.enabled, target.targetId, target.targetThickness, target.contourHeightCalc,
                              target.targetSequece});
        } catch (const std::exception& error) {
            log::error("Contour creation rule {} cannot be read for explicit layers: {}", i, error.what());
        }
    }
    return result;
}

} // namespace tarn::slicer
