#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "EndToEndSlice.h"
#include "ExtrusionRaster.h"
#include "MeshSection.h"
#include "PrintedMoves.h"
#include "TestSolids.h"
#include "WallBand.h"
#include "mesh/PrimitiveFactory.h"
#include "slicer/gcode/GCodeTestSupport.h"

namespace tarn::slicer::endtoend {
namespace {

using test::readFile;
using test::TemporaryFolder;

class FlatTops : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installSlicingTypes(); }
};

// The G-code text of the mesh stood on the bed and sliced with the side-by-side benchmark's job
// (fixed 0.2 mm layers).
std::string sliceWithTheBenchmarksJob(Graph& mesh, const glm::mat4& placement)
{
    TemporaryFolder folder;
    SliceJob job;
    job.setting = settingOf(peerJobStrategy());
    job.folder = folder.path().string();
    return readFile(sliceToGCode(mesh, placement, job).path);
}

// The layers a G-code text of the end-to-end printer prints.
std::vector<PrintedLayer> printedLayersOf(const std::string& text)
{
    const Printer printer = endToEndPrinter();
    const Filament<float>& filament = printer.safeHead(0).filament;
    return readPrintedLayers(text, filament.area() * filament.flowRate);
}

// The G-code coordinates of the bed's centre, where a mesh stood on the bed has its footprint's.
glm::vec2 bedCentre()
{
    const glm::vec3 volume = endToEndPrinter().buildVolume.size;
    return glm::vec2(volume.x / 2.0f, volume.y / 2.0f);
}

// Blocks 4 mm wide in one mesh, side by side along x 8 mm apart, standing on y 0 (y up), of the
// given heights.
std::unique_ptr<Graph> steppedBlock(const std::vector<float>& heights)
{
    auto mesh = std::make_unique<Graph>();
    for (std::size_t i = 0; i < heights.size(); ++i) {
        std::unique_ptr<Graph> box = PrimitiveFactory<float>::createCuboid(4.0f, heights[i], 4.0f);
        const glm::vec3 shift(8.0f * static_cast<float>(i), heights[i] / 2.0f, 0.0f);
        std::vector<tarn::VertexHandle> added;
        for (auto vertex : box->vertices())
            added.push_back(mesh->add_vertex(box->point(vertex) + shift));
        for (auto face : box->faces()) {
            std::vector<tarn::VertexHandle> corners;
            for (auto vertex : box->fv_range(face))
                corners.push_back(added[static_cast<std::size_t>(vertex.idx())]);
            mesh->add_face(corners);
        }
    }
    return mesh;
}

// Steps whose flat tops lie exactly at the middle of a layer (the benchmark's job: fixed 0.2 mm
// layers, their middles at 0.1, 0.3, ...): the top face belongs to the solid below it, so the layer
// it halves is printed, and each step's material ends at the top of that layer.
TEST_F(FlatTops, AFlatTopAtALayersMiddleIsPrintedInThatLayer)
{
    // (The highest step ends at a layer's top: the model's top.)
    const std::vector<float> heights{1.1f, 2.1f, 3.0f};
    const std::vector<float> printedTops{1.2f, 2.2f, 3.0f};
    std::unique_ptr<Graph> block = steppedBlock(heights);
    const glm::mat4 placement = standOnBed(*block);
    const PrintedMoves moves = readPrintedMoves(sliceWithTheBenchmarksJob(*block, placement));
    ASSERT_FALSE(moves.extrusions.empty());
    // The steps' extrusions by x, from the lowest x of the perimeters on.
    float left = std::numeric_limits<float>::max();
    for (const PrintedExtrusion& extrusion : moves.extrusions)
        if (extrusion.area == "Perimeter")
            left = std::min({left, extrusion.from.x, extrusion.to.x});
    std::vector<float> tops(heights.size(), 0.0f);
    for (const PrintedExtrusion& extrusion : moves.extrusions) {
        if (extrusion.area.empty())
            continue;
        const float x = (extrusion.from.x + extrusion.to.x) / 2.0f - left;
        const int step = static_cast<int>(std::floor(x / 8.0f + 0.25f));
        if (step >= 0 && step < static_cast<int>(tops.size()))
            tops[static_cast<std::size_t>(step)] = std::max(tops[static_cast<std::size_t>(step)], extrusion.z);
    }
    for (std::size_t i = 0; i < heights.size(); ++i)
        EXPECT_NEAR(tops[i], printedTops[i], 1e-3f) << "the step " << heights[i] << " mm high";
}

// A staircase in one closed mesh: steps `width` mm wide along x from x 0, each higher than the one
// before, `depth` mm deep along z, standing on y 0 (y up). The side profile (x, y) is extruded along
// z; each step's column is a convex polygon fanned from its lower right corner, so that every edge
// is shared by exactly two faces.
std::unique_ptr<Graph> staircase(const std::vector<float>& heights, float width, float depth)
{
    auto mesh = std::make_unique<Graph>();
    std::map<std::tuple<float, float, float>, tarn::VertexHandle> vertices;
    const auto at = [&](glm::vec2 p, float z) {
        const auto key = std::make_tuple(p.x, p.y, z);
        const auto found = vertices.find(key);
        if (found != vertices.end())
            return found->second;
        return vertices[key] = mesh->add_vertex(glm::vec3(p.x, p.y, z));
    };
    // Counter-clockwise in (x, y) seen from +z: the face at z = depth; the one at z = 0 the other way.
    const auto face = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        mesh->add_face(at(a, depth), at(b, depth), at(c, depth));
        mesh->add_face(at(a, 0.0f), at(c, 0.0f), at(b, 0.0f));
    };
    const std::size_t n = heights.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float x0 = width * static_cast<float>(i);
        const float x1 = x0 + width;
        const glm::vec2 corner(x1, 0.0f);
        face(corner, {x1, heights[i]}, {x0, heights[i]});
        if (i == 0) {
            face(corner, {x0, heights[i]}, {x0, 0.0f});
        } else {
            face(corner, {x0, heights[i]}, {x0, heights[i - 1]});
            face(corner, {x0, heights[i - 1]}, {x0, 0.0f});
        }
    }
    // The profile counter-clockwise: along the bottom, up the right side, then back over the steps
    // and down their risers; each edge becomes a side of two faces, facing outward (to its right).
    std::vector<glm::vec2> profile;
    for (std::size_t i = 0; i <= n; ++i)
        profile.emplace_back(width * static_cast<float>(i), 0.0f);
    for (std::size_t i = n; i-- > 0;) {
        profile.emplace_back(width * static_cast<float>(i + 1), heights[i]);
        profile.emplace_back(width * static_cast<float>(i), heights[i]);
    }
    for (std::size_t k = 0; k < profile.size(); ++k) {
        const glm::vec2 p = profile[k];
        const glm::vec2 q = profile[(k + 1) % profile.size()];
        if (p == q)
            continue;
        mesh->add_face(at(p, 0.0f), at(q, 0.0f), at(q, depth));
        mesh->add_face(at(p, 0.0f), at(q, depth), at(p, depth));
    }
    return mesh;
}

// A box with 1.2 mm walls on a 1 mm floor (the benchmark's job: fixed 0.2 mm layers): the floor's top
// lies on a layer boundary, at the top of the layer at Z 1.0, whose section is the whole square as
// in the layers below it. That layer is the floor's last, printed as the layers under it are: the
// walls' band along the outside is covered as well as a layer lower, with the same walls, and no
// wall runs along the inside of the box's walls before the layer above.
TEST_F(FlatTops, AFloorEndingAtALayersTopIsPrintedAsTheLayersUnderIt)
{
    constexpr float side = 12.0f;
    constexpr float wall = 1.2f;
    std::unique_ptr<Graph> box = graphOf(openBox(side, wall, 1.0f, 3.0f));
    const glm::mat4 placement = standOnBed(*box);
    const std::string text = sliceWithTheBenchmarksJob(*box, placement);
    const PrintedMoves moves = readPrintedMoves(text);
    const std::vector<PrintedLayer> layers = printedLayersOf(text);
    const glm::vec2 centre = bedCentre();
    const std::map<int, MeshSection> below = layerSections(*box, placement, centre, moves);
    const std::map<int, MeshSection> above = layerSections(*box, placement, centre, moves, true);
    // The wall band's covered share in the layer at the height.
    const auto coverage = [&](float z) {
        int index = -1;
        for (const PrintedExtrusion& extrusion : moves.extrusions)
            if (std::fabs(extrusion.z - z) < 1e-3f)
                index = extrusion.layer;
        for (const PrintedLayer& layer : layers)
            if (std::fabs(layer.z - z) < 1e-3f && below.count(index) != 0)
                return wallBandCoverage(layer, below.at(index), above.at(index));
        return -1.0;
    };
    // The walls (outer and inner loops) of a layer, as their extrusions' count and length.
    const auto walls = [&](float z) {
        std::pair<int, float> found{0, 0.0f};
        for (const PrintedExtrusion& extrusion : moves.extrusions) {
            if (std::fabs(extrusion.z - z) > 1e-3f || (extrusion.area != "Perimeter" && extrusion.area != "Loop"))
                continue;
            const glm::vec2 middle = (extrusion.from + extrusion.to) / 2.0f;
            // None along the inside of the walls, where the pocket begins above.
            EXPECT_GT(std::max(std::fabs(middle.x - centre.x), std::fabs(middle.y - centre.y)), side / 2.0f - wall + 0.05f)
                << "a wall inside the box's walls at Z " << z << " through (" << middle.x << ", " << middle.y << ")";
            ++found.first;
            found.second += glm::distance(extrusion.from, extrusion.to);
        }
        return found;
    };
    const double last = coverage(1.0f);
    const double lower = coverage(0.8f);
    ASSERT_GE(lower, 0.0);
    EXPECT_GE(last, lower - 0.002) << "the walls' band of the floor's last layer, against " << lower << " a layer lower";
    const auto [lastCount, lastLength] = walls(1.0f);
    const auto [belowCount, belowLength] = walls(0.8f);
    EXPECT_GT(belowLength, 0.0f);
    EXPECT_NEAR(lastLength, belowLength, 0.01f * belowLength) << lastCount << " wall moves against " << belowCount;
}

// A staircase whose steps end at layer middles (the benchmark's job: fixed 0.2 mm layers), 4 mm
// steps 10 mm deep with tops at 1.1, 2.1 and 3.0 mm: the layer that prints a step's top also prints
// the walls of the step that goes on above it, along the step edge, as well as the layer above
// does; the top skin of that layer lies only on the step that ends there. Its travels that cross an
// outline retract, as on the shared model.
TEST_F(FlatTops, TheLayerThatPrintsAStepsTopWallsTheStepAboveIt)
{
    const std::vector<float> heights{1.1f, 2.1f, 3.0f};
    std::unique_ptr<Graph> stairs = staircase(heights, 4.0f, 10.0f);
    const glm::mat4 placement = standOnBed(*stairs);
    const std::string text = sliceWithTheBenchmarksJob(*stairs, placement);
    const PrintedMoves moves = readPrintedMoves(text);
    const std::vector<PrintedLayer> layers = printedLayersOf(text);
    ASSERT_FALSE(moves.extrusions.empty());
    const glm::vec2 centre = bedCentre();
    // In G-code coordinates the stairs run from x centre - 6 to centre + 6, y centre -5 to +5.
    const auto linesAt = [&layers](float z) -> const PrintedLayer* {
        for (const PrintedLayer& layer : layers)
            if (std::fabs(layer.z - z) < 1e-3f)
                return &layer;
        return nullptr;
    };
    for (std::size_t step = 0; step + 1 < heights.size(); ++step) {
        SCOPED_TRACE("the top at " + std::to_string(heights[step]));
        const float edge = centre.x - 6.0f + 4.0f * static_cast<float>(step + 1);
        // The band of the step that goes on: 0.8 mm wide along the edge, its ends 0.8 mm from the
        // stairs' front and back.
        const auto band = [&](glm::vec2 p) {
            return p.x >= edge && p.x <= edge + 0.8f && std::fabs(p.y - centre.y) <= 5.0f - 0.8f;
        };
        std::vector<double> shares;
        for (const float z : {heights[step] + 0.1f, heights[step] + 0.3f}) {
            const PrintedLayer* layer = linesAt(z);
            ASSERT_NE(layer, nullptr) << "no layer at " << z;
            CoverageRaster raster(centre - 7.0f, 14.0f, 0.05f);
            for (const auto& line : layer->lines)
                raster.stamp(line);
            shares.push_back(raster.coveredShare(band));
        }
        EXPECT_GE(shares[0], shares[1] - 0.01) << "the step edge's band: " << shares[0] << ", a layer higher " << shares[1];
        EXPECT_GE(shares[0], 0.95);
        // The top skin of the layer lies on the step that ends there, none on the one going on
        // beyond its walls.
        int skinOnTheTop = 0;
        for (const PrintedExtrusion& extrusion : moves.extrusions) {
            if (std::fabs(extrusion.z - (heights[step] + 0.1f)) > 1e-3f || extrusion.area != "Shell")
                continue;
            EXPECT_LT(std::max(extrusion.from.x, extrusion.to.x), edge + 1e-3f) << "top skin beyond the step edge";
            ++skinOnTheTop;
        }
        EXPECT_GT(skinOnTheTop, 0);
    }
    // The stairs' travels that cross an outline retract.
    const std::map<int, MeshSection> sections = layerSections(*stairs, placement, centre, moves);
    const CrossingTravels travels = crossingTravels(moves, sections, jobLineWidth);
    EXPECT_LE(travels.unretractedShare(), 0.005) << travels.retracted << " of " << travels.crossing << " retract";
}

// A block with a step whose top lies at a layer's middle (3.1 mm, the benchmark's job: fixed 0.2 mm
// layers and 0.8 mm shells) beside a part that goes on to 5 mm: the top skin under the step's top is
// 0.8 mm thick, the four layers up to the one that prints the top, also along the step edge where
// that layer walls the part going on; the layer under them has no skin there.
TEST_F(FlatTops, TheTopSkinBesideAPartGoingOnIsAsThickAsTheShell)
{
    std::unique_ptr<Graph> block = staircase({3.1f, 5.0f}, 4.0f, 10.0f);
    const glm::mat4 placement = standOnBed(*block);
    const PrintedMoves moves = readPrintedMoves(sliceWithTheBenchmarksJob(*block, placement));
    ASSERT_FALSE(moves.extrusions.empty());
    // In G-code coordinates the step edge runs along x = the bed's centre.
    const float edge = bedCentre().x;
    // The skin on the step and along its edge, by layer height, above the bottom shell.
    std::map<int, float> skin;
    for (const PrintedExtrusion& extrusion : moves.extrusions)
        if (extrusion.area == "Shell" && extrusion.z > 1.5f && extrusion.z < 4.0f
            && std::min(extrusion.from.x, extrusion.to.x) < edge + 1.0f)
            skin[static_cast<int>(std::lround(extrusion.z * 10.0f))] += glm::distance(extrusion.from, extrusion.to);
    std::vector<int> layers;
    for (const auto& [z, length] : skin)
        if (length > 1.0f)
            layers.push_back(z);
    EXPECT_EQ(layers, (std::vector<int>{26, 28, 30, 32})) << "tenths of a millimetre; under the top, Z 2.4: "
                                                           << skin[24] << " mm of skin";
}

} // namespace
} // namespace tarn::slicer::endtoend
