#include "render/engine/SceneTestSupport.h"

#include "render/scene/ecs/RenderComponents.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/techniques/CombinePasses.h"
#include "render/scene/techniques/ModelPasses.h"

// The model pass and the bed shadow leave out the faces a closed mesh turned outwards hides: the
// same picture where nothing of the inside shows, every face where something may.
namespace tarn::_3d::test::closedmesh {
namespace {

const RenderViewport wholeView{0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f};
const glm::vec4 noAmbient(0.0f, 0.0f, 0.0f, 1.0f);
const Rgba8 red = rgba8({1.0f, 0.0f, 0.0f, 1.0f});

Rgba8 grey(float value)
{
    return rgba8({value, value, value, 1.0f});
}

// A cube graph about the centre with its faces turned outwards.
GraphMesh<float> cube(glm::vec3 centre, float half)
{
    MeshGraph<float> graph;
    std::vector<VertexHandle> corners;
    for (int k = 0; k < 8; ++k)
        corners.push_back(graph.add_vertex({centre.x + ((k & 1) != 0 ? half : -half),
                                            centre.y + ((k & 2) != 0 ? half : -half),
                                            centre.z + ((k & 4) != 0 ? half : -half)}));
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        graph.add_face(corners[q[0]], corners[q[1]], corners[q[2]]);
        graph.add_face(corners[q[0]], corners[q[2]], corners[q[3]]);
    }
    graph.request_vertex_normals();
    graph.request_face_normals();
    graph.update_normals();
    return GraphMesh<float>(graph);
}

class ClosedMeshDraw : public SceneTest {
protected:
    // Orthographic, 4 units across, looking down on the bed (screen up is world -z) or up at it.
    void lookDown() { addCamera({0.0f, 10.0f, 0.01f}, glm::vec3(0.0f), wholeView, true, 4.0f, 0, 1.0f, 101.0f); }
    void lookUp() { addCamera({0.0f, -10.0f, 0.01f}, glm::vec3(0.0f), wholeView, true, 4.0f, 0, 1.0f, 101.0f); }

    // An unlit surface of the grey (white matcap, no ambient light); its faces turned away red.
    TestTechnique& flat(float value)
    {
        TestTechnique& t = technique(std::make_shared<ModelPass>());
        t.set(0, "Color", glm::vec4(glm::vec3(value), 1.0f));
        t.set(0, "AmbientLight", noAmbient);
        return t;
    }
    void addBed()
    {
        bed.addQuad({-2.0f, -0.02f, 2.0f}, {2.0f, -0.02f, 2.0f}, {2.0f, -0.02f, -2.0f}, {-2.0f, -0.02f, -2.0f});
        addModel(bed, flat(0.5f));
    }
    void addCombine() { addModel(screen, technique(std::make_shared<TransparencyCombinePass>())); }
    // The box of the mesh's points, as the renderer gives a model's entity.
    static void addBox(Entity* entity, const Mesh<float>& mesh)
    {
        auto* box = entity->add<MeshBoxComponent>();
        box->min = mesh.aabb().min;
        box->max = mesh.aabb().max;
    }
    static void markClosed(Entity* entity, const Mesh<float>& mesh)
    {
        entity->component<RenderMeshComponent>()->closedOutwards = true;
        addBox(entity, mesh);
    }

    ShadedMesh bed;
    FullscreenQuadMesh<float> screen;
};

TEST_F(ClosedMeshDraw, AClosedMeshAndItsShadowLookTheSameWithoutTheFacesItHides)
{
    addBed();
    const GraphMesh<float> closed = cube({0.3f, 0.6f, -0.2f}, 0.5f);
    TestTechnique& look = technique(std::make_shared<ModelPass>(), std::make_shared<ModelShadowPass>());
    look.set(0, "Color", glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    look.set(0, "AmbientLight", noAmbient);
    Entity* entity = addModel(closed, look);
    addBox(entity, closed);
    addCombine();
    auto* mesh = entity->component<RenderMeshComponent>();
    ASSERT_TRUE(mesh->closedOutwards);

    struct View {
        const char* name;
        glm::vec3 eye;
        bool orthographic;
    };
    const View views[] = {
        {"above", {0.0f, 10.0f, 0.01f}, true},
        {"aside", {3.0f, 4.0f, 5.0f}, false},
        {"below", {6.0f, -1.0f, 6.0f}, false},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        Entity* camera = addCamera(view.eye, {0.0f, 0.6f, 0.0f}, wholeView, view.orthographic,
                                   view.orthographic ? 4.0f : 0.9f, 0, 0.5f, 101.0f);
        mesh->closedOutwards = true;
        const Picture culled = frame();
        culled.save(std::string("closed-cube-") + view.name + ".png");
        mesh->closedOutwards = false;
        const Picture whole = frame();
        // The same but where a sample on the silhouette's edge, at the depth of both faces that
        // meet there, went to the face turned away: drawn whole, its red shows mixed in.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.pixels.size(); ++i) {
            if (whole.pixels[i] == culled.pixels[i])
                continue;
            ++differing;
            EXPECT_GT(whole.pixels[i].r, culled.pixels[i].r) << "pixel " << i % 512 << ", " << i / 512;
            EXPECT_LT(whole.pixels[i].b, culled.pixels[i].b) << "pixel " << i % 512 << ", " << i / 512;
        }
        EXPECT_LE(differing, 4u);
        EXPECT_NE(culled.at(256, 256), whole.at(0, 0)) << "the cube is in the middle of the picture";
        engine.destroyEntity(camera);
    }
}

TEST_F(ClosedMeshDraw, SeenFromAboveTheShadowOfAClosedMeshComesFromTheFacesTurnedUp)
{
    // A box without its top, marked closed: its faces turned up cast no shadow.
    const ShadedMesh open = boxMesh({0.0f, 1.0f, 0.0f}, glm::vec3(0.5f), glm::vec3(0.0f, 1.0f, 0.0f));
    lookDown();
    addBed();
    Entity* box = addModel(open, technique(std::make_shared<ModelShadowPass>()));
    addCombine();
    // Black at alpha 0.4 over grey 0.5.
    EXPECT_TRUE(near(frame().at(256, 256), grey(0.3f), 2)) << "not marked: every face";
    markClosed(box, open);
    EXPECT_EQ(frame().at(256, 256), grey(0.5f)) << "marked: the faces turned up";
}

TEST_F(ClosedMeshDraw, SeenFromBelowTheShadowComesFromEveryFace)
{
    const ShadedMesh open = boxMesh({0.0f, 1.0f, 0.0f}, glm::vec3(0.5f), glm::vec3(0.0f, 1.0f, 0.0f));
    lookUp();
    Entity* box = addModel(open, technique(std::make_shared<ModelShadowPass>()));
    markClosed(box, open);
    addCombine();
    const Picture picture = frame();
    EXPECT_EQ(picture.at(256, 256), picture.at(256 + 40, 256)) << "the floor's shadow";
    EXPECT_LT(picture.at(256, 256).r, picture.at(256 + 150, 256).r - 40) << "black at 0.4 over the clear colour";
}

TEST_F(ClosedMeshDraw, TheModelLeavesOutTheFacesTurnedAwayUnlessTheNearPlaneCutsIt)
{
    // A box without its top, marked closed: from above, its floor shows its inside (red) only when
    // drawn whole.
    const ShadedMesh open = boxMesh({0.0f, 1.0f, 0.0f}, glm::vec3(0.5f), glm::vec3(0.0f, 1.0f, 0.0f));
    Entity* camera = addCamera({0.0f, 10.0f, 0.01f}, glm::vec3(0.0f), wholeView, true, 4.0f, 0, 1.0f, 101.0f);
    Entity* box = addModel(open, flat(0.8f));
    EXPECT_EQ(frame().at(256, 256), red) << "not marked: every face";
    markClosed(box, open);
    EXPECT_NE(frame().at(256, 256), red) << "marked, beyond the near plane: the faces turned to the camera";

    // The near plane through the box: its inside may show, every face is drawn.
    engine.destroyEntity(camera);
    addCamera({0.0f, 10.0f, 0.01f}, glm::vec3(0.0f), wholeView, true, 4.0f, 0, 9.0f, 101.0f);
    EXPECT_EQ(frame().at(256, 256), red) << "marked, cut by the near plane";
}

} // namespace
} // namespace tarn::_3d::test::closedmesh
