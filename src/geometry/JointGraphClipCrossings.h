#pragma once

// Private to the joint graph's clipping: shared by its self-intersection pass and clipPaths only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Joint.h"

namespace tarn::slicer::intersectDetail {

// The crossings of two clip paths that the first pass of clipPaths leaves uncut. Such a joint
// would only give the kept pieces a point: the passes that settle the cuts never sweep clip
// pieces, and at a joint where only clip pieces meet the walk of clipPaths goes straight on. The
// pass leaves crossings out only when that gives the same pieces as cutting there, and puts their
// points here for the walk to take between the joints of each piece.
//
// A clip segment may also be left uncut where it crosses the region's outline: the outline is
// cut there all the same, and the crossing comes here marked as lying at a joint, so that the walk
// judges the inside and outside at that joint as it would between the pieces of a cut segment.
template <typename T>
class ClipCrossings {
public:
    using Vec2 = glm::vec<2, T>;

    ClipCrossings() = default;
    // It keeps a pointer into its own map.
    ClipCrossings(const ClipCrossings&) = delete;
    ClipCrossings& operator=(const ClipCrossings&) = delete;

    void reserve(std::size_t points) { mPoints.reserve(points); }
    // Adds a crossing on the segment of the path that ends at point `segment`. The crossings of
    // one piece of a segment come one after the other, in point order; a segment entered as
    // several pieces has them put together by seal().
    void add(const Path2D<T>* path, int segment, const Vec2& pos) { mPoints.push_back({pos, rangeFor(path, segment)}); }
    // The same for a crossing at a joint of the graph: that joint when it is given (it stays in
    // the graph while the walk reads the crossings), else the walk looks it up.
    void addAtJoint(const Path2D<T>* path, int segment, const Vec2& pos, const Joint<T>* joint = nullptr)
    {
        const std::uint32_t key = rangeFor(path, segment);
        mLast->atJoint = true;
        mAtJoints = true;
        mPoints.push_back({pos, key | atJointBit});
        mJoints.push_back(joint);
    }
    // Makes the crossings of each segment one run in point order; called once all are added.
    void seal()
    {
        if (!mScattered)
            return;
        const auto before = [this](const Entry& a, const Entry& b) {
            const Key& ka = mKeys[a.key & keyMask];
            const Key& kb = mKeys[b.key & keyMask];
            if (ka.path != kb.path)
                return std::less<const Path2D<T>*>()(ka.path, kb.path);
            if (ka.segment != kb.segment)
                return ka.segment < kb.segment;
            return pointBefore(a.pos, b.pos);
        };
        if (mJoints.empty()) {
            std::sort(mPoints.begin(), mPoints.end(), before);
        } else {
            // The joints go with their crossings: each crossing at a joint takes its joint along.
            std::vector<std::pair<Entry, const Joint<T>*>> both(mPoints.size());
            for (std::size_t i = 0, k = 0; i < mPoints.size(); ++i)
                both[i] = {mPoints[i], (mPoints[i].key & atJointBit) ? mJoints[k++] : nullptr};
            std::sort(both.begin(), both.end(),
                      [&before](const auto& a, const auto& b) { return before(a.first, b.first); });
            mJoints.clear();
            for (std::size_t i = 0; i < both.size(); ++i) {
                mPoints[i] = both[i].first;
                if (mPoints[i].key & atJointBit)
                    mJoints.push_back(both[i].second);
            }
        }
        for (auto& [key, range] : mSegments)
            range.end = range.begin = 0;
        std::uint32_t joints = 0;
        for (std::size_t i = 0; i < mPoints.size(); ++i) {
            const auto index = static_cast<std::uint32_t>(i);
            Range& range = mSegments.find(mKeys[mPoints[i].key & keyMask])->second;
            if (range.end == range.begin) {
                range.begin = index;
                range.joints = joints;
            }
            range.end = index + 1;
            joints += (mPoints[i].key & atJointBit) ? 1 : 0;
        }
        mLast = nullptr;
        mScattered = false;
    }
    bool empty() const { return mPoints.empty(); }
    // Whether some crossing lies at a joint.
    bool atJoints() const { return mAtJoints; }
    void clear()
    {
        mFound = nullptr;
        mPoints.clear();
        mSegments.clear();
        mKeys.clear();
        mLast = nullptr;
        mScattered = false;
        mAtJoints = false;
        mJoints.clear();
    }
    // Calls f with each crossing on the segment strictly between the positions from and to, in
    // the order from `from` to `to`: f(pos), f(pos, atJoint) or f(pos, atJoint, joint) (the joint
    // given with a crossing at a joint, or null).
    template <typename F>
    void between(const Path2D<T>* path, int segment, const Vec2& from, const Vec2& to, F&& f) const
    {
        if (!find(path, segment))
            return;
        const bool rising = pointBefore(from, to);
        const Vec2& low = rising ? from : to;
        const Vec2& high = rising ? to : from;
        const auto begin = mPoints.begin() + mFound->begin;
        const auto end = mPoints.begin() + mFound->end;
        const auto first
            = std::upper_bound(begin, end, low, [](const Vec2& a, const Entry& b) { return pointBefore(a, b.pos); });
        const auto last
            = std::lower_bound(first, end, high, [](const Entry& a, const Vec2& b) { return pointBefore(a.pos, b); });
        if constexpr (std::is_invocable_v<F&, const Vec2&, bool, const Joint<T>*>) {
            // The joints of the segment's crossings at joints are in mJoints in the same order,
            // from the range's first.
            std::size_t joint = mFound->joints;
            for (auto it = begin; it != first; ++it)
                joint += (it->key & atJointBit) ? 1 : 0;
            const auto call = [&](typename std::vector<Entry>::const_iterator at, std::size_t k) {
                const bool atJoint = (at->key & atJointBit) != 0;
                f(at->pos, atJoint, atJoint ? mJoints[k] : nullptr);
            };
            if (rising) {
                for (auto it = first; it != last; ++it) {
                    call(it, joint);
                    joint += (it->key & atJointBit) ? 1 : 0;
                }
            } else {
                for (auto it = first; it != last; ++it)
                    joint += (it->key & atJointBit) ? 1 : 0;
                for (auto it = last; it != first;) {
                    --it;
                    if (it->key & atJointBit)
                        --joint;
                    call(it, joint);
                }
            }
        } else {
            const auto call = [&f](const Entry& entry) {
                if constexpr (std::is_invocable_v<F&, const Vec2&, bool>)
                    f(entry.pos, (entry.key & atJointBit) != 0);
                else
                    f(entry.pos);
            };
            if (rising) {
                for (auto it = first; it != last; ++it)
                    call(*it);
            } else {
                for (auto it = last; it != first;)
                    call(*--it);
            }
        }
    }

    // Whether some crossing on the segment lies at a joint.
    bool atJointOn(const Path2D<T>* path, int segment) const { return find(path, segment) && mFound->atJoint; }

private:
    struct Key {
        const Path2D<T>* path;
        int segment;
        bool operator==(const Key& other) const { return path == other.path && segment == other.segment; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return std::hash<const void*>()(key.path) ^ (static_cast<std::size_t>(key.segment) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct Range {
        std::uint32_t begin;
        std::uint32_t end;
        // The segment's place in mKeys.
        std::uint32_t key;
        // Some crossing on the segment lies at a joint.
        bool atJoint = false;
        // The crossings at joints before the range's first, in all the ranges before it: where
        // the range's joints begin in mJoints.
        std::uint32_t joints = 0;
    };
    // A crossing names its segment by its place in mKeys, with atJointBit for one at a joint (a
    // graph has a crossing for nearly every two clip paths that cross, so an entry is kept small).
    static constexpr std::uint32_t atJointBit = 0x80000000u;
    static constexpr std::uint32_t keyMask = ~atJointBit;
    struct Entry {
        Vec2 pos;
        std::uint32_t key;
    };

    // The key of the segment's range, which takes the crossing about to be added: the range is
    // made on the segment's first crossing and left in mLast.
    std::uint32_t rangeFor(const Path2D<T>* path, int segment)
    {
        const auto index = static_cast<std::uint32_t>(mPoints.size());
        const Key key{path, segment};
        // The crossings of one segment mostly come one after the other.
        if (!mLast || !(mLastKey == key)) {
            const auto [at, made]
                = mSegments.try_emplace(key, Range{index, index, static_cast<std::uint32_t>(mKeys.size()), false,
                                                   static_cast<std::uint32_t>(mJoints.size())});
            if (made)
                mKeys.push_back(key);
            mLast = &at->second;
            mLastKey = key;
        }
        if (mLast->end != index)
            mScattered = true;
        mLast->end = index + 1;
        return mLast->key;
    }
    // Points mFound at the segment's range; false when it has no crossings. The walk asks for the
    // pieces of one segment one after the other, so the last range found is tried first.
    bool find(const Path2D<T>* path, int segment) const
    {
        const Key key{path, segment};
        if (mFound && mFoundKey == key)
            return true;
        const auto found = mSegments.find(key);
        if (found == mSegments.end())
            return false;
        mFound = &found->second;
        mFoundKey = key;
        return true;
    }

    // The crossings, those of each segment together in point order once sealed.
    std::vector<Entry> mPoints;
    std::unordered_map<Key, Range, KeyHash> mSegments;
    // For each crossing at a joint, in the order of the crossings: the joint given with it, or
    // null.
    std::vector<const Joint<T>*> mJoints;
    // Every segment with crossings, in the order of its first.
    std::vector<Key> mKeys;
    // A segment's crossings are not one run yet.
    bool mScattered = false;
    // Some crossing lies at a joint.
    bool mAtJoints = false;
    // The range of the segment added to last (elements of the map stay where they are), and its
    // key.
    Range* mLast = nullptr;
    Key mLastKey{nullptr, 0};
    // The range that between() found last, and its key (a collector serves the one walk that
    // reads it).
    mutable const Range* mFound = nullptr;
    mutable Key mFoundKey{nullptr, 0};
};

// The crossings that the running clipPaths call of this thread collects, or null: the first pass
// of that call reads it, no other pass.
template <typename T>
ClipCrossings<T>*& clipCrossingsOfThread();

} // namespace tarn::slicer::intersectDetail
