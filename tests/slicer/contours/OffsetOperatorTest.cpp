#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../../reflection/LogCapture.h"
#include "OperatorTestSupport.h"
#include "slicer/contours/OffsetContourOperator.h"

namespace tarn::test {
namespace {

using Offset = slicer::OffsetContourOperator<float>;

double polygonArea(const ContourF& contour)
{
    return contour.polygon ? treeArea(*contour.polygon) : -1.0;
}

std::vector<float> generations(const Evaluator& evaluator)
{
    std::vector<float> values;
    for (const auto& result : evaluator.resultContours())
        values.push_back(result.generation);
    return values;
}

// Every tool path of an implicit area, with its widths.
std::vector<const Path*> toolPaths(const Evaluator::ImplicitArea& implicit)
{
    std::vector<const Path*> paths;
    for (const auto& [polygon, list] : implicit.area.fillPaths())
        for (const Path* path : list)
            paths.push_back(path);
    return paths;
}

TEST(OffsetOperator, SimpleOffsetReplacesTheOperandOrRecordsEveryLoop)
{
    const ContourF a = squareContour(20, 0, 2);
    const ContourF b = squareContour(0, 0, 10, Range(0.0f, 0.4f));
    {
        EvaluationFixture fixture;
        fixture.setOperands({a, b});
        Offset(0.4f, false, "", 3).apply(fixture.evaluator);
        ASSERT_EQ(fixture.evaluator.operands().size(), 2u);
        EXPECT_EQ(fixture.evaluator.operands()[0].polygon, a.polygon);
        EXPECT_NEAR(polygonArea(fixture.evaluator.operands()[1]), 7.6 * 7.6, 1e-3);
        EXPECT_EQ(fixture.evaluator.operands()[1].thickness, b.thickness);
        EXPECT_TRUE(fixture.evaluator.resultContours().empty());
        EXPECT_TRUE(fixture.evaluator.implicitAreas().empty());
    }
    {
        EvaluationFixture fixture;
        fixture.setOperands({a, b});
        Offset(0.4f, true, "", 3).apply(fixture.evaluator);
        ASSERT_EQ(fixture.evaluator.operands().size(), 1u);
        EXPECT_EQ(fixture.evaluator.operands()[0].polygon, a.polygon);
        EXPECT_EQ(generations(fixture.evaluator), (std::vector<float>{0.0f, 1 * 0.4f, 2 * 0.4f, 3 * 0.4f}));
        const auto& results = fixture.evaluator.resultContours();
        EXPECT_EQ(results[0].contour.polygon, b.polygon);
        const double sides[] = {10.0, 9.2, 8.4, 7.6};
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_NEAR(polygonArea(results[i].contour), sides[i] * sides[i], 1e-3);
            EXPECT_EQ(results[i].contour.thickness, Range(0.8f, 1.2f)); // the evaluator's
        }
    }
    // The input polygon, shared with the operand list's owner, is not changed.
    EXPECT_NEAR(polygonArea(b), 100.0, 1e-6);
}

// The property flags of every outline of a tree, in walk order.
std::vector<slicer::PathPropType> treeProperties(const Poly& tree)
{
    std::vector<slicer::PathPropType> flags{tree.contour.propertyFlags()};
    for (const Poly* child : tree.children) {
        const std::vector<slicer::PathPropType> nested = treeProperties(*child);
        flags.insert(flags.end(), nested.begin(), nested.end());
    }
    return flags;
}

// Offsetters add their working properties and lane records to their input; the operator hands them
// a private copy, so the operand's polygon, which other contours share, stays as it was. The input
// recorded as generation 0 still shares it.
TEST(OffsetOperator, OffsetsLeaveTheSharedInputUntouched)
{
    const struct {
        const char* name;
        Offset op;
    } cases[] = {
        {"simple", Offset(0.4f, true, "", 2)},
        {"area", Offset(0.4f, false, "Perimeter", 2)},
        {"area with width steps", Offset(0.4f, false, "Perimeter", 2, 2, 0.2f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContourF b = squareContour(0, 0, 10, Range(0.0f, 0.4f));
        const std::vector<slicer::PathPropType> before = treeProperties(*b.polygon);
        EvaluationFixture fixture;
        fixture.setOperands({b});
        c.op.apply(fixture.evaluator);
        EXPECT_EQ(treeProperties(*b.polygon), before);
        ASSERT_EQ(fixture.evaluator.resultContours().size(), 3u);
        EXPECT_EQ(fixture.evaluator.resultContours()[0].contour.polygon, b.polygon);
        EXPECT_NEAR(polygonArea(fixture.evaluator.resultContours()[2].contour), 8.4 * 8.4, 1e-3);
    }
}

// Whether any outline of the tree carries one of the offsetter's working properties.
bool carriesOffsetterState(const Poly& tree)
{
    for (const slicer::PathPropType flag :
         {slicer::PathPropType::OffsetCache, slicer::PathPropType::LaneChangerCache, slicer::PathPropType::Parent}) {
        if (tree.contour.hasProperty(flag))
            return true;
    }
    for (const Poly* child : tree.children) {
        if (carriesOffsetterState(*child))
            return true;
    }
    return false;
}

std::vector<std::vector<glm::vec2>> treePoints(const Poly& tree)
{
    std::vector<std::vector<glm::vec2>> points{std::vector<glm::vec2>()};
    for (int i = 0; i < static_cast<int>(tree.contour.size()); ++i)
        points.front().push_back(tree.contour.pos(i));
    for (const Poly* child : tree.children) {
        const auto nested = treePoints(*child);
        points.insert(points.end(), nested.begin(), nested.end());
    }
    return points;
}

// A boundary with sharp and reflex corners and a hole: corners whose offsets fold.
ContourF jaggedContour()
{
    const std::vector<glm::vec2> outline{{0, 0}, {0, 8}, {3, 5}, {6, 9}, {7.5f, 8.2f}, {10, 4}, {6, 0.5f}, {4, 2}};
    auto root = std::make_shared<Poly>();
    auto* outer = new Poly(Path(outline.begin(), outline.end(), true));
    outer->attach(new Poly(squarePath(5, 3, 1.5f, true)));
    root->attach(outer);
    return ContourF(root, Range(0.0f, 0.2f));
}

// The loops an operator made, and the loop it leaves as operand, keep their points and none of
// the offsetter's working state; a kept loop offset again gives the operator's own next loops
// point for point.
TEST(OffsetOperator, KeptLoopsHoldNoOffsetterStateAndOffsetAsTheOperatorsNextLoops)
{
    const struct {
        const char* name;
        Offset op;
        bool loopsRecorded;
    } cases[] = {
        {"simple, recorded", Offset(0.3f, true, "", 3), true},
        {"simple, left as operand", Offset(0.3f, false, "", 3), false},
        {"area", Offset(0.3f, false, "Perimeter", 3), true},
        {"area with width steps", Offset(0.3f, false, "Perimeter", 3, 2, 0.15f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EvaluationFixture fixture;
        fixture.setOperands({jaggedContour()});
        c.op.apply(fixture.evaluator);
        const auto& results = fixture.evaluator.resultContours();
        std::size_t loops = 0;
        for (std::size_t i = 1; i < results.size(); ++i) {
            ASSERT_NE(results[i].contour.polygon, nullptr);
            EXPECT_FALSE(carriesOffsetterState(*results[i].contour.polygon)) << "loop " << i;
            ++loops;
        }
        for (const ContourF& operand : fixture.evaluator.operands()) {
            ASSERT_NE(operand.polygon, nullptr);
            EXPECT_FALSE(carriesOffsetterState(*operand.polygon));
            ++loops;
        }
        EXPECT_EQ(loops, c.loopsRecorded ? 3u : 1u);
    }

    EvaluationFixture made;
    made.setOperands({jaggedContour()});
    Offset(0.3f, true, "", 3).apply(made.evaluator);
    const auto& loops = made.evaluator.resultContours();
    ASSERT_EQ(loops.size(), 4u);
    EvaluationFixture again;
    again.setOperands({loops[1].contour});
    Offset(0.3f, true, "", 2).apply(again.evaluator);
    const auto& next = again.evaluator.resultContours();
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(treePoints(*next[1].contour.polygon), treePoints(*loops[2].contour.polygon));
    EXPECT_EQ(treePoints(*next[2].contour.polygon), treePoints(*loops[3].contour.polygon));
}

TEST(OffsetOperator, NothingToOffset)
{
    // ew 0, no loops, a negative loop count and an operand without polygon, in both modes.
    struct Case {
        const char* what;
        Offset op;
        bool withPolygon;
        std::size_t operandsAfter;
        std::size_t recorded;
    };
    const Case cases[] = {
        {"simple ew 0", Offset(0.0f, false, "", 2), true, 2, 0},
        {"simple ew 0 stored", Offset(0.0f, true, "", 2), true, 2, 1},
        {"area ew 0", Offset(0.0f, false, "Perimeter", 2), true, 2, 1},
        {"simple no loops", Offset(0.4f, false, "", 0), true, 2, 0},
        {"area no loops", Offset(0.4f, false, "Perimeter", 0), true, 2, 1},
        {"simple negative loops", Offset(0.4f, false, "", -1), true, 1, 0},
        {"simple negative loops stored", Offset(0.4f, true, "", -1), true, 1, 1},
        {"area negative loops", Offset(0.4f, false, "Perimeter", -1), true, 1, 1},
        {"simple without polygon", Offset(0.4f, true, "", 2), false, 2, 1},
        {"area without polygon", Offset(0.4f, false, "Perimeter", 2), false, 2, 1},
    };
    const ContourF a = squareContour(20, 0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContourF last = c.withPolygon ? squareContour(0, 0, 10) : rangeOnly(0.0f, 0.2f);
        EvaluationFixture fixture;
        fixture.setOperands({a, last});
        c.op.apply(fixture.evaluator);
        ASSERT_EQ(fixture.evaluator.operands().size(), c.operandsAfter);
        if (c.operandsAfter == 2) {
            EXPECT_EQ(fixture.evaluator.operands()[1].polygon, last.polygon);
            EXPECT_EQ(fixture.evaluator.operands()[1].thickness, last.thickness);
        }
        ASSERT_EQ(fixture.evaluator.resultContours().size(), c.recorded);
        if (c.recorded == 1) {
            EXPECT_EQ(fixture.evaluator.resultContours()[0].generation, 0.0f);
            EXPECT_EQ(fixture.evaluator.resultContours()[0].contour.polygon, last.polygon);
        }
        EXPECT_TRUE(fixture.evaluator.implicitAreas().empty());
    }
}

TEST(OffsetOperator, AreaOffsetLaysLoopsWithRingsAndToolPaths)
{
    EvaluationFixture fixture;
    fixture.setOperands({squareContour(0, 0, 10)});
    Offset(0.4f, false, "Perimeter", 2).apply(fixture.evaluator);
    EXPECT_TRUE(fixture.evaluator.operands().empty());
    EXPECT_EQ(generations(fixture.evaluator), (std::vector<float>{0.0f, 0.4f, 2 * 0.4f}));
    const auto& results = fixture.evaluator.resultContours();
    EXPECT_NEAR(polygonArea(results[1].contour), 9.2 * 9.2, 1e-3);
    EXPECT_NEAR(polygonArea(results[2].contour), 8.4 * 8.4, 1e-3);

    const auto& areas = fixture.evaluator.implicitAreas();
    ASSERT_EQ(areas.size(), 2u);
    const double rings[] = {100.0 - 9.2 * 9.2, 9.2 * 9.2 - 8.4 * 8.4};
    for (std::size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(areas[i].typeName, "Perimeter");
        EXPECT_EQ(areas[i].generation, static_cast<float>(i + 1) * 0.4f);
        EXPECT_EQ(areas[i].area.thickness, Range(0.8f, 1.2f));
        ASSERT_NE(areas[i].area.polygon, nullptr);
        EXPECT_NEAR(treeArea(*areas[i].area.polygon), rings[i], 1e-3);
        const auto paths = toolPaths(areas[i]);
        ASSERT_EQ(paths.size(), 1u);
        const Path& path = *paths[0];
        ASSERT_TRUE(path.hasProperty(slicer::PathPropType::Width | slicer::PathPropType::SegmentWidth));
        for (int p = 0; p < static_cast<int>(path.size()); ++p) {
            EXPECT_NEAR(path.width(p), 0.4f, 1e-6);
            EXPECT_NEAR(path.segmentWidth(p), 0.4f, 1e-6);
        }
        // The path runs in the middle of the ring, under the ring's boundary polygon.
        const auto& filed = areas[i].area.fillPaths();
        ASSERT_EQ(filed.size(), 1u);
        EXPECT_EQ(filed.begin()->first, areas[i].area.polygon->children.front());
    }
}

// A square ring with its lower left corner at the origin: the outer side and the wall's thickness.
ContourF ringContour(float side, float wall)
{
    auto root = std::make_shared<Poly>();
    auto* outer = new Poly(squarePath(0, 0, side));
    outer->attach(new Poly(squarePath(wall, wall, side - 2 * wall, true)));
    root->attach(outer);
    return ContourF(root, Range(0.0f, 0.2f));
}

// Where the lines of the implicit areas cross the wall at x = 5 between y = 0 and y = wall: the
// part of the wall's cross-section they cover and the length they cover twice or more.
struct CrossSection {
    double covered = 0.0;
    double doubled = 0.0;
};

CrossSection crossSection(const Evaluator& evaluator, float wall)
{
    std::vector<std::pair<double, double>> spans;
    for (const auto& implicit : evaluator.implicitAreas())
        for (const Path* path : toolPaths(implicit)) {
            const int n = static_cast<int>(path->size());
            const int segments = path->closed() ? n : n - 1;
            for (int i = 0; i < segments; ++i) {
                const glm::vec2 a = path->pos(i), b = path->pos((i + 1) % n);
                if ((a.x - 5.0f) * (b.x - 5.0f) > 0.0f || a.x == b.x)
                    continue;
                const float t = (5.0f - a.x) / (b.x - a.x);
                const float y = a.y + t * (b.y - a.y);
                const float w = path->width(i) + t * (path->width((i + 1) % n) - path->width(i));
                if (y < wall + 0.5f)
                    spans.emplace_back(y - w * 0.5, y + w * 0.5);
            }
        }
    CrossSection result;
    const int steps = 10000;
    for (int k = 0; k < steps; ++k) {
        const double y = wall * (k + 0.5) / steps;
        int count = 0;
        for (const auto& [low, high] : spans)
            count += y >= low && y <= high ? 1 : 0;
        result.covered += count > 0 ? 1.0 / steps : 0.0;
        result.doubled += count > 1 ? 1.0 / steps : 0.0;
    }
    return result;
}

// Inward loops of one width are fitted to the wall: a wall of any thickness from a strip worth a
// line up is covered by lines that do not lie on each other, with one loop or with two. Widths of
// 0.4, no minimum width: a strip thinner than a quarter width (0.1) gets no line.
TEST(OffsetOperator, AreaOffsetFitsItsLoopsToTheWall)
{
    struct Case {
        float wall;
        int loops;
        // Middle lines, loops narrowed, widened or left as they are.
        const char* how;
    };
    const Case cases[] = {
        {0.15f, 1, "middle line"},  {0.3f, 1, "middle line"},   {0.5f, 1, "narrowed"},
        {0.7f, 1, "narrowed"},      {0.86f, 1, "widened"},      {1.2f, 2, "middle line in the second ring"},
        {1.5f, 2, "narrowed second"}, {1.64f, 2, "widened second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wall) + ": " + c.how);
        EvaluationFixture fixture;
        fixture.setOperands({ringContour(10, c.wall)});
        Offset(0.4f, false, "Perimeter", c.loops).apply(fixture.evaluator);
        const CrossSection section = crossSection(fixture.evaluator, c.wall);
        EXPECT_GT(section.covered, 0.99);
        EXPECT_LT(section.doubled, 0.01);
    }

    // A strip too thin for a line, a thick wall, lanes and outward loops keep the loops as laid.
    {
        EvaluationFixture fixture;
        fixture.setOperands({ringContour(10, 0.08f)});
        Offset(0.4f, false, "Perimeter", 1).apply(fixture.evaluator);
        EXPECT_TRUE(toolPaths(fixture.evaluator.implicitAreas()[0]).empty());
    }
    for (const Offset& plain : {Offset(0.4f, false, "Perimeter", 1), Offset(0.4f, false, "Perimeter", 1, 2, 0.2f),
                                Offset(-0.4f, false, "Skirt", 1)}) {
        EvaluationFixture fixture;
        fixture.setOperands({ringContour(10, plain.ewSteps > 0 ? 0.6f : 3.0f)});
        plain.apply(fixture.evaluator);
        const auto paths = toolPaths(fixture.evaluator.implicitAreas()[0]);
        EXPECT_EQ(paths.size(), 2u);
        for (const Path* path : paths) {
            // The outer loop's corners are mitred, the hole's cut square.
            if (plain.ew > 0.0f && plain.ewSteps == 0) {
                EXPECT_EQ(path->size(), path->area() > 0.0 ? 4u : 8u);
            }
            for (int p = 0; p < static_cast<int>(path->size()); ++p)
                if (plain.ewSteps == 0) {
                    EXPECT_NEAR(path->width(p), 0.4f, 1e-6f);
                }
        }
    }
}

TEST(OffsetOperator, OutwardAreaOffsetPutsTheNewLoopOutside)
{
    EvaluationFixture fixture;
    fixture.setOperands({squareContour(0, 0, 10)});
    Offset(-0.5f, false, "Skirt", 2).apply(fixture.evaluator);
    EXPECT_EQ(generations(fixture.evaluator), (std::vector<float>{0.0f, -0.5f, -1.0f}));
    const auto& areas = fixture.evaluator.implicitAreas();
    ASSERT_EQ(areas.size(), 2u);
    const auto& results = fixture.evaluator.resultContours();
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // outer (the new loop) minus inner (the previous one): a ring of positive area between them.
        const double ring = treeArea(*areas[i].area.polygon);
        EXPECT_NEAR(ring, polygonArea(results[i + 1].contour) - polygonArea(results[i].contour), 1e-3);
        EXPECT_GT(ring, 0.0);
    }
}

TEST(OffsetOperator, DensityAndWidthSteps)
{
    {
        // The offset distance is divided by the density, the widths multiplied by it.
        EvaluationFixture fixture;
        fixture.setOperands({squareContour(0, 0, 10)});
        Offset(0.4f, false, "Loop", 1, 0, 0.0f, 0.5f).apply(fixture.evaluator);
        EXPECT_EQ(generations(fixture.evaluator), (std::vector<float>{0.0f, 0.4f}));
        EXPECT_NEAR(polygonArea(fixture.evaluator.resultContours()[1].contour), 8.4 * 8.4, 1e-3);
        const auto paths = toolPaths(fixture.evaluator.implicitAreas()[0]);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_NEAR(paths[0]->width(0), 0.4f, 1e-6);
    }
    {
        // Three lanes from 0.1 to 0.2: the loop is laid by the widest, widths stay within the steps.
        EvaluationFixture fixture;
        fixture.setOperands({squareContour(0, 0, 10)});
        Offset(0.4f, false, "Perimeter", 1, 2, 0.2f, 1.0f).apply(fixture.evaluator);
        EXPECT_NEAR(polygonArea(fixture.evaluator.resultContours()[1].contour), 9.2 * 9.2, 1e-3);
        for (const Path* path : toolPaths(fixture.evaluator.implicitAreas()[0]))
            for (int p = 0; p < static_cast<int>(path->size()); ++p) {
                EXPECT_GE(path->width(p), 0.2f - 1e-6f);
                EXPECT_LE(path->width(p), 0.4f + 1e-6f);
            }
    }
}

TEST(OffsetOperator, ConsumedShapesStillCountAsLoops)
{
    EvaluationFixture fixture;
    fixture.setOperands({squareContour(0, 0, 1)});
    Offset(0.4f, false, "Perimeter", 3).apply(fixture.evaluator);
    const auto& results = fixture.evaluator.resultContours();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(fixture.evaluator.implicitAreas().size(), 3u);
    ASSERT_NE(results[3].contour.polygon, nullptr);
    EXPECT_NEAR(polygonArea(results[3].contour), 0.0, 1e-9);
    EXPECT_EQ(results[3].generation, 3 * 0.4f);

    EvaluationFixture simple;
    simple.setOperands({squareContour(0, 0, 1)});
    Offset(0.4f, false, "", 5).apply(simple.evaluator);
    ASSERT_EQ(simple.evaluator.operands().size(), 1u);
    ASSERT_NE(simple.evaluator.operands()[0].polygon, nullptr);
    EXPECT_FALSE(simple.evaluator.operands()[0].hasUsablePolygon());
}

TEST(OffsetOperator, WidthsThatGiveNoFiniteOffsetLeaveTheContour)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Offset op;
        const char* logged;
    };
    const Case cases[] = {
        {Offset(nan, true, "", 2), "simple offset"},
        {Offset(inf, false, "Perimeter", 2), "Perimeter"},
        {Offset(0.4f, false, "Loop", 2, 2, nan), "Loop"},
        {Offset(0.4f, false, "Loop", 2, 0, -inf), "Loop"},
        {Offset(0.4f, false, "Infill", 2, 0, 0.0f, 0.0f), "Infill"},
        {Offset(0.4f, false, "Infill", 2, 0, 0.0f, -1.0f), "Infill"},
        {Offset(0.4f, false, "Infill", 2, 0, 0.0f, nan), "Infill"},
        {Offset(0.4f, false, "Infill", 2, 0, 0.0f, 1e-40f), "Infill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        LogCapture log;
        EvaluationFixture fixture;
        const ContourF last = squareContour(0, 0, 10);
        fixture.setOperands({last});
        c.op.apply(fixture.evaluator);
        ASSERT_EQ(fixture.evaluator.operands().size(), 1u);
        EXPECT_EQ(fixture.evaluator.operands()[0].polygon, last.polygon);
        EXPECT_TRUE(fixture.evaluator.resultContours().empty());
        EXPECT_TRUE(fixture.evaluator.implicitAreas().empty());
        EXPECT_EQ(log.count(std::string("[error] Offset of the ") + c.logged), 1);
    }
}

TEST(OffsetOperator, EmptyOperandListAndLoopCap)
{
    LogCapture log;
    EvaluationFixture fixture;
    Offset(0.4f, true, "", 2).apply(fixture.evaluator);
    EXPECT_TRUE(fixture.evaluator.resultContours().empty());
    EXPECT_EQ(log.count("Assertion failed [!evaluator.operands.empty()] : "), 1);

    // A loop count beyond the cap is cut to it, and inward loops to those that fit across the
    // input: the 1 mm square is used up by the second loop of 0.5, a third shows it empty.
    fixture.setOperands({squareContour(0, 0, 1)});
    Offset(0.5f, true, "", Offset::maxLoops + 5).apply(fixture.evaluator);
    EXPECT_EQ(fixture.evaluator.resultContours().size(), 1u + 3u);
    EXPECT_EQ(log.count("Too many offset loops"), 1);
    EXPECT_FALSE(fixture.evaluator.resultContours().back().contour.hasUsablePolygon());

    // Lines 0.02 wide at density 0.5 step 0.04 inwards: a 10 mm square takes 125 of them, the
    // count asked for stops there (and two more at most), whatever it was.
    EvaluationFixture lines;
    lines.setOperands({squareContour(0, 0, 10)});
    Offset(0.02f, false, "Perimeter", Offset::maxLoops, 0, 0.0f, 0.5f).apply(lines.evaluator);
    EXPECT_LE(lines.evaluator.implicitAreas().size(), 127u);
    EXPECT_GE(lines.evaluator.implicitAreas().size(), 125u);
    EXPECT_FALSE(lines.evaluator.resultContours().back().contour.hasUsablePolygon());
}

} // namespace
} // namespace tarn::test
