/*
 * Covers shader modules and shader resource sets on a live context. Modules take one of two
 * routes: a 3.3 context keeps a compiled shader object, the others a separable program, and the
 * tests branch on gl33() accordingly. Bad text or a missing stage gives a null module and a report
 * in a log. Resource sets sort their layout items by type and give each the next descriptor of its
 * kind, so the order of the lists decides what is bound where.
 */
#include "render/device/DeviceTestSupport.h"

#include <cstring>
#include <string>

namespace tarn::_3d::test {
namespace {

using Stage = RenderShaderStageFlagsEnum;
using ShaderTest = DeviceTest;

const char* const vertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
out vec3 color;
void main()
{
    color = position * 0.5 + 0.5;
    gl_Position = vec4(position, 1.0);
}
)";

const char* const fragmentSource = R"(#version 330 core
in vec3 color;
layout(location = 0) out vec4 result;
void main()
{
    result = vec4(color, 1.0);
}
)";

// The stray + before the semicolon is the single error, so the driver's message must be about
// syntax.
const char* const brokenSource = R"(#version 330 core
void main()
{
    gl_Position = vec4(0.0) +;
}
)";

GLRenderShaderModule* gl(const RenderHandle<RenderShaderModule>& module)
{
    return resource_cast<GLRenderShaderModulePtr>(module.get());
}

TEST_F(ShaderTest, ModulesCompileOnTheRouteTheContextOffers)
{
    // Without a size the text is NUL-terminated; with one, a NUL counted at its end is left out.
    auto vertex = handle(device().createShaderModule({Stage::VertexBit, vertexSource, 0}));
    auto fragment = handle(device().createShaderModule(
        {Stage::FragmentBit, fragmentSource, static_cast<uint64_t>(std::strlen(fragmentSource) + 1)}));
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(vertex->stage(), Stage::VertexBit);
    EXPECT_EQ(gl(vertex)->source, vertexSource);
    EXPECT_EQ(gl(fragment)->source, fragmentSource);
    EXPECT_NE(gl(vertex)->glId, 0u);
    if (gl33()) {
        EXPECT_EQ(gl(vertex)->moduleType, GLRenderShaderModule::Shader);
        EXPECT_TRUE(glIsShader(gl(vertex)->glId));
    } else {
        EXPECT_EQ(gl(vertex)->moduleType, GLRenderShaderModule::Program);
        EXPECT_EQ(gl(fragment)->moduleType, GLRenderShaderModule::Program);
        GLint separable = GL_FALSE;
        // A program for one stage can join others in a program pipeline only if it was linked as
        // separable.
        glGetProgramiv(gl(fragment)->glId, GL_PROGRAM_SEPARABLE, &separable);
        EXPECT_EQ(separable, GL_TRUE);
        GLint attached = -1;
        glGetProgramiv(gl(fragment)->glId, GL_ATTACHED_SHADERS, &attached);
        EXPECT_EQ(attached, 0) << "the shader object is detached and deleted after linking";
    }
    // Saved before the reset, after which the module is gone. glIsShader and glIsProgram each
    // answer for their own kind of object, hence the choice below.
    const GLuint name = gl(vertex)->glId;
    vertex.reset();
    EXPECT_FALSE(gl33() ? glIsShader(name) : glIsProgram(name));
}

TEST_F(ShaderTest, SyntaxErrorReturnsNullWithTheDriversLogAndTheStage)
{
    expectProblems();
    // Size 0 means NUL-terminated text, any other size an explicit length; both ways of handing
    // over the source must give the same kind of report.
    for (const uint64_t size : {uint64_t{0}, static_cast<uint64_t>(std::strlen(brokenSource))}) {
        // Emptied on each pass so that the last line belongs to this compile.
        deviceLog().clear();
        EXPECT_EQ(device().createShaderModule({Stage::VertexBit, brokenSource, size}), nullptr);
        const auto lines = deviceLog().lines();
        ASSERT_FALSE(lines.empty());
        const std::string& report = lines.back();
        // rfind with position 0 can match at the start alone, which makes it a starts-with test.
        EXPECT_EQ(report.rfind("error: ", 0), 0u) << report;
        EXPECT_NE(report.find("in the vertex stage"), std::string::npos) << report;
        EXPECT_NE(report.find("syntax error"), std::string::npos) << "Mesa's own message: " << report;
        EXPECT_EQ(deviceLog().count("GL error"), 0) << "no query of a program that does not exist";
    }

    // Without a logger the report goes to the default logger.
    GLRenderDevice quiet;
    // A second device without a logger: its report is looked for in log() and not in deviceLog().
    quiet.init(nullptr);
    EXPECT_EQ(quiet.createShaderModule({Stage::FragmentBit, brokenSource, 0}), nullptr);
    EXPECT_EQ(log().count("failed in the fragment stage"), 1);
}

TEST_F(ShaderTest, ModuleWithoutTextOrStageIsRefused)
{
    expectProblems();
    // The default description has the vertex stage and no text, hence the stage named in the
    // message.
    EXPECT_EQ(device().createShaderModule(RenderShaderModuleDesc::makeDefault()), nullptr);
    EXPECT_EQ(log().count("A vertex shader module without source text is refused."), 1);
    // Stage 0 has no GL shader type: glCreateShader gives no object, and the module is refused.
    EXPECT_EQ(device().createShaderModule({Stage::None, vertexSource, 0}), nullptr);
    EXPECT_GE(log().count("No unknown shader"), 1);
}

TEST_F(ShaderTest, DescriptionsCompareStageAndTextAddress)
{
    // Same characters at another address. Descriptions compare the pointer and the stage; the size
    // is ignored (0 equals 12) and so are the contents, so text rewritten in place leaves a
    // description equal to its old self.
    const std::string copy = vertexSource;
    EXPECT_EQ((RenderShaderModuleDesc{Stage::VertexBit, vertexSource, 0}),
        (RenderShaderModuleDesc{Stage::VertexBit, vertexSource, 12}));
    EXPECT_NE((RenderShaderModuleDesc{Stage::VertexBit, vertexSource, 0}),
        (RenderShaderModuleDesc{Stage::VertexBit, copy.c_str(), 0}));
    EXPECT_NE((RenderShaderModuleDesc{Stage::VertexBit, vertexSource, 0}),
        (RenderShaderModuleDesc{Stage::FragmentBit, vertexSource, 0}));
}

TEST_F(ShaderTest, ResourceSetsTakeDescriptorsInItemOrder)
{
    using Type = RenderShaderResourceTypeEnum;
    auto uniformA = handle(device().createBuffer({256, RenderBufferUsageFlagsEnum::UniformBufferBit}));
    auto uniformB = handle(device().createBuffer({256, RenderBufferUsageFlagsEnum::UniformBufferBit}));
    RenderImageDesc imageDesc;
    imageDesc.format = RenderImageFormatEnum::R8G8B8A8Unorm;
    imageDesc.extent = {4, 4, {1}};
    imageDesc.usage = RenderImageUsageFlagsEnum::SampledBit | RenderImageUsageFlagsEnum::StorageBit;
    auto image = handle(device().createImage(imageDesc));
    auto sampler = handle(device().createSampler(RenderSamplerDesc::makeDefault()));

    RenderShaderResourceSetDesc desc;
    desc.layoutItems = {{"Camera", 0, Type::UniformBuffer, Stage::VertexBit},
        {"albedo", 3, Type::SampledImage, Stage::FragmentBit},
        {"Model", 1, Type::UniformBuffer, Stage::VertexBit | Stage::FragmentBit},
        {"target", 2, Type::StorageImage, Stage::FragmentBit}};
    // Buffers and images are counted separately: Camera takes the first buffer and Model the
    // second, although albedo stands between them; albedo takes the first image and target the
    // second.
    desc.bufferDescriptors = {{uniformA.get(), 0, 64}, {uniformB.get(), 128, 32}};
    desc.imageDescriptors = {{image.get(), sampler.get()}, {image.get(), sampler.get()}};
    auto set = handle(device().createShaderResourceSet(desc));
    auto* glSet = resource_cast<GLRenderShaderResourceSetPtr>(set.get());
    ASSERT_EQ(glSet->uniformBuffers.size(), 2u);
    EXPECT_EQ(glSet->uniformBuffers[0].name, "Camera");
    EXPECT_EQ(glSet->uniformBuffers[0].buffer, resource_cast<GLRenderBufferPtr>(uniformA.get())->glId);
    EXPECT_EQ(glSet->uniformBuffers[1].name, "Model");
    EXPECT_EQ(glSet->uniformBuffers[1].buffer, resource_cast<GLRenderBufferPtr>(uniformB.get())->glId);
    EXPECT_EQ(glSet->uniformBuffers[1].offset, 128u);
    // VertexBit and FragmentBit joined in one mask.
    EXPECT_EQ(glSet->uniformBuffers[1].stages, 0x11u);
    ASSERT_EQ(glSet->sampledImages.size(), 1u);
    // imageValue has two meanings: the texture target for a sampled image and the internal format
    // for a storage image, which GL needs when it binds an image unit.
    EXPECT_EQ(glSet->sampledImages[0].imageValue, GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(glSet->sampledImages[0].sampler, resource_cast<GLRenderSamplerPtr>(sampler.get())->glId);
    ASSERT_EQ(glSet->storageImages.size(), 1u);
    EXPECT_EQ(glSet->storageImages[0].imageValue, GLenum(GL_RGBA8));
    EXPECT_EQ(glSet->storageImages[0].sampler, 0u) << "storage images take no sampler";
    EXPECT_TRUE(glSet->storageBuffers.empty());
    EXPECT_EQ(set->device(), &device());
    EXPECT_EQ(log().count("Assertion failed"), 0);
}

TEST_F(ShaderTest, ShortDescriptorListsLeaveTheirItemsUnbound)
{
    using Type = RenderShaderResourceTypeEnum;
    auto uniform = handle(device().createBuffer({64, RenderBufferUsageFlagsEnum::UniformBufferBit}));
    RenderShaderResourceSetDesc desc;
    desc.layoutItems = {{"Camera", 0, Type::UniformBuffer, Stage::VertexBit},
        {"Lights", 1, Type::UniformBuffer, Stage::FragmentBit}, {"albedo", 0, Type::SampledImage, Stage::FragmentBit},
        {"odd", 5, static_cast<Type>(9), Stage::FragmentBit}};
    // One descriptor for two buffer items: Camera uses it up and Lights gets none. Such items are
    // left out of the set with a message rather than stored as empty entries, and creation still
    // succeeds.
    desc.bufferDescriptors = {{uniform.get(), 0, 64}};
    auto set = handle(device().createShaderResourceSet(desc));
    auto* glSet = resource_cast<GLRenderShaderResourceSetPtr>(set.get());
    ASSERT_EQ(glSet->uniformBuffers.size(), 1u);
    EXPECT_EQ(glSet->uniformBuffers[0].name, "Camera");
    EXPECT_TRUE(glSet->sampledImages.empty());
    EXPECT_EQ(log().count("The shader resource \"Lights\" has no buffer descriptor; it binds nothing."), 1);
    EXPECT_EQ(log().count("The shader resource \"albedo\" has no image descriptor; it binds nothing."), 1);
    EXPECT_EQ(log().count("Assertion failed [false] : "), 1) << "an unknown resource type";
}

} // namespace
} // namespace tarn::_3d::test
