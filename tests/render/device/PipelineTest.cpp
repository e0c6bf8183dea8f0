/*
 * Checks that pipelines and their partial states are converted to the right GL objects and values,
 * and that unusable descriptions are logged or refused. Tests with shader modules use
 * PipelineFixture, which compiles a vertex and a fragment module beforehand; the state tests need
 * just the device, and the last test needs no device at all. A pipeline is one linked program on
 * the 3.3 context and a program pipeline of separate stage programs otherwise, so checks and
 * queries branch on gl33(). Vertex input is likewise set up by attribute pointers on one route and
 * by separate formats and bindings on the other.
 */
#include "render/device/DeviceTestSupport.h"

#include <limits>

namespace tarn::_3d::test {
namespace {

using Stage = RenderShaderStageFlagsEnum;
using VertexFormat = RenderVertexFormatEnum;
using Rate = RenderVertexInputRateEnum;
using PipelineTest = DeviceTest;

const char* const pipelineVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
out vec3 color;
void main()
{
    color = position;
    gl_Position = vec4(position, 1.0);
}
)";

// The input has to match the vertex stage's output in name and type, otherwise the two stages
// would not link into one program.
const char* const pipelineFragmentSource = R"(#version 330 core
in vec3 color;
layout(location = 0) out vec4 result;
void main()
{
    result = vec4(color, 1.0);
}
)";

// A geometry stage, which needs a vertex stage before it.
const char* const geometrySource = R"(#version 330 core
layout(points) in;
layout(points, max_vertices = 1) out;
void main()
{
    gl_Position = gl_in[0].gl_Position;
    EmitVertex();
    EndPrimitive();
}
)";

// A stride of 0 asks for tight packing, and inputs advance per vertex unless a rate is given.
RenderVertexInputDesc input(uint32_t location, uint32_t binding, VertexFormat format, uint32_t offset, uint32_t stride,
    Rate rate = Rate::Vertex)
{
    return {location, binding, format, offset, stride, rate};
}

// Compiles the two modules anew for each test. A failed assertion in SetUp is fatal, so googletest
// skips the test body and the tests may use both modules without checking them.
class PipelineFixture : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        mVertex = handle(device().createShaderModule({Stage::VertexBit, pipelineVertexSource, 0}));
        mFragment = handle(device().createShaderModule({Stage::FragmentBit, pipelineFragmentSource, 0}));
        ASSERT_NE(mVertex, nullptr);
        ASSERT_NE(mFragment, nullptr);
    }
    void TearDown() override
    {
        // The modules are released before the base class tears down, while the device that made
        // them still exists.
        mVertex.reset();
        mFragment.reset();
        DeviceTest::TearDown();
    }

    RenderHandle<RenderShaderModule> mVertex;
    RenderHandle<RenderShaderModule> mFragment;
};

TEST_F(PipelineFixture, ModulesBecomeOneProgramObject)
{
    auto assembly = handle(device().createPipelineVertexInputAssemblyState(
        {false, RenderPrimitiveTopologyEnum::LineStrip}));
    RenderPipelineDesc desc;
    // The description lists bare pointers, so the modules stay owned by the fixture and the
    // assembly state by its handle.
    desc.shaderStages = {mVertex.get(), mFragment.get()};
    desc.vertexInputAssemblyState = assembly.get();
    auto pipeline = handle(device().createPipeline(desc));
    ASSERT_NE(pipeline, nullptr);
    auto* glPipeline = resource_cast<GLRenderPipelinePtr>(pipeline.get());
    // 0x11 sets bits 0 and 4, which match the vertex and fragment slots of the five-entry
    // stagePrograms array checked below.
    EXPECT_EQ(pipeline->stagesFlags(), static_cast<Stage>(0x11));
    EXPECT_EQ(pipeline->stagesCount(), 2u);
    EXPECT_EQ(pipeline->vertexInputAssemblyState(), assembly.get());
    // States left out take the default pipeline's.
    const RenderPipeline* defaults = device().defaultPipeline();
    // These compare pointers, so the pipeline must refer to the very same state objects as the
    // default pipeline, not to equal copies.
    EXPECT_EQ(pipeline->rasterizationState(), defaults->rasterizationState());
    EXPECT_EQ(pipeline->colorBlendState(), defaults->colorBlendState());
    EXPECT_EQ(pipeline->vertexInputState(), defaults->vertexInputState());

    const GLuint name = glPipeline->glProgramId;
    // On the 3.3 context both modules are linked into one program and no stage programs are
    // recorded. On the other route each module already is a program of its own, and the pipeline
    // object refers to it by the module's name.
    if (gl33()) {
        EXPECT_EQ(glPipeline->pipelineType, GLRenderPipeline::Program);
        EXPECT_TRUE(glIsProgram(name));
        EXPECT_EQ(glPipeline->stagePrograms, (std::array<GLuint, 5>{}));
    } else {
        EXPECT_EQ(glPipeline->pipelineType, GLRenderPipeline::ProgramPipeline);
        EXPECT_TRUE(glIsProgramPipeline(name));
        const GLuint vertexProgram = resource_cast<GLRenderShaderModulePtr>(mVertex.get())->glId;
        const GLuint fragmentProgram = resource_cast<GLRenderShaderModulePtr>(mFragment.get())->glId;
        EXPECT_EQ(glPipeline->stagePrograms, (std::array<GLuint, 5>{vertexProgram, 0, 0, 0, fragmentProgram}));
    }
    pipeline.reset();
    // Programs and program pipelines are different kinds of GL object, so the query has to fit the
    // kind that was created.
    EXPECT_FALSE(gl33() ? glIsProgram(name) : glIsProgramPipeline(name));
    EXPECT_EQ(log().count("Assertion failed"), 0);
}

TEST_F(PipelineFixture, StagesThatCannotRunTogetherAreRefusedWithTheDriversLog)
{
    expectProblems();
    auto geometry = handle(device().createShaderModule({Stage::GeometryBit, geometrySource, 0}));
    ASSERT_NE(geometry, nullptr);
    RenderPipelineDesc desc;
    // Two modules satisfy the check on the module count, so the refusal comes from GL itself: a
    // geometry stage has no vertex stage to feed it.
    desc.shaderStages = {geometry.get(), mFragment.get()};
    auto pipeline = handle(device().createPipeline(desc));
    EXPECT_EQ(pipeline, nullptr);
    EXPECT_EQ(deviceLog().count(gl33() ? "Program linking failed" : "The program pipeline does not validate"), 1);
    // Linking and validation report failure through a status and an info log, so no GL error may
    // accompany them.
    EXPECT_EQ(deviceLog().count("GL error"), 0);
}

TEST_F(PipelineFixture, OddModuleListsAreLoggedOrRefused)
{
    RenderPipelineDesc desc;
    // A single module draws a log line but still yields a pipeline, whereas the null module below
    // is refused.
    desc.shaderStages = {mVertex.get()};
    auto vertexOnly = handle(device().createPipeline(desc));
    EXPECT_NE(vertexOnly, nullptr);
    EXPECT_EQ(log().count("Assertion failed [desc.shaderStages.size() >= 2] : "), 1);

    // The list again has two entries, so the size check passes and the log names the null entry by
    // its index, 1.
    desc.shaderStages = {mVertex.get(), nullptr};
    EXPECT_EQ(device().createPipeline(desc), nullptr);
    EXPECT_EQ(log().count("A pipeline whose module 1 is missing is refused."), 1);
}

TEST_F(PipelineTest, VertexInputStridesAndInstanceBindings)
{
    RenderPipelineVertexInputStateDesc desc;
    // Binding 2 is shared by two inputs with strides 12 and 16, and the later one wins with 16.
    // Location 3 on binding 1 is the one instance-rate input. The other inputs leave their stride
    // at 0, which gives 12 bytes for three floats and 4 for the packed, BGRA and single-word
    // formats.
    desc.inputs = {input(0, 0, VertexFormat::R32G32B32Sfloat, 0, 0),
        input(1, 2, VertexFormat::R32G32B32Sfloat, 0, 12), input(2, 2, VertexFormat::R32G32Sfloat, 12, 16),
        input(3, 1, VertexFormat::R8G8B8A8Unorm, 0, 0, Rate::Instance),
        input(4, 3, VertexFormat::B8G8R8A8Unorm, 0, 0), input(5, 4, VertexFormat::A2B10G10R10UnormPack32, 0, 0),
        input(6, 5, VertexFormat::R32Uint, 0, 0)};
    auto state = handle(device().createPipelineVertexInputState(desc));
    auto* glState = resource_cast<GLRenderPipelineVertexInputStatePtr>(state.get());
    EXPECT_EQ(state->desc(), desc);
    EXPECT_TRUE(glIsVertexArray(glState->glId));
    // An attribute pointer with stride 0 means tight packing to GL, so that route can keep the 0.
    // A separate vertex buffer binding takes 0 literally and would read the same element for every
    // vertex, so there the real width has to be worked out.
    const bool pointers = gl33();
    EXPECT_EQ(glState->mBindingStrides[0], pointers ? 0u : 12u) << "0 asks for tight packing";
    EXPECT_EQ(glState->mBindingStrides[2], 16u) << "the last input of a binding gives its stride";
    EXPECT_EQ(glState->mBindingStrides[3], pointers ? 0u : 4u) << "BGRA is four bytes";
    EXPECT_EQ(glState->mBindingStrides[4], pointers ? 0u : 4u) << "a packed format is one word";
    EXPECT_EQ(glState->mBindingStrides[5], pointers ? 0u : 4u);

    // Attribute settings belong to the vertex array object, so it stays bound for the three
    // queries below.
    glBindVertexArray(glState->glId);
    GLint enabled = 0;
    glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    GLint divisor = -1;
    glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
    EXPECT_EQ(divisor, 1);
    // Queried on both routes but judged only where the format is already part of the vertex array;
    // the pointer route keeps it in mBindingAttributes instead.
    GLint integer = -1;
    glGetVertexAttribiv(6, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
    glBindVertexArray(0);
    if (pointers) {
        EXPECT_EQ(glState->mInstanceRateBindings, (std::vector<uint32_t>{1}));
        // Locations 1 and 2 share binding 2 in the order they were listed, so entry 1 is location
        // 2 with its offset of 12.
        ASSERT_EQ(glState->mBindingAttributes[2].size(), 2u);
        EXPECT_EQ(glState->mBindingAttributes[2][1].index, 2u);
        EXPECT_EQ(glState->mBindingAttributes[2][1].relativeOffset, 12u);
        EXPECT_EQ(glState->mBindingAttributes[5][0].vertexFormat.attributeKind, 1u);
    } else {
        EXPECT_TRUE(glState->mInstanceRateBindings.empty());
        EXPECT_EQ(integer, GL_TRUE);
    }

    const GLuint name = glState->glId;
    state.reset();
    EXPECT_FALSE(glIsVertexArray(name));
    EXPECT_EQ(log().count("Assertion failed"), 0);
}

TEST_F(PipelineTest, BindingsPastTheLastSlotAreLeftOut)
{
    RenderPipelineVertexInputStateDesc desc;
    // Binding 16 lies one past the last slot, 15. That input is dropped with a log line, its
    // attribute stays disabled, and the state is still created.
    desc.inputs = {input(0, 16, VertexFormat::R32Sfloat, 0, 0), input(1, 0, VertexFormat::R32Sfloat, 0, 0)};
    auto state = handle(device().createPipelineVertexInputState(desc));
    EXPECT_EQ(log().count("The vertex input at location 0 names binding 16"), 1);
    glBindVertexArray(resource_cast<GLRenderPipelineVertexInputStatePtr>(state.get())->glId);
    GLint enabled = -1;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glBindVertexArray(0);
    EXPECT_EQ(enabled, GL_FALSE);
}

TEST_F(PipelineTest, StateDescriptionsConvertToGlValues)
{
    auto assembly = handle(device().createPipelineVertexInputAssemblyState({}));
    EXPECT_EQ(resource_cast<GLRenderPipelineVertexInputAssemblyStatePtr>(assembly.get())->topology, GLenum(GL_POINTS))
        << "the description's default, unlike the device's default state";

    RenderPipelineRasterizationStateDesc raster;
    raster.cullMode = RenderCullModeFlagsEnum::None;
    raster.frontFace = RenderFrontFaceEnum::Clockwise;
    raster.polygonMode = RenderPolygonModeEnum::Line;
    raster.lineWidth = 0.5f;
    auto rasterization = handle(device().createPipelineRasterizationState(raster));
    auto* glRaster = resource_cast<GLRenderPipelineRasterizationStatePtr>(rasterization.get());
    // No culling has no GL face value of its own, so it is stored as 0.
    EXPECT_EQ(glRaster->cullMode, 0u);
    EXPECT_EQ(glRaster->frontFace, GLenum(GL_CW));
    EXPECT_EQ(glRaster->polygonMode, GLenum(GL_LINE));
    EXPECT_EQ(glRaster->lineWidth, 0.5f);
    // The width of 0.5 is kept unclamped. Whether it is logged depends on the device: a range that
    // starts at 1 gives one line, while one that starts at 0.5 or below gives none.
    EXPECT_EQ(log().count("Assertion failed [desc.lineWidth >= mLimits.lineWidthRange[0]] : "),
        device().limits().lineWidthRange[0] > 0.5f ? 1 : 0);

    RenderPipelineDepthStencilStateDesc depthDesc;
    depthDesc.depthCompareOp = RenderCompareOpEnum::LessOrEqual;
    depthDesc.stencilBack.passOp = RenderStencilOpEnum::IncrementAndWrap;
    depthDesc.stencilBack.compareOp = RenderCompareOpEnum::NotEqual;
    auto depth = handle(device().createPipelineDepthStencilState(depthDesc));
    auto* glDepth = resource_cast<GLRenderPipelineDepthStencilStatePtr>(depth.get());
    EXPECT_TRUE(glDepth->depthWriteEnable);
    EXPECT_FALSE(glDepth->depthTestEnable);
    EXPECT_EQ(glDepth->depthCompareOp, GLenum(GL_LEQUAL));
    EXPECT_EQ(glDepth->stencilBack.passOp, GLenum(GL_INCR_WRAP));
    EXPECT_EQ(glDepth->stencilBack.compareOp, GLenum(GL_NOTEQUAL));
    // Only the back face was changed above, so GL_ALWAYS here shows that the two faces are
    // converted separately.
    EXPECT_EQ(glDepth->stencilFront.compareOp, GLenum(GL_ALWAYS));

    RenderPipelineColorBlendStateDesc blendDesc;
    blendDesc.blendStates[0].blendEnable = true;
    blendDesc.blendStates[0].srcColorBlendFactor = RenderBlendFactorEnum::SrcAlpha;
    blendDesc.blendStates[0].colorWriteMask = RenderColorComponentFlagsEnum::RBit | RenderColorComponentFlagsEnum::ABit;
    // The description starts with one entry, so this makes two, the number asserted below.
    blendDesc.blendStates.push_back({});
    auto blend = handle(device().createPipelineColorBlendState(blendDesc));
    auto* glBlend = resource_cast<GLRenderPipelineColorBlendStatePtr>(blend.get());
    ASSERT_EQ(glBlend->blendStates.size(), 2u);
    EXPECT_EQ(glBlend->blendStates[0].srcColorBlendFactor, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(glBlend->blendStates[0].colorWriteMask, (std::array<GLboolean, 4>{GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE}));
    EXPECT_EQ(glBlend->logicOp, GLenum(GL_COPY));

    RenderPipelineMultisampleStateDesc sampleDesc;
    // The default mask is not empty, so it has to be cleared to show that an empty mask stays
    // empty.
    sampleDesc.sampleMask.clear();
    auto multisample = handle(device().createPipelineMultisampleState(sampleDesc));
    EXPECT_TRUE(resource_cast<GLRenderPipelineMultisampleStatePtr>(multisample.get())->sampleMask.empty());

    auto viewportDesc = RenderPipelineViewportStateDesc::makeDefault(1, 1);
    // Viewports are flattened to four floats each, depth ranges to two values and scissors to
    // four. Index 2 therefore starts at 8, 4 and 8: viewportArray[11] is its height of 40,
    // depthRangeArray[5] its maximum depth of 0.75, and scissorArray[11] its last value, 4.
    viewportDesc.viewports[2] = {10, 20, 30, 40, 0.25f, 0.75f};
    viewportDesc.scissors[2] = {1, 2, 3, 4};
    auto viewport = handle(device().createPipelineViewportState(viewportDesc));
    auto* glViewport = resource_cast<GLRenderPipelineViewportStatePtr>(viewport.get());
    EXPECT_EQ(glViewport->viewportArray[8], 10.0f);
    EXPECT_EQ(glViewport->viewportArray[11], 40.0f);
    EXPECT_EQ(glViewport->depthRangeArray[4], 0.25);
    EXPECT_EQ(glViewport->depthRangeArray[5], 0.75);
    // Index 1 is the maximum depth of viewport 0, which must keep its default while viewport 2
    // changes.
    EXPECT_EQ(glViewport->depthRangeArray[1], 1.0);
    EXPECT_EQ(glViewport->scissorArray[11], 4);
}

TEST_F(PipelineTest, ColourBlendWithoutEntriesIsRefused)
{
    RenderPipelineColorBlendStateDesc desc;
    // An empty list is refused with two log lines, the failed assertion and the refusal itself.
    desc.blendStates.clear();
    EXPECT_EQ(device().createPipelineColorBlendState(desc), nullptr);
    EXPECT_EQ(log().count("Assertion failed [desc.blendStates.size() >= 1] : "), 1);
    EXPECT_EQ(log().count("A colour-blend state without attachment entries is refused."), 1);

    // One entry more than the device has colour attachments is logged, yet the state is still
    // created.
    desc.blendStates.assign(device().limits().maxFramebufferColorAttachments + 1, RenderColorBlendAttachmentStateDesc{});
    auto tooMany = handle(device().createPipelineColorBlendState(desc));
    EXPECT_NE(tooMany, nullptr);
    EXPECT_EQ(log().count("Assertion failed [desc.blendStates.size() <= mLimits.maxFramebufferColorAttachments] : "), 1);
}

// Uses plain TEST without the device fixture, since descriptions are ordinary values and comparing
// them needs no GL context.
TEST(PipelineStateDescTest, DefaultsAndComparisons)
{
    // The size passed in makes no difference to the comparison, so 1x1 and 800x600 count as equal
    // defaults.
    EXPECT_EQ(RenderPipelineViewportStateDesc::makeDefault(1, 1), RenderPipelineViewportStateDesc::makeDefault(800, 600));
    const auto viewports = RenderPipelineViewportStateDesc::makeDefault(1, 1);
    EXPECT_EQ(viewports.viewports[0].maxDepth, 1.0f);
    // Only the first viewport gets a usable depth range; the second keeps a maximum depth of 0.
    EXPECT_EQ(viewports.viewports[1].maxDepth, 0.0f);

    RenderPipelineRasterizationStateDesc a;
    RenderPipelineRasterizationStateDesc b;
    // NaN is unequal even to itself, so a line width of NaN makes two otherwise identical
    // descriptions differ. Floats are thus compared as numbers and not byte by byte.
    a.lineWidth = b.lineWidth = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(a, b);

    RenderPipelineMultisampleStateDesc masked;
    RenderPipelineMultisampleStateDesc unmasked;
    unmasked.sampleMask.clear();
    EXPECT_NE(masked, unmasked);

    RenderPipelineVertexInputStateDesc first;
    first.inputs = {input(0, 0, VertexFormat::R32Sfloat, 0, 0), input(1, 0, VertexFormat::R32Sfloat, 4, 0)};
    RenderPipelineVertexInputStateDesc swapped;
    // The same two inputs in reverse order count as a different description. Order carries
    // meaning, because the last input of a binding gives its stride.
    swapped.inputs = {first.inputs[1], first.inputs[0]};
    EXPECT_NE(first, swapped);

    const RenderPipelineDepthStencilStateDesc depth;
    EXPECT_TRUE(depth.depthWriteEnable);
    EXPECT_FALSE(depth.depthTestEnable);

    RenderPipelineColorBlendStateDesc blend;
    RenderPipelineColorBlendStateDesc other = blend;
    // Just this one field differs, so the check fails if the comparison leaves out the alpha
    // operation.
    other.blendStates[0].alphaBlendOp = RenderBlendOpEnum::Max;
    EXPECT_NE(blend, other) << "every field of an attachment takes part";
    EXPECT_EQ(blend.blendStates.size(), 1u);
}

} // namespace
} // namespace tarn::_3d::test
