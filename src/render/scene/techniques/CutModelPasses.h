#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// The object's own mesh on the G-code page: translucent around the tool paths, or cut off at the
// height of the shown layer with the cut capped by a flat plane.
namespace tarn::_3d {

// The model drawn translucently wherever no tool path covers the pixel (stencil bit 7 clear); its
// depth bias lets it win ties against coplanar geometry.
class GCodeShapePass : public DefaultTransparentPass {
public:
    using Params = ModelPassParams;
    using DefaultTransparentPass::DefaultTransparentPass;

    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    MeshInfo meshInfo() const override;
    ShaderSource materialUniforms() const override;
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    std::uint8_t layerId() const override { return 22; }
};

// The model without what lies above MaxHeight (world y over the ground). Front faces are shaded,
// back faces black; every drawn fragment toggles stencil bit 0, so the bit ends up set where the
// view looks through the cut into the solid.
class SLSModelPass : public DefaultRenderPass {
public:
    using Params = SLSModelPassParams;
    using DefaultRenderPass::DefaultRenderPass;

    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    MeshInfo meshInfo() const override;
    ShaderSource materialUniforms() const override;
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 11; }
};

// The cap of the cut: a full-screen quad that fills the pixels SLSModelPass marked with Color at
// the depth of the cut plane (world y = MaxHeight). Where, in a perspective view, the plane lies
// behind the camera the pixel is written as (0, 0, 0, 0).
class SLSModelCoverPass : public DefaultRenderPass {
public:
    using Params = SLSModelPassParams;

    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    MeshInfo meshInfo() const override;
    ShaderSource materialUniforms() const override;
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 12; }
};

} // namespace tarn::_3d
