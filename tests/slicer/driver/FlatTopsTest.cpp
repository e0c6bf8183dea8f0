#include "DriverTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "slicer/driver/FaceSlicer.h"
#include "slicer/driver/FlatTops.h"

namespace tarn::test {
namespace {

using Slicer = slicer::FaceSlicer<float>;
using Outlines = std::map<std::string, slicer::FaceSlicerElement<float>>;

// A clockwise rectangle outline from (x0, y0) to (x1, y1).
Path rectangle(float x0, float y0, float x1, float y1)
{
    return Path(DynamicArray<glm::vec2>{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, true);
}

// The outlines of the role "Contour": a root holding the rectangles (none: no entry).
Outlines outlinesOf(const std::vector<glm::vec4>& rectangles)
{
    Outlines outlines;
    if (rectangles.empty())
        return outlines;
    auto root = std::make_shared<Poly>();
    for (const glm::vec4& r : rectangles)
        root->attach(new Poly(rectangle(r.x, r.y, r.z, r.w)));
    outlines["Contour"].contour.polygon = root;
    return outlines;
}

// The parts of the outline, each as its box and area, in the order the tree holds them.
std::vector<glm::vec4> boxesOf(const Outlines& outlines)
{
    std::vector<glm::vec4> boxes;
    for (const Poly* part : outlines.at("Contour").contour.polygon->children) {
        const auto& box = part->contour.boundingBox();
        boxes.emplace_back(box.min.x, box.min.y, box.max.x, box.max.y);
    }
    return boxes;
}

// The face slicer keeps the horizontal faces, which give no events: a cube's top looks up, its
// bottom down; each comes back as closed clockwise triangles within the heights asked (from the
// first, below the second).
TEST(FlatTops, TheFaceSlicerKeepsTheFlatTopsAndBottoms)
{
    // In its own frame (no transformator): from z -1 to 1.
    Mesh cube = ownedMesh(Factory::createCuboid(2.0f, 2.0f, 2.0f), glm::mat4(1.0f), "Face", 1);
    Slicer slicer({&cube});
    EXPECT_TRUE(slicer.hasFlatTopsBetween(1.0f, 1.5f));
    EXPECT_TRUE(slicer.hasFlatTopsBetween(0.0f, 2.0f));
    EXPECT_FALSE(slicer.hasFlatTopsBetween(0.5f, 1.0f));
    EXPECT_FALSE(slicer.hasFlatTopsBetween(-1.5f, 0.5f));
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "tops" : "bottoms");
        const float from = up ? 1.0f : -1.0f;
        const std::vector<Slicer::SlicePath> faces = slicer.flatFacesBetween(from, from + 0.5f, up);
        ASSERT_EQ(faces.size(), 2u);
        double area = 0.0;
        for (const Slicer::SlicePath& face : faces) {
            EXPECT_TRUE(face.closed);
            EXPECT_EQ(face.mesh, &cube);
            ASSERT_EQ(face.points.size(), 3u);
            const Path triangle(DynamicArray<glm::vec2>(face.points.begin(), face.points.end()), true);
            // Clockwise: a positive area.
            EXPECT_GT(triangle.area(), 0.0);
            area += triangle.area();
        }
        EXPECT_NEAR(area, 4.0, 1e-5);
        EXPECT_TRUE(slicer.flatFacesBetween(from, from + 0.5f, !up).empty());
    }
}

// Flat faces that tile a region share their edges: their boundaries are the region's outlines
// alone, with the area of the tiles, running as the tiles run (clockwise round material, the other
// way round a hole). A 3 by 3 grid of unit squares, each split into two triangles, with and without
// its middle square; the tiles of two mesh reads do not cancel each other's edges.
TEST(FlatTops, TheBoundariesOfTilesAreTheOutlinesOfTheRegionTheyCover)
{
    Mesh cube = ownedMesh(Factory::createCuboid(2.0f, 2.0f, 2.0f), glm::mat4(1.0f), "Face", 1);
    // Clockwise triangles (as the face slicer gives flat faces) of the grid's squares.
    const auto grid = [&cube](bool withMiddle, std::uint32_t meshSlot) {
        std::vector<Slicer::SlicePath> tiles;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                if (!withMiddle && i == 1 && j == 1)
                    continue;
                const glm::vec2 p(static_cast<float>(i), static_cast<float>(j));
                for (const auto& corners : {std::array<glm::vec2, 3>{p, p + glm::vec2(0, 1), p + glm::vec2(1, 1)},
                                            std::array<glm::vec2, 3>{p, p + glm::vec2(1, 1), p + glm::vec2(1, 0)}}) {
                    Slicer::SlicePath& tile = tiles.emplace_back();
                    tile.closed = true;
                    tile.mesh = &cube;
                    tile.meshSlot = meshSlot;
                    for (const glm::vec2& corner : corners)
                        tile.points.push_back(corner);
                }
            }
        return tiles;
    };
    const auto areas = [](const std::vector<Slicer::SlicePath>& chains) {
        std::vector<double> result;
        for (const Slicer::SlicePath& chain : chains) {
            EXPECT_TRUE(chain.closed);
            const Path outline(DynamicArray<glm::vec2>(chain.points.begin(), chain.points.end()), true);
            result.push_back(outline.area());
        }
        std::sort(result.begin(), result.end());
        return result;
    };
    const std::vector<Slicer::SlicePath> full = tiledBoundaries(grid(true, 0));
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].points.size(), 12u) << "the grid's outline, its points on the sides kept";
    EXPECT_EQ(areas(full), std::vector<double>{9.0});
    // With a hole: the outline clockwise (area 9) and the hole's the other way (-1).
    EXPECT_EQ(areas(tiledBoundaries(grid(false, 0))), (std::vector<double>{-1.0, 9.0}));
    // Two reads of one grid: two outlines.
    std::vector<Slicer::SlicePath> twice = grid(true, 0);
    const std::vector<Slicer::SlicePath> other = grid(true, 1);
    twice.insert(twice.end(), other.begin(), other.end());
    EXPECT_EQ(areas(tiledBoundaries(twice)), (std::vector<double>{9.0, 9.0}));
}

// A layer's outline (a 12 by 10 block) and the flat tops (and bottoms) it prints: the part under a
// flat top ends there and becomes an outline of its own beside the rest, where both are wide enough
// for walls, and the outline as it was comes back as the role's whole section; otherwise the outline
// stays one.
TEST(FlatTops, APartUnderAFlatTopBecomesAnOutlineOfItsOwn)
{
    const glm::vec4 block(0.0f, 0.0f, 12.0f, 10.0f);
    const struct {
        const char* what;
        std::vector<glm::vec4> tops;
        std::vector<glm::vec4> bottoms;
        // The parts' boxes, what goes on first; empty: the outline as it was.
        std::vector<glm::vec4> parts;
    } cases[] = {
        {"a step's top", {{0, 0, 4, 10}}, {}, {{4, 0, 12, 10}, {0, 0, 4, 10}}},
        {"a step's top with the step above standing on it", {{0, 0, 12, 10}}, {{4, 0, 12, 10}}, {{4, 0, 12, 10}, {0, 0, 4, 10}}},
        {"a pocket's floor", {{4, 3, 8, 7}}, {}, {{0, 0, 12, 10}, {4, 3, 8, 7}}},
        {"no flat top", {}, {}, {}},
        {"the whole block's top", {{0, 0, 12, 10}}, {}, {}},
        {"a ledge too narrow for walls", {{0, 0, 0.3f, 10}}, {}, {}},
        {"a top beside the block", {{20, 0, 24, 10}}, {}, {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        Outlines outlines = outlinesOf({block});
        const std::shared_ptr<Poly> before = outlines.at("Contour").contour.polygon;
        const slicer::WholeSections wholes = separateEndingParts(outlines, outlinesOf(entry.tops), outlinesOf(entry.bottoms), 0.2f);
        if (entry.parts.empty()) {
            EXPECT_EQ(outlines.at("Contour").contour.polygon, before);
            EXPECT_TRUE(wholes.empty());
            continue;
        }
        // The whole section comes back for the role that was parted.
        ASSERT_EQ(wholes.size(), 1u);
        EXPECT_EQ(wholes.at("Contour"), before);
        const std::vector<glm::vec4> boxes = boxesOf(outlines);
        ASSERT_EQ(boxes.size(), entry.parts.size());
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(boxes[i][k], entry.parts[i][k], 1e-4f) << "part " << i;
        // The parts cover the block once.
        double area = 0.0;
        for (const Poly* part : outlines.at("Contour").contour.polygon->children) {
            area += part->contour.area();
            for (const Poly* hole : part->children)
                area -= hole->contour.area() < 0.0 ? -hole->contour.area() : hole->contour.area();
        }
        EXPECT_NEAR(area, 120.0, 1e-3);
    }
}

} // namespace
} // namespace tarn::test
