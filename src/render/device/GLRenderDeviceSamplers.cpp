/*
 * Builds GL sampler objects from a description and deletes them again. Creation first asserts that
 * the description stays within the device's limits and version, then obtains a GL name and writes
 * the whole sampling state to it as parameters. Nothing is bound on the way, so the texture units
 * keep their state. The GL name lives in the wrapper object, which release takes back to zero.
 * Both entry points check the calling thread.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderDevice.h"

#include "core/Assert.h"
#include "render/device/GLCallCheck.h"
#include "render/device/GLRenderConversions.h"

namespace tarn::_3d {

namespace {

// Indexed by the border colour / 2: transparent black, opaque black, opaque white.
constexpr GLfloat floatBorderColorLut[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
constexpr GLint intBorderColorLut[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};

} // namespace

RenderSampler* GLRenderDevice::createSampler(const RenderSamplerDesc& desc)
{
    checkThread("createSampler");
    TARN_ASSERT(desc.mipLodBias >= 0.0f, "");
    TARN_ASSERT(desc.mipLodBias <= mLimits.maxSamplerMipLodBias, "");
    TARN_ASSERT(desc.maxAnisotropy >= 0.0f, "");
    TARN_ASSERT(desc.maxAnisotropy <= mLimits.maxSamplerMaxAnisotropy, "");
    // Mirror-clamp-to-edge became a core wrap mode in GL 4.4, so each axis may use it from that
    // version on.
    TARN_ASSERT(hasVersion(4, 4) || (desc.addressModeU != RenderSamplerWrapModeEnum::MirrorClampToEdge), "");
    TARN_ASSERT(hasVersion(4, 4) || (desc.addressModeV != RenderSamplerWrapModeEnum::MirrorClampToEdge), "");
    TARN_ASSERT(hasVersion(4, 4) || (desc.addressModeW != RenderSamplerWrapModeEnum::MirrorClampToEdge), "");

    auto* result = new GLRenderSampler(this, desc);
    // glCreateSamplers belongs to direct state access. A name from either call is accepted by the
    // parameter calls below, so the rest of the setup has one route.
    if (hasDirectStateAccess())
        TARN_GL(glCreateSamplers(1, &result->glId));
    else
        TARN_GL(glGenSamplers(1, &result->glId));

    TARN_GL(glSamplerParameteri(result->glId, GL_TEXTURE_WRAP_S, getGlSamplerWrapEnum(desc.addressModeU)));
    TARN_GL(glSamplerParameteri(result->glId, GL_TEXTURE_WRAP_T, getGlSamplerWrapEnum(desc.addressModeV)));
    TARN_GL(glSamplerParameteri(result->glId, GL_TEXTURE_WRAP_R, getGlSamplerWrapEnum(desc.addressModeW)));
    // GL packs the minification and mip filters into one enum, so the conversion also needs to
    // know whether more than one level exists.
    TARN_GL(glSamplerParameteri(result->glId, GL_TEXTURE_MIN_FILTER, getGlMinFilterEnum(desc.minFilter, desc.mipFilter, desc.mipLevels > 1)));
    TARN_GL(glSamplerParameteri(result->glId, GL_TEXTURE_MAG_FILTER, getGlMagFilterEnum(desc.magFilter)));
    TARN_GL(glSamplerParameterf(result->glId, GL_TEXTURE_MIN_LOD, desc.mipMinLod));
    TARN_GL(glSamplerParameterf(result->glId, GL_TEXTURE_MAX_LOD, desc.mipMaxLod));
    TARN_GL(glSamplerParameterf(result->glId, GL_TEXTURE_LOD_BIAS, desc.mipLodBias));
    // The compare function is written even when comparison is off; GL ignores it while the mode is
    // GL_NONE.
    TARN_GL(glSamplerParameteri(result->glId, GL_TEXTURE_COMPARE_MODE, desc.compareEnable ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE));
    TARN_GL(glSamplerParameteri(result->glId, GL_TEXTURE_COMPARE_FUNC, getGlCompareOpEnum(desc.compareOp)));

    if (desc.anisotropyEnable) {
        // The core and ARB forms share one token, the older EXT form has its own. With none of
        // them the request is dropped and the sampler filters without anisotropy.
        if (hasVersion(4, 6) || hasExtension("GL_ARB_texture_filter_anisotropic"))
            TARN_GL(glSamplerParameterf(result->glId, GL_TEXTURE_MAX_ANISOTROPY, desc.maxAnisotropy));
        else if (hasExtension("GL_EXT_texture_filter_anisotropic"))
            TARN_GL(glSamplerParameterf(result->glId, GL_TEXTURE_MAX_ANISOTROPY_EXT, desc.maxAnisotropy));
    }

    // A value outside the six colours must not index past the tables: it takes transparent black.
    auto borderColor = static_cast<uint32_t>(desc.borderColor);
    if (!TARN_ASSERT(borderColor <= static_cast<uint32_t>(RenderSamplerBorderColorEnum::IntOpaqueWhite),
            "unknown border colour, transparent black is used"))
        borderColor = 0;
    // Odd values are the integer colours and even ones the float colours, in pairs: 3 is odd and 3
    // / 2 = 1, so it takes integer opaque black, while 4 takes float opaque white. The Iiv call
    // stores integers unconverted, as integer textures need.
    if (borderColor % 2 == 1)
        TARN_GL(glSamplerParameterIiv(result->glId, GL_TEXTURE_BORDER_COLOR, intBorderColorLut[borderColor / 2]));
    else
        TARN_GL(glSamplerParameterfv(result->glId, GL_TEXTURE_BORDER_COLOR, floatBorderColorLut[borderColor / 2]));
    return result;
}

void GLRenderDevice::release(RenderSampler* sampler)
{
    // Null returns before the thread check, so it is accepted from any thread.
    if (sampler == nullptr)
        return;
    checkThread("release(RenderSampler*)");
    auto* glPtr = resource_cast<GLRenderSamplerPtr>(sampler);
    TARN_GL(glDeleteSamplers(1, &glPtr->glId));
    // GL ignores the name 0 in a delete, so releasing the same wrapper again cannot delete a
    // sampler that has since received the old name.
    glPtr->glId = 0;
}

} // namespace tarn::_3d
