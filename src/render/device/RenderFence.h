#pragma once

#include <cstdint>

#include "render/device/RenderDeviceResource.h"

namespace tarn::_3d {

// One byte of flags, kept with the fence; the OpenGL device does not read it.
struct RenderFenceDesc {
    uint8_t flags = 0;

    static RenderFenceDesc makeDefault() { return {}; }
};

bool operator==(const RenderFenceDesc& a, const RenderFenceDesc& b);
bool operator!=(const RenderFenceDesc& a, const RenderFenceDesc& b);

// Lets the host wait for the GPU work of a submission.
class RenderFence : public RenderDescriptedDeviceResourceImpl<RenderFence, RenderFenceDesc> {
public:
    using RenderDescriptedDeviceResourceImpl::RenderDescriptedDeviceResourceImpl;
};

} // namespace tarn::_3d
