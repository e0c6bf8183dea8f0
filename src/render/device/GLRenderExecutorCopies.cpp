/*
 * Runs the copy commands of a command list with GL calls. Both commands first turn away a null
 * source or destination through reportSkipped, then check usage flags, and the buffer copy checks
 * its byte ranges too. A buffer copy takes the direct-state-access call where the device has it
 * and binds the two copy targets otherwise. An image copy is one glCopyImageSubData call where GL
 * offers it; otherwise copyImageThroughFramebuffers attaches source layers to a read framebuffer
 * and copies them one by one into the bound destination texture.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderCommandListExecutor.h"

#include <cstdint>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderDevice.h"

// Copies between two buffers and between two image levels, on the GPU.
namespace tarn::_3d {

void GLRenderCommandListExecutor::reportSkipped(const char* command, std::string_view reason)
{
    // The reason is a clause without a full stop, since the format puts it after a colon and adds
    // the stop itself.
    log::error("The {} command is skipped: {}.", command, reason);
}

void GLRenderCommandListExecutor::__copyBuffer(const RenderCopyBufferCmd& cmd)
{
    if (cmd.src == nullptr || cmd.dst == nullptr) {
        reportSkipped("copy-buffer", cmd.src == nullptr ? "it names no source buffer" : "it names no destination buffer");
        return;
    }
    TARN_ASSERT_TEXT(hasFlag(cmd.src->usage(), RenderBufferUsageFlagsEnum::TransferSrcBit),
        "hasFlag(cmd.src->usage(), RenderBufferUsageFlagsEnum::TransferSrcBit)", "");
    TARN_ASSERT_TEXT(hasFlag(cmd.dst->usage(), RenderBufferUsageFlagsEnum::TransferDstBit),
        "hasFlag(cmd.dst->usage(), RenderBufferUsageFlagsEnum::TransferDstBit)", "");
    // Without wrapping: an offset near 2^64 does not pass for a small one.
    TARN_ASSERT_TEXT(cmd.size <= cmd.src->size() && cmd.srcOffset <= cmd.src->size() - cmd.size,
        "(cmd.srcOffset + cmd.size) <= cmd.src->size()", "");
    // The size test comes first because the subtraction would wrap for a size above the buffer's.
    // With a 64-byte buffer and a size of 16, offsets up to 48 pass and 49 does not.
    TARN_ASSERT_TEXT(cmd.size <= cmd.dst->size() && cmd.dstOffset <= cmd.dst->size() - cmd.size,
        "(cmd.dstOffset + cmd.size) <= cmd.dst->size()", "");
    const GLuint glSrcId = resource_cast<const GLRenderBuffer*>(cmd.src)->glId;
    const GLuint glDstId = resource_cast<const GLRenderBuffer*>(cmd.dst)->glId;
    const auto srcOffset = static_cast<GLintptr>(cmd.srcOffset);
    const auto dstOffset = static_cast<GLintptr>(cmd.dstOffset);
    const auto size = static_cast<GLsizeiptr>(cmd.size);
    if (mDevice->hasDirectStateAccess()) {
        TARN_GL_ON(mDevice, glCopyNamedBufferSubData(glSrcId, glDstId, srcOffset, dstOffset, size));
        return;
    }
    // The two copy targets exist for such transfers, so binding them leaves the vertex, index and
    // uniform buffer bindings as they were.
    TARN_GL_ON(mDevice, glBindBuffer(GL_COPY_READ_BUFFER, glSrcId));
    TARN_GL_ON(mDevice, glBindBuffer(GL_COPY_WRITE_BUFFER, glDstId));
    TARN_GL_ON(mDevice, glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, srcOffset, dstOffset, size));
    TARN_GL_ON(mDevice, glBindBuffer(GL_COPY_READ_BUFFER, 0));
    TARN_GL_ON(mDevice, glBindBuffer(GL_COPY_WRITE_BUFFER, 0));
}

void GLRenderCommandListExecutor::__copyImage(const RenderCopyImageCmd& cmd)
{
    if (cmd.src == nullptr || cmd.dst == nullptr) {
        reportSkipped("copy-image", cmd.src == nullptr ? "it names no source image" : "it names no destination image");
        return;
    }
    TARN_ASSERT_TEXT(hasFlag(cmd.src->usage(), RenderImageUsageFlagsEnum::TransferSrcBit),
        "hasFlag(cmd.src->usage(), RenderImageUsageFlagsEnum::TransferSrcBit)", "");
    TARN_ASSERT_TEXT(hasFlag(cmd.dst->usage(), RenderImageUsageFlagsEnum::TransferDstBit),
        "hasFlag(cmd.dst->usage(), RenderImageUsageFlagsEnum::TransferDstBit)", "");
    // glCopyImageSubData is core from GL 4.3 and comes with the extension before that. It needs
    // neither a framebuffer nor a bound texture, and one call covers all layers of the extent.
    if (mDevice->hasVersion(4, 3) || mDevice->hasExtension("GL_ARB_copy_image")) {
        const auto* glSrcImage = resource_cast<const GLRenderImage*>(cmd.src);
        const auto* glDstImage = resource_cast<const GLRenderImage*>(cmd.dst);
        TARN_GL_ON(mDevice, glCopyImageSubData(glSrcImage->glId, glSrcImage->glImageType, static_cast<GLint>(cmd.srcMipLevel), cmd.srcOffset.x, cmd.srcOffset.y, cmd.srcOffset.layer, glDstImage->glId, glDstImage->glImageType, static_cast<GLint>(cmd.dstMipLevel), cmd.dstOffset.x, cmd.dstOffset.y, cmd.dstOffset.layer, static_cast<GLsizei>(cmd.extent.width), static_cast<GLsizei>(cmd.extent.height), static_cast<GLsizei>(cmd.extent.layers)));
        return;
    }
    copyImageThroughFramebuffers(cmd);
}

namespace {

// A destination layer in 64 bits, handed to GL as its int (wrapping past the int range, which GL
// refuses).
GLint layerPlus(int32_t first, uint32_t i)
{
    // The sum is taken in int64_t because a signed 32-bit sum could overflow, which C++ leaves
    // undefined. A first layer of 2 with i = 3 gives 5; 2147483647 with i = 1 turns negative after
    // the cast.
    return static_cast<GLint>(static_cast<int64_t>(first) + i);
}

} // namespace

// Reads each source layer through its framebuffer into the bound destination.
void GLRenderCommandListExecutor::copyImageThroughFramebuffers(const RenderCopyImageCmd& cmd)
{
    auto* glSrcImage = resource_cast<GLRenderImagePtr>(cmd.src);
    const auto* glDstImage = resource_cast<const GLRenderImage*>(cmd.dst);
    const GLenum target = glDstImage->glImageType;
    const auto level = static_cast<GLint>(cmd.dstMipLevel);
    const RenderOffset& s = cmd.srcOffset;
    const RenderOffset& d = cmd.dstOffset;
    const auto width = static_cast<GLsizei>(cmd.extent.width);
    const auto height = static_cast<GLsizei>(cmd.extent.height);
    // Pass i reads source layer s.layer + i of the source mip level. The framebuffer is bound for
    // reading alone, so the draw framebuffer stays as it is.
    const auto bindSourceLayer = [&](uint32_t i) {
        const GLuint srcImageFbo = mDevice->provideImageLayerFbo(glSrcImage, cmd.srcMipLevel, static_cast<uint32_t>(s.layer) + i);
        TARN_GL_ON(mDevice, glBindFramebuffer(GL_READ_FRAMEBUFFER, srcImageFbo));
    };

    // Passes for layers the source lacks are not made: each would cache a framebuffer for nothing.
    const uint32_t passes = layersWithin("copy-image", glSrcImage, s.layer, cmd.extent.layers);

    // The glCopyTexSubImage calls below name no texture: they write to the one bound to their
    // target and read from the bound read framebuffer. Both bindings must be in place before a
    // copy.
    TARN_GL_ON(mDevice, glBindTexture(target, glDstImage->glId));
    // The destination's type picks the call, because GL addresses a layer differently in each kind
    // of texture. The source type does not matter here, as the source is seen through a
    // framebuffer of one layer.
    switch (glDstImage->imageType()) {
    case RenderImageTypeEnum::Image1d:
        TARN_ASSERT(cmd.extent.height == 1, "");
        TARN_ASSERT(cmd.extent.layers == 1, "");
        bindSourceLayer(0);
        // A 1D level takes a single row, read from row s.y of the source, so there is no
        // destination y and no height.
        TARN_GL_ON(mDevice, glCopyTexSubImage1D(target, level, d.x, s.x, s.y, width));
        break;
    case RenderImageTypeEnum::Image2d:
        TARN_ASSERT(cmd.extent.layers == 1, "");
        bindSourceLayer(0);
        TARN_GL_ON(mDevice, glCopyTexSubImage2D(target, level, d.x, d.y, s.x, s.y, width, height));
        break;
    case RenderImageTypeEnum::Image3d:
        TARN_ASSERT(cmd.extent.layers <= cmd.dst->depth(), "");
        for (uint32_t i = 0; i < passes; ++i) {
            bindSourceLayer(i);
            TARN_GL_ON(mDevice, glCopyTexSubImage3D(target, level, d.x, d.y, layerPlus(d.z, i), s.x, s.y, width, height));
        }
        break;
    case RenderImageTypeEnum::ImageCube:
        TARN_ASSERT(cmd.extent.layers <= 6, "");
        for (uint32_t i = 0; i < passes; ++i) {
            bindSourceLayer(i);
            // The cube map is bound as a whole but written through a target per face, and the six
            // face targets are consecutive values. With d.layer = 1 and i = 2 the sum is
            // POSITIVE_X + 3, the negative Y face.
            const GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(d.layer) + i;
            TARN_GL_ON(mDevice, glCopyTexSubImage2D(face, level, d.x, d.y, s.x, s.y, width, height));
        }
        break;
    case RenderImageTypeEnum::Image1dArray:
        TARN_ASSERT(cmd.extent.layers <= cmd.dst->layers(), "");
        for (uint32_t i = 0; i < passes; ++i) {
            bindSourceLayer(i);
            // GL stores the layers of a 1D array as the rows of a 2D image, so the destination
            // layer goes where the y offset of the 2D call stands.
            TARN_GL_ON(mDevice, glCopyTexSubImage2D(target, level, d.x, layerPlus(d.layer, i), s.x, s.y, width, height));
        }
        break;
    case RenderImageTypeEnum::Image2dArray:
    case RenderImageTypeEnum::ImageCubeArray:
        TARN_ASSERT(cmd.extent.layers <= cmd.dst->layers(), "");
        for (uint32_t i = 0; i < passes; ++i) {
            bindSourceLayer(i);
            // The layer is the z offset of the 3D call. In a cube array it counts faces, six to a
            // cube, so layer 8 is face 2 of the second cube.
            TARN_GL_ON(mDevice, glCopyTexSubImage3D(target, level, d.x, d.y, layerPlus(d.layer, i), s.x, s.y, width, height));
        }
        break;
    }
    // The texture and the read framebuffer are unbound at the end, so later commands do not find
    // this copy's objects on those targets.
    TARN_GL_ON(mDevice, glBindTexture(target, 0));
    TARN_GL_ON(mDevice, glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
}

} // namespace tarn::_3d
