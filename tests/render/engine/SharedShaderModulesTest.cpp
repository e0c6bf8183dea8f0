#include "render/engine/EngineTestSupport.h"

#include <epoxy/gl.h>

#include "render/device/GLRenderResources.h"

// Passes whose stages have the same text share the compiled module of that stage: one program per
// text, which goes with the last pass that holds it.
namespace tarn::_3d::test::sharedmodules {
namespace {

constexpr uint32_t size = 64;

// Two passes of the default vertex stage and fragment stages of their own, and one of another
// vertex stage.
class RedPass : public GreyPass {
public:
    ShaderSource fragmentShader() const override { return "void main() { FragColor = vec4(1.0, 0.0, 0.0, 1.0); }"; }
};
class GreenPass : public GreyPass {
public:
    ShaderSource fragmentShader() const override { return "void main() { FragColor = vec4(0.0, 1.0, 0.0, 1.0); }"; }
};
class ShiftedRedPass : public RedPass {
public:
    ShaderSource vertexShader() const override
    {
        return "void main() { gl_Position = ModelViewProjectionMatrix * vec4(in_Position + vec3(0.25, 0.0, 0.0), 1.0); }";
    }
};

// The module of the pass's vertex stage (the first) or fragment stage (the last), and its GL program.
RenderShaderModule* stageModule(const DefaultRenderPass& pass, bool vertex)
{
    const auto& stages = pass.pipeline()->desc().shaderStages;
    return vertex ? stages.front() : stages.back();
}
GLuint program(const RenderShaderModule* module)
{
    return static_cast<const GLRenderShaderModule*>(module)->glId;
}

using SharedShaderModules = EngineTest;

TEST_F(SharedShaderModules, PassesShareTheModuleOfAStageOfTheSameTextOnly)
{
    RedPass red;
    GreenPass green;
    ShiftedRedPass shifted;
    for (DefaultRenderPass* pass : {static_cast<DefaultRenderPass*>(&red), static_cast<DefaultRenderPass*>(&green),
                                    static_cast<DefaultRenderPass*>(&shifted)}) {
        pass->init(&device());
        ASSERT_NE(pass->pipeline(), nullptr);
    }
    EXPECT_EQ(stageModule(red, true), stageModule(green, true)) << "the same vertex stage compiled twice";
    EXPECT_NE(stageModule(red, false), stageModule(green, false));
    EXPECT_NE(stageModule(red, true), stageModule(shifted, true));
    EXPECT_EQ(stageModule(red, false), stageModule(shifted, false)) << "the same fragment stage compiled twice";
}

TEST_F(SharedShaderModules, AModuleStaysWhileAPassHoldsItAndGoesWithTheLast)
{
    RedPass red;
    GreenPass green;
    red.init(&device());
    green.init(&device());
    const GLuint vertex = program(stageModule(green, true));
    ASSERT_NE(vertex, 0u);

    // The first pass lets its device objects go: the second draws on with the shared stage.
    red.releaseDeviceObjects();
    ASSERT_TRUE(glIsProgram(vertex));
    TestMesh mesh(quadPoints(-0.5f, -0.5f, 0.5f, 0.5f));
    Entity* entity = show(resources().createMesh(&mesh));
    RenderTarget target(device(), size, size);
    const RenderBatchKey key{0, &camera, false, green.layer(), &green, nullptr, nullptr};
    const Picture picture = drawInto(target, [&](RenderCommandList& list) { green.render(&list, key, {entity}); });
    EXPECT_EQ(picture.at(32, 32), (Rgba8{0, 255, 0, 255}));

    // With the last holder the program goes; a later pass of the same text compiles its own.
    green.releaseDeviceObjects();
    EXPECT_FALSE(glIsProgram(vertex));
    RedPass again;
    again.init(&device());
    ASSERT_NE(again.pipeline(), nullptr);
    EXPECT_TRUE(glIsProgram(program(stageModule(again, true))));
}

} // namespace
} // namespace tarn::_3d::test::sharedmodules
