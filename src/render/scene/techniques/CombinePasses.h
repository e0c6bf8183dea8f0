#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// Passes that work across the picture rather than per model: the resolve of the weighted blended
// transparency, and the two shadow-volume passes that tint the pixels whose visible surface lies
// inside a closed volume.
namespace tarn::_3d {

// Blends the weighted average of every transparent fragment of a pixel over the opaque picture, on
// a full-screen quad. The transparency images are single-sampled (RenderSystem): every sample of a
// pixel takes the pixel's blend.
class TransparencyCombinePass : public DefaultRenderPass {
public:
    using Params = ModelPassParams;

    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    PassType passType() const override { return PassType::Combine; }
    ShaderSource materialUniforms() const override;
    ShaderSource vertexShader() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 24; }
};

// Flips stencil bit 1 for every face of a closed volume that lies behind the visible surface; no
// colour is written. Afterwards bit 1 is set exactly where the visible surface is inside the volume.
class ShadowVolumeStencilPass : public DefaultRenderPass {
public:
    using Params = EmptyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 6; }
};

// Overwrites the pixels with stencil bit 1 set with the volume tint, on a full-screen quad.
class ShadowVolumeColorPass : public DefaultRenderPass {
public:
    using Params = EmptyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    ShaderSource vertexShader() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 7; }
};

} // namespace tarn::_3d
