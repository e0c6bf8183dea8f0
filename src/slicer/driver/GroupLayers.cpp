#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/WorkSharing.h"
#include "core/log.h"
#include "mesh/MeshGraph.h" // the layer sequences hold mesh pointers, which need the complete mesh type
#include "slicer/driver/FlatTops.h"
#include "slicer/driver/SlicerImpl.h"

namespace tarn::slicer {

namespace {

// Refinement passes of one layer's thickness and layers of one group beyond which the values are
// taken for mistakes (the loops stop there, logged).
constexpr int maxThicknessPasses = 1000;
constexpr std::size_t maxGroupLayers = 1000000;
// Half the width (mm) of the narrowest part under a flat top that a layer keeps apart from what goes
// on above it: a narrower one is too thin for walls of its own.
constexpr float narrowestEndingPart = 0.2f;

// A thickness setting that layers are made of: it must be a finite number above 0, else the slice
// stops with an error naming the parameter.
float thicknessSetting(float value, const char* path)
{
    if (!(value > 0.0f) || !std::isfinite(value))
        throw std::invalid_argument(fmt::format("The slicer parameter {} must be a thickness above 0 mm, not {}", path, value));
    return value;
}

bool holds(ContourFlags flags, ContourFlags bit)
{
    return (static_cast<int>(flags) & static_cast<int>(bit)) != 0;
}

// The three cuts of a layer, bottom first, with the type names their contours are filed under.
struct SamplingHeight {
    ContourFlags flag;
    const char* type;
};
constexpr SamplingHeight samplingHeights[] = {
    {ContourFlags::Bottom, "Bottom"},
    {ContourFlags::Middle, "Middle"},
    {ContourFlags::Top, "Top"},
};

float cutHeight(ContourFlags flag, const HeightRange<float>& range)
{
    switch (flag) {
    case ContourFlags::Bottom:
        return range.bottom;
    case ContourFlags::Top:
        return range.top;
    default:
        return (range.bottom + range.top) / 2.0f;
    }
}

// The three checks before a group or a set of bounded meshes is cut; false when nothing is to be
// cut. The warnings go to the slicer of the work item.
template <typename Printer>
bool sliceable(Slicer<Printer>& slicer, const FaceSlicer<float>& faceSlicer)
{
    if (!faceSlicer.hasEvents()) {
        slicer.addWarning("The object is empty, it was not sliced.");
        return false;
    }
    if (faceSlicer.highestEvent() < 0.0f) {
        slicer.addWarning("There is an object fully under the bed, it was not sliced.");
        return false;
    }
    if (faceSlicer.lowestEvent() < 0.0f)
        slicer.addWarning("There is an object partially under the bed, only the part over the ped was sliced.");
    return true;
}

// One cut of a layer that the planning asks for, in order: its height, its place in the plan, and the
// joining distance of its open chains.
struct GroupCut {
    float height = 0.0f;
    std::size_t layer = 0;
    std::size_t cutIndex = 0;
    float autoCloseThreshold = 0.0f;
    // A cut at a layer's bottom takes the section just above it.
    bool fromAbove = false;
    // A cut at a layer's middle, which keeps what ends at a flat top in its plane apart from what
    // goes on.
    bool middle = false;
};

// The height below which a flat top lies in the plane of a middle cut at `cut`: at it, or above it
// by no more than float rounding of the heights (a few units in the last place, at least 0.1
// micrometre). A flat top higher up in the layer ends the solid at the layer's top, as the layer's
// section already shows: the part under it is no part of its own there.
float flatTopsInPlaneBelow(float cut)
{
    const float unit = std::nextafter(cut, std::numeric_limits<float>::infinity()) - cut;
    return cut + std::max(1e-4f, 16.0f * unit);
}

// The smallest and largest face angle of the faces at a height, each height swept once.
class SlopeCache {
public:
    explicit SlopeCache(FaceSlicer<float>& faceSlicer) : mFaceSlicer(faceSlicer) {}

    std::pair<float, float> at(float height)
    {
        const auto found = mCache.find(height);
        if (found != mCache.end())
            return found->second;
        mFaceSlicer.setHeight(height);
        std::pair<float, float> range{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
        mFaceSlicer.forEachActiveFace([&](const FaceSlicer<float>::MeshFace& face) {
            range.first = std::min(range.first, face.angle);
            range.second = std::max(range.second, face.angle);
        });
        mCache.emplace(height, range);
        return range;
    }

private:
    FaceSlicer<float>& mFaceSlicer;
    std::map<float, std::pair<float, float>> mCache;
};

// The top of an adaptive layer near the model's top, so that the last layer ends there: a top that
// would pass the model's top, or leave less than the thinnest layer above it, becomes the model's
// top when the layer may be that thick, and otherwise leaves exactly the thinnest layer for the
// last one; where the limits leave no room for two layers, the rest is halved (thinner, never
// thicker, than the limits). Other tops are kept. Reaching the top goes before the limit of the
// thickness step. Heights lie on the z grid: they compare within half a grid step.
template <typename Snap>
float endAtModelTop(float bottom, float top, float modelTop, float thinnest, float thickest, float zStep,
                    const Snap& snap)
{
    const float tolerance = zStep / 2.0f;
    if (!(modelTop - top < thinnest - tolerance))
        return top;
    const float rest = modelTop - bottom;
    if (!(thickest > 0.0f) || rest <= thickest + tolerance)
        return snap(modelTop);
    if (rest >= 2.0f * thinnest - tolerance)
        return snap(modelTop - thinnest);
    return snap(bottom + rest / 2.0f);
}

// The chains of the plan's cuts, in runs of consecutive cuts, each on a sweep of its own (the runs
// go to idle workers where there are some). A cut's chains depend on the faces at its height alone,
// not on the heights the sweep passed before (see orderChainsByTheirPoints): a run's sweep goes
// straight to its first cut.
void cutPlannedLayers(FaceSlicer<float>& faceSlicer, const std::vector<GroupCut>& cuts, GroupLayerPlan& plan)
{
    if (cuts.empty())
        return;
    faceSlicer.putInOrder();
    // At most eight runs: each run's sweep starts with every face below its first cut.
    constexpr std::size_t maxRuns = 8;
    const std::size_t cutsPerRun = std::max<std::size_t>(24, (cuts.size() + maxRuns - 1) / maxRuns);
    const std::size_t runs = (cuts.size() + cutsPerRun - 1) / cutsPerRun;
    shareWork(runs, [&](std::size_t run) {
        const std::size_t firstCut = run * cutsPerRun;
        const std::size_t endCut = std::min(cuts.size(), firstCut + cutsPerRun);
        FaceSlicer<float>::Sweep sweep = faceSlicer.newSweep();
        for (std::size_t c = firstCut; c < endCut; ++c) {
            const GroupCut& step = cuts[c];
            GroupLayerPlan::Cut& cut = plan.layers[step.layer].cuts[step.cutIndex];
            cut.chains = faceSlicer.cutChains(step.height, sweep, step.autoCloseThreshold, step.fromAbove);
            const float inPlaneBelow = flatTopsInPlaneBelow(step.height);
            if (step.middle && faceSlicer.hasFlatTopsBetween(step.height, inPlaneBelow)) {
                cut.flatTops = tiledBoundaries(faceSlicer.flatFacesBetween(step.height, inPlaneBelow, true));
                cut.flatBottoms = tiledBoundaries(faceSlicer.flatFacesBetween(step.height, inPlaneBelow, false));
            }
        }
    });
}

} // namespace

// Plans every layer of one group of slice meshes, filed into the object of the first mesh:
// adaptive thicknesses on the z grid, then the cuts at the heights the strategy samples, of which
// this pass makes the chains only (outlineGroupLayers turns them into outlines, fileGroupLayers
// adds the layers to the object's sequences). All parameters come from the work item's slicer,
// whose overrides are applied anew at every layer event.
//
// A layer's top: bottom + the override thickness under key 0 when there is one; otherwise, without
// refinement passes, bottom + the previous thickness; otherwise refined from the slopes of the
// faces at the layer's middle (outward overhangs limited by maxExpansionPerLayer, inward slopes by
// maxShrinkingPerLayer), snapped to the grid, kept within the thickness limits and within one
// thickness step of the previous layer, and made to end the last layer at the model's top (see
// endAtModelTop). A top that does not rise above the bottom becomes bottom + zStep, so the loop
// always ends.
//
// The cuts are made once the layers are planned; their chains do not depend on the heights the
// planning's sweep passed.
template <typename Printer>
void SlicerImpl<Printer>::planGroupLayers(Slicer<Printer>& slicer, Layers<float>& layers, const MeshGroup& meshes,
                                          GroupLayerPlan& plan)
{
    if (meshes.empty())
        return;
    const SliceMesh<float>& first = *meshes.front();
    ObjectSequences<float>& object = layers.findOrAppend(first.mStrategy).findOrAppend(first.mObjectIndex);
    plan.object = &object;
    for (SliceMesh<float>* mesh : meshes)
        object.findOrAppend(mesh->mRole).meshes().push_back(mesh->mMesh);

    FaceSlicer<float> faceSlicer(meshes);
    // The face slicer holds what it reads of the meshes: those no one else reads go now, before
    // the cuts fill the memory.
    releaseGroupMeshes(object, plan.releasedOnceRead);
    plan.releasedOnceRead.clear();
    if (!sliceable(slicer, faceSlicer))
        return;

    const FaceSlicerParameters<float>& live = slicer.actualParameters().faceSlicerParams;
    const ContourFlags sampling = live.samplingHeights;
    slicer.emitChangeLayer(HeightRange<float>(0.0f, 0.0f), 0);
    const float base = thicknessSetting(live.baseLayerThickness, "faceSlicerParams.baseLayerThickness");
    slicer.actualParameters().faceSlicerParams.overrideLayerHeight[0] = base;

    float zStep = thicknessSetting(live.zStep, "faceSlicerParams.zStep");
    const auto snap = [&zStep](float x) { return zStep * std::round(x / zStep); };
    const float zmin = faceSlicer.lowestEvent();
    const float zmax = faceSlicer.highestEvent();
    float bottom = snap(std::max(0.0f, zmin));
    float previousThickness = base;
    if (!(zmax > bottom))
        return;

    // The cuts the layers ask for, in order; they are made after the planning.
    std::vector<GroupCut> cuts;
    SlopeCache slopes(faceSlicer);
    std::size_t made = 0;
    do {
        const float top0 = bottom + previousThickness;
        slicer.emitChangeLayer(HeightRange<float>(std::min(bottom, top0), std::max(bottom, top0)), 0);
        zStep = thicknessSetting(live.zStep, "faceSlicerParams.zStep");
        const float minR = snap(live.minLayerThickness);
        const float maxR = snap(live.maxLayerThickness);
        const float stepR = snap(live.maxLayerThicknessStep);

        float top = top0;
        const auto fixed = live.overrideLayerHeight.find(0);
        if (fixed != live.overrideLayerHeight.end()) {
            top = bottom + thicknessSetting(fixed->second, "faceSlicerParams.overrideLayerHeight[0]");
        } else if (live.maxIterationCount > 0) {
            const int passes = std::min(live.maxIterationCount, maxThicknessPasses);
            if (live.maxIterationCount > maxThicknessPasses)
                log::error("faceSlicerParams.maxIterationCount {} is taken as {}", live.maxIterationCount, maxThicknessPasses);
            for (int pass = 0; pass < passes; ++pass) {
                const float before = top;
                const auto [amin, amax] = slopes.at((bottom + top) / 2.0f);
                float t = live.maxLayerThickness;
                if (amin < -1.1920929e-7f)
                    t = std::min(std::tan(amin + 1.5707964f) * live.maxExpansionPerLayer, t);
                if (amax > 1.1920929e-7f)
                    t = std::min(std::tan(1.5707964f - amax) * live.maxShrinkingPerLayer, t);
                top = snap(bottom + t);
                if (!(top >= bottom))
                    top = snap(bottom + minR);
                if (top > zmax)
                    top = snap(zmax);
                if (previousThickness - stepR > top - bottom)
                    top = snap(top0 - stepR);
                if (top - bottom > previousThickness + stepR)
                    top = snap(top0 + stepR);
                if (minR > 0.0f && top - bottom < minR)
                    top = snap(bottom + minR);
                if (maxR > 0.0f && top - bottom > maxR)
                    top = snap(bottom + maxR);
                // A pass depends on the top alone: once it stays, every further pass would too.
                if (top == before)
                    break;
            }
            top = endAtModelTop(bottom, top, zmax, std::max(minR, zStep), maxR, zStep, snap);
        }
        if (!(top > bottom) || !std::isfinite(top)) {
            top = bottom + zStep;
            if (!(top > bottom)) {
                log::error("Layers end at {} mm: a step of faceSlicerParams.zStep ({} mm) no longer rises at that height",
                           bottom, zStep);
                break;
            }
        }

        GroupLayerPlan::Layer& planned = plan.layers.emplace_back();
        planned.range = HeightRange<float>(bottom, top);

        // The cuts, bottom first; with both Top and Bottom sampled, the bottom of a layer after the
        // first is the top of the layer below (every sequence of the object gets every layer, so
        // from the second layer on the layer below exists).
        for (const SamplingHeight& height : samplingHeights) {
            if (!holds(sampling, height.flag))
                continue;
            GroupLayerPlan::Cut& cut = planned.cuts.emplace_back();
            cut.type = height.type;
            if (height.flag == ContourFlags::Bottom && holds(sampling, ContourFlags::Top) && plan.layers.size() >= 2) {
                cut.bottomFromBelow = true;
                continue;
            }
            cut.keepOpenPaths = live.bladeWallSamplingHeight == height.flag;
            cut.outermostOnly = live.outmostContoursOnly;
            cuts.push_back({cutHeight(height.flag, planned.range), plan.layers.size() - 1, planned.cuts.size() - 1,
                             live.autoCloseThreshold, height.flag == ContourFlags::Bottom,
                             height.flag == ContourFlags::Middle});
        }

        previousThickness = top - bottom;
        bottom = top;
        if (++made >= maxGroupLayers) {
            log::error("A mesh group stops at {} layers, at {} mm", maxGroupLayers, bottom);
            break;
        }
        // A top within half a grid step of the model's is the model's top: no sliver above it.
    } while (zmax - bottom > zStep / 2.0f);

    cutPlannedLayers(faceSlicer, cuts, plan);
}

// The outlines of the planned layers [begin, end) from their chains, which are freed. Reads and
// writes only these layers of the plan: ranges of one plan may run on several threads at once.
template <typename Printer>
void SlicerImpl<Printer>::outlineGroupLayers(GroupLayerPlan& plan, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end && i < plan.layers.size(); ++i) {
        for (GroupLayerPlan::Cut& cut : plan.layers[i].cuts) {
            if (cut.bottomFromBelow)
                continue;
            cut.outlines = FaceSlicer<float>::outlinesOf(cut.chains, cut.keepOpenPaths, cut.outermostOnly);
            std::vector<FaceSlicer<float>::SlicePath>().swap(cut.chains);
            if (!cut.flatTops.empty()) {
                cut.wholeSections =
                    separateEndingParts(cut.outlines, FaceSlicer<float>::outlinesOf(cut.flatTops, false, false),
                                        FaceSlicer<float>::outlinesOf(cut.flatBottoms, false, false), narrowestEndingPart);
                std::vector<FaceSlicer<float>::SlicePath>().swap(cut.flatTops);
                std::vector<FaceSlicer<float>::SlicePath>().swap(cut.flatBottoms);
            }
        }
    }
}

// Adds the planned layers, bottom first, to every sequence of the plan's object and files their
// outlines (a role's first outline creates its sequence, which takes the layers from the next one
// on); a bottom taken from below copies the Top contours of the layer below as Bottom contours.
// The plan's layers are freed as they are filed.
template <typename Printer>
void SlicerImpl<Printer>::fileGroupLayers(GroupLayerPlan& plan)
{
    if (plan.object == nullptr)
        return;
    ObjectSequences<float>& object = *plan.object;
    for (GroupLayerPlan::Layer& planned : plan.layers) {
        const Layer<float> layer(planned.range);
        for (LayerSequence<float>* sequence : object.children())
            sequence->addLayer(layer);
        for (GroupLayerPlan::Cut& cut : planned.cuts) {
            if (cut.bottomFromBelow) {
                const int topType = PolyId::typeIdx("Top");
                for (LayerSequence<float>* sequence : object.children()) {
                    const auto& sequenceLayers = sequence->children();
                    if (sequenceLayers.size() < 2)
                        continue;
                    Layer<float>& below = *sequenceLayers[sequenceLayers.size() - 2];
                    Layer<float>& current = *sequenceLayers.back();
                    for (ContourGenerations<float>& entry : below.allContours()) {
                        if (entry.polyId.typeIndex() != topType)
                            continue;
                        if (const Contour<float>* contour = entry[GenerationAddress<float>(0.0f, GenerationAddress<float>::Value)]) {
                            Contour<float> reused(*contour);
                            reused.thickness = current.thickness();
                            current.addContour(reused, PolyId("Bottom", PolyId::Contour), 0.0f);
                        }
                    }
                }
                continue;
            }
            for (auto& [role, element] : cut.outlines) {
                LayerSequence<float>& sequence = object.findOrAppend(role);
                if (!sequence.children().empty())
                    addFaceSliceResultToLayer(*sequence.children().back(), element, cut.type);
            }
            for (auto& [role, whole] : cut.wholeSections) {
                LayerSequence<float>& sequence = object.findOrAppend(role);
                if (sequence.children().empty())
                    continue;
                Layer<float>& target = *sequence.children().back();
                target.addContour(Contour<float>(std::move(whole), target.thickness()), PolyId(cut.type, PolyId::InnerContour),
                                  0.0f);
                target.setPartsKeptApart(true);
            }
            cut.outlines.clear();
            cut.wholeSections.clear();
        }
        planned.cuts.clear();
    }
    plan.layers.clear();
}

// Cuts the meshes at the heights of the reference sequence's layers and files the answers into the
// layers of the same ranges in the reference's object (a new layer takes its place in the order
// where none is found). Raises no events and changes no height.
template <typename Printer>
void SlicerImpl<Printer>::generateBoundedLayers(Slicer<Printer>& slicer, const MeshGroup& meshes,
                                                LayerSequence<float>& reference)
{
    ObjectSequences<float>* object = reference.parent();
    if (object == nullptr || meshes.empty())
        return;
    const FaceSlicerParameters<float>& live = slicer.actualParameters().faceSlicerParams;
    const ContourFlags sampling = live.samplingHeights;
    for (SliceMesh<float>* mesh : meshes)
        object->findOrAppend(mesh->mRole).meshes().push_back(mesh->mMesh);

    FaceSlicer<float> faceSlicer(meshes);
    if (!sliceable(slicer, faceSlicer))
        return;
    faceSlicer.mAutoCloseThreshold = live.autoCloseThreshold;

    // The ranges first: a bounded mesh of the reference's own role files into the reference.
    std::vector<HeightRange<float>> ranges;
    for (const Layer<float>* layer : reference.children())
        ranges.push_back(layer->thickness());
    for (const HeightRange<float>& range : ranges) {
        for (const SamplingHeight& height : samplingHeights) {
            if (!holds(sampling, height.flag))
                continue;
            auto answer = faceSlicer.sliceFaces(cutHeight(height.flag, range), live.bladeWallSamplingHeight == height.flag,
                                                live.outmostContoursOnly, height.flag == ContourFlags::Bottom);
            for (auto& [role, element] : answer) {
                LayerSequence<float>& sequence = object->findOrAppend(role);
                const auto found = sequence.find(range);
                Layer<float>& target = found != sequence.children().end() ? **found : sequence.insertInOrder(range);
                addFaceSliceResultToLayer(target, element, height.type);
            }
        }
    }
}

// A usable outline becomes the layer's contour of the type (generation 0, the layer's range); open
// chains become the fill paths of a "BladeWall" area of the layer.
template <typename Printer>
void SlicerImpl<Printer>::addFaceSliceResultToLayer(Layer<float>& layer, FaceSlicerElement<float>& element,
                                                    const std::string& type)
{
    if (element.contour.hasUsablePolygon()) {
        element.contour.thickness = layer.thickness();
        layer.addContour(element.contour, PolyId(type, PolyId::Contour), 0.0f);
    }
    if (!element.openPaths.empty()) {
        Area<float> area;
        area.polygon = std::make_shared<Polygon2D<float>>();
        area.polygon->isContour = true;
        area.thickness = layer.thickness();
        for (Path2D<float>* path : element.takeOpenPaths())
            area.addFillPath(area.polygon.get(), path);
        layer.addArea(std::move(area), PolyId("BladeWall", PolyId::Contour), 0.0f);
    }
}

template void SlicerImpl<FdmPrinter<float>>::planGroupLayers(Slicer<FdmPrinter<float>>&, Layers<float>&, const MeshGroup&,
                                                             GroupLayerPlan&);
template void SlicerImpl<FdmPrinter<float>>::outlineGroupLayers(GroupLayerPlan&, std::size_t, std::size_t);
template void SlicerImpl<FdmPrinter<float>>::fileGroupLayers(GroupLayerPlan&);
template void SlicerImpl<FdmPrinter<float>>::generateBoundedLayers(Slicer<FdmPrinter<float>>&, const MeshGroup&,
                                                                   LayerSequence<float>&);
template void SlicerImpl<FdmPrinter<float>>::addFaceSliceResultToLayer(Layer<float>&, FaceSlicerElement<float>&,
                                                                       const std::string&);

} // namespace tarn::slicer
