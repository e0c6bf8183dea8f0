/*
 * Creates, caches and destroys GL framebuffer objects. One path builds a framebuffer from a
 * description, attaches its images and hands it out only if GL finds it complete. The other makes
 * single-attachment framebuffers on demand for one level and layer of an image, and keeps them in
 * mImageLayerFbos so that a repeated request returns the same name. mImageLayerFbosByImage lists
 * those entries by image, which lets the release of an image drop them all. With direct state
 * access objects are edited by name; otherwise they are bound, edited and unbound, which leaves
 * the binding at 0.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include <vector>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/GLCallCheck.h"

namespace tarn::_3d {

// Collisions are expected and are settled by ImageFboKeyEqual. For one kind and layer, image 5 at
// level 1 and image 4 at level 0 hash alike, since 5 ^ 1 = 4 ^ 0 = 4.
std::size_t GLRenderDevice::ImageFboKeyHash::operator()(const ImageFboKey& key) const
{
    return static_cast<std::size_t>(static_cast<uint32_t>(key.kind) ^ key.image ^ key.mipLevel ^ key.layer);
}

bool GLRenderDevice::ImageFboKeyEqual::operator()(const ImageFboKey& a, const ImageFboKey& b) const
{
    // The kind takes part because GL numbers textures and renderbuffers separately: a texture 5
    // and a renderbuffer 5 can exist at the same time.
    return a.kind == b.kind && a.image == b.image && a.mipLevel == b.mipLevel && a.layer == b.layer;
}

uint64_t GLRenderDevice::imageObjectKey(ImageObjectKind kind, unsigned int image)
{
    // The kind fills the upper 32 bits and the GL name the lower 32, so the two never overlap. A
    // kind of value 1 with image 7 gives 4294967296 + 7 = 4294967303.
    return (static_cast<uint64_t>(kind) << 32) | image;
}

// Returns null when there are too many colour attachments, when one of them is null, or when GL
// reports the result as incomplete. The other checks only report, and creation goes on after them.
RenderFramebuffer* GLRenderDevice::createFramebuffer(const RenderFramebufferDesc& desc)
{
    checkThread("createFramebuffer");
    TARN_ASSERT(desc.extent.width >= 1, "");
    TARN_ASSERT(desc.extent.width <= mLimits.maxFramebufferWidth, "");
    TARN_ASSERT(desc.extent.height >= 1, "");
    TARN_ASSERT(desc.extent.height <= mLimits.maxFramebufferHeight, "");
    TARN_ASSERT(desc.extent.layers >= 1, "");
    TARN_ASSERT(desc.extent.layers <= mLimits.maxFramebufferLayers, "");
    // These two results are kept, unlike those of the checks above, because a count over either
    // limit must stop the creation: the attachment points and the draw buffer list below are both
    // sized by it.
    const bool fitsAttachments = TARN_ASSERT(desc.colorAttachments.size() <= mLimits.maxFramebufferColorAttachments, "");
    const bool fitsDrawBuffers = TARN_ASSERT(desc.colorAttachments.size() <= mLimits.maxFramebufferDrawBuffers, "");
    if (!fitsAttachments || !fitsDrawBuffers) {
        log::error("A framebuffer with {} colour attachments is refused: the device has {} colour attachments and {} "
                   "draw buffers.",
            desc.colorAttachments.size(), mLimits.maxFramebufferColorAttachments, mLimits.maxFramebufferDrawBuffers);
        return nullptr;
    }
    // Refusing null entries here, before anything is allocated, means there is nothing to clean
    // up, and the attachment loop below can dereference each entry without a test.
    for (std::size_t i = 0; i < desc.colorAttachments.size(); ++i) {
        if (desc.colorAttachments[i] == nullptr) {
            log::error("A framebuffer whose colour attachment {} is no image is refused.", i);
            return nullptr;
        }
    }

    auto* result = new GLRenderFramebuffer(this, desc);
    const bool directStateAccess = hasDirectStateAccess();
    // glCreateFramebuffers makes a complete object at once, whereas glGenFramebuffers only
    // reserves a name that becomes an object on its first bind. Without direct state access the
    // new framebuffer must stay bound until the status check, since the calls in between act on
    // the binding.
    if (directStateAccess) {
        TARN_GL(glCreateFramebuffers(1, &result->glId));
    } else {
        TARN_GL(glGenFramebuffers(1, &result->glId));
        TARN_GL(glBindFramebuffer(GL_FRAMEBUFFER, result->glId));
    }

    std::vector<GLenum> glAttachments(desc.colorAttachments.size());
    for (std::size_t i = 0; i < desc.colorAttachments.size(); ++i) {
        const auto* glImageView = resource_cast<GLRenderImagePtr>(desc.colorAttachments[i]);
        TARN_ASSERT(hasFlag(desc.colorAttachments[i]->usage(), RenderImageUsageFlagsEnum::ColorAttachmentBit), "");
        // An attachment may be larger than the framebuffer but not smaller: a 1024 wide image
        // suits an extent of 800.
        TARN_ASSERT(desc.colorAttachments[i]->width() >= desc.extent.width, "");
        TARN_ASSERT(desc.colorAttachments[i]->height() >= desc.extent.height, "");
        TARN_ASSERT(desc.colorAttachments[i]->layers() >= desc.extent.layers, "");
        TARN_ASSERT(glImageView->glFormat.isColorRenderable(), "");
        // Index i maps to GL_COLOR_ATTACHMENT0 + i, and the same array later serves as the draw
        // buffer list, so fragment output i lands in colour attachment i.
        glAttachments[i] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        if (glImageView->isRenderbuffer()) {
            if (directStateAccess)
                TARN_GL(glNamedFramebufferRenderbuffer(result->glId, glAttachments[i], GL_RENDERBUFFER, glImageView->glId));
            else
                TARN_GL(glFramebufferRenderbuffer(GL_FRAMEBUFFER, glAttachments[i], GL_RENDERBUFFER, glImageView->glId));
        } else {
            // This attaches level 0 as a whole. For array, cube and 3D textures that makes a
            // layered attachment, not a single layer.
            if (directStateAccess)
                TARN_GL(glNamedFramebufferTexture(result->glId, glAttachments[i], glImageView->glId, 0));
            else
                TARN_GL(glFramebufferTexture(GL_FRAMEBUFFER, glAttachments[i], glImageView->glId, 0));
        }
    }

    const auto count = static_cast<GLsizei>(glAttachments.size());
    // A count of 1 needs no call, because a new framebuffer object already draws to
    // GL_COLOR_ATTACHMENT0. With no colour attachment that default would name an empty attachment
    // point, so drawing is switched to GL_NONE.
    if (count >= 2) {
        if (directStateAccess)
            TARN_GL(glNamedFramebufferDrawBuffers(result->glId, count, glAttachments.data()));
        else
            TARN_GL(glDrawBuffers(count, glAttachments.data()));
    } else if (count == 0) {
        if (directStateAccess)
            TARN_GL(glNamedFramebufferDrawBuffer(result->glId, GL_NONE));
        else
            TARN_GL(glDrawBuffer(GL_NONE));
    }

    if (desc.depthStencilAttachment != nullptr) {
        const auto* glImageView = resource_cast<GLRenderImagePtr>(desc.depthStencilAttachment);
        TARN_ASSERT(hasFlag(desc.depthStencilAttachment->usage(), RenderImageUsageFlagsEnum::DepthStencilAttachmentBit), "");
        TARN_ASSERT(glImageView->glFormat.isDepthRenderable() || glImageView->glFormat.isStencilRenderable(), "");
        // The format decides where the image is attached, so depth-only, stencil-only and combined
        // formats share the calls below.
        const GLenum imageAspect = glImageView->glFormat.imageAspect();
        if (glImageView->isRenderbuffer()) {
            if (directStateAccess)
                TARN_GL(glNamedFramebufferRenderbuffer(result->glId, imageAspect, GL_RENDERBUFFER, glImageView->glId));
            else
                TARN_GL(glFramebufferRenderbuffer(GL_FRAMEBUFFER, imageAspect, GL_RENDERBUFFER, glImageView->glId));
        } else {
            if (directStateAccess)
                TARN_GL(glNamedFramebufferTexture(result->glId, imageAspect, glImageView->glId, 0));
            else
                TARN_GL(glFramebufferTexture(GL_FRAMEBUFFER, imageAspect, glImageView->glId, 0));
        }
    } else if (count == 0 && (hasVersion(4, 3) || hasExtension("GL_ARB_framebuffer_no_attachments"))) {
        // With no attachment at all, GL takes the size of the rendering area from these
        // parameters. Where they are unavailable, a framebuffer without attachments fails the
        // status check below and the caller gets null.
        const auto width = static_cast<GLint>(desc.extent.width);
        const auto height = static_cast<GLint>(desc.extent.height);
        const auto layers = static_cast<GLint>(desc.extent.layers);
        if (directStateAccess) {
            TARN_GL(glNamedFramebufferParameteri(result->glId, GL_FRAMEBUFFER_DEFAULT_WIDTH, width));
            TARN_GL(glNamedFramebufferParameteri(result->glId, GL_FRAMEBUFFER_DEFAULT_HEIGHT, height));
            TARN_GL(glNamedFramebufferParameteri(result->glId, GL_FRAMEBUFFER_DEFAULT_LAYERS, layers));
            TARN_GL(glNamedFramebufferParameteri(result->glId, GL_FRAMEBUFFER_DEFAULT_FIXED_SAMPLE_LOCATIONS, GL_TRUE));
        } else {
            TARN_GL(glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_WIDTH, width));
            TARN_GL(glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_HEIGHT, height));
            TARN_GL(glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_LAYERS, layers));
            TARN_GL(glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_FIXED_SAMPLE_LOCATIONS, GL_TRUE));
        }
    }

    // GL returns 0 from the status query on an error, so an error and an incomplete framebuffer
    // both take the failure path.
    GLenum status = 0;
    if (directStateAccess) {
        TARN_GL(status = glCheckNamedFramebufferStatus(result->glId, GL_FRAMEBUFFER));
    } else {
        TARN_GL(status = glCheckFramebufferStatus(GL_FRAMEBUFFER));
        TARN_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    }
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return result;
    // Both the GL object and the wrapper are destroyed here, since the caller never sees either.
    TARN_GL(glDeleteFramebuffers(1, &result->glId));
    delete result;
    return nullptr;
}

// Accepts null. The GL object is deleted and its name cleared, but the wrapper itself is not
// deleted here.
void GLRenderDevice::release(RenderFramebuffer* framebuffer)
{
    if (framebuffer == nullptr)
        return;
    checkThread("release(RenderFramebuffer*)");
    auto* glPtr = resource_cast<GLRenderFramebufferPtr>(framebuffer);
    // GL falls back to framebuffer 0 when a bound one is deleted, so the device's pending and
    // current records must let go of it too.
    forgetBoundFramebuffer(glPtr);
    TARN_GL(glDeleteFramebuffers(1, &glPtr->glId));
    glPtr->glId = 0;
}

// Returns a framebuffer with one level and layer of the image attached, made on the first request
// and reused afterwards. The cache keeps ownership, so the caller must not delete it. A null image
// stands for the default framebuffer.
unsigned int GLRenderDevice::provideImageLayerFbo(GLRenderImage* image, unsigned int mipLevel, unsigned int layer)
{
    if (image == nullptr)
        return defaultFramebuffer();
    checkThread("provideImageLayerFbo");
    const auto kind = image->isRenderbuffer() ? ImageObjectKind::Renderbuffer : ImageObjectKind::Texture;
    // The key holds the GL name, not the wrapper. GL may hand out a deleted name again, so the
    // entries of an image must be gone before its name is freed; see releaseImageLayerFbos.
    const ImageFboKey key{kind, image->glId, mipLevel, layer};
    if (const auto found = mImageLayerFbos.find(key); found != mImageLayerFbos.end())
        return found->second;

    const GLenum imageAspect = image->glFormat.imageAspect();
    const GLenum glImageType = image->glImageType;
    // These types have no layers to choose from and are rejected by the layer call, so the layer
    // argument has no effect on what is attached. For a renderbuffer neither the level nor the
    // layer has.
    const bool wholeImage = glImageType == GL_TEXTURE_1D || glImageType == GL_TEXTURE_2D
        || glImageType == GL_TEXTURE_2D_MULTISAMPLE;
    GLuint fbo = 0;
    if (hasDirectStateAccess()) {
        TARN_GL(glCreateFramebuffers(1, &fbo));
        if (image->isRenderbuffer())
            TARN_GL(glNamedFramebufferRenderbuffer(fbo, imageAspect, GL_RENDERBUFFER, image->glId));
        else if (wholeImage)
            TARN_GL(glNamedFramebufferTexture(fbo, imageAspect, image->glId, static_cast<GLint>(mipLevel)));
        else
            TARN_GL(glNamedFramebufferTextureLayer(fbo, imageAspect, image->glId, static_cast<GLint>(mipLevel), static_cast<GLint>(layer)));
    } else {
        TARN_GL(glGenFramebuffers(1, &fbo));
        // Using the read target leaves the draw framebuffer binding as it was.
        TARN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo));
        // Below GL 4.3 a cube face is attached through its own face target, counted from positive
        // X: layer 3 gives GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
        if (image->isRenderbuffer())
            TARN_GL(glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, imageAspect, GL_RENDERBUFFER, image->glId));
        else if (wholeImage)
            TARN_GL(glFramebufferTexture(GL_READ_FRAMEBUFFER, imageAspect, image->glId, static_cast<GLint>(mipLevel)));
        else if (glImageType == GL_TEXTURE_CUBE_MAP && !hasVersion(4, 3))
            TARN_GL(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, imageAspect, GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer, image->glId, static_cast<GLint>(mipLevel)));
        else
            TARN_GL(glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, imageAspect, image->glId, static_cast<GLint>(mipLevel), static_cast<GLint>(layer)));
        TARN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
    }
    const auto inserted = mImageLayerFbos.emplace(key, fbo).first;
    // One image can have several entries under this key, one for each level and layer that was
    // asked for.
    mImageLayerFbosByImage.emplace(imageObjectKey(kind, image->glId), inserted);
    return fbo;
}

// Must run while the image still owns its GL name, as release(RenderImage*) does. An image that
// never had such a framebuffer gives an empty range and nothing happens.
void GLRenderDevice::releaseImageLayerFbos(ImageObjectKind kind, unsigned int image)
{
    const auto [first, last] = mImageLayerFbosByImage.equal_range(imageObjectKey(kind, image));
    for (auto it = first; it != last; ++it) {
        // The name is read out of the cache entry, so the deletion has to come before the erase.
        // The index range is erased after the loop because the loop still walks it.
        TARN_GL(glDeleteFramebuffers(1, &it->second->second));
        mImageLayerFbos.erase(it->second);
    }
    mImageLayerFbosByImage.erase(first, last);
}

} // namespace tarn::_3d
