#include "tarnAppCore/strategies/OverrideBuilding.h"

#include <algorithm>

namespace tarn::app::overrideBuilding {

using namespace tarnValueHelpers;

slicer::LayerEventRangeCondition<float> lowestLayers(const slicer::SlicerParameters<float>& base)
{
    const float top = 3.0f * base.faceSlicerParams.baseLayerThickness;
    const slicer::HeightRange<float> range(std::min(0.0f, top), std::max(0.0f, top));
    return slicer::LayerEventRangeCondition<float>(range, slicer::HeightRange<float>::Partial);
}

slicer::CompositeEventCondition allOf(std::initializer_list<const slicer::EventCondition*> parts)
{
    slicer::CompositeEventCondition composite;
    for (const slicer::EventCondition* part : parts)
        composite.add(*part);
    return composite;
}

TarnBinding ruleBinding(const std::string& property, const TarnValueBase& source)
{
    return TarnBinding(source, ruleValue(property));
}

TarnBinding headValue(const std::string& target, const std::string& path, float factor)
{
    return createTargeted(target, getActHeadValue(path, factor, 0.0f));
}

TarnBinding baseValue(const std::string& target, const std::string& path, float factor)
{
    return createTargeted(target, getBaseValue(path, factor, 0.0f));
}

TarnBinding stateValue(const std::string& target, const std::string& path, float factor)
{
    return createTargeted(target, getStateValue(path, factor, 0.0f));
}

} // namespace tarn::app::overrideBuilding
