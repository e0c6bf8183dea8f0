#include <array>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "render/engine/SceneTestSupport.h"
#include "render/engine/SegmentTestSupport.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/techniques/CutModelPasses.h"
#include "render/scene/techniques/GCodePasses.h"

#ifndef TARN_SOURCE_ROOT
#error "the tests read the lighting image of the asset folder"
#endif

// The G-code preview's passes on llvmpipe: which segments are drawn and how they are coloured,
// the shape of the bead tops, and the model cut at the shown layer with its cap. Every expectation
// comes from the segments, the camera and the parameters.
namespace tarn::_3d::test::gcode {
namespace {

const Rgba8 segmentRed{255, 0, 0, 255};
const Rgba8 background{250, 250, 250, 255};

bool isGrey(const Rgba8& c)
{
    return near(c, Rgba8{128, 128, 128, 255}, 1);
}

class GCodePasses : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        redTable = std::make_unique<BitmapImage>(DynamicArray<glm::vec4>{glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)}, 1, 1, 1);
        redTable->setSamplerName("ColorSampler");
        whiteTable = std::make_unique<BitmapImage>(DynamicArray<glm::vec4>{glm::vec4(1.0f)}, 1, 1, 1);
        whiteTable->setSamplerName("ColorSampler");
    }

    // An entity showing the mesh with the technique and these images as its textures.
    Entity* addTextured(const Mesh<float>& mesh, TestTechnique& technique, std::vector<const Image*> images,
                        glm::vec3 translation = glm::vec3(0.0f))
    {
        Entity* entity = engine.createEntity();
        auto* transform = entity->add<TransformComponent>();
        transform->scale = glm::vec3(1.0f);
        transform->translation = translation;
        entity->add(resources().createMesh(&mesh));
        entity->add(resources().createTechnique(&technique));
        entity->add(resources().createParams(&technique.params()));
        auto* sphere = entity->add<BoundingSphereComponent>();
        sphere->center = translation;
        sphere->radius = 1.0e6f;
        entity->add<ViewComponent>();
        entity->add<WorldComponent>()->world = 0;
        textureLists.push_back(std::make_unique<std::vector<RenderCachedImage>>());
        for (const Image* image : images)
            textureLists.back()->push_back(resources().createImage(image));
        entity->add(resources().createImageShaderResourceSet(textureLists.back().get()));
        return entity;
    }

    // A tool-path technique of one pass with the world's up direction in the camera's view space.
    template <typename Pass>
    TestTechnique& segments(Entity* camera)
    {
        cameras.setFrustumsDirty(true);
        cameras.update(0.0);
        TestTechnique& made = technique(std::make_shared<Pass>());
        const glm::mat4& view = camera->component<CameraComponent>()->view;
        made.set(0, "WorldUp", glm::normalize(glm::mat3(view) * glm::vec3(0.0f, 1.0f, 0.0f)));
        return made;
    }

    static Rgba8 at(const Picture& picture, Entity* camera, glm::vec3 world)
    {
        const auto* component = camera->component<CameraComponent>();
        const glm::vec3 p = RenderSystemBase::computeScreenPosition(component->viewProjection, component->viewport, world);
        if (!(p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(picture.width)
              && p.y < static_cast<float>(picture.height))) {
            ADD_FAILURE() << "the point is outside the view";
            return {};
        }
        return picture.at(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y));
    }

    Entity* obliqueCamera()
    {
        return addCamera({0.0f, 6.0f, 6.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f});
    }

    std::unique_ptr<BitmapImage> redTable;
    std::unique_ptr<BitmapImage> whiteTable;
};

// A straight strip along x at height 0 and depth z: point k at x0 + k * step.
SegmentMesh straightStrip(int points, float x0, float step, float z, float radius = 0.15f, float halfHeight = 0.1f)
{
    SegmentMesh mesh;
    for (int k = 0; k < points; ++k)
        mesh.add({x0 + step * static_cast<float>(k), 0.0f, z}, radius, halfHeight, 1, 0.5f);
    return mesh;
}

TEST_F(GCodePasses, TheActiveRangeColoursOnlySegmentsInsideIt)
{
    Entity* camera = obliqueCamera();
    const float x0 = -4.2f;
    const float step = 0.4f;
    const SegmentMesh strip = straightStrip(22, x0, step, 0.0f);
    TestTechnique& paths = segments<GCodePass>(camera);
    paths.set(0, "ActiveVertexRange", std::pair<int, int>(10, 20));
    addTextured(strip, paths, {whiteMatcap.get(), redTable.get()});
    const Picture picture = frame();

    // The segment from point k to k + 1, sampled at the projected middle of its tool path.
    const auto middle = [&](int k) { return glm::vec3(x0 + step * (static_cast<float>(k) + 0.5f), 0.0f, 0.0f); };
    const struct {
        int first;
        bool coloured;
    } rows[] = {{8, false}, {9, false}, {10, true}, {11, true}, {18, true}, {19, false}, {20, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE("segment " + std::to_string(row.first) + " to " + std::to_string(row.first + 1));
        const Rgba8 c = at(picture, camera, middle(row.first));
        if (row.coloured)
            EXPECT_EQ(c, segmentRed);
        else
            EXPECT_TRUE(isGrey(c)) << c;
    }
}

TEST_F(GCodePasses, HiddenTypesTravelsAndInvalidEndsDropTheirSegmentsOnly)
{
    Entity* camera = obliqueCamera();
    // Each row is a strip of three segments at its own depth: the segment's end point decides.
    struct Row {
        const char* name;
        std::array<std::array<float, 3>, 3> ends; // radius, half height, type of points 1 to 3
        glm::uvec2 mask;
        std::array<bool, 3> drawn;
    };
    const Row rows[] = {
        {"nothing hidden", {{{0.15f, 0.1f, 37}, {0.0f, 0.1f, 5}, {0.15f, 0.1f, 5}}}, {0u, 0u}, {true, true, true}},
        {"type 37 by bit 5 of the second word", {{{0.15f, 0.1f, 37}, {0.0f, 0.1f, 5}, {0.15f, 0.1f, 5}}},
         {0u, 1u << 5}, {false, true, true}},
        {"travels by bit 0", {{{0.15f, 0.1f, 37}, {0.0f, 0.1f, 5}, {0.15f, 0.1f, 5}}}, {1u, 0u}, {true, false, true}},
        {"a travel by its own type bit", {{{0.15f, 0.1f, 37}, {0.0f, 0.1f, 5}, {0.15f, 0.1f, 5}}}, {1u << 5, 0u},
         {true, false, false}},
        {"a negative radius", {{{0.15f, 0.1f, 1}, {-1.0f, 0.1f, 1}, {0.15f, 0.1f, 1}}}, {0u, 0u}, {true, false, true}},
        {"a negative half height", {{{0.15f, 0.1f, 1}, {0.15f, -1.0f, 1}, {0.15f, 0.1f, 1}}}, {0u, 0u},
         {true, false, true}},
    };
    std::vector<std::unique_ptr<SegmentMesh>> meshes;
    const float x0 = -1.8f;
    const float step = 1.2f;
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        const float z = -2.5f + static_cast<float>(r);
        auto mesh = std::make_unique<SegmentMesh>();
        mesh->add({x0, 0.0f, z}, 0.15f, 0.1f, 1, 0.5f);
        for (int k = 0; k < 3; ++k) {
            const auto& end = rows[r].ends[static_cast<std::size_t>(k)];
            mesh->add({x0 + step * static_cast<float>(k + 1), 0.0f, z}, end[0], end[1],
                      static_cast<std::uint32_t>(end[2]), 0.5f);
        }
        TestTechnique& paths = segments<GCodePass>(camera);
        paths.set(0, "SegHideMask", rows[r].mask);
        paths.set(0, "TravelRadius", 0.1f);
        addTextured(*mesh, paths, {whiteMatcap.get(), redTable.get()});
        meshes.push_back(std::move(mesh));
    }
    const Picture picture = frame();
    picture.save("gcode-segment-selection.png");

    for (std::size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE(rows[r].name);
        const float z = -2.5f + static_cast<float>(r);
        for (int k = 0; k < 3; ++k) {
            const Rgba8 c = at(picture, camera, {x0 + step * (static_cast<float>(k) + 0.5f), 0.0f, z});
            EXPECT_EQ(c, rows[r].drawn[static_cast<std::size_t>(k)] ? segmentRed : background) << "segment " << k;
        }
    }
}

TEST_F(GCodePasses, ARoundnessOfZeroGivesAFlatTopFacingUp)
{
    // Orthographic, so that every ray has the direction (0, 0, -1) and the matcap colour depends on
    // the normal alone; the matcap is a gradient whose red is its s and green its t coordinate.
    Entity* camera = addCamera({0.0f, 10.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f},
                               true, 6.0f);
    DynamicArray<glm::vec4> texels;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            texels.push_back({(static_cast<float>(column) + 0.5f) / 16.0f, (static_cast<float>(row) + 0.5f) / 16.0f,
                              0.5f, 1.0f});
    BitmapImage gradient(texels, 16, 16, 1);

    const float radius = 0.3f;
    const SegmentMesh flat = straightStrip(2, -1.0f, 2.0f, -0.8f, radius, 0.1f);
    const SegmentMesh round = straightStrip(2, -1.0f, 2.0f, 0.8f, radius, 0.1f);
    TestTechnique& flatTop = segments<GCodePass>(camera);
    flatTop.set(0, "TopRoundness", 0.0f);
    TestTechnique& roundTop = segments<GCodePass>(camera);
    roundTop.set(0, "TopRoundness", 1.0f);
    // A flat top whose rim is marked by a dark line (the colour becomes the distance into the top).
    const SegmentMesh rimmed = straightStrip(2, -1.0f, 2.0f, -2.2f, radius, 0.1f);
    TestTechnique& rimmedTop = segments<GCodePass>(camera);
    rimmedTop.set(0, "ContourStyle", 1u);
    rimmedTop.set(0, "ContourThickness", 0.8f);
    addTextured(flat, flatTop, {&gradient, whiteTable.get()});
    addTextured(round, roundTop, {&gradient, whiteTable.get()});
    addTextured(rimmed, rimmedTop, {&gradient, whiteTable.get()});
    const Picture picture = frame();

    // The matcap coordinates of the view's up direction seen along (0, 0, -1).
    const glm::mat4& view = camera->component<CameraComponent>()->view;
    const glm::vec3 up = glm::normalize(glm::mat3(view) * glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 w = glm::reflect(glm::vec3(0.0f, 0.0f, -1.0f), up);
    const float m = 2.0f * glm::length(glm::vec3(w.x, w.y, w.z + 1.0f));
    const Rgba8 expected{static_cast<uint8_t>((w.x / m + 0.5f) * 255.0f),
                         static_cast<uint8_t>((0.5f - w.y / m) * 255.0f), 128, 255};
    // Points of the flat top across the bead and along it: all show the up normal.
    for (const glm::vec3 point : {glm::vec3(0.0f, 0.0f, -0.8f), glm::vec3(0.0f, 0.0f, -0.92f),
                                  glm::vec3(0.0f, 0.0f, -0.68f), glm::vec3(0.6f, 0.0f, -0.8f)}) {
        SCOPED_TRACE(point.z);
        EXPECT_TRUE(near(at(picture, camera, point), expected, 9)) << at(picture, camera, point) << " " << expected;
    }
    // The rimmed top: its centre line as the plain flat top, its rim darkened.
    EXPECT_TRUE(near(at(picture, camera, {0.0f, 0.0f, -2.2f}), expected, 9)) << at(picture, camera, {0.0f, 0.0f, -2.2f});
    // (r is measured where the ray meets the rounded bead above the flat top: seen obliquely, 0.54
    // at the far rim and near 0.1 at the near one.)
    for (const float side : {-0.27f, 0.27f}) {
        SCOPED_TRACE(side);
        const Rgba8 rim = at(picture, camera, {0.0f, 0.0f, -2.2f + side});
        EXPECT_LT(rim.r, expected.r * 0.62f + 2.0f) << rim;
        EXPECT_LT(rim.g, expected.g * 0.62f + 2.0f) << rim;
    }
    // The rounded bead's normals turn across it.
    const Rgba8 left = at(picture, camera, {0.0f, 0.0f, 0.65f});
    const Rgba8 right = at(picture, camera, {0.0f, 0.0f, 0.95f});
    EXPECT_FALSE(near(left, right, 6)) << left << " " << right;
}

// Seen level (every ray along the flattened top), a flat-topped bead shows its body and nothing
// above its top, whatever sign the vanishing products of the up direction and the rays take.
TEST_F(GCodePasses, ALevelViewShowsNothingAboveAFlatTop)
{
    Entity* camera = addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f},
                               true, 3.0f);
    const SegmentMesh bead = straightStrip(2, -1.0f, 2.0f, 0.0f, 0.3f, 0.1f);
    // The up direction as the view gives it, and turned over (the bead then hangs from its path);
    // both are exactly perpendicular to the rays.
    const struct {
        const char* what;
        glm::vec3 up;
    } rows[] = {{"upright", glm::vec3(0.0f, 1.0f, 0.0f)}, {"turned over", glm::vec3(-0.0f, -1.0f, 0.0f)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TestTechnique& flat = segments<GCodePass>(camera);
        flat.set(0, "WorldUp", row.up);
        flat.set(0, "TopRoundness", 0.0f);
        Entity* drawn = addTextured(bead, flat, {whiteMatcap.get(), redTable.get()});
        const Picture picture = frame();
        picture.save(std::string("gcode-level-flat-top-") + (row.up.y > 0.0f ? "upright" : "turned") + ".png");
        // The axis lies 0.1 below the path (the top), the bead reaches 0.3 round it.
        const float side = row.up.y;
        EXPECT_EQ(at(picture, camera, {0.0f, 0.1f * side, 0.0f}), background) << "above the flat top";
        EXPECT_EQ(at(picture, camera, {0.0f, -0.2f * side, 0.0f}), segmentRed) << "the body";
        engine.destroyEntity(drawn);
    }
}

TEST_F(GCodePasses, TheCutModelShowsItsCapOnlyWhenTheCutIsInside)
{
    Entity* camera = addCamera({0.0f, 6.0f, 6.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f});
    const ShadedMesh cube = boxMesh({0.0f, 1.0f, 0.0f}, glm::vec3(1.0f));
    const FullscreenQuadMesh<float> screen;
    const glm::vec4 orange(0.9f, 0.5f, 0.2f, 1.0f);
    const Rgba8 capBlue{0, 0, 255, 255};

    TestTechnique& model = technique(std::make_shared<SLSModelPass>());
    model.set(0, "Color", orange);
    TestTechnique& cover = technique(std::make_shared<SLSModelCoverPass>());
    cover.set(0, "Color", glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    addModel(cube, model);
    addModel(screen, cover);

    for (const float height : {1.0f, 3.0f}) {
        SCOPED_TRACE(height);
        model.set(0, "MaxHeight", height);
        cover.set(0, "MaxHeight", height);
        const Picture picture = frame();
        const Rgba8 front = at(picture, camera, {0.0f, 0.5f, 1.0f});
        EXPECT_GT(front.r, 200) << "the front face below the cut is shaded: " << front;
        EXPECT_LT(front.b, 100) << front;
        if (height < 2.0f) {
            picture.save("cut-model.png");
            EXPECT_EQ(at(picture, camera, {0.0f, 1.0f, 0.0f}), capBlue);
            EXPECT_EQ(at(picture, camera, {0.7f, 1.0f, -0.7f}), capBlue);
            // Above the cut nothing remains: the background shows over the cube's removed top.
            EXPECT_EQ(at(picture, camera, {0.0f, 1.8f, -1.0f}), background);
        } else {
            EXPECT_EQ(picture.count(capBlue), 0u) << "no pixel has an odd count above a closed model";
            const Rgba8 top = at(picture, camera, {0.0f, 2.0f, 0.0f});
            EXPECT_GT(top.r, 200) << top;
        }
    }
}

TEST_F(GCodePasses, CapsulesPrismsAndTheCutModelTogether)
{
    // A small print: a square perimeter of four layers as capsules, the same as prisms beside it,
    // and the model cut at the second layer.
    Entity* camera = addCamera({0.0f, 5.0f, 7.0f}, {0.0f, 0.3f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f});
    Image matcap(TARN_SOURCE_ROOT "/assets/printer/matcap.dds", false);
    BitmapImage ramp(DynamicArray<glm::vec4>{{0.9f, 0.2f, 0.1f, 1.0f}, {0.95f, 0.75f, 0.1f, 1.0f},
                                             {0.2f, 0.7f, 0.3f, 1.0f}, {0.2f, 0.4f, 0.9f, 1.0f}},
                     4, 1, 1);
    ramp.setSamplerName("ColorSampler");

    const auto perimeter = [](glm::vec3 centre) {
        SegmentMesh mesh;
        const float layer = 0.2f;
        const float half = 0.8f;
        mesh.add(centre + glm::vec3(-half, layer, -half), 0.0f, 0.1f, 2, 0.125f);
        for (int l = 1; l <= 4; ++l) {
            const float y = layer * static_cast<float>(l);
            const float colour = (static_cast<float>(l - 1) + 0.5f) / 4.0f;
            const glm::vec3 corners[] = {{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}};
            mesh.add(centre + corners[0], 0.0f, 0.1f, 2, colour); // travel up to the layer
            for (int c = 1; c <= 4; ++c)
                mesh.add(centre + corners[c % 4], 0.2f, 0.1f, 1, colour);
        }
        return mesh;
    };
    const SegmentMesh capsules = perimeter({-1.5f, 0.0f, 0.0f});
    const SegmentMesh prisms = perimeter({1.5f, 0.0f, 0.0f});
    TestTechnique& capsuleLook = segments<GCodePass>(camera);
    TestTechnique& prismLook = segments<GCodeSimplePass>(camera);
    for (TestTechnique* look : {&capsuleLook, &prismLook}) {
        look->set(0, "ContourStyle", 2u);
        look->set(0, "TopRoundness", 0.3f);
        look->set(0, "TravelRadius", 0.03f);
    }
    addTextured(capsules, capsuleLook, {&matcap, &ramp});
    addTextured(prisms, prismLook, {&matcap, &ramp});

    const ShadedMesh cube = boxMesh({0.0f, 0.0f, 0.0f}, {0.5f, 0.6f, 0.5f});
    TestTechnique& cut = technique(std::make_shared<SLSModelPass>());
    cut.set(0, "Color", glm::vec4(0.6f, 0.6f, 0.65f, 1.0f));
    cut.set(0, "MaxHeight", 0.4f);
    TestTechnique& cover = technique(std::make_shared<SLSModelCoverPass>());
    cover.set(0, "Color", glm::vec4(0.3f, 0.5f, 0.9f, 1.0f));
    cover.set(0, "MaxHeight", 0.4f);
    const glm::vec3 cubePlace(0.0f, 0.6f, 2.0f);
    addModel(cube, cut, cubePlace);
    const FullscreenQuadMesh<float> screen;
    addModel(screen, cover);

    const Picture picture = frame();
    picture.save("gcode-passes.png");

    // The top layer's beads take the ramp's last entry (bluish) in both looks; the cut cube shows
    // its cap colour at the cut.
    for (const float x : {-1.5f, 1.5f}) {
        SCOPED_TRACE(x);
        const Rgba8 top = at(picture, camera, {x, 0.8f, 0.8f});
        EXPECT_GT(top.b, top.r) << top;
        EXPECT_NE(top, background);
    }
    const Rgba8 cap = at(picture, camera, cubePlace + glm::vec3(0.0f, 0.4f - 0.6f, 0.0f));
    EXPECT_TRUE(near(cap, Rgba8{77, 128, 230, 255}, 1)) << cap;
}

} // namespace
} // namespace tarn::_3d::test::gcode
