/*
 * Runs the gap, wipe and lead processors on 10 mm squares and short lines and compares the points,
 * lengths and widths they leave with values worked by hand. Each test puts paths into an
 * AreaFixture, sets the processor's fields, calls processArea and reads the path back from the
 * same area by index. The expected numbers lean on the processors' defaults, a gap of 0.2 mm and a
 * wipe of 2 mm, and on the fixture's width of 0.4, so a changed default shifts several tests at
 * once.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "slicer/areas/LeadInOutAreaProcessor.h"

namespace tarn::slicer::test {

namespace {

// Both squares start at (0, 0), but this one sets off along +x with its inside on the left, the
// other along +y with its inside on the right. That side decides whether a path is reversed and
// where its leads go.
const std::vector<glm::vec2> ccwSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<glm::vec2> cwSquare{{0, 0}, {0, 10}, {10, 10}, {10, 0}};

void expectPositions(const Path2D<float>& path, const std::vector<glm::vec2>& expected)
{
    const auto actual = positions(path);
    // The fatal check leaves just this helper, before the loop could index past the shorter list;
    // the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "point " << i;
    }
}

} // namespace

TEST(GapProcessor, ReversesOpensAndCutsTheSquare)
{
    AreaFixture fixture;
    fixture.add(ccwSquare, true);
    GapAreaProcessor<float> gap;
    gap.processArea(fixture.area);
    EXPECT_FALSE(fixture.path(0).closed());
    // The gap comes off the end of the reversed path: the last side runs from (10, 0) towards (0,
    // 0) and stops 0.2 mm short, so 40 - 0.2 = 39.8 mm remain.
    expectPositions(fixture.path(0), {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0.2f, 0}});
    EXPECT_NEAR(fixture.path(0).length(), 39.8f, 1e-4f);
}

TEST(GapProcessor, ShortPathsAreEmptiedByPosition)
{
    // A 10 mm open line (onlyClosed off): Backward and Forward empty it at 10, Center at 10 / 1.5.
    struct Case {
        GapAreaProcessor<float>::GapPosition position;
        float gap;
        bool emptied;
    };
    using P = GapAreaProcessor<float>::GapPosition;
    for (const Case& c : {Case{P::Backward, 10.0f, true}, Case{P::Forward, 10.0f, true}, Case{P::Backward, 9.9f, false},
                          Case{P::Center, 6.7f, true}, Case{P::Center, 6.6f, false}, Case{P::Center, 0.0f, false}}) {
        AreaFixture fixture;
        fixture.add({{0, 0}, {10, 0}}, false);
        GapAreaProcessor<float> gap;
        // With the default setting an open line is left as it is, and no case here could come out
        // empty.
        gap.onlyClosed = false;
        gap.gapPosition = c.position;
        gap.gapDistance = c.gap;
        gap.processArea(fixture.area);
        // A gap equal to the length already empties the path, while 9.9 leaves 0.1 mm. The emptied
        // path stays in the area's list, so index 0 is still valid.
        EXPECT_EQ(fixture.path(0).empty(), c.emptied) << static_cast<int>(c.position) << " " << c.gap;
    }
}

TEST(GapProcessor, OpenPathsStayWhenOnlyClosed)
{
    AreaFixture fixture;
    fixture.add({{0, 0}, {10, 0}}, false);
    GapAreaProcessor<float>().processArea(fixture.area);
    expectPositions(fixture.path(0), {{0, 0}, {10, 0}});
}

TEST(WipeProcessor, WorkedSquare)
{
    AreaFixture fixture;
    fixture.add(ccwSquare, true);
    WipeAreaProcessor<float> wipe;
    wipe.processArea(fixture.area);
    const Path2D<float>& path = fixture.path(0);
    // The square keeps its direction here. The open path ends at (0, 0.2), the wipe first closes
    // the gap to (0, 0), then follows the first side for 2 mm.
    expectPositions(path, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.2f}, {0, 0}, {2, 0}});
    // The stretch that closes the gap takes the mean of the path's width and the wipe's width.
    EXPECT_FLOAT_EQ(path.segmentWidth(5), (0.4f + 0.4f) / 2.0f);
    EXPECT_FLOAT_EQ(path.segmentWidth(6), 0.4f);
    EXPECT_FLOAT_EQ(path.width(6), 0.4f);
}

TEST(WipeProcessor, LongWipeGoesRoundTwiceAndZeroWidthIsDry)
{
    AreaFixture fixture;
    fixture.add(ccwSquare, true);
    WipeAreaProcessor<float> wipe;
    // One lap is 40 mm, so 50 mm of wipe passes the start again and ends 10 mm into the next lap.
    wipe.wipeLength = 50.0f;
    wipe.wipeParameters.ew = 0.0f;
    wipe.processArea(fixture.area);
    const Path2D<float>& path = fixture.path(0);
    // 39.8 printed, then 0.2 back to the start and 50 of wipe.
    EXPECT_NEAR(path.length(), 39.8f + 0.2f + 50.0f, 1e-3f);
    // Points 0 to 4 are the printed square up to the gap; index 5 is the start point reached
    // again.
    for (int i = 5; i < static_cast<int>(path.size()); ++i)
        EXPECT_EQ(path.segmentWidth(i), 0.0f) << i;
}

TEST(LeadInOutProcessor, WorkedClockwiseSquare)
{
    AreaFixture fixture;
    fixture.add(cwSquare, true);
    LeadInOutAreaProcessor<float> lead;
    lead.wipeLength = 0.0f;
    lead.processArea(fixture.area);
    // Both leads are 1 mm long and lean 15 degrees from the inward normal: cos 15° = 0.965926 and
    // sin 15° = 0.258819. The lead-out is that offset added to the gap's end, 0.2 + 0.258819 =
    // 0.458819 in x.
    expectPositions(fixture.path(0), {{0.965926f, 0.258819f},
                                      {0, 0},
                                      {0, 10},
                                      {10, 10},
                                      {10, 0},
                                      {0.2f, 0},
                                      {0.458819f, 0.965926f}});
    EXPECT_FLOAT_EQ(fixture.path(0).width(0), 0.4f);
    EXPECT_FLOAT_EQ(fixture.path(0).segmentWidth(1), 0.4f);
    EXPECT_FLOAT_EQ(fixture.path(0).segmentWidth(6), 0.4f);
}

TEST(LeadInOutProcessor, CounterClockwiseSquareLeadsOutside)
{
    AreaFixture fixture;
    fixture.add(ccwSquare, true);
    LeadInOutAreaProcessor<float> lead;
    // A wipe of zero length adds no points, so the lead-in and the gap's end can be compared
    // exactly.
    lead.wipeLength = 0.0f;
    lead.processArea(fixture.area);
    // The lead-out is cut at the first segment and gives way to the (empty) wipe; the lead-in
    // lies outside.
    expectPositions(fixture.path(0),
                    {{0.965926f, -0.258819f}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {0.2f, 0}});
}

TEST(LeadInOutProcessor, DefaultWipeReplacesTheCutLeadOut)
{
    AreaFixture fixture;
    fixture.add(cwSquare, true);
    LeadInOutAreaProcessor<float>().processArea(fixture.area);
    const auto points = positions(fixture.path(0));
    ASSERT_GE(points.size(), 2u);
    // Compared with the clockwise case above, the wipe length is now the default: the path closes
    // to (0, 0) and runs 2 mm up the first side, to (0, 2), with no lead-out point after it.
    EXPECT_NEAR(points[points.size() - 2].x, 0.0f, 1e-4f);
    EXPECT_NEAR(points[points.size() - 2].y, 0.0f, 1e-4f);
    EXPECT_NEAR(points.back().x, 0.0f, 1e-4f);
    EXPECT_NEAR(points.back().y, 2.0f, 1e-4f);
}

TEST(LeadInOutProcessor, CoincidentPointsGetNoLead)
{
    AreaFixture fixture;
    fixture.add({{1, 1}, {1, 1}, {1, 1}}, true);
    LeadInOutAreaProcessor<float> lead;
    lead.gapDistance = 0.0f;
    lead.wipeLength = 0.0f;
    lead.processArea(fixture.area);
    // Coincident points have no direction to lead along. A NaN from normalising a zero vector
    // would fail here, as it equals nothing.
    for (const glm::vec2& p : positions(fixture.path(0)))
        EXPECT_EQ(p, glm::vec2(1, 1));
}

} // namespace tarn::slicer::test
