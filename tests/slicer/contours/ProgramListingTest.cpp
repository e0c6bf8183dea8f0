/*
 * Checks which property paths flattenProperties lists for contour operator programs, and in which
 * order. The tests build operators in code, flatten them with or without leavesOnly and compare
 * with literal lists, so a changed order fails as well as a missing path. Rules go through
 * programPaths, which fixes the prefix R, while single operators are flattened directly. Where a
 * program contains null pointers or a Probe, a LogCapture collects the errors the listing writes.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "../../reflection/LogCapture.h"
#include "OperatorTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/ProgramHolderReflection.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/contours/ShapeOperators.h"

namespace tarn::test {
namespace {

using Conditional = slicer::ConditionalContourOperator<float>;
using Drop = slicer::DropContourOperator<float>;
using Offset = slicer::OffsetContourOperator<float>;
using Union = slicer::UnionContourOperator<float>;
using Paths = std::vector<std::string>;

// The listing of a rule's program under the prefix R (the rule's own flag left out).
Paths programPaths(const RuleLike& rule, bool leavesOnly)
{
    Paths paths;
    for (const std::string& path : flattenProperties(rule, "R", leavesOnly))
        if (path != "R.enabled")
            paths.push_back(path);
    return paths;
}

// In leaf mode operators[1], which has no properties, vanishes, and operators[0] leaves only its
// count. The conditional's addresser and operator are held by pointer and stay listed beside their
// own properties, so the 8 paths shrink to 5.
TEST(ProgramListing, WorkedExampleInBothModes)
{
    RuleLike rule;
    rule.operators.push_back(new slicer::PushContourOperator<float>(1));
    rule.operators.push_back(new slicer::SubtractContourOperator<float>());
    rule.operators.push_back(new Conditional(new ListAddresser(), new Union(0)));
    EXPECT_EQ(programPaths(rule, false),
              (Paths{"R.operators[0]", "R.operators[0].count", "R.operators[1]", "R.operators[2]",
                     "R.operators[2].addresser", "R.operators[2].addresser.label", "R.operators[2].operator",
                     "R.operators[2].operator.count"}));
    EXPECT_EQ(programPaths(rule, true),
              (Paths{"R.operators[0].count", "R.operators[2].addresser", "R.operators[2].addresser.label",
                     "R.operators[2].operator", "R.operators[2].operator.count"}));
}

// The range addresser is held by value, so its own line drops out in leaf mode and only its two
// addresses remain, unlike a conditional's addresser.
TEST(ProgramListing, IterativeOperators)
{
    RuleLike rule;
    auto* iterative = new Iterative();
    iterative->iterativeOperation.push_back(new Drop(1));
    rule.operators.push_back(iterative);
    EXPECT_EQ(programPaths(rule, false),
              (Paths{"R.operators[0]", "R.operators[0].rangeAddresser", "R.operators[0].rangeAddresser.bottomAddress",
                     "R.operators[0].rangeAddresser.topAddress", "R.operators[0].firstOperandRole",
                     "R.operators[0].iterativeOperation[0]", "R.operators[0].iterativeOperation[0].count",
                     "R.operators[0].usedOperands"}));
    EXPECT_EQ(programPaths(rule, true),
              (Paths{"R.operators[0].rangeAddresser.bottomAddress", "R.operators[0].rangeAddresser.topAddress",
                     "R.operators[0].firstOperandRole", "R.operators[0].iterativeOperation[0].count",
                     "R.operators[0].usedOperands"}));

    // An empty sub-program lists nothing of its own.
    Iterative empty;
    EXPECT_EQ(flattenProperties(empty, "", true),
              (std::list<std::string>{"rangeAddresser.bottomAddress", "rangeAddresser.topAddress", "firstOperandRole",
                                      "usedOperands"}));

    // A conditional inside a sub-program, and an iterative as a conditional's operator.
    Iterative outer;
    outer.iterativeOperation.push_back(new Conditional(nullptr, new Union(2)));
    // The heap object is a copy of outer, so holder does not refer to the local. Both conditionals
    // have a null addresser, which is why no addresser path is expected at either level.
    Conditional holder(nullptr, new Iterative(outer));
    LogCapture quiet;
    const std::list<std::string> nested = flattenProperties(holder, "", false);
    const Paths expected{"operator", "operator.rangeAddresser", "operator.rangeAddresser.bottomAddress",
                         "operator.rangeAddresser.topAddress", "operator.firstOperandRole",
                         "operator.iterativeOperation[0]", "operator.iterativeOperation[0].operator",
                         "operator.iterativeOperation[0].operator.count", "operator.usedOperands"};
    EXPECT_EQ(Paths(nested.begin(), nested.end()), expected);
}

// An operator without properties is listed by its position alone: four of them give four paths in
// full mode and none in leaf mode.
TEST(ProgramListing, ElementsWithoutPropertiesPositionsAndNulls)
{
    RuleLike plain;
    plain.operators.push_back(new slicer::SubtractContourOperator<float>());
    plain.operators.push_back(new slicer::EmptyContourOperator<float>());
    plain.operators.push_back(new slicer::RectContourOperator<float>());
    plain.operators.push_back(new slicer::FillHolesContourOperator<float>());
    EXPECT_EQ(programPaths(plain, false),
              (Paths{"R.operators[0]", "R.operators[1]", "R.operators[2]", "R.operators[3]"}));
    EXPECT_TRUE(programPaths(plain, true).empty());

    RuleLike empty;
    EXPECT_TRUE(programPaths(empty, false).empty());
    EXPECT_TRUE(programPaths(empty, true).empty());

    // Positions are counted over every element, listed or not.
    LogCapture log;
    RuleLike gaps;
    // Position 1 is null, 2 is a Probe and the other nine are Drops. The cast gives the branches a
    // common pointer type.
    for (int i = 0; i < 11; ++i)
        gaps.operators.push_back(i == 1 ? nullptr : (i == 2 ? static_cast<Operator*>(new Probe()) : new Drop(i)));
    const Paths full = programPaths(gaps, false);
    // A Drop gives two paths, its position and its count; the null and the Probe give none, not
    // even their position. Entries 0 and 1 belong to operators[0], so entry 2 is already
    // operators[3].
    EXPECT_EQ(full.size(), 2u * 9u);
    EXPECT_EQ(full[2], "R.operators[3]");
    EXPECT_EQ(full.back(), "R.operators[10].count");
    EXPECT_EQ(log.count("[error] inheritance can't be resolved on nullptr "), 1);
    EXPECT_EQ(log.count("[error] Base class has inheritance tuple but no cast suceeded on container ptr "), 1);

    // A conditional without addresser lists its operator only, after one error.
    Conditional halfSet(nullptr, new Union(0));
    EXPECT_EQ(flattenProperties(halfSet, "", true), (std::list<std::string>{"operator", "operator.count"}));
    // The capture accumulates: one error from the null element above, one from the missing
    // addresser.
    EXPECT_EQ(log.count("[error] inheritance can't be resolved on nullptr "), 2);
}

TEST(ProgramListing, OneOffsetWithoutPrefix)
{
    const std::list<std::string> expected{"ew", "minEw", "ewSteps", "loopCount", "storeResult", "density", "areaType"};
    // An empty prefix adds no leading dot, whereas S below is joined with one. An offset's
    // properties are all leaves, so both modes agree.
    EXPECT_EQ(flattenProperties(Offset(), "", false), expected);
    EXPECT_EQ(flattenProperties(Offset(), "", true), expected);
    EXPECT_EQ(flattenProperties(slicer::SimplifyContourOperator<float>(), "S", true),
              (std::list<std::string>{"S.threshold", "S.contourAreaThreshold"}));
}

} // namespace
} // namespace tarn::test
