#include <algorithm>
#include <cstdlib>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "mesh/PrimitiveFactory.h"
#include "render/engine/SceneTestSupport.h"
#include "render/scene/meshes/ClosedShells.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelPasses.h"

// A large graph is drawn indexed, without normals: the passes shade each face with the normal of
// its corners. The picture is the one its flat arrays (three points and the face normal per face)
// give, from outside and inside, mirrored or not.
namespace tarn::_3d::test::flatfaces {
namespace {

const RenderViewport wholeView{0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f};

// The same graph drawn with its flat arrays, as a small graph is (closed shells included).
class FlatArraysMesh : public GraphMesh<float> {
public:
    using GraphMesh<float>::GraphMesh;
    MeshArrays renderArrays() const override
    {
        MeshArrays flat = arrays();
        flat.closedOutwards = closedOutwardShells(*graph());
        return flat;
    }
    std::function<MeshArrays()> arraysBuilder() const override { return {}; }
};

// How far two pictures are apart: the largest difference of a channel, and the pixels that differ.
struct Difference {
    int largest = 0;
    std::size_t pixels = 0;
};

Difference differenceOf(const Picture& a, const Picture& b)
{
    Difference difference;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        const Rgba8& p = a.pixels[i];
        const Rgba8& q = b.pixels[i];
        const int channel = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        difference.largest = std::max(difference.largest, channel);
        difference.pixels += channel != 0 ? 1 : 0;
    }
    return difference;
}

class FlatFacesDraw : public SceneTest {
protected:
    // The picture of the mesh under the look, placed by the transform's scale, from the eye.
    Picture pictureOf(const GraphMesh<float>& mesh, TestTechnique& look, glm::vec3 scale, glm::vec3 eye)
    {
        Entity* camera = addCamera(eye, glm::vec3(0.0f), wholeView, false, 1.0471976f, 0, 0.05f, 100.0f);
        Entity* entity = addModel(mesh, look);
        entity->component<TransformComponent>()->scale = scale;
        EXPECT_TRUE(finishMeshBuild(mesh)) << "the mesh's arrays were not built within a minute";
        const Picture picture = frame();
        engine.destroyEntity(entity);
        engine.destroyEntity(camera);
        return picture;
    }
};

TEST_F(FlatFacesDraw, ALargeGraphDrawnIndexedLooksAsItsFlatArraysDrawIt)
{
    // 20 480 faces: a large graph.
    const auto graph = PrimitiveFactory<float>::createIcoSphere(1.0f, 5);
    const GraphMesh<float> indexed(*graph);
    const FlatArraysMesh flat(*graph);
    const MeshArrays arrays = indexed.renderArrays();
    ASSERT_TRUE(arrays.flatFaces);
    ASSERT_EQ(arrays.indexCount, 3u * graph->n_faces());
    EXPECT_EQ(arrays.pointCount, graph->n_vertices()) << "one point per vertex";
    EXPECT_TRUE(arrays.normals.empty());

    TestTechnique& look = technique(std::make_shared<ModelPass>());
    look.set(0, "Color", glm::vec4(0.3f, 0.6f, 0.9f, 1.0f));
    struct Case {
        const char* what;
        glm::vec3 scale;
        glm::vec3 eye;
    };
    const Case cases[] = {
        {"from outside", glm::vec3(1.0f), {1.5f, 1.2f, 2.5f}},
        {"mirrored", glm::vec3(-1.0f, 1.0f, 1.0f), {1.5f, 1.2f, 2.5f}},
        {"from inside, its back faces", glm::vec3(1.0f), {0.1f, 0.2f, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture expected = pictureOf(flat, look, c.scale, c.eye);
        const Picture drawn = pictureOf(indexed, look, c.scale, c.eye);
        drawn.save(std::string("flat-faces-") + c.what + ".png");
        const Difference difference = differenceOf(expected, drawn);
        // The normal from the slope of the face may round otherwise than the stored one (on
        // llvmpipe the pictures are the same to the bit).
        EXPECT_LE(difference.largest, 1);
        EXPECT_LT(difference.pixels, expected.pixels.size() / 100);
    }
}

} // namespace
} // namespace tarn::_3d::test::flatfaces
