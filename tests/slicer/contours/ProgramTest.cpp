#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../reflection/LogCapture.h"
#include "OperatorTestSupport.h"
#include "reflection/TypeName.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/contours/ShapeOperators.h"

namespace tarn::test {
namespace {

using Break = slicer::BreakContourOperator<float>;
using Conditional = slicer::ConditionalContourOperator<float>;
using Drop = slicer::DropContourOperator<float>;
using Offset = slicer::OffsetContourOperator<float>;
using Subtract = slicer::SubtractContourOperator<float>;
using Union = slicer::UnionContourOperator<float>;

TEST(ContourProgram, RunsInOrderUntilAnAbort)
{
    const ContourF a = squareContour(0, 0, 10);
    {
        // The second operator aborts; the third does not run; the program keeps its operators.
        auto* probe = new Probe();
        const auto runs = probe->runs;
        Program program{new ListAddresser({a}), new Subtract(), probe};
        EvaluationFixture fixture;
        fixture.evaluator.run(program.ops);
        EXPECT_TRUE(fixture.evaluator.aborted());
        EXPECT_TRUE(runs->empty());
        EXPECT_EQ(program.ops.size(), 3u);
        // The program is intact for the next evaluator.
        EvaluationFixture next;
        next.setOperands({a});
        next.evaluator.run(program.ops);
        EXPECT_EQ(runs->size(), 1u);
    }
    {
        // What operators recorded before an abort stays; the operand list is empty.
        Program program{new ListAddresser({a}), new Offset(0.4f, true, "", 2), new ListAddresser({a}),
                        new Break(Break::AnyNonEmpty), new Union(0)};
        EvaluationFixture fixture;
        fixture.evaluator.run(program.ops);
        EXPECT_TRUE(fixture.evaluator.aborted());
        EXPECT_TRUE(fixture.evaluator.operands().empty());
        EXPECT_EQ(fixture.evaluator.resultContours().size(), 3u);
    }
}

TEST(ContourProgram, NothingRunsWithoutLayerProgramOrThickness)
{
    Program program{new ListAddresser({squareContour(0, 0, 1)})};
    {
        Evaluator evaluator(nullptr, slicer::PolyId(), Range(0, 1));
        evaluator.run(program.ops);
        EXPECT_TRUE(evaluator.operands().empty());
    }
    {
        EvaluationFixture fixture;
        Evaluator invalid(&fixture.layer, slicer::PolyId(), Range(1, 0));
        invalid.run(program.ops);
        EXPECT_TRUE(invalid.operands().empty());
        Program none{};
        fixture.evaluator.run(none.ops);
        EXPECT_TRUE(fixture.evaluator.operands().empty());
        EXPECT_FALSE(fixture.evaluator.aborted());
    }
}

TEST(ContourProgram, NullEntriesAndTheFirstAreaCheck)
{
    LogCapture log;
    Program program{new ListAddresser({squareContour(0, 0, 1)}), nullptr, new ListAddresser({ContourF()})};
    EvaluationFixture fixture;
    fixture.evaluator.run(program.ops);
    EXPECT_EQ(fixture.evaluator.operands().size(), 2u);
    EXPECT_EQ(log.count("Assertion failed [op != nullptr] : "), 1);

    // With the first-area check, a first operand without usable polygon ends the run.
    for (bool usable : {false, true}) {
        auto* probe = new Probe();
        const auto runs = probe->runs;
        Program checked{new ListAddresser({usable ? squareContour(0, 0, 1) : ContourF(), squareContour(0, 0, 1)}),
                        probe};
        EvaluationFixture other;
        other.evaluator.run(checked.ops, true);
        EXPECT_EQ(runs->size(), usable ? 1u : 0u);
        EXPECT_EQ(other.evaluator.operands().size(), usable ? 2u : 0u);
        EXPECT_FALSE(other.evaluator.aborted());
    }
}

TEST(ContourProgram, AbortInsideAConditionalInsideAnIterative)
{
    // The evaluator's program: an iterative operator whose sub-program keeps only the visited
    // contour, then runs a conditional whose guarded Break fires when no operand has an outline,
    // that is on the second visited contour, which has no polygon. The running Break, conditional
    // and iterative operators stay alive until they return (the sanitizer build checks it); the
    // first visit's result stays recorded, nothing runs after the abort.
    const ContourF near = squareContour(0, 0, 1, Range(0.9f, 1.1f));
    const ContourF far = rangeOnly(1.3f, 1.5f);
    auto* iterative = new Iterative();
    iterative->rangeAddresser.found = {far, near};
    iterative->firstOperandRole = Iterative::Process;
    iterative->usedOperands = 0;
    iterative->iterativeOperation = {new slicer::PushContourOperator<float>(1), new Drop(0),
                                     new slicer::PopContourOperator<float>(1),
                                     new Conditional(new ListAddresser({ContourF()}), new Break(Break::Empty)),
                                     new Drop(1)};
    auto* probe = new Probe();
    const auto runs = probe->runs;
    Program program{new ListAddresser({squareContour(9, 9, 1)}), iterative, probe};

    EvaluationFixture fixture;
    fixture.evaluator.run(program.ops);
    EXPECT_TRUE(fixture.evaluator.aborted());
    EXPECT_TRUE(runs->empty());
    EXPECT_TRUE(fixture.evaluator.operands().empty());
    ASSERT_EQ(fixture.evaluator.resultContours().size(), 1u);
    EXPECT_EQ(fixture.evaluator.resultContours()[0].contour.polygon, near.polygon);
    EXPECT_FLOAT_EQ(fixture.evaluator.resultContours()[0].generation, 0.0f);
    // The program itself is whole: another evaluator runs it again.
    ASSERT_EQ(program.ops.size(), 3u);
    EXPECT_EQ(dynamic_cast<Iterative&>(*program.ops[1]).iterativeOperation.size(), 5u);
    EvaluationFixture next;
    next.evaluator.run(program.ops);
    EXPECT_TRUE(next.evaluator.aborted());
    EXPECT_EQ(next.evaluator.resultContours().size(), 1u);
}

// Copy on write: operators that only move or pass a contour on share its polygon, so a program of
// ten of them hands the addressed polygon itself to its result, not ten copies of it.
TEST(ContourProgram, PassedOnPolygonsAreSharedNotCopied)
{
    const ContourF a = squareContour(0, 0, 10);
    Program program{new ListAddresser({a}),
                    new slicer::PushContourOperator<float>(1),
                    new slicer::PopContourOperator<float>(1),
                    new Union(0),
                    new slicer::SummaryContourOperator<float>(slicer::ContourSummaryOperation::Union, 0),
                    new ListAddresser({ContourF()}),
                    new Subtract(),
                    new Conditional(new ListAddresser({ContourF()}), new Union(2)),
                    new Offset(0.0f, true, "", 3),
                    new Break(Break::None)};
    EvaluationFixture fixture;
    fixture.evaluator.run(program.ops);
    ASSERT_EQ(fixture.evaluator.operands().size(), 1u);
    EXPECT_EQ(fixture.evaluator.operands()[0].polygon, a.polygon);
    ASSERT_EQ(fixture.evaluator.resultContours().size(), 1u);
    EXPECT_EQ(fixture.evaluator.resultContours()[0].contour.polygon, a.polygon);
}

TEST(ContourProgram, ThicknessQueryOfPlainOperatorsIsEmpty)
{
    EvaluationFixture fixture;
    Program program{new Drop(1), new Union(0), new Subtract(), new Offset(), new Break(),
                    new slicer::SimplifyContourOperator<float>(), new slicer::FillHolesContourOperator<float>(),
                    new slicer::EmptyContourOperator<float>(), new slicer::RectContourOperator<float>()};
    for (const Operator* op : program.ops)
        EXPECT_TRUE(op->getContourThicknesses(fixture.layer).empty()) << typeid(*op).name();
}

TEST(ContourProgram, PolymorphicAssignmentKeepsOperatorsOfTheSameClass)
{
    Program target{new Union(5), new Drop(1)};
    Program source{new Union(2), new Offset(0.3f, true, "Loop", 4)};
    Operator* const keptUnion = target.ops[0];
    slicer::assignOperators(target.ops, source.ops);
    ASSERT_EQ(target.ops.size(), 2u);
    EXPECT_EQ(target.ops[0], keptUnion);
    EXPECT_EQ(dynamic_cast<const Union&>(*target.ops[0]).count, 2);
    ASSERT_NE(target.ops[1], source.ops[1]);
    const auto& offset = dynamic_cast<const Offset&>(*target.ops[1]);
    EXPECT_EQ(offset.ew, 0.3f);
    EXPECT_EQ(offset.loopCount, 4);
    EXPECT_EQ(offset.areaType, "Loop");

    // A different length replaces every operator by a copy.
    Program longer{new Union(1), new Union(1), new Drop(3)};
    slicer::assignOperators(target.ops, longer.ops);
    ASSERT_EQ(target.ops.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(target.ops[i], longer.ops[i]);
    EXPECT_EQ(dynamic_cast<const Drop&>(*target.ops[2]).count, 3);

    // Addressers of one class are assigned in place too, through the addresser registration.
    Program addressers{new ListAddresser({}, "old")};
    Program named{new ListAddresser({}, "new")};
    Operator* const keptAddresser = addressers.ops[0];
    slicer::assignOperators(addressers.ops, named.ops);
    EXPECT_EQ(addressers.ops[0], keptAddresser);
    EXPECT_EQ(dynamic_cast<const ListAddresser&>(*keptAddresser).label, "new");
}

TEST(ContourProgram, PolymorphicAssignmentReportsWhatItCannotResolve)
{
    LogCapture log;
    Program target{nullptr, new Probe(), new Drop(1)};
    Program source{new Drop(2), new Drop(2), nullptr};
    Operator* const probe = target.ops[1];
    slicer::assignOperators(target.ops, source.ops);
    EXPECT_EQ(target.ops[0], nullptr);
    EXPECT_EQ(target.ops[1], probe);
    EXPECT_EQ(target.ops[2], nullptr); // replaced by the copy of a null source
    EXPECT_EQ(log.count("inheritance can't be resolved on nullptr"), 1);
    EXPECT_EQ(log.count("Base class has inheritance tuple but no cast suceeded on container ptr "), 1);
    EXPECT_TRUE(log.contains(demangle(typeid(Probe).name())));
}

TEST(ContourProgram, ClonesAreDeep)
{
    Program program{new Conditional(new ListAddresser({}, "guard"), new Drop(4))};
    Operators copies = slicer::cloneOperators(program.ops);
    slicer::destroyOperators(program.ops);
    ASSERT_EQ(copies.size(), 1u);
    const auto& conditional = dynamic_cast<const Conditional&>(*copies[0]);
    EXPECT_EQ(static_cast<const ListAddresser&>(*conditional.addresser).label, "guard");
    EXPECT_EQ(dynamic_cast<const Drop&>(*conditional.guardedOperator).count, 4);
    slicer::destroyOperators(copies);
    EXPECT_TRUE(copies.empty());
}

TEST(ContourEvaluator, RecordsTakeTheTargetThicknessAndFilePaths)
{
    EvaluationFixture fixture;
    const ContourF a = squareContour(0, 0, 10, Range(0.0f, 5.0f));
    fixture.evaluator.addResultContour(a, 2.5f);
    ASSERT_EQ(fixture.evaluator.resultContours().size(), 1u);
    EXPECT_EQ(fixture.evaluator.resultContours()[0].contour.polygon, a.polygon);
    EXPECT_EQ(fixture.evaluator.resultContours()[0].contour.thickness, Range(0.8f, 1.2f));
    EXPECT_EQ(fixture.evaluator.resultContours()[0].generation, 2.5f);
    EXPECT_EQ(a.thickness, Range(0.0f, 5.0f));

    // A ring 10 minus 6 (centred hole): paths inside the ring, outside every polygon, null and empty.
    LogCapture log;
    const ContourF inner = squareContour(2, 2, 6);
    DynamicArray<Path*> paths;
    paths.push_back(new Path(squarePath(1, 1, 8)));
    paths.push_back(new Path(squarePath(20, 20, 1)));
    paths.push_back(nullptr);
    paths.push_back(new Path());
    fixture.evaluator.addImplicitArea(a, inner, paths, "Perimeter", 0.4f);
    ASSERT_EQ(fixture.evaluator.implicitAreas().size(), 1u);
    const auto& implicit = fixture.evaluator.implicitAreas()[0];
    EXPECT_EQ(implicit.typeName, "Perimeter");
    EXPECT_EQ(implicit.generation, 0.4f);
    EXPECT_EQ(implicit.area.thickness, Range(0.8f, 1.2f));
    EXPECT_NEAR(treeArea(*implicit.area.polygon), 64.0, 1e-4);
    const Poly* boundary = implicit.area.polygon->children.front();
    // The path outside goes to the ring's outline, the nearest: the layer's planning reaches the
    // paths of contour polygons only.
    EXPECT_EQ(implicit.area.fillPathsForPoly(boundary).size(), 2u);
    EXPECT_EQ(implicit.area.fillPathsForPoly(implicit.area.polygon.get()).size(), 0u);
    EXPECT_EQ(log.count("Assertion failed [path != nullptr && !path->empty()] : "), 2);

    // Without a usable inner contour the area is the outer one, shared.
    fixture.evaluator.addImplicitArea(a, ContourF(), {}, "Loop", 0.8f);
    EXPECT_EQ(fixture.evaluator.implicitAreas()[1].area.polygon, a.polygon);
}

// Every tool path of an offset's area is filed under a contour polygon of the area, the one it lies
// in, so that the layer's planning takes it with its area's object and head: also a small loop whose
// first point lies off the material (offset loops at sharp corners may stick out of their outline),
// one wholly in a hole of the area, and one wholly outside every outline, which goes to the nearest
// outline.
TEST(ContourEvaluator, AreaPathsOffTheMaterialGoToTheContourTheyBelongTo)
{
    EvaluationFixture fixture;
    // Two islands: the left one a ring 0..10 with the hole 3..7, the right one the square 20..30.
    auto outer = std::make_shared<Poly>();
    auto* left = new Poly(squarePath(0, 0, 10));
    left->attach(new Poly(squarePath(3, 3, 4, true)));
    outer->attach(left);
    outer->attach(new Poly(squarePath(20, 0, 10)));
    const ContourF islands(outer, Range(0.0f, 0.2f));

    struct Case {
        const char* name;
        std::vector<glm::vec2> points;
        int island; // 0 the left, 1 the right
    };
    const std::vector<Case> cases{
        {"inside the right island", {{22, 2}, {22, 8}, {28, 8}}, 1},
        {"first point above the left island, the others on it", {{5, 10.3f}, {5.5f, 9.5f}, {4.5f, 9.6f}}, 0},
        {"first point in the gap, the others on the right island", {{15, 5}, {21, 5}, {21, 6}}, 1},
        {"wholly in the left island's hole", {{4, 4}, {4, 6}, {6, 6}}, 0},
        {"wholly outside, nearest the right island", {{31, 12}, {31, 13}, {32, 13}}, 1},
        {"wholly outside, nearest the left island", {{-2, -2}, {-2, -3}, {-3, -3}}, 0},
        {"wholly outside, in the gap nearer the right island", {{16, 5}, {16, 6}, {17, 6}}, 1},
    };
    DynamicArray<Path*> paths;
    for (const Case& each : cases)
        paths.push_back(new Path(each.points.begin(), each.points.end(), true));
    const std::vector<const Path*> made(paths.begin(), paths.end());
    fixture.evaluator.addImplicitArea(islands, ContourF(), paths, "Loop", 0.4f);
    ASSERT_EQ(fixture.evaluator.implicitAreas().size(), 1u);
    const auto& area = fixture.evaluator.implicitAreas()[0].area;
    ASSERT_EQ(area.polygon, outer);
    const Poly* contours[] = {outer->children[0], outer->children[1]};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto filed = area.fillPathsForPoly(contours[cases[i].island]);
        EXPECT_NE(std::find(filed.begin(), filed.end(), made[i]), filed.end());
    }
    EXPECT_EQ(area.fillPathsForPoly(outer.get()).size(), 0u) << "nothing is filed under the root";
    EXPECT_EQ(area.fillPathsForPoly(outer->children[0]->children[0]).size(), 0u) << "nor under the hole";
}

} // namespace
} // namespace tarn::test
