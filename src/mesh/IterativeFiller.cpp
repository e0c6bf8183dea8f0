#include "mesh/IterativeFiller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/AfmCorner.h"
#include "mesh/Corner.h"

namespace tarn {

namespace {

// The tolerance the driver passes to a corner's containment test.
constexpr double fillerContainmentTolerance = 2.220446049250313e-16;

// The length a corner kind that adds vertices aims at for its new edges; 0 for other kinds.
template <typename CornerT>
auto fillerTargetLength(const CornerT& corner)
{
    if constexpr (requires { corner.mTargetLength; })
        return corner.mTargetLength;
    else
        return 0.0f;
}

template <typename CornerT, typename T>
CornerT fillerMakeCorner(HalfedgeHandle in, HalfedgeHandle out, MeshEdgePath<T>* path, const glm::vec<3, T>& normal,
                         T targetLength)
{
    CornerT corner(in, out, path);
    corner.mNormal = normal;
    if constexpr (requires { corner.mTargetLength; })
        corner.mTargetLength = targetLength;
    corner.update();
    return corner;
}

template <typename Set>
typename Set::iterator fillerFindByIn(Set& corners, HalfedgeHandle halfedge)
{
    return std::find_if(corners.begin(), corners.end(),
                        [&](const auto& corner) { return corner.mInHalfedge == halfedge; });
}

template <typename T>
void fillerErasePath(MeshEdgePaths<T>& paths, const MeshEdgePath<T>* path)
{
    auto& list = paths.container();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (&*it == path) {
            list.erase(it);
            return;
        }
}

template <typename T>
typename MeshEdgePath<T>::Halfedges::iterator fillerFind(MeshEdgePath<T>& path, HalfedgeHandle halfedge)
{
    return std::find(path.container().begin(), path.container().end(), halfedge);
}

// The corners of the loops being filled, with what the driver looks up in them each step: the
// corner by its incoming or outgoing halfedge, the place of a halfedge in its loop, and a uniform
// grid of cells over the corners (each listed in the cells its outgoing edge's box touches), so
// that the ear test visits only the corners near the candidate instead of all of them.
template <typename CornerT, typename T>
class FillerCornerIndex {
public:
    using Set = std::multiset<CornerT>;
    using Iterator = typename Set::iterator;
    using Vec3 = glm::vec<3, T>;
    using Halfedges = typename MeshEdgePath<T>::Halfedges;

    FillerCornerIndex(Set& corners, MeshEdgePaths<T>& paths, const std::function<bool(const CornerT&)>& predicate)
        : mCorners(corners)
        , mPaths(paths)
        , mPredicate(predicate)
    {
    }

    // Sets the cell size to twice the mean edge length of the loops (no grid when there is none)
    // and indexes every corner and loop.
    void build()
    {
        double total = 0.0;
        std::size_t edges = 0;
        for (const CornerT& corner : mCorners) {
            total += static_cast<double>(glm::length(corner.mNextPoint - corner.mPoint));
            ++edges;
        }
        const double mean = edges > 0 ? total / static_cast<double>(edges) : 0.0;
        mCellSize = std::isfinite(mean) && mean > 0.0 ? T(2.0 * mean) : T(0);
        rebuild();
    }

    // Indexes the corners and loops anew, after the corner set or the loops changed behind its back.
    void rebuild()
    {
        mByIn.clear();
        mByOut.clear();
        mCells.clear();
        mLoose.clear();
        mPlaces.clear();
        mActive.clear();
        mStates.clear();
        mParked.clear();
        for (auto it = mCorners.begin(); it != mCorners.end(); ++it)
            add(it);
        for (MeshEdgePath<T>& path : mPaths)
            addPlaces(path);
    }

    Iterator insert(const CornerT& corner)
    {
        const Iterator it = mCorners.insert(corner);
        add(it);
        return it;
    }

    void erase(Iterator it)
    {
        removeFrom(mByIn, it->mInHalfedge.idx(), it);
        removeFrom(mByOut, it->mOutHalfedge.idx(), it);
        if (!forEachCell(*it, [&](std::uint64_t key, std::vector<Iterator>& cell) {
                removeFrom(cell, it);
                wake(key);
            }))
            removeFrom(mLoose, it);
        const auto state = mStates.find(&*it);
        if (state != mStates.end()) {
            if (state->second.candidate && state->second.parked == 0)
                mActive.erase(Active{it, state->second.order});
            mStates.erase(state);
        }
        mCorners.erase(it);
    }

    // Walks the candidates not known to be blocked in the set's order until test accepts one, and
    // parks those it rejects; returns the accepted corner or the set's end.
    template <typename Test>
    Iterator findActive(Test&& test)
    {
        for (auto entry = mActive.begin(); entry != mActive.end();) {
            const Iterator it = entry->it;
            if (test(it))
                return it;
            ++entry;
            park(it);
        }
        return mCorners.end();
    }

    // Sets aside a candidate that is blocked: the ear search skips it until a corner is added to or
    // removed from a cell of its reach, as only such a change can unblock it. A candidate whose
    // reach is not bounded by a few cells stays in the search.
    void park(Iterator it)
    {
        const auto state = mStates.find(&*it);
        if (state == mStates.end() || !state->second.candidate || state->second.parked != 0)
            return;
        std::array<std::int64_t, 3> from{}, to{};
        if (!reachCells(*it, from, to))
            return;
        const std::uint64_t generation = ++mCounter;
        state->second.parked = generation;
        mActive.erase(Active{it, state->second.order});
        for (std::int64_t x = from[0]; x <= to[0]; ++x)
            for (std::int64_t y = from[1]; y <= to[1]; ++y)
                for (std::int64_t z = from[2]; z <= to[2]; ++z)
                    mParked[cellKey(x, y, z)].push_back(Parked{it, &*it, generation});
    }

    Iterator findByIn(HalfedgeHandle halfedge) { return find(mByIn, halfedge); }
    Iterator findByOut(HalfedgeHandle halfedge) { return find(mByOut, halfedge); }

    // Every corner whose vertex or outgoing edge may lie in the candidate's reach, some perhaps
    // more than once, until visit returns true; every corner when the reach is not bounded.
    template <typename Visit>
    void forEachNear(const CornerT& candidate, Visit&& visit)
    {
        std::array<std::int64_t, 3> from{}, to{};
        if (!reachCells(candidate, from, to)) {
            for (const CornerT& corner : mCorners)
                if (visit(corner))
                    return;
            return;
        }
        for (const Iterator it : mLoose)
            if (visit(*it))
                return;
        for (std::int64_t x = from[0]; x <= to[0]; ++x)
            for (std::int64_t y = from[1]; y <= to[1]; ++y)
                for (std::int64_t z = from[2]; z <= to[2]; ++z) {
                    const auto cell = mCells.find(cellKey(x, y, z));
                    if (cell == mCells.end())
                        continue;
                    for (const Iterator it : cell->second)
                        if (visit(*it))
                            return;
                }
    }

    // The place of the halfedge in the path, or the path's end.
    typename Halfedges::iterator place(MeshEdgePath<T>& path, HalfedgeHandle halfedge)
    {
        const auto found = mPlaces.find(placeKey(&path, halfedge));
        return found == mPlaces.end() ? path.container().end() : found->second;
    }

    typename Halfedges::iterator insertHalfedge(MeshEdgePath<T>& path, typename Halfedges::iterator position,
                                                HalfedgeHandle halfedge)
    {
        const auto it = path.container().insert(position, halfedge);
        mPlaces[placeKey(&path, halfedge)] = it;
        return it;
    }

    typename Halfedges::iterator eraseHalfedge(MeshEdgePath<T>& path, typename Halfedges::iterator position)
    {
        const auto found = mPlaces.find(placeKey(&path, *position));
        if (found != mPlaces.end() && found->second == position)
            mPlaces.erase(found);
        return path.container().erase(position);
    }

    // Forgets the places of a path that is about to be dropped.
    void forgetPlaces(MeshEdgePath<T>& path)
    {
        for (auto it = path.container().begin(); it != path.container().end(); ++it) {
            const auto found = mPlaces.find(placeKey(&path, *it));
            if (found != mPlaces.end() && found->second == it)
                mPlaces.erase(found);
        }
    }

private:
    using Key = std::pair<const MeshEdgePath<T>*, int>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return std::hash<const void*>()(key.first) ^ (static_cast<std::size_t>(key.second) * 0x9E3779B97F4A7C15ull);
        }
    };
    // Cells are clamped to this many on either side of the origin; far points share the outer cells.
    static constexpr std::int64_t cellLimit = (std::int64_t(1) << 20) - 1;

    // The cells of the candidate's reach; false when it has no finite reach or one over so many
    // cells that walking the corners themselves is cheaper.
    bool reachCells(const CornerT& candidate, std::array<std::int64_t, 3>& from, std::array<std::int64_t, 3>& to) const
    {
        Vec3 low, high;
        if (!(mCellSize > T(0)) || !candidate.reach(low, high) || !cellRange(low, high, from, to))
            return false;
        std::int64_t cells = 1;
        for (int axis = 0; axis < 3; ++axis)
            cells *= to[axis] - from[axis] + 1;
        return cells <= 64 && static_cast<std::size_t>(cells) < mCorners.size();
    }

    // Returns the candidates parked on the cell to the search.
    void wake(std::uint64_t key)
    {
        const auto parked = mParked.find(key);
        if (parked == mParked.end())
            return;
        for (const Parked& entry : parked->second) {
            // An entry whose corner was removed or woken since is stale; the generation tells.
            const auto state = mStates.find(entry.corner);
            if (state == mStates.end() || state->second.parked != entry.generation)
                continue;
            state->second.parked = 0;
            mActive.insert(Active{entry.it, state->second.order});
        }
        mParked.erase(parked);
    }

    static Key placeKey(const MeshEdgePath<T>* path, HalfedgeHandle halfedge) { return {path, halfedge.idx()}; }

    static std::uint64_t cellKey(std::int64_t x, std::int64_t y, std::int64_t z)
    {
        auto part = [](std::int64_t value) { return static_cast<std::uint64_t>(value + cellLimit) & 0x1FFFFFu; };
        return part(x) | (part(y) << 21) | (part(z) << 42);
    }

    // The cells the box touches; false when a coordinate is not finite.
    bool cellRange(const Vec3& low, const Vec3& high, std::array<std::int64_t, 3>& from,
                   std::array<std::int64_t, 3>& to) const
    {
        for (int axis = 0; axis < 3; ++axis) {
            const double a = std::floor(static_cast<double>(low[axis]) / static_cast<double>(mCellSize));
            const double b = std::floor(static_cast<double>(high[axis]) / static_cast<double>(mCellSize));
            if (!std::isfinite(a) || !std::isfinite(b))
                return false;
            const double limit = static_cast<double>(cellLimit);
            from[static_cast<std::size_t>(axis)] = static_cast<std::int64_t>(std::clamp(a, -limit, limit));
            to[static_cast<std::size_t>(axis)] = static_cast<std::int64_t>(std::clamp(b, -limit, limit));
        }
        return true;
    }

    // Calls act on every cell of the corner (its vertex, and its outgoing edge when the corner
    // kind tests edges); false when the corner belongs to no cell but to the loose list.
    template <typename Act>
    bool forEachCell(const CornerT& corner, Act&& act)
    {
        if (!(mCellSize > T(0)))
            return false;
        const Vec3 end = CornerT::testsLoopEdges ? corner.mNextPoint : corner.mPoint;
        std::array<std::int64_t, 3> from{}, to{};
        if (!cellRange(glm::min(corner.mPoint, end), glm::max(corner.mPoint, end), from, to))
            return false;
        std::int64_t cells = 1;
        for (int axis = 0; axis < 3; ++axis)
            cells *= to[axis] - from[axis] + 1;
        if (cells > 27)
            return false;
        for (std::int64_t x = from[0]; x <= to[0]; ++x)
            for (std::int64_t y = from[1]; y <= to[1]; ++y)
                for (std::int64_t z = from[2]; z <= to[2]; ++z) {
                    const std::uint64_t key = cellKey(x, y, z);
                    act(key, mCells[key]);
                }
        return true;
    }

    void add(Iterator it)
    {
        mByIn.emplace(it->mInHalfedge.idx(), it);
        mByOut.emplace(it->mOutHalfedge.idx(), it);
        if (!forEachCell(*it, [&](std::uint64_t key, std::vector<Iterator>& cell) {
                cell.push_back(it);
                wake(key);
            }))
            mLoose.push_back(it);
        const bool candidate = mPredicate(*it);
        const std::uint64_t order = ++mCounter;
        mStates[&*it] = State{order, 0, candidate};
        if (candidate)
            mActive.insert(Active{it, order});
    }

    void addPlaces(MeshEdgePath<T>& path)
    {
        auto& halfedges = path.container();
        // The first place of a halfedge that appears more than once counts.
        for (auto it = halfedges.begin(); it != halfedges.end(); ++it)
            mPlaces.emplace(placeKey(&path, *it), it);
    }

    static void removeFrom(std::vector<Iterator>& list, Iterator it)
    {
        const auto found = std::find(list.begin(), list.end(), it);
        if (found != list.end()) {
            *found = list.back();
            list.pop_back();
        }
    }

    static void removeFrom(std::unordered_multimap<int, Iterator>& map, int key, Iterator it)
    {
        const auto range = map.equal_range(key);
        for (auto entry = range.first; entry != range.second; ++entry)
            if (entry->second == it) {
                map.erase(entry);
                return;
            }
    }

    // Of several corners with the halfedge, the first in the set's order, as a walk would find.
    Iterator find(std::unordered_multimap<int, Iterator>& map, HalfedgeHandle halfedge)
    {
        const auto range = map.equal_range(halfedge.idx());
        if (range.first == range.second)
            return mCorners.end();
        Iterator best = range.first->second;
        for (auto entry = std::next(range.first); entry != range.second; ++entry)
            if (*entry->second < *best)
                best = entry->second;
        return best;
    }

    // A corner's place among equal ones (the order it came in), whether the predicate holds for it
    // and, when parked, the generation of its parking.
    struct State {
        std::uint64_t order;
        std::uint64_t parked;
        bool candidate;
    };
    struct Active {
        Iterator it;
        std::uint64_t order;
    };
    // The set's own order: by the corners, then the order they came in.
    struct ActiveLess {
        bool operator()(const Active& a, const Active& b) const
        {
            if (*a.it < *b.it)
                return true;
            if (*b.it < *a.it)
                return false;
            return a.order < b.order;
        }
    };
    struct Parked {
        Iterator it;
        const CornerT* corner;
        std::uint64_t generation;
    };

    Set& mCorners;
    MeshEdgePaths<T>& mPaths;
    const std::function<bool(const CornerT&)>& mPredicate;
    std::set<Active, ActiveLess> mActive;
    std::unordered_map<const CornerT*, State> mStates;
    std::unordered_map<std::uint64_t, std::vector<Parked>> mParked;
    std::uint64_t mCounter = 0;
    T mCellSize = T(0);
    std::unordered_multimap<int, Iterator> mByIn;
    std::unordered_multimap<int, Iterator> mByOut;
    std::unordered_map<std::uint64_t, std::vector<Iterator>> mCells;
    std::vector<Iterator> mLoose;
    std::unordered_map<Key, typename Halfedges::iterator, KeyHash> mPlaces;
};

// Squared distance from p to the segment from b to c.
template <typename T>
T fillerSegmentDistance2(const glm::vec<3, T>& p, const glm::vec<3, T>& b, const glm::vec<3, T>& c)
{
    const glm::vec<3, T> segment = c - b;
    const T length2 = glm::dot(segment, segment);
    const T t = length2 > T(0) ? glm::dot(p - b, segment) / length2 : T(0);
    const glm::vec<3, T> nearest = t <= T(0) ? b : (t >= T(1) ? c : b + segment * t);
    return glm::dot(p - nearest, p - nearest);
}

// Checks the whole loop, logging what fails; true when it is a closed, continuous boundary loop.
template <typename T>
bool fillerCheckLoop(const MeshEdgePath<T>& path)
{
    const bool closed = path.isClosed();
    TARN_ASSERT_TEXT(closed, "currCorner.path().isClosed()", "");
    const bool boundary = path.isBoundary();
    TARN_ASSERT_TEXT(boundary, "currCorner.path().isBoundary()", "");
    const bool valid = path.isValid();
    if (!valid)
        reportAssertion("currCorner.path().isValid()");
    return closed && boundary && valid;
}

} // namespace

template <typename T>
void IterativeFiller<T>::earClipFill(MeshEdgePaths<T>& paths)
{
    earClipFillPlanar(paths, Vec3(T(0)));
}

template <typename T>
void IterativeFiller<T>::earClipFillPlanar(MeshEdgePaths<T>& paths, const Vec3& normal)
{
    iterativeFill<Corner<T>>(
        paths, normal, [](const Corner<T>& corner) { return corner.mCandidate; }, {});
}

template <typename T>
template <typename CornerT>
void IterativeFiller<T>::iterativeFill(MeshEdgePaths<T>& paths, const Vec3& normal,
                                       const std::function<bool(const CornerT&)>& predicate,
                                       const std::vector<Vec3>&)
{
    // New vertices keep the mean length of the loops' edges, so that the triangles of an advancing
    // front stay the size of the rim's edges however far the front has moved.
    double rimLength = 0.0;
    std::size_t rimEdges = 0;
    if (const MeshGraph<T>* rimGraph = paths.graph())
        for (const MeshEdgePath<T>& contour : paths)
            for (const HalfedgeHandle halfedge : contour) {
                if (!halfedge.is_valid() || static_cast<std::size_t>(halfedge.idx()) >= rimGraph->n_halfedges())
                    continue;
                rimLength += static_cast<double>(glm::length(rimGraph->point(rimGraph->to_vertex_handle(halfedge))
                                                             - rimGraph->point(rimGraph->from_vertex_handle(halfedge))));
                ++rimEdges;
            }
    const T targetLength = rimEdges > 0 && std::isfinite(rimLength) ? static_cast<T>(rimLength / double(rimEdges)) : T(0);

    Corners<CornerT> corners;
    // Loops known to be closed, continuous boundary loops: a cut that keeps its own splice sound
    // keeps such a loop sound, so only the splice is checked. Other loops get the whole check.
    std::unordered_set<const MeshEdgePath<T>*> soundLoops;
    for (MeshEdgePath<T>& contour : paths) {
        const bool sound = contour.isBoundary() && contour.isValid() && contour.isClosed();
        TARN_ASSERT_TEXT(sound,
                         "contour.isBoundary() && contour.isValid() && contour.isClosed() && "
                         "\"Only Boundary contour can be filled\"",
                         "");
        if (contour.empty())
            continue;
        if (sound)
            soundLoops.insert(&contour);
        HalfedgeHandle previous = contour.container().back();
        for (const HalfedgeHandle halfedge : contour) {
            corners.insert(fillerMakeCorner<CornerT>(previous, halfedge, &contour, normal, targetLength));
            previous = halfedge;
        }
    }
    FillerCornerIndex<CornerT, T> index(corners, paths, predicate);
    index.build();
    const MeshGraph<T>* graph = paths.graph();

    auto dropLoop = [&](MeshEdgePath<T>* path, bool fromPaths) {
        for (auto it = corners.begin(); it != corners.end();) {
            const auto current = it++;
            if (current->mPath == path)
                index.erase(current);
        }
        soundLoops.erase(path);
        if (fromPaths) {
            index.forgetPlaces(*path);
            fillerErasePath(paths, path);
        }
    };

    // Every cut adds a face; an advancing front can add vertices as it goes, so the number of cuts
    // is bounded generously by the square of the initial corner count.
    const size_t maxCuts = 16 * corners.size() * corners.size() + 1024;
    for (size_t cuts = 0; !corners.empty(); ++cuts) {
        if (!TARN_ASSERT(cuts < maxCuts, "the hole filler stopped after too many triangles"))
            return;
        // The first corner in priority order that may be cut and holds no other loop vertex (nor,
        // for corner kinds that add vertices, lets a loop edge cross what it adds).
        auto isEar = [&](const CornerT& candidate) {
            bool blocked = false;
            index.forEachNear(candidate, [&](const CornerT& other) {
                if (&other == &candidate)
                    return false;
                if (CornerT::skipsNeighboursInEarTest
                    && (other.mInHalfedge == candidate.mOutHalfedge || other.mOutHalfedge == candidate.mInHalfedge))
                    return false;
                blocked = candidate.isIn(other.mPoint, fillerContainmentTolerance)
                    || (CornerT::testsLoopEdges && candidate.coversEdge(other.mPoint, other.mNextPoint));
                return blocked;
            });
            return !blocked;
        };
        // A convex corner whose fan would overlap the loop (two fronts meeting) may still close
        // with its one triangle.
        std::optional<CornerT> reduced;
        auto ear = index.findActive([&](typename Corners<CornerT>::iterator candidate) {
            if (isEar(*candidate))
                return true;
            if constexpr (requires { candidate->mStepLimit; }) {
                if (candidate->mStepLimit != 1 && candidate->mAngle < T(std::numbers::pi)) {
                    reduced = *candidate;
                    reduced->mStepLimit = 1;
                    reduced->update();
                    // The copy is tested against the set, where the candidate itself stands in for it.
                    bool blocked = false;
                    index.forEachNear(*reduced, [&](const CornerT& other) {
                        if (&other == &*candidate)
                            return false;
                        blocked = reduced->isIn(other.mPoint, fillerContainmentTolerance)
                            || reduced->coversEdge(other.mPoint, other.mNextPoint);
                        return blocked;
                    });
                    if (!blocked && predicate(*reduced))
                        return true;
                    reduced.reset();
                }
            }
            return false;
        });

        if (ear == corners.end()) {
            // No ear: bridge the first candidate to the nearest corner of another loop.
            auto from = std::find_if(corners.begin(), corners.end(), [&](const CornerT& c) { return predicate(c); });
            if (from == corners.end())
                return;
            // Each loop is walked once; a loop that fails is still reported for each of its corners.
            std::unordered_map<const MeshEdgePath<T>*, bool> loopSound;
            for (const CornerT& corner : corners) {
                auto known = loopSound.find(corner.mPath);
                if (known == loopSound.end())
                    known = loopSound
                                .emplace(corner.mPath, corner.path().isClosed() && corner.path().isValid()
                                                           && corner.path().isBoundary())
                                .first;
                TARN_ASSERT_TEXT(known->second,
                                 "corner.path().isClosed() && corner.path().isValid() && corner.path().isBoundary()", "");
            }
            auto to = corners.end();
            T best = std::numeric_limits<T>::infinity();
            for (auto it = corners.begin(); it != corners.end(); ++it) {
                if (it->mPath == from->mPath)
                    continue;
                const T distance = fillerSegmentDistance2(it->mPoint, from->mPoint, from->mNextPoint);
                if (distance < best) {
                    best = distance;
                    to = it;
                }
            }
            if (to == corners.end())
                return;
            MeshEdgePath<T>* merged = from->mPath;
            if (!unibridge<CornerT>(paths, corners, from, to))
                return;
            // The bridge changed the set and the loops behind the index; the merged loop gets the
            // whole check at its next cut.
            soundLoops.erase(merged);
            index.rebuild();
            continue;
        }

        // Cut the ear.
        CornerT cut = reduced ? *reduced : *ear;
        index.erase(ear);
        MeshEdgePath<T>* path = cut.mPath;
        if (path->size() == 2) {
            dropLoop(path, true);
            continue;
        }
        const std::vector<HalfedgeHandle> replacement = cut.close();
        if (replacement.empty()) {
            // The mesh refused the triangle: the loop stays open, and stays in paths for the caller.
            dropLoop(path, false);
            continue;
        }

        std::optional<CornerT> previous, next;
        auto previousCorner = index.findByOut(cut.mInHalfedge);
        if (previousCorner != corners.end()) {
            previous = *previousCorner;
            index.erase(previousCorner);
        }
        auto nextCorner = index.findByIn(cut.mOutHalfedge);
        if (nextCorner != corners.end()) {
            next = *nextCorner;
            index.erase(nextCorner);
        }

        // Whether the splice joins its neighbours and lies on the boundary, so that a sound loop
        // stays sound without walking it.
        bool spliceSound = false;
        auto& halfedges = path->container();
        auto position = index.place(*path, cut.mInHalfedge);
        if (position != halfedges.end()) {
            auto after = std::next(position);
            if (after == halfedges.end())
                after = halfedges.begin();
            const bool pair = *after == cut.mOutHalfedge && after != position;
            if (pair) {
                // When the pair wraps round (last, first), the replacement goes at the end.
                index.eraseHalfedge(*path, after);
                position = index.eraseHalfedge(*path, position);
            }
            auto first = halfedges.end();
            for (const HalfedgeHandle halfedge : replacement) {
                const auto inserted = index.insertHalfedge(*path, position, halfedge);
                if (first == halfedges.end())
                    first = inserted;
            }
            if (pair && graph != nullptr) {
                auto before = first == halfedges.begin() ? std::prev(halfedges.end()) : std::prev(first);
                HalfedgeHandle reached = *before;
                spliceSound = true;
                for (const HalfedgeHandle halfedge : replacement) {
                    spliceSound = spliceSound && graph->to_vertex_handle(reached) == graph->from_vertex_handle(halfedge)
                        && !graph->face_handle(halfedge).is_valid();
                    reached = halfedge;
                }
                const HalfedgeHandle following = position == halfedges.end() ? halfedges.front() : *position;
                spliceSound = spliceSound && graph->to_vertex_handle(reached) == graph->from_vertex_handle(following);
            }
        }
        for (size_t i = 1; i < replacement.size(); ++i)
            index.insert(fillerMakeCorner<CornerT>(replacement[i - 1], replacement[i], path, Vec3(T(0)), targetLength));
        if (previous) {
            previous->mOutHalfedge = replacement.front();
            previous->mNormal = Vec3(T(0));
            previous->update();
            index.insert(*previous);
        }
        if (next) {
            next->mInHalfedge = replacement.back();
            next->mNormal = Vec3(T(0));
            next->update();
            index.insert(*next);
        }

        if (path->size() == 2) {
            dropLoop(path, true);
        } else if (!spliceSound || soundLoops.count(path) == 0) {
            if (fillerCheckLoop(*path))
                soundLoops.insert(path);
            else
                soundLoops.erase(path);
        }
    }
}

template <typename T>
template <typename CornerT>
bool IterativeFiller<T>::unibridge(MeshEdgePaths<T>& paths, Corners<CornerT>& corners,
                                   typename Corners<CornerT>::iterator from, typename Corners<CornerT>::iterator to)
{
    const CornerT w = *from;
    const CornerT u = *to;
    MeshEdgePath<T>* first = w.mPath;
    MeshEdgePath<T>* second = u.mPath;
    MeshGraph<T>& mesh = w.graph();
    const VertexHandle b1 = mesh.to_vertex_handle(w.mInHalfedge);
    const VertexHandle c1 = mesh.to_vertex_handle(w.mOutHalfedge);
    const VertexHandle b2 = mesh.to_vertex_handle(u.mInHalfedge);

    auto& halfedges = first->container();
    auto position = fillerFind(*first, w.mOutHalfedge);
    auto& island = second->container();
    auto islandStart = fillerFind(*second, u.mOutHalfedge);
    if (position == halfedges.end() || islandStart == island.end())
        return false;
    const FaceHandle face = mesh.add_face(b1, c1, b2);
    if (!face.is_valid())
        return false;
    if (mesh.has_face_normals())
        mesh.set_normal(face, mesh.calc_face_normal(face));
    if (mesh.has_vertex_normals()) {
        for (const VertexHandle vertex : {b1, b2, c1}) {
            typename MeshGraph<T>::Normal normal;
            mesh.calc_vertex_normal_correct(vertex, normal);
            mesh.set_normal(vertex, normal);
        }
    }
    const HalfedgeHandle toIsland = mesh.opposite_halfedge_handle(mesh.prev_halfedge_handle(w.mOutHalfedge));
    const HalfedgeHandle fromIsland = mesh.opposite_halfedge_handle(mesh.next_halfedge_handle(w.mOutHalfedge));

    auto atC1 = fillerFindByIn(corners, w.mOutHalfedge);
    if (atC1 != corners.end() && atC1 != from && atC1 != to)
        corners.erase(atC1);
    corners.erase(from);
    corners.erase(to);
    for (auto it = corners.begin(); it != corners.end(); ++it)
        if (it->mPath == second)
            const_cast<CornerT&>(*it).mPath = first; // the path is not part of the order

    // Splice the island's loop, from u's outgoing halfedge round to its incoming one, into the
    // first loop in place of w's outgoing halfedge.
    position = halfedges.erase(position);
    const HalfedgeHandle followed = position == halfedges.end() ? halfedges.front() : *position;
    std::vector<HalfedgeHandle> spliced{toIsland};
    spliced.insert(spliced.end(), islandStart, island.end());
    spliced.insert(spliced.end(), island.begin(), islandStart);
    spliced.push_back(fromIsland);
    halfedges.insert(position, spliced.begin(), spliced.end());

    const Vec3 zero(T(0));
    const T target = static_cast<T>(fillerTargetLength(w));
    corners.insert(fillerMakeCorner<CornerT>(w.mInHalfedge, toIsland, first, zero, target));
    corners.insert(fillerMakeCorner<CornerT>(toIsland, u.mOutHalfedge, first, zero, target));
    corners.insert(fillerMakeCorner<CornerT>(u.mInHalfedge, fromIsland, first, zero, target));
    corners.insert(fillerMakeCorner<CornerT>(fromIsland, followed, first, zero, target));
    fillerErasePath(paths, second);
    return true;
}

template class IterativeFiller<float>;
template void IterativeFiller<float>::iterativeFill<Corner<float>>(MeshEdgePaths<float>&, const glm::vec3&,
                                                                   const std::function<bool(const Corner<float>&)>&,
                                                                   const std::vector<glm::vec3>&);
template void IterativeFiller<float>::iterativeFill<AfmCorner<float>>(
    MeshEdgePaths<float>&, const glm::vec3&, const std::function<bool(const AfmCorner<float>&)>&,
    const std::vector<glm::vec3>&);

} // namespace tarn
