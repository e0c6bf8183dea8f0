/*
 * Submits lists of dynamic state commands and reads the outcome back with GL queries, so the
 * checks look at GL itself and not at the device's record of it. Some tests also write to GL
 * directly between two submissions: a stray value that survives means the device skipped the
 * command, and one that is overwritten means it was sent. The record belongs to the device and
 * outlives a list, so each submission is judged against the ones before it.
 */
#include "render/device/RenderTestSupport.h"

#include <cmath>

// Dynamic state: sent only when it changes what GL is known to hold.
namespace tarn::_3d::test::dynamic {
namespace {

using BufferUsage = RenderBufferUsageFlagsEnum;
using DynamicStateTest = DeviceTest;

// Reads the box of one viewport slot. GL keeps a scissor box per viewport, and slot 0 is the one
// used when no index is given.
std::array<GLint, 4> scissorBox(GLuint index = 0)
{
    std::array<GLint, 4> value{};
    glGetIntegeri_v(GL_SCISSOR_BOX, index, value.data());
    return value;
}

std::array<GLfloat, 4> viewport(GLuint index)
{
    std::array<GLfloat, 4> value{};
    glGetFloati_v(GL_VIEWPORT, index, value.data());
    return value;
}

class DynamicStateFixture : public DeviceTest {
protected:
    // The tests read GL right after this returns, so the recorded commands must have been replayed
    // by then.
    void submit(const std::function<void(RenderCommandList&)>& record) { submitCommands(device(), record); }
};

// The host may change any state between frames: what was sent before a frame is sent again.
TEST_F(DynamicStateFixture, AScissorSentBeforeTheHostHadTheContextIsSentAgain)
{
    const RenderSetScissorCmd a{0, {8, 16, 32, 64}};
    submit([&](RenderCommandList& list) { list.setScissor(a); });
    EXPECT_EQ(scissorBox(), (std::array<GLint, 4>{8, 16, 32, 64}));

    // Handing the context over sets the box to the full 640 by 480, so the recorded 8, 16, 32, 64
    // no longer matches GL.
    device().endFrame(RenderCompromise::SharedContext, 640, 480);
    device().beginFrame();
    EXPECT_EQ(scissorBox(), (std::array<GLint, 4>{0, 0, 640, 480}));
    // The command equals the last one sent. Had the record survived the frame change, it would be
    // skipped and the box would stay at 0, 0, 640, 480.
    submit([&](RenderCommandList& list) { list.setScissor(a); });
    EXPECT_EQ(scissorBox(), (std::array<GLint, 4>{8, 16, 32, 64}));
}

TEST_F(DynamicStateFixture, AnUnchangedViewportSendsNothing)
{
    // The fractions must reach GL whole: a path through integers would read back 10 for 10.9.
    const RenderSetViewportCmd cmd{0, {10.9f, 0.5f, 100.7f, 50.2f, 0.25f, 0.75f}};
    submit([&](RenderCommandList& list) { list.setViewport(cmd); });
    EXPECT_EQ(viewport(0), (std::array<GLfloat, 4>{10.9f, 0.5f, 100.7f, 50.2f}));
    // This call bypasses the device, whose record still holds 10.9, 0.5, 100.7, 50.2. The equal
    // command that follows is skipped, so 1, 2, 3, 4 stays.
    glViewport(1, 2, 3, 4);
    submit([&](RenderCommandList& list) { list.setViewport(cmd); });
    EXPECT_EQ(viewport(0), (std::array<GLfloat, 4>{1, 2, 3, 4})) << "the record says GL holds it already";

    // A NaN never equals what was sent, so it is sent every time.
    const float nan = std::nanf("");
    const RenderSetViewportCmd withNan{0, {nan, 0, 10, 10, 0, 1}};
    submit([&](RenderCommandList& list) { list.setViewport(withNan); });
    glViewport(1, 2, 3, 4);
    submit([&](RenderCommandList& list) { list.setViewport(withNan); });
    // Only the width is compared, because a NaN x would fail an equality check even when it was
    // sent. A skipped command would leave the width at 3.
    EXPECT_EQ(viewport(0)[2], 10.0f);
}

TEST_F(DynamicStateFixture, ViewportArraysChangeTheirSlotsOnly)
{
    const RenderViewport first{0, 0, 64, 64, 0, 1};
    // Every slot gets a known value first, so a write that strays into a neighbour shows.
    submit([&](RenderCommandList& list) {
        for (uint32_t i = 0; i < TARN_MAX_VIEWPORTS; ++i)
            list.setViewport({i, first});
    });
    const RenderViewport two[] = {{1, 2, 30, 40, 0, 1}, {5, 6, 70, 80, 0.5f, 1}};
    // First slot 2, count 2: two[0] goes to slot 2 and two[1] to slot 3, while 1 and 4 keep the 64
    // by 64 viewport.
    submit([&](RenderCommandList& list) { list.setViewports({2, 2, two}); });
    EXPECT_EQ(viewport(1), (std::array<GLfloat, 4>{0, 0, 64, 64}));
    EXPECT_EQ(viewport(2), (std::array<GLfloat, 4>{1, 2, 30, 40}));
    EXPECT_EQ(viewport(3), (std::array<GLfloat, 4>{5, 6, 70, 80}));
    EXPECT_EQ(viewport(4), (std::array<GLfloat, 4>{0, 0, 64, 64}));
    // The depth range travels with the viewport. Slot 3 took two[1], whose depths are 0.5 and 1.
    std::array<GLdouble, 2> range{};
    glGetDoublei_v(GL_DEPTH_RANGE, 3, range.data());
    EXPECT_EQ(range, (std::array<GLdouble, 2>{0.5, 1.0}));

    submit([&](RenderCommandList& list) { list.setViewports({14, 2, two}); });
    EXPECT_EQ(log().count("Assertion failed"), 0) << "14 + 2 is within the 16 viewports";
    EXPECT_EQ(viewport(15), (std::array<GLfloat, 4>{5, 6, 70, 80}));

    // Past the last viewport: logged, and only what fits is sent.
    submit([&](RenderCommandList& list) {
        // 15 + 2 is 17, one too many: two[0] replaces the 5, 6, 70, 80 in slot 15 and two[1] is
        // dropped.
        list.setViewports({15, 2, two});
        list.setViewport({16, two[1]});
        const RenderRect rects[] = {{1, 1, 2, 2}, {3, 3, 4, 4}};
        list.setScissors({15, 2, rects});
    });
    EXPECT_EQ(viewport(15), (std::array<GLfloat, 4>{1, 2, 30, 40}));
    EXPECT_EQ(scissorBox(15), (std::array<GLint, 4>{1, 1, 2, 2}));
    // The viewport and scissor arrays log the same text, hence two hits. The single viewport at
    // index 16 has a check of its own.
    EXPECT_EQ(log().count("Assertion failed [(cmd.indexFirst + cmd.indexCount) <= TARN_MAX_VIEWPORTS] : "), 2);
    EXPECT_EQ(log().count("Assertion failed [cmd.index < TARN_MAX_VIEWPORTS] : "), 1);
}

// A pipeline that sends blend constants changes GL behind the record: the same command is sent
// again afterwards.
TEST_F(DynamicStateFixture, PipelineStateDropsWhatItSends)
{
    RenderTarget target(device(), 16, 16);
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, {1, 1, 1, 1});
    // The two pipelines differ only in their blend constants.
    const auto pipelineWithConstant = [&](float constant) {
        PipelineSpec spec = colorPipelineSpec();
        RenderPipelineColorBlendStateDesc blend;
        blend.blendConstants = {constant, constant, constant, constant};
        spec.colorBlend = blend;
        return std::make_unique<TestPipeline>(device(), spec);
    };
    auto a = pipelineWithConstant(0.25f);
    auto b = pipelineWithConstant(0.75f);
    // The draw matters here: it is what makes the device apply the bound pipeline and so send that
    // pipeline's constants.
    const auto drawWith = [&](RenderCommandList& list, const TestPipeline& pipeline) {
        beginTarget(list, target);
        list.bindPipeline({pipeline.get()});
        bindVertexBuffer(list, 0, vertices.get());
        drawVertices(list, 6);
    };
    const RenderSetBlendConstantsCmd constants{{0.5f, 0.5f, 0.5f, 0.5f}};
    std::array<GLfloat, 4> color{};

    // GL goes through 0.25, 0.5, 0.75 and back to 0.5. If drawing with b left the record at 0.5,
    // the last command would look redundant and GL would end at 0.75.
    submit([&](RenderCommandList& list) {
        drawWith(list, *a);
        list.setBlendConstants(constants);
        drawWith(list, *b);
        list.setBlendConstants(constants);
    });
    glGetFloatv(GL_BLEND_COLOR, color.data());
    EXPECT_EQ(color, (std::array<GLfloat, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
}

// The stencil function commands keep the applied pipeline's compare operation.
TEST_F(DynamicStateFixture, StencilCommandsChangeOneValueOfOneFace)
{
    RenderTarget target(device(), 16, 16);
    auto vertices = quadBuffer(device(), -1, -1, 1, 1, {1, 1, 1, 1});
    PipelineSpec spec = colorPipelineSpec();
    RenderPipelineDepthStencilStateDesc depthStencil;
    depthStencil.stencilTestEnable = true;
    // The faces differ in operation and reference, so values sent to the wrong face are noticed.
    depthStencil.stencilFront.compareOp = RenderCompareOpEnum::Equal;
    depthStencil.stencilFront.reference = 1;
    depthStencil.stencilFront.compareMask = 0xFF;
    depthStencil.stencilBack.compareOp = RenderCompareOpEnum::Greater;
    depthStencil.stencilBack.reference = 2;
    spec.depthStencil = depthStencil;
    TestPipeline pipeline(device(), spec);

    submit([&](RenderCommandList& list) {
        beginTarget(list, target);
        list.bindPipeline({pipeline.get()});
        bindVertexBuffer(list, 0, vertices.get());
        // The stencil commands below need an applied pipeline to take the compare operations from,
        // and this draw applies it.
        drawVertices(list, 6);
        // The first field is a face mask: 1 is front, 2 is back and 3 is both. GL sets operation,
        // reference and compare mask in one call, so changing one value means sending the other
        // two again unchanged.
        list.setStencilReference({1, 5});
        list.setStencilCompareMask({2, 0x3C});
    });
    EXPECT_EQ(glInteger(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(glInteger(GL_STENCIL_REF), 5);
    EXPECT_EQ(glInteger(GL_STENCIL_VALUE_MASK), 0xFF);
    EXPECT_EQ(glInteger(GL_STENCIL_BACK_FUNC), GL_GREATER);
    EXPECT_EQ(glInteger(GL_STENCIL_BACK_REF), 2);
    EXPECT_EQ(glInteger(GL_STENCIL_BACK_VALUE_MASK), 0x3C);

    // Both faces asked for one write mask: only the face whose record differs is sent.
    submit([&](RenderCommandList& list) { list.setStencilWriteMask({1, 0x0F}); });
    // Marks the front face behind the device's back, while the record still says 0x0F.
    glStencilMaskSeparate(GL_FRONT, 0xAA);
    submit([&](RenderCommandList& list) {
        // The front record already holds 0x0F, so only the back face is sent and the 0xAA mark
        // survives. Face mask 0 in the next command names no face, so 0x01 reaches neither.
        list.setStencilWriteMask({3, 0x0F});
        list.setStencilWriteMask({0, 0x01});
    });
    EXPECT_EQ(glInteger(GL_STENCIL_WRITEMASK), 0xAA);
    EXPECT_EQ(glInteger(GL_STENCIL_BACK_WRITEMASK), 0x0F);
}

TEST_F(DynamicStateFixture, DepthBiasAndLineWidthAndBounds)
{
    submit([&](RenderCommandList& list) {
        list.setDepthBias({2.0f, 3.0f, 0.5f});
        list.setLineWidth({1.0f});
        list.setDepthBounds({0.25f, 0.5f});
    });
    std::array<GLfloat, 3> bias{};
    // Read back in the order of the command's fields: 2 as factor, 3 as units, 0.5 as clamp.
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &bias[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &bias[1]);
    glGetFloatv(GL_POLYGON_OFFSET_CLAMP, &bias[2]);
    EXPECT_EQ(bias, (std::array<GLfloat, 3>{2.0f, 3.0f, 0.5f})) << "the constant factor is GL's factor";
    GLfloat lineWidth = 0;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f);
    // The error check below depends on this extension being absent; the depth bounds command must
    // then pass without an error in the log.
    EXPECT_FALSE(device().hasExtension("GL_EXT_depth_bounds_test"));
    EXPECT_EQ(log().count("[error]"), 0) << "depth bounds are silently unsupported";
}

} // namespace
} // namespace tarn::_3d::test::dynamic
