// Polygon booleans and clipping of the joint graph next to Clipper on the same inputs, in one
// process: the union of 1,000 random overlapping polygons, the difference of two slice layers of
// a real model, and a large contour clipping a dense grid of lines. Each iteration runs both
// kernels; the counters give each one's time per run and the ratio ours / Clipper (target <= 1).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <clipper.hpp>
#include <glm/geometric.hpp>

#include "geometry/JointGraph.h"
#include "geometry/Polygon2D.h"
#include "geometry/PolygonBooleans.h"
#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"

namespace {

using tarn::DynamicArray;
using Path = tarn::slicer::Path2D<float>;
using Poly = tarn::slicer::Polygon2D<float>;
using Graph = tarn::slicer::JointGraph<float>;
using Clock = std::chrono::steady_clock;

// Clipper works on integers: micrometres.
constexpr double benchClipperScale = 1000.0;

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

Path randomStar(std::mt19937& rng, glm::vec2 centre, float rMin, float rMax, int n)
{
    std::uniform_real_distribution<float> radius(rMin, rMax);
    std::vector<glm::vec2> points;
    for (int i = 0; i < n; ++i) {
        const float angle = -6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float r = radius(rng);
        points.emplace_back(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
    }
    return Path(points.begin(), points.end(), true);
}

// Runs both kernels once per iteration and reports their times and the ratio.
template <typename Ours, typename Theirs>
void benchCompare(benchmark::State& state, Ours&& ours, Theirs&& theirs)
{
    double oursSeconds = 0;
    double theirsSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        theirs();
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds / runs * 1e3;
    state.counters["clipper_ms"] = theirsSeconds / runs * 1e3;
    state.counters["ratio"] = oursSeconds / theirsSeconds;
}

// ---- Union of 1,000 random overlapping polygons -------------------------------------------------------

void BM_UnionOfRandomPolygons(benchmark::State& state)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coordinate(0, 100);
    std::vector<Path> stars;
    for (int i = 0; i < 1000; ++i)
        stars.push_back(randomStar(rng, glm::vec2(coordinate(rng), coordinate(rng)), 1.5f, 5.0f, 50));
    const ClipperLib::Paths subjects = toClipper(stars);
    std::size_t oursOut = 0;
    std::size_t theirsOut = 0;
    benchCompare(
        state,
        [&] {
            // Fresh polygons each run, so that their outline graphs are built within the timing.
            std::vector<std::unique_ptr<Poly>> polygons;
            DynamicArray<Poly*> list;
            for (const Path& p : stars) {
                polygons.emplace_back(new Poly(p));
                list.push_back(polygons.back().get());
            }
            Graph graph(list);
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
}
BENCHMARK(BM_UnionOfRandomPolygons)->Unit(benchmark::kMillisecond);

// ---- Difference of two slice layers of a real model ----------------------------------------------------

// Cuts the model's triangles at height z into closed loops, oriented with the material on their
// right (outlines clockwise, holes counter-clockwise seen from above).
std::vector<Path> sliceLayer(const std::vector<tarn::ThreeMfMesh>& meshes, float z)
{
    std::vector<Path> loops;
    for (const tarn::ThreeMfMesh& mesh : meshes) {
        using Edge = std::pair<unsigned, unsigned>;
        std::map<Edge, std::pair<Edge, glm::vec2>> next;
        for (const auto& tri : mesh.triangles) {
            const glm::vec3 v[3] = {mesh.vertices[tri[0]], mesh.vertices[tri[1]], mesh.vertices[tri[2]]};
            Edge crossed[2];
            glm::vec2 at[2];
            int count = 0;
            for (int e = 0; e < 3 && count < 2; ++e) {
                const glm::vec3 a = v[e];
                const glm::vec3 b = v[(e + 1) % 3];
                if ((a.z < z) == (b.z < z))
                    continue;
                const float t = (z - a.z) / (b.z - a.z);
                at[count] = glm::vec2(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
                crossed[count] = {std::min(tri[e], tri[(e + 1) % 3]), std::max(tri[e], tri[(e + 1) % 3])};
                ++count;
            }
            if (count != 2)
                continue;
            const glm::vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
            const glm::vec2 d = at[1] - at[0];
            const bool forward = d.x * n.y - d.y * n.x > 0;
            const int from = forward ? 0 : 1;
            next[crossed[from]] = {crossed[1 - from], at[1 - from]};
        }
        while (!next.empty()) {
            std::vector<glm::vec2> points;
            Edge edge = next.begin()->first;
            const Edge first = edge;
            for (auto it = next.find(edge); it != next.end(); it = next.find(edge)) {
                points.push_back(it->second.second);
                edge = it->second.first;
                next.erase(it);
                if (edge == first)
                    break;
            }
            if (points.size() >= 3) {
                Path loop(points.begin(), points.end(), true);
                loop.simplifyTrivial();
                if (loop.isValid())
                    loops.push_back(std::move(loop));
            }
        }
    }
    return loops;
}

std::vector<tarn::ThreeMfMesh> loadModel()
{
    std::ifstream file(TARN_SHARED_MODELS_DIR "/3DBenchy.3mf", std::ios::binary);
    tarn::lib3mf::Handle model = tarn::lib3mf::createModel();
    tarn::lib3mf::Handle reader = tarn::lib3mf::queryReader(model, "3mf");
    tarn::lib3mf::readFromStream(reader, file);
    std::vector<tarn::ThreeMfMesh> meshes;
    tarn::visitThreeMfMeshes(model, [&](const tarn::ThreeMfMesh& mesh) { meshes.push_back(mesh); });
    return meshes;
}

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
    const std::vector<tarn::ThreeMfMesh> meshes = loadModel();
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
    std::mt19937 rng(42);
    const Path contour = randomStar(rng, glm::vec2(50, 50), 40, 48, 5000);
    std::vector<Path> lines;
    for (int i = 0; i < 250; ++i) {
        const float t = 1.0f + 98.0f * static_cast<float>(i) / 249.0f + 0.00731f;
        std::vector<glm::vec2> h{{-1, t}, {101, t}};
        std::vector<glm::vec2> v{{t, -1}, {t, 101}};
        lines.emplace_back(h.begin(), h.end());
        lines.emplace_back(v.begin(), v.end());
    }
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
