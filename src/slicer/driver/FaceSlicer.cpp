#include "slicer/driver/FaceSlicer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Assert.h"
#include "core/WorkSharing.h"
#include "geometry/JointGraph.h"
#include "geometry/PathSimplifier.h"
#include "geometry/Polygon2D.h"
#include "mesh/MeshGraph.h"
#include "mesh/MeshOperations.h"
#include "slicer/driver/ChainOrder.h"
#include "slicer/driver/WorldTransformator.h"

namespace tarn::slicer {

// ---- FaceSlicerElement --------------------------------------------------------------------------------

template <typename T>
FaceSlicerElement<T>::FaceSlicerElement(FaceSlicerElement&& other) noexcept
    : contour(std::move(other.contour)), openPaths(std::move(other.openPaths))
{
}

template <typename T>
FaceSlicerElement<T>& FaceSlicerElement<T>::operator=(FaceSlicerElement&& other) noexcept
{
    if (this != &other) {
        for (Path2D<T>* path : openPaths)
            delete path;
        contour = std::move(other.contour);
        openPaths = std::move(other.openPaths);
    }
    return *this;
}

template <typename T>
FaceSlicerElement<T>::~FaceSlicerElement()
{
    for (Path2D<T>* path : openPaths)
        delete path;
}

template <typename T>
DynamicArray<Path2D<T>*> FaceSlicerElement<T>::takeOpenPaths()
{
    DynamicArray<Path2D<T>*> taken;
    std::swap(taken, openPaths);
    return taken;
}

// ---- Events and sweep ---------------------------------------------------------------------------------

template <typename T>
FaceSlicer<T>::FaceSlicer(const Meshes& meshes) : mMeshes(meshes)
{
    for (const SliceMesh<T>* mesh : mMeshes) {
        if (mesh != nullptr)
            collectEvents(*mesh);
    }
}

template <typename T>
void FaceSlicer<T>::collectEvents(const SliceMesh<T>& mesh)
{
    if (std::find(mMeshes.begin(), mMeshes.end(), &mesh) == mMeshes.end())
        mMeshes.push_back(const_cast<SliceMesh<T>*>(&mesh));

    // The mesh in slicing coordinates: where the transformator moves the vertices only, their
    // moved points beside the mesh itself (whose faces and halfedge numbers they keep); where it
    // rebuilds the faces, its copy (a mesh without transformator is taken as it is, in its own
    // frame; the pipeline gives every mesh a transformator before slicing).
    const GraphMesh* graph = mesh.mMesh;
    std::unique_ptr<GraphMesh> copy;
    std::vector<typename GraphMesh::Point> points;
    if (mesh.mTransformator) {
        if (auto moved = mesh.mTransformator->slicePoints(mesh)) {
            points = std::move(*moved);
        } else {
            copy = mesh.mTransformator->toSlice(mesh);
            graph = copy.get();
        }
    }
    if (graph == nullptr) {
        if (!mesh.mTransformator)
            return;
        // A record without mesh slices as an empty one.
        mHalfedgeBase.push_back(mHalfedgeCount);
        mSlotMeshes.push_back(&mesh);
        mSorted = false;
        return;
    }
    const GraphMesh& source = *graph;
    const bool moved = !copy && mesh.mTransformator != nullptr;
    const auto pointOf = [&](VertexHandle vertex) {
        return moved ? Vec3(points[static_cast<std::size_t>(vertex.idx())]) : Vec3(source.point(vertex));
    };

    // Every read gets its own range of chain-end slots: the halfedges of its mesh.
    const auto slot = static_cast<std::uint32_t>(mHalfedgeBase.size());
    mHalfedgeBase.push_back(mHalfedgeCount);
    mSlotMeshes.push_back(&mesh);
    mHalfedgeCount += source.n_halfedges();
    // The faces are read in ranges, on borrowed workers where there are idle ones: a first pass
    // counts each range's sliceable faces, a second writes them in face order straight into their
    // places in the face list.
    const std::size_t faceCount = source.n_faces();
    constexpr std::size_t facesPerRange = 8192;
    const std::size_t rangeCount = (faceCount + facesPerRange - 1) / facesPerRange;
    struct FaceRange {
        std::size_t kept = 0;
        std::size_t first = 0;
        T lowest = std::numeric_limits<T>::max();
        T highest = std::numeric_limits<T>::lowest();
        std::vector<FlatFace> flatFaces;
    };
    std::vector<FaceRange> ranges(rangeCount);
    // The face's vertices, or false when it is not sliced: deleted, horizontal (never cut) or
    // without finite heights (cannot be).
    const auto readFace = [&](std::size_t index, MeshFace& face, T& zmin, T& zmax) {
        const auto faceHandle = source.face_handle(static_cast<unsigned int>(index));
        if (source.has_face_status() && source.status(faceHandle).deleted())
            return false;
        const auto h = source.halfedge_handle(faceHandle);
        const auto hAB = source.next_halfedge_handle(h);
        const auto hBC = source.next_halfedge_handle(hAB);
        face.vertices = {pointOf(source.to_vertex_handle(h)), pointOf(source.to_vertex_handle(hAB)),
                         pointOf(source.to_vertex_handle(hBC))};
        zmin = std::min({face.vertices[0].z, face.vertices[1].z, face.vertices[2].z});
        zmax = std::max({face.vertices[0].z, face.vertices[1].z, face.vertices[2].z});
        if (!(zmin < zmax) || !std::isfinite(zmin) || !std::isfinite(zmax))
            return false;
        face.face = faceHandle.idx();
        face.edges = {h.idx(), hAB.idx(), hBC.idx()};
        return true;
    };
    shareWork(rangeCount, [&](std::size_t r) {
        FaceRange& range = ranges[r];
        const std::size_t end = std::min(faceCount, (r + 1) * facesPerRange);
        MeshFace face;
        T zmin = T(0);
        T zmax = T(0);
        for (std::size_t index = r * facesPerRange; index < end; ++index) {
            zmin = zmax = std::numeric_limits<T>::quiet_NaN();
            if (!readFace(index, face, zmin, zmax)) {
                // A horizontal face gives no events: kept as a flat top or bottom, by its winding (a
                // face of an outward mesh runs counter-clockwise seen from outside).
                if (zmin == zmax && std::isfinite(zmin)) {
                    const Vec2 a(face.vertices[0]);
                    const Vec2 b(face.vertices[1]);
                    const Vec2 c(face.vertices[2]);
                    const T turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                    if (turn != T(0))
                        range.flatFaces.push_back({zmin, {a, b, c}, slot, turn > T(0)});
                }
                continue;
            }
            ++range.kept;
            range.lowest = std::min(range.lowest, zmin);
            range.highest = std::max(range.highest, zmax);
        }
    });
    std::size_t kept = mFaces.size();
    for (FaceRange& range : ranges) {
        range.first = kept;
        kept += range.kept;
        mLowest = std::min(mLowest, range.lowest);
        mHighest = std::max(mHighest, range.highest);
        mFlatFaces.insert(mFlatFaces.end(), range.flatFaces.begin(), range.flatFaces.end());
    }
    std::stable_sort(mFlatFaces.begin(), mFlatFaces.end(), [](const FlatFace& a, const FlatFace& b) { return a.z < b.z; });
    mFaces.resize(kept);
    shareWork(rangeCount, [&](std::size_t r) {
        const std::size_t end = std::min(faceCount, (r + 1) * facesPerRange);
        std::size_t place = ranges[r].first;
        T zmin = T(0);
        T zmax = T(0);
        MeshFace face;
        face.meshSlot = slot;
        for (std::size_t index = r * facesPerRange; index < end; ++index) {
            if (!readFace(index, face, zmin, zmax))
                continue;
            const auto faceHandle = source.face_handle(static_cast<unsigned int>(index));
            const T nz = moved ? MeshOperations<float>::faceNormalAt(source, faceHandle, points).z : source.normal(faceHandle).z;
            face.angle = std::isfinite(nz) ? std::asin(std::clamp(nz, T(-1), T(1))) : T(0);
            mFaces[place++] = face;
        }
    });
    mSorted = false;
}

template <typename T>
bool FaceSlicer<T>::hasFlatTopsBetween(T from, T below) const
{
    auto at = std::lower_bound(mFlatFaces.begin(), mFlatFaces.end(), from, [](const FlatFace& face, T height) { return face.z < height; });
    for (; at != mFlatFaces.end() && at->z < below; ++at)
        if (at->up)
            return true;
    return false;
}

template <typename T>
std::vector<typename FaceSlicer<T>::SlicePath> FaceSlicer<T>::flatFacesBetween(T from, T below, bool up) const
{
    std::vector<SlicePath> faces;
    auto at = std::lower_bound(mFlatFaces.begin(), mFlatFaces.end(), from, [](const FlatFace& face, T height) { return face.z < height; });
    for (; at != mFlatFaces.end() && at->z < below; ++at) {
        if (at->up != up)
            continue;
        SlicePath& path = faces.emplace_back();
        path.closed = true;
        path.mesh = mSlotMeshes[at->meshSlot];
        path.meshSlot = at->meshSlot;
        // Clockwise, as the chains run round material.
        const Vec2& a = at->corners[0];
        const Vec2& b = at->corners[1];
        const Vec2& c = at->corners[2];
        const bool counterClockwise = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > T(0);
        path.points.push_back(a);
        path.points.push_back(counterClockwise ? c : b);
        path.points.push_back(counterClockwise ? b : c);
    }
    return faces;
}

template <typename T>
bool FaceSlicer<T>::shouldBeActive(const Sweep& sweep, std::uint32_t face) const
{
    return mStartRank[face] < sweep.startCount && mEndRank[face] >= sweep.endCount;
}

template <typename T>
void FaceSlicer<T>::activate(Sweep& sweep, std::uint32_t face)
{
    if (sweep.activePosition[face] >= 0)
        return;
    sweep.activePosition[face] = static_cast<std::int32_t>(sweep.active.size());
    sweep.active.push_back(face);
}

template <typename T>
void FaceSlicer<T>::deactivate(Sweep& sweep, std::uint32_t face)
{
    const std::int32_t position = sweep.activePosition[face];
    if (position < 0)
        return;
    const std::uint32_t last = sweep.active.back();
    sweep.active[static_cast<std::size_t>(position)] = last;
    sweep.activePosition[last] = position;
    sweep.active.pop_back();
    sweep.activePosition[face] = -1;
}

namespace {

// A key whose unsigned order is the order of the finite height it stands for (both zeros alike).
std::uint32_t heightKey(float height)
{
    const auto bits = std::bit_cast<std::uint32_t>(height == 0.0f ? 0.0f : height);
    return (bits & 0x80000000u) != 0 ? ~bits : bits ^ 0x80000000u;
}

// Sorts (height, face) pairs given in face order by height, ties in face order: the order of
// sorting the pairs themselves. A stable radix sort on the height's key, 11 bits a round.
void sortHeightsOfFaces(std::vector<std::pair<float, std::uint32_t>>& order)
{
    constexpr int bits = 11;
    constexpr int rounds = 3;
    constexpr std::size_t buckets = std::size_t(1) << bits;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        keyed[i] = {heightKey(order[i].first), static_cast<std::uint32_t>(i)};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> other(order.size());
    std::vector<std::uint32_t> counts(rounds * buckets);
    const auto digit = [](std::uint32_t key, int round) { return (key >> (round * bits)) & (buckets - 1); };
    for (const auto& k : keyed)
        for (int r = 0; r < rounds; ++r)
            ++counts[r * buckets + digit(k.first, r)];
    for (int r = 0; r < rounds && !keyed.empty(); ++r) {
        std::uint32_t* c = counts.data() + r * buckets;
        if (c[digit(keyed.front().first, r)] == keyed.size())
            continue;
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            sum = std::exchange(c[b], sum) + sum;
        for (const auto& k : keyed)
            other[c[digit(k.first, r)]++] = k;
        keyed.swap(other);
    }
    std::vector<std::pair<float, std::uint32_t>> sorted(order.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        sorted[i] = order[keyed[i].second];
    order.swap(sorted);
}

} // namespace

// Puts the faces in both orders and starts the own sweep again below everything.
template <typename T>
void FaceSlicer<T>::putInOrder()
{
    if (mSorted)
        return;
    // Ties keep the faces' order (the index breaks them).
    const auto n = static_cast<std::uint32_t>(mFaces.size());
    std::vector<std::pair<T, std::uint32_t>> starts(n);
    std::vector<std::pair<T, std::uint32_t>> ends(n);
    for (std::uint32_t f = 0; f < n; ++f) {
        const auto& v = mFaces[f].vertices;
        starts[f] = {std::min({v[0].z, v[1].z, v[2].z}), f};
        ends[f] = {std::max({v[0].z, v[1].z, v[2].z}), f};
    }
    shareWork(2, [&starts, &ends](std::size_t which) {
        auto& order = which == 0 ? starts : ends;
        sortHeightsOfFaces(order);
    });
    mStarts.resize(n);
    mEnds.resize(n);
    mStartHeights.resize(n);
    mEndHeights.resize(n);
    mStartRank.resize(n);
    mEndRank.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        mStartHeights[i] = starts[i].first;
        mStarts[i] = starts[i].second;
        mEndHeights[i] = ends[i].first;
        mEnds[i] = ends[i].second;
        mStartRank[mStarts[i]] = i;
        mEndRank[mEnds[i]] = i;
    }
    mSorted = true;
    mSweep = newSweep();
}

template <typename T>
typename FaceSlicer<T>::Sweep FaceSlicer<T>::newSweep() const
{
    TARN_ASSERT(mSorted, "A sweep of faces that are not in order");
    Sweep sweep;
    sweep.activePosition.assign(mFaces.size(), -1);
    return sweep;
}

template <typename T>
T FaceSlicer<T>::setHeight(T height)
{
    if (std::isnan(height))
        return height;
    putInOrder();
    return setHeight(height, mSweep);
}

template <typename T>
T FaceSlicer<T>::setHeight(T height, Sweep& sweep) const
{
    if (std::isnan(height) || height == sweep.lastHeight)
        return height;

    const std::size_t startCount =
        static_cast<std::size_t>(std::upper_bound(mStartHeights.begin(), mStartHeights.end(), height) - mStartHeights.begin());
    const std::size_t endCount =
        static_cast<std::size_t>(std::lower_bound(mEndHeights.begin(), mEndHeights.end(), height) - mEndHeights.begin());
    const std::size_t startFrom = std::min(startCount, sweep.startCount);
    const std::size_t startTo = std::max(startCount, sweep.startCount);
    const std::size_t endFrom = std::min(endCount, sweep.endCount);
    const std::size_t endTo = std::max(endCount, sweep.endCount);
    sweep.startCount = startCount;
    sweep.endCount = endCount;
    // Only the faces whose start or end lies between the two heights can change.
    const auto update = [&](std::uint32_t face) {
        if (shouldBeActive(sweep, face))
            activate(sweep, face);
        else
            deactivate(sweep, face);
    };
    for (std::size_t i = startFrom; i < startTo; ++i)
        update(mStarts[i]);
    for (std::size_t i = endFrom; i < endTo; ++i)
        update(mEnds[i]);
    sweep.lastHeight = height;
    return height;
}

// ---- Cutting and chaining -----------------------------------------------------------------------------

namespace {

// The point where the plane at h crosses the edge from low to high (low.z <= h <= high.z, low.z < high.z).
template <typename T>
glm::vec<2, T> crossing(const glm::vec<3, T>& low, const glm::vec<3, T>& high, T h)
{
    const double t = (static_cast<double>(h) - low.z) / (static_cast<double>(high.z) - low.z);
    return glm::vec<2, T>(static_cast<T>(low.x + t * (static_cast<double>(high.x) - low.x)),
                          static_cast<T>(low.y + t * (static_cast<double>(high.y) - low.y)));
}

// The chain ends of one cut by slot (a read mesh's base plus a halfedge of its copy): an open-
// addressing table in the sweep's arrays, sized for the cut's active faces (each adds at most two
// ends), so that a cut touches a few kilobytes however large the meshes are. Every slot names at
// most one chain end and one chain start; -1 names none. Left empty when the cut ends.
class ChainEndTable {
public:
    static constexpr std::uint32_t empty = 0xFFFFFFFFu;

    ChainEndTable(std::vector<std::uint32_t>& keys, std::vector<std::int32_t>& ends, std::vector<std::int32_t>& starts,
                  std::size_t activeFaces)
        : mKeys(keys), mEnds(ends), mStarts(starts)
    {
        std::size_t capacity = 64;
        while (capacity < 4 * activeFaces + 16)
            capacity *= 2;
        if (mKeys.size() < capacity) {
            mKeys.assign(capacity, empty);
            mEnds.assign(capacity, -1);
            mStarts.assign(capacity, -1);
        }
        mMask = mKeys.size() - 1;
    }
    ~ChainEndTable()
    {
        for (std::size_t position : mUsed) {
            mKeys[position] = empty;
            mEnds[position] = -1;
            mStarts[position] = -1;
        }
    }

    std::int32_t end(std::uint32_t slot) const { return valueAt(mEnds, slot); }
    std::int32_t start(std::uint32_t slot) const { return valueAt(mStarts, slot); }
    void setEnd(std::uint32_t slot, std::int32_t chain) { mEnds[insert(slot)] = chain; }
    void setStart(std::uint32_t slot, std::int32_t chain) { mStarts[insert(slot)] = chain; }

private:
    std::size_t home(std::uint32_t slot) const { return (static_cast<std::size_t>(slot) * 0x9E3779B1u) & mMask; }
    std::int32_t valueAt(const std::vector<std::int32_t>& values, std::uint32_t slot) const
    {
        for (std::size_t position = home(slot);; position = (position + 1) & mMask) {
            if (mKeys[position] == slot)
                return values[position];
            if (mKeys[position] == empty)
                return -1;
        }
    }
    std::size_t insert(std::uint32_t slot)
    {
        for (std::size_t position = home(slot);; position = (position + 1) & mMask) {
            if (mKeys[position] == slot)
                return position;
            if (mKeys[position] == empty) {
                mKeys[position] = slot;
                mUsed.push_back(position);
                return position;
            }
        }
    }

    std::vector<std::uint32_t>& mKeys;
    std::vector<std::int32_t>& mEnds;
    std::vector<std::int32_t>& mStarts;
    std::size_t mMask = 0;
    std::vector<std::size_t> mUsed;
};

// The open chains of one cut with their ends indexed by halfedge (each read mesh has its own range
// of slots). In a mesh every halfedge belongs to one face, which gives one segment per height, so
// every slot names at most one chain. The points of all chains lie in one list of links in the
// sweep's arrays, so that joining two chains links them instead of copying points; a chain
// becomes a slice path of its own only when the cut is done.
template <typename T>
struct Chainer {
    using Path = typename FaceSlicer<T>::SlicePath;
    using Vec2 = glm::vec<2, T>;

    // A chain: its first and last point in the list of links, the halfedges of its ends, its mesh.
    struct Chain {
        std::int32_t first = -1;
        std::int32_t last = -1;
        int startEdge = -1;
        int endEdge = -1;
        std::uint32_t meshSlot = 0;
        bool closed = false;
        bool alive = true;
    };

    Chainer(ChainEndTable& table, const std::vector<std::uint32_t>& bases, const std::vector<const SliceMesh<T>*>& meshes,
            std::vector<Vec2>& pointList, std::vector<std::int32_t>& nextList)
        : ends(table), base(bases), slotMeshes(meshes), points(pointList), next(nextList)
    {
        points.clear();
        next.clear();
    }

    std::uint32_t slotOf(std::uint32_t meshSlot, int edge) const { return base[meshSlot] + static_cast<std::uint32_t>(edge); }

    std::int32_t newPoint(const Vec2& point, std::int32_t following)
    {
        points.push_back(point);
        next.push_back(following);
        return static_cast<std::int32_t>(points.size() - 1);
    }

    void add(const typename FaceSlicer<T>::MeshFace& face, const Vec2& first, int firstEdge, const Vec2& second, int secondEdge)
    {
        const std::uint32_t mesh = face.meshSlot;
        const std::int32_t appendTo = ends.end(slotOf(mesh, firstEdge ^ 1));
        const std::int32_t prependTo = ends.start(slotOf(mesh, secondEdge ^ 1));
        if (appendTo >= 0 && prependTo >= 0) {
            Chain& append = chains[static_cast<std::size_t>(appendTo)];
            if (appendTo == prependTo) {
                append.closed = true;
                ends.setEnd(slotOf(mesh, append.endEdge), -1);
                ends.setStart(slotOf(mesh, append.startEdge), -1);
                return;
            }
            Chain& prepend = chains[static_cast<std::size_t>(prependTo)];
            ends.setEnd(slotOf(mesh, append.endEdge), -1);
            ends.setStart(slotOf(mesh, prepend.startEdge), -1);
            // append's points, then prepend's.
            next[static_cast<std::size_t>(append.last)] = prepend.first;
            append.last = prepend.last;
            append.endEdge = prepend.endEdge;
            prepend.alive = false;
            ends.setEnd(slotOf(mesh, append.endEdge), appendTo);
            return;
        }
        if (appendTo >= 0) {
            Chain& append = chains[static_cast<std::size_t>(appendTo)];
            if (points[static_cast<std::size_t>(append.last)] != second) {
                const std::int32_t added = newPoint(second, -1);
                next[static_cast<std::size_t>(append.last)] = added;
                append.last = added;
            }
            ends.setEnd(slotOf(mesh, append.endEdge), -1);
            append.endEdge = secondEdge;
            ends.setEnd(slotOf(mesh, secondEdge), appendTo);
            return;
        }
        if (prependTo >= 0) {
            Chain& prepend = chains[static_cast<std::size_t>(prependTo)];
            if (points[static_cast<std::size_t>(prepend.first)] != first)
                prepend.first = newPoint(first, prepend.first);
            ends.setStart(slotOf(mesh, prepend.startEdge), -1);
            prepend.startEdge = firstEdge;
            ends.setStart(slotOf(mesh, firstEdge), prependTo);
            return;
        }
        Chain chain;
        chain.first = newPoint(first, -1);
        chain.last = chain.first;
        if (second != first) {
            chain.last = newPoint(second, -1);
            next[static_cast<std::size_t>(chain.first)] = chain.last;
        }
        chain.startEdge = firstEdge;
        chain.endEdge = secondEdge;
        chain.meshSlot = mesh;
        const auto index = static_cast<std::int32_t>(chains.size());
        chains.push_back(chain);
        ends.setStart(slotOf(mesh, firstEdge), index);
        ends.setEnd(slotOf(mesh, secondEdge), index);
    }

    // The living chains in list order, each with its points in order.
    std::vector<Path> take()
    {
        std::vector<Path> result;
        for (const Chain& chain : chains) {
            if (!chain.alive)
                continue;
            Path& path = result.emplace_back();
            // A closed chain is read from its least point on (see orderChainsByTheirPoints), so that
            // it need not be turned afterwards: where that point is its only least one and no point
            // repeats next to itself, the chain is as that order wants it.
            std::int32_t start = chain.first;
            bool single = true;
            bool repeats = false;
            if (chain.closed) {
                std::int32_t last = chain.first;
                for (std::int32_t at = next[static_cast<std::size_t>(chain.first)]; at >= 0; at = next[static_cast<std::size_t>(at)]) {
                    const Vec2& p = points[static_cast<std::size_t>(at)];
                    const Vec2& least = points[static_cast<std::size_t>(start)];
                    repeats = repeats || p == points[static_cast<std::size_t>(last)];
                    if (p.x < least.x || (p.x == least.x && p.y < least.y)) {
                        start = at;
                        single = true;
                    } else if (p == least) {
                        single = false;
                    }
                    last = at;
                }
                repeats = repeats || points[static_cast<std::size_t>(last)] == points[static_cast<std::size_t>(chain.first)];
            }
            for (std::int32_t at = start; at >= 0; at = next[static_cast<std::size_t>(at)])
                path.points.push_back(points[static_cast<std::size_t>(at)]);
            for (std::int32_t at = chain.first; at != start; at = next[static_cast<std::size_t>(at)])
                path.points.push_back(points[static_cast<std::size_t>(at)]);
            path.startsAtLeast = chain.closed && single && !repeats;
            path.startEdge = chain.startEdge;
            path.endEdge = chain.endEdge;
            path.mesh = slotMeshes[chain.meshSlot];
            path.closed = chain.closed;
            path.meshSlot = chain.meshSlot;
        }
        return result;
    }

    ChainEndTable& ends;
    const std::vector<std::uint32_t>& base;
    const std::vector<const SliceMesh<T>*>& slotMeshes;
    std::vector<Vec2>& points;
    std::vector<std::int32_t>& next;
    std::vector<Chain> chains;
};

} // namespace

template <typename T>
std::map<std::string, FaceSlicerElement<T>> FaceSlicer<T>::sliceFaces(T height, bool keepOpenPaths, bool outermostOnly,
                                                                      bool fromAbove)
{
    return outlinesOf(cutChains(height, fromAbove), keepOpenPaths, outermostOnly);
}

template <typename T>
std::vector<typename FaceSlicer<T>::SlicePath> FaceSlicer<T>::cutChains(T height, bool fromAbove)
{
    putInOrder();
    return cutChains(height, mSweep, mAutoCloseThreshold, fromAbove);
}

template <typename T>
std::vector<typename FaceSlicer<T>::SlicePath> FaceSlicer<T>::cutChains(T height, Sweep& sweep, T autoCloseThreshold,
                                                                        bool fromAbove) const
{
    setHeight(height, sweep);
    ChainEndTable ends(sweep.chainSlots, sweep.chainEnds, sweep.chainStarts, sweep.active.size());
    Chainer<T> chainer(ends, mHalfedgeBase, mSlotMeshes, sweep.chainPoints, sweep.chainNext);
    chainer.chains.reserve(64);
    for (std::uint32_t index : sweep.active) {
        const MeshFace& face = mFaces[index];
        const Vec3& a = face.vertices[0];
        const Vec3& b = face.vertices[1];
        const Vec3& c = face.vertices[2];
        const T h = height;
        // The plane cuts the solid just below it: a face that lies in the plane belongs to the
        // solid under it (a flat top at a slicing height is printed in that layer), and a face that
        // starts exactly at this height gives no segment. From above, the other way round.
        if ((fromAbove ? std::max({a.z, b.z, c.z}) : std::min({a.z, b.z, c.z})) == h)
            continue;
        // Walking A, B, C, A: the first point lies on the edge that rises through the plane, the
        // second on the edge that falls through it; for each, the last match wins. Edge k runs
        // from vertex k to vertex k + 1; its halfedge is edges[k + 1] (edges[0] is C-A).
        int firstEdge = -1;
        int secondEdge = -1;
        Vec2 first;
        Vec2 second;
        for (int k = 0; k < 3; ++k) {
            const Vec3& from = face.vertices[static_cast<std::size_t>(k)];
            const Vec3& to = face.vertices[static_cast<std::size_t>((k + 1) % 3)];
            const int edge = face.edges[static_cast<std::size_t>((k + 1) % 3)];
            const bool rises = fromAbove ? from.z <= h && h < to.z : from.z < h && h <= to.z;
            const bool falls = fromAbove ? to.z <= h && h < from.z : to.z < h && h <= from.z;
            if (rises) {
                firstEdge = edge;
                first = crossing(from, to, h);
            }
            if (falls) {
                secondEdge = edge;
                second = crossing(to, from, h);
            }
        }
        if (firstEdge < 0 || secondEdge < 0) {
            reportAssertion("intersectedEdge0.is_valid() && intersectedEdge1.is_valid()",
                            "This triangle is not cutted at this height");
            continue;
        }
        chainer.add(face, first, firstEdge, second, secondEdge);
    }

    // The open chains are joined in an order of their points too, and what is closed then starts
    // where its points say.
    std::vector<SlicePath> chains = chainer.take();
    orderChainsByTheirPoints(chains);
    closeSlicePaths(chains, autoCloseThreshold);
    orderChainsByTheirPoints(chains);
    return chains;
}

template <typename T>
std::map<std::string, FaceSlicerElement<T>> FaceSlicer<T>::outlinesOf(const std::vector<SlicePath>& chains,
                                                                      bool keepOpenPaths, bool outermostOnly)
{
    std::set<std::string> roles;
    for (const SlicePath& chain : chains)
        roles.insert(chain.mesh->mRole);

    std::map<std::string, FaceSlicerElement<T>> answer;
    for (const std::string& role : roles) {
        FaceSlicerElement<T>& element = answer[role];
        // The paths must outlive the graph, whose references point into them.
        std::vector<std::unique_ptr<Path2D<T>>> outlines;
        JointGraph<T> graph;
        for (const SlicePath& chain : chains) {
            if (!chain.closed || chain.mesh->mRole != role)
                continue;
            Path2D<T> path(chain.points, true, true);
            path.simplifyTrivial();
            AreaAnglePathSimplifier<T> simplifier;
            simplifier.mThreshold = T(0.001);
            simplifier.mIterations = 5;
            auto simplified = std::make_unique<Path2D<T>>(simplifier.simplifyPath(path, false));
            if (!simplified->isValid())
                continue;
            graph.add(*simplified, 1);
            outlines.push_back(std::move(simplified));
        }
        graph.selfIntersect(false, {});
        auto polygon = std::make_shared<Polygon2D<T>>(graph.toPolygons(0, false));
        if (outermostOnly) {
            for (Polygon2D<T>* outer : polygon->children)
                outer->clear();
        }
        element.contour = Contour<T>(std::move(polygon), HeightRange<T>());
        if (keepOpenPaths) {
            for (const SlicePath& chain : chains) {
                if (chain.closed || chain.mesh->mRole != role)
                    continue;
                auto* open = new Path2D<T>(chain.points, false, true);
                element.openPaths.push_back(open);
                open->simplifyTrivial();
            }
        }
    }
    return answer;
}

// ---- Joining open chains ------------------------------------------------------------------------------

namespace {

template <typename T>
struct JoinCandidate {
    T distance;
    std::size_t a;
    std::size_t b;
    bool dropped = false;
};

// Every (A, B) of open chains with |end of A - start of B| <= threshold, A = B included, ordered by
// distance and then by (A, B) in list order.
template <typename T>
std::vector<JoinCandidate<T>> joinCandidates(const std::vector<typename FaceSlicer<T>::SlicePath>& chains,
                                             const std::vector<std::size_t>& open, T threshold)
{
    std::vector<JoinCandidate<T>> candidates;
    if (!(threshold >= T(0)))
        return candidates;
    const auto consider = [&](std::size_t a, std::size_t b) {
        const T d = glm::distance(chains[a].points.back(), chains[b].points.front());
        if (threshold >= d)
            candidates.push_back({d, a, b});
    };
    if (open.size() <= 64 || !std::isfinite(threshold)) {
        for (std::size_t a : open)
            for (std::size_t b : open)
                consider(a, b);
    } else {
        // A grid of cells no smaller than the threshold: a start within reach of an end lies in the
        // end's cell or in one of the eight around it.
        const double cell = std::max(static_cast<double>(threshold), 1e-3);
        const auto cellOf = [&](T coordinate) {
            return static_cast<std::int64_t>(std::clamp(std::floor(coordinate / cell), -4e18, 4e18));
        };
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> starts;
        const auto key = [](std::int64_t x, std::int64_t y) {
            return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
        };
        for (std::size_t b : open) {
            const auto& p = chains[b].points.front();
            starts[key(cellOf(p.x), cellOf(p.y))].push_back(b);
        }
        for (std::size_t a : open) {
            const auto& p = chains[a].points.back();
            const std::int64_t cx = cellOf(p.x);
            const std::int64_t cy = cellOf(p.y);
            std::vector<std::size_t> near;
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    const auto found = starts.find(key(cx + dx, cy + dy));
                    if (found != starts.end())
                        near.insert(near.end(), found->second.begin(), found->second.end());
                }
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            for (std::size_t b : near)
                consider(a, b);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& x, const auto& y) {
        if (x.distance != y.distance)
            return x.distance < y.distance;
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    return candidates;
}

} // namespace

template <typename T>
void FaceSlicer<T>::closeSlicePaths(std::vector<SlicePath>& chains, T threshold)
{
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        if (!chains[i].closed && !chains[i].points.container().empty())
            open.push_back(i);
    }
    if (open.empty())
        return;
    std::vector<JoinCandidate<T>> candidates = joinCandidates<T>(chains, open, threshold);
    std::vector<bool> removed(chains.size(), false);
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (candidates[k].dropped)
            continue;
        const std::size_t a = candidates[k].a;
        const std::size_t b = candidates[k].b;
        SlicePath& chainA = chains[a];
        auto& pointsA = chainA.points.container();
        if (!pointsA.empty() && !chains[b].points.container().empty() && pointsA.back() == chains[b].points.front())
            pointsA.pop_back();
        if (a == b) {
            chainA.closed = true;
        } else {
            auto& pointsB = chains[b].points.container();
            pointsA.insert(pointsA.end(), pointsB.begin(), pointsB.end());
            pointsB.clear();
            chainA.endEdge = chains[b].endEdge;
            removed[b] = true;
        }
        for (std::size_t later = k + 1; later < candidates.size(); ++later) {
            JoinCandidate<T>& candidate = candidates[later];
            if (candidate.dropped)
                continue;
            if (candidate.a == a || candidate.b == b)
                candidate.dropped = true;
            else if (candidate.a == b)
                candidate.a = a;
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        if (removed[i])
            continue;
        if (kept != i)
            chains[kept] = std::move(chains[i]);
        ++kept;
    }
    chains.resize(kept);
}

template struct FaceSlicerElement<float>;
template class FaceSlicer<float>;

} // namespace tarn::slicer
