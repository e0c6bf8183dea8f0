#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/JointGraph.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

template <typename T>
class Area;
template <typename T>
class Polygon2D;

// Plans one travel from A to B. The base plans the straight travel. The target (0 perimeters,
// 1 holes) selects which boundaries of the avoid area are obstacles.
template <typename T>
class CollisionEvasionBase {
public:
    using Vec2 = glm::vec<2, T>;

    explicit CollisionEvasionBase(std::int32_t target = 0) : mEvasionTarget(target) {}
    virtual ~CollisionEvasionBase() = default;

    // The planned travel; it always starts at A and ends at B.
    virtual Path2D<T> calculateEvasionPath(const Vec2& a, const Vec2& b, Area<T>& avoidArea, Polygon2D<T>* islands);

    std::int32_t mEvasionTarget;
};

// Follows the obstacle boundaries wherever the straight travel would cross one: the travel and
// the obstacles go into one clip graph, and a walk through it takes the boundary around each
// obstacle back to the travel (a detour runs along the boundary's own points). With detour marks
// on, the points of each detour carry its turning side in their status.
template <typename T>
class SimpleCollisionEvasion : public CollisionEvasionBase<T> {
public:
    using Vec2 = glm::vec<2, T>;
    static constexpr std::uint64_t MARK_NONE = 0;
    static constexpr std::uint64_t MARK_LEFT = 1;
    static constexpr std::uint64_t MARK_RIGHT = 2;

    // The answer of the last crossing pre-check: whether the straight travel from A to B meets the
    // islands. Evaders that plan on the same islands may share it; the pre-check of the same
    // travel then runs once.
    struct CrossingMemo {
        bool known = false;
        const Polygon2D<T>* islands = nullptr;
        Vec2 a{};
        Vec2 b{};
        bool crosses = false;
        // The same for the obstacle test of a straight travel: the nodes of the avoid tree, in
        // pre-order, whose outline the segment AB shares a point with, each with whether it meets
        // AB at its ends alone, kept by an evader that found it could take the travel straight
        // (whether a node is an obstacle depends on the evader's target).
        bool outlinesKnown = false;
        const Polygon2D<T>* avoid = nullptr;
        Vec2 outlinesA{};
        Vec2 outlinesB{};
        std::vector<std::pair<const Polygon2D<T>*, bool>> metOutlines;
    };

    explicit SimpleCollisionEvasion(std::int32_t target = 0) : CollisionEvasionBase<T>(target) {}

    Path2D<T> calculateEvasionPath(const Vec2& a, const Vec2& b, Area<T>& avoidArea, Polygon2D<T>* islands) override;
    // The vertex of the boundary around P that can be seen from P and lies on the shortest way from
    // P through it to the travel's other end, or P.
    Vec2 findFirstPoint(const Vec2& p, const Vec2& other, Area<T>& avoidArea, Polygon2D<T>* islands) const;
    // Whether the node's own outline is an obstacle for this evader's target.
    bool isObstacle(const Polygon2D<T>& node, Polygon2D<T>* islands) const;
    // Whether the segment AB shares a point with an obstacle boundary of the node or of a
    // polygon nested in it.
    bool meetsObstacle(const Polygon2D<T>* node, const Vec2& a, const Vec2& b, Polygon2D<T>* islands) const;
    // Whether the segment AB shares a point with an obstacle boundary of the avoid tree other than
    // one of its ends alone (where the boundary holds the end and not the other end's line): only
    // then does the clip graph lead the straight travel anywhere but along itself. From the memo's
    // outlines when it holds those of this segment and tree; an answer of no fills them in.
    bool meetsObstacleBesideEnds(const Polygon2D<T>* root, const Vec2& a, const Vec2& b, Polygon2D<T>* islands) const;
    // The clip graph of the obstacles with the travel clipped in; empty without an avoid polygon.
    JointGraph<T> clipPath(Area<T>& avoidArea, Path2D<T>& travel, Polygon2D<T>* islands) const;
    // The walk through the clip graph from the travel's first point to its last. A walk that meets
    // a dead end completes the path straight to the last point; with `failed` given it says so
    // there instead of logging the dead end.
    Path2D<T> calculateSimpleEvasionPath(Polygon2D<T>* islands, JointGraph<T>& graph, Path2D<T>& travel,
                                         bool* failed = nullptr) const;

    // Whether the straight travel (two points) meets the islands' outlines, from the memo when it
    // holds the answer for this travel.
    bool crossesIslands(Polygon2D<T>* islands, Path2D<T>& travel) const;

    bool mMarkDetours = false;
    bool mCheckCrossing = true;
    // Shared with the other evaders of the same islands; null: every pre-check runs.
    std::shared_ptr<CrossingMemo> mCrossingMemo;
};

// The simple evasion with its entering moves cut off from both ends, and every segment between
// points of different detour marks planned again one level deeper (at most ten levels).
template <typename T>
class AdvancedCollisionEvasion : public SimpleCollisionEvasion<T> {
public:
    using Vec2 = glm::vec<2, T>;

    explicit AdvancedCollisionEvasion(std::int32_t target = 0) : SimpleCollisionEvasion<T>(target)
    {
        this->mMarkDetours = true;
        this->mCheckCrossing = true;
    }

    Path2D<T> calculateEvasionPath(const Vec2& a, const Vec2& b, Area<T>& avoidArea, Polygon2D<T>* islands) override;
    Path2D<T> calculateEvasionPathRecursive(const Vec2& a, const Vec2& b, Area<T>& avoidArea, Polygon2D<T>* islands,
                                            std::uint64_t depth);
    void cutoffEnteringMoves(Path2D<T>& path, bool reversed) const;
    // The index of the farthest point after start that can be reached straight from the point
    // before start, on the given side, without crossing an obstacle outline.
    int iterateThroughRemovable(const Path2D<T>& path, int start, bool side) const;

private:
    // An outline that bars the shortcuts when the node deciding it is an obstacle: its own node,
    // or for a hole's outline under the holes target, the band round the hole. Whether it is one
    // is asked only once a shortcut's box meets the outline's (-1 not asked yet).
    struct ObstacleCandidate {
        const Path2D<T>* outline;
        const Polygon2D<T>* decider;
        signed char obstacle;
        // Where the boxes of its runs of edges start in mChunkBoxes; -1 before the first shortcut
        // that meets the outline's box.
        int firstChunk;
    };
    // The edges of an outline whose box a shortcut meets are looked into in runs of this many,
    // each with its box.
    static constexpr int obstacleChunkEdges = 16;

    void collectObstacleEdges(const Polygon2D<T>* node) const;
    bool crossesObstacle(const Vec2& a, const Vec2& b) const;
    bool isObstacleOutline(ObstacleCandidate& candidate) const;
    void collectChunkBoxes(ObstacleCandidate& candidate) const;

    // The outlines of the running evasion that may be obstacles, whose edges a shortcut of the
    // cut-off never crosses (the walk keeps to the outline it goes round, but a straight line
    // pulled tight round it could run through another obstacle nearby). An outline is only looked
    // into where its box meets the shortcut's. Gathered when the first shortcut is tested: most
    // evasions test none.
    mutable std::vector<ObstacleCandidate> mObstacleOutlines;
    mutable std::vector<AABBox2T<T>> mChunkBoxes;
    mutable bool mObstaclesPending = false;
    const Polygon2D<T>* mObstacleRoot = nullptr;
    Polygon2D<T>* mObstacleIslands = nullptr;
};

// The evaders' out-of-line members are instantiated for float member by member in the files that
// define them.
extern template class CollisionEvasionBase<float>;

} // namespace tarn::slicer
