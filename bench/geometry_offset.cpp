// Wall generation next to Clipper's ClipperOffset on the same input, in one process: a noisy
// 10,000-vertex contour with 50 holes offset inwards by 0.4 in 10 successive rings, with miter
// and with square joins. Each iteration runs both; the counters give each one's time per run and
// the ratio ours / Clipper (target <= 1).
//
// Square joins: Clipper squares every convex corner (only nearly straight ones keep one point) and
// has no limit below which it mitres instead. Ours squares only the corners that turn more than
// the miter limit angle, so the pair sets that angle to 0 for ours: both sides then square every
// convex corner. Successive squared rings do not stay the same job (Clipper keeps every corner's
// two points, ring after ring, and ends with five times the points), so each of the pair's ten
// rings offsets the input again; the point counts show that both did the same job.
//
// `--dump-rings=PATH` writes our last ring of both cases (every point exactly, as hexadecimal
// floats) instead of timing, so that two builds of the offsetter can be compared on this input.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <clipper.hpp>

#include "GeometryKernelInputs.h"
#include "geometry/SimpleOffseter.h"

namespace {

using Path = tarn::slicer::Path2D<float>;
using Poly = tarn::slicer::Polygon2D<float>;
using Clock = std::chrono::steady_clock;

constexpr double offsetBenchScale = 1000.0;
constexpr int offsetBenchRings = 10;
constexpr float offsetBenchStep = 0.4f;

struct OffsetBenchInput {
    Poly root;
    ClipperLib::Paths clipper;
};

OffsetBenchInput offsetBenchInput()
{
    OffsetBenchInput input{tarn::bench::wallRingsInput(), {}};
    input.root.forAllContours([&](Path& p) {
        if (p.empty())
            return;
        ClipperLib::Path out;
        for (int i = 0; i < static_cast<int>(p.size()); ++i)
            out.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.pos(i).x * offsetBenchScale)),
                static_cast<ClipperLib::cInt>(std::llround(p.pos(i).y * offsetBenchScale)));
        input.clipper.push_back(std::move(out));
    });
    return input;
}

std::size_t offsetBenchPoints(const Poly& p)
{
    std::size_t n = p.contour.size();
    for (const Poly* child : p.children)
        n += offsetBenchPoints(*child);
    return n;
}

// Each side runs in a function of its own, so that a profile (callgrind) gives each side's cost.
template <typename F> [[gnu::noinline]] void runOurs(const F& f)
{
    f();
}
template <typename F> [[gnu::noinline]] void runClipper(const F& f)
{
    f();
}
// Our ten rings; each ring is offset by the step from the ring before, or (fromInput) from the
// input again. The last ring.
std::unique_ptr<Poly> offsetBenchOurs(
    const OffsetBenchInput& input, int joinType, float miterLimitAngle, bool fromInput)
{
    auto current = std::make_unique<Poly>(input.root);
    for (int ring = 0; ring < offsetBenchRings; ++ring) {
        tarn::slicer::OffseterBase<float> base;
        base.offset = offsetBenchStep;
        base.joinType = joinType;
        base.miterLimitAngle = miterLimitAngle;
        if (fromInput)
            current = std::make_unique<Poly>(input.root);
        tarn::slicer::SimpleOffseter<float> offsetter(base, current.get());
        offsetter.Offset();
        current.reset(offsetter.TakeResultPoly());
    }
    return current;
}

void offsetBenchRun(
    benchmark::State& state, int joinType, ClipperLib::JoinType clipperJoin, float miterLimitAngle, bool fromInput)
{
    const OffsetBenchInput input = offsetBenchInput();
    double ours = 0;
    double theirs = 0;
    std::size_t oursPoints = 0;
    std::size_t theirsPoints = 0;
    const auto oursSide = [&] {
        const std::unique_ptr<Poly> last = offsetBenchOurs(input, joinType, miterLimitAngle, fromInput);
        oursPoints = offsetBenchPoints(*last);
    };
    const auto clipperSide = [&] {
        ClipperLib::Paths rings = input.clipper;
        for (int ring = 0; ring < offsetBenchRings; ++ring) {
            ClipperLib::ClipperOffset offsetter(2.0, 0.25 * offsetBenchScale);
            offsetter.AddPaths(fromInput ? input.clipper : rings, clipperJoin, ClipperLib::etClosedPolygon);
            ClipperLib::Paths next;
            offsetter.Execute(next, -offsetBenchStep * offsetBenchScale);
            rings.swap(next);
        }
        theirsPoints = 0;
        for (const auto& p : rings)
            theirsPoints += p.size();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        runOurs(oursSide);
        const auto t1 = Clock::now();
        runClipper(clipperSide);
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / runs * 1e3;
    state.counters["clipper_ms"] = theirs / runs * 1e3;
    state.counters["ratio"] = ours / theirs;
    state.counters["points_ours"] = static_cast<double>(oursPoints);
    state.counters["points_clipper"] = static_cast<double>(theirsPoints);
}

constexpr int offsetBenchMiterJoin = 4;
constexpr int offsetBenchSquareJoin = 3;

void BM_WallRingsMiter(benchmark::State& state)
{
    offsetBenchRun(
        state, offsetBenchMiterJoin, ClipperLib::jtMiter, tarn::slicer::OffseterBase<float>().miterLimitAngle, false);
}
BENCHMARK(BM_WallRingsMiter)->Unit(benchmark::kMillisecond);

void BM_WallRingsSquare(benchmark::State& state)
{
    offsetBenchRun(state, offsetBenchSquareJoin, ClipperLib::jtSquare, 0.0f, true);
}
BENCHMARK(BM_WallRingsSquare)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void offsetBenchDumpTree(std::FILE* file, const Poly& p, int depth)
{
    std::fprintf(file, "%*spoly contour=%d children=%zu points=%zu:", depth * 2, "", p.isContour ? 1 : 0,
        p.children.size(), p.contour.size());
    for (int i = 0; i < static_cast<int>(p.contour.size()); ++i)
        std::fprintf(file, " %a,%a", static_cast<double>(p.contour.pos(i).x), static_cast<double>(p.contour.pos(i).y));
    std::fprintf(file, "\n");
    for (const Poly* child : p.children)
        offsetBenchDumpTree(file, *child, depth + 1);
}

int offsetBenchDump(const char* path)
{
    std::FILE* file = std::fopen(path, "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    const OffsetBenchInput input = offsetBenchInput();
    std::fprintf(file, "miter\n");
    offsetBenchDumpTree(file,
        *offsetBenchOurs(input, offsetBenchMiterJoin, tarn::slicer::OffseterBase<float>().miterLimitAngle, false), 0);
    std::fprintf(file, "square\n");
    offsetBenchDumpTree(file, *offsetBenchOurs(input, offsetBenchSquareJoin, 0.0f, true), 0);
    return std::fclose(file) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--dump-rings=", 13) == 0)
            return offsetBenchDump(argv[i] + 13);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
