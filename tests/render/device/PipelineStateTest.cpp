/*
 * Draws with pairs of nearly equal pipelines and reads the GL state afterwards to see what the
 * device sent and what it skipped. The fixture owns a render target and a quad; drawWith records
 * one draw with a given pipeline and submits it, and what that leaves in GL is the starting point
 * of the next draw. Some tests change GL state directly as a marker, then restore it so that GL
 * again agrees with what the device last applied. Expectations depend on the GL version where
 * indexed blending, sample masks or base instances are involved.
 */
#include "render/device/RenderTestSupport.h"

// Pipeline state reaches GL when a draw brings another pipeline: what differs from the applied one.
namespace tarn::_3d::test::pipelinestate {
namespace {

using BufferUsage = RenderBufferUsageFlagsEnum;
using Components = RenderColorComponentFlagsEnum;

// The array starts as all GL_FALSE, so a query that GL rejects reads as a mask with every channel
// closed.
std::array<GLboolean, 4> colorWriteMask(GLuint attachment)
{
    std::array<GLboolean, 4> value{};
    glGetBooleani_v(GL_COLOR_WRITEMASK, attachment, value.data());
    return value;
}

class PipelineStateTest : public DeviceTest {
protected:
    // The base class has to run first, because the target and the quad are both created from
    // device().
    void SetUp() override
    {
        DeviceTest::SetUp();
        mTarget.emplace(device(), 16, 16, 3);
        mVertices = quadBuffer(device(), -1, -1, 1, 1, {1, 1, 1, 1});
    }
    // Releases in the reverse order of creation, with the base class last, so that GL objects go
    // while the device still exists.
    void TearDown() override
    {
        mVertices.reset();
        mTarget.reset();
        DeviceTest::TearDown();
    }

    static PipelineSpec spec()
    {
        PipelineSpec result = colorPipelineSpec();
        return result;
    }

    // The quad's buffer goes to binding 0 and to the further bindings given.
    void drawWith(const TestPipeline& pipeline, const std::vector<uint32_t>& moreBindings = {})
    {
        // A new list is recorded per call, so state carried from one draw to the next lives in the
        // device and in GL, not in the list.
        auto list = handle(device().createCommandList());
        list->begin();
        beginTarget(*list, *mTarget);
        list->bindPipeline({pipeline.get()});
        bindVertexBuffer(*list, 0, mVertices.get());
        for (const uint32_t binding : moreBindings)
            bindVertexBuffer(*list, binding, mVertices.get());
        drawVertices(*list, 6);
        list->end();
        device().submit(list.get());
    }

    std::optional<RenderTarget> mTarget;
    RenderHandle<RenderBuffer> mVertices;
};

TEST_F(PipelineStateTest, OnlyWhatDiffersIsSent)
{
    // Each description extends the one before: the second turns the depth test on, and the third
    // also turns culling off. A change between neighbouring draws thus has a single cause.
    PipelineSpec depthOff = spec();
    depthOff.depthStencil = RenderPipelineDepthStencilStateDesc{};
    PipelineSpec depthOn = depthOff;
    depthOn.depthStencil->depthTestEnable = true;
    PipelineSpec depthOnWide = depthOn;
    RenderPipelineRasterizationStateDesc wide;
    wide.cullMode = RenderCullModeFlagsEnum::None;
    depthOnWide.rasterization = wide;
    TestPipeline a(device(), depthOff);
    TestPipeline b(device(), depthOn);
    TestPipeline c(device(), depthOnWide);

    drawWith(a);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // Turning the test on sends the compare operation even where it did not change.
    glDepthFunc(GL_ALWAYS);
    // GL_ALWAYS was set without the device knowing. If the draw sends the compare operation it
    // becomes GL_LESS, otherwise the marker stays.
    drawWith(b);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_LESS);
    // This pipeline gives no rasterization state, so the default one applies, and that culls.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    // Only the culling differs: the depth state is not sent again.
    glDepthFunc(GL_ALWAYS);
    drawWith(c);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_ALWAYS);
    // Puts back the value the device last sent; later comparisons would otherwise start from a GL
    // state that the device does not know of.
    glDepthFunc(GL_LESS);
}

// Three blend entries: one mask per attachment where GL has indexed blending (4.0), otherwise the
// first entry's mask for all of them.
TEST_F(PipelineStateTest, EachAttachmentTakesItsBlendEntry)
{
    PipelineSpec three = spec();
    RenderPipelineColorBlendStateDesc blend;
    blend.blendStates.assign(3, RenderColorBlendAttachmentStateDesc{});
    blend.blendStates[0].colorWriteMask = Components::RBit;
    blend.blendStates[1].colorWriteMask = Components::GBit;
    blend.blendStates[1].blendEnable = true;
    blend.blendStates[2].colorWriteMask = Components::BBit | Components::ABit;
    three.colorBlend = blend;
    TestPipeline pipeline(device(), three);
    drawWith(pipeline);

    using Mask = std::array<GLboolean, 4>;
    if (device().hasVersion(4, 0)) {
        // The third entry combines two bits, blue and alpha, and blending is switched on for
        // attachment 1 but not for its neighbour 0.
        EXPECT_EQ(colorWriteMask(0), (Mask{GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE}));
        EXPECT_EQ(colorWriteMask(1), (Mask{GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE}));
        EXPECT_EQ(colorWriteMask(2), (Mask{GL_FALSE, GL_FALSE, GL_TRUE, GL_TRUE}));
        EXPECT_FALSE(glIsEnabledi(GL_BLEND, 0));
        EXPECT_TRUE(glIsEnabledi(GL_BLEND, 1));
    } else {
        for (GLuint i = 0; i < 3; ++i)
            EXPECT_EQ(colorWriteMask(i), (Mask{GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE})) << i;
    }

    // Attachment 1 of the colour clear restores its own mask afterwards.
    auto list = handle(device().createCommandList());
    list->begin();
    beginTarget(*list, *mTarget);
    RenderAttachmentClear clear{1, 1, {{0.0f, 1.0f, 0.0f, 1.0f}}};
    const RenderRect rect{0, 0, 16, 16};
    list->clear({1, &clear, 1, &rect});
    list->end();
    device().submit(list.get());
    // The pipeline's mask for attachment 1 opens one channel, green or before GL 4.0 red. A full
    // green clear therefore succeeds only if the clear opens the mask first.
    EXPECT_EQ(mTarget->readColor(1).count(Rgba8{0, 255, 0, 255}), 16u * 16) << "the clear writes every channel";
    EXPECT_EQ(colorWriteMask(1), device().hasVersion(4, 0) ? (Mask{GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE})
                                                           : (Mask{GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE}));
}

TEST_F(PipelineStateTest, SampleMasksFollowThePipelineFromGL40On)
{
    PipelineSpec masked = spec();
    RenderPipelineMultisampleStateDesc multisample;
    // Bits 0 and 1 are set, so samples 0 and 1 may be written.
    multisample.sampleMask = {0x3};
    masked.multisample = multisample;
    PipelineSpec unmasked = spec();
    // An empty mask means no masking at all, as opposed to a mask of zero.
    multisample.sampleMask.clear();
    unmasked.multisample = multisample;
    TestPipeline a(device(), masked);
    TestPipeline b(device(), unmasked);

    drawWith(a);
    if (!device().features().sampleRateShading) {
        EXPECT_FALSE(glIsEnabled(GL_SAMPLE_MASK)) << "no multisample state is sent before GL 4.0";
        return;
    }
    EXPECT_TRUE(glIsEnabled(GL_SAMPLE_MASK));
    GLint word = 0;
    glGetIntegeri_v(GL_SAMPLE_MASK_VALUE, 0, &word);
    EXPECT_EQ(word, 0x3);
    // The second pipeline has to switch the sample mask off actively, because GL would otherwise
    // keep it from the first.
    drawWith(b);
    EXPECT_FALSE(glIsEnabled(GL_SAMPLE_MASK));
}

// Where GL has no base instance, the vertex input lists its instance-rate bindings once each.
TEST_F(PipelineStateTest, InstanceRateBindingsAreListedBeforeGL42)
{
    PipelineSpec instanced = spec();
    using Format = RenderVertexFormatEnum;
    const auto rate = RenderVertexInputRateEnum::Instance;
    // Locations 2 and 3 both read binding 3, at offsets 0 and 8 of a 16-byte stride, and location
    // 4 reads binding 5. Three inputs must therefore yield two listed bindings.
    instanced.vertexInput.inputs.push_back({2, 3, Format::R32G32Sfloat, 0, 16, rate});
    instanced.vertexInput.inputs.push_back({3, 3, Format::R32G32Sfloat, 8, 16, rate});
    instanced.vertexInput.inputs.push_back({4, 5, Format::R32Sfloat, 0, 4, rate});
    TestPipeline pipeline(device(), instanced);
    // The further bindings need a buffer too, since the draw fetches the instance-rate inputs from
    // them.
    drawWith(pipeline, {3, 5});
    const auto& bindings = device().instanceBindings();
    if (device().hasVersion(4, 2)) {
        EXPECT_TRUE(bindings.empty());
    } else {
        ASSERT_EQ(bindings.size(), 2u);
        EXPECT_EQ(bindings[0].bindingIndex, 3u);
        EXPECT_EQ(bindings[1].bindingIndex, 5u);
    }
}

} // namespace
} // namespace tarn::_3d::test::pipelinestate
