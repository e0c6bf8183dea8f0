#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "FillTestSupport.h"
#include "geometry/Path2D.h"
#include "slicer/fills/ElementFillers.h"
#include "slicer/fills/FillerFactory.h"

namespace tarn::slicer::test {

namespace {

constexpr float halfTurn = 3.14159265f;
const float derived = std::numeric_limits<float>::quiet_NaN();

using Segments = SegmentsAreaFiller<float>;

std::unique_ptr<Segments> segmentsOf(std::initializer_list<Segments::Segment<float>> list, float baseDensity = derived)
{
    auto filler = std::make_unique<Segments>();
    for (const auto& segment : list)
        filler->mSegments.push_back(segment);
    filler->updateBaseDensity(baseDensity);
    return filler;
}

AABBox2T<float> box(glm::vec2 low, glm::vec2 high)
{
    AABBox2T<float> made;
    made.min = low;
    made.max = high;
    return made;
}

std::vector<glm::vec2> pointsOf(const Path2D<float>& path)
{
    std::vector<glm::vec2> points;
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        points.push_back(path.pos(i));
    return points;
}

} // namespace

// The factory's element generators: the drift and the density factor each derives from its
// segments (or is given), worked out by hand from the segment tables.
TEST(ElementFillers, FactoryGeneratorsDeriveDriftAndDensity)
{
    struct Expected {
        int drift;
        float densityFactor;
        float elementOffset;
    };
    struct Case {
        FillType type;
        std::vector<Expected> generators;
    };
    const Case cases[] = {
        {FillType::ZigZag, {{3, std::sqrt(2.0f), 0.0f}}},
        {FillType::HoneyComb, {{3, (4.0f / 3.0f) / 0.5773503f, 0.0f}}},
        {FillType::FastHoneyComb, {{3, 2.0f / 3.0f, 0.21132487f}, {3, 2.0f / 3.0f, 0.7886751f}}},
        {FillType::DoubleHoneyComb, {{3, 1.2871465f / 0.5773503f, 0.02f}, {3, 1.2871465f / 0.5773503f, 0.55735034f}}},
        {FillType::Westvale, {{3, 3.0f, 0.45801273f}, {3, 3.0f, 0.45801273f}}},
        // Circles of four arc points: eight chords of s = sin(halfTurn / 16) per element; the first
        // element bends right, the second (a column further) left.
        {FillType::Circles, {{2, 8 * 0.19509032f, 0.0f}, {4, 8 * 0.19509032f, 1.0f}}},
        {FillType::Star, {{2, 4 * 0.38268343f, 0.0f}, {4, 4 * 0.38268343f, 1.0f}}},
        {FillType::Spherical, {{4, halfTurn / 2.0f, 0.0f}, {2, halfTurn / 2.0f, 0.0f}}},
        {FillType::Octogon, {{4, halfTurn / 2.0f, 0.0f}, {2, halfTurn / 2.0f, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type));
        FillParameters<float> parameters;
        parameters.fill = c.type;
        std::unique_ptr<FillerBase<float>> filler(FillerFactory::getFiller(parameters, 0.4f));
        ASSERT_EQ(filler->areaFillers().size(), c.generators.size());
        for (std::size_t i = 0; i < c.generators.size(); ++i) {
            const auto* g = dynamic_cast<const ZigZagAreaFiller<float>*>(filler->areaFillers()[i]);
            ASSERT_NE(g, nullptr);
            EXPECT_TRUE(g->mBoundingBoxFiller);
            EXPECT_TRUE(g->mTransform.mStepByLayer);
            EXPECT_EQ(g->mDrift, c.generators[i].drift) << i;
            EXPECT_NEAR(g->mDensityFactor, c.generators[i].densityFactor, 1e-4f) << i;
            EXPECT_FLOAT_EQ(g->mElementOffset, c.generators[i].elementOffset) << i;
        }
    }
    FillParameters<float> parameters;
    parameters.fill = FillType::Octogon;
    std::unique_ptr<FillerBase<float>> octogon(FillerFactory::getFiller(parameters, 0.4f));
    const auto* sphere = dynamic_cast<const SphericalAreaFiller<float>*>(octogon->areaFillers()[0]);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->mArcPoints, 1);
    EXPECT_FLOAT_EQ(sphere->mMinRadius, 0.01f);
    EXPECT_FLOAT_EQ(sphere->mPeriod, 10.0f);
}

// The zigzag element: 0.5 right and back while it rises by 1, drift 3, density factor sqrt 2; no
// segments at all: drift 3 and nothing extruded.
TEST(ElementFillers, SegmentsMakeTheElement)
{
    auto zigzag = segmentsOf({{-halfTurn / 4.0f, 0.70710677f, 1.0f}, {halfTurn / 2.0f, 0.70710677f, 1.0f}});
    EXPECT_EQ(zigzag->mDrift, 3);
    EXPECT_NEAR(zigzag->mDensityFactor, std::sqrt(2.0f), 1e-6f);
    std::unique_ptr<Path2D<float>> element(zigzag->generatePath(2, {0.0f, 0.0f}, 0, 0.0f));
    const std::vector<glm::vec2> points = pointsOf(*element);
    ASSERT_EQ(points.size(), 5u);
    const glm::vec2 expected[] = {{0, 0}, {0.5f, 0.5f}, {0, 1}, {0.5f, 1.5f}, {0, 2}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-5f) << i;
    }

    auto empty = segmentsOf({});
    EXPECT_EQ(empty->mDrift, 3);
    EXPECT_EQ(empty->mDensityFactor, 0.0f);
    auto given = segmentsOf({{0.0f, 1.0f, 1.0f}}, 3.0f);
    EXPECT_EQ(given->mDensityFactor, 3.0f);
}

// A segment of length 0 with the width of the one before adds nothing (and the straight run is
// merged); with a new width it adds a point at the same place, so that the widths stay exact.
TEST(ElementFillers, ZeroLengthSegmentsOnlyChangeTheWidth)
{
    auto same = segmentsOf({{0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}});
    std::unique_ptr<Path2D<float>> straight(same->generatePath(1, {0.0f, 0.0f}, 0, 0.0f));
    ASSERT_EQ(straight->size(), 2u);
    EXPECT_EQ(straight->backPos(), glm::vec2(0.0f, 2.0f));

    auto changed = segmentsOf({{0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 1.0f}});
    std::unique_ptr<Path2D<float>> stepped(changed->generatePath(1, {0.0f, 0.0f}, 0, 0.0f));
    ASSERT_EQ(stepped->size(), 4u);
    EXPECT_EQ(stepped->pos(1), stepped->pos(2));
    const float widths[] = {1.0f, 1.0f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stepped->width(i), widths[i]) << i;
}

// Placing elements: the unit box holds exactly one element starting at (element offset, 0)
// whatever the drift; a 3 x 2 box is covered column by column (and, for drifting elements, from
// the rows the columns cannot reach), each path as long as the box lets it climb.
TEST(ElementFillers, ElementsAreLaidColumnByColumn)
{
    for (const float turn : {-halfTurn / 4.0f, 0.0f, halfTurn / 4.0f}) {
        SCOPED_TRACE(turn);
        auto diagonal = segmentsOf({{turn, turn == 0.0f ? 1.0f : std::sqrt(2.0f), 1.0f}});
        diagonal->mElementOffset = 0.25f;
        OwnedPaths unit(diagonal->fillBB(box({0, 0}, {1, 1}), 0, 0.0f));
        ASSERT_EQ(unit.paths.size(), 1u);
        EXPECT_EQ(unit.paths[0]->size(), 2u);
        EXPECT_NEAR(unit.paths[0]->frontPos().x, 0.25f, 1e-6f);
        EXPECT_NEAR(unit.paths[0]->frontPos().y, 0.0f, 1e-6f);
    }

    struct Case {
        float turn;
        int drift;
        // Start and end of every path, in the order laid.
        std::vector<std::pair<glm::vec2, glm::vec2>> paths;
    };
    const Case cases[] = {
        {-halfTurn / 4.0f, 2, {{{0, 1}, {1, 2}}, {{0, 0}, {2, 2}}, {{1, 0}, {3, 2}}, {{2, 0}, {3, 1}}}},
        {halfTurn / 4.0f, 4, {{{0, 0}, {-1, 1}}, {{1, 0}, {-1, 2}}, {{2, 0}, {0, 2}}, {{2, 1}, {1, 2}}}},
        {0.0f, 3, {{{0, 0}, {0, 2}}, {{1, 0}, {1, 2}}, {{2, 0}, {2, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drift);
        auto element = segmentsOf({{c.turn, c.turn == 0.0f ? 1.0f : std::sqrt(2.0f), 1.0f}});
        ASSERT_EQ(element->mDrift, c.drift);
        OwnedPaths laid(element->fillBB(box({0.2f, 0.3f}, {2.7f, 1.6f}), 0, 0.0f));
        ASSERT_EQ(laid.paths.size(), c.paths.size());
        for (std::size_t i = 0; i < c.paths.size(); ++i) {
            EXPECT_NEAR(glm::length(laid.paths[i]->frontPos() - c.paths[i].first), 0.0f, 1e-5f) << i;
            EXPECT_NEAR(glm::length(laid.paths[i]->backPos() - c.paths[i].second), 0.0f, 1e-5f) << i;
        }
    }
}

// The spherical element's lower radius follows a triangle wave over the height: 0.99 at 0, 0.5 a
// quarter period (2.5) up, 0.01 at half a period; a cell of the other parity takes 1 - c. The
// element ends one unit up and one to the side of its start, where the next one begins.
TEST(ElementFillers, SphericalRadiiSwellAndShrinkWithTheHeight)
{
    SphericalAreaFiller<float> right;
    right.mDrift = 2;
    SphericalAreaFiller<float> left;
    left.mDrift = 4;
    struct Case {
        glm::vec2 start;
        float height;
        float lowerRadius;
    };
    for (const Case& c : {Case {{0, 0}, 0.0f, 0.99f}, Case {{0, 0}, 2.5f, 0.5f}, Case {{0, 0}, 5.0f, 0.01f},
             Case {{1, 0}, 0.0f, 0.01f}, Case {{1, 1}, 0.0f, 0.99f}, Case {{0, 0}, 12.5f, 0.5f}}) {
        SCOPED_TRACE(std::to_string(c.start.x) + "," + std::to_string(c.start.y) + " at " + std::to_string(c.height));
        std::unique_ptr<Path2D<float>> r(right.generatePath(2, c.start, 0, c.height));
        std::unique_ptr<Path2D<float>> l(left.generatePath(1, c.start, 0, c.height));
        EXPECT_NEAR(r->frontPos().x, c.start.x + 0.5f - c.lowerRadius, 1e-5f);
        EXPECT_NEAR(l->frontPos().x, c.start.x + 0.5f + c.lowerRadius, 1e-5f);
        EXPECT_NEAR(glm::length(r->backPos() - (c.start + glm::vec2(0.5f - c.lowerRadius, 0.0f) + glm::vec2(2, 2))),
            0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(l->backPos() - (c.start + glm::vec2(0.5f + c.lowerRadius, 0.0f) + glm::vec2(-1, 1))),
            0.0f, 1e-4f);
    }
}

} // namespace tarn::slicer::test
