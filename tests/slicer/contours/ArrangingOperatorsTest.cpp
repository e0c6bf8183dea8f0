/*
 * Checks the operators that shift contours between the evaluator's operand list and its stack, or
 * append an empty or a rectangular contour. The tests apply operators directly to a fixture's
 * evaluator instead of running a whole program, and then read its lists back. In the table test
 * contours are told apart by the address of their polygon, so a moved contour must still point to
 * the same polygon object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "OperatorTestSupport.h"
#include "slicer/contours/ArrangingOperators.h"

namespace tarn::test {
namespace {

// Five distinct contours named by letters; the letters of a contour list are read back through the
// polygon each contour shares.
struct Letters {
    std::map<char, ContourF> contours;

    Letters()
    {
        float x = 0.0f;
        for (char name : std::string("ABCDE")) {
            contours.emplace(name, squareContour(x, 0.0f, 1.0f));
            x += 2.0f;
        }
    }

    // An unknown letter makes at() throw std::out_of_range, so a slip in a table ends the test
    // instead of shortening a list; an empty string gives an empty list.
    DynamicArray<ContourF> list(const std::string& names) const
    {
        DynamicArray<ContourF> result;
        for (char name : names)
            result.push_back(contours.at(name));
        return result;
    }

    // Writes '?' for a contour whose polygon is none of the five, so the string has one character
    // per contour and a foreign or replaced polygon fails the comparison.
    std::string names(const DynamicArray<ContourF>& list) const
    {
        std::string result;
        for (const ContourF& contour : list) {
            char found = '?';
            for (const auto& [name, known] : contours)
                if (known.polygon == contour.polygon)
                    found = name;
            result += found;
        }
        return result;
    }
};

TEST(ArrangingOperators, DropPushAndPopCounts)
{
    struct Case {
        const char* what;
        std::function<Operator*()> make;
        // The strings list contours from first to last, so the last letter is the end of the
        // operands or the top of the stack.
        std::string operands;
        std::string stack;
        std::string operandsAfter;
        std::string stackAfter;
    };
    using Drop = slicer::DropContourOperator<float>;
    using Push = slicer::PushContourOperator<float>;
    using Pop = slicer::PopContourOperator<float>;
    // A count of 0 means everything for Drop but nothing for Push and Pop, and a count that is too
    // large is cut to what is there. Push 5 with operands AB and stack D moves B first and then A,
    // giving DBA; Pop 2 on CB takes B and then C, so A becomes ABC.
    const Case cases[] = {
        {"Drop 0 drops all", [] { return new Drop(0); }, "ABCDE", "", "", ""},
        {"Drop 2 on one operand", [] { return new Drop(2); }, "A", "", "", ""},
        {"Drop 2 from the end", [] { return new Drop(2); }, "ABCDE", "", "ABC", ""},
        {"Drop -1 drops none", [] { return new Drop(-1); }, "ABCDE", "", "ABCDE", ""},
        {"Push 0 moves none", [] { return new Push(0); }, "ABC", "", "ABC", ""},
        {"Push -3 moves none", [] { return new Push(-3); }, "ABC", "", "ABC", ""},
        {"Push 2, last first", [] { return new Push(2); }, "ABC", "", "A", "CB"},
        {"Push more than there are", [] { return new Push(5); }, "AB", "D", "", "DBA"},
        {"Push on empty operands", [] { return new Push(1); }, "", "A", "", "A"},
        {"Pop 0 moves none", [] { return new Pop(0); }, "A", "CB", "A", "CB"},
        {"Pop 1 takes the top", [] { return new Pop(1); }, "A", "CB", "AB", "C"},
        {"Pop 2 restores the order", [] { return new Pop(2); }, "A", "CB", "ABC", ""},
        {"Pop on an empty stack", [] { return new Pop(3); }, "AB", "", "AB", ""},
    };
    const Letters letters;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EvaluationFixture fixture;
        fixture.evaluator.operands() = letters.list(c.operands);
        fixture.evaluator.stack() = letters.list(c.stack);
        std::unique_ptr<Operator> op(c.make());
        op->apply(fixture.evaluator);
        EXPECT_EQ(letters.names(fixture.evaluator.operands()), c.operandsAfter);
        EXPECT_EQ(letters.names(fixture.evaluator.stack()), c.stackAfter);
        EXPECT_FALSE(fixture.evaluator.aborted());
        EXPECT_TRUE(op->getContourThicknesses(fixture.layer).empty());
    }
}

// The letters compare polygons only, so a range lost on the way to the stack and back would pass
// the table test; it is checked here.
TEST(ArrangingOperators, MovedContoursKeepTheirRange)
{
    EvaluationFixture fixture;
    fixture.setOperands({squareContour(0, 0, 1, Range(0.2f, 0.6f))});
    slicer::PushContourOperator<float>(1).apply(fixture.evaluator);
    slicer::PopContourOperator<float>(1).apply(fixture.evaluator);
    ASSERT_EQ(fixture.evaluator.operands().size(), 1u);
    EXPECT_EQ(fixture.evaluator.operands()[0].thickness, Range(0.2f, 0.6f));
}

TEST(ArrangingOperators, EmptyAppendsOneContourWithoutPolygon)
{
    EvaluationFixture fixture;
    slicer::EmptyContourOperator<float> empty;
    empty.apply(fixture.evaluator);
    ASSERT_EQ(fixture.evaluator.operands().size(), 1u);
    EXPECT_EQ(fixture.evaluator.operands()[0].polygon, nullptr);
    EXPECT_FALSE(fixture.evaluator.operands()[0].thickness.isValid());
    EXPECT_EQ(fixture.evaluator.operands()[0].thickness, Range());
    empty.apply(fixture.evaluator);
    EXPECT_EQ(fixture.evaluator.operands().size(), 2u);
}

TEST(ArrangingOperators, RectangleOutlineAndRefusedBoxes)
{
    using Rect = slicer::RectContourOperator<float>;
    AABBox2T<float> box;
    box.min = {0.0f, 0.0f};
    box.max = {10.0f, 5.0f};
    EvaluationFixture fixture;
    Rect(box).apply(fixture.evaluator);
    ASSERT_EQ(fixture.evaluator.operands().size(), 1u);
    // Refers into the operand list, so nothing may be appended to that list while made or outline
    // is still read.
    const ContourF& made = fixture.evaluator.operands()[0];
    ASSERT_NE(made.polygon, nullptr);
    EXPECT_TRUE(made.polygon->children.empty());
    EXPECT_EQ(made.thickness, Range());
    const Path& outline = made.polygon->contour;
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_TRUE(outline.closed());
    // The outline starts at the minimum corner and goes up first, which is clockwise with y
    // pointing up.
    EXPECT_EQ(outline.pos(0), glm::vec2(0, 0));
    EXPECT_EQ(outline.pos(1), glm::vec2(0, 5));
    EXPECT_EQ(outline.pos(2), glm::vec2(10, 5));
    EXPECT_EQ(outline.pos(3), glm::vec2(10, 0));
    EXPECT_TRUE(made.hasUsablePolygon());

    // A box of one point is still used; empty, inverted and not finite boxes are not.
    const float inf = std::numeric_limits<float>::infinity();
    // NaN makes every ordered comparison false, so a check of min > max alone would accept it; an
    // infinite maximum is in order too and needs its own check.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Box {
        glm::vec2 min;
        glm::vec2 max;
        std::size_t appended;
    };
    // One bad coordinate is enough: the second box is inverted in x only, from 1 to 0, while its y
    // range of 0 to 5 is in order.
    const Box boxes[] = {
        {{3, 3}, {3, 3}, 1},   {{1, 0}, {0, 5}, 0},    {{0, 0}, {inf, 5}, 0},
        {{nan, 0}, {10, 5}, 0}, {{0, -inf}, {10, 5}, 0},
    };
    for (const Box& b : boxes) {
        EvaluationFixture other;
        AABBox2T<float> rectangle;
        rectangle.min = b.min;
        rectangle.max = b.max;
        Rect(rectangle).apply(other.evaluator);
        EXPECT_EQ(other.evaluator.operands().size(), b.appended) << b.min.x << " " << b.max.x;
    }

    // The default box (as read from a stored program) appends nothing; a clone keeps the box.
    Rect stored;
    stored.apply(fixture.evaluator);
    EXPECT_EQ(fixture.evaluator.operands().size(), 1u);
    std::unique_ptr<Rect> copy(Rect(box).clone());
    EXPECT_EQ(copy->rectangle, box);
}

} // namespace
} // namespace tarn::test
