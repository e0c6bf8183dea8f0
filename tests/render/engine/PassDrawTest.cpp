/*
 * Draws single passes into a small target through hand-made batch keys and compares the pixels
 * read back with values worked out from the quad, the matrices and the blending. Further tests
 * hold the uniform blocks GL reports against the buffers bound to them, and follow techniques of
 * two passes when one is switched off or does not compile. The small pass classes replace single
 * shader parts or states of a base pass. A pass has to be initialised before it renders, either by
 * init() or by createTechnique(), which also makes the component that drawTechnique() reads.
 */
#include "render/engine/EngineTestSupport.h"

#include <epoxy/gl.h>

#include "reflection/TypeName.h"
#include "render/scene/ecs/RenderComponents.h"
#include "render/scene/params/GCodePassParams.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/ModelPasses.h"
#include "render/scene/techniques/OverlayPasses.h"

// Passes built on the pass base, compiled by Mesa and drawn on llvmpipe; pixels are checked against
// what the scene implies.
namespace tarn::_3d::test::passes {
namespace {

// The pixel numbers in the tests rest on this size: clip coordinate c lands at pixel (c + 1) * 64,
// so -0.5 gives 32 and 0.5 gives 96.
constexpr uint32_t size = 128;

// Counts the pixels whose red, green and blue each differ by at most the tolerance; 0 asks for an
// exact match. Alpha is not compared.
std::size_t countNear(const Picture& picture, const Rgba8& colour, int tolerance)
{
    std::size_t n = 0;
    // The comparison adds 1 or 0. The channel differences are signed, so a darker pixel doesn't
    // wrap round to a large distance.
    for (const Rgba8& p : picture.pixels)
        n += std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance
             && std::abs(p.b - colour.b) <= tolerance;
    return n;
}

using PassDraw = EngineTest;

TEST_F(PassDraw, DefaultPassDrawsItsQuadGrey)
{
    GreyPass pass;
    pass.init(&device());
    ASSERT_NE(pass.pipeline(), nullptr);
    // Clip space x and y from -0.5 to 0.5: pixels 32 to 95 of 128.
    TestMesh mesh(quadPoints(-0.5f, -0.5f, 0.5f, 0.5f));
    Entity* entity = show(resources().createMesh(&mesh));
    RenderTarget target(device(), size, size);
    // The last field is the parameter set, as in drawTechnique(); null here, since the pass is
    // drawn without one.
    const RenderBatchKey key{0, &camera, false, pass.layer(), &pass, nullptr, nullptr};
    const Picture picture = drawInto(target, [&](RenderCommandList& list) { pass.render(&list, key, {entity}); });
    picture.save(std::string("engine-default-pass") + tarn::test::glRunSuffix() + ".png");
    const Rgba8 clear = rgba8(clearValue);
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const Rgba8 p = picture.at(x, y);
            // The range is half open because pixel centres decide: 32.5 and 95.5 lie inside the
            // quad's edges at 32 and 96, while 96.5 lies outside.
            const bool inside = x >= 32 && x < 96 && y >= 32 && y < 96;
            if (inside) {
                // A channel of 0.5 is 127.5 of 255 and may be stored as 127 or 128. The three
                // channels must still agree exactly.
                ASSERT_LE(std::abs(p.r - 128), 1) << x << ", " << y;
                ASSERT_EQ(p.r, p.g);
                ASSERT_EQ(p.g, p.b);
            } else {
                ASSERT_EQ(p, clear) << x << ", " << y;
            }
        }
    }
}

TEST_F(PassDraw, UpdateEntityWritesTheMatricesOfTheKeyCamera)
{
    // A model moved right by 0.5 and a camera whose view-projection halves x: the quad of half
    // width 0.25 lands at clip x from 0 to 0.5, shifted by the view-projection.
    GreyPass pass;
    pass.init(&device());
    TestMesh mesh(quadPoints(-0.25f, -0.25f, 0.25f, 0.25f));
    Entity* entity = show(resources().createMesh(&mesh));
    entity->component<TransformComponent>()->translation = {0.5f, 0.0f, 0.0f};
    camera.viewProjection = glm::mat4(1.0f);
    camera.viewProjection[0][0] = 0.5f; // x halved
    camera.viewProjection[3][1] = 0.5f; // then moved up by 0.5
    RenderTarget target(device(), size, size);
    const RenderBatchKey key{0, &camera, false, 1, &pass, nullptr, nullptr};
    const Picture picture = drawInto(target, [&](RenderCommandList& list) { pass.render(&list, key, {entity}); });
    // x: (0.25 .. 0.75) / 2 = 0.125 .. 0.375 -> pixels 72 .. 88; y: 0.25 .. 0.75 -> pixels 80 .. 112.
    const Rgba8 grey = picture.at(80, 96);
    // This pixel also tells the order of the matrices. If x were halved before the model's move,
    // the quad would span 0.375 to 0.625, pixels 88 to 104, and column 80 would show the clear
    // colour, although the pixel count would stay the same.
    EXPECT_LE(std::abs(grey.r - 128), 1);
    EXPECT_EQ(countNear(picture, grey, 1), 16u * 32u);
    // Both points lie two pixels outside the quad: left of its edge at column 72 and below its
    // edge at row 80.
    EXPECT_EQ(picture.at(70, 96), rgba8(clearValue));
    EXPECT_EQ(picture.at(80, 78), rgba8(clearValue));
}

// One pass per material block of the parameter classes, so every block's GL size is checked.
template <typename Params>
class MaterialPass : public GreyPass {
public:
    // Data and shader text come from the same class: the parameter object gives the bytes to
    // upload, materialUniforms() the block that reads them. A mismatch between the two shows up as
    // a size difference in the test below.
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    ShaderSource materialUniforms() const override { return Params::materialUniforms(); }
};

// MaterialPass calls materialUniforms() on the class itself, without an object, so this struct and
// the two after it supply a static one beside the inherited data.
struct DialerBlock : DialerPassParams {
    static std::string materialUniforms() { return "float Percentage;"; }
};
struct WideLineBlock : WideLinePassParams<WireframePass> {
    static std::string materialUniforms() { return "vec4 Color; float LineWidth;"; }
};
struct PlaneBlock : PlanePassParams {
    // Under std140 packing the order leaves no gaps: Color at byte 0, Offset at 16, GridSize at 24
    // and Axis at 28, 32 bytes in all.
    static std::string materialUniforms() { return "vec4 Color; vec2 Offset; float GridSize; int Axis;"; }
};

class ExtensionPass : public GreyPass {
public:
    // GLSL wants #extension lines ahead of any other code, which is why they have a method apart
    // from the shader body.
    ShaderSource fragmentShaderExtensions() const override { return "#extension GL_ARB_sample_shading : enable"; }
};

// Brings the optional parts together in one pass: a vertex output, an extension for the geometry
// stage and a geometry shader.
class WidePass : public GreyPass {
public:
    // Position is declared through this list and assigned in vertexShader() below; the names must
    // match.
    ShaderInterface vertexShaderOutputs() const override { return {"vec3 Position"}; }
    ShaderSource geometryShaderExtensions() const override { return "#extension GL_ARB_gpu_shader5 : enable"; }
    ShaderSource geometryShader() const override
    {
        // Passes each triangle on unchanged. The gl_PerVertex blocks are redeclared because
        // separable stage programs, one of the two pipeline forms programsOf() handles, need
        // matching built-in interfaces.
        return "layout(triangles) in; layout(triangle_strip, max_vertices = 3) out; in gl_PerVertex { vec4 "
               "gl_Position; } gl_in[]; out gl_PerVertex { vec4 gl_Position; }; void main() { for (int i = 0; i < 3; "
               "++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); } EndPrimitive(); }";
    }
    ShaderSource vertexShader() const override
    {
        return "void main() { Position = in_Position; gl_Position = ModelViewProjectionMatrix * vec4(in_Position, 1.0); }";
    }
};

// The GL programs of a pipeline: the linked program, or the separable program of every stage.
std::vector<GLuint> programsOf(RenderPipeline* pipeline)
{
    auto* gl = resource_cast<GLRenderPipelinePtr>(pipeline);
    if (gl->pipelineType == GLRenderPipeline::Program)
        return {gl->glProgramId};
    std::vector<GLuint> programs;
    // 0 is never the name of a GL program, so such an entry stands for a stage without one.
    for (GLuint program : gl->stagePrograms)
        if (program != 0)
            programs.push_back(program);
    return programs;
}

// The size GL gives the named block in any program of the pipeline; 0 when none has it.
GLint blockSize(RenderPipeline* pipeline, const char* name)
{
    // Separable stages can each declare the block, and one buffer serves them all, so the largest
    // size is what counts.
    GLint largest = 0;
    for (GLuint program : programsOf(pipeline)) {
        const GLuint index = glGetUniformBlockIndex(program, name);
        // A stage need not use the block. Asking for the size with an invalid index would raise a
        // GL error, which the device's log could then report.
        if (index == GL_INVALID_INDEX)
            continue;
        GLint bytes = 0;
        glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &bytes);
        largest = std::max(largest, bytes);
    }
    return largest;
}

TEST_F(PassDraw, EveryPassCompilesAndBindsWholeUniformBlocks)
{
    // Three groups follow: passes of the program, the small passes of the tests, and GreyPass with
    // one parameter class's material block at a time.
    std::vector<std::shared_ptr<DefaultRenderPass>> passes = {
        std::make_shared<ModelPass>(), std::make_shared<ModelShadowPass>(), std::make_shared<BedModelPass>(),
        std::make_shared<OutlinedModelPass>(), std::make_shared<GCodeShapePass>(), std::make_shared<SLSModelPass>(),
        std::make_shared<StripedTransparencyPass>(), std::make_shared<OutlinedStripedTransparencyPass>(),
        std::make_shared<StripePatternPass>(), std::make_shared<CubePatternPass>(), std::make_shared<WireframePass>(),
        std::make_shared<TransparentModelPass>(), std::make_shared<BuildVolumePass>(),
        std::make_shared<OutlinedTransparentModelPass>(), std::make_shared<ExternalModelPass>(),
        std::make_shared<PickPass>(), std::make_shared<OutlinePass>(), std::make_shared<OutlineMaskPass>(),
        std::make_shared<LinePass>(),
        std::make_shared<PlanePass>(), std::make_shared<TransparentImagePass>(), std::make_shared<GizmoPass>(),
        std::make_shared<GreyPass>(), std::make_shared<ExtensionPass>(), std::make_shared<WidePass>(),
        std::make_shared<MaterialPass<ModelPassParams>>(), std::make_shared<MaterialPass<ViewCubePassParams>>(),
        std::make_shared<MaterialPass<WideLineBlock>>(),
        std::make_shared<MaterialPass<ColorOnlyPassParams>>(), std::make_shared<MaterialPass<SLSModelPassParams>>(),
        std::make_shared<MaterialPass<PatternPassParams>>(), std::make_shared<MaterialPass<ExternalModelPassParams>>(),
        std::make_shared<MaterialPass<GCodePassParams>>(), std::make_shared<MaterialPass<DialerBlock>>(),
        std::make_shared<MaterialPass<PlaneBlock>>(),
    };
    for (const auto& pass : passes) {
        const DefaultRenderPass& object = *pass;
        SCOPED_TRACE(demangle(typeid(object).name()));
        ASSERT_NO_THROW(pass->init(&device()));
        ASSERT_NE(pass->pipeline(), nullptr);
        EXPECT_FALSE(pass->failed());

        const GLint entityBlock = blockSize(pass->pipeline(), "ModelUniforms");
        // This also proves that the block was found, as blockSize() returns 0 for a missing one.
        EXPECT_GE(entityBlock, 248);
        // A draw whose bound buffer is shorter than the block has undefined results, so the buffer
        // may be larger than the block but never smaller.
        EXPECT_GE(pass->entityBuffer()->size(), static_cast<uint64_t>(entityBlock));
        EXPECT_EQ(pass->entityBuffer()->size() % 16, 0u);

        // The resource system's buffer of the pass's own parameter block, bound whole.
        TechniqueParams params({pass->createParams()});
        RenderParamsComponent* component = resources().createParams(&params);
        ASSERT_EQ(component->passes.size(), 1u);
        RenderBuffer* material = component->passes[0].first;
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->size() % 16, 0u);
        EXPECT_GE(material->size(), static_cast<uint64_t>(blockSize(pass->pipeline(), "MaterialUniforms")));
        // Two lower bounds hold for the material buffer: the block the shader reads, checked
        // above, and the bytes of the parameter object that are to go into it.
        EXPECT_GE(material->size(), params.passParams()[0]->data().size());
        // The parameters live for one turn of the loop, and the next turn's may sit at the same
        // address, so the resource system has to let go of these first.
        resources().releaseParams(&params);
    }
    // Comparing with an empty list, rather than asking whether the log is empty, makes a failure
    // print the messages.
    EXPECT_EQ(deviceLog().problems(), std::vector<std::string>{});
    EXPECT_EQ(log().count("error"), 0) << "a pass logged an error";
}

class WeightedPass : public DefaultTransparentPass {
public:
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<EmptyPassParams>(); }
    std::uint8_t layerId() const override { return 21; }
    ShaderSource fragmentShader() const override
    {
        // The colour goes in without being multiplied by its alpha; the expected values in the
        // test below contain that factor.
        return "void main() { writeTransparentOutput(vec4(0.8, 0.4, 0.2, 0.5)); }";
    }
};

TEST_F(PassDraw, TransparentOutputsAreWeightedByDepth)
{
    WeightedPass pass;
    pass.init(&device());
    // Clip depth 0.9 is window depth 0.95: weight 0.5 * max(0.01, 3000 * 0.05^3) = 0.1875.
    std::vector<glm::vec3> points = quadPoints(-0.5f, -0.5f, 0.5f, 0.5f);
    for (glm::vec3& p : points)
        p.z = 0.9f;
    TestMesh mesh(points);
    Entity* entity = show(resources().createMesh(&mesh));
    // Three colour images: the scene at 0, buffer A at 1 and buffer B at 2.
    RenderTarget target(device(), size, size, 3);
    const RenderBatchKey key{0, &camera, false, 21, &pass, nullptr, nullptr};
    // The commands are recorded by hand because A and B need start values of their own, set after
    // the target is begun and before the pass draws.
    submitCommands(device(), [&](RenderCommandList& list) {
        beginTarget(list, target);
        clearColor(list, target, clearValue);
        // Buffer A starts at (0, 0, 0, 1): its alpha collects the product of (1 - alpha).
        RenderAttachmentClear clears[2] = {{1, 1, {{0.0f, 0.0f, 0.0f, 1.0f}}}, {1, 2, {{0.0f, 0.0f, 0.0f, 0.0f}}}};
        const RenderRect rect{0, 0, size, size};
        list.clear({2, clears, 1, &rect});
        clearDepthStencil(list, target);
        pass.render(&list, key, {entity});
    });
    const Rgba8 scene = target.readColor(0).at(64, 64);
    const Rgba8 a = target.readColor(1).at(64, 64);
    const Rgba8 b = target.readColor(2).at(64, 64);
    // The scene image keeps its colour: the pass adds zero to it.
    EXPECT_EQ(scene, rgba8(clearValue));
    const float w = 0.1875f;
    // Buffer A sums colour * alpha * weight: red is 0.8 * 0.5 * 0.1875 * 255, about 19.1.
    EXPECT_NEAR(a.r, 0.8f * 0.5f * w * 255.0f, 1.0f);
    EXPECT_NEAR(a.g, 0.4f * 0.5f * w * 255.0f, 1.0f);
    EXPECT_NEAR(a.b, 0.2f * 0.5f * w * 255.0f, 1.0f);
    // Alpha takes no weight: the start value 1 times (1 - 0.5) leaves 0.5, the share of the scene
    // that shows through.
    EXPECT_NEAR(a.a, 0.5f * 255.0f, 1.0f);
    // Buffer B sums alpha * weight, about 23.9 here. Dividing A by B cancels both factors and
    // gives the colour back: 19.1 / 23.9 is 0.8.
    EXPECT_NEAR(b.r, 0.5f * w * 255.0f, 1.0f);
    // Outside the quad nothing was added.
    EXPECT_EQ(target.readColor(1).at(4, 4), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(target.readColor(2).at(4, 4).r, 0);
}

class BrokenPass : public GreyPass {
public:
    // The missing semicolon is the point of this shader. The test looks for this very text in the
    // log, so the two must change together.
    ShaderSource fragmentShader() const override { return "void main() { FragColor = vec4(0.5) }"; }
};

// Adds a quarter to what the target holds, so the red value tells how many such passes drew: 64
// after one, 128 after two.
class AddPass : public GreyPass {
public:
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override
    {
        RenderPipelineColorBlendStateDesc desc;
        desc.blendStates[0].blendEnable = true;
        desc.blendStates[0].dstColorBlendFactor = RenderBlendFactorEnum::One;
        return desc;
    }
    ShaderSource fragmentShader() const override { return "void main() { FragColor = vec4(0.25, 0.25, 0.25, 1.0); }"; }
};
// Draws exactly as AddPass does, but is a class of its own.
class OtherAddPass : public AddPass {};

// Passes and parameter sets are listed in the same order, so one index picks a pass and its set;
// drawTechnique() relies on this.
class TwoPassTechnique : public RenderTechnique {
public:
    TwoPassTechnique(std::shared_ptr<RenderPass> a, std::shared_ptr<RenderPass> b)
        : RenderTechnique({a, b}, new TechniqueParams({a->createParams(), b->createParams()}))
    {
    }
    RenderTechnique* clone() const override { return new TwoPassTechnique(*this); }
    std::shared_ptr<TechniqueParams> createParams() const override { return nullptr; }
};

// What the render system does for one entity: every pass switched on, with its parameter set.
void drawTechnique(RenderCommandList& list, const RenderTechniqueComponent& technique, const RenderParamsComponent& params,
                   const CameraComponent& camera, Entity* entity)
{
    const auto& passes = technique.technique->passes();
    for (std::size_t k = 0; k < passes.size(); ++k) {
        // Asks the component's copy of the switches, not the technique's own list, so a change
        // counts once updateTechnique() has carried it over.
        if (!technique.passEnabled(k))
            continue;
        RenderPass* pass = passes[k].first.get();
        // A pass beyond the end of the parameter list gets a null set instead of a read out of
        // range.
        const RenderBatchKey key{0, &camera, false, pass->layer(), pass, nullptr,
                                 k < params.passes.size() ? params.passes[k].second : nullptr};
        pass->render(&list, key, {entity});
    }
}

TEST_F(PassDraw, ASwitchedOffPassIsNotDrawn)
{
    TwoPassTechnique technique(std::make_shared<AddPass>(), std::make_shared<OtherAddPass>());
    RenderTechniqueComponent* component = resources().createTechnique(&technique);
    RenderParamsComponent* params = resources().createParams(&technique.params());
    TestMesh mesh(quadPoints(-0.5f, -0.5f, 0.5f, 0.5f));
    Entity* entity = show(resources().createMesh(&mesh));
    RenderTarget target(device(), size, size);
    // The component is reached through its pointer at each call, so the same function shows the
    // new switches after updateTechnique().
    auto draw = [&](RenderCommandList& list) { drawTechnique(list, *component, *params, camera, entity); };

    const Picture both = drawInto(target, draw);
    EXPECT_EQ(both.at(64, 64).r, 128);

    // The GUI thread switches the second pass off; the renderer takes the switches over.
    technique.passes()[1].second = false;
    technique.changed(&technique);
    EXPECT_EQ(drawInto(target, draw).at(64, 64).r, 128) << "the render thread's copy changes only when taken over";
    resources().updateTechnique(&technique);
    const Picture one = drawInto(target, draw);
    const Rgba8 once = one.at(64, 64);
    EXPECT_EQ(once.r, 64);
    // Tolerance 0 over the whole 64 by 64 quad: no pixel of it was drawn a second time.
    EXPECT_EQ(countNear(one, once, 0), 64u * 64u);
    // Both passes were initialised, the switched-off one too.
    EXPECT_NE(technique.passes()[1].first->pipeline(), nullptr);
}

TEST_F(PassDraw, ACompileErrorIsLoggedAndTheTechniqueDrawsWithoutThePass)
{
    // Said before anything compiles, because the broken shader puts errors into the device's log
    // on purpose.
    expectProblems();
    auto broken = std::make_shared<BrokenPass>();
    TwoPassTechnique technique(broken, std::make_shared<AddPass>());
    RenderTechniqueComponent* component = nullptr;
    // createTechnique() keeps a pass's compile error to itself so that the other pass stays
    // usable; calling init() directly on a new pass throws, as checked further down.
    ASSERT_NO_THROW(component = resources().createTechnique(&technique));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(broken->pipeline(), nullptr);
    EXPECT_TRUE(broken->failed());
    EXPECT_NE(technique.passes()[1].first->pipeline(), nullptr);
    // Mesa's message with its stage in the device's log; the pass class, the stage and its text
    // in the program's log.
    EXPECT_GE(deviceLog().count("fragment"), 1);
    // The driver's wording and number of messages are its own, so these counts are lower bounds,
    // while the program's log is held to exactly one report.
    EXPECT_GE(deviceLog().count("syntax error"), 1);
    EXPECT_EQ(log().count("The fragment stage of the render pass"), 1);
    EXPECT_EQ(log().count("BrokenPass"), 1);
    EXPECT_EQ(log().count("### shader code start ###"), 1);
    EXPECT_EQ(log().count("FragColor = vec4(0.5) }"), 1);
    EXPECT_EQ(log().count("Fatal! Error compiling shader"), 1);
    // A second initialisation does not try again.
    EXPECT_NO_THROW(broken->init(&device()));
    // The count is still 1, so the failed pass remembered its state and did not compile again.
    EXPECT_EQ(log().count("### shader code start ###"), 1);
    // A new object has no such memory: it compiles, fails and throws. It comes after the log
    // counts, which its own report could otherwise raise.
    EXPECT_THROW(BrokenPass().init(&device()), RenderError);

    // The technique draws its working pass alone.
    RenderParamsComponent* params = resources().createParams(&technique.params());
    TestMesh mesh(quadPoints(-0.5f, -0.5f, 0.5f, 0.5f));
    Entity* entity = show(resources().createMesh(&mesh));
    RenderTarget target(device(), size, size);
    const Picture picture =
        drawInto(target, [&](RenderCommandList& list) { drawTechnique(list, *component, *params, camera, entity); });
    // 64 is the mark of a single AddPass. drawTechnique() doesn't ask whether a pass failed, so
    // the broken one has to be harmless without its help.
    EXPECT_EQ(picture.at(64, 64).r, 64);
}

TEST_F(PassDraw, ATechniqueIsInitialisedOnce)
{
    TwoPassTechnique technique(std::make_shared<AddPass>(), std::make_shared<GreyPass>());
    RenderTechniqueComponent* first = resources().createTechnique(&technique);
    RenderPipeline* pipeline = technique.passes()[0].first->pipeline();
    // The same technique gives back the same component, and the unchanged pipeline pointer below
    // shows that its passes were not built anew.
    EXPECT_EQ(resources().createTechnique(&technique), first);
    EXPECT_EQ(technique.passes()[0].first->pipeline(), pipeline);
    EXPECT_EQ(first->technique, &technique);
    EXPECT_EQ(first->enabled, (std::vector<std::uint8_t>{1, 1}));
    EXPECT_EQ(resources().deviceCopies().techniques, 1u);
    // One release is enough after two calls of createTechnique(): the calls are not counted.
    resources().releaseTechnique(&technique);
    EXPECT_EQ(resources().deviceCopies().techniques, 0u);
}

} // namespace
} // namespace tarn::_3d::test::passes
