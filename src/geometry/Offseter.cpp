/*
 * Offsets a polygon tree in two passes per lane and derives the tool paths from the result. The
 * first pass moves the input by the lane offset to the centre line, and the second moves that by
 * the same amount again; the second tree of the last lane becomes the result. With one lane the
 * tool paths copy the centre line. With several, the second passes record lane points, which are
 * then read back from the input's contours to switch between lanes. The stage trees are shared
 * with the caches holding those records.
 */
#include "geometry/Offseter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Assert.h"
#include "geometry/SimpleOffseter.h"

namespace tarn::slicer {

namespace {

// More lanes than this is a setting error, not a resolution.
constexpr int offseterMaxSteps = 256;

constexpr PathPropType offseterToolProps = PathPropType::Position | PathPropType::Parent | PathPropType::Width;

void offseterWarn(const char* text)
{
    // spdlog has no default logger after its shutdown, and this is called from a destructor that
    // may run that late.
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn(text);
}

} // namespace

template <typename T>
Offseter<T>::Offseter(T maxOffset, int steps, T minOffset)
{
    this->offset = maxOffset;
    if (!TARN_ASSERT(steps <= offseterMaxSteps, "Too many lanes for the multi-width offsetter, using the maximum"))
        steps = offseterMaxSteps;
    // The negated comparison also sends a NaN offset to the single-lane case.
    if (steps <= 0 || !(minOffset < maxOffset)) {
        mOffsets.push_back(maxOffset);
        return;
    }
    const T step = (maxOffset - minOffset) / static_cast<T>(steps);
    // Both ends are included, so steps + 1 lanes result: 0.2 to 0.4 in 2 steps gives 0.2, 0.3 and
    // 0.4. Rounding can leave the last one slightly off maxOffset, which is why Offset() compares
    // with mOffsets.back().
    for (int i = 0; i <= steps; ++i)
        mOffsets.push_back(minOffset + static_cast<T>(i) * step);
}

template <typename T>
Offseter<T>::~Offseter()
{
    // Has to be tested before clear(), which deletes the paths.
    if (!mToolPaths.empty())
        offseterWarn("Offseter toolpath not taken");
    clear();
}

template <typename T>
void Offseter<T>::clear()
{
    PolyOffseter<T>::clear();
    for (Path2D<T>* path : mToolPaths)
        delete path;
    mToolPaths.clear();
    // Drops only this object's share; the trees live on while a cache still holds them through
    // keepAlive.
    mStages.reset();
}

template <typename T>
DynamicArray<Path2D<T>*> Offseter<T>::TakeToolPaths()
{
    // The caller becomes the owner. The destructor and clear() look at mToolPaths again, so the
    // move must leave it empty.
    return std::move(mToolPaths);
}

template <typename T>
const DynamicArray<Polygon2D<T>*>& Offseter<T>::stagePolys() const
{
    // Gives callers a valid reference before the first Offset and after clear().
    static const DynamicArray<Polygon2D<T>*> none;
    return mStages ? mStages->trees : none;
}

template <typename T>
void Offseter<T>::Offset()
{
    Polygon2D<T>* input = this->mOriginalPoly;
    TARN_ASSERT_TEXT(input, "this->mOriginalPoly", "Trying to offset a nonexistent polygon");
    // Comes before the null check, so a call without input also leaves no earlier results behind.
    clear();
    if (!input)
        return;
    // Held to the end of the function, because the lane records on the input are written, read and
    // tied to the stage trees below.
    std::lock_guard lock(input->polyMutex);
    const std::size_t lanes = mOffsets.size();
    // Must precede the passes, since the second one of each lane adds new records.
    if (lanes >= 2)
        input->resetLaneChangerInformation();
    auto stages = std::make_shared<OffsetStages<T>>();
    for (const T laneOffset : mOffsets) {
        // For a lane offset of 0.2, centre lies 0.2 from the input and inner 0.4, so an extrusion
        // 0.4 wide along centre fills the gap between them.
        SimpleOffseter<T> first(*this, input);
        first.offset = laneOffset;
        first.Offset();
        Polygon2D<T>* centre = first.TakeResultPoly();
        SimpleOffseter<T> second(*this, centre);
        second.offset = laneOffset;
        second.mRecordLanes = lanes >= 2;
        second.Offset();
        Polygon2D<T>* inner = second.TakeResultPoly();
        // Thinner lanes serve only as stages, so both of their trees go to the shared owner. For
        // the last lane, inner belongs to this object and only centre is shared.
        if (laneOffset != mOffsets.back()) {
            stages->trees.push_back(centre);
            stages->trees.push_back(inner);
            continue;
        }
        if (this->mResultPoly) {
            reportAssertion("this->mResultPoly == nullptr", "Offsetter try to override resultPoly. Use TakeResultPoly");
            delete this->mResultPoly;
        }
        this->mResultPoly = inner;
        if (lanes == 1)
            createToolPaths(centre);
        stages->trees.push_back(centre);
    }
    // Set before the caches below take their share of it.
    mStages = stages;
    if (lanes < 2)
        return;
    createToolPaths(input);
    // The records on the input point into the stage trees: every cache that holds some keeps
    // them alive, also in copies of the input made after this offsetter has gone.
    input->forAllContours([&](Path2D<T>& path) {
        if (!path.hasProperty(PathPropType::LaneChangerCache))
            return;
        for (LaneChangerCache<T>& cache : path.laneChangerCaches())
            if (!cache.container().empty())
                cache.keepAlive = mStages;
    });
}

template <typename T>
void Offseter<T>::createToolPaths(const Polygon2D<T>* polygon)
{
    const int mode = this->mMode;
    // OffsetHoles also selects a contour without children, so a lone outline is traced in either
    // mode. The mode is tested for each polygon separately, and children are visited even when
    // their parent is not wanted.
    const bool wanted = mode == OffsetAll || (mode == OffsetContours && polygon->isContour)
        || (mode == OffsetHoles && (!polygon->isContour || polygon->children.empty()));
    if (wanted)
        createToolPaths(polygon->contour);
    for (const Polygon2D<T>* child : polygon->children)
        createToolPaths(child);
}

template <typename T>
void Offseter<T>::createToolPaths(const Path2D<T>& path)
{
    if (!path.isValid())
        return;
    const int lanes = static_cast<int>(mOffsets.size());
    if (lanes == 1) {
        auto* tool = new Path2D<T>(path, offseterToolProps);
        // The offset may be negative, but a width may not: -0.2 gives 0.4.
        const T width = 2 * std::abs(this->offset);
        for (int i = 0; i < static_cast<int>(tool->size()); ++i)
            tool->width(i) = width;
        mToolPaths.push_back(tool);
        return;
    }
    if (!path.hasProperty(PathPropType::LaneChangerCache))
        return;
    // The lane of a record: the one whose offset made the stage point it stands for.
    const auto laneOf = [&](const OffsetterIntersection<T>& record) {
        const SegmentHandle<T>& s = record.segment;
        if (!s.path || s.mIdx < 0 || s.mIdx >= static_cast<int>(s.path->size()))
            return -1;
        const T laneOffset = s.path->offsetCache(s.mIdx).offset;
        // Exact comparison is intended: stage points carry the very value taken from mOffsets. A
        // point matching no lane gives -1 and its record is skipped.
        for (int k = 0; k < lanes; ++k)
            if (mOffsets[static_cast<std::size_t>(k)] == laneOffset)
                return k;
        return -1;
    };
    // Records in travel order: by point, then by key, then as stored.
    const auto forEachRecord = [&](auto&& f) {
        for (int i = 0; i < static_cast<int>(path.size()); ++i)
            for (const auto& entry : path.laneChangerCache(i).container())
                for (const OffsetterIntersection<T>& record : entry.second)
                    if (const int k = laneOf(record); k >= 0)
                        f(record, k);
    };
    // A lane is blocked while its counter is positive; start every counter high enough that none
    // goes below 0 on the way.
    std::vector<int> count(static_cast<std::size_t>(lanes), 0);
    // The lowest running total per lane, never above 0 because the totals start there.
    std::vector<int> least(static_cast<std::size_t>(lanes), 0);
    const auto step = [&](const OffsetterIntersection<T>& record, int k) {
        int& c = count[static_cast<std::size_t>(k)];
        if (record.childType == OffsetChildType::BlockBegin)
            ++c;
        else if (record.childType == OffsetChildType::BlockEnd)
            --c;
        return c;
    };
    // A first run only to find the minima. If a lane's records read end, begin, end, the totals
    // are -1, 0, -1, so the real run starts at 1: the path's first point lies inside a blocked
    // stretch.
    forEachRecord([&](const OffsetterIntersection<T>& record, int k) {
        least[static_cast<std::size_t>(k)] = std::min(least[static_cast<std::size_t>(k)], step(record, k));
    });
    for (int k = 0; k < lanes; ++k)
        count[static_cast<std::size_t>(k)] = -least[static_cast<std::size_t>(k)];

    auto tool = std::make_unique<Path2D<T>>(offseterToolProps);
    forEachRecord([&](const OffsetterIntersection<T>& record, int k) {
        // Counted before the choice, so a record's own begin or end already applies to it.
        step(record, k);
        // The widest lane below the first blocked one; the widest of all when none is blocked.
        int chosen = lanes - 1;
        for (int j = 0; j < lanes; ++j) {
            if (count[static_cast<std::size_t>(j)] > 0) {
                // The record that begins a block is still placed on the blocked lane, which
                // carries the path up to that spot; later records use the lane below. With lanes 0
                // to 2 and a block starting on 2, that record is kept, then only lane 1 counts
                // until the block ends.
                chosen = record.childType == OffsetChildType::BlockBegin ? j : j - 1;
                break;
            }
        }
        // When lane 0 itself is blocked, chosen can be -1, and the thinnest lane is used
        // regardless.
        if (k != std::max(chosen, 0))
            return;
        const SegmentHandle<T>& s = record.segment;
        const T length = s.path->calculatedSegmentLength(s.mIdx);
        // Keeps only places on the stage segment itself: with length 5, distances of -7 and 1 are
        // dropped, as is NaN.
        if (!(-length <= record.distance && record.distance <= 0))
            return;
        const glm::vec<2, T> place = s.pos() - record.distance * s.path->offsetCache(s.mIdx).toPrev;
        // Records of neighbouring points can share a place; adding it twice would create a segment
        // of length zero.
        if (!tool->empty() && tool->backPos() == place)
            return;
        tool->push_back(place, PathPropType::Parent | PathPropType::Width, record.parentSegment,
                        T(2) * mOffsets[static_cast<std::size_t>(k)]);
    });
    // The unique_ptr frees the unfinished path here; further down, release() passes it to
    // mToolPaths.
    if (tool->size() < 2)
        return;
    tool->close();
    tool->update();
    mToolPaths.push_back(tool.release());
}

template class Offseter<float>;

} // namespace tarn::slicer
