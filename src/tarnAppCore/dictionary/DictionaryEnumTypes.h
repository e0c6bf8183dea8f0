#pragma once

// The enumerations whose parameters the dictionary shows as choice lists, in the order in which a
// value's type is tested against them.

#include <utility>

#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/areas/GapAreaProcessor.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/machine/Bed.h"
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/AvoidanceConditionType.h"
#include "slicer/parameters/CollisionEvaderStrategy.h"
#include "slicer/parameters/ContourFlags.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/ExtrusionModulationType.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/parameters/TravelConditionType.h"
#include "slicer/paths/PolyId.h"

namespace tarn::app {

template <typename... E>
struct DictionaryEnumList {
    // Calls visitor.template operator()<E>() for each enumeration in order until one returns true;
    // true when one did.
    template <typename Visitor>
    static bool visitUntil(Visitor&& visitor)
    {
        return (visitor.template operator()<E>() || ...);
    }
};

using DictionaryEnums = DictionaryEnumList<
    slicer::Bed<float>::BedForm, slicer::DrawingOrder, slicer::CollisionEvaderStrategy, slicer::FillType,
    slicer::GenerationAddress<float>::AddressType, slicer::ThicknessCalculationMode, slicer::AddressReference,
    slicer::HeightRange<float>::ContainmentType, slicer::AreaProcessor<float>::ProcessorTiming,
    slicer::GapAreaProcessor<float>::GapPosition, slicer::ContourFlags, slicer::ContourSummaryOperation,
    slicer::PolyId::Role, slicer::TravelConditionType, slicer::AvoidanceConditionType,
    slicer::ExtrusionModulationType, slicer::FunctionAreaProcessor<float>::Combine,
    slicer::FunctionAreaProcessor<float>::Target>;

} // namespace tarn::app
