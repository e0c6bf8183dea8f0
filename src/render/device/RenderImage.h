#pragma once

#include <cstdint>

#include "render/device/RenderDeviceResource.h"
#include "render/device/RenderFlags.h"
#include "render/device/RenderFormats.h"
#include "render/device/RenderValueTypes.h"

namespace tarn::_3d {

enum class RenderImageTypeEnum : uint32_t {
    Image1d = 0,
    Image2d = 1,
    Image3d = 2,
    ImageCube = 3,
    Image1dArray = 4,
    Image2dArray = 5,
    ImageCubeArray = 6,
};

// Every use an image will see (numbered as Vulkan's image usage bits).
enum class RenderImageUsageFlagsEnum : uint32_t {
    None = 0,
    TransferSrcBit = 0x1,
    TransferDstBit = 0x2,
    SampledBit = 0x4,
    StorageBit = 0x8,
    ColorAttachmentBit = 0x10,
    DepthStencilAttachmentBit = 0x20,
};
TARN_RENDER_FLAGS(RenderImageUsageFlagsEnum)

enum class RenderImageAspectFlagsEnum : uint32_t {
    None = 0,
    ColorBit = 0x1,
    DepthBit = 0x2,
    StencilBit = 0x4,
};
TARN_RENDER_FLAGS(RenderImageAspectFlagsEnum)

struct RenderImageDesc {
    RenderImageTypeEnum imageType = RenderImageTypeEnum::Image2d;
    RenderImageFormatEnum format = RenderImageFormatEnum::Undefined;
    // The aspects the image holds and that commands address by default.
    RenderImageAspectFlagsEnum defaultAspectMask = RenderImageAspectFlagsEnum::ColorBit;
    // The third word is the depth of a 3D image and the layer count of every other type.
    RenderExtent extent = RenderExtent::makeDefault();
    // The requested number of mip levels.
    uint32_t mipLevels = 1;
    uint32_t samples = 1;
    // Kept with the image; creation does not read it.
    uint32_t flags = 0;
    RenderImageUsageFlagsEnum usage = RenderImageUsageFlagsEnum::None;

    static RenderImageDesc makeDefault() { return {}; }
    // A 2D image of one level that a frame draws into (a framebuffer's attachment).
    static RenderImageDesc attachment2d(RenderImageFormatEnum format, uint32_t width, uint32_t height, uint32_t samples,
                                        RenderImageUsageFlagsEnum usage, RenderImageAspectFlagsEnum aspect)
    {
        RenderImageDesc desc;
        desc.imageType = RenderImageTypeEnum::Image2d;
        desc.format = format;
        desc.defaultAspectMask = aspect;
        desc.extent = RenderExtent{width, height, {1}};
        desc.mipLevels = 1;
        desc.samples = samples;
        desc.usage = usage;
        return desc;
    }
};

bool operator==(const RenderImageDesc& a, const RenderImageDesc& b);
bool operator!=(const RenderImageDesc& a, const RenderImageDesc& b);

// A block of texels in GPU memory: 1D, 2D, 3D, a cube, or an array of those.
class RenderImage : public RenderDescriptedDeviceResourceImpl<RenderImage, RenderImageDesc> {
public:
    using RenderDescriptedDeviceResourceImpl::RenderDescriptedDeviceResourceImpl;

    RenderImageTypeEnum imageType() const { return mDesc.imageType; }
    RenderImageFormatEnum format() const { return mDesc.format; }
    RenderImageAspectFlagsEnum defaultAspectMask() const { return mDesc.defaultAspectMask; }
    const RenderExtent& extent() const { return mDesc.extent; }
    uint32_t width() const { return mDesc.extent.width; }
    uint32_t height() const { return mDesc.extent.height; }
    uint32_t depth() const { return mDesc.extent.depth; }
    uint32_t layers() const { return mDesc.extent.layers; }
    // The requested count, also where fewer levels were allocated.
    uint32_t mipLevels() const { return mDesc.mipLevels; }
    uint32_t samples() const { return mDesc.samples; }
    bool isMultisample() const { return mDesc.samples >= 2; }
    uint32_t flags() const { return mDesc.flags; }
    RenderImageUsageFlagsEnum usage() const { return mDesc.usage; }
};

// floor(log2(m)) for the largest extent word m (0 for an all-zero extent), at most limit.
uint32_t maxMipLevel(const RenderExtent& extent, uint32_t limit);
// min(levels - 1, floor(log2(m))) + 1 in unsigned arithmetic: a request of 0 levels wraps and gives
// the full chain.
uint32_t maxMipLevels(const RenderExtent& extent, uint32_t levels);

} // namespace tarn::_3d
