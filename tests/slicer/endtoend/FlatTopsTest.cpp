#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "EndToEndSlice.h"
#include "PrintedMoves.h"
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
    TemporaryFolder folder;
    SliceJob job;
    job.setting = settingOf(peerJobStrategy());
    job.folder = folder.path().string();
    const PrintedMoves moves = readPrintedMoves(readFile(sliceToGCode(*block, placement, job).path));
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

} // namespace
} // namespace tarn::slicer::endtoend
