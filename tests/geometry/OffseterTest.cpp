/*
 * Runs the offsetter on small squares and checks its lanes, stage polygons, tool paths and the
 * polygon that remains. A run needs mOriginalPoly set before Offset(); afterwards the caller takes
 * the result and the tool paths, which Taken does and then frees. Multi-lane runs also leave lane
 * records on the input tree. Later tests check that these outlive the offsetter and that several
 * threads can offset the same input.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "PolygonTestSupport.h"
#include "geometry/Offseter.h"

namespace tarn::slicer::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pointwise;

std::vector<float> lanes(const Offseter<float>& o)
{
    return std::vector<float>(o.mOffsets.begin(), o.mOffsets.end());
}

std::vector<float> widths(const Path& path)
{
    std::vector<float> result;
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        result.push_back(path.width(i));
    return result;
}

// Takes and frees the tool paths and the result of a run.
struct Taken {
    // The offsetter hands out raw pointers and gives up ownership, so they are wrapped at once.
    // They may refer to the input's points as parents, so the input has to outlive any use of
    // those handles.
    std::vector<std::unique_ptr<Path>> toolPaths;
    std::unique_ptr<Poly> result;

    explicit Taken(Offseter<float>& o) : result(o.TakeResultPoly())
    {
        for (Path* p : o.TakeToolPaths())
            toolPaths.emplace_back(p);
    }
};

TEST(OffseterTest, LaneOffsets)
{
    // The arguments are the widest offset, the number of extra lanes and the thinnest offset. Two
    // extra lanes between 0.3 and 0.5 give a step of 0.1 and three lanes, listed from thin to
    // wide.
    EXPECT_THAT(lanes(Offseter<float>(0.5f, 2, 0.3f)), Pointwise(::testing::FloatEq(), std::vector<float>{0.3f, 0.4f, 0.5f}));
    EXPECT_THAT(lanes(Offseter<float>(0.5f, 0, 0.1f)), ElementsAre(0.5f));
    // With both offsets equal the extra lanes would all coincide, so they collapse into one. A
    // negative count is treated like 0.
    EXPECT_THAT(lanes(Offseter<float>(0.5f, 3, 0.5f)), ElementsAre(0.5f));
    EXPECT_THAT(lanes(Offseter<float>(0.5f, -2, 0.1f)), ElementsAre(0.5f));
    LogCapture log;
    // The lane count is capped and the cut is logged, so a huge setting can't exhaust memory.
    EXPECT_LE(Offseter<float>(0.5f, 1 << 30, 0.1f).mOffsets.size(), 257u);
    EXPECT_TRUE(log.contains("Too many lanes"));
}

TEST(OffseterTest, OneLaneSquare)
{
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10))});
    Offseter<float> offsetter(0.5f, 0, 0);
    offsetter.mOriginalPoly = &root;
    offsetter.Offset();
    ASSERT_EQ(offsetter.stagePolys().size(), 1u);
    // The centre line runs 0.5 inside the square, so 9 by 9 = 81. The width laid down is twice the
    // offset, so what remains further down is 10 - 2 * 1 = 8 on a side, or 64.
    EXPECT_NEAR(netArea(*offsetter.stagePolys()[0]), 81, 1e-4);
    Taken taken(offsetter);
    ASSERT_EQ(taken.toolPaths.size(), 1u);
    const Path& tool = *taken.toolPaths[0];
    EXPECT_TRUE(tool.closed());
    EXPECT_THAT(points(tool), ElementsAre(vec2(0.5f, 0.5f), vec2(0.5f, 9.5f), vec2(9.5f, 9.5f), vec2(9.5f, 0.5f)));
    EXPECT_THAT(widths(tool), ElementsAre(1, 1, 1, 1));
    EXPECT_EQ(tool.propertyFlags(), PathPropType::Position | PathPropType::Parent | PathPropType::Width);
    // The tool path's points come from the input's corners.
    EXPECT_EQ(tool.parent(0).path, &root.children[0]->contour);
    EXPECT_NEAR(netArea(*taken.result), 64, 1e-4);
    // Taking the paths empties the offsetter's own list, which leaves a single owner for them.
    EXPECT_TRUE(offsetter.mToolPaths.empty());
}

TEST(OffseterTest, SeveralLanesStepDownAtSharpCorners)
{
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10))});
    // The lanes are 0.3, 0.4 and 0.5. Widths are twice the offset, which is where the 0.6 and 1.0
    // below come from.
    Offseter<float> offsetter(0.5f, 2, 0.3f);
    offsetter.mOriginalPoly = &root;
    offsetter.Offset();
    EXPECT_EQ(offsetter.stagePolys().size(), 5u);
    Taken taken(offsetter);
    ASSERT_EQ(taken.toolPaths.size(), 1u);
    const Path& tool = *taken.toolPaths[0];
    // Per corner: down through every lane, the thinnest lane's corner point, and back up.
    EXPECT_EQ(tool.size(), 4u * (2 * 3 + 1));
    float least = 10;
    float most = 0;
    for (float w : widths(tool)) {
        least = std::min(least, w);
        most = std::max(most, w);
    }
    EXPECT_FLOAT_EQ(least, 0.6f);
    EXPECT_FLOAT_EQ(most, 1.0f);
    // Along the edges the path runs on the widest lane, 0.5 inside the square, and the corner is
    // passed on the thinnest lane's corner point.
    for (int i = 0; i < static_cast<int>(tool.size()); ++i) {
        const vec2 p = tool.pos(i);
        // Narrower points belong to the way into or out of a corner and are skipped. At full width
        // it is enough that one coordinate lies on a lane line, because the other one runs along
        // the edge.
        if (tool.width(i) == 1.0f) {
            EXPECT_TRUE(p.x == 0.5f || p.x == 9.5f || p.y == 0.5f || p.y == 9.5f) << p.x << ", " << p.y;
        }
    }
    EXPECT_THAT(points(tool), ::testing::Contains(vec2(0.3f, 0.3f)));
    // The remaining polygon follows the widest lane, so it equals that of the one-lane run
    // although the corners were passed on thinner lanes.
    EXPECT_NEAR(netArea(*taken.result), 64, 1e-3);
}

TEST(OffseterTest, ToolPathsByMode)
{
    const auto run = [](int mode) {
        Poly root = rooted({polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(4, 4, 6, 6))}), polyOf(rectCw(20, 0, 30, 10))});
        Offseter<float> offsetter(0.2f, 0, 0);
        offsetter.mOriginalPoly = &root;
        offsetter.mMode = mode;
        offsetter.Offset();
        Taken taken(offsetter);
        std::vector<bool> aroundContour;
        // Area is positive for clockwise paths, so the sign tells a path along a contour from one
        // along a hole. It is read while root is alive, and plain flags are all that leaves the
        // lambda.
        for (const auto& p : taken.toolPaths)
            aroundContour.push_back(p->area() > 0);
        return aroundContour;
    };
    EXPECT_THAT(run(OffsetAll), ElementsAre(true, false, true));
    EXPECT_THAT(run(OffsetContours), ElementsAre(true, true));
    // The positive path after the hole's belongs, by the order of the OffsetAll run, to the second
    // square: a polygon without holes still gets its contour path in this mode.
    EXPECT_THAT(run(OffsetHoles), ElementsAre(false, true));
}

TEST(OffseterTest, WarningsAndOverrides)
{
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10))});
    {
        LogCapture log;
        {
            // The inner scope ends the offsetter while the log is still being captured, because
            // the warning about untaken paths comes from its destructor.
            Offseter<float> offsetter(0.5f, 0, 0);
            offsetter.mOriginalPoly = &root;
            offsetter.Offset();
        }
        const auto lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("Offseter toolpath not taken") != std::string::npos; }),
                  1);
    }
    {
        // Two lanes of the same width both count as the widest.
        LogCapture log;
        Offseter<float> offsetter(0.5f, 0, 0);
        // The result polygon is made at the widest lane. With two such lanes the second one finds
        // a result already there, which is what triggers the warning.
        offsetter.mOffsets = {0.5f, 0.5f};
        offsetter.mOriginalPoly = &root;
        offsetter.Offset();
        EXPECT_TRUE(log.contains("Offsetter try to override resultPoly. Use TakeResultPoly"));
        Taken taken(offsetter);
    }
    {
        LogCapture log;
        Offseter<float> offsetter(0.5f, 0, 0);
        // No input was set. The run logs this and returns without a result instead of following
        // the null pointer.
        offsetter.Offset();
        EXPECT_TRUE(log.contains("Trying to offset a nonexistent polygon"));
        EXPECT_EQ(offsetter.mResultPoly, nullptr);
    }
}

// The lane records on the input point into the offsetter's stage trees; they stay valid in a
// copy of the input made after the offsetter is gone (the sanitizer build checks every access).
TEST(OffseterTest, LaneRecordsOutliveTheirOffsetter)
{
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10))});
    {
        Offseter<float> offsetter(0.5f, 2, 0.3f);
        offsetter.mOriginalPoly = &root;
        offsetter.Offset();
        Taken taken(offsetter);
    }
    // By now the offsetter and its tool paths are gone, so the stage trees must be kept alive by
    // something other than the offsetter for the reads below to be valid.
    const Poly copy(root);
    std::size_t records = 0;
    const Path& contour = copy.children[0]->contour;
    for (int i = 0; i < static_cast<int>(contour.size()); ++i) {
        for (const auto& entry : contour.laneChangerCache(i).container()) {
            for (const auto& record : entry.second) {
                ASSERT_NE(record.segment.path, nullptr);
                EXPECT_TRUE(std::isfinite(record.segment.pos().x));
                EXPECT_GT(record.segment.path->offsetCache(record.segment.mIdx).offset, 0.0f);
                ++records;
            }
        }
    }
    // Without this the loops above could pass by finding no record at all.
    EXPECT_GT(records, 0u);
    // A later multi-lane run starts from empty caches.
    root.resetLaneChangerInformation();
    EXPECT_TRUE(root.children[0]->contour.laneChangerCache(0).container().empty());
}

TEST(OffseterTest, TasksShareOneInput)
{
    // Offsetters on one input tree take its polygon lock in turn; each gets the same rings.
    Poly root = rooted({polyOf(rectCw(0, 0, 10, 10), {polyOf(rectCcw(4, 4, 6, 6))})});
    // A run on a single thread sets the reference before any sharing starts. There are two tool
    // paths, one for the contour and one for the hole.
    double expected = 0;
    {
        Offseter<float> offsetter(0.5f, 2, 0.3f);
        offsetter.mOriginalPoly = &root;
        offsetter.Offset();
        Taken taken(offsetter);
        ASSERT_EQ(taken.toolPaths.size(), 2u);
        expected = netArea(*taken.result);
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> tasks;
    for (int t = 0; t < 4; ++t) {
        // The lambda captures by reference, so root, expected and wrong have to outlive the
        // threads; the joins below see to that. Each of the 20 runs has its own offsetter, and the
        // input tree is what they share.
        tasks.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                Offseter<float> offsetter(0.5f, 2, 0.3f);
                offsetter.mOriginalPoly = &root;
                offsetter.Offset();
                Taken taken(offsetter);
                // Failures are counted in an atomic, since several threads may report at once, and
                // are checked after the joins.
                if (taken.toolPaths.size() != 2 || std::abs(netArea(*taken.result) - expected) > 1e-4)
                    ++wrong;
            }
        });
    }
    for (std::thread& t : tasks)
        t.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace tarn::slicer::test
