#pragma once

#include <cstdint>
#include <vector>

#include "render/device/RenderDeviceResource.h"
#include "render/device/RenderValueTypes.h"

namespace tarn::_3d {

class RenderImage;

struct RenderFramebufferDesc {
    // The render area and its number of layers.
    RenderExtent extent = RenderExtent::makeDefault();
    // Colour attachment i is bound to colour attachment point i. Not owned; every entry must be an
    // image of the same device. The default holds one null entry that the caller fills.
    std::vector<RenderImage*> colorAttachments{nullptr};
    RenderImage* depthStencilAttachment = nullptr;

    static RenderFramebufferDesc makeDefault() { return {}; }
};

// Equal extents and the same images (identity, not content) in the same order.
bool operator==(const RenderFramebufferDesc& a, const RenderFramebufferDesc& b);
bool operator!=(const RenderFramebufferDesc& a, const RenderFramebufferDesc& b);

// The render target of draws and clears. It refers to its images without owning them.
class RenderFramebuffer : public RenderDescriptedDeviceResourceImpl<RenderFramebuffer, RenderFramebufferDesc> {
public:
    using RenderDescriptedDeviceResourceImpl::RenderDescriptedDeviceResourceImpl;

    const RenderExtent& extent() const { return mDesc.extent; }
    uint32_t width() const { return mDesc.extent.width; }
    uint32_t height() const { return mDesc.extent.height; }
    uint32_t layers() const { return mDesc.extent.layers; }
    uint32_t colorAttachmentCount() const { return static_cast<uint32_t>(mDesc.colorAttachments.size()); }
    // The index is not range-tested; callers stay below colorAttachmentCount().
    RenderImage* colorAttachment(uint32_t index) const { return mDesc.colorAttachments[index]; }
    RenderImage* depthStencilAttachment() const { return mDesc.depthStencilAttachment; }
    bool hasColorAttachment() const { return !mDesc.colorAttachments.empty(); }
    bool hasDepthStencilAttachment() const { return mDesc.depthStencilAttachment != nullptr; }
    bool empty() const { return !hasColorAttachment() && !hasDepthStencilAttachment(); }
};

} // namespace tarn::_3d
