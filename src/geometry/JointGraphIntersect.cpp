#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "geometry/GeomUtils.h"
#include "geometry/JointGraph.h"
#include "geometry/JointGraphClipCrossings.h"
#include "geometry/SweepLine.h"

namespace tarn::slicer {

namespace {

// Further passes after the first before selfIntersect gives up.
constexpr int intersectMaxFurtherPasses = 101;

template <typename T>
AABBox2T<T> intersectPathsBox(const DynamicArray<Path2D<T>*>& paths)
{
    AABBox2T<T> box;
    for (const Path2D<T>* path : paths)
        box.extend(path->boundingBox());
    return box;
}

// p lies on the piece between the positions a and b: inside their box, and within 1000 float
// steps (at the scale of the larger of |p - a|, |b - a| and 1) of the straight line a-b.
template <typename T>
bool intersectOnPiece(const glm::vec<2, T>& p, const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y))
        return false;
    if (p == a || p == b)
        return true;
    if (a == b)
        return false;
    const glm::vec<2, T> ab = b - a;
    const T len2 = glm::dot(ab, ab);
    const T t = glm::dot(p - a, ab) / len2;
    if (!(t >= 0 && t <= 1))
        return false;
    const glm::vec<2, T> foot = a + t * ab;
    const T s = std::sqrt(std::max({T(1), glm::dot(p - a, p - a), len2}));
    return glm::length(p - foot) <= T(1000) * geomUtils::epsilonAt(s);
}

} // namespace

// Named (not anonymous) so that the lambdas of the pass may hold it.
namespace intersectDetail {

// The cells of a grid over the graph's box that the segments of fresh references touch.
template <typename T>
class IntersectFreshMask {
public:
    IntersectFreshMask() = default;
    // Marks the cells of the segments at the joints of the fresh references.
    IntersectFreshMask(const AABBox2T<T>& area, const std::vector<std::pair<JointPathRef<T>*, bool>>& refs)
        : mArea(area)
    {
        // About two cells a side per fresh reference's square root, so that a small graph does not
        // pay for a large grid.
        std::size_t fresh = 0;
        for (const auto& entry : refs)
            fresh += entry.second ? 1 : 0;
        mSide = std::clamp<std::size_t>(static_cast<std::size_t>(2 * std::sqrt(static_cast<double>(fresh))) + 1, 1,
                                        intersectMaskCells);
        mCell = glm::max((area.max - area.min) / T(mSide), glm::vec<2, T>(std::numeric_limits<T>::min()));
        mCells.assign(mSide * mSide, 0);
        const auto mark = [&](const glm::vec<2, T>& a, const glm::vec<2, T>& b) {
            AABBox2T<T> box;
            box.extend(a);
            box.extend(b);
            forCells(box, [&](std::size_t cell) {
                mCells[cell] = 1;
                return false;
            });
        };
        for (const auto& [ref, fresh] : refs) {
            if (!fresh)
                continue;
            const int last = ref->interiorCount() + 1;
            mark(ref->polylinePoint(0), ref->polylinePoint(1));
            mark(ref->polylinePoint(last - 1), ref->polylinePoint(last));
        }
    }
    bool touches(const AABBox2T<T>& box) const
    {
        return forCells(box, [&](std::size_t cell) { return mCells[cell] != 0; });
    }

private:
    static constexpr std::size_t intersectMaskCells = 256;

    std::size_t cellOf(T v, T low, T size) const
    {
        const T c = (v - low) / size;
        if (!(c > 0))
            return 0;
        return std::min(mSide - 1, static_cast<std::size_t>(std::min(c, T(mSide))));
    }
    // Calls f on the cells the box touches until it returns true; whether it did.
    template <typename F>
    bool forCells(const AABBox2T<T>& box, F&& f) const
    {
        if (mCells.empty())
            return false;
        const std::size_t x0 = cellOf(box.min.x, mArea.min.x, mCell.x);
        const std::size_t x1 = cellOf(box.max.x, mArea.min.x, mCell.x);
        const std::size_t y0 = cellOf(box.min.y, mArea.min.y, mCell.y);
        const std::size_t y1 = cellOf(box.max.y, mArea.min.y, mCell.y);
        for (std::size_t y = y0; y <= y1; ++y)
            for (std::size_t x = x0; x <= x1; ++x)
                if (f(y * mSide + x))
                    return true;
        return false;
    }

    AABBox2T<T> mArea;
    std::size_t mSide = 1;
    glm::vec<2, T> mCell{1};
    std::vector<std::uint8_t> mCells;
};

// The joints at the cut points of one pass, one slot per meeting: each meeting point is looked up
// once for each of its two segments, and the second look-up is answered from the meeting's slot
// instead of by a descent through the graph's joint map. A point that several meetings share is
// found in the map for each of them (the same joint). Joints are not deleted while a pass cuts,
// so the stored addresses stay valid for the pass.
template <typename T>
class IntersectMeetingJoints {
public:
    explicit IntersectMeetingJoints(std::size_t meetings) : mJoints(meetings, nullptr) {}

    // The graph's joint at p, the point of the meeting: from its slot, or made (or found) by
    // findOrCreate and kept there.
    template <typename Make>
    Joint<T>* at(const glm::vec<2, T>& p, std::uint32_t meeting, Make&& findOrCreate)
    {
        Joint<T>*& slot = mJoints[meeting];
        if (!slot)
            slot = findOrCreate(p);
        return slot;
    }

private:
    std::vector<Joint<T>*> mJoints;
};

template <typename T>
ClipCrossings<T>*& clipCrossingsOfThread()
{
    thread_local ClipCrossings<T>* current = nullptr;
    return current;
}

template ClipCrossings<float>*& clipCrossingsOfThread<float>();

} // namespace intersectDetail

template <typename T>
bool JointGraph<T>::checkSelfIntersection(const Paths& paths) const
{
    SweepLine<T> sweep;
    sweep.mapIntersections = false;
    for (Path2D<T>* path : paths)
        sweep.add(*path);
    const AABBox2T<T> box = intersectPathsBox(paths);
    forEachRef([&](JointT*, Ref* ref) {
        if (!(ref->flags & pathRefClipFlag) && (paths.empty() || ref->bbox.overlaps(box)))
            sweep.add(ref);
    });
    sweep.handleQueueSlowButSteady();
    return !sweep.meetings.empty();
}

template <typename T>
std::size_t JointGraph<T>::selfIntersectInternal(bool project, const Paths& paths)
{
    return intersectPass(project, paths, false);
}

template <typename T>
std::size_t JointGraph<T>::intersectPass(bool project, const Paths& paths, bool onlyFresh)
{
    using Segment = SweepSegment<T>;
    // The clip pieces entered now, and the pieces cut in this pass that wait to be entered (marked
    // pending); a piece cut again is left out when they are entered.
    std::unordered_set<Ref*> clipRefs;
    std::vector<Ref*> pending;
    // The first pass of clipPaths may leave crossings of two clip paths uncut (see ClipCrossings),
    // as long as every check below finds that this gives the same pieces; else clipFast goes off
    // and the pass cuts everywhere. A clip path must not have merged with anything on entering,
    // nor with itself running back.
    intersectDetail::ClipCrossings<T>* crossings = nullptr;
    if (!project && !onlyFresh && !paths.empty())
        crossings = intersectDetail::clipCrossingsOfThread<T>();
    bool clipFast = crossings != nullptr;
    if (crossings)
        crossings->clear();
    for (Path2D<T>* path : paths) {
        for (Ref* ref : add(*path, 0)) {
            clipRefs.insert(ref);
            if (ref->weight != 0 || ref->path() != path || (ref->flags & (pathRefClipFlag | pathRefOppositeFlag)))
                clipFast = false;
        }
    }
    const AABBox2T<T> box = intersectPathsBox(paths);

    SweepLine<T> sweep;
    // Lane records are made at every meeting point; without them, meetings at joints of both
    // references are no-ops for the cutting below.
    sweep.recordJointTouches = project;
    sweep.mapIntersections = project;
    sweep.onlyFresh = onlyFresh;
    std::vector<std::pair<Ref*, bool>> swept;
    forEachRef([&](JointT*, Ref* ref) {
        const bool fresh = ref->flags & pathRefFreshFlag;
        ref->flags &= ~pathRefFreshFlag;
        if (!(ref->flags & pathRefClipFlag) && (paths.empty() || ref->bbox.overlaps(box)))
            swept.emplace_back(ref, fresh);
    });
    // Only the segments at the joints of fresh references have new geometry; of the others only
    // those near such a segment can meet one (and are only tested against such segments), so
    // leaving out others that are not near changes nothing. When those others are few, they are
    // all taken rather than sorted out by a mask.
    std::size_t freshSegments = 0;
    std::size_t otherSegments = 0;
    if (onlyFresh) {
        for (const auto& [ref, fresh] : swept) {
            const std::size_t m = static_cast<std::size_t>(ref->interiorCount());
            if (fresh) {
                freshSegments += m == 0 ? 1 : 2;
                otherSegments += m == 0 ? 0 : m - 1;
            } else {
                otherSegments += m + 1;
            }
        }
    }
    if (onlyFresh && otherSegments >= freshSegments / 4) {
        AABBox2T<T> area;
        for (const auto& entry : swept)
            area.extend(entry.first->bbox);
        const intersectDetail::IntersectFreshMask<T> near(area, swept);
        const auto isNear = [&near](const AABBox2T<T>& segmentBox) { return near.touches(segmentBox); };
        std::vector<std::pair<Ref*, bool>> candidates;
        std::size_t segments = 0;
        for (const auto& entry : swept) {
            if (entry.second || near.touches(entry.first->bbox)) {
                candidates.push_back(entry);
                segments += static_cast<std::size_t>(entry.first->interiorCount()) + 1;
            }
        }
        sweep.reserve(segments);
        for (const auto& [ref, fresh] : candidates)
            sweep.addSegments(ref, fresh, isNear);
    } else if (onlyFresh) {
        sweep.reserve(freshSegments + otherSegments);
        const auto all = [](const AABBox2T<T>&) { return true; };
        for (const auto& [ref, fresh] : swept)
            sweep.addSegments(ref, fresh, all);
    } else {
        std::size_t segments = 0;
        for (const auto& entry : swept)
            segments += static_cast<std::size_t>(entry.first->interiorCount()) + 1;
        sweep.reserve(segments);
        for (const auto& entry : swept)
            sweep.add(entry.first);
    }
    for (Ref* ref : clipRefs)
        ref->flags |= pathRefClipFlag;
    sweep.handleQueueSlowButSteady();
    if (project)
        IntersectProjector<T>::projectIntersections(sweep);

    // The points at which each segment is cut, grouped by segment in start order (start point,
    // then creation); within a segment they come in point order, each once. The segments are put
    // in order first and the points then placed into their groups, so that only the few points
    // of each segment are sorted.
    std::vector<Segment*> cutSegments;
    std::uint32_t lastId = 0;
    for (const auto& meeting : sweep.meetings) {
        for (Segment* segment : {meeting.first, meeting.second}) {
            if (segment->meetingSlot++ == 0)
                cutSegments.push_back(segment);
            lastId = std::max(lastId, segment->id);
        }
    }
    // By segment id: whether crossings on the clip segment may be left uncut (see below).
    std::vector<std::uint8_t> plainClip;
    if (clipFast)
        plainClip.assign(static_cast<std::size_t>(lastId) + 1, 1);
    std::sort(cutSegments.begin(), cutSegments.end(), [](const Segment* x, const Segment* y) {
        if (x->start.x != y->start.x)
            return x->start.x < y->start.x;
        if (x->start.y != y->start.y)
            return x->start.y < y->start.y;
        return x->id < y->id;
    });
    // Group g holds the points of cutSegments[g] from groupBegin[g] to groupBegin[g + 1].
    std::vector<std::size_t> groupBegin(cutSegments.size() + 1, 0);
    for (std::size_t g = 0; g < cutSegments.size(); ++g) {
        groupBegin[g + 1] = groupBegin[g] + cutSegments[g]->meetingSlot;
        cutSegments[g]->meetingSlot = static_cast<std::uint32_t>(groupBegin[g]);
    }
    // Each cut point with the meeting that put it there (the first of the meetings at that point
    // on the segment, after the sort).
    struct CutPoint {
        Vec2 pos;
        std::uint32_t meeting;
    };
    constexpr std::uint32_t noMeeting = std::numeric_limits<std::uint32_t>::max();
    std::vector<CutPoint> cutPoints(groupBegin.back());
    // Whether the sorted cut points of a clip segment could be cut with crossings left out between
    // them: each strictly inside the segment, no two at one position, and no two of equal x on a
    // falling segment (the cut loop below reorders those).
    using CutIt = typename std::vector<CutPoint>::iterator;
    const auto clipGroupPlain = [](const Segment& v, CutIt from, CutIt to) {
        // A sweep segment keeps its ends in point order: start before end.
        const Vec2& low = v.start;
        const Vec2& high = v.end;
        const bool falling = v.start.x < v.end.x && v.start.y > v.end.y;
        for (CutIt it = from; it != to; ++it) {
            if (!pointBefore(low, it->pos) || !pointBefore(it->pos, high))
                return false;
            if (it != from && (it->pos == (it - 1)->pos || (falling && it->pos.x == (it - 1)->pos.x)))
                return false;
        }
        return true;
    };
    for (std::size_t m = 0; m < sweep.meetings.size(); ++m) {
        const auto& meeting = sweep.meetings[m];
        const auto index = static_cast<std::uint32_t>(m);
        cutPoints[meeting.first->meetingSlot++] = {meeting.point, index};
        cutPoints[meeting.second->meetingSlot++] = {meeting.point, index};
    }
    for (std::size_t g = 0; g < cutSegments.size(); ++g) {
        const auto from = cutPoints.begin() + static_cast<std::ptrdiff_t>(groupBegin[g]);
        const auto to = cutPoints.begin() + static_cast<std::ptrdiff_t>(groupBegin[g + 1]);
        std::sort(from, to, [](const CutPoint& x, const CutPoint& y) {
            return pointBefore(x.pos, y.pos) || (!pointBefore(y.pos, x.pos) && x.meeting < y.meeting);
        });
        if (clipFast && (cutSegments[g]->ref->flags & pathRefClipFlag))
            plainClip[cutSegments[g]->id] = clipGroupPlain(*cutSegments[g], from, to) ? 1 : 0;
        const auto end = std::unique(from, to, [](const CutPoint& x, const CutPoint& y) { return x.pos == y.pos; });
        cutSegments[g]->meetingSlot = static_cast<std::uint32_t>(end - from);
    }

    // The crossings of two clip paths left uncut: proper crossings of two plain clip segments,
    // each the only segment of its piece, of different paths, at a point where nothing else meets
    // and no joint is. A clip segment is plain when its cut points are (clipGroupPlain) and no
    // meeting on it has an end of the other segment on its line. With two clip paths that overlap
    // or a clip path that meets itself, nothing is left uncut: their walks need not take every
    // piece, and what stays in the graph must be the same.
    std::vector<std::uint8_t> uncut;
    if (clipFast) {
        const auto isClip = [](const Segment* s) { return (s->ref->flags & pathRefClipFlag) != 0; };
        for (std::size_t m = 0; m < sweep.meetings.size() && clipFast; ++m) {
            const Segment* a = sweep.meetings[m].first;
            const Segment* b = sweep.meetings[m].second;
            const bool clipA = isClip(a);
            const bool clipB = isClip(b);
            if (!clipA && !clipB)
                continue;
            const bool bStartOnA = exact_orient2(a->start, a->end, b->start) == 0;
            const bool bEndOnA = exact_orient2(a->start, a->end, b->end) == 0;
            const bool touching = bStartOnA || bEndOnA || exact_orient2(b->start, b->end, a->start) == 0
                || exact_orient2(b->start, b->end, a->end) == 0;
            if (clipA && clipB && ((bStartOnA && bEndOnA) || a->ref->path() == b->ref->path())) {
                clipFast = false;
                break;
            }
            for (const Segment* s : {a, b}) {
                if (isClip(s) && (touching || s->ref->interiorCount() != 0 || s->handle.mIdx != s->ref->endHandle.mIdx))
                    plainClip[s->id] = 0;
            }
        }
    }
    if (clipFast) {
        // The candidates' points in order, to find those shared with another meeting.
        std::vector<std::pair<Vec2, std::uint32_t>> candidates;
        for (std::size_t m = 0; m < sweep.meetings.size(); ++m) {
            const auto& meeting = sweep.meetings[m];
            if ((meeting.first->ref->flags & meeting.second->ref->flags & pathRefClipFlag) && plainClip[meeting.first->id]
                && plainClip[meeting.second->id])
                candidates.emplace_back(meeting.point, static_cast<std::uint32_t>(m));
        }
        if (!candidates.empty()) {
            uncut.assign(sweep.meetings.size(), 0);
            for (const auto& [pos, m] : candidates)
                uncut[m] = 1;
            std::sort(candidates.begin(), candidates.end(),
                      [](const auto& x, const auto& y) { return pointBefore(x.first, y.first); });
            const auto samePoint = [&candidates](const Vec2& p) {
                return std::equal_range(candidates.begin(), candidates.end(), std::make_pair(p, std::uint32_t(0)),
                                        [](const auto& x, const auto& y) { return pointBefore(x.first, y.first); });
            };
            for (std::size_t m = 0; m < sweep.meetings.size(); ++m) {
                if (uncut[m])
                    continue;
                const auto [from, to] = samePoint(sweep.meetings[m].point);
                for (auto it = from; it != to; ++it)
                    uncut[it->second] = 0;
            }
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                const Vec2& p = candidates[i].first;
                const bool shared = (i > 0 && candidates[i - 1].first == p)
                    || (i + 1 < candidates.size() && candidates[i + 1].first == p);
                if (shared || find(p) != nullptr)
                    uncut[candidates[i].second] = 0;
            }
            const auto uncutCount = static_cast<std::size_t>(std::count(uncut.begin(), uncut.end(), 1));
            if (uncutCount == 0)
                uncut.clear();
            else
                crossings->reserve(2 * uncutCount);
        }
    }

    // A reference cut in this pass hands the segments after it on to its continuing piece (or
    // becomes that piece, see below); cut references that stay links are freed only after the
    // pass, so that no address is reused meanwhile.
    std::vector<Ref*> dead;
    const auto resolve = [](Ref* ref) {
        while (ref->continuation)
            ref = ref->continuation;
        return ref;
    };
    std::vector<CutPoint> list;
    intersectDetail::IntersectMeetingJoints<T> jointsAtCuts(sweep.meetings.size());
    const auto makeJoint = [this](const Vec2& p) { return findOrCreate(p); };
    for (std::size_t g = 0; g < cutSegments.size(); ++g) {
        Segment* v = cutSegments[g];
        list.clear();
        for (std::size_t c = 0; c < v->meetingSlot; ++c) {
            const CutPoint cut = cutPoints[groupBegin[g] + c];
            if (!uncut.empty() && uncut[cut.meeting]) {
                // On a plain clip segment the cut points come in point order.
                crossings->add(v->ref->path(), v->ref->endHandle.mIdx, cut.pos);
                continue;
            }
            const Vec2 p = cut.pos;
            if (pointBefore(p, v->start))
                list.insert(list.begin(), {v->start, noMeeting});
            if (!list.empty() && v->start.x < v->end.x && v->start.y > v->end.y && p.x == list.back().pos.x) {
                // Points of equal x come in ascending y, against the direction of a falling segment.
                const auto dist = [&](const Vec2& q) { return glm::dot(q - v->start, q - v->start); };
                const T d = dist(p);
                std::size_t at = list.size();
                while (at > 0 && dist(list[at - 1].pos) >= d)
                    --at;
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), cut);
            } else {
                list.push_back(cut);
            }
        }

        v->ref = resolve(v->ref);
        const bool restIsLast = v->ref->increasing;
        Ref* middle = nullptr;
        // The continuing piece of the last cut on this segment and its place in `pending`. A cut
        // reference whose only other trace is the link to its continuing piece (one that was in
        // the graph before this pass, or the continuing piece of the last cut here) gives its
        // memory to its own continuing piece: whatever led to it then leads to that piece as a
        // link would, and the place of a cut piece in `pending` is left empty (it would only have
        // been passed over), so the pieces are entered in the same order while the pool does not
        // grow with references that live only until the next cut.
        Ref* lastContinuing = nullptr;
        std::size_t lastContinuingAt = 0;
        for (const CutPoint& cut : list) {
            const Vec2& p = cut.pos;
            JointT* joint = cut.meeting == noMeeting ? findOrCreate(p) : jointsAtCuts.at(p, cut.meeting, makeJoint);
            Ref* current = v->ref;
            if (joint == current->startJoint || joint == current->endJoint)
                continue;
            Ref* target = current;
            if (middle && intersectOnPiece(p, middle->startJoint->pos, middle->endJoint->pos))
                target = middle;
            Ref* pieces[maxPieces];
            const std::size_t count = splitInto(target, v->handle, joint, pieces);
            if (count == 0)
                continue;
            const bool targetPending = target->flags & pathRefPendingFlag;
            if (!targetPending) {
                target->startJoint->erase(target);
                target->endJoint->erase(target);
                clipRefs.erase(target);
            }
            const std::size_t continuingIndex = restIsLast ? count - 1 : 0;
            const bool reuse = !targetPending || target == lastContinuing;
            if (reuse) {
                Ref* made = pieces[continuingIndex];
                target->freeFaces();
                *target = *made;
                destroyRef(made);
                pieces[continuingIndex] = target;
                if (targetPending)
                    pending[lastContinuingAt] = nullptr;
            }
            for (std::size_t i = 0; i < count; ++i) {
                pieces[i]->flags |= pathRefPendingFlag;
                if (i == continuingIndex)
                    lastContinuingAt = pending.size();
                pending.push_back(pieces[i]);
            }
            Ref* continuing = pieces[continuingIndex];
            lastContinuing = continuing;
            if (count >= 3)
                middle = pieces[1];
            else if (middle == target)
                middle = continuing;
            if (!reuse) {
                target->continuation = continuing;
                dead.push_back(target);
            }
            v->ref = resolve(v->ref);
        }
    }

    if (!uncut.empty())
        crossings->seal();

    std::size_t count = clipRefs.size();
    Refs carriers;
    for (Ref* ref : pending) {
        // Empty places were pieces whose memory a later piece took (see above).
        if (!ref || ref->continuation)
            continue;
        ref->flags &= ~pathRefPendingFlag;
        // Whatever carries a new piece may meet something new in the next pass.
        carriers.clear();
        enterRef(ref, &carriers);
        for (Ref* carrier : carriers)
            carrier->flags |= pathRefFreshFlag;
        releaseCarriers(carriers);
        ++count;
    }
    for (Ref* ref : dead)
        destroyRef(ref);
    return count;
}

template <typename T>
bool JointGraph<T>::selfIntersect(bool project, const Paths& paths)
{
    if (selfIntersectInternal(project, paths) == 0)
        return false;
    settleIntersections(project);
    return true;
}

template <typename T>
void JointGraph<T>::settleIntersections(bool project)
{
    const Paths none;
    // With lane records every pass records all its meetings, so only then is every pair tested.
    for (int passes = 1; intersectPass(project, none, !project) != 0; ++passes) {
        if (passes >= intersectMaxFurtherPasses) {
            log::error("Self-intersection of a joint graph did not settle after {} further passes", passes);
            return;
        }
    }
}

template bool JointGraph<float>::checkSelfIntersection(const Paths&) const;
template std::size_t JointGraph<float>::selfIntersectInternal(bool, const Paths&);
template bool JointGraph<float>::selfIntersect(bool, const Paths&);
template void JointGraph<float>::settleIntersections(bool);
template std::size_t JointGraph<float>::intersectPass(bool, const Paths&, bool);

} // namespace tarn::slicer
