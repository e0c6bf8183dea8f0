/*
 * Clears framebuffer attachments by rectangle and clears boxes of images directly. Attachment
 * clears work through the scissor box and with opened write masks, so afterwards the scissor box
 * and the masks are set back from the device's record and the pipeline in effect. Image clears do
 * not go through a framebuffer: the clear value is turned into one texel, which GL spreads over
 * the box where clear-texture is supported, and which is otherwise repeated in memory and
 * uploaded. Invalid image clears are logged and skipped.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderCommandListExecutor.h"

#include <algorithm>
#include <vector>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderDevice.h"

namespace tarn::_3d {

// Finds the blend state in effect: the current pipeline's if it has one, else the default
// pipeline's. The order of the list is the precedence, so a pipeline without this state falls back
// to the default one. Null means that neither supplies it.
const GLRenderPipelineColorBlendState* GLRenderCommandListExecutor::appliedColorBlendState() const
{
    for (const GLRenderPipeline* pipeline : {mDevice->mPipeline, mDevice->mDefaultPipeline}) {
        if (pipeline != nullptr && pipeline->colorBlendState() != nullptr)
            return resource_cast<const GLRenderPipelineColorBlendState*>(pipeline->colorBlendState());
    }
    return nullptr;
}

// Same precedence as for the blend state. The two are looked up separately, so blending may come
// from the current pipeline while depth and stencil come from the default one.
const GLRenderPipelineDepthStencilState* GLRenderCommandListExecutor::appliedDepthStencilState() const
{
    for (const GLRenderPipeline* pipeline : {mDevice->mPipeline, mDevice->mDefaultPipeline}) {
        if (pipeline != nullptr && pipeline->depthStencilState() != nullptr)
            return resource_cast<const GLRenderPipelineDepthStencilState*>(pipeline->depthStencilState());
    }
    return nullptr;
}

// Pipeline application sends one mask per attachment where it takes the indexed route (more than
// one blend entry on GL 4.0), else the first entry's mask for all attachments. Null where GL holds
// no mask of the pipeline's for the attachment.
const GLboolean* GLRenderCommandListExecutor::appliedColorWriteMask(uint32_t attachmentIndex) const
{
    const GLRenderPipelineColorBlendState* state = appliedColorBlendState();
    if (state == nullptr || state->blendStates.empty())
        return nullptr;
    // Entries beyond the device's attachment limit do not count.
    const std::size_t n = std::min<std::size_t>(mDevice->limits().maxFramebufferColorAttachments, state->blendStates.size());
    // With 3 entries on GL 4.0 and a limit of 8, n is 3: attachment 1 gets entry 1's mask and
    // attachment 3 gets null. With a single entry, or on an older GL, each attachment gets entry
    // 0's mask. This must follow the route that pipeline application takes, or a clear would put
    // back a mask GL did not hold.
    if (n > 1 && mDevice->hasVersion(4, 0))
        return attachmentIndex < n ? state->blendStates[attachmentIndex].colorWriteMask.data() : nullptr;
    return state->blendStates[0].colorWriteMask.data();
}

// Applies one clear to each rectangle by narrowing the scissor box and clearing the attachment.
// The colour mask belongs to one attachment, so it is opened and put back here. Depth and stencil
// masks are shared by the whole command: they are opened on first use, noted in the two flags, and
// put back by __clear after the last clear. The scissor box is also left for __clear to restore.
void GLRenderCommandListExecutor::clearRectangles(const RenderClearCmdView& cmd, const RenderAttachmentClear& clear,
    bool named, bool& depthForced, bool& stencilForced)
{
    GLRenderFramebuffer* fbo = mDevice->mFbo;
    const GLuint fb = fbo != nullptr ? fbo->glId : mDevice->defaultFramebuffer();
    const bool viewportArrays = mDevice->hasViewportArrays();
    const uint32_t attachmentIndex = clear.attachmentIndex;
    const RenderClearValue& value = clear.clearValue;

    // The clear call must match the attachment's component type, as GL leaves the result undefined
    // otherwise. The default framebuffer has no image to ask, so it is cleared as float.
    GLenum clearType = GL_FLOAT;
    if (clear.aspectMask == static_cast<uint32_t>(RenderImageAspectFlagsEnum::ColorBit) && fbo != nullptr) {
        // Returns before any scissor box or mask is touched, so a skipped clear leaves nothing to
        // restore.
        if (attachmentIndex >= fbo->colorAttachmentCount()) {
            log::error("The clear of colour attachment {} is skipped: the framebuffer has {} colour attachments.",
                attachmentIndex, fbo->colorAttachmentCount());
            return;
        }
        clearType = resource_cast<const GLRenderImage*>(fbo->colorAttachment(attachmentIndex))->glFormat.clearType();
    }

    bool colorForced = false;
    // GL's buffer clears take no rectangle but do obey the scissor box, which is why each
    // rectangle becomes one box and one clear.
    for (uint32_t r = 0; r < cmd.rectsCount; ++r) {
        const RenderRect rect = cmd.rects[r];
        if (fbo != nullptr) {
            TARN_ASSERT_TEXT(static_cast<uint32_t>(rect.x) + rect.width <= fbo->width(),
                "!mDevice->mFbo || ((rect.x + rect.width) <= mDevice->mFbo->width())", "");
            TARN_ASSERT_TEXT(static_cast<uint32_t>(rect.y) + rect.height <= fbo->height(),
                "!mDevice->mFbo || ((rect.y + rect.height) <= mDevice->mFbo->height())", "");
        }
        const auto width = static_cast<GLsizei>(rect.width);
        const auto height = static_cast<GLsizei>(rect.height);
        if (viewportArrays)
            TARN_GL_ON(mDevice, glScissorIndexed(0, rect.x, rect.y, width, height));
        else
            TARN_GL_ON(mDevice, glScissor(rect.x, rect.y, width, height));

        // The cases are aspect bits: 2 is depth, 4 is stencil, and 6 is both of them, cleared in
        // one call. Colour has to come alone; a mix such as 3 or 5 matches no case and ends in the
        // assertion.
        switch (clear.aspectMask) {
        case 1: {
            // Buffer clears obey the write masks, so a pipeline that masks out a channel would
            // keep the old value in it.
            if (!colorForced) {
                TARN_GL_ON(mDevice, glColorMaski(attachmentIndex, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
                // The flag records that there is a mask to put back, not merely that it was
                // opened. Without one it stays false and the restore at the end is skipped.
                colorForced = appliedColorWriteMask(attachmentIndex) != nullptr;
            }
            const auto drawBuffer = static_cast<GLint>(attachmentIndex);
            if (clearType == GL_FLOAT) {
                if (named)
                    TARN_GL_ON(mDevice, glClearNamedFramebufferfv(fb, GL_COLOR, drawBuffer, value.float32));
                else
                    TARN_GL_ON(mDevice, glClearBufferfv(GL_COLOR, drawBuffer, value.float32));
            } else if (clearType == GL_INT) {
                if (named)
                    TARN_GL_ON(mDevice, glClearNamedFramebufferiv(fb, GL_COLOR, drawBuffer, value.int32));
                else
                    TARN_GL_ON(mDevice, glClearBufferiv(GL_COLOR, drawBuffer, value.int32));
            } else if (clearType == GL_UNSIGNED_INT) {
                if (named)
                    TARN_GL_ON(mDevice, glClearNamedFramebufferuiv(fb, GL_COLOR, drawBuffer, value.uint32));
                else
                    TARN_GL_ON(mDevice, glClearBufferuiv(GL_COLOR, drawBuffer, value.uint32));
            } else {
                reportAssertion("false");
            }
            break;
        }
        case 2:
            // Depth writes may be off in the current pipeline, which would turn the clear into
            // nothing. The flag outlives this call, so later clears of the same command do not set
            // the mask again.
            if (!depthForced) {
                TARN_GL_ON(mDevice, glDepthMask(GL_TRUE));
                depthForced = true;
            }
            if (named)
                TARN_GL_ON(mDevice, glClearNamedFramebufferfv(fb, GL_DEPTH, 0, &value.float32[0]));
            else
                TARN_GL_ON(mDevice, glClearBufferfv(GL_DEPTH, 0, &value.float32[0]));
            break;
        case 4:
            // This opens the mask for front and back faces together, so the restore in __clear has
            // to cover both.
            if (!stencilForced) {
                TARN_GL_ON(mDevice, glStencilMask(0xFFFFFFFF));
                stencilForced = true;
            }
            if (named)
                TARN_GL_ON(mDevice, glClearNamedFramebufferiv(fb, GL_STENCIL, 0, &value.int32[0]));
            else
                TARN_GL_ON(mDevice, glClearBufferiv(GL_STENCIL, 0, &value.int32[0]));
            break;
        // Stencil is read from int32[1] here because float32[0] carries the depth; a clear of
        // stencil alone reads int32[0].
        case 6:
            if (!depthForced) {
                TARN_GL_ON(mDevice, glDepthMask(GL_TRUE));
                depthForced = true;
            }
            if (!stencilForced) {
                TARN_GL_ON(mDevice, glStencilMask(0xFFFFFFFF));
                stencilForced = true;
            }
            if (named)
                TARN_GL_ON(mDevice, glClearNamedFramebufferfi(fb, GL_DEPTH_STENCIL, 0, value.float32[0], value.int32[1]));
            else
                TARN_GL_ON(mDevice, glClearBufferfi(GL_DEPTH_STENCIL, 0, value.float32[0], value.int32[1]));
            break;
        default: reportAssertion("false"); break;
        }
    }

    // Waits until the last rectangle is done, since each of them needs the open mask. The flag was
    // set after a non-null lookup with the same index, and the pipelines do not change in between,
    // so this pointer is not null.
    if (colorForced) {
        const GLboolean* m = appliedColorWriteMask(attachmentIndex);
        TARN_GL_ON(mDevice, glColorMaski(attachmentIndex, m[0], m[1], m[2], m[3]));
    }
}

// Runs each clear over each rectangle, then undoes the state changes the clears share. The scissor
// box comes back from the dynamic state record, the masks from the depth-stencil state in effect.
// The command must hold at least one clear and one rectangle, and no more clears than the device
// has draw buffers.
void GLRenderCommandListExecutor::__clear(const RenderClearCmdView& cmd)
{
    TARN_ASSERT(cmd.clearsCount > 0, "");
    TARN_ASSERT(cmd.clearsCount <= mDevice->limits().maxFramebufferDrawBuffers, "");
    TARN_ASSERT(cmd.rectsCount > 0, "");
    // Must come before the clears: without direct state access they write to whichever draw
    // framebuffer is bound.
    prepareForClear();
    const bool named = mDevice->hasDirectStateAccess();
    // Both flags span all clears, so two depth clears open the depth mask once and restore it
    // once.
    bool depthForced = false;
    bool stencilForced = false;
    for (uint32_t c = 0; c < cmd.clearsCount; ++c)
        clearRectangles(cmd, cmd.clears[c], named, depthForced, stencilForced);

    GLRenderDynamicState& dynamicState = mDevice->mDynamicState;
    const auto& scissorArray = dynamicState.scissorArray;
    // The clears changed box 0 alone, so the first four values of the record are enough to restore
    // it.
    if (mDevice->hasViewportArrays())
        TARN_GL_ON(mDevice, glScissorIndexedv(0, &scissorArray[0]));
    else
        TARN_GL_ON(mDevice, glScissor(scissorArray[0], scissorArray[1], scissorArray[2], scissorArray[3]));
    // GL holds the record's scissor box now, whatever it held before.
    dynamicState.knownScissors.set(0);

    const GLRenderPipelineDepthStencilState* depthStencil = appliedDepthStencilState();
    // A mask is put back only if a clear opened it and a pipeline supplies the value to return to.
    if (depthForced && depthStencil != nullptr)
        TARN_GL_ON(mDevice, glDepthMask(depthStencil->depthWriteEnable));
    if (stencilForced && depthStencil != nullptr) {
        TARN_GL_ON(mDevice, glStencilMaskSeparate(GL_FRONT, depthStencil->stencilFront.writeMask));
        TARN_GL_ON(mDevice, glStencilMaskSeparate(GL_BACK, depthStencil->stencilBack.writeMask));
        // The write masks are the pipeline's again, not what a command set.
        dynamicState.knownStencilWriteMask = {};
    }
}

// Clears by writing: one block in memory is filled with the repeated texel and uploaded to each
// mip level in turn. The caller must pass a non-zero texel size and a data type that describes the
// bytes at the start of the value.
void GLRenderCommandListExecutor::clearImageByUpload(
    const RenderClearImageCmd& cmd, const RenderClearValue& value, GLenum dataType, uint32_t texelSize)
{
    const auto* image = resource_cast<const GLRenderImage*>(cmd.dst);
    const RenderImageTypeEnum type = image->imageType();
    const RenderExtent& extent = cmd.dstExtent;
    // The texels one upload call takes, for the words each image type uses.
    uint64_t texels = extent.width;
    switch (type) {
    case RenderImageTypeEnum::Image1d: break;
    case RenderImageTypeEnum::Image2d:
    // A cube map is uploaded one face per call, so its layer count does not enlarge the block: a
    // 64 x 64 box needs 4096 texels, and each face reads the same ones.
    case RenderImageTypeEnum::ImageCube: texels *= extent.height; break;
    // The layers of a 1D array are the rows of a 2D upload, so they take the place of the height.
    case RenderImageTypeEnum::Image1dArray: texels *= extent.layers; break;
    default: texels *= static_cast<uint64_t>(extent.height) * extent.layers; break;
    }
    // A 2D box of 64 x 32 texels at 4 bytes each makes 2048 texels and 8192 bytes.
    std::vector<std::byte> block(static_cast<std::size_t>(texels * texelSize));
    // The block is a whole number of texels long, so the last copy ends exactly at its end.
    for (std::size_t offset = 0; offset < block.size(); offset += texelSize)
        std::memcpy(block.data() + offset, &value, texelSize);

    const GLenum glImageType = image->glImageType;
    const GLenum format = image->glFormat.externalFormat;
    const RenderOffset& o = cmd.dstOffset;
    const auto w = static_cast<GLsizei>(extent.width);
    const auto h = static_cast<GLsizei>(extent.height);
    // The block has no gaps between rows, and GL must be told so. With an alignment of 4, for
    // example, it would step 8 bytes for a row of 6 and run out of step with the data.
    TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0));
    TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    TARN_GL_ON(mDevice, glBindTexture(glImageType, image->glId));
    for (uint32_t i = 0; i < cmd.dstMipLevelCount; ++i) {
        const auto level = static_cast<GLint>(cmd.dstMipLevelBase + i);
        switch (type) {
        case RenderImageTypeEnum::Image1d:
            TARN_GL_ON(mDevice, glTexSubImage1D(glImageType, level, o.x, w, format, dataType, block.data()));
            break;
        case RenderImageTypeEnum::Image2d:
            TARN_GL_ON(mDevice, glTexSubImage2D(glImageType, level, o.x, o.y, w, h, format, dataType, block.data()));
            break;
        case RenderImageTypeEnum::Image3d:
            TARN_GL_ON(mDevice, glTexSubImage3D(glImageType, level, o.x, o.y, o.z, w, h, static_cast<GLsizei>(extent.depth), format, dataType, block.data()));
            break;
        case RenderImageTypeEnum::ImageCube:
            for (uint32_t j = 0; j < extent.layers; ++j) {
                // The six face targets are consecutive enums in layer order, so layer 2 is
                // GL_TEXTURE_CUBE_MAP_POSITIVE_X + 2, the positive Y face. The first layer plus
                // the count must stay within 6.
                const GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(o.layer) + j;
                TARN_GL_ON(mDevice, glTexSubImage2D(face, level, o.x, o.y, w, h, format, dataType, block.data()));
            }
            break;
        case RenderImageTypeEnum::Image1dArray:
            // The first layer goes in as the y offset and the layer count as the height.
            TARN_GL_ON(mDevice, glTexSubImage2D(glImageType, level, o.x, o.layer, w, static_cast<GLsizei>(extent.layers), format, dataType, block.data()));
            break;
        case RenderImageTypeEnum::Image2dArray:
        // In a cube array each face counts as a layer, six to a cube: layer 7 is the second face
        // of the second cube.
        case RenderImageTypeEnum::ImageCubeArray:
            TARN_GL_ON(mDevice, glTexSubImage3D(glImageType, level, o.x, o.y, o.layer, w, h, static_cast<GLsizei>(extent.layers), format, dataType, block.data()));
            break;
        }
    }
    TARN_GL_ON(mDevice, glBindTexture(glImageType, 0));
    TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0));
    // 4 is GL's default unpack alignment; the row length and image height above are back at their
    // default of 0.
    TARN_GL_ON(mDevice, glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
}

namespace {

// Whether the box fits the image's first level in every word the image type uses; boxes that do
// not are GL errors on any level, and on the upload route they would allocate for nothing.
bool clearBoxFits(const RenderImage& image, const RenderExtent& extent)
{
    const RenderExtent& size = image.extent();
    switch (image.imageType()) {
    case RenderImageTypeEnum::Image1d: return extent.width <= size.width;
    case RenderImageTypeEnum::Image2d: return extent.width <= size.width && extent.height <= size.height;
    case RenderImageTypeEnum::ImageCube:
        // A cube map has six faces, so that is the limit here whatever layer count the image
        // reports.
        return extent.width <= size.width && extent.height <= size.height && extent.layers <= 6;
    case RenderImageTypeEnum::Image1dArray: return extent.width <= size.width && extent.layers <= size.layers;
    case RenderImageTypeEnum::Image3d:
    case RenderImageTypeEnum::Image2dArray:
    case RenderImageTypeEnum::ImageCubeArray:
        return extent.width <= size.width && extent.height <= size.height && extent.layers <= size.layers;
    }
    // An image type outside the switch counts as not fitting, so its clear is skipped.
    return false;
}

} // namespace

// Checks the image and box, derives the data type and texel size from the format's aspect, then
// takes one of two routes. With clear-texture support GL fills the box on each level itself;
// otherwise the texel is repeated in memory and uploaded. Unlike an attachment clear, this touches
// neither the scissor box nor the write masks.
void GLRenderCommandListExecutor::__clearImage(const RenderClearImageCmd& cmd)
{
    if (cmd.dst == nullptr) {
        log::error("An image clear without an image is skipped.");
        return;
    }
    const auto* image = resource_cast<const GLRenderImage*>(cmd.dst);
    TARN_ASSERT_TEXT(hasFlag(cmd.dst->usage(), RenderImageUsageFlagsEnum::TransferDstBit),
        "hasFlag(cmd.dst->usage(), RenderImageUsageFlagsEnum::TransferDstBit)", "");
    // Both routes write to textures, so a renderbuffer cannot be cleared here at all.
    if (image->isRenderbuffer() || !clearBoxFits(*image, cmd.dstExtent)) {
        log::error("An image clear of {} x {} x {} texels is skipped: the image is {}.", cmd.dstExtent.width,
            cmd.dstExtent.height, cmd.dstExtent.layers,
            image->isRenderbuffer() ? std::string("a renderbuffer")
                                    : fmt::format("{} x {} x {}", image->width(), image->height(), image->layers()));
        return;
    }

    // Depth is cleared from float32[0]; stencil from int32[0] alone, from int32[1] beside a depth.
    const RenderClearValue& value = cmd.clearValue;
    // A copy, because the combined depth-stencil case rewrites one word and the command must stay
    // unchanged.
    RenderClearValue data = value;
    GLenum type = 0;
    uint32_t texelSize = 0;
    const GLenum compatibility = image->glFormat.attachmentCompatibility();
    switch (compatibility) {
    case GL_COLOR:
        type = image->glFormat.clearType();
        texelSize = image->glFormat.formatSize * 4;
        break;
    case GL_DEPTH:
        type = GL_FLOAT;
        texelSize = 4;
        break;
    case GL_STENCIL:
        type = GL_UNSIGNED_INT;
        texelSize = 4;
        break;
    case GL_DEPTH_STENCIL:
        // A float depth and a word whose low 8 bits are the stencil.
        type = GL_FLOAT_32_UNSIGNED_INT_24_8_REV;
        texelSize = 8;
        // Only the low 8 bits belong to the stencil, so a value of 0x180 becomes 0x80 and the
        // unused bits are zero.
        data.uint32[1] = static_cast<uint32_t>(value.int32[1]) & 0xFFu;
        break;
    // Type and texel size keep their 0 after the message, and the upload route refuses such a
    // format further down.
    default:
        log::error("Assertion failed [false] : Invalid attachment compatibility type: {}", compatibility);
        break;
    }

    if (mDevice->hasVersion(4, 4) || mDevice->hasExtension("GL_ARB_clear_texture")) {
        // GL addresses the layers of a 1D array as y and those of other arrays as z. Layer 3 with
        // a count of 2 gives y 3, height 2, z 0 and depth 1 for a 1D array, but z 3 and depth 2
        // for a 2D array.
        const bool layersAsRows = image->imageType() == RenderImageTypeEnum::Image1dArray;
        const RenderOffset& o = cmd.dstOffset;
        const RenderExtent& e = cmd.dstExtent;
        const GLint y = layersAsRows ? o.layer : o.y;
        const auto h = static_cast<GLsizei>(layersAsRows ? e.layers : e.height);
        const GLint z = layersAsRows ? 0 : o.layer;
        const auto d = static_cast<GLsizei>(layersAsRows ? 1 : e.layers);
        for (uint32_t i = 0; i < cmd.dstMipLevelCount; ++i) {
            const auto level = static_cast<GLint>(cmd.dstMipLevelBase + i);
            TARN_GL_ON(mDevice, glClearTexSubImage(image->glId, level, o.x, y, z, static_cast<GLsizei>(e.width), h, d, image->glFormat.externalFormat, type, type != 0 ? &data : nullptr));
        }
        return;
    }
    // An upload needs real texel bytes, so a format without a type or size stops here before any
    // memory is allocated.
    if (type == 0 || texelSize == 0) {
        log::error("An image clear of a format without a clear type is skipped.");
        return;
    }
    clearImageByUpload(cmd, data, type, texelSize);
}

} // namespace tarn::_3d
