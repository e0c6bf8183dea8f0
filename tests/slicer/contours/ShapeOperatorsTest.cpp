#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "OperatorTestSupport.h"
#include "slicer/contours/ShapeOperators.h"

namespace tarn::test {
namespace {

using Simplify = slicer::SimplifyContourOperator<float>;
using FillHoles = slicer::FillHolesContourOperator<float>;

// A square outline of the side with `extra` points added on its straight lower edge, which the
// simplifier can drop without changing the shape.
Path squareWithExtraPoints(float x, float y, float side, int extra, bool hole = false)
{
    std::vector<glm::vec2> points{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
    for (int i = extra; i >= 1; --i)
        points.push_back({x + side * static_cast<float>(i) / static_cast<float>(extra + 1), y});
    if (hole)
        points = std::vector<glm::vec2>(points.rbegin(), points.rend());
    return Path(points.begin(), points.end(), true);
}

// Root → boundary (side 10 at the origin, extra points) → holes of the given sides (each with extra
// points), placed apart inside the boundary.
std::shared_ptr<Poly> boundaryWithHoles(const std::vector<float>& holeSides, float boundarySide = 10.0f)
{
    auto root = std::make_shared<Poly>();
    auto* boundary = new Poly(squareWithExtraPoints(0, 0, boundarySide, 3));
    root->attach(boundary);
    float x = 0.5f;
    for (float side : holeSides) {
        boundary->attach(new Poly(squareWithExtraPoints(x, 0.5f, side, 3, true)));
        x += side + 0.5f;
    }
    return root;
}

std::size_t totalPoints(const Poly& tree)
{
    std::size_t points = tree.contour.size();
    for (const Poly* child : tree.children)
        points += totalPoints(*child);
    return points;
}

TEST(ShapeOperators, SimplifyRemovesSmallPolygonsAndThinsTheRest)
{
    struct Case {
        const char* what;
        float boundarySide;
        std::vector<float> holes;
        float areaThreshold;
        std::size_t boundariesAfter;
        std::size_t holesAfter;
    };
    const Case cases[] = {
        // Holes of area 1 in a boundary of area 100: kept, all simplified.
        {"large polygons stay", 10.0f, {1.0f, 1.0f}, 0.16f, 1, 2},
        // A hole of exactly the threshold's area is simplified and then removed.
        {"hole at the threshold", 10.0f, {0.5f}, 0.25f, 1, 0},
        // A boundary of area 0.09 goes with its contents.
        {"small boundary", 0.3f, {}, 0.16f, 0, 0},
        // Threshold 0: nothing of positive area is removed.
        {"threshold 0", 10.0f, {1.0f}, 0.0f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EvaluationFixture fixture;
        const ContourF original(boundaryWithHoles(c.holes, c.boundarySide), Range(0, 1));
        const std::size_t pointsBefore = totalPoints(*original.polygon);
        fixture.setOperands({squareContour(20, 0, 1), original});
        Simplify(0.01f, c.areaThreshold).apply(fixture.evaluator);

        ASSERT_EQ(fixture.evaluator.operands().size(), 2u);
        const ContourF& result = fixture.evaluator.operands().back();
        ASSERT_NE(result.polygon, original.polygon);
        EXPECT_EQ(result.thickness, original.thickness);
        // The shared original is untouched.
        EXPECT_EQ(totalPoints(*original.polygon), pointsBefore);
        const Poly& root = *result.polygon;
        ASSERT_EQ(root.children.size(), c.boundariesAfter);
        if (c.boundariesAfter == 0)
            continue;
        const Poly& boundary = *root.children.front();
        EXPECT_EQ(boundary.contour.size(), 4u); // the straight points are gone
        ASSERT_EQ(boundary.children.size(), c.holesAfter);
        for (const Poly* hole : boundary.children) {
            EXPECT_EQ(hole->contour.size(), 4u);
            EXPECT_EQ(hole->parent, &boundary);
        }
    }
}

TEST(ShapeOperators, SimplifyRemovesPolygonsOfZeroAreaWithThresholdZero)
{
    auto root = std::make_shared<Poly>();
    root->attach(new Poly(squarePath(0, 0, 5)));
    // A degenerate hole: three points on one line.
    std::vector<glm::vec2> line{{1, 1}, {2, 1}, {3, 1}};
    root->children.front()->attach(new Poly(Path(line.begin(), line.end(), true)));
    EvaluationFixture fixture;
    fixture.setOperands({ContourF(root, Range(0, 1))});
    Simplify(0.01f, 0.0f).apply(fixture.evaluator);
    const Poly& result = *fixture.evaluator.operands().back().polygon;
    ASSERT_EQ(result.children.size(), 1u);
    EXPECT_TRUE(result.children.front()->children.empty());
    EXPECT_EQ(root->children.front()->children.size(), 1u);
}

TEST(ShapeOperators, FillHolesKeepsBoundariesOnly)
{
    // root → boundary → hole → island.
    auto root = std::make_shared<Poly>();
    auto* boundary = new Poly(squarePath(0, 0, 10));
    auto* hole = new Poly(squarePath(2, 2, 6, true));
    hole->attach(new Poly(squarePath(4, 4, 2)));
    boundary->attach(hole);
    root->attach(boundary);
    root->attach(new Poly(squarePath(20, 0, 3)));
    const ContourF original(root, Range(0, 1));

    EvaluationFixture fixture;
    fixture.setOperands({original});
    FillHoles().apply(fixture.evaluator);
    const Poly& result = *fixture.evaluator.operands().back().polygon;
    ASSERT_NE(&result, root.get());
    ASSERT_EQ(result.children.size(), 2u);
    EXPECT_TRUE(result.children[0]->children.empty());
    EXPECT_NEAR(treeArea(result), 109.0, 1e-4);
    // The original still has its hole and island.
    EXPECT_EQ(root->children[0]->children.size(), 1u);
    EXPECT_EQ(root->children[0]->children[0]->children.size(), 1u);
}

TEST(ShapeOperators, UnusableOrMissingOperandsAreLeftAlone)
{
    auto twoPoints = std::make_shared<Poly>();
    twoPoints->contour.push_back(0.0f, 0.0f);
    twoPoints->contour.push_back(1.0f, 0.0f);
    for (int which = 0; which < 2; ++which) {
        const std::unique_ptr<Operator> op(which == 0 ? static_cast<Operator*>(new Simplify())
                                                      : static_cast<Operator*>(new FillHoles()));
        EvaluationFixture fixture;
        op->apply(fixture.evaluator);
        EXPECT_TRUE(fixture.evaluator.operands().empty());
        fixture.setOperands({ContourF(twoPoints, Range(0, 1)), rangeOnly(0, 1)});
        op->apply(fixture.evaluator);
        EXPECT_EQ(fixture.evaluator.operands().back().polygon, nullptr);
        fixture.setOperands({rangeOnly(0, 1), ContourF(twoPoints, Range(0, 1))});
        op->apply(fixture.evaluator);
        EXPECT_EQ(fixture.evaluator.operands().back().polygon, twoPoints);
    }
}

} // namespace
} // namespace tarn::test
