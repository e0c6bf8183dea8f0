#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/Assert.h"
#include "geometry/JointGraph.h"
#include "geometry/JointGraphClipCrossings.h"
#include "geometry/Polygon2D.h"
#include "geometry/RegionIndex.h"

namespace tarn::slicer {

namespace {

constexpr std::uint32_t clipMarkClearMask = pathRefInsideFlag | pathRefOutsideFlag | 0xFFFF0000u;

template <typename T>
void clipMark(JointPathRef<T>* ref, bool outside)
{
    ref->flags &= ~clipMarkClearMask;
    ref->flags |= outside ? pathRefOutsideFlag : pathRefInsideFlag;
}

template <typename T>
bool clipMarked(const JointPathRef<T>* ref)
{
    return (ref->flags & (pathRefInsideFlag | pathRefOutsideFlag)) != 0;
}

// Sum of the weights of the references at the joint other than `from` and `to` that do not lie
// between them counter-clockwise (from `from` round to `to`); with signedByDirection a reference
// counts negative when it ends at the joint.
template <typename T>
int clipWeightBeside(const Joint<T>* joint, const JointPathRef<T>* from, const JointPathRef<T>* to,
                     bool signedByDirection)
{
    const auto& order = joint->pathRefs;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t iFrom = 0;
    std::ptrdiff_t iTo = 0;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (order.begin()[i] == from)
            iFrom = i;
        if (order.begin()[i] == to)
            iTo = i;
    }
    const std::ptrdiff_t span = (iTo - iFrom + n) % n;
    int sum = 0;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const JointPathRef<T>* r = order.begin()[i];
        if (r == from || r == to || (i - iFrom + n) % n < span)
            continue;
        sum += signedByDirection && r->endJoint == joint ? -r->weight : r->weight;
    }
    return sum;
}

// Whether a clip path that passes through the joint, coming from the direction of point `from`
// and going on towards point `to`, crosses the region's outline there: as clipWeightBeside(joint,
// in, out, ...) judges it for two pieces that leave the joint in those directions (the references
// beside them are those that follow `to` counter-clockwise before `from` comes). The clip
// references `in` and `out` (either may be null) are passed over: they stand for those pieces,
// and no other clip reference adds to the sum (their weight is 0).
template <typename T>
bool clipPassCrosses(const Joint<T>* joint, const glm::vec<2, T>& from, const glm::vec<2, T>& to,
                     const JointPathRef<T>* in, const JointPathRef<T>* out)
{
    if (!joint)
        return false;
    const glm::vec<2, T>& j = joint->pos;
    const bool toFirst = directionBefore(j, to, from);
    int sum = 0;
    const auto& refs = joint->pathRefs;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const JointPathRef<T>* ref = refs.begin()[i];
        if (ref == in || ref == out || ref->weight == 0)
            continue;
        const glm::vec<2, T>& d = refs.directionOf(i);
        const bool afterTo = directionBefore(j, to, d);
        const bool beforeFrom = directionBefore(j, d, from);
        if (toFirst ? afterTo && beforeFrom : afterTo || beforeFrom)
            sum += ref->weight;
    }
    return sum % 2 != 0;
}

// Whether p lies left or right of the box or below it, by more than a margin that covers the
// rounding of crossing points (an empty box: always); a downward ray from there meets nothing the
// box holds.
template <typename T>
bool clipBeside(const AABBox2T<T>& box, const glm::vec<2, T>& p)
{
    if (box.isEmpty())
        return true;
    const T scale = std::max({T(1), std::abs(box.min.x), std::abs(box.max.x), std::abs(box.min.y), std::abs(box.max.y)});
    if (!std::isfinite(scale))
        return false;
    const T margin = scale * T(1e-4);
    return p.x < box.min.x - margin || p.x > box.max.x + margin || p.y < box.min.y - margin;
}

// Points the thread's clipping pass at a collector of uncut crossings for as long as it lives.
template <typename T>
class ClipCrossingsScope {
public:
    explicit ClipCrossingsScope(intersectDetail::ClipCrossings<T>* crossings)
        : mHook(intersectDetail::clipCrossingsOfThread<T>()), mOuter(mHook)
    {
        mHook = crossings;
    }
    ~ClipCrossingsScope() { mHook = mOuter; }
    ClipCrossingsScope(const ClipCrossingsScope&) = delete;
    ClipCrossingsScope& operator=(const ClipCrossingsScope&) = delete;

private:
    intersectDetail::ClipCrossings<T>*& mHook;
    intersectDetail::ClipCrossings<T>* mOuter;
};

} // namespace

template <typename T>
bool JointGraph<T>::contains(const Vec2& p) const
{
    if (joints.empty())
        return false;
    if (p.x < bbox.min.x || p.x > bbox.max.x || p.y < bbox.min.y || p.y > bbox.max.y)
        return false;
    if (p.x < joints.begin()->first.x)
        return false;
    bool parity = false;
    for (auto it = joints.begin(); it != joints.end() && it->first.x <= p.x; ++it) {
        const JointT* joint = it->second;
        const bool atPoint = joint->pos == p;
        for (const Ref* ref : joint->pathRefs) {
            if (ref->weight % 2 == 0 || ref->smallerJoint() != joint)
                continue;
            // A reference that ends left of p, or lies wholly above it, is not over it.
            if (p.x > ref->bbox.max.x || ref->bbox.min.y > p.y)
                continue;
            if (ref->isOver(p)) {
                parity = !parity;
                if (atPoint)
                    break;
            }
        }
    }
    return parity;
}

template <typename T>
bool JointGraph<T>::contains(const Path2D<T>& path) const
{
    return !path.empty() && contains(path.frontPos());
}

template <typename T>
bool JointGraph<T>::contains(const Polygon2D<T>& polygon) const
{
    return contains(polygon.contour);
}

template <typename T>
void JointGraph<T>::clip(const Paths& paths, bool removeOutside, bool flag)
{
    settleClipped(selfIntersectInternal(false, paths));
    if (removeOutside)
        removeInfillOutside(paths, flag);
    removeEmptyJoints();
}

template <typename T>
void JointGraph<T>::removeInfillOutside(const Paths&, bool)
{
    // Marking changes no reference of the region, so one index serves every seed.
    const RegionIndex<T> region(*this);
    for (const auto& [pos, joint] : joints) {
        if (joint->pathRefs.empty())
            continue;
        bool onlyClip = true;
        for (const Ref* ref : joint->pathRefs)
            onlyClip = onlyClip && ref->weight == 0;
        if (!onlyClip)
            continue;
        // Marking only changes flags, never the sets, so the walk over this joint stays valid. The
        // containment test runs only for a joint whose pieces are not marked yet.
        int outside = -1;
        for (Ref* ref : joint->pathRefs) {
            if (clipMarked(ref))
                continue;
            if (outside < 0)
                outside = region.contains(pos) ? 0 : 1;
            markInfillOutsideRecursive(joint, ref, outside == 1);
        }
    }
    std::vector<Ref*> outsideRefs;
    forEachRef([&](JointT*, Ref* ref) {
        if (ref->weight == 0 && (ref->flags & pathRefOutsideFlag))
            outsideRefs.push_back(ref);
    });
    for (Ref* ref : outsideRefs)
        eraseRef(ref);
    removeEmptyJoints();
}

template <typename T>
void JointGraph<T>::markInfillOutsideRecursive(JointT* joint, Ref* ref, bool outside)
{
    // The walk along connected clip pieces runs on an explicit stack, in the order a recursive walk
    // would take, so that long chains cannot exhaust the stack of a worker thread.
    struct Frame {
        JointT* at;
        Ref* in;
        bool outside;
        typename JointT::RefSet::iterator next;
    };
    clipMark(ref, outside);
    JointT* first = ref->otherJoint(joint);
    std::vector<Frame> stack{{first, ref, outside, first->pathRefs.begin()}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.at->pathRefs.end()) {
            stack.pop_back();
            continue;
        }
        Ref* candidate = *frame.next;
        ++frame.next;
        if (candidate->weight != 0 || clipMarked(candidate))
            continue;
        const int beside = clipWeightBeside<T>(frame.at, frame.in, candidate, false);
        const bool candidateOutside = frame.outside != (beside % 2 != 0);
        clipMark(candidate, candidateOutside);
        JointT* far = candidate->otherJoint(frame.at);
        stack.push_back({far, candidate, candidateOutside, far->pathRefs.begin()});
    }
}

template <typename T>
typename JointGraph<T>::Paths JointGraph<T>::clipPaths(const Paths& paths)
{
    // The region's references bound it before the clip paths come in; the pieces cut from them
    // later and the clip pieces that merge with them lie on them, so no reference of the region
    // ever reaches beyond this box.
    AABBox2T<T> regionBox;
    forEachRef([&regionBox](JointT*, Ref* ref) {
        if (ref->weight % 2 != 0)
            regionBox.extend(ref->bbox);
    });
    // Where two clip paths cross, the first pass may leave them uncut: the walk below then takes
    // those points from here.
    intersectDetail::ClipCrossings<T> crossings;
    std::size_t made = 0;
    {
        const ClipCrossingsScope<T> scope(&crossings);
        made = selfIntersectInternal(false, paths);
    }
    settleClipped(made);
    Paths result;
    const auto firstOf = [](const JointT* joint, const Path2D<T>* path) -> Ref* {
        if (!joint)
            return nullptr;
        for (Ref* ref : joint->pathRefs) {
            if (ref->startJoint == joint && ref->path() == path)
                return ref;
            if (ref->startJoint != joint && ref->endJoint != joint)
                reportAssertion("false", "This pathRef is not connected to the provided joint");
        }
        return nullptr;
    };
    // The points of the stretch being kept, gathered first so that its piece is made with room
    // for all of them: a point of the clip path by index, or a joint's position (index -1).
    struct StretchPoint {
        int index;
        Vec2 pos;
    };
    std::vector<StretchPoint> stretch;
    // The crossings on a reference's one segment, in path order; those at joints split it as
    // the joints of a cut segment would.
    struct Mark {
        Vec2 pos;
        bool atJoint;
        const JointT* joint;
    };
    std::vector<Mark> marks;
    std::vector<Mark> nextMarks;
    const auto makePiece = [&stretch](Path2D<T>* source) {
        if (source->propertyFlags() == PathPropType::Position) {
            // Points without further properties: the piece takes the positions in one array, as
            // appending them one by one would give them (same slots, same box and extremes).
            DynamicArray<Vec2> points;
            points.reserve(stretch.size());
            for (const StretchPoint& point : stretch)
                points.push_back(point.index < 0 ? point.pos : source->pos(point.index));
            return new Path2D<T>(std::move(points));
        }
        auto* piece = new Path2D<T>(stretch.size(), source->propertyFlags());
        for (const StretchPoint& point : stretch) {
            if (point.index < 0)
                piece->push_back(point.pos);
            else
                piece->push_back(SegmentHandle<T>(source, point.index));
        }
        return piece;
    };
    // The walks below remove clip pieces only; the index is made again should one of the region's
    // references go.
    std::unique_ptr<RegionIndex<T>> region;
    for (Path2D<T>* path : paths) {
        if (path->empty())
            continue;
        Vec2 used = path->frontPos();
        Ref* ref = firstOf(find(used), path);
        if (!ref) {
            used = path->backPos();
            ref = firstOf(find(used), path);
        }
        if (!TARN_ASSERT_TEXT(ref != nullptr, "firstPathRef != nullptr", ""))
            continue;
        // A path that starts beside the region's box, or below it, starts outside: no reference
        // of the region lies under that point (see isOver), and most clip paths start so.
        bool outside = clipBeside(regionBox, used);
        if (!outside) {
            if (!region)
                region = std::make_unique<RegionIndex<T>>(*this);
            outside = !region->contains(used);
        }
        bool open = false;
        const auto enter = [&](const Vec2& from) {
            if (!outside && !open) {
                open = true;
                stretch.clear();
                stretch.push_back({-1, from});
            }
        };
        const auto leave = [&] {
            if (open) {
                result.push_back(makePiece(path));
                open = false;
            }
            outside = !outside;
        };
        // The crossings of a reference on a segment with crossings at joints, which split it (the
        // next reference's are taken while this one is walked).
        const auto marksOf = [&crossings](const Ref* piece, std::vector<Mark>& into) {
            into.clear();
            if (crossings.atJoints() && piece->interiorCount() == 0
                && crossings.atJointOn(piece->path(), piece->endHandle.mIdx)) {
                crossings.between(piece->path(), piece->endHandle.mIdx, piece->startJoint->pos, piece->endJoint->pos,
                                  [&into](const Vec2& p, bool atJoint, const JointT* at) {
                                      into.push_back({p, atJoint, at});
                                  });
            }
        };
        marksOf(ref, marks);
        while (ref) {
            JointT* joint = ref->endJoint;
            Ref* next = firstOf(joint, path);
            if (next)
                marksOf(next, nextMarks);
            // Every inside piece is kept: a stretch may begin with pieces that end at joints
            // which are no crossings (where other clip paths cross, or the path turns in x).
            enter(ref->startJoint->pos);
            const int m = ref->interiorCount();
            if (!outside) {
                for (int k = 0; k < m; ++k)
                    stretch.push_back({ref->interiorIndex(k), Vec2(0)});
                // Crossings of other clip paths alone: points of the stretch.
                if (m == 0 && marks.empty() && !crossings.empty()) {
                    crossings.between(path, ref->endHandle.mIdx, ref->startJoint->pos, ref->endJoint->pos,
                                      [&stretch](const Vec2& p) { stretch.push_back({-1, p}); });
                }
            }
            // The stretch from the last joint passed, as the piece of a cut segment would start.
            Vec2 from = ref->startJoint->pos;
            bool passed = false;
            // The joints of the crossings lie all over the graph's memory: the walk asks for each
            // well before it judges the crossing there, and for the references there a few
            // crossings ahead.
            constexpr std::size_t jointsAhead = 32;
            constexpr std::size_t refsAhead = 12;
            for (std::size_t k = 0; k < std::min(jointsAhead, marks.size()); ++k)
                if (marks[k].joint)
                    prefetchRecord(marks[k].joint);
            for (std::size_t k = 0; k < marks.size(); ++k) {
                const Mark& mark = marks[k];
                if (k + jointsAhead < marks.size() && marks[k + jointsAhead].joint)
                    prefetchRecord(marks[k + jointsAhead].joint);
                if (k + refsAhead < marks.size() && marks[k + refsAhead].joint)
                    for (const Ref* r : marks[k + refsAhead].joint->pathRefs)
                        __builtin_prefetch(&r->weight);
                if (!outside)
                    stretch.push_back({-1, mark.pos});
                if (!mark.atJoint)
                    continue;
                std::size_t after = k + 1;
                while (after < marks.size() && !marks[after].atJoint)
                    ++after;
                const Vec2& to = after < marks.size() ? marks[after].pos : ref->endJoint->pos;
                if (clipPassCrosses<T>(mark.joint ? mark.joint : find(mark.pos), from, to, ref, nullptr))
                    leave();
                from = mark.pos;
                passed = true;
                enter(from);
            }
            if (!outside)
                stretch.push_back({-1, ref->endJoint->pos});
            // At the end joint the pieces that meet are the last one of this reference and the
            // first one of the next.
            const auto onward
                = std::find_if(nextMarks.begin(), nextMarks.end(), [](const Mark& mark) { return mark.atJoint; });
            const bool nextPasses = next != nullptr && onward != nextMarks.end();
            bool crossing = true;
            if (next != nullptr) {
                // The directions in which the references themselves leave the joint, as it keeps
                // them (a reference the joint did not take is judged as before).
                const auto& atJoint = joint->pathRefs;
                const std::size_t in = atJoint.indexOf(ref);
                const std::size_t out = atJoint.indexOf(next);
                if ((!passed && !nextPasses) || in == atJoint.size() || out == atJoint.size())
                    crossing = clipWeightBeside<T>(joint, ref, next, true) % 2 != 0;
                else
                    crossing = clipPassCrosses<T>(joint, passed ? from : atJoint.directionOf(in),
                                                  nextPasses ? onward->pos : atJoint.directionOf(out), ref, next);
            }
            if (crossing)
                leave();
            JointT* start = ref->startJoint;
            if (ref->weight % 2 != 0)
                region.reset();
            eraseRef(ref);
            // A reference that closes on its own joint frees that joint once.
            for (JointT* j : {start, start == joint ? nullptr : joint}) {
                if (j != nullptr && j->pathRefs.empty()) {
                    joints.erase(j->pos);
                    destroyJoint(j);
                }
            }
            ref = next;
            marks.swap(nextMarks);
        }
    }
    // This also clears the marks that the first pass leaves (see intersectPass).
    clearUsed();
    return result;
}

template <typename T>
void JointGraph<T>::removeLeaves(const Paths& protectedPaths)
{
    const std::unordered_set<const Path2D<T>*> kept(protectedPaths.begin(), protectedPaths.end());
    std::vector<JointT*> scheduled;
    std::vector<Ref*> removing;
    do {
        scheduled.clear();
        for (const auto& [pos, joint] : joints) {
            int count = 0;
            for (const Ref* ref : joint->pathRefs)
                if (ref->weight != 0 && !kept.count(ref->path()))
                    ++count;
            if (count > 1)
                continue;
            removing.clear();
            for (Ref* ref : joint->pathRefs)
                if (!kept.count(ref->path()))
                    removing.push_back(ref);
            for (Ref* ref : removing)
                eraseRef(ref);
            if (joint->pathRefs.empty())
                scheduled.push_back(joint);
        }
        for (JointT* joint : scheduled) {
            joints.erase(joint->pos);
            destroyJoint(joint);
        }
    } while (!scheduled.empty());
}

template <typename T>
void JointGraph<T>::clearUsed() const
{
    forEachRefAhead([](JointT*, Ref* ref) { ref->flags = 0; }, [](JointT*) {});
}

template <typename T>
typename JointGraph<T>::Refs JointGraph<T>::getPathRefs() const
{
    Refs refs;
    forEachRef([&](JointT*, Ref* ref) { refs.push_back(ref); });
    return refs;
}

template <typename T>
typename JointGraph<T>::Refs JointGraph<T>::getPathRefsOrdered() const
{
    Refs refs;
    for (const auto& entry : joints) {
        for (Ref* ref : entry.second->pathRefs) {
            if (ref->startJoint != entry.second && ref->endJoint != entry.second)
                reportAssertion("false", "This pathRef is not connected to the provided joint");
            else if (ref->smallerJoint() == entry.second)
                refs.push_back(ref);
        }
    }
    return refs;
}

template bool JointGraph<float>::contains(const glm::vec2&) const;
template bool JointGraph<float>::contains(const Path2D<float>&) const;
template bool JointGraph<float>::contains(const Polygon2D<float>&) const;
template void JointGraph<float>::clip(const Paths&, bool, bool);
template void JointGraph<float>::removeInfillOutside(const Paths&, bool);
template void JointGraph<float>::markInfillOutsideRecursive(JointT*, Ref*, bool);
template JointGraph<float>::Paths JointGraph<float>::clipPaths(const Paths&);
template void JointGraph<float>::removeLeaves(const Paths&);
template void JointGraph<float>::clearUsed() const;
template JointGraph<float>::Refs JointGraph<float>::getPathRefs() const;
template JointGraph<float>::Refs JointGraph<float>::getPathRefsOrdered() const;

} // namespace tarn::slicer
