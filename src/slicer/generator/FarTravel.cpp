/*
 * Turns the pending travel, held in the generator's members as a start point, a path and a length,
 * into printer commands on a node, and then clears it. The step completes the length, picks one
 * set of travel parameters from the travel level, that length and the crossing of the island
 * outline, and emits the moves in a fixed order. The crossing question is answered in slice
 * coordinates by one test object per island, kept for the layer and shared by its travels; such
 * objects can also be built before the walk. Since an emitted command changes the simulated
 * printer at once, each E target is computed from the state the previous command left.
 */
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "core/Assert.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Layer.h"
#include "slicer/driver/WorldTransformator.h"
#include "slicer/generator/CommandGenerator.h"
#include "slicer/generator/IslandCrossings.h"
#include "slicer/parameters/AvoidanceConditionType.h"
#include "slicer/paths/OptimizationLayer.h"
#include "slicer/printer/FeedRates.h"

// The far-travel step of the command generator: every travel between printed segments, and the
// lift before a head change.
namespace tarn::slicer {

namespace {

// The two far-travel candidates, in the order they are tried (a later match wins).
struct FarTravelCandidate {
    AvoidanceConditionType condition;
    // Points into the generator's live parameters, so a candidate is good only within the call
    // that builds it.
    const FarTravelDefinition<float>* definition;
};

// Whether the travel meets the condition: its point count stands for avoiding (a detour has more
// than one point), crosses for the perimeter crossing.
bool meets(AvoidanceConditionType condition, std::size_t points, bool crosses)
{
    // One point is a straight travel and three are a detour; an empty path, as at a layer start
    // without a travel, meets neither Avoiding nor NotAvoiding.
    switch (condition) {
    case AvoidanceConditionType::DontCare:
        return true;
    case AvoidanceConditionType::Avoiding:
        return points > 1;
    case AvoidanceConditionType::NotAvoiding:
        return points == 1;
    case AvoidanceConditionType::PerimeterCrossing:
        return crosses;
    case AvoidanceConditionType::NotPerimeterCrossing:
        return !crosses;
    }
    return false;
}

// Tells which conditions need the outline test, so that it is run only for them.
bool isCrossingCondition(AvoidanceConditionType condition)
{
    return condition == AvoidanceConditionType::PerimeterCrossing
           || condition == AvoidanceConditionType::NotPerimeterCrossing;
}

} // namespace

template <typename Printer>
bool CommandGenerator<Printer>::travelCrosses(const Area<float>* area, const Polygon2D<float>* island, float tolerance,
                                              bool* leaves) const
{
    // Set before the early returns below, so the caller reads a defined answer on every path.
    if (leaves != nullptr)
        *leaves = false;
    if (island == nullptr)
        return false;
    // The test runs in slice coordinates, where the island outline lies: the travel is mapped back
    // through the inverse of its mesh's G-code mapping (left as it is when that has no inverse).
    glm::mat4 toSlice(1.0f);
    if (area != nullptr && area->layer() != nullptr) {
        const SliceMesh<float>& owner = mesh(area->layer()->id());
        if (owner.mTransformator) {
            if (const std::optional<glm::mat4> inverse = owner.mTransformator->sliceFromGcode())
                toSlice = *inverse;
        }
    }
    Path2D<float> test;
    bool finite = true;
    // Once one point is not finite the flag stays false and nothing more is appended; a w of zero
    // ends up here too, as the division then gives infinity or NaN.
    const auto add = [&](const glm::vec4& p) {
        const glm::vec4 q = toSlice * p;
        const glm::vec2 mapped(q.x / q.w, q.y / q.w);
        finite = finite && std::isfinite(mapped.x) && std::isfinite(mapped.y);
        if (finite)
            test.push_back(mapped);
    };
    add(glm::vec4(mTravelStart, 1.0f));
    for (int j = 0; j < static_cast<int>(mTravelPath.size()); ++j)
        add(glm::vec4(mTravelPath.pos(j), 0.0f, 1.0f));
    // A point the mapping sends beyond the float range leaves the travel untested (not crossing).
    if (!finite || !test.isValid())
        return false;
    // The lookup inserts an empty entry for an island not met before, and the reference lets the
    // next lines fill it in place. The key is the outline's address, so an entry must not outlive
    // its outline.
    std::unique_ptr<IslandCrossings>& outline = mIslandCrossings[island];
    if (!outline)
        outline = std::make_unique<IslandCrossings>(island);
    const bool crosses = outline->crosses(test);
    if (crosses && leaves != nullptr)
        *leaves = outline->leavesBy(test, tolerance);
    return crosses;
}

// Paths on the same island share one test, because the map is keyed by the outline. Paths without
// an area or a known island are skipped.
template <typename Printer>
typename CommandGenerator<Printer>::IslandTests CommandGenerator<Printer>::islandTestsOf(const OptimizationLayer& layer)
{
    IslandTests tests;
    for (const auto& [path, figure] : layer.toolPaths) {
        if (path == nullptr || !path->isValid() || figure.area == nullptr)
            continue;
        const auto& islands = figure.area->islandMap();
        const auto found = islands.find(figure.poly);
        if (found == islands.end() || found->second == nullptr)
            continue;
        std::unique_ptr<IslandCrossings>& test = tests[found->second];
        if (!test)
            test = std::make_unique<IslandCrossings>(found->second);
    }
    return tests;
}

template <typename Printer>
void CommandGenerator<Printer>::processFarTravel(PrinterCommands* node, const Area<float>* area,
                                                 const Polygon2D<float>* island, bool travel)
{
    const bool hasHeight = mTravelPath.hasProperty(PathPropType::Height);
    if (mTravelPath.empty() && !mLayerStarted && !mHeadChanged)
        return;
    const float areaTop = area != nullptr ? area->thickness.top : std::numeric_limits<float>::quiet_NaN();
    // Height of the travel's first point, read before that point may be erased below. It is NaN
    // without heights and area, and the height comparisons further down are then false.
    const float z = hasHeight && !mTravelPath.empty() ? mTravelPath.height(0) : areaTop;

    if (!mTravelPath.empty()) {
        mTravelPath.simplifyTrivial();
        // The nozzle already stands on the first point.
        if (mTravelPath.frontPos() == glm::vec2(mTravelStart)) {
            // The first segment leaves the length here, because the distance from the start to the
            // new front point is added below. For a start at (0,0) and points (0,0) and (3,4), a
            // length of 5 drops to 0 and returns to 5 if the height stays the same.
            if (mTravelPath.size() >= 2)
                mTravelLength -= mTravelPath.calculatedSegmentLength(1);
            mTravelPath.erase(0);
        }
        if (!mTravelPath.empty()) {
            const glm::vec2 first = mTravelPath.frontPos();
            mTravelLength += glm::distance(mTravelStart, glm::vec3(first, z));
            TARN_ASSERT_TEXT(mTravelLength >= 0.0f, "mTravelLength >= 0",
                             "Non-positive travel length! Should never happen because it is purely impossible");
        }
    }

    // Asked again because erasing the only point can empty the path; the state is still cleared at
    // the end.
    const bool nothingToDo = mTravelPath.empty() && !mLayerStarted && !mHeadChanged;
    if (!nothingToDo) {
        const SlicerParameters<float>& parameters = this->mActualParameters;
        const TravelParameters<float>& travels = parameters.travelParameters;
        // The plain travel stays selected when the level has no group, its far travels are
        // disabled or no candidate matches.
        const TravelParameter<float>* selected = &travels.travel;
        const MidTraveled<float>* group = travelGroup(mTravelLevel);
        if (group != nullptr && group->farTravelsEnabled) {
            bool crosses = false;
            bool leaves = false;
            bool tested = false;
            const std::array<FarTravelCandidate, 2> candidates{{
                {AvoidanceConditionType::NotPerimeterCrossing, &travels.nonCrossingFarTravel},
                {AvoidanceConditionType::PerimeterCrossing, &travels.crossingFarTravel},
            }};
            // A travel shorter than the crossing threshold that leaves the island (passes more than
            // half a line width outside its outline or into one of its holes) strings across the
            // gap as a long one would: it takes the crossing far travel too. Travels too short to
            // pass outside by that much are not tested.
            const float tolerance = 0.5f * parameters.segmentParams.ew;
            // With a line width of 0.4 the tolerance is 0.2, and only travels longer than 0.8 are
            // tested for leaving.
            const bool mayLeave = tolerance > 0.0f && mTravelLength > 4.0f * tolerance;
            // Take a 5 mm travel, a width of 0.4 and thresholds of 2 (non-crossing) and 10
            // (crossing). Inside the island it takes the first candidate. If it crosses and passes
            // more than 0.2 outside, it takes the second despite being shorter than 10. If it
            // crosses without leaving that far, neither matches and the plain travel remains.
            for (const FarTravelCandidate& candidate : candidates) {
                const bool longEnough = mTravelLength > candidate.definition->threshold;
                const bool shortCrossing = !longEnough && mayLeave && candidate.condition == AvoidanceConditionType::PerimeterCrossing;
                if (!longEnough && !shortCrossing)
                    continue;
                // One test serves both candidates; an empty path is not tested and counts as not
                // crossing.
                if (isCrossingCondition(candidate.condition) && !tested && !mTravelPath.empty()) {
                    tested = true;
                    crosses = travelCrosses(area, island, tolerance, &leaves);
                }
                if (shortCrossing && !leaves)
                    continue;
                if (meets(candidate.condition, mTravelPath.size(), crosses))
                    selected = &candidate.definition->travel;
            }
        }
        const TravelParameter<float>& chosen = *selected;
        const float flowRate = activeFilament().flowRate;

        // The travel that follows a head change gets neither retraction nor lift; a call without
        // travel may still lift while the flag is set, but does not retract.
        if (!(mHeadChanged && travel)) {
            const float retraction = chosen.retract.extrusion * flowRate;
            // E is absolute: at E 12.5 a retraction of 0.8 moves to 11.7.
            if (retraction > 0.0f && !mHeadChanged)
                emit(node, linearMove(notGivenReal, notGivenReal, notGivenReal, activeHeadState().getE() - retraction,
                                      chosen.retract.speed, "a retraction"));
            // Also climbs without a hop when the nozzle is below the target, so the sideways moves
            // start at the new height. From 0.2 to a z of 0.4 with a hop of 0.6 it rises to 1.0.
            if (chosen.zHop > 0.0f || activeHeadState().getPosition().z < z)
                emit(node, rapidMove(notGivenReal, notGivenReal, z + chosen.zHop, chosen.zHopUpParams.speed, "a lift"));
        }
        if (travel) {
            // Starts at z so that a layer start or head change with an empty path still lowers to
            // the right height.
            float lastZ = z;
            const float thickness = area != nullptr && area->thickness.bottom <= area->thickness.top
                                        ? area->thickness.top - area->thickness.bottom
                                        : std::numeric_limits<float>::quiet_NaN();
            for (int j = 0; j < static_cast<int>(mTravelPath.size()); ++j) {
                const glm::vec2 point = mTravelPath.pos(j);
                const float pointZ = hasHeight ? mTravelPath.height(j) : areaTop;
                lastZ = pointZ;
                const SegmentParameters<float>& draw = chosen.travelDrawParam;
                // A drawn width of exactly zero means a travel without extrusion; any other width
                // lays a bead along the way.
                if (draw.ew == 0.0f) {
                    emit(node, rapidMove(point.x, point.y, pointZ + chosen.zHop, draw.speed, "a travel move"));
                } else {
                    // The start point is not part of the path, so the first segment is measured
                    // from it by hand.
                    const float length = j == 0 ? glm::distance(glm::vec2(mTravelStart), point)
                                                : mTravelPath.calculatedSegmentLength(j);
                    const float amount = extrusionAmount(thickness, draw.ew, length, "the extrusion of a drawn travel");
                    emit(node, linearMove(point.x, point.y, pointZ + chosen.zHop, activeHeadState().getE() + amount,
                                          draw.speed, "a drawn travel move"));
                }
            }
            // Comes before the priming, so that the filament is pushed out at printing height and
            // not at hop height.
            if (chosen.zHop > 0.0f || activeHeadState().getPosition().z > lastZ)
                emit(node, rapidMove(notGivenReal, notGivenReal, lastZ, chosen.zHopBackParams.speed, "a lowering"));
            const float prime = chosen.prime.extrusion * flowRate;
            if (prime > 0.0f)
                emit(node, linearMove(notGivenReal, notGivenReal, notGivenReal, activeHeadState().getE() + prime,
                                      chosen.prime.speed, "a priming"));
        }
        // Resets to the finest level, from which the next travel can be raised to a coarser one.
        mTravelLevel = TravelLevel::Area;
    }

    // Calls with and without travel both use up the pending state. The height property is released
    // as well, or the next path would be taken as carrying its own heights.
    mTravelPath.clear();
    mTravelPath.releaseProperties(PathPropType::Height);
    mTravelLength = 0.0f;
    mLayerStarted = false;
    mHeadChanged = false;
}

// The member templates are defined in this source file, so other units link against these
// instantiations; another printer type needs its own.
template CommandGenerator<FdmPrinter<float>>::IslandTests CommandGenerator<FdmPrinter<float>>::islandTestsOf(
    const OptimizationLayer&);
template bool CommandGenerator<FdmPrinter<float>>::travelCrosses(const Area<float>*, const Polygon2D<float>*, float,
                                                                 bool*) const;
template void CommandGenerator<FdmPrinter<float>>::processFarTravel(PrinterCommands*, const Area<float>*,
                                                                    const Polygon2D<float>*, bool);

} // namespace tarn::slicer
