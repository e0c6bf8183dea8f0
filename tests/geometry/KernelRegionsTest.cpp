#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../bench/GeometryKernelInputs.h"
#include "PolygonTestSupport.h"
#include "geometry/SimpleOffseter.h"

// The regions the kernel makes of the inputs it is compared with Clipper on: the wall rings of
// the noisy outline with holes, the union of the random stars and the grid clipped by a large
// outline. A faster kernel may put the points of its results differently, but never the region:
// the areas agree to 1e-9 relative, and the outlines and their nesting are the same.

namespace tarn::slicer::test {
namespace {

// What stays of a polygon tree when its points move but its region does not: the nesting (each
// outline's children sorted, so that their order does not count) and the material area.
struct KernelRegion {
    std::string nesting;
    double area = 0;
};

std::string kernelRegionNesting(const Poly& p)
{
    std::vector<std::string> children;
    for (const Poly* child : p.children)
        children.push_back(kernelRegionNesting(*child));
    std::sort(children.begin(), children.end());
    std::string s = p.contour.isValid() ? (p.isContour ? "+" : "-") : "";
    if (!children.empty()) {
        s += "(";
        for (const std::string& c : children)
            s += c;
        s += ")";
    }
    return s;
}

void kernelRegionAddArea(const Poly& p, KernelRegion& out)
{
    if (p.contour.isValid())
        out.area += p.contour.area();
    for (const Poly* child : p.children)
        kernelRegionAddArea(*child, out);
}

KernelRegion kernelRegionOf(const Poly& p)
{
    KernelRegion region;
    region.nesting = kernelRegionNesting(p);
    kernelRegionAddArea(p, region);
    return region;
}

// The nesting of a root without contour holding the given outlines.
std::string kernelRegionRooted(const std::string& outlines)
{
    return "(" + outlines + ")";
}

// n outlines of one kind ('+' or '-') without children.
std::string kernelRegionTimes(char kind, std::size_t n)
{
    return std::string(n, kind);
}

// An outline with n holes without children.
std::string kernelRegionWithHoles(std::size_t n)
{
    return "+(" + kernelRegionTimes('-', n) + ")";
}

// The outlines of a tree neither cross nor touch one another or themselves.
void expectKernelRegionOutlinesApart(Poly& p, const std::string& what)
{
    DynamicArray<Path*> outlines;
    p.forAllContours([&](Path& outline) {
        if (outline.isValid())
            outlines.push_back(&outline);
    });
    ASSERT_FALSE(outlines.empty()) << what;
    Graph empty;
    EXPECT_FALSE(empty.checkSelfIntersection(outlines)) << what;
}

void expectKernelRegion(const KernelRegion& actual, const std::string& nesting, double area, const std::string& what)
{
    EXPECT_EQ(actual.nesting, nesting) << what;
    EXPECT_NEAR(actual.area, area, 1e-9 * std::fabs(area)) << what;
}

std::unique_ptr<Poly> kernelRegionRing(const Poly& from, int joinType, float miterLimitAngle)
{
    Poly input(from);
    OffseterBase<float> base;
    base.offset = 0.4f;
    base.joinType = joinType;
    base.miterLimitAngle = miterLimitAngle;
    SimpleOffseter<float> offsetter(base, &input);
    offsetter.Offset();
    return std::unique_ptr<Poly>(offsetter.TakeResultPoly());
}

// Ten successive inward rings with mitred corners (the default limit angle), and one ring with
// every convex corner squared, taken from the input as each of the benchmark's square rings is.
TEST(KernelRegionsTest, WallRingsKeepTheirRegions)
{
    constexpr int miterJoin = 4;
    constexpr int squareJoin = 3;
    struct Ring {
        std::string nesting;
        double area;
    };
    // The mitred walls: the outline shrinks by 0.4 a ring and each hole grows, until in the
    // eighth ring the holes have merged into one that holds 36 islands, and in the ninth that hole
    // has swallowed the outline, leaving the islands.
    const std::vector<Ring> mitred = {
        {kernelRegionRooted(kernelRegionWithHoles(50)), 7160.1473173646373},
        {kernelRegionRooted(kernelRegionWithHoles(50)), 6766.7369504158542},
        {kernelRegionRooted(kernelRegionWithHoles(50)), 6322.5154560025767},
        {kernelRegionRooted(kernelRegionWithHoles(50)), 5827.8711976048553},
        {kernelRegionRooted(kernelRegionWithHoles(50)), 5283.0787648744936},
        {kernelRegionRooted(kernelRegionWithHoles(50)), 4688.3106361508435},
        {kernelRegionRooted(kernelRegionWithHoles(50)), 4043.6994888410845},
        {kernelRegionRooted("+(-(" + kernelRegionTimes('+', 36) + "))"), 3411.754126336939},
        {kernelRegionRooted(kernelRegionTimes('+', 40)), 2941.5482695922337},
        {kernelRegionRooted(kernelRegionTimes('+', 39)), 2565.9479326975052},
    };
    const Poly input = bench::wallRingsInput();
    std::unique_ptr<Poly> ring = std::make_unique<Poly>(input);
    for (std::size_t k = 0; k < mitred.size(); ++k) {
        ring = kernelRegionRing(*ring, miterJoin, OffseterBase<float>().miterLimitAngle);
        const KernelRegion region = kernelRegionOf(*ring);
        expectKernelRegion(region, mitred[k].nesting, mitred[k].area, "mitred ring " + std::to_string(k + 1));
        expectKernelRegionOutlinesApart(*ring, "mitred ring " + std::to_string(k + 1));
    }
    std::unique_ptr<Poly> squared = kernelRegionRing(input, squareJoin, 0.0f);
    const KernelRegion region = kernelRegionOf(*squared);
    expectKernelRegion(region, kernelRegionRooted(kernelRegionWithHoles(50)), 7162.4016728556899, "squared ring");
    expectKernelRegionOutlinesApart(*squared, "squared ring");
}

// The union of the 1,000 overlapping stars: one outline with 1,116 holes.
TEST(KernelRegionsTest, UnionOfTheStarsKeepsItsRegion)
{
    const std::vector<Path> stars = bench::unionStars();
    std::vector<std::unique_ptr<Poly>> owned;
    DynamicArray<Poly*> polygons;
    for (const Path& star : stars) {
        owned.emplace_back(new Poly(star));
        polygons.push_back(owned.back().get());
    }
    Graph graph(polygons);
    graph.selfIntersect(false, {});
    Poly united = graph.toPolygons(0, false);
    const KernelRegion region = kernelRegionOf(united);
    expectKernelRegion(region, kernelRegionRooted(kernelRegionWithHoles(1116)), 10301.382060394661, "union");
    expectKernelRegionOutlinesApart(united, "union");
}

// The grid's lines clipped by the large outline: the same pieces, of the same total length.
TEST(KernelRegionsTest, GridClippedByTheOutlineKeepsItsPieces)
{
    const Poly region(bench::gridRegionOutline());
    std::vector<Path> lines = bench::gridOfLines();
    DynamicArray<Path*> list;
    for (Path& line : lines)
        list.push_back(&line);
    Graph graph(&region);
    DynamicArray<Path*> pieces = graph.clipPaths(list);
    double length = 0;
    for (Path* piece : pieces) {
        length += piece->length();
        delete piece;
    }
    EXPECT_EQ(pieces.size(), 21608u);
    EXPECT_NEAR(length, 30904.684241533279, 1e-9 * 30904.684241533279);
}

} // namespace
} // namespace tarn::slicer::test
