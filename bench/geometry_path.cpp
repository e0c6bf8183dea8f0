// Building, walking and measuring paths of one million points, with and without per-point
// properties, next to a plain std::vector<glm::vec2>. The "bytes_per_point" counter is the heap
// the container holds once built (counted by the replaced global allocator below).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <glm/geometric.hpp>

#include "geometry/Path2D.h"

namespace {

// Keeps a running total of the bytes requested through the replaced global new and not yet
// deleted. A benchmark reads it before and after building a container, and the difference is what
// that container holds. It is atomic because the operators serve the whole process, whatever
// thread calls them.
std::atomic<long long> benchLiveBytes{0};

// Every allocation carries its size in front so that the live heap can be tracked.
constexpr std::size_t benchHeader = alignof(std::max_align_t);

void* benchAllocate(std::size_t size)
{
    // The extra header bytes are not added to the count, so the totals show what callers asked
    // for, not what malloc handed out.
    auto* block = static_cast<unsigned char*>(std::malloc(size + benchHeader));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    benchLiveBytes += static_cast<long long>(size);
    // The header is as long as the strictest fundamental alignment, so the address handed out
    // stays as aligned as malloc's own.
    return block + benchHeader;
}

void benchRelease(void* p)
{
    // Deleting null is legal and must stop here, since there is no header in front of it to read.
    if (!p)
        return;
    // Only pointers from benchAllocate may come here: the step back has to land on the start of
    // the malloc block, where the size is stored.
    auto* block = static_cast<unsigned char*>(p) - benchHeader;
    benchLiveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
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
void operator delete(void* p) noexcept
{
    benchRelease(p);
}
void operator delete[](void* p) noexcept
{
    benchRelease(p);
}
// The sized forms ignore the size they are given, because the header already holds it.
void operator delete(void* p, std::size_t) noexcept
{
    benchRelease(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    benchRelease(p);
}

namespace {

using tarn::slicer::Path2D;
using tarn::slicer::PathPropType;

constexpr int benchPoints = 1'000'000;

// Spreads the points over one turn of a circle of radius 100: i = 250,000 is a quarter turn, about
// (0, 100).
glm::vec2 benchPoint(int i)
{
    const float a = float(i) * 6.2831855f / float(benchPoints);
    return {100.0f * std::cos(a), 100.0f * std::sin(a)};
}

void benchReportMemory(benchmark::State& state, long long bytes)
{
    state.counters["bytes_per_point"] = double(bytes) / benchPoints;
    state.SetItemsProcessed(state.iterations() * benchPoints);
}

void BM_VectorBaseline(benchmark::State& state)
{
    long long bytes = 0;
    for (auto _ : state) {
        const long long before = benchLiveBytes;
        std::vector<glm::vec2> points;
        for (int i = 0; i < benchPoints; ++i)
            points.push_back(benchPoint(i));
        // Read while the vector is alive, so spare capacity counts: if growth doubles, 1,048,576
        // slots of 8 bytes give about 8.39 bytes per point.
        bytes = benchLiveBytes - before;
        float length = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            length += glm::length(points[i] - points[i - 1]);
        benchmark::DoNotOptimize(length);
    }
    benchReportMemory(state, bytes);
}
BENCHMARK(BM_VectorBaseline)->Unit(benchmark::kMillisecond);

void BM_PathPlain(benchmark::State& state)
{
    long long bytes = 0;
    for (auto _ : state) {
        const long long before = benchLiveBytes;
        Path2D<float> path;
        for (int i = 0; i < benchPoints; ++i)
            path.push_back(benchPoint(i));
        bytes = benchLiveBytes - before;
        path.close();
        glm::vec2 sum(0);
        for (int i = 0; i < static_cast<int>(path.size()); ++i)
            sum += path.pos(i);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(path.length());
        benchmark::DoNotOptimize(path.area());
    }
    benchReportMemory(state, bytes);
}
BENCHMARK(BM_PathPlain)->Unit(benchmark::kMillisecond);

void BM_PathWithWidths(benchmark::State& state)
{
    const PathPropType props = PathPropType::Width | PathPropType::SegmentWidth | PathPropType::Height;
    long long bytes = 0;
    for (auto _ : state) {
        const long long before = benchLiveBytes;
        Path2D<float> path(props);
        for (int i = 0; i < benchPoints; ++i)
            path.push_back(benchPoint(i), props, 0.4f, 0.0f, float(i % 7) * 0.1f);
        // Read before the segment widths are calculated, so anything that step allocates is left
        // out.
        bytes = benchLiveBytes - before;
        path.calculateSegmentWidths();
        float heights = 0;
        for (int i = 0; i < static_cast<int>(path.size()); ++i)
            heights += path.height(i) * path.width(i);
        benchmark::DoNotOptimize(heights);
        benchmark::DoNotOptimize(path.extrusionLength());
        benchmark::DoNotOptimize(path.length());
    }
    benchReportMemory(state, bytes);
}
BENCHMARK(BM_PathWithWidths)->Unit(benchmark::kMillisecond);

void BM_PathFromArray(benchmark::State& state)
{
    long long bytes = 0;
    for (auto _ : state) {
        tarn::DynamicArray<glm::vec2> points;
        points.reserve(benchPoints);
        for (int i = 0; i < benchPoints; ++i)
            points.push_back(benchPoint(i));
        // The array already exists at this reading, so the difference covers only what
        // constructing the path adds.
        const long long before = benchLiveBytes;
        Path2D<float> path(std::move(points), true);
        // Adds the points' own 8 bytes each back in. If construction allocates nothing, the result
        // is 8 bytes per point.
        bytes = benchLiveBytes - before + static_cast<long long>(path.size() * sizeof(glm::vec2));
        benchmark::DoNotOptimize(path.area());
    }
    benchReportMemory(state, bytes);
}
BENCHMARK(BM_PathFromArray)->Unit(benchmark::kMillisecond);

void BM_PathSimplifyAndResample(benchmark::State& state)
{
    for (auto _ : state) {
        // The path is rebuilt untimed in each iteration, because the timed calls work on it in
        // place.
        state.PauseTiming();
        Path2D<float> path;
        // Each group of four is three coincident points and one 0.5 above: i = 4 to 7 gives (1, 0)
        // three times, then (1, 0.5).
        for (int i = 0; i < benchPoints; ++i)
            path.push_back(float(i / 4), float((i % 4) == 3) * 0.5f);
        state.ResumeTiming();
        path.simplifyTrivial();
        path.resample(0.5f, 2.0f, 1.0f);
        benchmark::DoNotOptimize(path.size());
    }
    // Counts input points, however many are left after simplifying and resampling.
    state.SetItemsProcessed(state.iterations() * benchPoints);
}
BENCHMARK(BM_PathSimplifyAndResample)->Unit(benchmark::kMillisecond);

} // namespace
