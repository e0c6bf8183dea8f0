/*
 * Describes how a texture is filtered, wrapped, compared and limited to a range of mip levels, and
 * wraps that description in a device resource. The resource exposes the settings through read-only
 * getters, so a different setting means a different sampler object. The comparison enum here also
 * serves the depth and stencil descriptions.
 */
#pragma once

#include <cstdint>

#include "render/device/RenderDeviceResource.h"

namespace tarn::_3d {

enum class RenderSamplerFilterEnum : uint32_t {
    Nearest = 0,
    Linear = 1,
};

// For coordinate 1.25, Repeat reads at 0.25, MirroredRepeat at 0.75 and ClampToEdge at the last
// texel. MirrorClampToEdge mirrors once around 0 and then clamps, so -0.25 reads at 0.25; it is an
// optional capability, RenderFeatures::samplerMirrorClampToEdge.
enum class RenderSamplerWrapModeEnum : uint32_t {
    Repeat = 0,
    MirroredRepeat = 1,
    ClampToEdge = 2,
    ClampToBorder = 3,
    MirrorClampToEdge = 4,
};

// The new value stands on the left: Less passes when the incoming depth or reference is below the
// stored one.
enum class RenderCompareOpEnum : uint32_t {
    Never = 0,
    Less = 1,
    Equal = 2,
    LessOrEqual = 3,
    Greater = 4,
    NotEqual = 5,
    GreaterOrEqual = 6,
    Always = 7,
};

// Odd values are integer colours, even values float colours; value / 2 selects the colour.
enum class RenderSamplerBorderColorEnum : uint32_t {
    FloatTransparentBlack = 0,
    IntTransparentBlack = 1,
    FloatOpaqueBlack = 2,
    IntOpaqueBlack = 3,
    FloatOpaqueWhite = 4,
    IntOpaqueWhite = 5,
};

struct RenderSamplerDesc {
    RenderSamplerFilterEnum minFilter = RenderSamplerFilterEnum::Linear;
    RenderSamplerFilterEnum mipFilter = RenderSamplerFilterEnum::Linear;
    RenderSamplerFilterEnum magFilter = RenderSamplerFilterEnum::Linear;
    RenderSamplerWrapModeEnum addressModeU = RenderSamplerWrapModeEnum::Repeat;
    RenderSamplerWrapModeEnum addressModeV = RenderSamplerWrapModeEnum::Repeat;
    RenderSamplerWrapModeEnum addressModeW = RenderSamplerWrapModeEnum::Repeat;
    // Added to the computed level of detail before the result is clamped to mipMinLod and
    // mipMaxLod.
    float mipLodBias = 0.0f;
    float mipMinLod = 0.0f;
    // Level 10 is the 1x1 level of a 1024-texel image; a larger image needs a higher value to
    // reach its smallest levels.
    float mipMaxLod = 10.0f;
    // 2 or more selects mipmapped minification.
    int8_t mipLevels = 1;
    bool anisotropyEnable = false;
    // Takes effect only with anisotropyEnable.
    float maxAnisotropy = 1.0f;
    bool compareEnable = false;
    RenderCompareOpEnum compareOp = RenderCompareOpEnum::Less;
    // Read only where an address mode is ClampToBorder.
    RenderSamplerBorderColorEnum borderColor = RenderSamplerBorderColorEnum::FloatTransparentBlack;
    // Kept and compared, never applied to GL.
    bool unnormalizedCoordinates = false;

    static RenderSamplerDesc makeDefault() { return {}; }
};

// Every field but mipLevels; floats compare as floats (a NaN is never equal).
bool operator==(const RenderSamplerDesc& a, const RenderSamplerDesc& b);
bool operator!=(const RenderSamplerDesc& a, const RenderSamplerDesc& b);

// How shaders read an image; independent of any image and immutable.
class RenderSampler : public RenderDescriptedDeviceResourceImpl<RenderSampler, RenderSamplerDesc> {
public:
    using RenderDescriptedDeviceResourceImpl::RenderDescriptedDeviceResourceImpl;

    // The getters leave out mipLevels and unnormalizedCoordinates.
    RenderSamplerFilterEnum minFilter() const { return mDesc.minFilter; }
    RenderSamplerFilterEnum mipFilter() const { return mDesc.mipFilter; }
    RenderSamplerFilterEnum magFilter() const { return mDesc.magFilter; }
    RenderSamplerWrapModeEnum addressModeU() const { return mDesc.addressModeU; }
    RenderSamplerWrapModeEnum addressModeV() const { return mDesc.addressModeV; }
    RenderSamplerWrapModeEnum addressModeW() const { return mDesc.addressModeW; }
    float mipLodBias() const { return mDesc.mipLodBias; }
    float mipMinLod() const { return mDesc.mipMinLod; }
    float mipMaxLod() const { return mDesc.mipMaxLod; }
    bool anisotropyEnable() const { return mDesc.anisotropyEnable; }
    float maxAnisotropy() const { return mDesc.maxAnisotropy; }
    bool compareEnable() const { return mDesc.compareEnable; }
    RenderCompareOpEnum compareOp() const { return mDesc.compareOp; }
    RenderSamplerBorderColorEnum borderColor() const { return mDesc.borderColor; }
};

} // namespace tarn::_3d
