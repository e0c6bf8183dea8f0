/*
 * Checks the operators that steer a program: one ends it when the operands meet a condition, one
 * runs a guarded operator only if its addresser finds contours, and one runs a sub-program for the
 * contours found, nearest to the layer's centre first. List addressers return the contours they
 * were given, and a probe notes the operand polygons it sees on each run. Most iterative tests
 * share a fixture with three contours at known heights and read the outcome from the evaluator's
 * results, operand list and abort flag. The clone tests destroy the source before they read the
 * copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "OperatorTestSupport.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/SetOperators.h"

namespace tarn::test {
namespace {

using Break = slicer::BreakContourOperator<float>;
using Conditional = slicer::ConditionalContourOperator<float>;
using Subtract = slicer::SubtractContourOperator<float>;
using Intersect = slicer::IntersectContourOperator<float>;
using Union = slicer::UnionContourOperator<float>;

// None and Any look only at the number of operands, while Empty and AnyNonEmpty look for a valid
// outline, nested ones included. An empty list therefore fires None and Empty, and a list holding
// only the hollow contour fires Empty although it has one operand.
TEST(BreakOperator, Conditions)
{
    const ContourF a = squareContour(0, 0, 2);
    const ContourF e;
    // Usable (a nested polygon) but no valid outline anywhere: a closed outline of two points.
    auto hollowRoot = std::make_shared<Poly>();
    auto* twoPoints = new Poly();
    twoPoints->contour.push_back(0.0f, 0.0f);
    twoPoints->contour.push_back(1.0f, 0.0f);
    twoPoints->contour.close();
    hollowRoot->attach(twoPoints);
    const ContourF hollow(hollowRoot, Range(0, 1));
    // A root without outline holding a boundary of three points.
    auto triangleRoot = std::make_shared<Poly>();
    std::vector<glm::vec2> corners{{0, 0}, {0, 1}, {1, 0}};
    triangleRoot->attach(new Poly(Path(corners.begin(), corners.end(), true)));
    const ContourF triangle(triangleRoot, Range(0, 1));

    struct Case {
        Break::Condition condition;
        std::vector<ContourF> operands;
        bool fires;
    };
    // A value outside the enumeration, 7 in the last two rows, fires on neither an empty nor a
    // filled list.
    const Case cases[] = {
        {Break::None, {}, true},
        {Break::None, {e}, false},
        {Break::Any, {}, false},
        {Break::Any, {e}, true},
        {Break::Empty, {e}, true},
        {Break::Empty, {}, true},
        {Break::Empty, {a}, false},
        {Break::Empty, {hollow}, true},
        {Break::AnyNonEmpty, {e}, false},
        {Break::AnyNonEmpty, {a}, true},
        {Break::AnyNonEmpty, {e, hollow, triangle}, true},
        {Break::AnyNonEmpty, {hollow}, false},
        {static_cast<Break::Condition>(7), {}, false},
        {static_cast<Break::Condition>(7), {a}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "condition " << c.condition << ", " << c.operands.size() << " operands");
        EvaluationFixture fixture;
        fixture.setOperands(c.operands);
        Break(c.condition).apply(fixture.evaluator);
        EXPECT_EQ(fixture.evaluator.aborted(), c.fires);
        // Firing also clears the operand list; a condition that does not fire leaves the number of
        // operands unchanged.
        EXPECT_EQ(fixture.evaluator.operands().size(), c.fires ? 0u : c.operands.size());
    }
}

TEST(ConditionalOperator, RunsTheGuardedOperatorOnlyWhenContoursAreFound)
{
    const ContourF a = squareContour(0, 0, 2);
    const ContourF p = squareContour(4, 0, 2);
    const ContourF q = squareContour(8, 0, 2);
    {
        // Nothing found: not even a Subtract that would abort runs.
        EvaluationFixture fixture;
        fixture.setOperands({a});
        Conditional(new ListAddresser(), new Subtract()).apply(fixture.evaluator);
        EXPECT_FALSE(fixture.evaluator.aborted());
        ASSERT_EQ(fixture.evaluator.operands().size(), 1u);
    }
    {
        EvaluationFixture fixture;
        fixture.setOperands({a});
        auto* probe = new Probe();
        // Taken before the probe is handed over, because the temporary Conditional owns the probe
        // and is gone before the record is read.
        const auto runs = probe->runs;
        Conditional(new ListAddresser({p, q}), probe).apply(fixture.evaluator);
        ASSERT_EQ(runs->size(), 1u);
        // The found contours go behind the operands already present, in the addresser's order,
        // before the guarded operator runs.
        EXPECT_EQ(runs->front(), (std::vector<const Poly*>{a.polygon.get(), p.polygon.get(), q.polygon.get()}));
    }
    {
        // Without guarded operator the contours are only appended; without addresser nothing happens.
        EvaluationFixture fixture;
        Conditional(new ListAddresser({p, q}), nullptr).apply(fixture.evaluator);
        EXPECT_EQ(fixture.operandPolygons(), (std::vector<const Poly*>{p.polygon.get(), q.polygon.get()}));
        Conditional(nullptr, new Subtract()).apply(fixture.evaluator);
        EXPECT_EQ(fixture.evaluator.operands().size(), 2u);
        EXPECT_FALSE(fixture.evaluator.aborted());
    }
}

TEST(ConditionalOperator, ThicknessesAndCopies)
{
    slicer::SeqPolyId key{slicer::SequenceId("Strategy-A", 0, "Contour"), slicer::PolyId("Bridge", slicer::PolyId::Contour)};
    auto* addresser = new ListAddresser({squareContour(0, 0, 1)}, "bridges");
    addresser->thicknesses[key] = Range(0.2f, 0.4f);
    auto* inner = new ListAddresser();
    // Wider than 0.2 to 0.4 on both sides, so uniting it with the outer addresser's range would
    // give 0.0 to 2.0 and show up below.
    inner->thicknesses[key] = Range(0.0f, 2.0f);
    auto source = std::make_unique<Conditional>(addresser, new Conditional(inner, new Union(3)));

    EvaluationFixture fixture;
    // The guarded operator's own thicknesses do not count.
    using Entries = std::vector<std::pair<std::string, Range>>;
    EXPECT_EQ(byType(source->getContourThicknesses(fixture.layer)), (Entries{{"Bridge", Range(0.2f, 0.4f)}}));
    EXPECT_TRUE(Conditional().getContourThicknesses(fixture.layer).empty());

    std::unique_ptr<Conditional> copy(source->clone());
    // Destroying the source first makes the checks below depend on what the clone itself owns.
    source.reset();
    ASSERT_NE(copy->addresser.get(), nullptr);
    EXPECT_EQ(static_cast<const ListAddresser&>(*copy->addresser).label, "bridges");
    const auto& nested = dynamic_cast<const Conditional&>(*copy->guardedOperator);
    EXPECT_EQ(dynamic_cast<const Union&>(*nested.guardedOperator).count, 3);
    // The outer addresser appends its one square; the inner one finds nothing, so Union(3) does
    // not run and one operand remains.
    copy->apply(fixture.evaluator);
    EXPECT_EQ(fixture.evaluator.operands().size(), 1u);

    // Assignment takes copies of the other's objects; the other keeps its own.
    Conditional other(new ListAddresser({}, "other"), new Subtract());
    *copy = other;
    EXPECT_NE(copy->addresser.get(), other.addresser.get());
    EXPECT_EQ(static_cast<const ListAddresser&>(*copy->addresser).label, "other");
    EXPECT_NE(dynamic_cast<const Subtract*>(copy->guardedOperator.get()), nullptr);
    Conditional moved(std::move(other));
    EXPECT_EQ(static_cast<const ListAddresser&>(*moved.addresser).label, "other");
}

// The layer's centre is 1.0; contours centred at 1.4, 0.8 and 1.0, in the addresser's order.
struct IterativeFixture : EvaluationFixture {
    ContourF at14 = squareContour(0, 0, 1, Range(1.3f, 1.5f));
    ContourF at08 = squareContour(2, 0, 1, Range(0.7f, 0.9f));
    ContourF at10 = squareContour(4, 0, 1, Range(0.9f, 1.1f));
    // The tests compare distances for exact equality, so this sum has to round like the operator's
    // own; a double or another order of steps could differ in the last bit.
    float layerCentre = (0.8f + 1.2f) * 0.5f;

    // Copies the three contours as they are at the call, so a test that replaces one must do so
    // first. Their order 1.4, 0.8, 1.0 is not sorted by distance, so a missing sort would show in
    // the results.
    Iterative make(Iterative::OperandRole role, int used = 1)
    {
        Iterative iterative;
        iterative.rangeAddresser.found = {at14, at08, at10};
        iterative.firstOperandRole = role;
        iterative.usedOperands = used;
        return iterative;
    }
    // Signed: negative below the layer's centre and positive above it, so the contour at 0.8 gives
    // about -0.2 and the one at 1.4 about 0.4.
    float distance(const ContourF& contour) const { return (contour.thickness.bottom + contour.thickness.top) * 0.5f - layerCentre; }

    std::vector<float> generations() const
    {
        std::vector<float> values;
        for (const auto& result : evaluator.resultContours())
            values.push_back(result.generation);
        return values;
    }
    std::vector<const Poly*> resultPolygons() const
    {
        std::vector<const Poly*> polygons;
        for (const auto& result : evaluator.resultContours())
            polygons.push_back(result.contour.polygon.get());
        return polygons;
    }
};

TEST(IterativeOperator, NearestFirstWithSignedDistances)
{
    IterativeFixture f;
    // By size the distances are 0.0, 0.2 and 0.4; Ignore removes the contour at 0.0 and the
    // sub-program runs for the other two.
    Iterative iterative = f.make(Iterative::Ignore, 0);
    auto* probe = new Probe();
    const auto runs = probe->runs;
    iterative.iterativeOperation.push_back(probe);
    iterative.apply(f.evaluator);
    // The contour at 1.0 is dropped; 0.8 comes before 1.4.
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_EQ(runs->at(0), (std::vector<const Poly*>{f.at08.polygon.get()}));
    EXPECT_EQ(runs->at(1), (std::vector<const Poly*>{f.at08.polygon.get(), f.at14.polygon.get()}));
    EXPECT_EQ(f.generations(), (std::vector<float>{f.distance(f.at08), f.distance(f.at14)}));
    EXPECT_NEAR(f.generations()[0], -0.2f, 1e-6);
    EXPECT_NEAR(f.generations()[1], 0.4f, 1e-6);
    // Recorded with the evaluator's thickness; usedOperands 0 leaves both on the operand list.
    EXPECT_EQ(f.evaluator.resultContours()[0].contour.thickness, Range(0.8f, 1.2f));
    EXPECT_EQ(f.operandPolygons(), (std::vector<const Poly*>{f.at08.polygon.get(), f.at14.polygon.get()}));
}

TEST(IterativeOperator, FirstOperandRoles)
{
    struct Case {
        Iterative::OperandRole role;
        std::size_t probeRuns;
        std::size_t results;
        std::size_t operands; // with usedOperands 0
    };
    // The role concerns only the nearest contour, the one at 1.0. Ignore drops it, Operand puts it
    // on the operand list, OperandAndResult also records it, and Process runs the sub-program for
    // it like the others, hence three runs. The unknown value 9 behaves like Ignore.
    const Case cases[] = {
        {Iterative::Ignore, 2, 2, 2},
        {Iterative::Operand, 2, 2, 3},
        {Iterative::OperandAndResult, 2, 3, 3},
        {Iterative::Process, 3, 3, 3},
        {static_cast<Iterative::OperandRole>(9), 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.role));
        IterativeFixture f;
        Iterative iterative = f.make(c.role, 0);
        auto* probe = new Probe();
        const auto runs = probe->runs;
        iterative.iterativeOperation.push_back(probe);
        iterative.apply(f.evaluator);
        EXPECT_EQ(runs->size(), c.probeRuns);
        EXPECT_EQ(f.evaluator.resultContours().size(), c.results);
        EXPECT_EQ(f.evaluator.operands().size(), c.operands);
        if (c.role == Iterative::OperandAndResult) {
            // The nearest is recorded with its distance and never processed.
            EXPECT_EQ(f.resultPolygons().front(), f.at10.polygon.get());
            EXPECT_EQ(f.generations().front(), f.distance(f.at10));
            // The nearest is already an operand when the first pass starts, so that pass sees two:
            // the contour at 1.0 and then the one at 0.8.
            EXPECT_EQ(runs->front().front(), f.at10.polygon.get());
            EXPECT_EQ(runs->front().size(), 2u);
        }
    }
}

TEST(IterativeOperator, UsedOperandsAndEmptySubProgram)
{
    const ContourF before = squareContour(10, 0, 1);
    for (int used : {0, 1, 2, 10, -3}) {
        SCOPED_TRACE(used);
        IterativeFixture f;
        f.setOperands({before});
        f.make(Iterative::Ignore, used).apply(f.evaluator);
        // Every remaining contour is appended and recorded unchanged.
        EXPECT_EQ(f.resultPolygons(), (std::vector<const Poly*>{f.at08.polygon.get(), f.at14.polygon.get()}));
        // The operands are removed once after the last pass, not after each pass. By then the list
        // holds before and the two appended contours: 1 leaves two of the three, 10 is cut to 3
        // and leaves none, and 0 or -3 removes nothing.
        const std::size_t removed = used <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(used), 3);
        EXPECT_EQ(f.evaluator.operands().size(), 3u - removed);
    }
}

TEST(IterativeOperator, ShellRuleRecordsRunningIntersections)
{
    // A shell contour on the operand list, intersected with each range contour nearest first.
    IterativeFixture f;
    // The squares are 4 wide and shifted by 0, 1 and 2 in x; they have to be replaced before make
    // copies them.
    f.at10 = squareContour(0, 0, 4, Range(0.9f, 1.1f));
    f.at08 = squareContour(1, 0, 4, Range(0.7f, 0.9f));
    f.at14 = squareContour(2, 0, 4, Range(1.3f, 1.5f));
    f.setOperands({squareContour(0, 0, 4)});
    Iterative iterative = f.make(Iterative::Ignore, 1);
    iterative.iterativeOperation.push_back(new Intersect(2));
    iterative.apply(f.evaluator);
    ASSERT_EQ(f.evaluator.resultContours().size(), 2u);
    // The shell and the square shifted by 1 overlap in a width of 3, so 3 * 4 = 12. That result
    // stays on the operand list and overlaps the square shifted by 2 in a width of 2, so 2 * 4 =
    // 8.
    EXPECT_NEAR(treeArea(*f.evaluator.resultContours()[0].contour.polygon), 12.0, 1e-4);
    EXPECT_NEAR(treeArea(*f.evaluator.resultContours()[1].contour.polygon), 8.0, 1e-4);
    EXPECT_TRUE(f.evaluator.operands().empty());
}

TEST(IterativeOperator, ContoursWithoutDistanceComeLastInTheirOrder)
{
    IterativeFixture f;
    const ContourF noRange = squareContour(6, 0, 1, Range());
    // Its middle would be 1.5, but an inverted range counts as no range, so its distance is NaN
    // and not 0.5.
    const ContourF inverted = squareContour(8, 0, 1, Range(2.0f, 1.0f));
    Iterative iterative = f.make(Iterative::Process, 0);
    iterative.rangeAddresser.found = {noRange, f.at14, inverted, f.at08};
    iterative.apply(f.evaluator);
    EXPECT_EQ(f.resultPolygons(), (std::vector<const Poly*>{f.at08.polygon.get(), f.at14.polygon.get(),
                                                            noRange.polygon.get(), inverted.polygon.get()}));
    // NaN differs from itself, so it needs isnan instead of a comparison of values.
    EXPECT_TRUE(std::isnan(f.generations()[2]));
    EXPECT_TRUE(std::isnan(f.generations()[3]));

    // A layer without valid range: every distance is NaN, so the addresser's order holds.
    LayerF flat{Range()};
    // The evaluator's own valid range of 0 to 1 does not replace the layer's invalid one when
    // distances are taken.
    Evaluator evaluator(&flat, slicer::PolyId(), Range(0.0f, 1.0f));
    iterative.apply(evaluator);
    ASSERT_EQ(evaluator.resultContours().size(), 4u);
    EXPECT_EQ(evaluator.resultContours()[0].contour.polygon, noRange.polygon);
    EXPECT_EQ(evaluator.resultContours()[1].contour.polygon, f.at14.polygon);
}

TEST(IterativeOperator, AnAbortInsideEndsEverything)
{
    IterativeFixture f;
    Iterative iterative = f.make(Iterative::Process, 0);
    auto* probe = new Probe();
    const auto runs = probe->runs;
    // In the first pass Subtract finds just one operand and aborts. The probe behind it, the
    // recording of a result and the passes for the other contours must all be skipped.
    iterative.iterativeOperation.push_back(new Subtract());
    iterative.iterativeOperation.push_back(probe);
    iterative.apply(f.evaluator);
    EXPECT_TRUE(f.evaluator.aborted());
    EXPECT_TRUE(runs->empty());
    EXPECT_TRUE(f.evaluator.resultContours().empty());
    EXPECT_TRUE(f.evaluator.operands().empty());
}

TEST(IterativeOperator, ThicknessesUniteTheSubProgram)
{
    const slicer::SeqPolyId shell{slicer::SequenceId("Strategy-A", 0, "Contour"), slicer::PolyId("Shell", slicer::PolyId::Contour)};
    const slicer::SeqPolyId bridge{slicer::SequenceId("Strategy-A", 0, "Contour"), slicer::PolyId("Bridge", slicer::PolyId::Contour)};
    IterativeFixture f;
    Iterative iterative = f.make(Iterative::Ignore);
    iterative.rangeAddresser.thicknesses = {{shell, Range(0.4f, 0.8f)}};
    auto* first = new ListAddresser();
    first->thicknesses = {{shell, Range(0.2f, 0.6f)}, {bridge, Range(1.0f, 1.2f)}};
    auto* second = new ListAddresser();
    second->thicknesses = {{shell, Range(0.5f, 1.4f)}};
    iterative.iterativeOperation.push_back(first);
    iterative.iterativeOperation.push_back(new Conditional(second, nullptr));
    iterative.iterativeOperation.push_back(new Union(0));
    const Thicknesses united = iterative.getContourThicknesses(f.layer);
    ASSERT_EQ(united.size(), 2u);
    // The shell's range runs from the lowest bottom, 0.2 in the first addresser, to the highest
    // top, 1.4 in the one inside the Conditional; the operator's own 0.4 to 0.8 lies within. The
    // bridge occurs once and keeps its range.
    EXPECT_EQ(united.at(shell), Range(0.2f, 1.4f));
    EXPECT_EQ(united.at(bridge), Range(1.0f, 1.2f));
}

TEST(IterativeOperator, CopiesOwnTheirSubProgram)
{
    auto source = std::make_unique<Iterative>();
    source->rangeAddresser.topAddress = 1.5f;
    source->firstOperandRole = Iterative::Operand;
    source->usedOperands = 4;
    source->iterativeOperation.push_back(new Union(2));
    source->iterativeOperation.push_back(new Conditional(new ListAddresser({}, "a"), new Union(1)));

    std::unique_ptr<Iterative> copy(source->clone());
    const Operator* firstOfSource = source->iterativeOperation[0];
    source.reset();
    ASSERT_EQ(copy->iterativeOperation.size(), 2u);
    EXPECT_NE(copy->iterativeOperation[0], firstOfSource);
    EXPECT_EQ(dynamic_cast<const Union&>(*copy->iterativeOperation[0]).count, 2);
    EXPECT_EQ(copy->rangeAddresser.topAddress, 1.5f);
    EXPECT_EQ(copy->firstOperandRole, Iterative::Operand);
    EXPECT_EQ(copy->usedOperands, 4);

    // Assignment keeps the elements of the same class and copies the others.
    Iterative target;
    target.iterativeOperation.push_back(new Union(7));
    target.iterativeOperation.push_back(new Subtract());
    // Union meets Union at position 0, so the element is assigned in place: its address stays and
    // its count goes from 7 to 2. At position 1 a Subtract meets a Conditional and has to be
    // replaced by a copy. A pointer to an element therefore survives an assignment only where the
    // classes match.
    const Operator* keptUnion = target.iterativeOperation[0];
    target = *copy;
    EXPECT_EQ(target.iterativeOperation[0], keptUnion);
    EXPECT_EQ(dynamic_cast<const Union&>(*keptUnion).count, 2);
    EXPECT_NE(target.iterativeOperation[1], copy->iterativeOperation[1]);
    EXPECT_NE(dynamic_cast<const Conditional*>(target.iterativeOperation[1]), nullptr);

    Iterative moved(std::move(target));
    EXPECT_EQ(moved.iterativeOperation.size(), 2u);
    // Moving hands over the elements themselves, so the address is unchanged.
    EXPECT_EQ(moved.iterativeOperation[0], keptUnion);
}

} // namespace
} // namespace tarn::test
