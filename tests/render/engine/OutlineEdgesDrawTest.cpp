#include <algorithm>
#include <array>
#include <vector>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "mesh/PrimitiveFactory.h"
#include "render/engine/SceneTestSupport.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/ModelPasses.h"

// The selection outline of a graph mesh, drawn from its outline edges: where the silhouette of
// the scene lies, and made of the silhouette's edges only, however many triangles the mesh has.
namespace tarn::_3d::test::outlineedges {
namespace {

const RenderViewport wholeView{0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f};
const Rgba8 background = rgba8({0.98f, 0.98f, 0.98f, 1.0f});
const Rgba8 red = rgba8({1.0f, 0.0f, 0.0f, 1.0f});
const glm::vec3 eye(10.0f, 8.0f, 13.0f);
constexpr float lineWidth = 8.0f;
// The orthographic view is 4 units high: 128 pixels per unit, the target at pixel (256, 256).
constexpr float pixelsPerUnit = 128.0f;

std::shared_ptr<GraphMesh<float>> cube(float edge)
{
    return std::make_shared<GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(edge, edge, edge)));
}

// A sheet of n by n squares, two triangles each, in the z = 0 plane, centred on the origin and
// 2 units wide, facing +z.
std::shared_ptr<GraphMesh<float>> sheet(int n)
{
    MeshGraph<float> graph;
    std::vector<VertexHandle> vertices;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            vertices.push_back(graph.add_vertex({2.0f * float(x) / float(n) - 1.0f, 2.0f * float(y) / float(n) - 1.0f, 0.0f}));
    const auto at = [&](int x, int y) { return vertices[static_cast<std::size_t>(y * (n + 1) + x)]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            graph.add_face(at(x, y), at(x + 1, y), at(x + 1, y + 1));
            graph.add_face(at(x, y), at(x + 1, y + 1), at(x, y + 1));
        }
    return std::make_shared<GraphMesh<float>>(std::move(graph));
}

// The convex hull of the points, counter-clockwise.
std::vector<glm::vec2> hullOf(std::vector<glm::vec2> points)
{
    std::sort(points.begin(), points.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<glm::vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
            --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

class OutlineEdgesDraw : public SceneTest {
protected:
    void lookFromTheCorner() { addCamera(eye, glm::vec3(0.0f), wholeView, true, 4.0f, 0, 1.0f, 101.0f); }

    // Where the world point shows in the picture (rows counted from the bottom), as the camera
    // of lookFromTheCorner() sees it.
    static glm::vec2 pictureAt(glm::vec3 world)
    {
        const glm::vec3 back = glm::normalize(eye);
        const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), back));
        const glm::vec3 up = glm::cross(back, right);
        return glm::vec2(256.0f) + pixelsPerUnit * glm::vec2(glm::dot(world, right), glm::dot(world, up));
    }

    // The selected look: the surface marking its pixels and the outline round them.
    TestTechnique& selected()
    {
        TestTechnique& t = technique(std::make_shared<OutlinedModelPass>(), std::make_shared<OutlinePass>());
        t.set(0, "Color", glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
        t.set(1, "Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        t.set(1, "LineWidth", lineWidth);
        return t;
    }

    // The outline alone, with nothing marked.
    TestTechnique& outlineOnly()
    {
        TestTechnique& t = technique(std::make_shared<OutlinePass>());
        t.set(0, "Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        t.set(0, "LineWidth", lineWidth);
        return t;
    }

    // The model, with the outline edges of its mesh made, as the renderer makes them for a mesh
    // that a switched-on outline pass is to draw.
    Entity* addOutlined(const GraphMesh<float>& mesh, TestTechnique& look)
    {
        Entity* entity = addModel(mesh, look);
        // A large mesh's arrays are built aside first.
        EXPECT_TRUE(finishMeshBuild(mesh)) << "the mesh's arrays were not built within a minute";
        EXPECT_TRUE(resources().prepareOutlineEdges(&mesh));
        return entity;
    }

    // The primitives the frame's draws gave the rasteriser (the geometry stages' output where a
    // pass has one).
    GLuint primitivesOfFrame()
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        frame();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint primitives = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        glDeleteQueries(1, &query);
        return primitives;
    }
};

// The outline of a cube seen from a corner runs along the hull of its projected corners, just
// outside it: outline colour a quarter of a width outside every side of the hull, the surface
// inside, the background beyond the width.
TEST_F(OutlineEdgesDraw, TheOutlineRunsAlongTheHullOfTheProjectedCorners)
{
    lookFromTheCorner();
    const auto mesh = cube(1.6f);
    addOutlined(*mesh, selected());
    const Picture picture = frame();
    picture.save("outline-edges-cube.png");

    std::vector<glm::vec2> corners;
    for (int k = 0; k < 8; ++k)
        corners.push_back(pictureAt({(k & 1) ? 0.8f : -0.8f, (k & 2) ? 0.8f : -0.8f, (k & 4) ? 0.8f : -0.8f}));
    const std::vector<glm::vec2> hull = hullOf(corners);
    ASSERT_EQ(hull.size(), 6u) << "a cube seen from a corner shows a hexagon";
    const auto pixel = [&](glm::vec2 p) { return picture.at(uint32_t(p.x), uint32_t(p.y)); };
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const glm::vec2 from = hull[i];
        const glm::vec2 to = hull[(i + 1) % hull.size()];
        const glm::vec2 along = glm::normalize(to - from);
        const glm::vec2 outward(along.y, -along.x);
        for (const float t : {0.25f, 0.5f, 0.75f}) {
            const glm::vec2 p = from + t * (to - from);
            EXPECT_EQ(pixel(p + 2.0f * outward), red) << "side " << i << " at " << t;
            const Rgba8 inside = pixel(p - 6.0f * outward);
            EXPECT_NE(inside, red) << "side " << i << " at " << t;
            EXPECT_NE(inside, background) << "side " << i << " at " << t;
            EXPECT_EQ(pixel(p + (lineWidth / 2.0f + 5.0f) * outward), background) << "side " << i << " at " << t;
        }
    }
    // Nothing of the outline lies inside the picture of the cube.
    EXPECT_NE(pixel(glm::vec2(256.0f)), red);
}

// What the outline draws: the silhouette's edges only, two triangles each. A cube seen from a
// corner has six (the triangle edges would give 36); a flat sheet seen from the front only its
// rim, however finely it is cut.
TEST_F(OutlineEdgesDraw, TheOutlineDrawsTheSilhouetteOnlyWhateverTheTriangleCount)
{
    lookFromTheCorner();
    const auto box = cube(1.6f);
    Entity* shown = addOutlined(*box, outlineOnly());
    EXPECT_EQ(primitivesOfFrame(), 2u * 6u);
    engine.destroyEntity(shown);

    // Each sheet lives to the end, so that no later one takes an earlier one's address (the
    // resource system knows its meshes by their address).
    std::vector<std::shared_ptr<GraphMesh<float>>> sheets;
    // 128 squares a side make a large graph, drawn indexed.
    for (const int n : {4, 16, 64, 128}) {
        SCOPED_TRACE(n);
        const auto& mesh = sheets.emplace_back(sheet(n));
        Entity* entity = addOutlined(*mesh, outlineOnly());
        // Seen along its normal: only the 4 n rim edges.
        EXPECT_EQ(primitivesOfFrame(), 2u * 4u * unsigned(n)) << 2 * n * n << " triangles";
        engine.destroyEntity(entity);
    }
}

// Of a mesh's edges only those that may show reach the geometry stage: the outline is the one all
// its edges draw, from every side, the mesh turned and seen edge-on included.
TEST_F(OutlineEdgesDraw, TheLinesThatMayShowDrawTheOutlineAllEdgesDraw)
{
    // 20 480 faces: a large graph, drawn indexed.
    const auto sphere = [] { return std::make_shared<GraphMesh<float>>(*PrimitiveFactory<float>::createIcoSphere(1.2f, 5)); };
    struct Case {
        const char* what;
        std::shared_ptr<GraphMesh<float>> mesh;
        glm::vec3 eye;
    };
    // Each mesh lives to the end: no later one takes an earlier one's address.
    const Case cases[] = {
        {"a sphere from a corner", sphere(), eye},
        {"a sphere from below", sphere(), {0.5f, -12.0f, 1.0f}},
        {"a sheet edge-on", sheet(8), {12.0f, 0.0f, 0.0f}},
        {"a sheet from the front", sheet(8), {0.0f, 0.0f, 12.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity* camera = addCamera(c.eye, glm::vec3(0.0f), wholeView, true, 4.0f, 0, 1.0f, 101.0f);
        Entity* entity = addOutlined(*c.mesh, selected());
        entity->component<TransformComponent>()->rotation = glm::mat3(glm::rotate(glm::mat4(1.0f), 0.3f, glm::vec3(1.0f, 0.2f, 0.0f)));
        auto* component = entity->component<RenderMeshComponent>();
        ASSERT_TRUE(component->outlineGeometry);
        const GLuint fewer = primitivesOfFrame();
        const Picture kept = view->readColor();
        // All edges again, with nothing left out.
        resources().updateMesh(c.mesh.get());
        ASSERT_TRUE(resources().prepareOutlineEdges(c.mesh.get()));
        component->outlineGeometry.reset();
        const GLuint all = primitivesOfFrame();
        const Picture every = view->readColor();
        EXPECT_EQ(fewer, all) << "the geometry stage's output";
        EXPECT_TRUE(kept.pixels == every.pixels);
        EXPECT_LT(kept.count(background), std::size_t(viewSize) * viewSize);
        engine.destroyEntity(entity);
        engine.destroyEntity(camera);
    }
}

// A mesh's edges are made the first time it is outlined, not with its arrays: until then it is
// outlined by its triangles' edges, and a new upload of the mesh drops them.
TEST_F(OutlineEdgesDraw, TheEdgesAreMadeWhenTheMeshIsFirstOutlinedAndGoWithANewUpload)
{
    lookFromTheCorner();
    const auto box = cube(1.6f);
    Entity* shown = addModel(*box, outlineOnly());
    const auto* component = shown->component<RenderMeshComponent>();
    EXPECT_EQ(component->outlineEdgeBuffer, nullptr) << "the upload carries no edges";
    EXPECT_EQ(primitivesOfFrame(), 2u * 36u) << "every triangle edge without the outline's edges";

    ASSERT_TRUE(resources().prepareOutlineEdges(box.get()));
    EXPECT_NE(component->outlineEdgeBuffer, nullptr);
    EXPECT_EQ(component->outlineEdgeIndexCount, 4u * 18u);
    EXPECT_EQ(primitivesOfFrame(), 2u * 6u);
    EXPECT_TRUE(resources().prepareOutlineEdges(box.get())) << "asked again, the edges are there";

    resources().updateMesh(box.get());
    EXPECT_EQ(component->outlineEdgeBuffer, nullptr) << "the edges of the old arrays went with them";
    EXPECT_EQ(primitivesOfFrame(), 2u * 36u);
    ASSERT_TRUE(resources().prepareOutlineEdges(box.get()));
    EXPECT_EQ(primitivesOfFrame(), 2u * 6u);

    // A mesh without a graph has none to make.
    const ShadedMesh plain = boxMesh(glm::vec3(0.0f), glm::vec3(0.5f));
    addModel(plain, outlineOnly());
    EXPECT_FALSE(resources().prepareOutlineEdges(&plain));
}

} // namespace
} // namespace tarn::_3d::test::outlineedges
