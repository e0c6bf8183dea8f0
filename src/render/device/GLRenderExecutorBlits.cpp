/*
 * Copies rectangles between image layers through framebuffers and rebuilds mip chains. A blit
 * limits its layer count to what both images hold, then copies one layer at a time, using named
 * framebuffers where direct state access exists and bound ones otherwise. Mipmap generation
 * chooses between the same two styles and moves the texture's base level for the duration of the
 * call. Both operations put the state they change back to a fixed value and do not query what was
 * set before.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderCommandListExecutor.h"

#include <algorithm>
#include <cstdint>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderConversions.h"
#include "render/device/GLRenderDevice.h"

// Blits between image layers (resolving multisampled sources) and mipmap generation.
namespace tarn::_3d {

// Returns how many of the requested layers exist, counted from the first. For an image of 6
// layers, first 4 and count 3 leave 2 within, so 2 is returned and the log names layers 4 to 6. A
// negative first layer, or one at or past the end, gives 0, and a count of 0 passes without a
// message.
uint32_t GLRenderCommandListExecutor::layersWithin(
    const char* command, const RenderImage* image, int32_t first, uint32_t count)
{
    // A null image is the default framebuffer, of one layer.
    const uint64_t available = image != nullptr ? image->layers() : 1;
    // The range test comes first, because the unsigned subtraction would wrap for a first layer
    // past the end.
    const uint64_t within = first < 0 || static_cast<uint64_t>(first) >= available ? 0 : available - static_cast<uint64_t>(first);
    if (count <= within)
        return count;
    // The last layer is worked out in 64 bits, so a large count does not overflow in the message.
    log::error("The {} command names layers {} to {} of an image of {} layers; the layers past its end are skipped.",
        command, first, static_cast<int64_t>(first) + count - 1, available);
    return static_cast<uint32_t>(within);
}

// Copies the box layer by layer after checking samples, mip levels, bounds and aspects. A null
// image on either side stands for the default framebuffer and passes the checks on that side.
void GLRenderCommandListExecutor::__blit(const RenderBlitCmd& cmd)
{
    RenderImage* srcImage = cmd.srcImage;
    RenderImage* dstImage = cmd.dstImage;
    // Sample counts must match, or a multisampled source must go to a single-sample destination,
    // which makes the blit a resolve. GL has no blit from one sample to many.
    TARN_ASSERT_TEXT(!srcImage || !dstImage || (srcImage->samples() == dstImage->samples())
            || ((srcImage->samples() > 1) && (dstImage->samples() == 1)),
        "!cmd.srcImage || !cmd.dstImage || (cmd.srcImage->samples() == cmd.dstImage->samples()) || "
        "((cmd.srcImage->samples() > 1) && (cmd.dstImage->samples() == 1))",
        "");
    TARN_ASSERT_TEXT(!srcImage || (cmd.srcMipLevel < srcImage->mipLevels()),
        "!cmd.srcImage || (cmd.srcMipLevel < cmd.srcImage->mipLevels())", "");
    TARN_ASSERT_TEXT(!dstImage || (cmd.dstMipLevel < dstImage->mipLevels()),
        "!cmd.dstImage || (cmd.dstMipLevel < cmd.dstImage->mipLevels())", "");
    TARN_ASSERT_TEXT(!srcImage || ((cmd.srcOffset + cmd.extent) <= srcImage->extent()),
        "!cmd.srcImage || ((cmd.srcOffset + cmd.extent) <= cmd.srcImage->extent())", "");
    TARN_ASSERT_TEXT(!dstImage || ((cmd.dstOffset + cmd.extent) <= dstImage->extent()),
        "!cmd.dstImage || ((cmd.dstOffset + cmd.extent) <= cmd.dstImage->extent())", "");
    const auto aspectMask = static_cast<RenderImageAspectFlagsEnum>(cmd.aspectMask);
    TARN_ASSERT_TEXT(!srcImage || hasFlag(srcImage->defaultAspectMask(), aspectMask),
        "!cmd.srcImage || hasFlag(cmd.srcImage->defaultAspectMask(), cmd.aspectMask)", "");
    TARN_ASSERT_TEXT(!dstImage || hasFlag(dstImage->defaultAspectMask(), aspectMask),
        "!cmd.dstImage || hasFlag(cmd.dstImage->defaultAspectMask(), cmd.aspectMask)", "");

    const GLbitfield mask = getGlAspectMaskBits(aspectMask);
    const GLenum filter = getGlMagFilterEnum(static_cast<RenderSamplerFilterEnum>(cmd.filter));
    const bool dsa = mDevice->hasDirectStateAccess();
    const RenderOffset& s = cmd.srcOffset;
    const RenderOffset& d = cmd.dstOffset;
    // The far corners in 64 bits, handed to GL as its ints (a corner past the int range is refused).
    const auto far = [](int32_t corner, uint32_t size) { return static_cast<GLint>(static_cast<int64_t>(corner) + size); };
    // The far corners are exclusive: an offset of 16 with a width of 64 gives 80. One extent
    // serves both boxes, so the blit never scales.
    const GLint srcX1 = far(s.x, cmd.extent.width);
    const GLint srcY1 = far(s.y, cmd.extent.height);
    const GLint dstX1 = far(d.x, cmd.extent.width);
    const GLint dstY1 = far(d.y, cmd.extent.height);
    auto* glSrcImage = resource_cast<GLRenderImagePtr>(srcImage);
    auto* glDstImage = resource_cast<GLRenderImagePtr>(dstImage);
    // The side with fewer layers decides: if 4 are asked for and the destination holds 2, then 2
    // are copied. Each side that falls short logs its own message.
    const uint32_t layers = std::min(layersWithin("blit", srcImage, s.layer, cmd.extent.layers),
        layersWithin("blit", dstImage, d.layer, cmd.extent.layers));

    // The scissor test also clips framebuffer blits, so a box left by earlier drawing would cut
    // the copy.
    TARN_GL_ON(mDevice, glDisable(GL_SCISSOR_TEST));
    for (uint32_t i = 0; i < layers; ++i) {
        // A framebuffer blit does not walk through array layers, so each layer gets its own pair
        // of framebuffers.
        const GLuint blitSrcFbo = mDevice->provideImageLayerFbo(glSrcImage, cmd.srcMipLevel, static_cast<uint32_t>(s.layer) + i);
        const GLuint blitDstFbo = mDevice->provideImageLayerFbo(glDstImage, cmd.dstMipLevel, static_cast<uint32_t>(d.layer) + i);
        if (dsa) {
            // The named form leaves the framebuffer bindings alone, so this route has nothing to
            // unbind afterwards.
            TARN_GL_ON(mDevice, glBlitNamedFramebuffer(blitSrcFbo, blitDstFbo, s.x, s.y, srcX1, srcY1, d.x, d.y, dstX1, dstY1, mask, filter));
            continue;
        }
        TARN_GL_ON(mDevice, glBindFramebuffer(GL_READ_FRAMEBUFFER, blitSrcFbo));
        TARN_GL_ON(mDevice, glBindFramebuffer(GL_DRAW_FRAMEBUFFER, blitDstFbo));
        // The status is checked through the binding points, so both framebuffers must be bound by
        // now.
        GLenum status = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER);
        mDevice->checkGlError("GL::glCheckFramebufferStatus(GL_READ_FRAMEBUFFER)");
        TARN_ASSERT(status == GL_FRAMEBUFFER_COMPLETE, "");
        status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
        mDevice->checkGlError("GL::glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER)");
        TARN_ASSERT(status == GL_FRAMEBUFFER_COMPLETE, "");
        TARN_GL_ON(mDevice, glBlitFramebuffer(s.x, s.y, srcX1, srcY1, d.x, d.y, dstX1, dstY1, mask, filter));
    }
    if (!dsa) {
        // The list's framebuffer is bound again by the next draw or clear.
        TARN_GL_ON(mDevice, glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
        TARN_GL_ON(mDevice, glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    }
    // The test is switched on whatever it was before. Rectangle clears depend on that: they set a
    // scissor box and do not enable the test themselves.
    TARN_GL_ON(mDevice, glEnable(GL_SCISSOR_TEST));
}

// Rebuilds the levels above mipFirstLevel from that level. With mipFirstLevel 2, GL reads level 2
// and writes level 3 onwards, leaving 0 to 2 as they are.
void GLRenderCommandListExecutor::__generateMipmap(const RenderGenerateMipmapCmd& cmd)
{
    if (cmd.dst == nullptr) {
        reportSkipped("generate-mipmap", "it names no image");
        return;
    }
    const auto* glImage = resource_cast<const GLRenderImage*>(cmd.dst);
    // A renderbuffer has no mip chain and is not a texture, so none of the calls below would
    // accept it.
    TARN_ASSERT(glImage->glImageType != GL_RENDERBUFFER, "");
    TARN_ASSERT(cmd.mipFirstLevel < cmd.dst->mipLevels(), "");
    const GLuint glId = glImage->glId;
    const GLenum glImageType = glImage->glImageType;
    const auto baseLevel = static_cast<GLint>(cmd.mipFirstLevel);
    if (mDevice->hasDirectStateAccess()) {
        // GL generates from the base level, so it is raised for the call. A first level of 0 needs
        // no change, since 0 is the value the texture is returned to each time.
        if (baseLevel != 0)
            TARN_GL_ON(mDevice, glTextureParameteri(glId, GL_TEXTURE_BASE_LEVEL, baseLevel));
        TARN_GL_ON(mDevice, glGenerateTextureMipmap(glId));
        // The base level is part of the texture's state: left raised, it would also hide the
        // larger levels from sampling.
        if (baseLevel != 0)
            TARN_GL_ON(mDevice, glTextureParameteri(glId, GL_TEXTURE_BASE_LEVEL, 0));
        return;
    }
    // Without direct state access the texture must be bound to be changed. The active unit ends
    // with nothing bound to this target.
    TARN_GL_ON(mDevice, glBindTexture(glImageType, glId));
    if (baseLevel != 0)
        TARN_GL_ON(mDevice, glTexParameteri(glImageType, GL_TEXTURE_BASE_LEVEL, baseLevel));
    TARN_GL_ON(mDevice, glGenerateMipmap(glImageType));
    if (baseLevel != 0)
        TARN_GL_ON(mDevice, glTexParameteri(glImageType, GL_TEXTURE_BASE_LEVEL, 0));
    TARN_GL_ON(mDevice, glBindTexture(glImageType, 0));
}

} // namespace tarn::_3d
