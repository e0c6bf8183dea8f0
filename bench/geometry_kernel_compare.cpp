// Results of the polygon-boolean kernel on fixed inputs, written as text for comparing two builds
// of the kernel (not a timing): the inputs of bench/geometry_booleans.cpp, then random degenerate
// cases (shared points, collinear overlaps, duplicate polygons, zero-area slivers, points on
// edges) through unions, booleans, clipping, containment and multi-lane offsets. Coordinates are
// written exactly (hexadecimal floats), so two builds that give the same results write the same
// file:
//
//   bench_geometry_kernel_compare --dump=PATH [--cases=N] [--no-bench-inputs]
//
// The joint graph after each self-intersection is written too (every joint in order with its
// references, their weights and polylines), so that a change of the graph's internals that only
// happens to give the same polygons still shows.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "GeometryBenchInputs.h"
#include "geometry/JointGraph.h"
#include "geometry/Offseter.h"
#include "geometry/Polygon2D.h"
#include "geometry/PolygonBooleans.h"
#include "mesh/io/ThreeMfGeometry.h"

namespace {

using tarn::DynamicArray;
using Path = tarn::slicer::Path2D<float>;
using Poly = tarn::slicer::Polygon2D<float>;
using Graph = tarn::slicer::JointGraph<float>;
using tarn::bench::randomStar;
using tarn::bench::sliceLayer;

class Dump {
public:
    explicit Dump(std::FILE* file) : mFile(file) {}
    void line(const std::string& text) { std::fprintf(mFile, "%s\n", text.c_str()); }
    void point(const glm::vec2& p) { std::fprintf(mFile, " %a,%a", static_cast<double>(p.x), static_cast<double>(p.y)); }
    void path(const Path& p, int depth)
    {
        std::fprintf(mFile, "%*spath %s %zu:", depth * 2, "", p.closed() ? "closed" : "open", p.size());
        for (int i = 0; i < static_cast<int>(p.size()); ++i)
            point(p.pos(i));
        std::fprintf(mFile, "\n");
    }
    void tree(const Poly& p, int depth = 0)
    {
        std::fprintf(mFile, "%*spoly contour=%d children=%zu\n", depth * 2, "", p.isContour ? 1 : 0, p.children.size());
        if (!p.contour.empty())
            path(p.contour, depth);
        for (const Poly* child : p.children)
            tree(*child, depth + 1);
    }
    void graph(const Graph& g)
    {
        std::fprintf(mFile, "graph joints=%zu\n", g.joints.size());
        for (const auto& [pos, joint] : g.joints) {
            std::fprintf(mFile, " joint");
            point(pos);
            std::fprintf(mFile, " refs=%zu\n", joint->pathRefs.size());
            for (const auto* ref : joint->pathRefs) {
                std::fprintf(mFile, "  ref %s w=%d f=%u:", ref->startJoint == joint ? "out" : "in", ref->weight,
                             static_cast<unsigned>(ref->flags));
                for (int k = 0; k < ref->polylineSize(); ++k)
                    point(ref->polylinePoint(k));
                std::fprintf(mFile, "\n");
            }
        }
    }
    void paths(const DynamicArray<Path*>& list)
    {
        std::fprintf(mFile, "paths %zu\n", list.size());
        for (const Path* p : list)
            path(*p, 1);
    }

private:
    std::FILE* mFile;
};

// The union, both differences and the intersection of two polygon trees.
void dumpBooleans(const Poly& a, const Poly& b, Dump& out)
{
    out.line("a+b");
    out.tree(a + b);
    out.line("a-b");
    out.tree(a - b);
    out.line("b-a");
    out.tree(b - a);
    out.line("a&b");
    out.tree(a & b);
}

// The stretches of the lines inside the region (and, with withGraph, the graph that is left).
void clipAndDump(const Poly& region, std::vector<Path>& lines, Dump& out, bool withGraph)
{
    DynamicArray<Path*> list;
    for (Path& p : lines)
        list.push_back(&p);
    Graph graph(&region);
    DynamicArray<Path*> pieces = graph.clipPaths(list);
    out.paths(pieces);
    if (withGraph)
        out.graph(graph);
    for (Path* p : pieces)
        delete p;
}

// ---- The benchmark's inputs --------------------------------------------------------------------

void benchUnion(Dump& out)
{
    const std::vector<Path> stars = tarn::bench::unionStars();
    std::vector<std::unique_ptr<Poly>> polygons;
    Graph graph(tarn::bench::polygonsOf(stars, polygons));
    out.line("bench union: selfIntersect " + std::to_string(graph.selfIntersect(false, {})));
    out.graph(graph);
    out.tree(graph.toPolygons(0, false));
    out.tree(graph.toPolygons(1, false));
}

Poly layerTree(std::vector<Path>& loops, Dump& out)
{
    DynamicArray<Path*> list;
    for (Path& loop : loops)
        list.push_back(&loop);
    Graph graph(list);
    graph.selfIntersect(false, {});
    out.graph(graph);
    return graph.toPolygons(0, false);
}

void benchDifference(Dump& out)
{
    const std::vector<tarn::ThreeMfMesh> meshes = tarn::bench::loadSharedModelMeshes();
    for (float z : {2.1137f, 10.0137f, 14.0137f, 30.0137f}) {
        std::vector<Path> loops = sliceLayer(meshes, z);
        out.line("bench layer " + std::to_string(z));
        out.tree(layerTree(loops, out));
    }
    std::vector<Path> lowerLoops = sliceLayer(meshes, 10.0137f);
    std::vector<Path> upperLoops = sliceLayer(meshes, 14.0137f);
    const Poly lower = layerTree(lowerLoops, out);
    const Poly upper = layerTree(upperLoops, out);
    out.line("bench booleans");
    dumpBooleans(lower, upper, out);
}

void benchGrid(Dump& out)
{
    const Path contour = tarn::bench::gridRegionOutline();
    std::vector<Path> lines = tarn::bench::gridOfLines();
    const Poly region(contour);
    out.line("bench grid");
    clipAndDump(region, lines, out, true);
}

// ---- Random degenerate cases -----------------------------------------------------------------------

// Coordinates on a coarse lattice (so that points coincide and edges overlap), some off it.
struct CaseMaker {
    std::mt19937 rng;
    explicit CaseMaker(unsigned seed) : rng(seed) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float coordinate(bool onLattice)
    {
        if (onLattice)
            return 0.5f * static_cast<float>(uniform(0, 16));
        return std::uniform_real_distribution<float>(0, 8)(rng);
    }
    std::vector<glm::vec2> loop()
    {
        const int kind = uniform(0, 9);
        std::vector<glm::vec2> points;
        if (kind == 0) {
            // A zero-area sliver: collinear points going out and back.
            const glm::vec2 a(coordinate(true), coordinate(true));
            const glm::vec2 d(0.5f * static_cast<float>(uniform(-2, 2)), 0.5f * static_cast<float>(uniform(-2, 2)));
            points = {a, a + d, a + 2.0f * d, a + d};
        } else if (kind == 1) {
            // An axis-aligned rectangle on the lattice (overlapping edges with others).
            const glm::vec2 a(coordinate(true), coordinate(true));
            const glm::vec2 b(coordinate(true), coordinate(true));
            points = {a, {b.x, a.y}, b, {a.x, b.y}};
            if (uniform(0, 1))
                std::swap(points[1], points[3]);
        } else {
            const bool lattice = kind < 7;
            const int n = uniform(3, 8);
            for (int i = 0; i < n; ++i)
                points.emplace_back(coordinate(lattice), coordinate(lattice));
        }
        // Points on edges: a midpoint or a repeated point now and then.
        if (points.size() >= 2 && uniform(0, 3) == 0) {
            const std::size_t i = static_cast<std::size_t>(uniform(0, static_cast<int>(points.size()) - 2));
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(i) + 1, 0.5f * (points[i] + points[i + 1]));
        }
        if (uniform(0, 7) == 0)
            points.insert(points.begin() + 1, points[1]);
        return points;
    }
};

std::vector<Path> caseLoops(CaseMaker& maker)
{
    std::vector<Path> loops;
    const int count = maker.uniform(1, 7);
    for (int i = 0; i < count; ++i) {
        const std::vector<glm::vec2> points = maker.loop();
        loops.emplace_back(points.begin(), points.end(), true);
        if (maker.uniform(0, 5) == 0)
            loops.push_back(loops.back());
        if (maker.uniform(0, 7) == 0) {
            std::vector<glm::vec2> reversed(points.rbegin(), points.rend());
            loops.emplace_back(reversed.begin(), reversed.end(), true);
        }
    }
    std::vector<Path> valid;
    for (Path& p : loops)
        if (p.isValid())
            valid.push_back(std::move(p));
    return valid;
}

Poly caseUnion(std::vector<Path>& loops, Dump& out, int insideness)
{
    DynamicArray<Path*> list;
    for (Path& p : loops)
        list.push_back(&p);
    Graph graph(list);
    out.line("selfIntersect " + std::to_string(graph.selfIntersect(false, {})));
    out.graph(graph);
    Poly result = graph.toPolygons(insideness, false);
    out.tree(result);
    return result;
}

void degenerateCase(unsigned seed, Dump& out)
{
    CaseMaker maker(seed);
    out.line("case " + std::to_string(seed));
    std::vector<Path> loopsA = caseLoops(maker);
    std::vector<Path> loopsB = caseLoops(maker);
    const Poly a = caseUnion(loopsA, out, 0);
    const Poly b = caseUnion(loopsB, out, 0);
    {
        std::vector<Path> again = loopsA;
        caseUnion(again, out, 1);
    }
    dumpBooleans(a, b, out);

    // Containment on lattice points and points between.
    {
        Graph region(&a);
        std::string bits = "contains ";
        for (int y = 0; y <= 32; ++y)
            for (int x = 0; x <= 32; ++x)
                bits += region.contains(glm::vec2(0.25f * static_cast<float>(x), 0.25f * static_cast<float>(y))) ? '1' : '0';
        out.line(bits);
    }

    // Clipping open lines on the lattice (through joints, along edges) and off it.
    {
        std::vector<Path> lines;
        const int count = maker.uniform(1, 8);
        for (int i = 0; i < count; ++i) {
            const bool lattice = maker.uniform(0, 2) != 0;
            std::vector<glm::vec2> points;
            const int n = maker.uniform(2, 4);
            for (int k = 0; k < n; ++k)
                points.emplace_back(maker.coordinate(lattice), maker.coordinate(lattice));
            Path line(points.begin(), points.end(), false);
            if (line.isValid())
                lines.push_back(std::move(line));
        }
        out.line("clipPaths");
        clipAndDump(a, lines, out, false);
        std::vector<Path> again = lines;
        DynamicArray<Path*> list2;
        for (Path& p : again)
            list2.push_back(&p);
        Graph kept(&a);
        kept.clip(list2, true, false);
        out.line("clip");
        out.graph(kept);
    }

    // Merging close joints and removing leaves on the cut graph.
    {
        std::vector<Path> again = loopsA;
        DynamicArray<Path*> list;
        for (Path& p : again)
            list.push_back(&p);
        Graph graph(list);
        graph.selfIntersect(false, {});
        graph.mergeCloseJoints(0.3f);
        out.line("merged");
        out.graph(graph);
        graph.removeLeaves({});
        out.line("leaves");
        out.graph(graph);
    }

    // Offsets through the lane-recording path (several lanes) and single ones.
    for (const auto& [offset, steps] : {std::pair{0.3f, 2}, std::pair{-0.4f, 0}, std::pair{0.7f, 0}}) {
        Poly input(a);
        tarn::slicer::Offseter<float> offsetter(offset, steps, steps > 0 ? offset / 3 : offset);
        offsetter.mOriginalPoly = &input;
        offsetter.Offset();
        std::unique_ptr<Poly> result(offsetter.TakeResultPoly());
        out.line("offset " + std::to_string(offset) + " lanes " + std::to_string(steps));
        if (result)
            out.tree(*result);
        DynamicArray<Path*> tools = offsetter.TakeToolPaths();
        out.paths(tools);
        for (Path* p : tools)
            delete p;
    }
}

// Bigger random cases: many random stars with shared points (some centred on the lattice).
void starCase(unsigned seed, Dump& out)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> lattice(0, 20);
    std::vector<Path> loops;
    for (int i = 0; i < 30; ++i) {
        const glm::vec2 centre(static_cast<float>(lattice(rng)), static_cast<float>(lattice(rng)));
        loops.push_back(randomStar(rng, centre, 1.0f, 3.0f, 4 + lattice(rng)));
        if (i % 7 == 0)
            loops.push_back(loops.back());
    }
    out.line("stars " + std::to_string(seed));
    caseUnion(loops, out, 0);
}

} // namespace

int main(int argc, char** argv)
{
    std::string dumpPath;
    unsigned cases = 400;
    bool benchInputs = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--dump=", 0) == 0)
            dumpPath = argument.substr(7);
        else if (argument.rfind("--cases=", 0) == 0)
            cases = static_cast<unsigned>(std::strtoul(argument.c_str() + 8, nullptr, 10));
        else if (argument == "--no-bench-inputs")
            benchInputs = false;
    }
    if (dumpPath.empty()) {
        std::fprintf(stderr, "usage: %s --dump=PATH [--cases=N] [--no-bench-inputs]\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(dumpPath.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", dumpPath.c_str());
        return 1;
    }
    Dump out(file);
    if (benchInputs) {
        benchUnion(out);
        benchDifference(out);
        benchGrid(out);
    }
    for (unsigned seed = 1; seed <= cases; ++seed)
        degenerateCase(seed, out);
    for (unsigned seed = 1; seed <= cases / 10; ++seed)
        starCase(seed, out);
    std::fclose(file);
    return 0;
}
