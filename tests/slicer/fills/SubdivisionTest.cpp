#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/fills/FillerFactory.h"
#include "slicer/fills/PatternFillers.h"
#include "slicer/fills/SubdivisionFillers.h"
#include "FillTestSupport.h"

namespace tarn::slicer::test {

namespace {

std::unique_ptr<Polygon2D<float>> square(float from, float to)
{
    DynamicArray<glm::vec2> list;
    for (glm::vec2 p : {glm::vec2(from, from), glm::vec2(from, to), glm::vec2(to, to), glm::vec2(to, from)})
        list.push_back(p);
    auto polygon = std::make_unique<Polygon2D<float>>(Path2D<float>(list, true));
    polygon->isContour = true;
    return polygon;
}

using Laid = OwnedPaths;

// Lines in 1 mm cells (width 1, density 1) over a square from 0.25 to 15.75 mm at the level.
DynamicArray<Path2D<float>*> subdividedLines(int level, float to = 15.75f)
{
    auto area = square(0.25f, to);
    FillPolygon2D<float> polygon(*area, 1.0f);
    SubDivisionAreaFiller<float> filler(new LineAreaFiller<float>(), level);
    return filler.fill(polygon, 0, 0.0f, 1.0f, 1.0f);
}

} // namespace

TEST(PatternFillers, CellsAreTiledAndTouchingElementsMerge)
{
    PatternAreaFiller<float> pattern(new LineAreaFiller<float>());
    AABBox2T<float> box;
    box.min = {-0.5f, 0.0f};
    box.max = {2.5f, 2.0f};
    Laid tiled(pattern.fillBB(box, 0, 0.0f));
    // Columns -1 to 2, rows 0 and 1: the two cells of a column make one line 2 long.
    ASSERT_EQ(tiled.paths.size(), 4u);
    for (const Path2D<float>* path : tiled.paths) {
        EXPECT_EQ(path->size(), 2u);
        EXPECT_FLOAT_EQ(path->length(), 2.0f);
    }
    EXPECT_TRUE(tiled.covers({-1.0f, 1.5f}));
    EXPECT_TRUE(tiled.covers({2.0f, 0.5f}));
}

TEST(SubdivisionFillers, SingleCellsAlongTheBoundaryAndBlocksInside)
{
    // Level 1: 2 x 2 blocks hold one line at their left edge (x even), so inside the square the
    // odd columns stay empty, while single cells near the boundary keep every line.
    Laid one(subdividedLines(1));
    EXPECT_TRUE(one.covers({6.0f, 9.0f}));
    EXPECT_FALSE(one.covers({7.0f, 9.0f}));
    EXPECT_TRUE(one.covers({1.0f, 9.0f})) << "inside cell next to the boundary cells";
    EXPECT_TRUE(one.covers({7.0f, 0.5f})) << "cell crossed by the boundary";
    EXPECT_TRUE(one.covers({7.0f, 15.5f}));
    EXPECT_FALSE(one.covers({-1.0f, 5.0f})) << "cell outside the square";

    // Level 2: the 4 x 4 blocks at (4, 8) ... hold one line at x = 4; never larger than 4 cells.
    Laid two(subdividedLines(2));
    EXPECT_FALSE(two.covers({6.0f, 9.0f}));
    EXPECT_TRUE(two.covers({4.0f, 9.0f}));
    EXPECT_TRUE(two.covers({8.0f, 9.0f}));
    EXPECT_TRUE(two.covers({2.0f, 9.0f})) << "2 x 2 block where no 4 x 4 one fits";
    EXPECT_LT(two.length(), one.length());

    // A level far beyond the area lays what the largest block that fits lays, and returns.
    Laid deep(subdividedLines(4));
    Laid huge(subdividedLines(1000));
    EXPECT_FLOAT_EQ(huge.length(), deep.length());
    EXPECT_EQ(huge.paths.size(), deep.paths.size());
}

TEST(SubdivisionFillers, FactoryWrapsPatternTypesOnly)
{
    FillParameters<float> parameters;
    parameters.fill = FillType::Grid;
    parameters.subdivisionLevel = 2;
    std::unique_ptr<FillerBase<float>> grid(FillerFactory::getFiller(parameters, 0.4f));
    ASSERT_EQ(grid->areaFillers().size(), 2u);
    for (const AreaFillerBase<float>* g : grid->areaFillers()) {
        const auto* wrapped = dynamic_cast<const SubDivisionAreaFiller<float>*>(g);
        ASSERT_NE(wrapped, nullptr);
        EXPECT_EQ(wrapped->mSubdivisionLevel, 2);
        EXPECT_NE(dynamic_cast<const LineAreaFiller<float>*>(wrapped->mElementFiller.get()), nullptr);
        EXPECT_FLOAT_EQ(wrapped->mTransform.mRotation, wrapped->mElementFiller->mTransform.mRotation);
    }
    EXPECT_NE(grid->areaFillers()[0]->mTransform.mRotation, grid->areaFillers()[1]->mTransform.mRotation);
    for (FillType type : {FillType::Concentric, FillType::Smart, FillType::Meander}) {
        parameters.fill = type;
        std::unique_ptr<FillerBase<float>> plain(FillerFactory::getFiller(parameters, 0.4f));
        for (const AreaFillerBase<float>* g : plain->areaFillers())
            EXPECT_EQ(dynamic_cast<const SubDivisionAreaFiller<float>*>(g), nullptr) << std::to_string(type);
    }
}

// Through the whole filler: subdivided patterns stay inside the island, out of its hole, and lay
// less than the plain pattern; a wrapped polygon generator lays nothing and spoils nothing.
TEST(SubdivisionFillers, FilledIslandsStayInsideAndHolesEmpty)
{
    for (FillType type : {FillType::Lines, FillType::Grid, FillType::HoneyComb, FillType::Gyroid,
                          FillType::ReinforcedParallel}) {
        float lengths[2] = {0.0f, 0.0f};
        for (int level : {0, 3}) {
            auto island = square(0.3f, 39.7f);
            auto hole = square(14.1f, 25.9f);
            hole->isContour = false;
            hole->contour.reverse();
            island->attach(hole.release());
            FillParameters<float> parameters;
            parameters.fill = type;
            parameters.density = 0.5f;
            parameters.subdivisionLevel = level;
            std::unique_ptr<FillerBase<float>> filler(FillerFactory::getFiller(parameters, 0.4f));
            Polygon2D<float> root;
            root.attach(island.release());
            filler->mPolygon = &root;
            filler->fill(1, 0.4f);
            Laid paths(filler->createExtrusionPaths());
            for (const Path2D<float>* path : paths.paths)
                for (int i = 1; i < static_cast<int>(path->size()); ++i) {
                    const glm::vec2 mid = (path->pos(i) + path->pos(i - 1)) * 0.5f;
                    ASSERT_TRUE(std::isfinite(mid.x) && std::isfinite(mid.y));
                    if (path->segmentWidth(i) > 0.0f) {
                        EXPECT_FALSE(mid.x > 14.2f && mid.x < 25.8f && mid.y > 14.2f && mid.y < 25.8f)
                            << std::to_string(type) << " level " << level;
                        EXPECT_TRUE(mid.x > 0.2f && mid.x < 39.8f && mid.y > 0.2f && mid.y < 39.8f);
                        lengths[level == 0 ? 0 : 1] += glm::length(path->pos(i) - path->pos(i - 1));
                    }
                }
        }
        EXPECT_GT(lengths[1], 0.0f) << std::to_string(type);
        EXPECT_LT(lengths[1], lengths[0] * 0.9f) << std::to_string(type);
    }
}

// Containment is decided from a cell's four corners and its centre: a small hole between them
// leaves the cell inside, one under its centre makes it partly inside; a cell that does not meet
// the filler-space box is outside without a test.
TEST(SubdivisionFillers, ContainmentComesFromCornersAndCentre)
{
    using Containment = PolygonContainment;
    SubDivisionAreaFiller<float> filler(new LineAreaFiller<float>(), 1);
    for (const bool underCentre : {false, true}) {
        SCOPED_TRACE(underCentre ? "hole under the centre" : "hole between the samples");
        auto area = square(0.5f, 7.5f);
        auto hole = underCentre ? square(2.4f, 2.6f) : square(2.7f, 2.9f);
        hole->isContour = false;
        hole->contour.reverse();
        area->attach(hole.release());
        const FillPolygon2D<float> polygon(*area, 1.0f);
        AABBox2T<float> box;
        box.min = {-1.0f, -1.0f};
        box.max = {5.0f, 9.0f};
        // Columns and rows from -1: cell (c, r) is entry [c + 1][r + 1].
        const auto matrix = filler.containmentMatrix(box, polygon, glm::mat3(1.0f), -1, -1, 10, 10);
        EXPECT_EQ(matrix[3][3], underCentre ? Containment::Partly : Containment::Inside) << "cell (2, 2)";
        EXPECT_EQ(matrix[5][5], Containment::Inside) << "cell (4, 4)";
        EXPECT_EQ(matrix[1][4], Containment::Partly) << "cell (0, 3) on the boundary";
        EXPECT_EQ(matrix[0][4], Containment::Outside) << "cell (-1, 3) beside the area";
        EXPECT_EQ(matrix[7][4], Containment::Outside) << "cell (6, 3) inside the area, beyond the box";
    }
}

// A block of n cells holds one element enlarged n times and made at the n-th part of the height:
// a wrapped gyroid's period grows n times in the plane and in height.
TEST(SubdivisionFillers, BlocksEnlargeTheElementAlsoInHeight)
{
    SubDivisionAreaFiller<float> filler(new GyroidAreaFiller<float>(), 2);
    Laid cell(filler.patchElementPaths(0, 0, 1, 0, 0.1f, 1.0f));
    Laid block(filler.patchElementPaths(0, 0, 2, 0, 0.2f, 1.0f));
    ASSERT_FALSE(cell.paths.empty());
    ASSERT_EQ(block.paths.size(), cell.paths.size());
    for (std::size_t p = 0; p < cell.paths.size(); ++p) {
        ASSERT_EQ(block.paths[p]->size(), cell.paths[p]->size());
        for (int i = 0; i < static_cast<int>(cell.paths[p]->size()); ++i)
            EXPECT_NEAR(glm::length(block.paths[p]->pos(i) - 2.0f * cell.paths[p]->pos(i)), 0.0f, 1e-4f);
    }
}

} // namespace tarn::slicer::test
