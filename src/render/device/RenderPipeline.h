#pragma once

#include <cstdint>
#include <vector>

#include "render/device/RenderDeviceResource.h"
#include "render/device/RenderPipelineStateDescs.h"
#include "render/device/RenderShader.h"

namespace tarn::_3d {

// The eight pipeline-state objects. Only the vertex-input state keeps its description; the others
// keep their settings as GL values in the device's own classes.
class RenderPipelineVertexInputState
    : public RenderDescriptedDeviceResourceImpl<RenderPipelineVertexInputState, RenderPipelineVertexInputStateDesc> {
public:
    using RenderDescriptedDeviceResourceImpl::RenderDescriptedDeviceResourceImpl;
};

class RenderPipelineVertexInputAssemblyState : public RenderDeviceResourceImpl<RenderPipelineVertexInputAssemblyState> {
public:
    using RenderDeviceResourceImpl::RenderDeviceResourceImpl;
};

class RenderPipelineTessellationState : public RenderDeviceResourceImpl<RenderPipelineTessellationState> {
public:
    using RenderDeviceResourceImpl::RenderDeviceResourceImpl;
};

class RenderPipelineViewportState : public RenderDeviceResourceImpl<RenderPipelineViewportState> {
public:
    using RenderDeviceResourceImpl::RenderDeviceResourceImpl;
};

class RenderPipelineRasterizationState : public RenderDeviceResourceImpl<RenderPipelineRasterizationState> {
public:
    using RenderDeviceResourceImpl::RenderDeviceResourceImpl;
};

class RenderPipelineMultisampleState : public RenderDeviceResourceImpl<RenderPipelineMultisampleState> {
public:
    using RenderDeviceResourceImpl::RenderDeviceResourceImpl;
};

class RenderPipelineDepthStencilState : public RenderDeviceResourceImpl<RenderPipelineDepthStencilState> {
public:
    using RenderDeviceResourceImpl::RenderDeviceResourceImpl;
};

class RenderPipelineColorBlendState : public RenderDeviceResourceImpl<RenderPipelineColorBlendState> {
public:
    using RenderDeviceResourceImpl::RenderDeviceResourceImpl;
};

// Two to six shader modules and the eight state objects, none of them owned: they must outlive the
// pipeline. A null state takes the device's default state of that kind.
struct RenderPipelineDesc {
    std::vector<RenderShaderModule*> shaderStages;
    RenderPipelineVertexInputState* vertexInputState = nullptr;
    RenderPipelineVertexInputAssemblyState* vertexInputAssemblyState = nullptr;
    RenderPipelineTessellationState* tessellationState = nullptr;
    RenderPipelineViewportState* viewportState = nullptr;
    RenderPipelineRasterizationState* rasterizationState = nullptr;
    RenderPipelineMultisampleState* multisampleState = nullptr;
    RenderPipelineDepthStencilState* depthStencilState = nullptr;
    RenderPipelineColorBlendState* colorBlendState = nullptr;

    static RenderPipelineDesc makeDefault() { return {}; }
};

bool operator==(const RenderPipelineDesc& a, const RenderPipelineDesc& b);
bool operator!=(const RenderPipelineDesc& a, const RenderPipelineDesc& b);

// How a draw is processed: shader modules and eight state objects.
class RenderPipeline : public RenderDescriptedDeviceResourceImpl<RenderPipeline, RenderPipelineDesc> {
public:
    using RenderDescriptedDeviceResourceImpl::RenderDescriptedDeviceResourceImpl;

    RenderPipelineVertexInputState* vertexInputState() const { return mDesc.vertexInputState; }
    RenderPipelineVertexInputAssemblyState* vertexInputAssemblyState() const { return mDesc.vertexInputAssemblyState; }
    RenderPipelineTessellationState* tessellationState() const { return mDesc.tessellationState; }
    RenderPipelineViewportState* viewportState() const { return mDesc.viewportState; }
    RenderPipelineRasterizationState* rasterizationState() const { return mDesc.rasterizationState; }
    RenderPipelineMultisampleState* multisampleState() const { return mDesc.multisampleState; }
    RenderPipelineDepthStencilState* depthStencilState() const { return mDesc.depthStencilState; }
    RenderPipelineColorBlendState* colorBlendState() const { return mDesc.colorBlendState; }
    uint32_t stagesCount() const { return static_cast<uint32_t>(mDesc.shaderStages.size()); }
    // The OR of the stages of the first six modules.
    RenderShaderStageFlagsEnum stagesFlags() const;
};

} // namespace tarn::_3d
