#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "FillTestSupport.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/fills/FillPolygon2D.h"
#include "slicer/fills/FillerFactory.h"
#include "slicer/fills/RegionFillers.h"

namespace tarn::slicer::test {

namespace {

constexpr float pi = 3.14159265f;

// A polygon through the points; clockwise (y up) makes an outer contour.
std::unique_ptr<Polygon2D<float>> polygonThrough(const std::vector<glm::vec2>& points)
{
    DynamicArray<glm::vec2> list;
    for (const glm::vec2& p : points)
        list.push_back(p);
    auto polygon = std::make_unique<Polygon2D<float>>(Path2D<float>(list, true));
    polygon->isContour = polygon->contour.area() > 0.0;
    return polygon;
}

// A circle of 64 points, clockwise (a contour) or counter-clockwise (a hole).
std::vector<glm::vec2> circle(glm::vec2 centre, float radius, bool clockwise)
{
    std::vector<glm::vec2> points;
    for (int k = 0; k < 64; ++k) {
        const float a = (clockwise ? -1.0f : 1.0f) * 2.0f * pi * static_cast<float>(k) / 64.0f;
        points.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    return points;
}

// A 20 mm square with a round hole of radius 3 in its middle.
std::unique_ptr<Polygon2D<float>> squareWithRoundHole()
{
    auto square = outline({{0, 0}, {0, 20}, {20, 20}, {20, 0}});
    square->attach(polygonThrough(circle({10, 10}, 3.0f, false)).release());
    return square;
}

// The island filled as the fill stage fills it, with width 0.4 at the layer.
DynamicArray<Path2D<float>*> fillWith(
    FillType type, float density, const Polygon2D<float>& island, int layer = 0, float baseRotation = 0.0f)
{
    FillParameters<float> parameters;
    parameters.fill = type;
    parameters.density = density;
    parameters.baseRotation = baseRotation;
    std::unique_ptr<FillerBase<float>> filler(FillerFactory::getFiller(parameters, 0.4f));
    std::unique_ptr<Polygon2D<float>> container(new Polygon2D<float>());
    container->attach(island.clone());
    filler->mPolygon
        = filler->mOuterOffset != 0.0f || filler->mInnerOffset != 0.0f ? container.get() : container->children.front();
    filler->fill(layer, 0.2f);
    return filler->createExtrusionPaths();
}

struct Census {
    int loops = 0;
    int clockwiseLoops = 0;
    int lines = 0;
};

// Closed paths (by their turn) and open paths whose every point lies in the box.
Census census(const OwnedPaths& laid, glm::vec2 low = glm::vec2(-1e9f), glm::vec2 high = glm::vec2(1e9f))
{
    Census counted;
    for (const Path2D<float>* path : laid.paths) {
        bool inside = true;
        for (int i = 0; i < static_cast<int>(path->size()); ++i)
            inside = inside && path->pos(i).x >= low.x && path->pos(i).y >= low.y && path->pos(i).x <= high.x
                && path->pos(i).y <= high.y;
        if (!inside)
            continue;
        if (path->closed()) {
            ++counted.loops;
            counted.clockwiseLoops += path->area() > 0.0 ? 1 : 0;
        } else {
            ++counted.lines;
        }
    }
    return counted;
}

} // namespace

// A disc of radius 4 with width 0.4 at density 1: about r / w loops 0.4 wide, the outermost
// half a width inside the boundary, each next one a width further in.
TEST(ConcentricFiller, DiscGetsLoopsOneWidthApart)
{
    auto disc = polygonThrough(circle({0, 0}, 4.0f, true));
    OwnedPaths laid(fillWith(FillType::Concentric, 1.0f, *disc));
    const Census counted = census(laid);
    EXPECT_GE(counted.loops, 9);
    EXPECT_LE(counted.loops, 10);
    EXPECT_EQ(counted.lines, 0);
    std::vector<float> radii;
    for (const Path2D<float>* path : laid.paths) {
        float nearest = 1e9f;
        for (int i = 0; i < static_cast<int>(path->size()); ++i) {
            nearest = std::min(nearest, glm::length(path->pos(i)));
            EXPECT_NEAR(path->width(i), 0.4f, 1e-5f);
        }
        radii.push_back(nearest);
    }
    std::sort(radii.begin(), radii.end(), std::greater<float>());
    EXPECT_NEAR(radii[0], 3.8f, 0.02f);
    for (std::size_t k = 1; k < radii.size(); ++k)
        EXPECT_NEAR(radii[k - 1] - radii[k], 0.4f, 0.02f);
}

// Which contours get loops: "Concentric" every contour, "OuterConcentric" outer contours only and
// "InnerConcentric" holes and outer contours without holes. The offsetter moves only the contours
// whose loops are laid, so an outer contour with a hole keeps its place under "InnerConcentric"
// until the growing hole cuts the square into corner pieces, which then get loops of their own.
TEST(ConcentricFiller, InclusionBehaviourPicksTheContoursThatGetLoops)
{
    auto island = squareWithRoundHole();
    // Loops round the hole (their box holds the centre) and others, by turn.
    struct Kinds {
        int clockwiseRound = 0, clockwiseElsewhere = 0, counterRound = 0, counterElsewhere = 0;
    };
    const auto kinds = [](const OwnedPaths& laid) {
        Kinds counted;
        for (const Path2D<float>* path : laid.paths) {
            EXPECT_TRUE(path->closed());
            const auto& box = path->boundingBox();
            const bool round = box.min.x < 10.0f && box.max.x > 10.0f && box.min.y < 10.0f && box.max.y > 10.0f;
            if (path->area() > 0.0)
                ++(round ? counted.clockwiseRound : counted.clockwiseElsewhere);
            else
                ++(round ? counted.counterRound : counted.counterElsewhere);
        }
        return counted;
    };
    OwnedPaths bothLaid(fillWith(FillType::Concentric, 1.0f, *island));
    OwnedPaths outerLaid(fillWith(FillType::OuterConcentric, 1.0f, *island));
    OwnedPaths innerLaid(fillWith(FillType::InnerConcentric, 1.0f, *island));
    const Kinds both = kinds(bothLaid), outer = kinds(outerLaid), inner = kinds(innerLaid);
    EXPECT_GT(both.clockwiseRound, 5);
    EXPECT_GT(both.counterRound, 5);
    EXPECT_EQ(both.counterElsewhere, 0);
    EXPECT_GT(outer.clockwiseRound, both.clockwiseRound) << "the hole does not grow to meet the outer loops";
    EXPECT_EQ(outer.counterRound + outer.counterElsewhere, 0);
    EXPECT_GT(inner.counterRound, both.counterRound);
    EXPECT_EQ(inner.counterElsewhere + inner.clockwiseRound, 0);
    EXPECT_GT(inner.clockwiseElsewhere, 0) << "the corner pieces left when the hole reaches the sides";
}

// The smart filler: a square is compact and gets 45-degree lines at once, turned by 90 degrees
// from one layer to the next and by the base rotation; a long strip is eaten away loop by loop.
TEST(SmartFiller, CompactRegionsGetDiagonalLinesThinOnesLoops)
{
    auto square = outline({{0, 0}, {0, 20}, {20, 20}, {20, 0}});
    // The sign of dx * dy of the extruded segments: +1 along one diagonal, -1 along the other.
    const auto diagonal = [](const OwnedPaths& laid) {
        int sign = 0;
        for (const Path2D<float>* path : laid.paths)
            for (int i = 1; i < static_cast<int>(path->size()); ++i) {
                const glm::vec2 d = path->pos(i) - path->pos(i - 1);
                if (path->segmentWidth(i) <= 0.0f || glm::length(d) < 1.0f)
                    continue;
                EXPECT_NEAR(std::fabs(d.x), std::fabs(d.y), 1e-3f * glm::length(d));
                const int here = d.x * d.y > 0.0f ? 1 : -1;
                EXPECT_TRUE(sign == 0 || sign == here);
                sign = here;
            }
        return sign;
    };
    OwnedPaths even(fillWith(FillType::Smart, 1.0f, *square, 0));
    OwnedPaths odd(fillWith(FillType::Smart, 1.0f, *square, 1));
    OwnedPaths turned(fillWith(FillType::Smart, 1.0f, *square, 0, pi / 2.0f));
    EXPECT_EQ(census(even).loops, 0);
    EXPECT_GT(census(even).lines, 0);
    const int first = diagonal(even);
    EXPECT_NE(first, 0);
    EXPECT_EQ(diagonal(odd), -first);
    EXPECT_EQ(diagonal(turned), -first);

    auto strip = outline({{0, 0}, {0, 2}, {40, 2}, {40, 0}});
    OwnedPaths loops(fillWith(FillType::Smart, 1.0f, *strip));
    EXPECT_EQ(census(loops).lines, 0);
    EXPECT_EQ(census(loops).loops, 2) << "2 mm fall to 1.2 and 0.4, too thin for another loop";
}

// A square joined to a long strip by a neck: the first loop round the whole shape cuts the neck,
// and from then on the square is judged alone (compact: lines) and the strip alone (thin: loops).
TEST(SmartFiller, PiecesOfASplitRegionAreJudgedOneByOne)
{
    auto shape = outline({{0, 0}, {0, 8}, {8, 8}, {8, 4.15f}, {9, 4.15f}, {9, 5}, {49, 5}, {49, 3}, {9, 3}, {9, 3.85f},
        {8, 3.85f}, {8, 0}});
    OwnedPaths laid(fillWith(FillType::Smart, 1.0f, *shape));
    const Census square = census(laid, {-0.1f, -0.1f}, {8.1f, 8.1f});
    const Census strip = census(laid, {8.9f, 2.9f}, {49.1f, 5.1f});
    EXPECT_EQ(square.loops, 1) << "the square's only loop is that of the first pass";
    EXPECT_GT(square.lines, 0);
    EXPECT_GE(strip.loops, 2);
    EXPECT_EQ(strip.lines, 0);
}

// The meander: one closed path through a loop half a width inside every contour, joined through a
// gap of one width cut into each loop where they come closest; the density plays no part.
TEST(MeanderFiller, LoopsOfEveryContourJoinIntoOnePath)
{
    auto square = outline({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    OwnedPaths plain(fillWith(FillType::Meander, 1.0f, *square));
    ASSERT_EQ(plain.paths.size(), 1u);
    EXPECT_TRUE(plain.paths[0]->closed());
    EXPECT_NEAR(plain.paths[0]->length(), 4 * 9.6f, 1e-3f) << "a loop without a gap";

    auto ring = outline({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    ring->attach(outline({{3, 3}, {7, 3}, {7, 7}, {3, 7}}, false).release());
    OwnedPaths joined(fillWith(FillType::Meander, 1.0f, *ring));
    OwnedPaths sparse(fillWith(FillType::Meander, 0.3f, *ring));
    ASSERT_EQ(joined.paths.size(), 1u);
    const Path2D<float>& path = *joined.paths[0];
    EXPECT_TRUE(path.closed());
    // The outer loop (9.6 mm square) and the hole's (4.4 mm square), each short by its gap of
    // 0.4, and the two segments across from one gap to the other.
    const float loops = 4 * 9.6f + 4 * 4.4f - 2 * 0.4f;
    EXPECT_GT(path.length(), loops + 2 * 2.4f - 0.05f);
    EXPECT_LT(path.length(), loops + 2 * 2.4f * std::sqrt(2.0f) + 0.8f);
    EXPECT_TRUE(joined.covers({0.2f, 5.0f}));
    EXPECT_TRUE(joined.covers({2.8f, 5.0f}));
    ASSERT_EQ(sparse.paths.size(), 1u);
    EXPECT_EQ(sparse.paths[0]->size(), path.size());
    EXPECT_FLOAT_EQ(sparse.paths[0]->length(), path.length());
}

} // namespace tarn::slicer::test
