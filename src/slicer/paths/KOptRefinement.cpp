#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Assert.h"
#include "slicer/paths/OptimizableElement.h"

namespace tarn::slicer {

// Defined with the greedy ordering: records the paths turned on this thread (null stops).
void beginTurnJournal(std::vector<std::pair<Path2D<float>*, Path2D<float>>>* journal);

namespace {

template <typename T>
void collectPaths(const OptimizableElementBase<T>& element, std::vector<const Path2D<T>*>& out)
{
    for (const OptimizableElementBase<T>* child : element.children()) {
        if (child->type() == ElementKind::Path) {
            if (const Path2D<T>* path = static_cast<const OptimizableElement<Path2D<T>>*>(child)->data())
                out.push_back(path);
        } else {
            collectPaths(*child, out);
        }
    }
}

} // namespace

// The squared distances between the children of a k-opt search by position (from * width + to),
// each valid while the element's move count is the one it was measured at: any move turns leaves
// and paths, so it invalidates all of them. Elements with more children measure each time
// (the table grows with the square).
template <typename T>
struct KOptDistanceCache {
    static constexpr std::size_t maxWidth = 1024;

    // A measured value and the moves of the search (+ 1) when it was measured; 0 for never. A
    // search makes at most a few passes of n^3 moves (n <= maxWidth): the count fits.
    struct Entry {
        T value = T(0);
        std::uint32_t stamp = 0;
    };

    KOptDistanceCache(std::size_t count, std::size_t moves) : width(count), movesBefore(moves), distance(count * count), connection(count) {}

    std::uint32_t stamp(std::size_t moves) const { return static_cast<std::uint32_t>(moves - movesBefore + 1); }

    // The entry's value, measured again when the search has moved since it was measured.
    template <typename Measure>
    T valueOf(Entry& entry, std::size_t moves, const Measure& measure) const
    {
        const std::uint32_t now = stamp(moves);
        if (entry.stamp != now) {
            entry.value = measure();
            entry.stamp = now;
        }
        return entry.value;
    }

    std::size_t width;
    std::size_t movesBefore;
    std::vector<Entry> distance;
    // The lengths of the connections into each position (connectionLength).
    std::vector<Entry> connection;
};

template <typename T>
T OptimizableElementBase<T>::moveDistance(std::size_t from, std::size_t to) const
{
    const auto measure = [&] {
        const Result r = elementDistance(mChildren[from], mChildren[to]);
        return r.fromLeaf == nullptr || r.toLeaf == nullptr ? T(-1) : r.distance;
    };
    KOptDistanceCache<T>* cache = mDistanceCache;
    if (cache == nullptr || from >= cache->width || to >= cache->width)
        return measure();
    return cache->valueOf(cache->distance[from * cache->width + to], mKOptMoves, measure);
}

template <typename T>
T OptimizableElementBase<T>::treeTravel() const
{
    // The travel of the whole tree this element belongs to, in drawing order: a move turns leaves
    // whose other connections lie on other levels (the way into a moved child, the way out of the
    // last one), so only the whole tree tells whether a refinement shortened the travel.
    const OptimizableElementBase* top = this;
    while (top->mParent != nullptr)
        top = top->mParent;
    std::vector<const Path2D<T>*> paths;
    collectPaths(*top, paths);
    T total = T(0);
    for (std::size_t i = 1; i < paths.size(); ++i) {
        if (!paths[i - 1]->empty() && !paths[i]->empty())
            total += glm::distance(paths[i - 1]->lastPos(), paths[i]->frontPos());
    }
    return total;
}

template <typename T>
T OptimizableElementBase<T>::connectionLength(std::size_t position) const
{
    const auto measure = [&] {
        if (mLoopClosed && position + 1 == mChildren.size())
            return T(0);
        const OptimizableElementBase* before = mChildren[position - 1];
        const OptimizableElementBase* after = mChildren[position];
        if (before->mEndLeaf == nullptr || after->mStartLeaf == nullptr || before->mEndLeaf->data() == nullptr
            || after->mStartLeaf->data() == nullptr)
            return T(-1);
        return glm::distance(after->mStartLeaf->data()->frontPos(), before->mEndLeaf->data()->lastPos());
    };
    KOptDistanceCache<T>* cache = mDistanceCache;
    if (cache == nullptr || position >= cache->width)
        return measure();
    return cache->valueOf(cache->connection[position], mKOptMoves, measure);
}

template <typename T>
T OptimizableElementBase<T>::optimizeOnlyKOpt(T threshold, int limit)
{
    for (OptimizableElementBase* child : mChildren)
        child->optimizeOnlyKOpt(threshold, limit);
    return optimizeKOpt(threshold, limit);
}

template <typename T>
T OptimizableElementBase<T>::optimizeKOpt(T threshold, int limit)
{
    if ((mDrawOrder != DrawingOrder::Optimizable && mDrawOrder != DrawingOrder::Circulatable) || mChildren.size() < 4)
        return T(0);
    // A free end closes the list into a loop through a second entry of the first child, which no
    // move displaces; the loop is opened again afterwards.
    // The moves judge a connection by its best orientation, while the elements inside a moved run
    // keep theirs: the state before is kept, and restored when the travel came out longer.
    const Children savedOrder = mChildren;
    std::vector<std::pair<Leaf*, Leaf*>> savedLeaves;
    savedLeaves.reserve(mChildren.size());
    for (const OptimizableElementBase* child : mChildren)
        savedLeaves.emplace_back(child->mStartLeaf, child->mEndLeaf);
    const T before = treeTravel();
    std::vector<std::pair<Path2D<T>*, Path2D<T>>> journal;
    std::optional<KOptDistanceCache<T>> cache;
    // The cache and the journal are this call's: neither outlives the search, also when it throws
    // (the thread goes on to run other work items).
    struct Uninstall {
        OptimizableElementBase* element;
        ~Uninstall()
        {
            element->mDistanceCache = nullptr;
            beginTurnJournal(nullptr);
        }
    };
    T result;
    {
        const Uninstall uninstall{this};
        beginTurnJournal(&journal);
        const bool closed = mChildren.back()->mEndLeaf == nullptr;
        if (closed) {
            mChildren.back()->mEndLeaf = mChildren.front()->mStartLeaf;
            mChildren.push_back(mChildren.front());
            mLoopClosed = true;
        }
        if (mChildren.size() <= KOptDistanceCache<T>::maxWidth) {
            cache.emplace(mChildren.size(), mKOptMoves);
            mDistanceCache = &*cache;
        }
        result = mChildren.size() > 4 ? threeOpt(threshold, limit) : twoOpt(threshold, limit);
        if (closed) {
            mLoopClosed = false;
            mChildren.pop_back();
            mChildren.back()->mEndLeaf = nullptr;
        }
    }
    if (treeTravel() > before) {
        for (auto it = journal.rbegin(); it != journal.rend(); ++it)
            *it->first = std::move(it->second);
        mChildren = savedOrder;
        for (std::size_t i = 0; i < mChildren.size(); ++i) {
            mChildren[i]->mStartLeaf = savedLeaves[i].first;
            mChildren[i]->mEndLeaf = savedLeaves[i].second;
        }
        result = T(0);
    }
    return result;
}

namespace {

// The summary of a move search: the old lengths of the first pass and the new lengths of each
// pass.
template <typename T>
struct KOptSums {
    T oldSum = T(0);
    T newSum = T(0);

    void add(const std::pair<T, T>& lengths, bool firstPass)
    {
        if (lengths.first == T(0))
            return;
        if (firstPass)
            oldSum += lengths.first;
        newSum += lengths.second;
    }
    T ratio() const { return oldSum > T(0) ? (oldSum - newSum) / oldSum : T(0); }
};

// Runs move passes until one makes no move, at most limit - 1 of them. A pass calls
// visit(record) for each move position; record(lengths) notes one move's result. Returns the
// relative shortening of the last pass with a move.
template <typename T, typename Pass>
T runKOptPasses(int limit, Pass&& pass)
{
    T result = T(0);
    KOptSums<T> sums;
    for (int number = 1; number < limit; ++number) {
        sums.newSum = T(0);
        bool moved = false;
        pass([&](const std::pair<T, T>& lengths) {
            sums.add(lengths, number == 1);
            moved = moved || lengths.first != lengths.second;
        });
        if (!moved)
            break;
        result = sums.ratio();
    }
    return result;
}

} // namespace

template <typename T>
T OptimizableElementBase<T>::twoOpt(T, int limit)
{
    if (limit < 2 || mChildren.size() <= 2)
        return T(0);
    return runKOptPasses<T>(limit, [&](auto&& record) {
        for (std::size_t i = 1; i + 1 < mChildren.size(); ++i) {
            for (std::size_t j = i + 1; j < mChildren.size(); ++j)
                record(reverseSegmentIfBetter(i, j, T(-1)));
        }
    });
}

template <typename T>
T OptimizableElementBase<T>::threeOpt(T, int limit)
{
    if (limit < 2 || mChildren.size() <= 3)
        return T(0);
    const std::size_t n = mChildren.size();
    return runKOptPasses<T>(limit, [&](auto&& record) {
        for (std::size_t i = 1; i + 2 < n; ++i) {
            for (std::size_t j = i + 1; j < std::min(i + 6, n - 1); ++j) {
                for (std::size_t k = j + 1; k < n; ++k)
                    record(reverseSegmentIfBetter(i, j, k));
            }
        }
    });
}

template <typename T>
std::pair<T, T> OptimizableElementBase<T>::reverseSegmentIfBetter(std::size_t i, std::size_t j, T oldLength)
{
    OptimizableElementBase* beforeI = mChildren[i - 1];
    OptimizableElementBase* beforeJ = mChildren[j - 1];
    OptimizableElementBase* atI = mChildren[i];
    OptimizableElementBase* atJ = mChildren[j];
    if (oldLength < T(0)) {
        const T first = connectionLength(i);
        const T second = connectionLength(j);
        if (first < T(0) || second < T(0)) {
            reportAssertion("false", "Cannot calculate original distance in KOpt (2 pairs)");
            return {T(0), T(0)};
        }
        oldLength = first + second;
    }
    // Distances are not negative: a move whose first new connection alone is not shorter than the
    // old ones is rejected without measuring the second (exactly the outcome of the full sum).
    const T da = moveDistance(i - 1, j - 1);
    if (da < T(0) || !(oldLength > std::sqrt(da)))
        return {oldLength, oldLength};
    const T db = moveDistance(i, j);
    if (db < T(0))
        return {oldLength, oldLength};
    const T newLength = std::sqrt(da) + std::sqrt(db);
    if (!(oldLength > newLength))
        return {oldLength, oldLength};
    // The move is made: the connections with the leaves to turn (what was measured above).
    const Result a = elementDistance(beforeI, beforeJ);
    const Result b = elementDistance(atI, atJ);
    beforeI->mEndLeaf = a.fromLeaf;
    beforeJ->mStartLeaf = a.toLeaf;
    atI->mEndLeaf = b.fromLeaf;
    atJ->mStartLeaf = b.toLeaf;
    applyDistanceResult(a);
    Result entryHalf = b;
    if (atI == beforeJ) {
        // A run of one: its exit was just turned as the entry of the first connection.
        entryHalf.fromLeaf = nullptr;
    }
    applyDistanceResult(entryHalf);
    std::reverse(mChildren.begin() + static_cast<std::ptrdiff_t>(i), mChildren.begin() + static_cast<std::ptrdiff_t>(j));
    ++mKOptMoves;
    return {oldLength, newLength};
}

template <typename T>
std::pair<T, T> OptimizableElementBase<T>::reverseSegmentIfBetter(std::size_t i, std::size_t j, std::size_t k)
{
    const T d1 = connectionLength(i);
    const T d2 = connectionLength(j);
    if (d1 < T(0) || d2 < T(0)) {
        reportAssertion("false", "Cannot calculate original distance in KOpt (3 pairs 1st)");
        return {T(0), T(0)};
    }
    // The 2-opt move (i, j) does not depend on k: tested once while nothing moves.
    std::pair<T, T> r{d1 + d2, d1 + d2};
    if (!(mRejectedI == i && mRejectedJ == j && mRejectedAt == mKOptMoves)) {
        r = reverseSegmentIfBetter(i, j, d1 + d2);
        if (r.first != r.second)
            return r;
        mRejectedI = i;
        mRejectedJ = j;
        mRejectedAt = mKOptMoves;
    }
    const T d3 = connectionLength(k);
    if (d3 < T(0)) {
        reportAssertion("false", "Cannot calculate original distance in KOpt (3 pairs last)");
        return {T(0), T(0)};
    }
    r = reverseSegmentIfBetter(j, k, d2 + d3);
    if (r.first != r.second)
        return r;

    OptimizableElementBase* beforeI = mChildren[i - 1];
    OptimizableElementBase* beforeJ = mChildren[j - 1];
    OptimizableElementBase* beforeK = mChildren[k - 1];
    OptimizableElementBase* atI = mChildren[i];
    OptimizableElementBase* atJ = mChildren[j];
    OptimizableElementBase* atK = mChildren[k];
    // As in the 2-opt test: each partial sum of the new connections bounds the whole from below.
    const T oldLength = d1 + d2 + d3;
    const T da = moveDistance(i - 1, j);
    if (da < T(0) || !(oldLength > std::sqrt(da)))
        return {oldLength, oldLength};
    const T db = moveDistance(k - 1, i);
    if (db < T(0) || !(oldLength > std::sqrt(da) + std::sqrt(db)))
        return {oldLength, oldLength};
    const T dc = moveDistance(j - 1, k);
    if (dc < T(0))
        return {oldLength, oldLength};
    const T newLength = std::sqrt(da) + std::sqrt(db) + std::sqrt(dc);
    if (!(oldLength > newLength))
        return {oldLength, oldLength};
    const Result a = elementDistance(beforeI, atJ);
    const Result b = elementDistance(beforeK, atI);
    const Result c = elementDistance(beforeJ, atK);
    applyDistanceResult(a);
    applyDistanceResult(b);
    applyDistanceResult(c);
    beforeI->mEndLeaf = a.fromLeaf;
    atJ->mStartLeaf = a.toLeaf;
    beforeK->mEndLeaf = b.fromLeaf;
    atI->mStartLeaf = b.toLeaf;
    beforeJ->mEndLeaf = c.fromLeaf;
    atK->mStartLeaf = c.toLeaf;
    // pi, [i .. pj], [j .. pk], k becomes pi, [j .. pk], [i .. pj], k.
    std::rotate(mChildren.begin() + static_cast<std::ptrdiff_t>(i), mChildren.begin() + static_cast<std::ptrdiff_t>(j),
                mChildren.begin() + static_cast<std::ptrdiff_t>(k));
    ++mKOptMoves;
    return {oldLength, newLength};
}

template <typename T>
typename OptimizableElementBase<T>::Result OptimizableElementBase<T>::elementDistance(OptimizableElementBase* a,
                                                                                      OptimizableElementBase* b) const
{
    Result best;
    // The first child is where this element is entered: its entry leaf never changes, also where
    // it stands a second time at the end of a list closed into a loop.
    const bool entryFixed = b == mChildren.front();
    if (entryFixed && mLoopClosed) {
        // Back into the first child at the end of the loop: not drawn, no cost, nothing turned.
        best.distance = T(0);
        best.fromLeaf = a->mEndLeaf != nullptr ? a->mEndLeaf : a->mEndCandidates.front();
        best.toLeaf = b->mStartLeaf;
        return best;
    }
    // Exits in the sub-element a is entered by and entries in the one b is left by are passed over
    // (isInSameSubElement).
    const OptimizableElementBase* enteredBy =
        a->mEndCandidates.size() > 1 && a->mStartLeaf != nullptr ? a->subElementHolding(a->mStartLeaf) : nullptr;
    const OptimizableElementBase* leftBy =
        b->mStartCandidates.size() > 1 && b->mEndLeaf != nullptr ? b->subElementHolding(b->mEndLeaf) : nullptr;
    for (Leaf* e : a->mEndCandidates) {
        if (e->data() == nullptr || (enteredBy != nullptr && enteredBy->holds(e)))
            continue;
        if (entryFixed) {
            if (b->mStartLeaf != nullptr && b->mStartLeaf->data() != nullptr) {
                Result r = calculateMinDistance(e, b->mStartLeaf, a->mStartLeaf, b->mStartLeaf);
                if (r.distance < best.distance)
                    best = r;
            }
            continue;
        }
        for (Leaf* s : b->mStartCandidates) {
            if (s->data() == nullptr || (leftBy != nullptr && leftBy->holds(s)))
                continue;
            Result r = calculateMinDistance(e, s, a->mStartLeaf, b->mEndLeaf);
            if (r.distance < best.distance)
                best = r;
        }
    }
    return best;
}

template float OptimizableElementBase<float>::treeTravel() const;
template float OptimizableElementBase<float>::connectionLength(std::size_t) const;
template float OptimizableElementBase<float>::optimizeOnlyKOpt(float, int);
template float OptimizableElementBase<float>::optimizeKOpt(float, int);
template float OptimizableElementBase<float>::twoOpt(float, int);
template float OptimizableElementBase<float>::threeOpt(float, int);
template std::pair<float, float> OptimizableElementBase<float>::reverseSegmentIfBetter(std::size_t, std::size_t, float);
template std::pair<float, float> OptimizableElementBase<float>::reverseSegmentIfBetter(std::size_t, std::size_t, std::size_t);
template OptimizableElementBase<float>::Result OptimizableElementBase<float>::elementDistance(OptimizableElementBase*,
                                                                                              OptimizableElementBase*) const;
template float OptimizableElementBase<float>::moveDistance(std::size_t, std::size_t) const;

} // namespace tarn::slicer
