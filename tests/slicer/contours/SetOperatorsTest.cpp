/*
 * Checks the contour operators that combine a run of the evaluator's last operands into one new
 * operand: union, intersection, summary and subtraction. Each test fills an evaluator's operand
 * list, applies an operator directly without a program around it, and looks at what is then last
 * in the list. Results are recognised by area, and by polygon address where an operand's polygon
 * must be passed on rather than rebuilt. Operand order matters throughout, because the operators
 * count from the back of the list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../reflection/LogCapture.h"
#include "OperatorTestSupport.h"
#include "slicer/contours/SetOperators.h"

namespace tarn::test {
namespace {

using Union = slicer::UnionContourOperator<float>;
using Intersect = slicer::IntersectContourOperator<float>;
using Summary = slicer::SummaryContourOperator<float>;
using Subtract = slicer::SubtractContourOperator<float>;
using Operation = slicer::ContourSummaryOperation;

// Three overlapping unit-area-4 squares in a row: A at x 0, B at x 1, C at x 2 (side 2), and E
// without polygon. Unions and intersections are told apart by area: A+B 6, A+B+C 8, A&B 2, A&B&C 0.
struct Operands {
    ContourF a = squareContour(0, 0, 2);
    ContourF b = squareContour(1, 0, 2);
    ContourF c = squareContour(2, 0, 2);
    // Its polygon pointer is null, which differs from a polygon that covers no area.
    ContourF e = ContourF();
};

// What the last operand became.
struct Outcome {
    std::size_t size;       // operands after
    // The -1 keeps "no polygon" apart from an empty result: intersecting A, B and C gives a
    // polygon of area 0, as A ends at x 2 where C begins, while intersecting a single operand
    // gives no polygon at all.
    double area;            // of the last operand's polygon; -1 without polygon
    const Poly* sharedWith; // the polygon passed on unchanged, or null
};

// Needs at least one operand, since it reads the back of the list. The address it returns is the
// last polygon's in every case; whether that polygon is shared is decided by the caller's
// comparison. It is valid only while something still holds the polygon.
Outcome outcome(const EvaluationFixture& fixture)
{
    const ContourF& last = fixture.evaluator.operands().back();
    return {fixture.evaluator.operands().size(), last.polygon ? treeArea(*last.polygon) : -1.0, last.polygon.get()};
}

TEST(SetOperators, CountsUsablePolygonsAndResults)
{
    const Operands o;
    struct Case {
        const char* what;
        std::function<Operator*()> make;
        std::vector<ContourF> operands;
        std::size_t size;
        double area;
        // Null means that sharing is not checked for the case. Otherwise it points into the local
        // operands, which therefore have to outlive the table.
        const ContourF* shares; // the operand whose polygon the result shares
    };
    // The size shows how many operands were taken: n operands of which k are taken leave n - k +
    // 1. Union 2 on A, B, C leaves A and B+C, so size 2 and area 6; Summary Union -1 takes none of
    // two and still adds its result, so size 3.
    const Case cases[] = {
        {"Union 0 on nothing", [] { return new Union(0); }, {}, 1, -1.0, nullptr},
        {"Union 2 takes the last two", [] { return new Union(2); }, {o.a, o.b, o.c}, 2, 6.0, nullptr},
        {"Union 5 takes what there is", [] { return new Union(5); }, {o.a, o.b, o.c}, 1, 8.0, nullptr},
        {"Union -1 takes all", [] { return new Union(-1); }, {o.a, o.b, o.c}, 1, 8.0, nullptr},
        {"Union passes a single polygon on", [] { return new Union(0); }, {o.a, o.e}, 1, 4.0, &o.a},
        {"Intersect 0 on one operand", [] { return new Intersect(0); }, {o.a}, 1, -1.0, nullptr},
        {"Intersect 2", [] { return new Intersect(2); }, {o.a, o.b}, 1, 2.0, nullptr},
        {"Intersect with an unusable operand", [] { return new Intersect(0); }, {o.a, o.b, o.e}, 1, -1.0, nullptr},
        {"Intersect -4 takes all", [] { return new Intersect(-4); }, {o.c, o.a, o.b}, 1, 0.0, nullptr},
        {"Summary Union -1 takes none", [] { return new Summary(Operation::Union, -1); }, {o.a, o.b}, 3, -1.0,
         nullptr},
        {"Summary Union 3 on two", [] { return new Summary(Operation::Union, 3); }, {o.a, o.b}, 1, 6.0, nullptr},
        {"Summary Union 0 passes one on", [] { return new Summary(Operation::Union, 0); }, {o.e, o.b}, 1, 4.0, &o.b},
        {"Summary Intersection 0", [] { return new Summary(Operation::Intersection, 0); }, {o.a, o.b}, 1, 2.0,
         nullptr},
        {"Summary Intersection on one", [] { return new Summary(Operation::Intersection, 0); }, {o.a}, 1, -1.0,
         nullptr},
        {"Summary without a name unites", [] { return new Summary(static_cast<Operation>(7), 0); }, {o.a, o.b}, 1,
         6.0, nullptr},
        {"Summary without a name drops a single one", [] { return new Summary(static_cast<Operation>(7), 0); },
         {o.a, o.e}, 1, -1.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EvaluationFixture fixture;
        fixture.setOperands(c.operands);
        // The test owns the operator; applying it through the base class uses the same virtual
        // call for every kind.
        std::unique_ptr<Operator> op(c.make());
        op->apply(fixture.evaluator);
        const Outcome result = outcome(fixture);
        EXPECT_EQ(result.size, c.size);
        EXPECT_NEAR(result.area, c.area, 1e-4);
        if (c.shares != nullptr) {
            EXPECT_EQ(result.sharedWith, c.shares->polygon.get());
        }
        // The new contour is made by the operator: the evaluator's thickness, no parent.
        EXPECT_EQ(fixture.evaluator.operands().back().thickness, Range(0.8f, 1.2f));
        EXPECT_EQ(fixture.evaluator.operands().back().parent(), nullptr);
        EXPECT_FALSE(fixture.evaluator.aborted());
    }
}

// The evaluator's operands share their polygons with the local contours, so an operator working in
// place would show up here.
TEST(SetOperators, OperandsAreNeverChanged)
{
    const Operands o;
    EvaluationFixture fixture;
    fixture.setOperands({o.a, o.b, o.c});
    Union(0).apply(fixture.evaluator);
    // The union before it has replaced the three operands by one.
    Intersect(0).apply(fixture.evaluator); // one operand: nothing
    EXPECT_NEAR(treeArea(*o.a.polygon), 4.0, 1e-6);
    EXPECT_NEAR(treeArea(*o.b.polygon), 4.0, 1e-6);
    // A union that attached other outlines to A's root would raise this count.
    EXPECT_EQ(o.a.polygon->children.size(), 1u);
}

TEST(SetOperators, NestedPolygonsWithoutOutlineCountAsUsable)
{
    // A root without outline holding one boundary is usable; an outline of two points is not.
    const Operands o;
    // The points go on the root itself, which has no children, so nothing else could make this
    // contour usable.
    ContourF twoPoints(std::make_shared<Poly>(), Range(0, 1));
    twoPoints.polygon->contour.push_back(0.0f, 0.0f);
    twoPoints.polygon->contour.push_back(1.0f, 1.0f);
    EXPECT_TRUE(o.a.hasUsablePolygon());
    EXPECT_TRUE(o.a.polygon->contour.empty());
    EXPECT_FALSE(twoPoints.hasUsablePolygon());

    EvaluationFixture fixture;
    // The unusable contour is last but still counts as one of the two operands, so the
    // intersection has no polygon instead of passing A on.
    fixture.setOperands({o.a, twoPoints});
    Intersect(2).apply(fixture.evaluator);
    EXPECT_EQ(fixture.evaluator.operands().back().polygon, nullptr);
}

TEST(SetOperators, SubtractTakesTheLastFromTheOneBefore)
{
    const Operands o;
    {
        EvaluationFixture fixture;
        // C lies below the two operands taken and must stay as it is. A covers x 0 to 2 and B x 1
        // to 3, so A - B is a strip 1 wide and 2 high. B - A has the same area; the cases with E
        // below are what tell the order apart.
        fixture.setOperands({o.c, o.a, o.b});
        Subtract().apply(fixture.evaluator);
        ASSERT_EQ(fixture.evaluator.operands().size(), 2u);
        EXPECT_NEAR(treeArea(*fixture.evaluator.operands().back().polygon), 2.0, 1e-4); // A - B
        EXPECT_EQ(fixture.evaluator.operands().front().polygon, o.c.polygon);
        EXPECT_EQ(fixture.evaluator.operands().back().thickness, Range(0.8f, 1.2f));
    }
    {
        EvaluationFixture fixture;
        fixture.setOperands({o.a, o.e});
        Subtract().apply(fixture.evaluator);
        ASSERT_EQ(fixture.evaluator.operands().size(), 1u);
        EXPECT_EQ(fixture.evaluator.operands().back().polygon, o.a.polygon); // shared, not copied
    }
    {
        EvaluationFixture fixture;
        // With nothing to subtract from, the result is still pushed, but without a polygon.
        fixture.setOperands({o.e, o.a});
        Subtract().apply(fixture.evaluator);
        ASSERT_EQ(fixture.evaluator.operands().size(), 1u);
        EXPECT_EQ(fixture.evaluator.operands().back().polygon, nullptr);
    }
}

TEST(SetOperators, SubtractWithTooFewOperandsAborts)
{
    const Operands o;
    // One operand is the boundary case: it is too few, and the abort also clears it from the list.
    for (std::size_t count : {0u, 1u}) {
        LogCapture log;
        EvaluationFixture fixture;
        if (count == 1)
            fixture.setOperands({o.a});
        Subtract().apply(fixture.evaluator);
        EXPECT_TRUE(fixture.evaluator.aborted());
        EXPECT_TRUE(fixture.evaluator.operands().empty());
        // The number in brackets is the operand count found, and the text has to match the log
        // exactly, including the strategy, object and role that identify the run.
        const std::string expected = "[info] Not enough operand for Contour subtraction(" + std::to_string(count)
                                     + "). Creation aborted [Strategy: Strategy-A, ObjectIdx: 0, Role: Contour]Perimeter";
        EXPECT_EQ(log.count(expected), 1) << (log.size() ? log.lines().back() : std::string());
    }
}

} // namespace
} // namespace tarn::test
