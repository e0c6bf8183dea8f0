// Polygon booleans and clipping of the joint graph next to Clipper on the same inputs, in one
// process: the union of 1,000 random overlapping polygons, the difference of two slice layers of
// a real model, and a large contour clipping a dense grid of lines. Each iteration runs both
// kernels; the counters give each one's time per run and the ratio ours / Clipper (target <= 1).
// Each case also runs each side once more on a thread of its own, with every heap block that
// thread takes counted (the replaced global allocator below, at the sizes the C library gives):
// "peak_kib_*" is the most heap the side held at once, its thread-local caches included, and
// "peak_ratio" ours / Clipper (the union's target is <= 2). The union also gives the joints and
// references of our graph once its crossings are cut, and what they take ("graph_kib").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include <malloc.h>

#include <clipper.hpp>
#include <glm/geometric.hpp>

#include "GeometryBenchInputs.h"
#include "geometry/JointGraph.h"
#include "geometry/Polygon2D.h"
#include "geometry/PolygonBooleans.h"
#include "mesh/io/ThreeMfGeometry.h"

namespace {

// The heap of the measuring thread: counted only while benchCounting is set on it.
thread_local bool benchCounting = false;
thread_local long long benchLiveBytes = 0;
thread_local long long benchPeakBytes = 0;

void benchCount(void* p, bool allocated)
{
    if (!benchCounting || !p)
        return;
    const auto bytes = static_cast<long long>(malloc_usable_size(p));
    benchLiveBytes += allocated ? bytes : -bytes;
    if (benchLiveBytes > benchPeakBytes)
        benchPeakBytes = benchLiveBytes;
}

void* benchAllocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    benchCount(p, true);
    return p;
}

void* benchAllocateAligned(std::size_t size, std::align_val_t alignment)
{
    void* p = nullptr;
    if (posix_memalign(&p, std::max(sizeof(void*), static_cast<std::size_t>(alignment)), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    benchCount(p, true);
    return p;
}

void benchRelease(void* p)
{
    benchCount(p, false);
    std::free(p);
}

} // namespace

void* operator new(std::size_t size)
{
    return benchAllocate(size);
}
void* operator new[](std::size_t size)
{
    return benchAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return benchAllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return benchAllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept
{
    benchRelease(p);
}
void operator delete[](void* p) noexcept
{
    benchRelease(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    benchRelease(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    benchRelease(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    benchRelease(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    benchRelease(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    benchRelease(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    benchRelease(p);
}

namespace {

using tarn::DynamicArray;
using Path = tarn::slicer::Path2D<float>;
using Poly = tarn::slicer::Polygon2D<float>;
using Graph = tarn::slicer::JointGraph<float>;
using Clock = std::chrono::steady_clock;
using tarn::bench::randomStar;
using tarn::bench::sliceLayer;

// Clipper works on integers: micrometres.
constexpr double benchClipperScale = 1000.0;

// A node of the graph's joint map: the tree's links and colour (libstdc++'s node base) and the entry.
constexpr std::size_t benchMapNodeBytes = sizeof(std::_Rb_tree_node_base) + sizeof(Graph::JointMap::value_type);

ClipperLib::Path toClipper(const Path& path)
{
    ClipperLib::Path out;
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        out.emplace_back(static_cast<ClipperLib::cInt>(std::llround(path.pos(i).x * benchClipperScale)),
                         static_cast<ClipperLib::cInt>(std::llround(path.pos(i).y * benchClipperScale)));
    return out;
}

ClipperLib::Paths toClipper(const std::vector<Path>& paths)
{
    ClipperLib::Paths out;
    for (const Path& p : paths)
        out.push_back(toClipper(p));
    return out;
}

// The outlines of a polygon tree, every level.
void collectOutlines(const Poly& p, std::vector<Path>& out)
{
    if (p.contour.isValid())
        out.push_back(p.contour);
    for (const Poly* child : p.children)
        collectOutlines(*child, out);
}

// Each side runs in a function of its own, so that a profile (callgrind) gives each side's cost.
template <typename F>
[[gnu::noinline]] void runOurs(F& f)
{
    f();
}
template <typename F>
[[gnu::noinline]] void runClipper(F& f)
{
    f();
}

// The most heap that f held at once, in bytes, run on a fresh thread (so that no cache of an
// earlier run is there to be reused, and every cache it fills counts).
template <typename F>
long long benchPeakHeap(F& f)
{
    long long peak = 0;
    std::thread([&] {
        benchCounting = true;
        f();
        benchCounting = false;
        peak = benchPeakBytes;
    }).join();
    return peak;
}

// Runs both kernels once per iteration and reports their times and the ratio, then their peak
// heap.
template <typename Ours, typename Theirs>
void benchCompare(benchmark::State& state, Ours&& ours, Theirs&& theirs)
{
    double oursSeconds = 0;
    double theirsSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        runOurs(ours);
        const auto t1 = Clock::now();
        runClipper(theirs);
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds / runs * 1e3;
    state.counters["clipper_ms"] = theirsSeconds / runs * 1e3;
    state.counters["ratio"] = oursSeconds / theirsSeconds;
    const long long oursPeak = benchPeakHeap(ours);
    const long long theirsPeak = benchPeakHeap(theirs);
    state.counters["peak_kib_ours"] = static_cast<double>(oursPeak) / 1024.0;
    state.counters["peak_kib_clipper"] = static_cast<double>(theirsPeak) / 1024.0;
    state.counters["peak_ratio"] = static_cast<double>(oursPeak) / static_cast<double>(theirsPeak);
}

// ---- Union of 1,000 random overlapping polygons -------------------------------------------------------

void BM_UnionOfRandomPolygons(benchmark::State& state)
{
    const std::vector<Path> stars = tarn::bench::unionStars();
    const ClipperLib::Paths subjects = toClipper(stars);
    std::size_t oursOut = 0;
    std::size_t theirsOut = 0;
    benchCompare(
        state,
        [&] {
            // Fresh polygons each run, so that their outline graphs are built within the timing.
            std::vector<std::unique_ptr<Poly>> polygons;
            Graph graph(tarn::bench::polygonsOf(stars, polygons));
            graph.selfIntersect(false, {});
            const Poly result = graph.toPolygons(0, false);
            oursOut = result.children.size();
        },
        [&] {
            ClipperLib::Clipper clipper;
            clipper.AddPaths(subjects, ClipperLib::ptSubject, true);
            ClipperLib::PolyTree tree;
            clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            theirsOut = static_cast<std::size_t>(tree.ChildCount());
        });
    state.counters["outer_ours"] = static_cast<double>(oursOut);
    state.counters["outer_clipper"] = static_cast<double>(theirsOut);
    // What our peak holds: the graph after the crossings are cut, its joints (each with its map
    // node) and references, every one a block of its graph's pools.
    std::vector<std::unique_ptr<Poly>> polygons;
    Graph graph(tarn::bench::polygonsOf(stars, polygons));
    graph.selfIntersect(false, {});
    const double joints = static_cast<double>(graph.joints.size());
    const double refs = static_cast<double>(graph.getPathRefs().size());
    state.counters["joints"] = joints;
    state.counters["refs"] = refs;
    state.counters["graph_kib"] =
        (joints * static_cast<double>(sizeof(tarn::slicer::Joint<float>) + benchMapNodeBytes)
         + refs * static_cast<double>(sizeof(tarn::slicer::JointPathRef<float>)))
        / 1024.0;
}
BENCHMARK(BM_UnionOfRandomPolygons)->Unit(benchmark::kMillisecond);

// ---- Difference of two slice layers of a real model ----------------------------------------------------

// The slice loops united into a polygon tree, as the slicer makes its layer outlines.
Poly layerTree(std::vector<Path>& loops)
{
    DynamicArray<Path*> list;
    for (Path& loop : loops)
        list.push_back(&loop);
    Graph graph(list);
    graph.selfIntersect(false, {});
    return graph.toPolygons(0, false);
}

void BM_DifferenceOfModelLayers(benchmark::State& state)
{
    const std::vector<tarn::ThreeMfMesh> meshes = tarn::bench::loadSharedModelMeshes();
    std::vector<Path> lowerLoops = sliceLayer(meshes, 10.0137f);
    std::vector<Path> upperLoops = sliceLayer(meshes, 14.0137f);
    const Poly lower = layerTree(lowerLoops);
    const Poly upper = layerTree(upperLoops);
    std::vector<Path> lowerOutlines;
    std::vector<Path> upperOutlines;
    collectOutlines(lower, lowerOutlines);
    collectOutlines(upper, upperOutlines);
    const ClipperLib::Paths subject = toClipper(lowerOutlines);
    const ClipperLib::Paths clip = toClipper(upperOutlines);
    double oursArea = 0;
    double theirsArea = 0;
    std::size_t points = 0;
    for (const Path& p : lowerOutlines)
        points += p.size();
    for (const Path& p : upperOutlines)
        points += p.size();
    benchCompare(
        state,
        [&] {
            const Poly a(lower);
            const Poly b(upper);
            Poly result = a - b;
            oursArea = 0;
            result.forAllPoly([&](Poly& p) { oursArea += p.contour.isValid() ? p.contour.area() : 0.0; });
        },
        [&] {
            ClipperLib::Clipper clipper;
            clipper.AddPaths(subject, ClipperLib::ptSubject, true);
            clipper.AddPaths(clip, ClipperLib::ptClip, true);
            ClipperLib::Paths solution;
            clipper.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            theirsArea = 0;
            for (const auto& p : solution)
                theirsArea += ClipperLib::Area(p);
        });
    state.counters["points"] = static_cast<double>(points);
    state.counters["area_ours"] = std::abs(oursArea);
    state.counters["area_clipper"] = std::abs(theirsArea) / (benchClipperScale * benchClipperScale);
}
BENCHMARK(BM_DifferenceOfModelLayers)->Unit(benchmark::kMillisecond);

// ---- A large contour clipping a dense grid of lines ----------------------------------------------------

void BM_ClipGridOfLines(benchmark::State& state)
{
    const Path contour = tarn::bench::gridRegionOutline();
    const std::vector<Path> lines = tarn::bench::gridOfLines();
    const ClipperLib::Path clipperContour = toClipper(contour);
    const ClipperLib::Paths clipperLines = toClipper(lines);
    std::size_t oursPieces = 0;
    std::size_t theirsPieces = 0;
    double oursLength = 0;
    double theirsLength = 0;
    benchCompare(
        state,
        [&] {
            Poly region(contour);
            std::vector<Path> work(lines);
            DynamicArray<Path*> list;
            for (Path& p : work)
                list.push_back(&p);
            Graph graph(&region);
            DynamicArray<Path*> pieces = graph.clipPaths(list);
            oursPieces = pieces.size();
            oursLength = 0;
            for (Path* p : pieces) {
                oursLength += p->length();
                delete p;
            }
        },
        [&] {
            ClipperLib::Clipper clipper;
            clipper.AddPaths(clipperLines, ClipperLib::ptSubject, false);
            clipper.AddPath(clipperContour, ClipperLib::ptClip, true);
            ClipperLib::PolyTree tree;
            clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            ClipperLib::Paths open;
            ClipperLib::OpenPathsFromPolyTree(tree, open);
            theirsPieces = open.size();
            theirsLength = 0;
            for (const auto& p : open)
                for (std::size_t i = 1; i < p.size(); ++i)
                    theirsLength += std::hypot(static_cast<double>(p[i].X - p[i - 1].X),
                                               static_cast<double>(p[i].Y - p[i - 1].Y))
                        / benchClipperScale;
        });
    state.counters["pieces_ours"] = static_cast<double>(oursPieces);
    state.counters["pieces_clipper"] = static_cast<double>(theirsPieces);
    state.counters["length_ours"] = oursLength;
    state.counters["length_clipper"] = theirsLength;
}
BENCHMARK(BM_ClipGridOfLines)->Unit(benchmark::kMillisecond);

} // namespace
