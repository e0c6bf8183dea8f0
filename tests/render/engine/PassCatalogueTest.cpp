/*
 * Checks the scene passes in two ways. The first test walks a table that pairs a new object of
 * each listed pass with its expected layer and type, and initialises it on the device. The second
 * test fills one scene with models that use nine passes of that table, renders a single frame and
 * judges it by a few sampled pixels and by the renderer's draw counts. Its world points are
 * projected with the camera that drew the frame, so the samples follow the geometry.
 */
#include "reflection/TypeName.h"
#include "render/engine/SceneTestSupport.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/PlaneMesh.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/meshes/SphereMesh.h"
#include "render/scene/techniques/CombinePasses.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/ModelPasses.h"
#include "render/scene/techniques/OverlayPasses.h"

#ifndef TARN_SOURCE_ROOT
#error "the tests read the lighting image of the asset folder"
#endif

// The scene passes of the catalogue: each compiles on Mesa with its layer id and pass type, and a
// scene of the usual furniture renders as the passes describe.
namespace tarn::_3d::test::catalogue {
namespace {

using PassCatalogue = SceneTest;

TEST_F(PassCatalogue, EveryScenePassCompilesWithItsLayerAndType)
{
    struct Row {
        std::shared_ptr<DefaultRenderPass> pass;
        int layer;
        PassType type;
    };
    // Layers and types are written out as literals, so a renumbered pass fails here. A layer may
    // be shared: WideLinePass and HUDWideLinePass both have 4 and differ by their type.
    const Row rows[] = {
        {std::make_shared<ModelPass>(), 1, PassType::Opaque},
        {std::make_shared<BedModelPass>(), 1, PassType::Opaque},
        {std::make_shared<OutlinedModelPass>(), 1, PassType::Opaque},
        {std::make_shared<StripePatternPass>(), 2, PassType::Opaque},
        {std::make_shared<CubePatternPass>(), 3, PassType::Opaque},
        {std::make_shared<WideLinePass>(), 4, PassType::Opaque},
        {std::make_shared<HUDWideLinePass>(), 4, PassType::HUD},
        {std::make_shared<WireframePass>(), 5, PassType::Opaque},
        {std::make_shared<HUDWireframePass>(), 5, PassType::HUD},
        {std::make_shared<ShadowVolumeStencilPass>(), 6, PassType::Opaque},
        {std::make_shared<ShadowVolumeColorPass>(), 7, PassType::Opaque},
        {std::make_shared<LinePass>(), 8, PassType::Opaque},
        {std::make_shared<CagePass>(), 9, PassType::Opaque},
        {std::make_shared<CageBackPass>(), 9, PassType::Opaque},
        {std::make_shared<PivotPass>(), 10, PassType::HUD},
        {std::make_shared<EnvironmentPass>(), 14, PassType::Opaque},
        {std::make_shared<ModelShadowPass>(), 15, PassType::Transparent},
        {std::make_shared<CutPlanePass>(), 16, PassType::Transparent},
        {std::make_shared<OutlineMaskPass>(), 17, PassType::Opaque},
        {std::make_shared<ExternalModelPass>(), 18, PassType::Transparent},
        {std::make_shared<TransparentImagePass>(), 19, PassType::Transparent},
        {std::make_shared<StripedTransparencyPass>(), 20, PassType::Transparent},
        {std::make_shared<OutlinedStripedTransparencyPass>(), 20, PassType::Transparent},
        {std::make_shared<TransparentModelPass>(), 21, PassType::Transparent},
        {std::make_shared<BiasedTransparentModelPass>(), 21, PassType::Transparent},
        {std::make_shared<BuildVolumePass>(), 21, PassType::Transparent},
        {std::make_shared<OutlinedTransparentModelPass>(), 21, PassType::Transparent},
        {std::make_shared<PlanePass>(), 23, PassType::Transparent},
        {std::make_shared<TransparencyCombinePass>(), 24, PassType::Combine},
        {std::make_shared<OutlinePass>(), 25, PassType::HUD},
        {std::make_shared<ViewCubePass>(), 26, PassType::HUD},
        {std::make_shared<GizmoPass>(), 27, PassType::HUD},
        {std::make_shared<DialerPass>(), 28, PassType::HUD},
    };
    for (const Row& row : rows) {
        // typeid on a reference to a polymorphic object yields its dynamic class, so the trace
        // names ModelPass, say, and not DefaultRenderPass.
        const DefaultRenderPass& object = *row.pass;
        SCOPED_TRACE(demangle(typeid(object).name()));
        EXPECT_EQ(row.pass->layerId(), row.layer);
        EXPECT_EQ(row.pass->passType(), row.type);
        // A throwing init() ends the whole test, so the rows after it stay unchecked; a wrong
        // layer or type lets the loop go on.
        ASSERT_NO_THROW(row.pass->init(&device()));
        EXPECT_NE(row.pass->pipeline(), nullptr);
    }
    // Looked at once, after the loop, so it also catches a pass that logged an error without
    // throwing.
    EXPECT_EQ(log().count("error"), 0) << "a pass logged an error";
}

TEST_F(PassCatalogue, TheSceneShowsItsFurniture)
{
    // Looking down on the bed from the front, 60 degrees.
    Entity* camera = addCamera({0.0f, 6.0f, 12.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f},
                               false, 1.0471976f, 0, 1.0f, 200.0f);
    Image matcap(TARN_SOURCE_ROOT "/assets/printer/matcap.dds", false);

    // One quad serves two models: the background, and the combine pass, whose layer 24 lies above
    // those of the pane (21) and the grid (23).
    const FullscreenQuadMesh<float> screen;
    addModel(screen, technique(std::make_shared<EnvironmentPass>()));
    addModel(screen, technique(std::make_shared<TransparencyCombinePass>()));

    const ShadedMesh cube = boxMesh({0.0f, 1.0f, 0.0f}, glm::vec3(1.0f));
    TestTechnique& shaded = technique(std::make_shared<ModelPass>());
    shaded.set(0, "Color", glm::vec4(0.9f, 0.55f, 0.2f, 1.0f));
    useTexture(addModel(cube, shaded), matcap);

    const BoxLineMesh<float> cage(2.2f, 2.2f, 2.2f);
    TestTechnique& wide = technique(std::make_shared<WideLinePass>());
    wide.set(0, "Color", glm::vec4(0.1f, 0.3f, 0.9f, 1.0f));
    wide.set(0, "LineWidth", 3.0f);
    addModel(cage, wide, {0.0f, 1.0f, 0.0f});

    ShadedMesh pane;
    // The pane stands at z = 2.5, between the camera at z = 12 and the cube's front face at z = 1.
    // Its upper edge at y = 2.5 decides which of the samples below look through it.
    pane.addQuad({-3.0f, 0.0f, 2.5f}, {3.0f, 0.0f, 2.5f}, {3.0f, 2.5f, 2.5f}, {-3.0f, 2.5f, 2.5f});
    TestTechnique& glass = technique(std::make_shared<TransparentModelPass>());
    glass.set(0, "Color", glm::vec4(0.3f, 0.8f, 0.4f, 0.35f));
    useTexture(addModel(pane, glass), matcap);

    // The two axes span the ground; their cross product, x with -z, is +y, so the plane faces up.
    const PlaneMesh<float> ground({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0.0f, 20.0f, 1);
    TestTechnique& grid = technique(std::make_shared<PlanePass>());
    grid.set(0, "Color", glm::vec4(0.35f, 0.35f, 0.4f, 1.0f));
    grid.set(0, "GridSize", 1.0f);
    addModel(ground, grid);

    const SphereMesh<float> ball(0.25f, 16);
    TestTechnique& pivot = technique(std::make_shared<PivotPass>());
    pivot.set(0, "Color", glm::vec4(1.0f, 0.1f, 0.6f, 1.0f));
    addModel(ball, pivot, {1.0f, 2.0f, 1.0f});

    const Picture picture = frame();
    // Saved ahead of the checks, so a failing run leaves its picture too.
    picture.save("scene.png");

    const glm::mat4 viewProjection = camera->component<CameraComponent>()->viewProjection;
    const RenderViewport viewport{0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 1.0f};
    // The casts cut off the fraction and need a point inside the view: a negative coordinate has
    // no defined uint32_t value.
    const auto at = [&](glm::vec3 world) {
        const glm::vec3 p = RenderSystemBase::computeScreenPosition(viewProjection, viewport, world);
        return picture.at(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y));
    };
    // The pivot is drawn over everything in its flat colour.
    EXPECT_EQ(at({1.0f, 2.0f, 1.0f}), rgba8({1.0f, 0.1f, 0.6f, 1.0f}));
    // The sky above the bed is the background gradient, bluish and brighter upwards.
    const Rgba8 top = picture.at(10, 505);
    const Rgba8 lower = picture.at(10, 380);
    EXPECT_GT(top.b, top.r);
    // Equality passes, since neighbouring shades of a gradient can round to the same 8-bit value.
    EXPECT_GE(top.b, lower.b);
    EXPECT_NE(top, rgba8({0.98f, 0.98f, 0.98f, 1.0f}));
    // The cube's top face, seen through nothing, is orange-ish; the pane tints the front face green.
    const Rgba8 cubeTop = at({0.0f, 2.0f, -0.5f});
    // The sight line to this point crosses z = 2.5 at y = 6 - 4 * 9.5 / 12.5 = 2.96, above the
    // pane's edge. The line to the next sample crosses at 6 - 5.5 * 9.5 / 11 = 1.25, through the
    // glass.
    EXPECT_GT(cubeTop.r, cubeTop.b);
    const Rgba8 behindGlass = at({0.0f, 0.5f, 1.0f});
    EXPECT_GT(behindGlass.g, cubeTop.g / 2);
    // The pivot is the one HUD draw. The pane and the grid are the two transparent ones; the
    // combine pass has a type of its own and is not among them.
    EXPECT_EQ(renderer->lastFrame().hud, 1u);
    EXPECT_EQ(renderer->lastFrame().transparent, 2u);
}

} // namespace
} // namespace tarn::_3d::test::catalogue
