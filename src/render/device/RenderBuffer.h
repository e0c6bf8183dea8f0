#pragma once

#include <cstdint>

#include "render/device/RenderDeviceResource.h"
#include "render/device/RenderFlags.h"

namespace tarn::_3d {

// Every use a buffer will see (numbered as Vulkan's buffer usage bits).
enum class RenderBufferUsageFlagsEnum : uint32_t {
    None = 0,
    TransferSrcBit = 0x1,
    TransferDstBit = 0x2,
    UniformTexelBufferBit = 0x4,
    StorageTexelBufferBit = 0x8,
    UniformBufferBit = 0x10,
    StorageBufferBit = 0x20,
    IndexBufferBit = 0x40,
    VertexBufferBit = 0x80,
    IndirectBufferBit = 0x100,
    HostVisibleSrcBit = 0x200, // the host may map the buffer for reading
    HostVisibleDstBit = 0x400, // the host may map the buffer for writing
    HostTransferDstBit = 0x1000, // update commands may replace the contents
    HostCoherentAccessBit = 0x2000,
};
TARN_RENDER_FLAGS(RenderBufferUsageFlagsEnum)

// The bits of GPU use (uniform texel buffer through indirect arguments).
constexpr RenderBufferUsageFlagsEnum renderBufferGpuUsageMask = static_cast<RenderBufferUsageFlagsEnum>(0x1FC);

enum class RenderMapMemoryFlagsEnum : uint32_t {
    None = 0,
    ReadBit = 0x1,
    WriteBit = 0x2,
};
TARN_RENDER_FLAGS(RenderMapMemoryFlagsEnum)

struct RenderBufferDesc {
    uint64_t size = 0;
    RenderBufferUsageFlagsEnum usage = RenderBufferUsageFlagsEnum::None;

    static RenderBufferDesc makeDefault() { return {}; }
};

bool operator==(const RenderBufferDesc& a, const RenderBufferDesc& b);
bool operator!=(const RenderBufferDesc& a, const RenderBufferDesc& b);

// An untyped run of bytes in GPU memory.
class RenderBuffer : public RenderDescriptedDeviceResourceImpl<RenderBuffer, RenderBufferDesc> {
public:
    using RenderDescriptedDeviceResourceImpl::RenderDescriptedDeviceResourceImpl;

    uint64_t size() const { return mDesc.size; }
    RenderBufferUsageFlagsEnum usage() const { return mDesc.usage; }
};

} // namespace tarn::_3d
