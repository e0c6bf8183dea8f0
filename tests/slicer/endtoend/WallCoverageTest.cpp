#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "EndToEndSlice.h"
#include "ExtrusionRaster.h"
#include "mesh/PrimitiveFactory.h"
#include "slicer/gcode/GCodeTestSupport.h"

namespace tarn::slicer::endtoend {
namespace {

constexpr float halfSide = 5.0f;
constexpr float pi = 3.14159265f;

// A square tube standing on the bed: 10 mm outside, walls of the thickness, 3 mm high, its sides
// along the G-code axes and its centre at the bed's centre (125, 125).
struct Tube {
    std::unique_ptr<Graph> mesh;
    glm::mat4 placement {1.0f};

    explicit Tube(float wall)
    {
        const float root2 = std::sqrt(2.0f);
        mesh = PrimitiveFactory<float>::createTube(halfSide * root2, 3.0f, (halfSide - wall) * root2, 4);
        // Along z as made; stood up (z becomes the world's y) and turned so that its sides run
        // along x and z.
        const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), pi / 4.0f, glm::vec3(0, 1, 0))
            * glm::rotate(glm::mat4(1.0f), -pi / 2.0f, glm::vec3(1, 0, 0));
        const WorldBox box = worldBox(*mesh, turned);
        placement = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -box.min.y, 0.0f)) * turned;
    }
};

// The factory strategy slices the tube on a bare printer; the G-code text.
std::string sliceTube(Tube& tube, float& crossSection)
{
    Pipeline pipeline;
    pipeline.state().setPrinter(Printer {1});
    pipeline.setParams(strategy());
    pipeline.sliceMeshes()["Default"].push_back(
        SliceMesh<float>(tube.mesh.get(), tube.placement, "Default", 1, "Contour"));
    pipeline.slice(false, true);
    const Filament<float>& filament = pipeline.state().printer.safeHead(0).filament;
    crossSection = filament.area() * filament.flowRate;
    return test::writeGCode(pipeline.commands());
}

class WallCoverage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installSlicingTypes(); }
};

// Walls from two to five nozzle widths thick are printed whole: on every layer the lines cover
// the wall's cross-section (a loop's seam gap and the corners aside) and do not lie on each other.
TEST_F(WallCoverage, WallsOfAnyThicknessAreCoveredWithoutDoubleLines)
{
    for (const float wall : {0.8f, 1.0f, 1.2f, 1.4f, 1.6f, 2.0f}) {
        SCOPED_TRACE("wall " + std::to_string(wall));
        Tube tube(wall);
        ASSERT_NEAR(worldBox(*tube.mesh, tube.placement).max.x, halfSide, 1e-3f) << "the tube's sides are turned";
        float crossSection = 0.0f;
        const std::string text = sliceTube(tube, crossSection);
        const std::vector<PrintedLayer> layers = readPrintedLayers(text, crossSection);
        ASSERT_GE(layers.size(), 8u);
        const auto inWall = [wall](glm::vec2 p) {
            const float d = std::max(std::fabs(p.x - 125.0f), std::fabs(p.y - 125.0f));
            return d <= halfSide && d >= halfSide - wall;
        };
        for (const PrintedLayer& layer : layers) {
            CoverageRaster raster(glm::vec2(125.0f - halfSide - 1.0f), 2.0f * halfSide + 2.0f, 0.01f);
            for (const auto& line : layer.lines)
                raster.stamp(line);
            const double covered = raster.coveredShare(inWall);
            const double overlap = raster.overlapShare();
            EXPECT_GE(covered, 0.97) << "layer at z " << layer.z;
            EXPECT_LE(overlap, 0.03) << "layer at z " << layer.z;
        }
    }
}

} // namespace
} // namespace tarn::slicer::endtoend
