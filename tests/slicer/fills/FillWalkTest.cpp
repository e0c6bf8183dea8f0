#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "geometry/JointGraph.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/fills/FillerFactory.h"
#include "slicer/fills/PatternFillers.h"
#include "FillTestSupport.h"

namespace tarn::slicer::test {

namespace {

bool hasPoint(const Path2D<float>& path, glm::vec2 p)
{
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        if (glm::length(path.pos(i) - p) < 1e-4f)
            return true;
    return false;
}

// A filler of vertical lines 0.4 wide at the density that has filled the polygon (which must
// outlive it).
std::unique_ptr<FillerBase<float>> linesFilled(Polygon2D<float>& polygon, float density, bool contourConnect = false)
{
    auto filler = std::make_unique<FillerBase<float>>();
    filler->mWidth = 0.4f;
    filler->mDensity = density;
    filler->mContourConnect = contourConnect;
    filler->addAreaFiller(new LineAreaFiller<float>());
    filler->mPolygon = &polygon;
    filler->fill(0, 0.2f);
    return filler;
}

// Vertical lines 2 mm apart (density 0.2, width 0.4) at x = 0, 2, ..., 10 across a 12 mm wide
// house whose roof peaks at (5, 22), between the lines at 4 and 6.
DynamicArray<Path2D<float>*> fillHouse(bool contourConnect)
{
    auto house = outline({{-1, 0}, {-1, 20}, {5, 22}, {11, 20}, {11, 0}});
    return linesFilled(*house, 0.2f, contourConnect)->createExtrusionPaths();
}

} // namespace

TEST(FillWalk, LinesAreChainedAlongTheContour)
{
    // Without contour connection, one path: each line, then one straight non-extruding segment to
    // the next line's end reached along the contour (never through the roof's peak).
    OwnedPaths jumps(fillHouse(false));
    ASSERT_EQ(jumps.paths.size(), 1u);
    const Path2D<float>& path = *jumps.paths[0];
    EXPECT_FALSE(hasPoint(path, {5, 22}));
    int lines = 0;
    for (int i = 1; i < static_cast<int>(path.size()); ++i) {
        const glm::vec2 d = path.pos(i) - path.pos(i - 1);
        if (path.segmentWidth(i) > 0.0f) {
            EXPECT_NEAR(d.x, 0.0f, 1e-4f) << "a fill line is vertical";
            EXPECT_FLOAT_EQ(path.width(i), 0.4f);
            ++lines;
        } else {
            EXPECT_NEAR(std::fabs(d.x), 2.0f, 1e-4f) << "a move goes to the neighbouring line";
        }
    }
    EXPECT_EQ(lines, 6);
    // The path starts and ends with a fill line, not with a move.
    EXPECT_GT(path.segmentWidth(1), 0.0f);
    EXPECT_GT(path.segmentWidth(static_cast<int>(path.size()) - 1), 0.0f);

    // With contour connection the joints follow the contour point by point and extrude.
    OwnedPaths connected(fillHouse(true));
    ASSERT_EQ(connected.paths.size(), 1u);
    EXPECT_TRUE(hasPoint(*connected.paths[0], {5, 22}));
    for (int i = 1; i < static_cast<int>(connected.paths[0]->size()); ++i)
        EXPECT_GT(connected.paths[0]->segmentWidth(i), 0.0f) << i;
    EXPECT_GT(connected.extrudedLength(), jumps.extrudedLength() + 9.0f);
}

// Whatever the pattern (crossing families, touching elements, curves), the walk extrudes every
// clipped piece exactly once: the extruded length equals that of the plain clipped pattern, in
// far fewer paths than pieces. The island has a hole; no coordinate is round, so no line runs
// along the contour.
TEST(FillWalk, EveryClippedPieceIsExtrudedOnce)
{
    for (FillType type : {FillType::Lines, FillType::Grid, FillType::Triangles, FillType::HoneyComb,
                          FillType::Gyroid, FillType::Circles}) {
        auto island = outline({{0.3f, 0.3f}, {0.3f, 19.7f}, {19.7f, 19.7f}, {19.7f, 0.3f}});
        island->attach(outline({{7.1f, 7.1f}, {12.9f, 7.1f}, {12.9f, 12.9f}, {7.1f, 12.9f}}, false).release());
        FillParameters<float> parameters;
        parameters.fill = type;
        parameters.density = 0.3f;
        parameters.contourConnect = false;
        std::unique_ptr<FillerBase<float>> filler(FillerFactory::getFiller(parameters, 0.4f));
        filler->mOuterOffset = 0.0f;
        filler->mInnerOffset = 0.0f;
        filler->mPolygon = island.get();
        filler->fill(2, 0.6f);

        // The reference: each generator's pattern clipped piece by piece.
        float expected = 0.0f;
        std::size_t pieces = 0;
        const float share = 0.3f / static_cast<float>(filler->areaFillers().size());
        for (const AreaFillerBase<float>* generator : filler->areaFillers()) {
            OwnedPaths pattern(generator->fill(*filler->fillPolygon(), 2, 0.6f, share, 0.4f));
            JointGraph<float> region;
            Path2D<float> outer(island->contour);
            Path2D<float> hole(island->children.front()->contour);
            region.add(outer, 1);
            region.add(hole, 1);
            OwnedPaths clipped(region.clipPaths(pattern.paths));
            for (const Path2D<float>* piece : clipped.paths)
                expected += piece->length();
            pieces += clipped.paths.size();
        }
        OwnedPaths walked(filler->createExtrusionPaths());
        ASSERT_GT(expected, 100.0f) << std::to_string(type);
        EXPECT_NEAR(walked.extrudedLength(), expected, expected * 1e-3f) << std::to_string(type);
        EXPECT_LT(walked.paths.size() * 2, pieces) << std::to_string(type);
        for (const Path2D<float>* path : walked.paths) {
            ASSERT_GE(path->size(), 2u);
            EXPECT_GT(path->segmentWidth(1), 0.0f) << std::to_string(type) << " path starts with a move";
        }
    }
}

TEST(FillWalk, NestedIslandIsFilledAndAWalkCanBeRepeated)
{
    // A square ring with an island in its hole: the island is filled as a contour of its own.
    auto outer = outline({{0.3f, 0.3f}, {0.3f, 19.7f}, {19.7f, 19.7f}, {19.7f, 0.3f}});
    auto hole = outline({{4.1f, 4.1f}, {15.9f, 4.1f}, {15.9f, 15.9f}, {4.1f, 15.9f}}, false);
    hole->attach(outline({{8.1f, 8.1f}, {8.1f, 11.9f}, {11.9f, 11.9f}, {11.9f, 8.1f}}).release());
    outer->attach(hole.release());
    const std::unique_ptr<FillerBase<float>> filled = linesFilled(*outer, 0.4f);
    FillerBase<float>& filler = *filled;
    FillPolygon2D<float>* island = filler.fillPolygon();
    ASSERT_NE(island, nullptr);
    FillPolygon2D<float>& inner =
        dynamic_cast<FillPolygon2D<float>&>(*island->children.front()->children.front());
    OwnedPaths first(inner.createIslandExtrusionPaths(false));
    OwnedPaths again(inner.createIslandExtrusionPaths(false));
    ASSERT_FALSE(first.paths.empty());
    EXPECT_EQ(first.paths.size(), again.paths.size());
    EXPECT_FLOAT_EQ(first.extrudedLength(), again.extrudedLength());
    for (const Path2D<float>* path : first.paths)
        for (int i = 0; i < static_cast<int>(path->size()); ++i) {
            EXPECT_GE(path->pos(i).x, 8.1f - 1e-4f);
            EXPECT_LE(path->pos(i).x, 11.9f + 1e-4f);
        }
    OwnedPaths all(filler.createExtrusionPaths());
    bool ringFilled = false;
    for (const Path2D<float>* path : all.paths)
        ringFilled = ringFilled || path->pos(0).x < 4.0f || path->pos(0).x > 16.0f;
    EXPECT_TRUE(ringFilled);
}

// Whether a fill polygon is an outer contour, and gets fill, follows the turn of its outline, not
// the mark of the polygon it was made from.
TEST(FillWalk, ContourOrHoleFollowsTheOutlinesTurn)
{
    const std::initializer_list<glm::vec2> clockwise{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const std::initializer_list<glm::vec2> counterClockwise{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        std::initializer_list<glm::vec2> points;
        bool markedContour;
        bool contour;
    };
    for (const Case& c : {Case{clockwise, true, true}, Case{clockwise, false, true},
                          Case{counterClockwise, true, false}, Case{counterClockwise, false, false}}) {
        SCOPED_TRACE(std::string(c.contour ? "clockwise" : "counter-clockwise") + ", marked "
                     + (c.markedContour ? "contour" : "hole"));
        auto island = outline(c.points, c.markedContour);
        EXPECT_EQ(FillPolygon2D<float>(*island, 0.4f).isContour, c.contour);
        OwnedPaths paths(linesFilled(*island, 0.2f)->createExtrusionPaths());
        EXPECT_EQ(paths.paths.empty(), !c.contour);
    }
    // A root without outline groups the islands and is no contour; a hole under a contour stays
    // a hole even when marked otherwise.
    EXPECT_FALSE(FillPolygon2D<float>(Polygon2D<float>(), 0.4f).isContour);
    auto ring = outline(clockwise);
    ring->attach(outline({{4, 4}, {6, 4}, {6, 6}, {4, 6}}, true).release());
    const FillPolygon2D<float> filled(*ring, 0.4f);
    EXPECT_FALSE(filled.children.front()->isContour);
}

} // namespace tarn::slicer::test
