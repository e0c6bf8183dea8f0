#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat4x4.hpp>

#include "../../core/LogCapture.h"
#include "ModelSignalLog.h"
#include "render/scene/MeshBytes.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/Model.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/RenderTechnique.h"

namespace tarn::test {
namespace {

using ModelF = _3d::Model<float>;
using GraphMeshF = _3d::GraphMesh<float>;
using Box = AABBox3T<float>;

std::shared_ptr<GraphMeshF> boxMesh(float size)
{
    return std::make_shared<GraphMeshF>(std::move(*PrimitiveFactory<float>::createCuboid(size, size, size)));
}

// The exact box of the graph with every vertex mapped through the matrix, measured by the mesh
// library on a moved copy.
Box movedGraphBox(const MeshGraph<float>& graph, const glm::mat4& matrix)
{
    MeshGraph<float> moved(graph);
    for (auto vertex : moved.vertices()) {
        const glm::vec4 q = matrix * glm::vec4(moved.point(vertex), 1.0f);
        moved.set_point(vertex, glm::vec3(q) / q.w);
    }
    return MeshGraphMeasurements<float>::boundingBox(moved);
}

Box unite(Box a, const Box& b)
{
    a.extend(b.min);
    a.extend(b.max);
    return a;
}

void expectBoxNear(const Box& actual, const Box& expected, float tolerance)
{
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual.min[axis], expected.min[axis], tolerance) << "axis " << axis;
        EXPECT_NEAR(actual.max[axis], expected.max[axis], tolerance) << "axis " << axis;
    }
}

TEST(ModelBounds, ATurnedAndScaledTreeOfBenchiesHasTheExactBoxOfItsMeshes)
{
    const std::string path = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "shared model not found: " << path;
    auto benchy = std::make_shared<GraphMeshF>();
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(GraphMeshF::load(*benchy->writableGraph(), file, "3mf"));
    const MeshGraph<float>& graph = *benchy->graph();
    ASSERT_GT(graph.n_vertices(), 100000u);

    ModelF root;
    root.transform().setRotationEuler({0.3f, 0.0f, 0.5f});
    root.transform().setTranslation({10.0f, -5.0f, 2.0f});
    auto* boat = new ModelF(&root, benchy, nullptr);
    boat->transform().setRotationEuler({0.0f, 0.7f, 0.0f});
    boat->transform().setScaling({1.5f, 0.5f, 2.0f});
    boat->transform().setTranslation({1.0f, 2.0f, 3.0f});
    auto* hiddenBoat = new ModelF(boat, benchy, nullptr);
    hiddenBoat->transform().setRotationEuler({1.1f, 0.0f, 0.0f});
    hiddenBoat->transform().setScaling({0.5f, 0.5f, 0.5f});
    hiddenBoat->transform().setTranslation({0.0f, 0.0f, 30.0f});
    hiddenBoat->setVisible(false);

    const Box boatBox = movedGraphBox(graph, boat->absoluteTransform().matrix());
    const Box hiddenBox = movedGraphBox(graph, hiddenBoat->absoluteTransform().matrix());
    const Box exact = unite(boatBox, hiddenBox);
    ASSERT_TRUE(exact.isProper());

    // Every vertex through the absolute transforms; hidden models count.
    expectBoxNear(root.absoluteBoundingBox(ModelF::IncludeChildren), exact, 1e-3f);
    expectBoxNear(boat->absoluteBoundingBox(0), boatBox, 1e-3f);
    EXPECT_TRUE(root.absoluteBoundingBox(0).isEmpty()) << "the root alone has no mesh";

    // The fast box maps the mesh box's corners: never smaller than the exact one.
    const Box fast = root.absoluteBoundingBox(ModelF::IncludeChildren | ModelF::UseMeshBox);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(fast.min[axis], exact.min[axis] + 1e-3f);
        EXPECT_GE(fast.max[axis], exact.max[axis] - 1e-3f);
    }
    // In the boat's own frame its box is the mesh's own.
    expectBoxNear(boat->relativeBoundingBox(boat->absoluteTransform(), 0), benchy->aabb(), 1e-3f);

    // Without a turn, the mapped corners are the exact box.
    ModelF stretched(benchy, nullptr);
    stretched.transform().setScaling({2.0f, 3.0f, 0.5f});
    stretched.transform().setTranslation({-4.0f, 0.0f, 7.0f});
    const Box stretchedExact = movedGraphBox(graph, stretched.absoluteTransform().matrix());
    expectBoxNear(stretched.absoluteBoundingBox(ModelF::UseMeshBox), stretchedExact, 1e-3f);
    expectBoxNear(stretched.absoluteBoundingBox(0), stretchedExact, 1e-3f);

    // The sphere of the boat holds every vertex of the moved mesh.
    const auto sphere = boat->boundingSphere();
    const glm::mat4 boatMatrix = boat->absoluteTransform().matrix();
    float farthest = 0.0f;
    for (auto vertex : graph.vertices())
        farthest = std::max(
            farthest, glm::distance(glm::vec3(boatMatrix * glm::vec4(graph.point(vertex), 1.0f)), sphere.center));
    EXPECT_LE(farthest, sphere.radius * 1.0001f);
    EXPECT_GT(farthest, sphere.radius * 0.5f) << "not far too large";
}

TEST(ModelBounds, MeshlessAndEmptyMeshesGiveTheEmptyBox)
{
    ModelF root;
    root.transform().setTranslation({5.0f, 5.0f, 5.0f});
    auto* empty = new ModelF(&root, std::make_shared<GraphMeshF>(), nullptr);
    empty->transform().setScaling({2.0f, 2.0f, 2.0f});
    // The empty mesh's box is not proper: handed back as it is, never mapped.
    EXPECT_EQ(empty->absoluteBoundingBox(ModelF::UseMeshBox), Box());
    EXPECT_TRUE(empty->absoluteBoundingBox(0).isEmpty());
    for (unsigned flags : {0u, 1u, 2u, 3u})
        EXPECT_TRUE(root.absoluteBoundingBox(flags).isEmpty()) << flags;

    // A child with a real mesh is the whole tree's box.
    auto* cube = new ModelF(&root, boxMesh(2.0f), nullptr);
    const Box box = root.absoluteBoundingBox(ModelF::IncludeChildren | ModelF::UseMeshBox);
    expectBoxNear(box, cube->absoluteBoundingBox(0), 1e-5f);
    EXPECT_NEAR(box.max.x - box.min.x, 2.0f, 1e-5f);
}

// The box of an arbitrary transform maps all eight corners.
TEST(ModelBounds, ABoxMappedThroughAMatrixHoldsItsTurnedCorners)
{
    Box box;
    box.extend({-1.0f, -2.0f, -3.0f});
    box.extend({1.0f, 2.0f, 3.0f});
    _3d::Transform<float> turn;
    turn.setRotationEuler({0.0f, 0.0f, glm::half_pi<float>()});
    turn.setTranslation({10.0f, 0.0f, 0.0f});
    box.transform(turn.matrix());
    expectBoxNear(box, Box{{8.0f, -1.0f, -3.0f}, {12.0f, 1.0f, 3.0f}}, 1e-5f);

    // A projective matrix divides by w.
    glm::mat4 half(1.0f);
    half[3][3] = 2.0f;
    Box unit;
    unit.extend({-1.0f, -1.0f, -1.0f});
    unit.extend({1.0f, 1.0f, 1.0f});
    unit.transform(half);
    expectBoxNear(unit, Box{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, 1e-6f);
}

// A graph's mesh that withholds its normals, as a mesh kind without them does.
class NormallessMesh : public GraphMeshF {
public:
    using GraphMeshF::GraphMeshF;
    _3d::MeshInfo info() const override
    {
        _3d::MeshInfo info = GraphMeshF::info();
        info.normals = !mWithheld && info.normals;
        return info;
    }
    void setWithheld(bool withheld) { mWithheld = withheld; }

private:
    bool mWithheld = true;
};

TEST(ModelMeshes, AMeshThatCannotFeedAPassIsReported)
{
    LogCapture capture;
    auto mesh = std::make_shared<NormallessMesh>(std::move(*PrimitiveFactory<float>::createCuboid(1.0f, 1.0f, 1.0f)));
    ASSERT_FALSE(mesh->info().normals);
    ModelF model(mesh, nullptr);

    EXPECT_FALSE(model.validateMeshTechniqueCompatibility());
    for (const char* line : {"error: Mesh/RenderPass incompatibility!",
             "               PCNTI (Positions, Colors, Normals, Texcrds, Indexed)", "Mesh provides: 110",
             "Pass requires: 10100", "details:", "model:     (tarn::_3d::Model<float>)",
             "mesh:      (tarn::test::(anonymous namespace)::NormallessMesh)", "pass:      (tarn::_3d::ModelPass)"})
        EXPECT_EQ(capture.count(line), 1) << line;
    EXPECT_EQ(capture.count("technique: (tarn::_3d::GeneralTechnique<"), 1);

    // The accessors check on every call and hand the member back all the same.
    EXPECT_EQ(model.mesh(), mesh);
    EXPECT_EQ(capture.count("Assertion failed [mMesh ? validateMeshTechniqueCompatibility() : true] : "), 1);
    EXPECT_NE(model.technique(), nullptr);
    EXPECT_EQ(capture.count("Assertion failed [validateMeshTechniqueCompatibility()] : "), 1);

    // With normals every pass of the model technique is fed.
    mesh->setWithheld(false);
    const int reports = capture.count("incompatibility");
    EXPECT_TRUE(model.validateMeshTechniqueCompatibility());
    model.mesh();
    model.technique();
    EXPECT_EQ(capture.count("incompatibility"), reports);

    // Nothing to check: an empty mesh, no technique, no mesh.
    ModelF empty(std::make_shared<NormallessMesh>(), nullptr);
    EXPECT_TRUE(empty.validateMeshTechniqueCompatibility());
    mesh->setWithheld(true);
    ModelF bare(mesh, nullptr);
    bare.setTechnique(nullptr);
    EXPECT_TRUE(bare.validateMeshTechniqueCompatibility());
    ModelF none;
    EXPECT_TRUE(none.validateMeshTechniqueCompatibility());
    EXPECT_EQ(capture.count("incompatibility"), reports);
}

// A graph made without vertex normals (a primitive, a test's cube, a part built by a tool) feeds
// the model technique with each face's own normal, so that a model of it is drawn lit and no pass
// goes without its normals.
TEST(ModelMeshes, AGraphWithoutVertexNormalsFeedsEveryPassWithItsFaceNormals)
{
    LogCapture capture;
    auto mesh = boxMesh(2.0f);
    ASSERT_FALSE(mesh->graph()->has_vertex_normals());
    ModelF model(mesh, nullptr);
    EXPECT_TRUE(mesh->info().normals);
    EXPECT_TRUE(model.validateMeshTechniqueCompatibility());
    model.mesh();
    model.technique();
    EXPECT_EQ(capture.count("incompatibility"), 0);

    // Each corner carries its face's outward unit normal: the box's points all lie on the side the
    // normal of their face points to.
    const auto points = _3d::test::vec3s(mesh->vertexData());
    const auto normals = _3d::test::vec3s(mesh->normalData());
    ASSERT_EQ(points.size(), 36u);
    ASSERT_EQ(normals.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(glm::length(normals[i]), 1.0f, 1e-6f) << i;
        EXPECT_NEAR(glm::dot(points[i], normals[i]), 1.0f, 1e-6f) << i << ": a side 1 from the centre";
    }
    // The arrays built aside for a large graph say the same.
    EXPECT_EQ(_3d::VertexDataSizes::fromCounts(mesh->pointCount(), 0, mesh->info()).normal, 36u * 12u);

    // A face without area gets a zero normal, never NaN.
    MeshGraph<float> flat;
    const auto a = flat.add_vertex({0, 0, 0});
    const auto b = flat.add_vertex({1, 0, 0});
    const auto c = flat.add_vertex({2, 0, 0});
    flat.add_face(a, b, c);
    EXPECT_EQ(_3d::test::vec3s(GraphMeshF(flat).normalData()), std::vector<glm::vec3>(3, glm::vec3(0.0f)));
}

TEST(ModelMeshes, AMeshSharedWithinTheTreeIsCopiedForTheModelAlone)
{
    LogCapture capture;
    SignalLog log;
    auto shared = boxMesh(2.0f);
    ModelF root(shared, nullptr);
    auto* model = new ModelF(&root, shared, nullptr);
    log.watch(*model, "M");

    // Shared only with the root, which the search does not look at.
    model->makeMeshUnique();
    EXPECT_EQ(model->mesh(), shared);

    auto* sibling = new ModelF(&root, shared, nullptr);
    model->makeMeshUnique();
    ASSERT_NE(model->mesh(), shared);
    EXPECT_EQ(sibling->mesh(), shared);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"M.mesh", "M.bounds"}));
    EXPECT_EQ(model->mesh()->graph()->n_faces(), shared->graph()->n_faces());
    EXPECT_NE(model->mesh()->graph(), shared->graph()) << "a graph of its own";

    // Once unique, nothing more happens.
    model->makeMeshUnique();
    EXPECT_TRUE(log.take().empty());

    ModelF meshless;
    meshless.makeMeshUnique();
    EXPECT_EQ(capture.count("Assertion failed [mMesh && mMesh->hasGraph()] : "), 1);
    EXPECT_EQ(meshless.mesh(), nullptr);
}

} // namespace
} // namespace tarn::test
