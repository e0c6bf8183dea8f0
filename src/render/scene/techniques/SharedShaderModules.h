#pragma once

#include <memory>

#include "render/device/RenderDevice.h"
#include "render/scene/techniques/RenderPass.h"

namespace tarn::_3d {

// The compiled module of a pass's stage, shared by every pass whose stage has the same text on the
// same device: passes of different classes often have a stage in common (the vertex stage of a
// model's passes), and a software rasteriser keeps about 0.7 MiB of every compiled module. Uniform
// blocks and samplers are bound before each draw, so no pass sees another's state through it. The
// module goes with the last pass that holds it; null where the stage does not compile. Any thread
// that owns the device.
std::shared_ptr<RenderShaderModule> sharedShaderModule(RenderDevice& device, const PassShaderStage& stage);

} // namespace tarn::_3d
