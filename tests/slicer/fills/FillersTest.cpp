/*
 * Checks the settings the factory gives its fillers, the raw line patterns, and the finished paths
 * laid in small polygons. The tests of finished paths go through fillIsland, which configures a
 * filler, points it at a polygon, fills one layer and hands back raw path pointers. A Released
 * object takes those pointers and deletes them at the end of its scope. In the finished paths a
 * segment width of zero marks a move, so coverage and hole checks count only segments with a
 * positive width.
 */
#include <cmath>
#include <memory>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/fills/FillerFactory.h"
#include "slicer/fills/PatternFillers.h"
#include "FillTestSupport.h"

namespace tarn::slicer::test {

namespace {

// A 20 mm square (clockwise, y up) with a 6 mm hole in its middle.
std::unique_ptr<Polygon2D<float>> squareWithHole()
{
    auto square = outline({{0, 0}, {0, 20}, {20, 20}, {20, 0}});
    // The hole runs counter-clockwise, opposite to the square. release() gives up the unique_ptr's
    // ownership as the hole is attached, so it is not deleted twice.
    square->attach(outline({{7, 7}, {13, 7}, {13, 13}, {7, 13}}, false).release());
    return square;
}

// Fills the island like the fill stage does and returns the paths (owned by the caller).
DynamicArray<Path2D<float>*> fillIsland(FillType type, float density, Polygon2D<float>& island, float width = 0.4f)
{
    FillParameters<float> parameters;
    parameters.fill = type;
    parameters.density = density;
    std::unique_ptr<FillerBase<float>> filler(FillerFactory::getFiller(parameters, width));
    std::unique_ptr<Polygon2D<float>> container;
    Polygon2D<float>* target = &island;
    std::unique_ptr<Polygon2D<float>> copy;
    // A filler with a non-zero offset gets a clone of the island under a root without an outline;
    // with both offsets zero it works on the island itself.
    if (filler->mOuterOffset != 0.0f || filler->mInnerOffset != 0.0f) {
        container = std::make_unique<Polygon2D<float>>();
        container->attach(island.clone());
        target = container.get();
    }
    // mPolygon is a plain pointer, so the target has to stay alive until createExtrusionPaths has
    // run; the container is therefore declared at function scope, not inside the if.
    filler->mPolygon = target;
    filler->fill(3, 0.6f);
    return filler->createExtrusionPaths();
}

using Released = OwnedPaths;

} // namespace

TEST(FillerFactory, AllowancesAndUnknownTypes)
{
    FillParameters<float> parameters;
    parameters.fill = FillType::Lines;
    parameters.contourConnect = false;
    parameters.baseRotation = 0.5f;
    std::unique_ptr<FillerBase<float>> lines(FillerFactory::getFiller(parameters, 0.4f));
    // At width 0.4 this is about 0.086, while connecting the lines along the contour raises the
    // offset to half the width, 0.2.
    EXPECT_FLOAT_EQ(lines->mOuterOffset, 0.4f * 0.21460181f);
    EXPECT_FLOAT_EQ(lines->areaFillers()[0]->mTransform.mRotation, 0.5f);
    parameters.contourConnect = true;
    std::unique_ptr<FillerBase<float>> connected(FillerFactory::getFiller(parameters, 0.4f));
    EXPECT_FLOAT_EQ(connected->mOuterOffset, 0.2f);
    parameters.fill = FillType::Concentric;
    std::unique_ptr<FillerBase<float>> concentric(FillerFactory::getFiller(parameters, 0.4f));
    EXPECT_FLOAT_EQ(concentric->mOuterOffset, 0.0f);
    parameters.fill = FillType::Grid;
    std::unique_ptr<FillerBase<float>> grid(FillerFactory::getFiller(parameters, 0.4f));
    ASSERT_EQ(grid->areaFillers().size(), 2u);
    // Both generators carry the base rotation of 0.5 still set in the parameters, so the test
    // compares their difference, a quarter turn.
    EXPECT_FLOAT_EQ(grid->areaFillers()[1]->mTransform.mRotation - grid->areaFillers()[0]->mTransform.mRotation,
                    3.1415927f / 2.0f);

    // These types yield a filler without generators, whereas None makes the factory throw.
    for (FillType none : {FillType::Web, FillType::OnePerimeter, FillType::Loops}) {
        parameters.fill = none;
        std::unique_ptr<FillerBase<float>> empty(FillerFactory::getFiller(parameters, 0.4f));
        EXPECT_TRUE(empty->areaFillers().empty());
    }
    parameters.fill = FillType::None;
    try {
        // The delete only matters if no exception comes: the filler is then freed before FAIL
        // reports it.
        delete FillerFactory::getFiller(parameters, 0.4f);
        FAIL() << "None has no filler";
    } catch (const std::range_error& error) {
        EXPECT_STREQ(error.what(), "unknown filltype: None");
    }
}

TEST(LineFillers, LinesAndDiagonalsInFillerSpace)
{
    LineAreaFiller<float> lines;
    AABBox2T<float> box;
    box.min = {-0.5f, 0.0f};
    box.max = {2.5f, 1.0f};
    auto paths = lines.fillBB(box, 0, 0.0f);
    // In filler space the lines lie one unit apart at whole x, so -0.5 to 2.5 holds x = 0, 1 and
    // 2. Neighbours run in opposite directions: the first starts at the top, the second at the
    // bottom.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0]->frontPos(), glm::vec2(0, 1));
    EXPECT_EQ(paths[1]->frontPos(), glm::vec2(1, 0));
    for (auto* path : paths)
        delete path;

    DiagonalAreaFiller<float> diagonals;
    box.min = {0, 0};
    box.max = {2, 1};
    paths = diagonals.fillBB(box, 0, 0.0f);
    ASSERT_FALSE(paths.empty());
    for (auto* path : paths) {
        const glm::vec2 d = path->backPos() - path->frontPos();
        EXPECT_NEAR(std::fabs(d.x), std::fabs(d.y), 1e-5f);
        delete path;
    }
}

TEST(LineFillers, TwentyPercentLinesLieFiveWidthsApart)
{
    auto square = outline({{0, 0}, {0, 20}, {20, 20}, {20, 0}});
    Released result{fillIsland(FillType::Lines, 0.2f, *square)};
    ASSERT_FALSE(result.paths.empty());
    // About 20 mm / 2 mm lines of about 20 mm: the covered share is close to the density.
    const float coverage = result.extrudedLength() * 0.4f / 400.0f;
    // One line more or less changes the coverage by 20 * 0.4 / 400 = 0.02, so the tolerance allows
    // for one line but not for two.
    EXPECT_NEAR(coverage, 0.2f, 0.03f);
    for (const Path2D<float>* path : result.paths)
        for (int i = 0; i < static_cast<int>(path->size()); ++i) {
            EXPECT_GE(path->pos(i).x, -1e-3f);
            EXPECT_LE(path->pos(i).x, 20.001f);
            EXPECT_TRUE(path->width(i) == 0.4f || path->width(i) == 0.0f) << path->width(i);
        }
}

TEST(Fillers, HolesStayEmpty)
{
    for (FillType type : {FillType::Lines, FillType::Grid, FillType::Gyroid, FillType::HoneyComb, FillType::Concentric}) {
        auto island = squareWithHole();
        Released result{fillIsland(type, 0.5f, *island)};
        EXPECT_FALSE(result.paths.empty()) << std::to_string(type);
        for (const Path2D<float>* path : result.paths)
            for (int i = 0; i + 1 < static_cast<int>(path->size()); ++i) {
                // The midpoint is tested because a segment straight across the hole has both ends
                // on its rim. The 0.05 margin leaves room for paths that touch the rim.
                const glm::vec2 mid = (path->pos(i) + path->pos(i + 1)) * 0.5f;
                // segmentWidth(i + 1) belongs to the segment from point i to point i + 1; moves
                // may cross the hole.
                if (path->segmentWidth(i + 1) > 0.0f) {
                    EXPECT_FALSE(mid.x > 7.05f && mid.x < 12.95f && mid.y > 7.05f && mid.y < 12.95f)
                        << std::to_string(type) << " extrudes in the hole at " << mid.x << "," << mid.y;
                }
            }
    }
}

// Every fill type of the factory on a square with a hole, a sliver thinner than one width and an
// empty area, at densities 0, 0.2, 1 and 3: every call returns and no coordinate or width is NaN
// or infinite.
TEST(Fillers, BadInputNeverSpoilsAPath)
{
    // The numeric range also takes in types without generators; an exception from the factory
    // would fail the test.
    for (int value = 1; value <= 29; ++value) {
        const auto type = static_cast<FillType>(value);
        for (float density : {0.0f, 0.2f, 1.0f, 3.0f}) {
            std::unique_ptr<Polygon2D<float>> islands[] = {squareWithHole(),
                                                           outline({{0, 0}, {0, 0.1f}, {10, 0.1f}, {10, 0}}),
                                                           std::make_unique<Polygon2D<float>>()};
            islands[2]->isContour = true;
            for (auto& island : islands) {
                Released result{fillIsland(type, density, *island)};
                if (density == 0.0f) {
                    EXPECT_TRUE(result.paths.empty()) << std::to_string(type);
                }
                for (const Path2D<float>* path : result.paths)
                    for (int i = 0; i < static_cast<int>(path->size()); ++i) {
                        ASSERT_TRUE(std::isfinite(path->pos(i).x) && std::isfinite(path->pos(i).y))
                            << std::to_string(type) << " density " << density;
                        ASSERT_TRUE(std::isfinite(path->width(i))) << std::to_string(type);
                    }
            }
        }
    }
}

TEST(Fillers, NonFiniteWidthOrDensityFillsNothing)
{
    auto square = outline({{0, 0}, {0, 20}, {20, 20}, {20, 0}});
    for (FillType type : {FillType::Lines, FillType::Concentric, FillType::Gyroid, FillType::Smart}) {
        // NaN needs its own case since it compares false with every number, so a plain range check
        // can miss it.
        for (float density : {-1.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
            Released result{fillIsland(type, density, *square)};
            EXPECT_TRUE(result.paths.empty()) << std::to_string(type) << " " << density;
        }
        // Here the density is valid and only the width is zero, which must also give no paths.
        Released zeroWidth{fillIsland(type, 0.2f, *square, 0.0f)};
        EXPECT_TRUE(zeroWidth.paths.empty()) << std::to_string(type);
    }
}

} // namespace tarn::slicer::test
