/*
 * Follows GL state, rendered pixels, the log and the device's own getters across the borders
 * between lists and frames. Binding commands fill a cache in the device that outlives their list,
 * and a draw turns what is pending into GL state, so a list can depend on what an earlier one
 * bound. Ending a frame with a shared context hands GL to the host, and beginFrame puts the
 * applied state back. Tests therefore play the host with direct GL calls in between and check
 * which values return.
 */
#include "render/device/RenderTestSupport.h"

#include "render/device/GLRenderCommandList.h"

// Frames handed to the host and taken back, submissions and their fences, and the binding cache
// that lives on from list to list.
namespace tarn::_3d::test::frames {
namespace {

using BufferUsage = RenderBufferUsageFlagsEnum;
using FrameTest = DeviceTest;

// Only for queries that return at most four values, such as the viewport and the scissor box; GL
// writes as many as the name calls for, without knowing the array's size.
std::array<GLint, 4> glIntegers4(GLenum name)
{
    std::array<GLint, 4> value{};
    glGetIntegerv(name, value.data());
    return value;
}

// Without an index, GL answers for draw buffer 0, the one blendStates[0] describes.
std::array<GLboolean, 4> colorWriteMask()
{
    std::array<GLboolean, 4> value{};
    glGetBooleanv(GL_COLOR_WRITEMASK, value.data());
    return value;
}

// A pipeline whose every state differs from GL's defaults.
PipelineSpec distinctivePipeline()
{
    PipelineSpec spec = colorPipelineSpec();
    RenderPipelineRasterizationStateDesc rasterization;
    // GL starts out with back faces culled and counterclockwise fronts, so both values here can be
    // told from the defaults.
    rasterization.cullMode = RenderCullModeFlagsEnum::FrontBit;
    rasterization.frontFace = RenderFrontFaceEnum::Clockwise;
    spec.rasterization = rasterization;
    RenderPipelineDepthStencilStateDesc depthStencil;
    depthStencil.depthTestEnable = true;
    depthStencil.depthCompareOp = RenderCompareOpEnum::LessOrEqual;
    depthStencil.stencilTestEnable = true;
    depthStencil.stencilFront.compareOp = RenderCompareOpEnum::Equal;
    // Reference 3 and write mask 0x0F are set on the front face, which is the face the plain
    // GL_STENCIL queries report.
    depthStencil.stencilFront.reference = 3;
    depthStencil.stencilFront.writeMask = 0x0F;
    spec.depthStencil = depthStencil;
    RenderPipelineColorBlendStateDesc blend;
    blend.blendStates[0].blendEnable = true;
    blend.blendStates[0].srcColorBlendFactor = RenderBlendFactorEnum::SrcAlpha;
    blend.blendStates[0].dstColorBlendFactor = RenderBlendFactorEnum::OneMinusSrcAlpha;
    // Only red and green are written, so the mask reads back as true, true, false, false.
    blend.blendStates[0].colorWriteMask = RenderColorComponentFlagsEnum::RBit | RenderColorComponentFlagsEnum::GBit;
    spec.colorBlend = blend;
    return spec;
}

// What the host renderer does to GL between two frames.
void actAsTheHost()
{
    glUseProgram(0);
    // Program pipeline objects are not part of core GL 3.3, so this binding exists only in the
    // other kind of run.
    if (!tarn::test::isGL33Run())
        glBindProgramPipeline(0);
    glBindVertexArray(0);
    // Several of these contradict distinctivePipeline: GL_ALWAYS against LessOrEqual, GL_CCW
    // against Clockwise, 0xFF against 0x0F. Any of them left standing after beginFrame fails a
    // check.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Seamless cube maps and the scissor test are not set in the pipeline description, yet the
    // device is expected to switch both on again when it takes GL back.
    glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(FrameTest, BeginFrameRestoresWhatTheHostChanged)
{
    RenderTarget target(device(), 32, 32);
    TestPipeline pipeline(device(), distinctivePipeline());
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, {1, 1, 1, 1});
    auto list = handle(device().createCommandList());
    list->begin();
    beginTarget(*list, target);
    list->bindPipeline({pipeline.get()});
    bindVertexBuffer(*list, 0, vertices.get());
    // No vertices are needed: a draw of zero still applies the pending pipeline, which the
    // assertion below confirms.
    drawVertices(*list, 0);
    list->end();
    device().submit(list.get());
    ASSERT_EQ(device().appliedPipeline(), pipeline.gl());

    // With nothing to compromise on, GL is not handed over: the scissor test stays on and no
    // restore is due.
    device().endFrame(RenderCompromise::Nothing, 800, 600);
    EXPECT_FALSE(device().frameStateHandedBack());
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    device().beginFrame();

    // Leaves a unit other than 0 active, so the reset to GL_TEXTURE0 in endFrame is visible.
    glActiveTexture(GL_TEXTURE3);
    // The size passed here becomes both the viewport and the scissor box the host finds.
    device().endFrame(RenderCompromise::SharedContext, 800, 600);
    EXPECT_TRUE(device().frameStateHandedBack());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(glIntegers4(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 800, 600}));
    EXPECT_EQ(glIntegers4(GL_SCISSOR_BOX), (std::array<GLint, 4>{0, 0, 800, 600}));
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);

    actAsTheHost();
    device().beginFrame();
    EXPECT_FALSE(device().frameStateHandedBack());
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(glInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_EQ(glInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(glInteger(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(glInteger(GL_STENCIL_REF), 3);
    EXPECT_EQ(glInteger(GL_STENCIL_WRITEMASK), 0x0F);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(colorWriteMask(), (std::array<GLboolean, 4>{GL_TRUE, GL_TRUE, GL_FALSE, GL_FALSE}));
    // The vertex array belongs to the pipeline's vertex input state. The host bound 0, so this
    // name can only be back if beginFrame bound it.
    const auto* vertexInput = resource_cast<GLRenderPipelineVertexInputStatePtr>(pipeline.get()->vertexInputState());
    EXPECT_EQ(static_cast<GLuint>(glInteger(GL_VERTEX_ARRAY_BINDING)), vertexInput->glId);
    // In a GL 3.3 run glProgramId is a program made current. Otherwise it names a program pipeline
    // object, and the current program must be 0, because GL prefers a current program over the
    // bound pipeline object.
    if (gl33()) {
        EXPECT_EQ(static_cast<GLuint>(glInteger(GL_CURRENT_PROGRAM)), pipeline.gl()->glProgramId);
    } else {
        EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), 0);
        EXPECT_EQ(static_cast<GLuint>(glInteger(GL_PROGRAM_PIPELINE_BINDING)), pipeline.gl()->glProgramId);
    }

    // Taken back once: a second beginFrame leaves GL alone.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    device().beginFrame();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The device did not see the two disables above, so they are undone by hand to bring GL back
    // in line with what it believes.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
}

// After the host bound program 0, a draw with the pipeline applied before still runs its program.
TEST_F(FrameTest, TheFirstDrawOfAFrameRunsTheAppliedProgram)
{
    RenderTarget target(device(), 32, 32);
    TestPipeline pipeline(device(), colorPipelineSpec());
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, {0, 0, 1, 1});
    auto list = handle(device().createCommandList());
    list->begin();
    beginTarget(*list, target);
    clearColor(*list, target, {0, 0, 0, 1});
    list->bindPipeline({pipeline.get()});
    bindVertexBuffer(*list, 0, vertices.get());
    drawVertices(*list, 6);
    list->end();

    // The list is recorded once and submitted in both frames. In the second, the bound pipeline is
    // the one already applied, so the draw sees no change to make and relies on beginFrame having
    // restored the program.
    for (int frame = 0; frame < 2; ++frame) {
        device().beginFrame();
        device().submit(list.get());
        // The list clears to black before the blue quad, so a draw without a program would leave
        // no blue pixel.
        EXPECT_EQ(target.readColor().count(Rgba8{0, 0, 255, 255}), 32u * 32) << frame;
        device().endFrame(RenderCompromise::SharedContext, 32, 32);
        actAsTheHost();
    }
    // The loop ends with the host in control; this takes GL back before the objects above are
    // destroyed.
    device().beginFrame();
}

TEST_F(FrameTest, FencesTrackTheirSubmission)
{
    auto list = handle(device().createCommandList());
    list->begin();
    list->end();
    auto fence = handle(device().createFence({}));
    auto* glFence = resource_cast<GLRenderFencePtr>(fence.get());

    EXPECT_TRUE(device().queryFence(fence.get())) << "an empty fence counts as signalled";
    EXPECT_TRUE(device().waitFence(fence.get(), 0));

    // Submitting with a fence arms it: glId now holds a GL sync object, where before it was null.
    device().submit(list.get(), fence.get());
    ASSERT_NE(glFence->glId, nullptr);
    EXPECT_TRUE(device().waitFence(fence.get(), 1000000000));
    EXPECT_EQ(glFence->glId, nullptr) << "a wait empties the fence";

    // Submitting to an armed fence deletes its sync object before it re-arms.
    device().submit(list.get(), fence.get());
    // Kept to ask GL about the old sync object after the fence has moved on to a new one.
    const GLsync first = glFence->glId;
    // The fence is still armed, so the assertion is logged, but the submission goes through: the
    // old sync object is deleted and a new one takes its place.
    device().submit(list.get(), fence.get());
    EXPECT_EQ(log().count("Assertion failed [glFence->glId == GL_ZERO] : "), 1);
    EXPECT_NE(glFence->glId, nullptr);
    EXPECT_FALSE(glIsSync(first));
    EXPECT_TRUE(glIsSync(glFence->glId));

    // Waiting on the device empties the fence just as a wait on the CPU does, so it can be
    // submitted again without the assertion.
    device().waitFenceOnDevice(fence.get());
    EXPECT_EQ(glFence->glId, nullptr);
    device().submit(list.get(), fence.get());
    device().resetFence(fence.get());
    EXPECT_EQ(glFence->glId, nullptr);
    // A reset fence is empty again and counts as signalled, so this wait returns at once even
    // without a timeout.
    EXPECT_TRUE(device().waitFence(fence.get()));
}

// Each submission replays the whole list: two submissions of an additive draw add twice.
TEST_F(FrameTest, ListsReplayOnEverySubmissionAndAfterRelease)
{
    RenderTarget target(device(), 16, 16);
    PipelineSpec spec = colorPipelineSpec();
    RenderPipelineColorBlendStateDesc additive;
    // With a destination factor of One, what is already in the target is kept and the quad is
    // added to it.
    additive.blendStates[0].blendEnable = true;
    additive.blendStates[0].dstColorBlendFactor = RenderBlendFactorEnum::One;
    additive.blendStates[0].dstAlphaBlendFactor = RenderBlendFactorEnum::One;
    spec.colorBlend = additive;
    TestPipeline pipeline(device(), spec);
    // 64 / 255 is stored as 64 in an 8 bit channel. Two draws give 64 + 64 = 128 in red, and the
    // alpha of 0 leaves the cleared 255 alone.
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, {64 / 255.0f, 0, 0, 0});

    // The clear has a list of its own, since a clear inside the draw list would wipe the first
    // quad on the second submission.
    auto clear = handle(device().createCommandList());
    clear->begin();
    beginTarget(*clear, target);
    clearColor(*clear, target, {0, 0, 0, 1});
    clear->end();
    auto draw = handle(device().createCommandList());
    draw->begin();
    beginTarget(*draw, target);
    draw->bindPipeline({pipeline.get()});
    bindVertexBuffer(*draw, 0, vertices.get());
    drawVertices(*draw, 6);
    // Not ended: a submission replays whatever the list holds.

    device().submit(clear.get());
    device().submit(draw.get());
    // Releasing the list must not empty it: if it did, the next submission would add nothing and
    // red would stay at 64.
    device().release(draw.get());
    device().submit(draw.get());
    EXPECT_EQ(target.readColor().count(Rgba8{128, 0, 0, 255}), 16u * 16);
}

// A malformed list stops where it breaks: what came before ran, nothing after it does.
TEST_F(FrameTest, AMalformedListEndsItsReplayWithAnError)
{
    RenderTarget target(device(), 16, 16);
    auto list = handle(device().createCommandList());
    auto* glList = resource_cast<GLRenderCommandListPtr>(list.get());
    list->begin();
    beginTarget(*list, target);
    clearColor(*list, target, {1, 0, 0, 1});
    // The size before the bad byte is that command's offset, which the error message has to name.
    const std::size_t broken = glList->size();
    const uint8_t unknown = 77;
    // Code 77 is written raw, past the recording methods. Replay can't tell how long an unknown
    // command is, so it can't find the next one and has to stop.
    glList->writeBytes(&unknown, 1);
    clearColor(*list, target, {0, 1, 0, 1});
    list->end();
    device().submit(list.get());

    // Red comes from the clear before the bad byte. Green would mean that replay went on past it.
    EXPECT_EQ(target.readColor().count(Rgba8{255, 0, 0, 255}), 16u * 16);
    EXPECT_EQ(log().count("The command list is malformed at byte " + std::to_string(broken) + " (command code 77)"), 1);
}

// Binding commands only fill the cache; the first draw of a later list applies what they asked.
TEST_F(FrameTest, BindingsWaitForTheNextDraw)
{
    RenderTarget target(device(), 16, 16);
    TestPipeline pipeline(device(), colorPipelineSpec());
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, {0, 1, 0, 1});

    auto clear = handle(device().createCommandList());
    clear->begin();
    beginTarget(*clear, target);
    clearColor(*clear, target, {0, 0, 0, 1});
    clear->end();
    device().submit(clear.get());

    auto bind = handle(device().createCommandList());
    bind->begin();
    bind->bindFramebuffer({target.framebuffer()});
    bind->bindPipeline({pipeline.get()});
    bindVertexBuffer(*bind, 0, vertices.get());
    bind->end();
    // Sets GL apart from what the bind list asks for, so a bind that reached GL would change the 0
    // checked below.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLint program = glInteger(GL_CURRENT_PROGRAM);
    device().submit(bind.get());
    EXPECT_EQ(glInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0) << "binding commands issue no GL call";
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), program);
    // The pipeline is only pending at this point; it becomes the applied one at the next draw.
    EXPECT_EQ(device().pendingPipeline(), pipeline.gl());

    auto draw = handle(device().createCommandList());
    draw->begin();
    // This list binds nothing itself: framebuffer, pipeline and vertex buffer all come from the
    // cache the previous list filled. The green pixels show that the draw also replaced the
    // framebuffer 0 bound directly above.
    drawVertices(*draw, 6);
    draw->end();
    device().submit(draw.get());
    EXPECT_EQ(target.readColor().count(Rgba8{0, 255, 0, 255}), 16u * 16);
    EXPECT_EQ(device().appliedFramebuffer(), resource_cast<GLRenderFramebufferPtr>(target.framebuffer()));
}

// Each pipeline has a vertex array of its own: buffers bound once serve the pipelines bound after.
TEST_F(FrameTest, BoundBuffersFollowAPipelineChange)
{
    RenderTarget target(device(), 16, 16);
    std::vector<ColorVertex> quads;
    // Both quads share one buffer: vertices 0 to 5 cover the left half in red, 6 to 11 the right
    // half in blue.
    appendQuad(quads, -1, -1, 0, 1, 0, {1, 0, 0, 1});
    appendQuad(quads, 0, -1, 1, 1, 0, {0, 0, 1, 1});
    auto vertices = makeBuffer(device(), BufferUsage::VertexBufferBit, quads);
    PipelineSpec spec = colorPipelineSpec();
    TestPipeline first(device(), spec);
    RenderPipelineRasterizationStateDesc noCulling;
    noCulling.cullMode = RenderCullModeFlagsEnum::None;
    spec.rasterization = noCulling;
    TestPipeline second(device(), spec);

    auto list = handle(device().createCommandList());
    list->begin();
    beginTarget(*list, target);
    clearColor(*list, target, {0, 0, 0, 1});
    // Bound before either pipeline, so the buffer can't be tied to one vertex array: each draw has
    // to attach it to the array of its own pipeline.
    bindVertexBuffer(*list, 0, vertices.get());
    list->bindPipeline({first.get()});
    drawVertices(*list, 6, 0);
    list->bindPipeline({second.get()});
    // Starts at vertex 6, the blue quad. The buffer is not bound again after the pipeline change.
    drawVertices(*list, 6, 6);
    list->end();
    device().submit(list.get());
    const Picture picture = target.readColor();
    // Each half is 8 by 16 pixels. A missing buffer on the second draw would leave the right half
    // black.
    EXPECT_EQ(picture.count(Rgba8{255, 0, 0, 255}), 8u * 16);
    EXPECT_EQ(picture.count(Rgba8{0, 0, 255, 255}), 8u * 16);
}

TEST_F(FrameTest, BindingTablesDropWhatLiesPastTheirSlots)
{
    auto setA = handle(device().createShaderResourceSet({}));
    auto setB = handle(device().createShaderResourceSet({}));
    auto buffer = makeBuffer(device(), BufferUsage::VertexBufferBit, std::vector<float>(4));
    const GLuint name = resource_cast<GLRenderBufferPtr>(buffer.get())->glId;

    auto list = handle(device().createCommandList());
    list->begin();
    RenderShaderResourceSet* sets[] = {setA.get(), setB.get()};
    // Slots 4 and 5 are asked for. Slot 4 takes setA, while 5 lies past the table, so setB is
    // dropped with one assertion.
    list->bindShaderResourceSets({4, 2, sets});
    RenderBuffer* buffers[] = {buffer.get(), buffer.get(), buffer.get(), buffer.get()};
    const int64_t offsets[] = {0, 4, 8, 12};
    // 14 + 4 is 18, past the 16 slots: 14 and 15 are filled with offsets 0 and 4, and the other
    // two are dropped. The range is checked once for the command, not per slot, so one assertion
    // is logged.
    list->bindVertexBuffers({14, 4, buffers, offsets});
    // Two things are off at once: the buffer was made for vertices only, and 2 is no index type.
    // Each has its own check below.
    list->bindIndexBuffer({buffer.get(), 2, 0});
    list->end();
    device().submit(list.get());

    EXPECT_EQ(device().boundShaderResourceSet(4), setA.get());
    EXPECT_EQ(log().count("Assertion failed [cmd.bindingFirst + i < TARN_MAX_RESOURCE_BINDINGS] : "), 1);
    EXPECT_EQ(device().boundVertexBuffer(14), name);
    EXPECT_EQ(device().boundVertexBufferOffset(15), 4);
    EXPECT_EQ(log().count("Assertion failed [cmd.bindingFirst + cmd.bindingCount <= 16] : "), 1);
    EXPECT_EQ(device().boundIndexType(), 0u) << "index type 2 names no GL type";
    EXPECT_EQ(log().count("IndexBufferBit"), 1) << "a vertex buffer bound as index buffer";

    // A null set empties its slot; a released set leaves the table.
    RenderShaderResourceSet* none[] = {nullptr};
    list->begin();
    list->bindShaderResourceSets({4, 1, none});
    list->bindShaderResourceSets({0, 1, sets});
    list->end();
    device().submit(list.get());
    EXPECT_EQ(device().boundShaderResourceSet(4), nullptr);
    EXPECT_EQ(device().boundShaderResourceSet(0), setA.get());
    setA.reset();
    EXPECT_EQ(device().boundShaderResourceSet(0), nullptr);
    buffer.reset();
    // A stale name would be a trap, since GL may give the name of a deleted buffer to a new one.
    EXPECT_EQ(device().boundVertexBuffer(14), 0u);
}

// Releasing the pipeline GL holds leaves no pointer to it behind: the next pipeline is applied in
// full.
TEST_F(FrameTest, AReleasedPipelineLeavesTheCache)
{
    RenderTarget target(device(), 16, 16);
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, {1, 1, 0, 1});
    auto list = handle(device().createCommandList());
    // The pipeline dies at the end of each round, and the next may be created at the same address.
    // A pointer left in the cache would then make the new pipeline look applied, and its culling
    // would not be sent.
    for (const bool cull : {false, true}) {
        PipelineSpec spec = colorPipelineSpec();
        RenderPipelineRasterizationStateDesc rasterization;
        rasterization.cullMode = cull ? RenderCullModeFlagsEnum::FrontBit : RenderCullModeFlagsEnum::None;
        spec.rasterization = rasterization;
        TestPipeline pipeline(device(), spec);
        // Recorded anew each round, because the earlier recording refers to a pipeline that no
        // longer exists.
        list->begin();
        beginTarget(*list, target);
        clearColor(*list, target, {0, 0, 0, 1});
        list->bindPipeline({pipeline.get()});
        bindVertexBuffer(*list, 0, vertices.get());
        drawVertices(*list, 6);
        list->end();
        device().submit(list.get());
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), cull ? GL_TRUE : GL_FALSE);
        // The quad counts as front facing, so culling front faces removes it and only the black
        // clear remains.
        EXPECT_EQ(target.readColor().count(Rgba8{255, 255, 0, 255}), cull ? 0u : 16u * 16);
    }
    // The second pipeline has gone out of scope too, so both the applied and the pending pointer
    // must have been cleared.
    EXPECT_EQ(device().appliedPipeline(), nullptr);
    EXPECT_EQ(device().pendingPipeline(), nullptr);
}

} // namespace
} // namespace tarn::_3d::test::frames
