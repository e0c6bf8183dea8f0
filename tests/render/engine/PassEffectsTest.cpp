#include <cmath>

#include "render/engine/SceneTestSupport.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/techniques/CombinePasses.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/ModelPasses.h"
#include "render/scene/techniques/OverlayPasses.h"

// What single passes do to the picture, in whole frames: the brush tint, the bed shadow that darkens
// a pixel once, the shadow-volume tint, the silhouette outline and the dial's sector.
namespace tarn::_3d::test::effects {
namespace {

const RenderViewport wholeView{0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f};
const Rgba8 background = rgba8({0.98f, 0.98f, 0.98f, 1.0f});
const glm::vec4 noAmbient(0.0f, 0.0f, 0.0f, 1.0f);

Rgba8 colourOf(glm::vec3 c)
{
    return rgba8({c.r, c.g, c.b, 1.0f});
}

// A square in the plane z = 0, facing +z.
ShadedMesh square(float x0, float y0, float x1, float y1, float z = 0.0f)
{
    ShadedMesh mesh;
    mesh.addQuad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z});
    return mesh;
}

class PassEffects : public SceneTest {
protected:
    // Orthographic along -z, 4 units high: 128 pixels per unit, the origin at pixel (256, 256).
    void lookAlongZ() { addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView, true, 4.0f, 0, 1.0f, 101.0f); }

    // An opaque unlit surface of the colour (white matcap, no ambient light).
    TestTechnique& flat(glm::vec3 colour)
    {
        auto pass = std::make_shared<ModelPass>();
        TestTechnique& t = technique(pass);
        t.set(0, "Color", glm::vec4(colour, 1.0f));
        t.set(0, "AmbientLight", noAmbient);
        return t;
    }
};

TEST_F(PassEffects, TheBrushTintsWhatLiesStrictlyWithinItsRadius)
{
    lookAlongZ();
    TestTechnique& brushed = flat(glm::vec3(0.2f));
    brushed.set(0, "BrushRadius", 0.5f);
    brushed.set(0, "BrushPosition", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    brushed.set(0, "BrushColor", glm::vec4(0.0f, 1.0f, 0.0f, 0.5f));
    const ShadedMesh surface = square(-1.5f, -1.5f, 1.5f, 1.5f);
    addModel(surface, brushed);
    const Picture picture = frame();
    // 0.5 units are 64 pixels.
    const Rgba8 tinted = colourOf({0.2f, 0.7f, 0.2f});
    EXPECT_TRUE(near(picture.at(256, 256), tinted, 1)) << picture.at(256, 256);
    EXPECT_TRUE(near(picture.at(256 + 60, 256), tinted, 1)) << picture.at(256 + 60, 256);
    EXPECT_EQ(picture.at(256 + 68, 256), colourOf(glm::vec3(0.2f)));
    EXPECT_EQ(picture.at(256, 256 - 68), colourOf(glm::vec3(0.2f)));
}

TEST_F(PassEffects, OverlappingShadowsDarkenTheBedOnce)
{
    // Looking down on the bed (screen up is world -z), 4 units across.
    addCamera({0.0f, 10.0f, 0.01f}, {0.0f, 0.0f, 0.0f}, wholeView, true, 4.0f, 0, 1.0f, 101.0f);
    ShadedMesh bed;
    bed.addQuad({-2.0f, -0.02f, 2.0f}, {2.0f, -0.02f, 2.0f}, {2.0f, -0.02f, -2.0f}, {-2.0f, -0.02f, -2.0f});
    addModel(bed, flat(glm::vec3(0.5f)));
    TestTechnique& shadow = technique(std::make_shared<ModelShadowPass>());
    const ShadedMesh left = boxMesh({-0.4f, 1.0f, 0.0f}, glm::vec3(0.5f));
    const ShadedMesh right = boxMesh({0.4f, 1.0f, 0.0f}, glm::vec3(0.5f));
    addModel(left, shadow);
    addModel(right, shadow);
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(std::make_shared<TransparencyCombinePass>()));
    const Picture picture = frame();
    picture.save("bed-shadows.png");
    // Black at alpha 0.4 over grey 0.5: 0.3, however many shadow triangles cover the pixel.
    const Rgba8 shaded = colourOf(glm::vec3(0.3f));
    EXPECT_TRUE(near(picture.at(256, 256), shaded, 2)) << picture.at(256, 256);
    EXPECT_TRUE(near(picture.at(256 + 100, 256), shaded, 2)) << picture.at(256 + 100, 256);
    EXPECT_EQ(picture.at(256 + 150, 256), colourOf(glm::vec3(0.5f)));
}

TEST_F(PassEffects, AShadowVolumeTintsTheSurfaceInsideIt)
{
    lookAlongZ();
    const ShadedMesh wall = square(-2.0f, -2.0f, 2.0f, 2.0f);
    addModel(wall, flat(glm::vec3(0.5f)));
    // A box through the wall: its back face lies behind the wall's visible surface.
    const ShadedMesh volume = boxMesh(glm::vec3(0.0f), {0.5f, 0.5f, 1.0f});
    addModel(volume, technique(std::make_shared<ShadowVolumeStencilPass>()));
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(std::make_shared<ShadowVolumeColorPass>()));
    const Picture picture = frame();
    EXPECT_EQ(picture.at(256, 256), colourOf({0.2f, 0.0f, 0.1f}));
    EXPECT_EQ(picture.at(256 + 56, 256 - 56), colourOf({0.2f, 0.0f, 0.1f}));
    EXPECT_EQ(picture.at(256 + 72, 256), colourOf(glm::vec3(0.5f)));
}

TEST_F(PassEffects, TheOutlineShowsOnlyOutsideTheMarkedSilhouette)
{
    lookAlongZ();
    auto outlined = std::make_shared<OutlinedModelPass>();
    auto outline = std::make_shared<OutlinePass>();
    TestTechnique& selected = technique(outlined, outline);
    selected.set(0, "Color", glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    selected.set(0, "AmbientLight", noAmbient);
    selected.set(1, "Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    selected.set(1, "LineWidth", 8.0f);
    const ShadedMesh surface = square(-1.0f, -1.0f, 1.0f, 1.0f);
    addModel(surface, selected);
    const Picture picture = frame();
    picture.save("outline.png");
    const Rgba8 red = rgba8({1.0f, 0.0f, 0.0f, 1.0f});
    const Rgba8 inside = colourOf({0.2f, 0.4f, 0.6f});
    // The square spans pixels 128 to 384; the outline reaches 4 pixels beyond.
    EXPECT_EQ(picture.at(386, 256), red);
    EXPECT_EQ(picture.at(256, 125), red);
    EXPECT_EQ(picture.at(380, 256), inside);
    // The diagonal edge runs through the middle, where the stencil mark hides it.
    EXPECT_EQ(picture.at(256, 256), inside);
    EXPECT_EQ(picture.at(392, 256), background);
}

// A translucent model is drawn into images of their own: the mask pass marks its silhouette in the
// frame's stencil, and the outline leaves it out as it does an opaque model's.
TEST_F(PassEffects, TheOutlineOfATranslucentModelShowsOnlyOutsideItsMask)
{
    lookAlongZ();
    const ShadedMesh surface = square(-1.0f, -1.0f, 1.0f, 1.0f);
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(std::make_shared<TransparencyCombinePass>()));
    auto glass = std::make_shared<TransparentModelPass>();
    auto outline = std::make_shared<OutlinePass>();
    auto mask = std::make_shared<OutlineMaskPass>();
    TestTechnique& selected = technique(glass, outline, mask);
    selected.set(0, "Color", glm::vec4(0.2f, 0.4f, 0.6f, 0.5f));
    selected.set(0, "AmbientLight", noAmbient);
    selected.set(1, "Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    selected.set(1, "LineWidth", 8.0f);
    addModel(surface, selected);
    const Rgba8 red = rgba8({1.0f, 0.0f, 0.0f, 1.0f});
    for (const bool masked : {true, false}) {
        SCOPED_TRACE(masked ? "masked" : "without the mask");
        selected.passes()[2].second = masked;
        resources().updateTechnique(&selected);
        const Picture picture = frame();
        if (masked)
            picture.save("translucent-outline.png");
        EXPECT_EQ(picture.at(386, 256), red) << "outside the silhouette";
        EXPECT_EQ(picture.at(256, 125), red);
        EXPECT_EQ(picture.at(392, 256), background);
        // The diagonal edge through the middle, and the inner half of the border's line.
        EXPECT_EQ(picture.at(256, 256) == red, !masked) << picture.at(256, 256);
        EXPECT_EQ(picture.at(382, 256) == red, !masked) << picture.at(382, 256);
        EXPECT_NE(picture.at(256 + 60, 256 - 20), red) << "translucent inside";
    }
}

TEST_F(PassEffects, TheDialShowsItsSectorClockwiseFromTheTop)
{
    // The unit square with texture coordinates equal to x and y, 256 pixels per unit.
    addCamera({0.5f, 0.5f, 10.0f}, {0.5f, 0.5f, 0.0f}, wholeView, true, 2.0f, 0, 1.0f, 101.0f);
    const ShadedMesh dial = square(0.0f, 0.0f, 1.0f, 1.0f);
    TestTechnique& dialer = technique(std::make_shared<DialerPass>());
    addModel(dial, dialer);
    const Rgba8 white = rgba8({1.0f, 1.0f, 1.0f, 1.0f});
    // (0.75, 0.25) lies 3/8 of a turn from the top, (0.25, 0.75) 7/8.
    const uint32_t lowerRightX = 128 + 192, lowerRightY = 128 + 64;
    const uint32_t upperLeftX = 128 + 64, upperLeftY = 128 + 192;
    struct Case {
        float percentage;
        bool lowerRight;
        bool upperLeft;
    };
    for (const Case c : {Case{0.0f, false, false}, Case{0.5f, true, false}, Case{1.0f, true, true}}) {
        dialer.set(0, "Percentage", c.percentage);
        const Picture picture = frame();
        EXPECT_EQ(picture.at(lowerRightX, lowerRightY), c.lowerRight ? white : background) << c.percentage;
        EXPECT_EQ(picture.at(upperLeftX, upperLeftY), c.upperLeft ? white : background) << c.percentage;
    }
}

TEST_F(PassEffects, AHudTechniqueDrawsAfterTheOthersOfItsGroup)
{
    lookAlongZ();
    // Two coplanar squares: the one whose technique holds a HUD pass (switched off) is batched
    // after the other, so it wins the depth tie although it was added first.
    auto green = std::make_shared<ModelPass>();
    auto pivot = std::make_shared<PivotPass>();
    TestTechnique& late = technique(green, pivot);
    late.set(0, "Color", glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    late.set(0, "AmbientLight", noAmbient);
    late.passes()[1].second = false;
    const ShadedMesh surface = square(-1.0f, -1.0f, 1.0f, 1.0f);
    addModel(surface, late);
    addModel(surface, flat({1.0f, 0.0f, 0.0f}));
    const Picture picture = frame();
    EXPECT_EQ(picture.at(256, 256), rgba8({0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(renderer->lastFrame().hud, 0u);
}

} // namespace
} // namespace tarn::_3d::test::effects
