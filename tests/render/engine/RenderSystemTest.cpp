#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Any.h"
#include "render/engine/SceneTestSupport.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/meshes/SimpleMeshes.h"
#include "render/scene/techniques/CombinePasses.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/ModelPasses.h"
#include "render/scene/techniques/OverlayPasses.h"

// Whole frames of the render system on llvmpipe: what each expectation computes comes from the
// scene (projected corners, the transparency formula, the line's width and caps).
namespace tarn::_3d::test::frames {
namespace {

constexpr float sixtyDegrees = 1.0471976f;
const RenderViewport wholeView{0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f};
const Rgba8 background = rgba8({0.98f, 0.98f, 0.98f, 1.0f});

Rgba8 colourOf(glm::vec3 c)
{
    return rgba8({c.r, c.g, c.b, 1.0f});
}

// The convex hull of points, counter-clockwise (monotone chain).
std::vector<glm::vec2> convexHull(std::vector<glm::vec2> points)
{
    std::sort(points.begin(), points.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<glm::vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (const glm::vec2& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        const glm::vec2& p = points[i];
        while (k >= t && cross(hull[k - 2], hull[k - 1], p) <= 0.0f)
            --k;
        hull[k++] = p;
    }
    hull.resize(k - 1);
    return hull;
}

// Distance of the point inside the convex counter-clockwise polygon to its border; negative outside.
float insideDistance(const std::vector<glm::vec2>& hull, glm::vec2 p)
{
    float distance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const glm::vec2 a = hull[i];
        const glm::vec2 b = hull[(i + 1) % hull.size()];
        const glm::vec2 edge = glm::normalize(b - a);
        const glm::vec2 inward(-edge.y, edge.x);
        distance = std::min(distance, glm::dot(p - a, inward));
    }
    return distance;
}

class RenderFrame : public SceneTest {
protected:
    // A green quad at depth 5 and, behind it at depth -5, a smaller magenta one drawn by the HUD
    // pivot pass, seen from z = 10.
    void addHudScene(const std::shared_ptr<ModelPass>& model, const std::shared_ptr<PivotPass>& pivot)
    {
        nearQuad.addQuad({-2.0f, -2.0f, 5.0f}, {2.0f, -2.0f, 5.0f}, {2.0f, 2.0f, 5.0f}, {-2.0f, 2.0f, 5.0f});
        TestTechnique& solid = technique(model);
        solid.set(0, "Color", glm::vec4(0.0f, 0.6f, 0.0f, 1.0f));
        addModel(nearQuad, solid);
        farQuad.addQuad({-1.0f, -1.0f, -5.0f}, {1.0f, -1.0f, -5.0f}, {1.0f, 1.0f, -5.0f}, {-1.0f, 1.0f, -5.0f});
        TestTechnique& marker = technique(pivot);
        marker.set(0, "Color", glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
        addModel(farQuad, marker);
    }
    // The HUD quad in the middle over the nearer green one around it.
    static void expectHudScene(const Picture& picture)
    {
        EXPECT_EQ(picture.at(256, 256), rgba8({1.0f, 0.0f, 1.0f, 1.0f}));
        EXPECT_TRUE(near(picture.at(256, 400), colourOf({0.0f, 0.66f, 0.0f}), 2)) << picture.at(256, 400);
    }

    ShadedMesh nearQuad;
    ShadedMesh farQuad;
};

TEST_F(RenderFrame, AnEmptySceneClearsToTheBackgroundAndAMinimisedViewDrawsNothing)
{
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    const Picture empty = frame();
    EXPECT_EQ(empty.count(background), std::size_t(viewSize) * viewSize);
    EXPECT_TRUE(renderer->lastFrame().drawn);
    ASSERT_NE(renderer->worldDepthImage(), nullptr);

    // Width 0: no targets, the view keeps what it shows, nothing reaches GL.
    renderer->resize(0, viewSize);
    EXPECT_FALSE(renderer->hasTargets());
    EXPECT_EQ(log().count("Assertion failed [width != 0 && height != 0]"), 1);
    const std::array<float, 4> marker{0.0f, 1.0f, 0.0f, 1.0f};
    submitCommands(device(), [&](RenderCommandList& list) {
        beginTarget(list, *view);
        clearColor(list, *view, marker);
    });
    EXPECT_EQ(frame().count(rgba8(marker)), std::size_t(viewSize) * viewSize);
    EXPECT_FALSE(renderer->lastFrame().drawn);

    renderer->resize(viewSize, viewSize);
    EXPECT_EQ(frame().count(background), std::size_t(viewSize) * viewSize);
}

TEST_F(RenderFrame, ACubeCoversItsProjectedSilhouetteAndAnOpenBoxShowsRedInside)
{
    Entity* camera = addCamera({3.0f, 4.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    const ShadedMesh cube = boxMesh(glm::vec3(0.0f), glm::vec3(1.0f));
    TestTechnique& shaded = technique(std::make_shared<ModelPass>());
    const glm::vec3 colour(0.2f, 0.5f, 0.8f);
    shaded.set(0, "Color", glm::vec4(colour, 1.0f));
    Entity* entity = addModel(cube, shaded);
    const glm::mat3 rotation = glm::mat3(glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0.3f, 1.0f, 0.1f)));
    entity->component<TransformComponent>()->rotation = rotation;
    const Picture picture = frame();
    picture.save("cube-silhouette.png");

    // Front faces: white matcap plus the default ambient 0.1, so 1.1 times the colour.
    const Rgba8 lit = colourOf(colour * 1.1f);
    std::vector<glm::vec2> corners;
    const glm::mat4 viewProjection = camera->component<CameraComponent>()->viewProjection;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        corners.emplace_back(RenderSystemBase::computeScreenPosition(viewProjection, wholeView, rotation * corner));
    }
    const std::vector<glm::vec2> hull = convexHull(corners);
    std::size_t inside = 0;
    for (uint32_t y = 0; y < viewSize; ++y) {
        for (uint32_t x = 0; x < viewSize; ++x) {
            const float d = insideDistance(hull, {x + 0.5f, y + 0.5f});
            if (d > 1.0f) {
                ++inside;
                ASSERT_TRUE(near(picture.at(x, y), lit, 2)) << x << ", " << y << ": " << picture.at(x, y);
            } else if (d < -1.0f) {
                ASSERT_EQ(picture.at(x, y), background) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(inside, 5000u);

    // Without its front face the box shows its inner faces, back faces all, in pure red.
    engine.destroyEntity(entity);
    camera->component<TransformComponent>()->translation = {0.0f, 0.0f, 10.0f};
    camera->component<TransformComponent>()->rotation = glm::mat3(1.0f);
    const ShadedMesh open = boxMesh(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    addModel(open, shaded);
    const Picture inner = frame();
    inner.save("open-box.png");
    for (uint32_t y = 236; y < 276; ++y)
        for (uint32_t x = 236; x < 276; ++x)
            ASSERT_EQ(inner.at(x, y), rgba8({1.0f, 0.0f, 0.0f, 1.0f})) << x << ", " << y;
}

// Two translucent quads over an opaque one, with an orthographic camera, so that window depth is
// linear in the distance: each pixel must be the weighted blend the formula gives.
class Transparency : public SceneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        RenderSystem::forceSampleCount(GetParam());
        SceneTest::SetUp();
    }
};

TEST_P(Transparency, TranslucentQuadsBlendByTheirWeightsOverTheOpaqueOne)
{
    const bool forcedSingle = GetParam() == 1;
    // Eye at y = 2 looking along -z; near 1, far 101: window depth = (distance - 1) / 100.
    addCamera({0.0f, 2.0f, 10.0f}, {0.0f, 2.0f, 0.0f}, wholeView, true, 4.0f, 0, 1.0f, 101.0f);
    const auto quad = [](float x0, float x1, float z) {
        ShadedMesh mesh;
        mesh.addQuad({x0, 1.0f, z}, {x1, 1.0f, z}, {x1, 3.0f, z}, {x0, 3.0f, z});
        return mesh;
    };
    const glm::vec3 opaque(0.2f, 0.3f, 0.9f);
    const glm::vec3 c1(1.0f, 0.2f, 0.1f);
    const glm::vec3 c2(0.1f, 0.9f, 0.2f);
    const float a1 = 0.5f;
    const float a2 = 0.6f;
    const glm::vec4 noAmbient(0.0f, 0.0f, 0.0f, 1.0f);

    ShadedMesh back;
    back.addQuad({-3.0f, -1.0f, -71.0f}, {3.0f, -1.0f, -71.0f}, {3.0f, 5.0f, -71.0f}, {-3.0f, 5.0f, -71.0f});
    TestTechnique& solid = technique(std::make_shared<ModelPass>());
    solid.set(0, "Color", glm::vec4(opaque, 1.0f));
    solid.set(0, "AmbientLight", noAmbient);
    addModel(back, solid);

    const ShadedMesh near1 = quad(-1.5f, 0.5f, -11.0f); // distance 21: depth 0.2
    const ShadedMesh near2 = quad(-0.5f, 1.5f, -31.0f); // distance 41: depth 0.4
    TestTechnique& glass1 = technique(std::make_shared<TransparentModelPass>());
    glass1.set(0, "Color", glm::vec4(c1, a1));
    glass1.set(0, "AmbientLight", noAmbient);
    TestTechnique& glass2 = technique(std::make_shared<TransparentModelPass>());
    glass2.set(0, "Color", glm::vec4(c2, a2));
    glass2.set(0, "AmbientLight", noAmbient);
    addModel(near1, glass1);
    addModel(near2, glass2);

    auto combinePass = std::make_shared<TransparencyCombinePass>();
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(combinePass));

    const Picture picture = frame();
    const unsigned samples = RenderSystem::sampleCount();
    picture.save(samples > 1 ? "transparency-4x.png" : "transparency-1x.png");
    if (forcedSingle) {
        EXPECT_EQ(samples, 1u);
    } else {
        EXPECT_GT(samples, 1u) << "llvmpipe offers multisampled targets";
    }
    EXPECT_EQ(renderer->lastFrame().transparent, 2u);
    EXPECT_EQ(renderer->lastFrame().combine, 1u);

    const auto weight = [](float a, float depth) { return a * std::max(0.01f, 3000.0f * std::pow(1.0f - depth, 3.0f)); };
    const float w1 = weight(a1, 0.2f);
    const float w2 = weight(a2, 0.4f);
    const glm::vec3 average = (c1 * a1 * w1 + c2 * a2 * w2) / (a1 * w1 + a2 * w2);
    const float revealage = (1.0f - a1) * (1.0f - a2);
    struct Expectation {
        const char* what;
        uint32_t x;
        uint32_t y;
        glm::vec3 colour;
    };
    // 128 pixels per unit, x = 0 at pixel 256, y = 2 at pixel 256.
    const Expectation expectations[] = {
        {"both quads", 256, 256, average * (1.0f - revealage) + opaque * revealage},
        {"the nearer quad alone", 140, 256, c1 * a1 + opaque * (1.0f - a1)},
        {"the farther quad alone", 372, 256, c2 * a2 + opaque * (1.0f - a2)},
        {"no quad", 256, 20, opaque},
    };
    for (const Expectation& e : expectations) {
        const Rgba8 expected = colourOf(e.colour);
        EXPECT_TRUE(near(picture.at(e.x, e.y), expected, 2))
            << e.what << ": " << picture.at(e.x, e.y) << " instead of " << expected;
        // The combined picture stays opaque.
        EXPECT_EQ(picture.at(e.x, e.y).a, 255) << e.what;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleCounts, Transparency, ::testing::Values(1u, 0u),
                         [](const auto& info) { return info.param == 1 ? std::string("Single") : std::string("FromDevice"); });

TEST_F(RenderFrame, HudPassesDrawOverNearerGeometry)
{
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    addHudScene(std::make_shared<ModelPass>(), std::make_shared<PivotPass>());
    expectHudScene(frame());
    EXPECT_EQ(renderer->lastFrame().hud, 1u);
}

TEST_F(RenderFrame, CamerasDrawOnlyTheirWorldAndCulledSpheresAreNotDrawn)
{
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    const ShadedMesh cube = boxMesh(glm::vec3(0.0f), glm::vec3(0.5f));
    TestTechnique& shaded = technique(std::make_shared<ModelPass>());
    addModel(cube, shaded, glm::vec3(0.0f), 1, 0.87f);
    EXPECT_EQ(frame().count(background), std::size_t(viewSize) * viewSize);
    EXPECT_EQ(renderer->lastFrame().opaque, 0u);

    // At distance 10 the left plane is at x = -10 tan 30 degrees; its normal makes 30 degrees with
    // +x. One sphere lies 0.05 beyond its radius outside, one 0.05 within.
    const float edge = -10.0f * std::tan(sixtyDegrees / 2.0f);
    const float radius = 0.87f;
    const float cosine = std::cos(sixtyDegrees / 2.0f);
    addModel(cube, shaded, {edge - (radius + 0.05f) / cosine, 0.0f, 0.0f}, 0, radius);
    frame();
    EXPECT_EQ(renderer->lastFrame().opaque, 0u);
    addModel(cube, shaded, {edge - (radius - 0.05f) / cosine, 0.0f, 0.0f}, 0, radius);
    frame();
    EXPECT_EQ(renderer->lastFrame().opaque, 1u);

    // A camera of world 1 draws the first cube.
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView, false, sixtyDegrees, 1);
    frame();
    EXPECT_EQ(renderer->lastFrame().opaque, 2u);
}

TEST_F(RenderFrame, OnlyEnabledNonPickPassesAreBatchedAndCombineNeedsTransparency)
{
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    const ShadedMesh cube = boxMesh(glm::vec3(0.0f), glm::vec3(0.5f));
    TestTechnique& both = technique(std::make_shared<ModelPass>(), std::make_shared<PickPass>());
    addModel(cube, both);
    addModel(cube, both);
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(std::make_shared<TransparencyCombinePass>()));
    frame();
    EXPECT_EQ(renderer->lastFrame().opaque, 2u);
    EXPECT_EQ(renderer->lastFrame().combine, 0u);
    both.passes()[0].second = false;
    resources().updateTechnique(&both);
    EXPECT_EQ(frame().count(background), std::size_t(viewSize) * viewSize);
    EXPECT_EQ(renderer->lastFrame().opaque, 0u);
}

// A model pass whose fragment stage does not compile.
class UncompilablePass : public ModelPass {
public:
    ShaderSource fragmentShader() const override { return "void main() { FragColor = vec4(0.5) }"; }
};

TEST_F(RenderFrame, APassSwitchedOnLaterIsMadeForTheFirstFrameThatDrawsIt)
{
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    const ShadedMesh cube = boxMesh(glm::vec3(0.0f), glm::vec3(0.5f));
    auto first = std::make_shared<ModelPass>();
    auto later = std::make_shared<OutlinedModelPass>();
    auto broken = std::make_shared<UncompilablePass>();
    TestTechnique& look = technique(first, later, broken);
    look.passes()[1].second = false;
    look.passes()[2].second = false;
    addModel(cube, look);
    // The technique's switched-on pass is made when it reaches the renderer, the others are not.
    EXPECT_NE(first->pipeline(), nullptr);
    EXPECT_EQ(later->pipeline(), nullptr);
    frame();
    EXPECT_EQ(later->pipeline(), nullptr) << "a pass that is off is never made";
    EXPECT_EQ(renderer->lastFrame().opaque, 1u);

    look.passes()[1].second = true;
    resources().updateTechnique(&look);
    const Picture both = frame();
    EXPECT_NE(later->pipeline(), nullptr);
    EXPECT_EQ(renderer->lastFrame().opaque, 2u);
    EXPECT_LT(both.count(background), std::size_t(viewSize) * viewSize);

    // A pass that does not compile is logged once and left out; the frame draws the others.
    expectProblems();
    look.passes()[2].second = true;
    resources().updateTechnique(&look);
    frame();
    frame();
    EXPECT_EQ(broken->pipeline(), nullptr);
    EXPECT_TRUE(broken->failed());
    EXPECT_EQ(log().count("Fatal! Error compiling shader"), 1);
    EXPECT_EQ(log().count("UncompilablePass is not drawn"), 1);
    EXPECT_EQ(frame().count(background), both.count(background)) << "the working passes draw as before";
}

TEST_F(RenderFrame, WithFirstDrawsSpreadAFrameOfSeveralNewPassesKeepsTheLastPictureUntilTheyWereDrawnAhead)
{
    resources().setPassesMadeWhenFirstDrawn(true);
    // No time for a second pass: every frame draws one new pass ahead.
    renderer->setSpreadFirstDraws(true, std::chrono::milliseconds(0));
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    EXPECT_EQ(frame().count(background), std::size_t(viewSize) * viewSize);

    // The HUD scene: two passes never drawn before.
    auto model = std::make_shared<ModelPass>();
    auto pivot = std::make_shared<PivotPass>();
    addHudScene(model, pivot);
    EXPECT_EQ(model->pipeline(), nullptr) << "no pass is made when its technique reaches the resources";
    EXPECT_EQ(pivot->pipeline(), nullptr);

    // The first frame makes and draws the first new pass off screen and leaves the picture as it
    // was; the other pass is not even made.
    EXPECT_EQ(frame().count(background), std::size_t(viewSize) * viewSize);
    EXPECT_TRUE(renderer->lastFrame().held);
    EXPECT_FALSE(renderer->lastFrame().drawn);
    EXPECT_NE(model->pipeline(), nullptr);
    EXPECT_EQ(pivot->pipeline(), nullptr);

    // One new pass is left: the next frame draws the whole scene, as a frame without the spread does.
    const Picture picture = frame();
    EXPECT_FALSE(renderer->lastFrame().held);
    expectHudScene(picture);
    EXPECT_EQ(renderer->lastFrame().opaque, 1u);
    EXPECT_EQ(renderer->lastFrame().hud, 1u);

    // A single new pass is drawn with its frame; the combine, which draws over a transparent group
    // only, is no new pass of a frame without one.
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(std::make_shared<TransparencyCombinePass>()));
    ShadedMesh sideQuad;
    sideQuad.addQuad({4.2f, -0.5f, 0.0f}, {5.2f, -0.5f, 0.0f}, {5.2f, 0.5f, 0.0f}, {4.2f, 0.5f, 0.0f});
    TestTechnique& side = technique(std::make_shared<ModelPass>());
    side.set(0, "Color", glm::vec4(0.0f, 0.0f, 0.8f, 1.0f));
    addModel(sideQuad, side);
    const Picture third = frame();
    EXPECT_FALSE(renderer->lastFrame().held);
    EXPECT_EQ(renderer->lastFrame().opaque, 2u);
    EXPECT_LT(third.count(background), picture.count(background));
}

TEST_F(RenderFrame, WithFirstDrawsSpreadTheNewPassesDrawnAheadWithinTheBudgetLeaveTheFrameWhole)
{
    resources().setPassesMadeWhenFirstDrawn(true);
    renderer->setSpreadFirstDraws(true, std::chrono::minutes(1));
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    addHudScene(std::make_shared<ModelPass>(), std::make_shared<PivotPass>());
    // Both new passes are drawn ahead in the frame's budget; the frame then shows them.
    const Picture picture = frame();
    EXPECT_FALSE(renderer->lastFrame().held);
    EXPECT_TRUE(renderer->lastFrame().drawn);
    expectHudScene(picture);
}

// With first mesh draws spread and no time for a second batch, a frame that draws large meshes no
// frame has drawn comes in parts, the view keeping its picture until the last one; the whole scene then
// shows as a frame drawn at once shows it, and meshes drawn once are drawn at once. A frame held
// partway that meets a changed scene starts over and is drawn whole.
TEST_F(RenderFrame, WithFirstMeshDrawsSpreadAFrameOfNewMeshesComesInPartsAndShowsTheWholeScene)
{
    // Every mesh counts as large here.
    renderer->setSpreadFirstMeshDraws(true, std::chrono::milliseconds(0), 1);
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    EXPECT_EQ(frame().count(background), std::size_t(viewSize) * viewSize);
    EXPECT_FALSE(renderer->lastFrame().held) << "no mesh: nothing to spread";

    // The opaque quad in the first part, the HUD one in the second.
    addHudScene(std::make_shared<ModelPass>(), std::make_shared<PivotPass>());
    EXPECT_EQ(frame().count(background), std::size_t(viewSize) * viewSize);
    EXPECT_TRUE(renderer->lastFrame().held);
    EXPECT_FALSE(renderer->lastFrame().drawn);
    const Picture parts = frame();
    EXPECT_FALSE(renderer->lastFrame().held);
    EXPECT_TRUE(renderer->lastFrame().drawn);
    expectHudScene(parts);

    const Picture whole = frame();
    EXPECT_FALSE(renderer->lastFrame().held) << "meshes drawn once are drawn at once";
    EXPECT_EQ(whole.count(background), parts.count(background));
    expectHudScene(whole);

    // A new mesh: held after its first part; the scene changes before the next one.
    ShadedMesh sideQuad;
    sideQuad.addQuad({4.2f, -0.5f, 0.0f}, {5.2f, -0.5f, 0.0f}, {5.2f, 0.5f, 0.0f}, {4.2f, 0.5f, 0.0f});
    TestTechnique& side = technique(std::make_shared<ModelPass>());
    side.set(0, "Color", glm::vec4(0.0f, 0.0f, 0.8f, 1.0f));
    addModel(sideQuad, side);
    EXPECT_EQ(frame().count(background), whole.count(background)) << "the picture before";
    EXPECT_TRUE(renderer->lastFrame().held);
    renderer->sceneChanged();
    const Picture third = frame();
    EXPECT_FALSE(renderer->lastFrame().held) << "started over, drawn whole";
    EXPECT_LT(third.count(background), whole.count(background));
    expectHudScene(third);

    // A small mesh's first frame is drawn at once.
    renderer->setSpreadFirstMeshDraws(true, std::chrono::milliseconds(0));
    ShadedMesh lowQuad;
    lowQuad.addQuad({-5.2f, -0.5f, 0.0f}, {-4.2f, -0.5f, 0.0f}, {-4.2f, 0.5f, 0.0f}, {-5.2f, 0.5f, 0.0f});
    addModel(lowQuad, side);
    EXPECT_LT(frame().count(background), third.count(background));
    EXPECT_FALSE(renderer->lastFrame().held);
}

// The outside tint that never leaves a model out: the picture the frame draws when it draws the pass.
class DrawnExternalModelPass : public ExternalModelPass {
public:
    bool drawsNothingFor(const Entity&, const std::vector<std::byte>&) const override { return false; }
};

TEST_F(RenderFrame, TheOutsideTintLeavesOutAModelWithinItsBoxAndThePictureStaysTheSame)
{
    addCamera({0.0f, 1.5f, 4.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    const ShadedMesh cube = boxMesh(glm::vec3(0.0f), glm::vec3(0.5f));
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(std::make_shared<TransparencyCombinePass>()));
    const glm::mat3 turned = glm::mat3(glm::rotate(glm::mat4(1.0f), 0.7853982f, glm::vec3(0.0f, 1.0f, 0.0f)));
    // The fragment stage's own test reads interpolated positions that stray from the faces by its
    // rounding: where the model touches the box, some of its pixels were tinted although no part
    // of it is outside. Such a model is left out, untinted.
    struct Case {
        const char* what;
        glm::vec3 translation;
        glm::mat3 rotation;
        glm::vec4 centre;
        glm::vec4 half;
        bool leftOut;
        bool touches;
    };
    const Case cases[] = {
        {"well inside", {0.0f, 0.0f, 0.0f}, glm::mat3(1.0f), {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, true,
         false},
        {"resting on the box's floor", {0.0f, 0.0f, 0.0f}, glm::mat3(1.0f), {0.0f, 0.5f, 0.0f, 0.0f},
         {1.0f, 1.0f, 1.0f, 0.0f}, true, true},
        {"resting on the floor of a printer's box", {0.0f, 0.0f, 0.0f}, glm::mat3(1.0f), {0.0f, 124.5f, 0.0f, 0.0f},
         {125.0f, 125.0f, 125.0f, 0.0f}, true, true},
        {"a side out", {0.6f, 0.0f, 0.0f}, glm::mat3(1.0f), {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, false,
         false},
        {"turned, its corners out", {0.0f, 0.0f, 0.0f}, turned, {0.0f, 0.0f, 0.0f, 0.0f}, {0.6f, 1.0f, 0.6f, 0.0f},
         false, false},
        {"turned, inside", {0.0f, 0.0f, 0.0f}, turned, {0.0f, 0.0f, 0.0f, 0.0f}, {0.75f, 1.0f, 0.75f, 0.0f}, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Picture> pictures[2];
        for (int drawn = 0; drawn < 2; ++drawn) {
            std::shared_ptr<ExternalModelPass> pass = drawn ? std::make_shared<DrawnExternalModelPass>()
                                                            : std::make_shared<ExternalModelPass>();
            TestTechnique& tint = technique(pass);
            tint.set(0, "Color", glm::vec4(1.0f, 0.0f, 0.0f, 0.3f));
            tint.set(0, "AABBPosition", c.centre);
            tint.set(0, "AABBHalfExtent", c.half);
            Entity* entity = addModel(cube, tint, c.translation);
            entity->component<TransformComponent>()->rotation = c.rotation;
            auto* box = entity->add<MeshBoxComponent>();
            box->min = glm::vec3(-0.5f);
            box->max = glm::vec3(0.5f);
            pictures[drawn] = frame();
            EXPECT_EQ(renderer->lastFrame().transparent, drawn || !c.leftOut ? 1u : 0u);
            engine.destroyEntity(entity);
        }
        EXPECT_EQ(pictures[0]->count(background) < std::size_t(viewSize) * viewSize, !c.leftOut)
            << "only a model reaching out of its box is tinted";
        if (!c.touches) {
            EXPECT_TRUE(pictures[0]->pixels == pictures[1]->pixels) << "the frame's picture is the one the pass draws";
        }
    }
}

// A translucent pass that reads the clock: its picture changes from frame to frame.
class ClockedTransparentPass : public TransparentModelPass {
public:
    ShaderSource fragmentShader() const override
    {
        return "void main() { writeTransparentOutput(vec4(fract(TimeInSeconds), 0.0, 0.0, 0.5)); }";
    }
};

TEST_F(RenderFrame, AFrameKeepsTheTransparencyWhoseInputsItLeftAsTheyWereAndDrawsItWhenTheyChange)
{
    Entity* camera = addCamera({0.0f, 1.5f, 4.0f}, {0.0f, 0.0f, 0.0f}, wholeView);
    const ShadedMesh cube = boxMesh(glm::vec3(0.0f), glm::vec3(0.5f));
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(std::make_shared<TransparencyCombinePass>()));
    // An opaque cube above the bed, plain or outlined, casting its shadow there, and a translucent
    // box it partly hides.
    TestTechnique& solid = technique(std::make_shared<ModelPass>(), std::make_shared<OutlinedModelPass>(),
                                     std::make_shared<ModelShadowPass>());
    const glm::vec4 blue(0.2f, 0.5f, 0.8f, 1.0f);
    const glm::vec3 above(0.3f, 0.6f, 0.6f);
    Entity* model = addModel(cube, solid, above);
    TestTechnique& glass = technique(std::make_shared<TransparentModelPass>());
    const glm::vec4 amber(1.0f, 0.6f, 0.0f, 0.5f);
    addModel(cube, glass, {-0.4f, 0.3f, -0.8f});
    const auto reset = [&] {
        solid.passes()[0].second = true;
        solid.passes()[1].second = false;
        resources().updateTechnique(&solid);
        solid.set(0, "Color", blue);
        solid.set(1, "Color", blue);
        glass.set(0, "Color", amber);
        model->component<TransformComponent>()->translation = above;
        camera->component<TransformComponent>()->translation = {0.0f, 1.5f, 4.0f};
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool kept;
        bool samePicture;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, true, true},
        {"the model's tint", [&] { solid.set(0, "Color", glm::vec4(0.9f, 0.2f, 0.2f, 1.0f)); }, true, false},
        // The outlined pass only marks the model's pixels in the stencil, which the shadow does not read.
        {"the model outlined, as when it is selected",
         [&] {
             solid.passes()[0].second = false;
             solid.passes()[1].second = true;
             resources().updateTechnique(&solid);
         },
         true, true},
        {"the model moved", [&] { model->component<TransformComponent>()->translation = {0.0f, 0.6f, 0.6f}; }, false,
         false},
        {"the translucent box's colour", [&] { glass.set(0, "Color", glm::vec4(0.0f, 0.6f, 1.0f, 0.5f)); }, false,
         false},
        {"the camera moved", [&] { camera->component<TransformComponent>()->translation = {0.5f, 1.5f, 4.0f}; }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        renderer->resize(viewSize, viewSize);
        const Picture before = frame();
        EXPECT_FALSE(renderer->lastFrame().transparencyKept) << "new targets hold nothing to keep";
        c.change();
        const Picture after = frame();
        EXPECT_EQ(renderer->lastFrame().transparencyKept, c.kept);
        // The same frame drawn whole, in new targets.
        renderer->resize(viewSize, viewSize);
        const Picture whole = frame();
        EXPECT_FALSE(renderer->lastFrame().transparencyKept);
        EXPECT_TRUE(after.pixels == whole.pixels) << "the kept transparency is the one the frame draws";
        EXPECT_EQ(before.pixels == after.pixels, c.samePicture);
    }
    // The translucent box and the shadow are in the picture: without them it differs.
    reset();
    const Picture shown = frame();
    for (TestTechnique* translucent : {&glass, &solid}) {
        const std::size_t k = translucent == &glass ? 0 : 2;
        translucent->passes()[k].second = false;
        resources().updateTechnique(translucent);
        EXPECT_FALSE(shown.pixels == frame().pixels) << "pass " << k;
        EXPECT_FALSE(renderer->lastFrame().transparencyKept);
        translucent->passes()[k].second = true;
        resources().updateTechnique(translucent);
    }

    // A pass that reads the clock is drawn in every frame.
    TestTechnique& clocked = technique(std::make_shared<ClockedTransparentPass>());
    addModel(cube, clocked, {0.0f, -0.5f, 0.0f});
    frame();
    frame();
    EXPECT_FALSE(renderer->lastFrame().transparencyKept);
    EXPECT_EQ(renderer->lastFrame().transparent, 3u);
}

TEST(RenderTargetWidth, FollowsTheCamerasReachInStepsAndIsMadeAgainOnlyWhenItPassesOrFallsWellShort)
{
    constexpr unsigned step = RenderSystem::targetWidthStep;
    struct Case {
        const char* what;
        unsigned reach;
        unsigned current;
        unsigned view;
        unsigned width;
    };
    const Case cases[] = {
        {"the first frame, to the next step", 200, 0, 512, 7 * step},
        {"targets of the whole view, the cameras reaching far less", 200, 512, 512, 7 * step},
        {"the reach passes the targets", 7 * step + 1, 7 * step, 512, 8 * step},
        {"the reach a little short of the targets", 6 * step, 8 * step, 512, 8 * step},
        {"the reach three steps short", 5 * step, 8 * step, 512, 5 * step},
        {"the reach beyond the view", 600, 8 * step, 512, 512},
        {"a step beyond the view", 500, 0, 512, 512},
        {"no camera drew: the targets serve", 0, 8 * step, 512, 8 * step},
        {"no camera and no targets", 0, 0, 512, 512},
        {"targets wider than a view made narrower", 100, 600, 512, 4 * step},
        {"no view", 100, 8 * step, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderSystem::targetWidthFor(c.reach, c.current, c.view), c.width) << c.what;
}

TEST_F(RenderFrame, TheTargetsReachAsFarAsTheCamerasDrawAndThePictureStaysTheSame)
{
    // A camera over the left 200 pixels drawing a lit cube, its shadow and a translucent box; a
    // second camera over the whole view, of another world, drawing a cube at the right.
    const RenderViewport left{0.0f, 0.0f, 200.0f, 512.0f, 0.0f, 1.0f};
    Entity* leftCamera = addCamera({0.0f, 1.5f, 4.0f}, {0.0f, 0.0f, 0.0f}, left);
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, wholeView, false, sixtyDegrees, 1);
    const ShadedMesh cube = boxMesh(glm::vec3(0.0f), glm::vec3(0.5f));
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(std::make_shared<TransparencyCombinePass>()));
    TestTechnique& solid = technique(std::make_shared<ModelPass>(), std::make_shared<ModelShadowPass>());
    solid.set(0, "Color", glm::vec4(0.2f, 0.5f, 0.8f, 1.0f));
    addModel(cube, solid, {0.0f, 0.6f, 0.0f});
    TestTechnique& glass = technique(std::make_shared<TransparentModelPass>());
    glass.set(0, "Color", glm::vec4(1.0f, 0.6f, 0.0f, 0.5f));
    addModel(cube, glass, {-0.3f, 0.3f, -0.8f});
    TestTechnique& right = technique(std::make_shared<ModelPass>());
    right.set(0, "Color", glm::vec4(0.9f, 0.2f, 0.2f, 1.0f));
    Entity* rightCube = addModel(cube, right, {3.0f, 0.0f, 0.0f}, 1);

    const Picture both = frame();
    EXPECT_EQ(renderer->targetWidth(), viewSize);
    std::size_t rightCubePixels = 0;
    for (uint32_t y = 0; y < viewSize; ++y)
        for (uint32_t x = 200; x < viewSize; ++x)
            rightCubePixels += both.at(x, y) == background ? 0 : 1;
    ASSERT_GT(rightCubePixels, 1000u);

    // Without the right cube only the left camera draws: targets of its width, the same picture
    // within it and the background beyond, in every frame after as well.
    engine.destroyEntity(rightCube);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Picture narrow = frame();
        EXPECT_EQ(renderer->targetWidth(), 7 * RenderSystem::targetWidthStep);
        EXPECT_GT(renderer->lastFrame().transparent, 0u);
        for (uint32_t y = 0; y < viewSize; ++y) {
            for (uint32_t x = 0; x < viewSize; ++x) {
                const Rgba8 expected = x < 200 ? both.at(x, y) : background;
                ASSERT_EQ(narrow.at(x, y), expected) << x << ", " << y;
            }
        }
        if (k == 0)
            narrow.save("targets-as-wide-as-the-cameras.png");
    }

    // The left camera's viewport made wider: the targets follow it.
    leftCamera->component<CameraComponent>()->viewport.width = 300.0f;
    frame();
    EXPECT_EQ(renderer->targetWidth(), 10 * RenderSystem::targetWidthStep);
}

TEST_F(RenderFrame, AWideLineInAnOffsetViewportCoversItsWidthAndRoundCaps)
{
    // 256 x 256 pixels at (100, 100), 4 units high: 64 pixels per unit, the origin at (228, 228).
    const RenderViewport corner{100.0f, 100.0f, 256.0f, 256.0f, 0.0f, 1.0f};
    addCamera({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, corner, true, 4.0f);
    const LineMesh<float> line({{-1.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    auto wide = std::make_shared<WideLinePass>();
    TestTechnique& lines = technique(wide);
    const glm::vec3 colour(1.0f, 0.5f, 0.0f);
    lines.set(0, "Color", glm::vec4(colour, 1.0f));
    lines.set(0, "LineWidth", 10.0f);
    addModel(line, lines);
    const Picture picture = frame();
    picture.save("wide-line-offset-viewport.png");

    const glm::vec2 a(164.0f, 260.0f);
    const glm::vec2 b(292.0f, 260.0f);
    const auto distanceToSegment = [&](glm::vec2 p) {
        const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        return glm::distance(p, a + t * (b - a));
    };
    std::size_t covered = 0;
    for (uint32_t y = 240; y < 280; ++y) {
        for (uint32_t x = 140; x < 320; ++x) {
            const float d = distanceToSegment({x + 0.5f, y + 0.5f});
            if (d < 4.0f) {
                ++covered;
                ASSERT_EQ(picture.at(x, y), colourOf(colour)) << x << ", " << y;
            } else if (d > 6.0f) {
                ASSERT_EQ(picture.at(x, y), background) << x << ", " << y;
            }
        }
    }
    // The band of 128 x 8 and the two half-discs.
    EXPECT_GT(covered, 128u * 7u);
}

} // namespace
} // namespace tarn::_3d::test::frames
