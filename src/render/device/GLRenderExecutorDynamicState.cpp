/*
 * Applies the state that commands may change between draws: viewports, depth ranges, scissors,
 * line width, blend constants, depth bias, depth bounds and stencil values. The commands share the
 * device's mDynamicState, where a known flag tells whether a recorded value was really sent. A
 * command skips the GL call when the flag is set and the value is equal; otherwise it sends the
 * value and then updates record and flag together. The run commands fall back to the single ones
 * where GL has no viewport arrays. The stencil reference and compare mask share one GL call, so
 * stencilFunctionOf supplies the values the command does not give.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderCommandListExecutor.h"

#include <algorithm>
#include <array>

#include "core/Assert.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderDevice.h"

// Dynamic state: each command compares with what the device's record says GL holds and sends only
// a change. Viewports and scissors past index 15 are dropped after their logged check.
namespace tarn::_3d {

namespace {

// Exact equality: a NaN never equals anything, so it is always sent.
bool sameFloats(const float* a, const float* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Zero and negative zero compare equal, so a change between those two alone is not sent.
        if (!(a[i] == b[i]))
            return false;
    }
    return true;
}

// The faces of a stencil command's mask: 1 is the front, 2 the back, and 3 selects both.
constexpr uint32_t frontFaceBit = 1;
constexpr uint32_t backFaceBit = 2;

// The checks of the commands that set a run of viewports or scissors, and how many entries from
// indexFirst on are sent: those past index 15 are dropped. Without viewport arrays only the first
// entry can be sent, to slot 0 (singleSlot).
uint32_t runLength(uint32_t indexFirst, uint32_t indexCount, bool viewportArrays, bool& singleSlot)
{
    // The checks report, and the returned length does the clipping. With 16 slots, a run of 4 from
    // slot 14 ends at 18: it is reported, and 2 is returned for slots 14 and 15. The sum is made
    // in 64 bits so that a huge first index cannot wrap to a small one.
    TARN_ASSERT_TEXT(indexCount >= 1, "cmd.indexCount >= 1", "");
    TARN_ASSERT_TEXT(static_cast<uint64_t>(indexFirst) + indexCount <= TARN_MAX_VIEWPORTS,
        "(cmd.indexFirst + cmd.indexCount) <= TARN_MAX_VIEWPORTS", "");
    singleSlot = !viewportArrays;
    if (!viewportArrays) {
        TARN_ASSERT_TEXT(indexFirst == 0, "cmd.indexFirst == 0", "");
        TARN_ASSERT_TEXT(indexCount == 1, "cmd.indexCount == 1", "");
        // An empty run stays empty: the result is 0, and the callers return before they read entry
        // 0.
        return std::min<uint32_t>(indexCount, 1);
    }
    // Keeps the subtraction below from wrapping when the run begins past the last slot.
    if (indexFirst >= TARN_MAX_VIEWPORTS)
        return 0;
    return std::min<uint32_t>(indexCount, TARN_MAX_VIEWPORTS - indexFirst);
}

} // namespace

void GLRenderCommandListExecutor::__setViewport(const RenderSetViewportCmd& cmd)
{
    const auto& limits = mDevice->limits();
    TARN_ASSERT(cmd.viewport.width >= 0.0f, "");
    TARN_ASSERT_TEXT(cmd.viewport.width <= static_cast<float>(limits.maxViewportDimensions[0]),
        "cmd.viewport.width <= mDevice->limits().maxViewportDimensions[0]", "");
    TARN_ASSERT(cmd.viewport.height >= 0.0f, "");
    TARN_ASSERT_TEXT(cmd.viewport.height <= static_cast<float>(limits.maxViewportDimensions[1]),
        "cmd.viewport.height <= mDevice->limits().maxViewportDimensions[1]", "");
    // The index goes into the record's arrays and known bits below, so this check has to end the
    // command and not merely report.
    if (!TARN_ASSERT(cmd.index < TARN_MAX_VIEWPORTS, ""))
        return;
    GLRenderDynamicState& state = mDevice->mDynamicState;
    const std::array<float, 4> rect{cmd.viewport.x, cmd.viewport.y, cmd.viewport.width, cmd.viewport.height};
    // Kept as doubles because the GL depth range calls used here take doubles, and so does the
    // record.
    const std::array<double, 2> range{cmd.viewport.minDepth, cmd.viewport.maxDepth};
    const bool viewportArrays = mDevice->hasViewportArrays();
    uint32_t index = cmd.index;
    if (!viewportArrays) {
        TARN_ASSERT(cmd.index == 0, "");
        // Without viewport arrays GL has one viewport, so the record uses slot 0 as well, whatever
        // index was asked for.
        index = 0;
    }
    float* recorded = &state.viewportArray[index * 4];
    // An unknown slot is sent even if its recorded numbers happen to match, since GL may hold
    // something else.
    if (!state.knownViewports.test(index) || !sameFloats(recorded, rect.data(), 4)) {
        // The indexed call takes fractions, while glViewport takes integers and a width of 100.5
        // becomes 100. The record keeps the floats as requested, so the same request again still
        // compares equal and is skipped.
        if (viewportArrays)
            TARN_GL_ON(mDevice, glViewportIndexedfv(index, rect.data()));
        else
            TARN_GL_ON(mDevice, glViewport(static_cast<GLint>(rect[0]), static_cast<GLint>(rect[1]), static_cast<GLsizei>(rect[2]), static_cast<GLsizei>(rect[3])));
        std::copy(rect.begin(), rect.end(), recorded);
        state.knownViewports.set(index);
    }
    double* recordedRange = &state.depthRangeArray[index * 2];
    // Compared apart from the rectangle: a viewport that only moves sends no depth range, and a
    // new depth range alone sends no rectangle.
    if (!state.knownDepthRanges.test(index) || !(recordedRange[0] == range[0] && recordedRange[1] == range[1])) {
        if (viewportArrays)
            TARN_GL_ON(mDevice, glDepthRangeIndexed(index, range[0], range[1]));
        else
            TARN_GL_ON(mDevice, glDepthRange(range[0], range[1]));
        recordedRange[0] = range[0];
        recordedRange[1] = range[1];
        state.knownDepthRanges.set(index);
    }
}

void GLRenderCommandListExecutor::__setViewports(const RenderSetViewportsCmdView& cmd)
{
    const auto& limits = mDevice->limits();
    bool singleSlot = false;
    const uint32_t count = runLength(cmd.indexFirst, cmd.indexCount,
        mDevice->hasViewportArrays(), singleSlot);
    if (count == 0)
        return;
    if (singleSlot) {
        // The one slot is left to the single command, which makes its own size checks, comparison
        // and record.
        __setViewport({0, cmd.viewports[0]});
        return;
    }
    GLRenderDynamicState& state = mDevice->mDynamicState;
    // The copies start as the record and get the run's entries written over them. Slots outside
    // the run therefore stay equal, and comparing whole arrays tells whether the run changed
    // anything.
    auto viewports = state.viewportArray;
    auto depthRanges = state.depthRangeArray;
    bool viewportsKnown = true;
    bool rangesKnown = true;
    for (uint32_t i = 0; i < count; ++i) {
        const RenderViewport viewport = cmd.viewports[i];
        TARN_ASSERT(viewport.width >= 0.0f, "");
        TARN_ASSERT_TEXT(viewport.width <= static_cast<float>(limits.maxViewportDimensions[0]),
            "viewport.width <= mDevice->limits().maxViewportDimensions[0]", "");
        TARN_ASSERT(viewport.height >= 0.0f, "");
        TARN_ASSERT_TEXT(viewport.height <= static_cast<float>(limits.maxViewportDimensions[1]),
            "viewport.height <= mDevice->limits().maxViewportDimensions[1]", "");
        const uint32_t slot = cmd.indexFirst + i;
        viewports[slot * 4 + 0] = viewport.x;
        viewports[slot * 4 + 1] = viewport.y;
        viewports[slot * 4 + 2] = viewport.width;
        viewports[slot * 4 + 3] = viewport.height;
        depthRanges[slot * 2 + 0] = viewport.minDepth;
        depthRanges[slot * 2 + 1] = viewport.maxDepth;
        // One slot in the run that was never sent is enough to send the whole run, because the
        // array call covers all of it.
        viewportsKnown = viewportsKnown && state.knownViewports.test(slot);
        rangesKnown = rangesKnown && state.knownDepthRanges.test(slot);
    }
    if (!viewportsKnown || !sameFloats(viewports.data(), state.viewportArray.data(), viewports.size())) {
        // GL gets the run alone, from its first slot's four floats on. A run of 3 from slot 2
        // starts at float 8 and ends with float 19.
        TARN_GL_ON(mDevice, glViewportArrayv(cmd.indexFirst, static_cast<GLsizei>(count), viewports.data() + cmd.indexFirst * 4));
        state.viewportArray = viewports;
        for (uint32_t i = 0; i < count; ++i)
            state.knownViewports.set(cmd.indexFirst + i);
    }
    // Depth ranges have two values a slot, so the same run of 3 from slot 2 covers values 4 to 9.
    // They are sent on their own, even when the rectangles did not change.
    if (!rangesKnown || depthRanges != state.depthRangeArray) {
        TARN_GL_ON(mDevice, glDepthRangeArrayv(cmd.indexFirst, static_cast<GLsizei>(count), depthRanges.data() + cmd.indexFirst * 2));
        state.depthRangeArray = depthRanges;
        for (uint32_t i = 0; i < count; ++i)
            state.knownDepthRanges.set(cmd.indexFirst + i);
    }
}

void GLRenderCommandListExecutor::__setScissor(const RenderSetScissorCmd& cmd)
{
    const auto& limits = mDevice->limits();
    TARN_ASSERT_TEXT(cmd.scissor.width <= limits.maxViewportDimensions[0],
        "cmd.scissor.width <= mDevice->limits().maxViewportDimensions[0]", "");
    TARN_ASSERT_TEXT(cmd.scissor.height <= limits.maxViewportDimensions[1],
        "cmd.scissor.height <= mDevice->limits().maxViewportDimensions[1]", "");
    // The index selects the recorded box and its known bit, so a bad one must stop here.
    if (!TARN_ASSERT(cmd.index < TARN_MAX_VIEWPORTS, ""))
        return;
    const bool viewportArrays = mDevice->hasViewportArrays();
    uint32_t index = cmd.index;
    if (!viewportArrays) {
        TARN_ASSERT(cmd.index == 0, "");
        index = 0;
    }
    GLRenderDynamicState& state = mDevice->mDynamicState;
    // GL takes scissor sizes as signed integers, and the record holds them in that form, so old
    // and new boxes compare directly.
    const std::array<int32_t, 4> box{cmd.scissor.x, cmd.scissor.y, static_cast<int32_t>(cmd.scissor.width),
        static_cast<int32_t>(cmd.scissor.height)};
    int32_t* recorded = &state.scissorArray[index * 4];
    // A scissor has a single group of values, so an equal box can end the command here, unlike the
    // viewport with its separate depth range.
    if (state.knownScissors.test(index) && std::equal(box.begin(), box.end(), recorded))
        return;
    if (viewportArrays)
        TARN_GL_ON(mDevice, glScissorIndexedv(index, box.data()));
    else
        TARN_GL_ON(mDevice, glScissor(box[0], box[1], box[2], box[3]));
    std::copy(box.begin(), box.end(), recorded);
    state.knownScissors.set(index);
}

void GLRenderCommandListExecutor::__setScissors(const RenderSetScissorsCmdView& cmd)
{
    const auto& limits = mDevice->limits();
    bool singleSlot = false;
    const uint32_t count = runLength(cmd.indexFirst, cmd.indexCount,
        mDevice->hasViewportArrays(), singleSlot);
    if (count == 0)
        return;
    if (singleSlot) {
        // Sent to slot 0 through the single command, which does the checks and the recording for
        // it.
        __setScissor({0, cmd.scissors[0]});
        return;
    }
    GLRenderDynamicState& state = mDevice->mDynamicState;
    // The same scheme as for viewport runs: a copy of the record with the run written over it,
    // compared as a whole.
    auto scissors = state.scissorArray;
    bool known = true;
    for (uint32_t i = 0; i < count; ++i) {
        const RenderRect scissor = cmd.scissors[i];
        TARN_ASSERT_TEXT(scissor.width <= limits.maxViewportDimensions[0],
            "scissor.width <= mDevice->limits().maxViewportDimensions[0]", "");
        TARN_ASSERT_TEXT(scissor.height <= limits.maxViewportDimensions[1],
            "scissor.height <= mDevice->limits().maxViewportDimensions[1]", "");
        const uint32_t slot = cmd.indexFirst + i;
        scissors[slot * 4 + 0] = scissor.x;
        scissors[slot * 4 + 1] = scissor.y;
        scissors[slot * 4 + 2] = static_cast<int32_t>(scissor.width);
        scissors[slot * 4 + 3] = static_cast<int32_t>(scissor.height);
        known = known && state.knownScissors.test(slot);
    }
    // Equal numbers do not suffice; each slot of the run must also have been sent before.
    if (known && scissors == state.scissorArray)
        return;
    // A box has four integers, so a run from slot 5 is read from integer 20 of the copy on.
    TARN_GL_ON(mDevice, glScissorArrayv(cmd.indexFirst, static_cast<GLsizei>(count), scissors.data() + cmd.indexFirst * 4));
    state.scissorArray = scissors;
    for (uint32_t i = 0; i < count; ++i)
        state.knownScissors.set(cmd.indexFirst + i);
}

void GLRenderCommandListExecutor::__setLineWidth(const RenderSetLineWidthCmd& cmd)
{
    GLRenderDynamicState& state = mDevice->mDynamicState;
    // The first call is sent whatever its value, as the record says nothing about GL before that.
    if (state.knownLineWidth && state.lineWidth == cmd.lineWidth)
        return;
    TARN_GL_ON(mDevice, glLineWidth(cmd.lineWidth));
    state.lineWidth = cmd.lineWidth;
    state.knownLineWidth = true;
}

void GLRenderCommandListExecutor::__setBlendConstants(const RenderSetBlendConstantsCmd& cmd)
{
    GLRenderDynamicState& state = mDevice->mDynamicState;
    // All four constants go in one GL call, so a change in one of them sends the four.
    if (state.knownBlendConstants && sameFloats(state.blendConstants.data(), cmd.blendConstants, 4))
        return;
    const float* c = cmd.blendConstants;
    TARN_GL_ON(mDevice, glBlendColor(c[0], c[1], c[2], c[3]));
    std::copy(c, c + 4, state.blendConstants.begin());
    state.knownBlendConstants = true;
}

void GLRenderCommandListExecutor::__setDepthBias(const RenderSetDepthBiasCmd& cmd)
{
    GLRenderDynamicState& state = mDevice->mDynamicState;
    const bool ext = mDevice->hasExtension("GL_EXT_polygon_offset_clamp");
    // The clamp is core from GL 4.6 and comes with either extension before that.
    const bool clamped = ext || mDevice->hasVersion(4, 6) || mDevice->hasExtension("GL_ARB_polygon_offset_clamp");
    // Where GL cannot take a clamp, a request that differs in the clamp alone is no change and
    // sends nothing.
    const bool same = state.knownDepthBias && state.depthBiasConstantFactor == cmd.constantFactor
        && state.depthBiasSlopeFactor == cmd.slopeFactor && (!clamped || state.depthBiasClamp == cmd.clamp);
    if (same)
        return;
    // The EXT extension has its own entry point, while the ARB extension and GL 4.6 share the name
    // without a suffix. The one the context offers must be called, and EXT is preferred if both
    // are there.
    if (clamped && ext)
        TARN_GL_ON(mDevice, glPolygonOffsetClampEXT(cmd.constantFactor, cmd.slopeFactor, cmd.clamp));
    else if (clamped)
        TARN_GL_ON(mDevice, glPolygonOffsetClamp(cmd.constantFactor, cmd.slopeFactor, cmd.clamp));
    else
        TARN_GL_ON(mDevice, glPolygonOffset(cmd.constantFactor, cmd.slopeFactor));
    state.depthBiasConstantFactor = cmd.constantFactor;
    state.depthBiasSlopeFactor = cmd.slopeFactor;
    // Recorded only if it was sent, so that the record does not claim a clamp GL never received.
    if (clamped)
        state.depthBiasClamp = cmd.clamp;
    state.knownDepthBias = true;
}

void GLRenderCommandListExecutor::__setDepthBounds(const RenderSetDepthBoundsCmd& cmd)
{
    // Without the extension there is no such call: the command has no effect, and the record stays
    // untouched.
    if (!mDevice->hasExtension("GL_EXT_depth_bounds_test"))
        return;
    GLRenderDynamicState& state = mDevice->mDynamicState;
    if (state.knownDepthBounds && state.minDepthBounds == cmd.minDepthBounds && state.maxDepthBounds == cmd.maxDepthBounds)
        return;
    TARN_GL_ON(mDevice, glDepthBoundsEXT(static_cast<GLclampd>(cmd.minDepthBounds), static_cast<GLclampd>(cmd.maxDepthBounds)));
    state.minDepthBounds = cmd.minDepthBounds;
    state.maxDepthBounds = cmd.maxDepthBounds;
    state.knownDepthBounds = true;
}

// Gives the stencil function a face has now, as a copy the caller may change. Face 0 is the front
// and any other value the back.
GLRenderStencilOpStateDesc GLRenderCommandListExecutor::stencilFunctionOf(uint32_t face) const
{
    const GLRenderDynamicState& state = mDevice->mDynamicState;
    GLRenderStencilOpStateDesc result = face == 0 ? state.stencilFront : state.stencilBack;
    // No dynamic function was recorded for this face, so what GL holds comes from the applied
    // depth-stencil state. Its three function values replace the recorded ones; without such a
    // state the record is used as it stands. Other members, such as the write mask, stay those of
    // the record.
    if (!state.knownStencilFunction[face]) {
        if (const auto* depthStencil = appliedDepthStencilState()) {
            const auto& applied = face == 0 ? depthStencil->stencilFront : depthStencil->stencilBack;
            result.compareOp = applied.compareOp;
            result.reference = applied.reference;
            result.compareMask = applied.compareMask;
        }
    }
    return result;
}

// Sends the reference or the compare mask of each face in faceMask whose record differs, with the
// face's other two function values.
void GLRenderCommandListExecutor::setStencilFunctionValue(uint32_t faceMask, uint32_t value, bool reference)
{
    GLRenderDynamicState& state = mDevice->mDynamicState;
    for (uint32_t face = 0; face < 2; ++face) {
        if ((faceMask & (face == 0 ? frontFaceBit : backFaceBit)) == 0)
            continue;
        GLRenderStencilOpStateDesc& recorded = face == 0 ? state.stencilFront : state.stencilBack;
        // Only the value being set is compared. The other two are not changed by this command and
        // need no check.
        if (state.knownStencilFunction[face] && (reference ? recorded.reference : recorded.compareMask) == value)
            continue;
        // glStencilFuncSeparate sets the compare operation, reference and mask together, so the
        // two not given must be passed again unchanged. If the pipeline applied reference 1 with
        // mask 255, setting the reference to 5 sends 5 with mask 255 and the same operation.
        GLRenderStencilOpStateDesc function = stencilFunctionOf(face);
        (reference ? function.reference : function.compareMask) = value;
        const GLenum glFace = face == 0 ? GL_FRONT : GL_BACK;
        TARN_GL_ON(mDevice, glStencilFuncSeparate(glFace, function.compareOp, static_cast<GLint>(function.reference), function.compareMask));
        // All three values are recorded, including those taken from the pipeline. A compare mask
        // set next then finds the face known and keeps the reference sent here.
        recorded.compareOp = function.compareOp;
        recorded.reference = function.reference;
        recorded.compareMask = function.compareMask;
        state.knownStencilFunction[face] = true;
    }
}

void GLRenderCommandListExecutor::__setStencilCompareMask(const RenderSetStencilCompareMaskCmd& cmd)
{
    // The last argument picks the value to replace: false for the compare mask, true for the
    // reference.
    setStencilFunctionValue(cmd.faceMask, cmd.stencilCompareMask, false);
}

void GLRenderCommandListExecutor::__setStencilReference(const RenderSetStencilReferenceCmd& cmd)
{
    setStencilFunctionValue(cmd.faceMask, cmd.stencilReference, true);
}

void GLRenderCommandListExecutor::__setStencilWriteMask(const RenderSetStencilWriteMaskCmd& cmd)
{
    GLRenderDynamicState& state = mDevice->mDynamicState;
    for (uint32_t face = 0; face < 2; ++face) {
        if ((cmd.faceMask & (face == 0 ? frontFaceBit : backFaceBit)) == 0)
            continue;
        GLRenderStencilOpStateDesc& recorded = face == 0 ? state.stencilFront : state.stencilBack;
        // The write mask has a known flag of its own, because GL sets it apart from the stencil
        // function. Knowing one says nothing about the other.
        if (state.knownStencilWriteMask[face] && recorded.writeMask == cmd.stencilWriteMask)
            continue;
        const GLenum glFace = face == 0 ? GL_FRONT : GL_BACK;
        // Sent for this face alone. With a face mask of 1 the back face keeps both its GL value
        // and its record.
        TARN_GL_ON(mDevice, glStencilMaskSeparate(glFace, cmd.stencilWriteMask));
        recorded.writeMask = cmd.stencilWriteMask;
        state.knownStencilWriteMask[face] = true;
    }
}

} // namespace tarn::_3d
