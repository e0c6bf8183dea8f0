#include <gtest/gtest.h>

#include "mesh/MeshTestSupport.h"
#include "mesh/IterativeFiller.h"
#include "mesh/MeshOperations.h"
#include "mesh/PrimitiveFactory.h"
#include "mesh/ops/MeshCutter.h"

namespace tarn::test {
namespace {

TEST(HoleFillerPlanarTest, CutFaceIsClosedWithTheCutNormal)
{
    // The cut tool's "CloseHoles": keep the upper half of a box and fill the cut.
    auto box = PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
    box->request_vertex_normals();
    MeshCutter<float> cutter(box.get(), glm::mat4(1.0f));
    Plane3T<float> plane;
    cutter.cut(plane);
    cutter.insert_intersections();
    cutter.eraseVertices(cutter.lowerVertices());
    MeshOperations<float>::updateNormals(*box);
    MeshEdgePaths<float> loops = MeshEdgePaths<float>::makeBoundaryEdgeLoops(*box);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops.container().front().size(), 8u);

    IterativeFiller<float>::earClipFillPlanar(loops, plane.norm);
    EXPECT_TRUE(loops.empty());
    expectClosedOutwardBody(*box);
    EXPECT_NEAR(MeshGraphMeasurements<float>::volume(*box), 4.0f, 1e-5f);
}

TEST(HoleFillerPlanarTest, NoLoopsNothingToDo)
{
    auto cube = makeCube();
    MeshEdgePaths<float> none(cube.get());
    IterativeFiller<float>::earClipFillPlanar(none, glm::vec3(0, 0, 1));
    EXPECT_EQ(cube->n_faces(), 12u);
}

} // namespace
} // namespace tarn::test
