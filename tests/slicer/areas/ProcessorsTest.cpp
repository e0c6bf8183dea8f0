/*
 * Checks the remaining area processors on small paths whose results can be worked by hand, then
 * the reflection that writes, reads and addresses a list of processors as JSON. The processing
 * tests share one course: fill an AreaFixture, set fields, call processArea, inspect the area. Two
 * processors keep static state that outlives an object, the entry's previous position and the
 * fuzzy generator, so tests that depend on it reset it first. The list tests use no fixture and
 * install the processor types themselves.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ProcessorTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/areas/LeadInOutAreaProcessor.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/parameters/SlicerParameters.h"

namespace tarn::slicer::test {

TEST(HelicalProcessor, WorkedSquareAndZeroLength)
{
    AreaFixture fixture;
    fixture.add({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // Two equal points give a length of 0, where a height found as distance over length would be 0
    // / 0.
    fixture.add({{3, 3}, {3, 3}}, false);
    HelicalAreaProcessor<float>().processArea(fixture.area);
    const Path2D<float>& path = fixture.path(0);
    // Four points become five: the start is repeated at the end, because one point can't hold both
    // the bottom and the top height.
    ASSERT_EQ(path.size(), 5u);
    // Height grows with the distance travelled: after one side, 0.2 + 0.2 * 10 / 40 = 0.25.
    const float expected[] = {0.2f, 0.25f, 0.3f, 0.35f, 0.4f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(path.height(i), expected[i], 1e-6f) << i;
    // A path of length 0 gets the bottom height, never NaN.
    EXPECT_FLOAT_EQ(fixture.path(1).height(0), 0.2f);
    EXPECT_FLOAT_EQ(fixture.path(1).height(1), 0.2f);
}

TEST(CutProcessor, KeepsTheStretchAcrossPolygons)
{
    AreaFixture fixture;
    fixture.add({{0, 0}, {10, 0}}, false);
    fixture.add({{0, 1}, {10, 1}}, false);
    fixture.add({{0, 2}, {10, 2}}, false);
    CutAreaProcessor<float> cut;
    cut.areaTypeScope = false;
    // Positions run through the paths as one 30 mm line. 12 drops the first path and 2 mm of the
    // second; 25 ends the third at 5 mm. The old second path is therefore path(0) afterwards.
    cut.frontCutPosition = 12.0f;
    cut.backCutPosition = 25.0f;
    cut.processArea(fixture.area);
    ASSERT_EQ(fixture.count(), 2u);
    EXPECT_NEAR(fixture.path(0).frontPos().x, 2.0f, 1e-5f);
    EXPECT_NEAR(fixture.path(1).backPos().x, 5.0f, 1e-5f);
    // Positive positions are used up as the paths go by: the front's 12 loses 10 and then 2, the
    // back's 25 loses 10, 10 and 5.
    EXPECT_FLOAT_EQ(cut.actFrontCutPosition, 0.0f);
    EXPECT_FLOAT_EQ(cut.actBackCutPosition, 0.0f);

    // The default cuts nothing.
    AreaFixture whole;
    whole.add({{0, 0}, {10, 0}}, false);
    CutAreaProcessor<float>().processArea(whole.area);
    ASSERT_EQ(whole.count(), 1u);
    EXPECT_FLOAT_EQ(whole.path(0).length(), 10.0f);
}

// Negative positions count from the end of the polygon's paths: front -x keeps the last x mm,
// back -y removes the last y mm; neither is used up. Paths of 3 mm and 10 mm.
TEST(CutProcessor, NegativePositionsCountFromTheEnd)
{
    struct Case {
        float front, back;
        std::vector<float> kept; // lengths of the paths left
        float frontAfter, backAfter;
    };
    // The largest float, a back position no path reaches. Taking a few millimetres from it is lost
    // in rounding, so it can be expected back unchanged.
    const float none = 3.4028235e38f;
    // The run is 3 + 10 = 13 mm long. Front -12 keeps the second path and 12 - 10 = 2 mm of the
    // first; -20 exceeds the run and keeps it whole. Back -11 removes the second path and 1 mm of
    // the first. Front 2 with back -4 leaves 3 - 2 = 1 and 10 - 4 = 6. Front -5 drops 8 mm, so a
    // back position of 6 leaves nothing. NaN cuts nothing.
    const Case cases[] = {
        {-4.0f, none, {4.0f}, -4.0f, none},
        {-12.0f, none, {2.0f, 10.0f}, -12.0f, none},
        {-13.0f, none, {3.0f, 10.0f}, -13.0f, none},
        {-20.0f, none, {3.0f, 10.0f}, -20.0f, none},
        {0.0f, -4.0f, {3.0f, 6.0f}, 0.0f, -4.0f},
        {0.0f, -10.0f, {3.0f}, 0.0f, -10.0f},
        {0.0f, -11.0f, {2.0f}, 0.0f, -11.0f},
        {0.0f, -13.0f, {}, 0.0f, -13.0f},
        {-10.0f, -4.0f, {6.0f}, -10.0f, -4.0f},
        {2.0f, -4.0f, {1.0f, 6.0f}, 0.0f, -4.0f},
        // The front leaves the last 5 mm (8 mm go); the back, 10 mm from the run's start, lies
        // 2 mm into what is left.
        {-5.0f, 10.0f, {2.0f}, -5.0f, 0.0f},
        {-5.0f, 6.0f, {}, -5.0f, 0.0f},
        {std::nanf(""), std::nanf(""), {3.0f, 10.0f}, std::nanf(""), std::nanf("")},
    };
    for (const Case& c : cases) {
        AreaFixture fixture;
        fixture.add({{0, 0}, {3, 0}}, false);
        fixture.add({{0, 1}, {10, 1}}, false);
        // A new processor for each case, as a positive position is consumed by the call.
        CutAreaProcessor<float> cut;
        cut.areaTypeScope = false;
        cut.frontCutPosition = c.front;
        cut.backCutPosition = c.back;
        cut.processArea(fixture.area);
        const std::string name = std::to_string(c.front) + " / " + std::to_string(c.back);
        // Fatal, because the loop below indexes the area's paths by the expected count.
        ASSERT_EQ(fixture.count(), c.kept.size()) << name;
        for (std::size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_NEAR(fixture.path(i).length(), c.kept[i], 1e-4f) << name << " path " << i;
        // NaN differs from itself, so the NaN case needs its own rule; other values must match
        // exactly.
        const auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
        EXPECT_TRUE(same(cut.actFrontCutPosition, c.frontAfter)) << name << ": " << cut.actFrontCutPosition;
        EXPECT_TRUE(same(cut.actBackCutPosition, c.backAfter)) << name << ": " << cut.actBackCutPosition;
    }

    // The last 4 mm of the second 10 mm path: the kept stretch is its end.
    AreaFixture fixture;
    fixture.add({{0, 1}, {10, 1}}, false);
    CutAreaProcessor<float> cut;
    cut.areaTypeScope = false;
    cut.frontCutPosition = -4.0f;
    cut.processArea(fixture.area);
    ASSERT_EQ(fixture.count(), 1u);
    EXPECT_NEAR(fixture.path(0).frontPos().x, 6.0f, 1e-5f);
    EXPECT_NEAR(fixture.path(0).backPos().x, 10.0f, 1e-5f);
}

TEST(ConditionerProcessor, SplitsByTheMeanAndDropsShortPaths)
{
    AreaFixture fixture;
    fixture.add({{0, 0}, {1.1f, 0}}, false);
    fixture.add({{0, 1}, {0.5f, 1}}, false);
    ConditionerAreaProcessor<float> conditioner;
    // The 1.1 mm segment is over the maximum of 1.0 and becomes two equal pieces of 0.55. The 0.5
    // mm path is under the minimum path length and leaves the area's list altogether, rather than
    // staying as an empty path.
    conditioner.minSegmentLength = 0.2f;
    conditioner.maxSegmentLength = 1.0f;
    conditioner.minimumPathLength = 1.0f;
    conditioner.processArea(fixture.area);
    ASSERT_EQ(fixture.count(), 1u);
    ASSERT_EQ(fixture.path(0).size(), 3u);
    EXPECT_NEAR(fixture.path(0).pos(1).x, 0.55f, 1e-5f);
}

TEST(EntryProcessor, PicksTheSharpestCornerAndRemembersIt)
{
    // The previous position is static, so one left by an earlier test could sway the choice of
    // corner.
    EntryAreaProcessor<float>::resetPrevPos();
    AreaFixture fixture;
    // Counter-clockwise with an extra straight point: a convex corner (score 0.85) beats the
    // straight point (0.4); among corners the one furthest along +y wins.
    fixture.add({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    EntryAreaProcessor<float>().processArea(fixture.area);
    const glm::vec2 start = fixture.path(0).frontPos();
    // Two corners lie at y = 10, and the test doesn't settle which of them wins.
    EXPECT_FLOAT_EQ(start.y, 10.0f);
    EXPECT_EQ(EntryAreaProcessor<float>::prevPos(), start);

    // All weights NaN: every score is NaN and the path keeps its start.
    AreaFixture nanFixture;
    nanFixture.add({{0, 0}, {10, 0}, {10, 10}}, true);
    EntryAreaProcessor<float> nanEntry;
    // Setting this one weight is enough, as NaN carries through any sum it enters. Comparisons
    // with NaN are false, so no point can beat another and the path isn't rotated.
    nanEntry.destAngleWeight = std::nanf("");
    nanEntry.processArea(nanFixture.area);
    EXPECT_EQ(nanFixture.path(0).frontPos(), glm::vec2(0, 0));
}

TEST(EntryProcessor, EachLoopStartsNearThePreviousLoopsStartWithinOneCall)
{
    // Only the previous start point counts. The slice has no previous start yet: the outer loop
    // keeps its own start (10, 10), and the inner loop, in the same call, then starts at its point
    // nearest to that, (8, 8); the third loop follows the inner one's start.
    EntryAreaProcessor<float>::resetPrevPos();
    AreaFixture fixture;
    fixture.add({{10, 10}, {0, 10}, {0, 0}, {10, 0}}, true);
    fixture.add({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true);
    fixture.add({{4, 4}, {9, 4}, {9, 9}, {4, 9}}, true);
    EntryAreaProcessor<float> entry;
    // With the other three weights at zero, corner angle and position along an axis can't outvote
    // nearness to the previous start.
    entry.destAngleWeight = 0.0f;
    entry.blockAngleWeight = 0.0f;
    entry.extremaWeight = 0.0f;
    entry.prevWeight = 1.0f;
    entry.processArea(fixture.area);
    EXPECT_EQ(fixture.path(0).frontPos(), glm::vec2(10, 10));
    EXPECT_EQ(fixture.path(1).frontPos(), glm::vec2(8, 8));
    // From (8, 8), the corner (9, 9) is √2 away, against √17 for (9, 4) and (4, 9).
    EXPECT_EQ(fixture.path(2).frontPos(), glm::vec2(9, 9));
    EXPECT_EQ(EntryAreaProcessor<float>::prevPos(), glm::vec2(9, 9));
}

TEST(FunctionProcessors, FieldValues)
{
    WobbleFunctionAreaProcessor<float> wobble;
    // The probes hit the field's middle value, then 1 a quarter unit along each axis and 0 at
    // three quarters.
    EXPECT_NEAR(wobble.function({0, 0, 0}), 0.5f, 1e-6f);
    EXPECT_NEAR(wobble.function({0.25f, 0.25f, 0.25f}), 1.0f, 1e-6f);
    EXPECT_NEAR(wobble.function({0.75f, 0.75f, 0.75f}), 0.0f, 1e-6f);
    PyramidFunctionAreaProcessor<float> pyramid;
    // Whole-number coordinates give 0 and the middle of a unit cell gives 1.
    EXPECT_FLOAT_EQ(pyramid.function({3, 4, 5}), 0.0f);
    EXPECT_FLOAT_EQ(pyramid.function({0.5f, 0.5f, 0.5f}), 1.0f);
    PolkaDotFunctionAreaProcessor<float> dots;
    // The results fit a distance to the nearest dot, with dots at the origin and at (0.5, 0.5, 0):
    // the first probe is 0.3 from the origin, the second lies on a dot.
    EXPECT_FLOAT_EQ(dots.function({0.3f, 0, 0}), 0.3f);
    EXPECT_FLOAT_EQ(dots.function({0.5f, 0.5f, 0}), 0.0f);
    EXPECT_FLOAT_EQ(dots.Scale.x, 0.5f);
    EXPECT_FLOAT_EQ(dots.Resolution, 0.1f);

    // The fuzzy field is reproducible after a reseed and stays within [0, 1].
    FuzzyFunctionAreaProcessor<float> fuzzy;
    // The value comes from the shared generator, which moves on with each draw, so the same
    // argument gives the same number just after a reseed with the same seed.
    FuzzyFunctionAreaProcessor<float>::reseed();
    const float first = fuzzy.function({});
    FuzzyFunctionAreaProcessor<float>::reseed();
    EXPECT_EQ(fuzzy.function({}), first);
    for (int i = 0; i < 100; ++i) {
        const float v = fuzzy.function({});
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(FunctionProcessors, PositionMovesAlongTheNormalAndWidthCombines)
{
    AreaFixture fixture;
    fixture.add({{0, 0}, {1, 0}}, false);
    FunctionAreaProcessor<float> shift;
    // The base class's field adds nothing here, so the offset alone is the shift; Position is the
    // default target.
    shift.ValueOffset = 0.1f;
    shift.processArea(fixture.area);
    // Resampled to 0.25 mm: 5 points; interior points move 0.1 to the left of travel (+y).
    ASSERT_EQ(fixture.path(0).size(), 5u);
    // Index 2 is the middle of the line, with a neighbour on both sides to take the normal from.
    // The end points lack one, so the loop below asks merely that they stay finite.
    EXPECT_NEAR(fixture.path(0).pos(2).y, 0.1f, 1e-5f);
    for (const glm::vec2& p : positions(fixture.path(0))) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_TRUE(std::isfinite(p.y));
    }

    AreaFixture widths;
    widths.add({{0, 0}, {0.2f, 0}}, false);
    FunctionAreaProcessor<float> factor;
    factor.Target_ = FunctionAreaProcessor<float>::Target::Width;
    factor.Combine_ = FunctionAreaProcessor<float>::Combine::Factor;
    // Factor multiplies the width the path already has: 0.4 * 2.0 = 0.8.
    factor.ValueOffset = 2.0f;
    factor.processArea(widths.area);
    EXPECT_FLOAT_EQ(widths.path(0).width(0), 0.8f);
}

TEST(ProcessorList, RealClassesRoundTripWithTheirKeysAndDefaults)
{
    // Reading the list back has to create objects from class names, so the types must be known
    // before any JSON is handled.
    installAreaProcessingTypes();
    SlicerParameters<float> parameters;
    auto& list = parameters.areaGenerationParams.processors.items;
    list.push_back(new EntryAreaProcessor<float>());
    list.push_back(new LeadInOutAreaProcessor<float>());
    list.push_back(new FuzzyFunctionAreaProcessor<float>());
    const nlohmann::json json = createPropertiesJson(parameters.areaGenerationParams);
    const nlohmann::json& processors = json["processors"];
    ASSERT_EQ(processors.size(), 3u);
    // Each list entry is an object with the class name as its key and the properties beneath it,
    // which is how the reader knows what to create.
    EXPECT_EQ(processors[0].begin().key(), "EntryAreaProcessor");
    EXPECT_EQ(processors[0]["EntryAreaProcessor"]["timing"], "BeforePathFinding");
    EXPECT_EQ(processors[1].begin().key(), "LeadInOutAreaProcessor");
    // 0.2617994 radians is 15 degrees, the angle behind the lead points expected in the lead
    // tests.
    EXPECT_FLOAT_EQ(processors[1]["LeadInOutAreaProcessor"]["leadInAngle"].get<float>(), 0.2617994f);
    EXPECT_EQ(processors[1]["LeadInOutAreaProcessor"]["wipeParameters"]["ew"].get<float>(), 0.4f);
    EXPECT_EQ(processors[2].begin().key(), "FuzzyFunctionAreaProcessor");
    EXPECT_EQ(processors[2]["FuzzyFunctionAreaProcessor"]["Target"], "Position");

    AreaGenerationParameters<float> read;
    fillPropertiesFromJson(read, json);
    ASSERT_EQ(read.processors.items.size(), 3u);
    // The cast shows that the second entry came back as its real class and in its old place. The
    // size check above keeps the iterator within the list.
    EXPECT_NE(dynamic_cast<LeadInOutAreaProcessor<float>*>(*std::next(read.processors.items.begin())), nullptr);
    // The brackets pick an entry by class name, not by index. A class that isn't in the list
    // throws, even though its type may be known.
    EXPECT_EQ(getProperty(read, "processors[LeadInOutAreaProcessor].gapDistance").as<float>(), 0.2f);
    EXPECT_THROW(getProperty(read, "processors[GapAreaProcessor].gapDistance"), std::out_of_range);
}

TEST(ProcessorList, FlattenedPathsStartWithTiming)
{
    installAreaProcessingTypes();
    const auto paths = flattenProperties(LeadInOutAreaProcessor<float>(), "", true);
    // front() and back() are undefined on an empty list, so this check has to be fatal.
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "timing");
    EXPECT_EQ(paths.back(), "leadOutLength");
    // The order and the count are pinned: adding, removing or moving a property that this
    // processor exposes means updating these expectations.
    EXPECT_EQ(paths.size(), 15u);
}

} // namespace tarn::slicer::test
