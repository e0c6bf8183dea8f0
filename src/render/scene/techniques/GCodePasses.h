#pragma once

#include "render/scene/params/GCodePassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// The tool paths of the G-code preview. Both passes draw the same segment mesh: one vertex per
// tool-path point as a line strip, three-float positions and four-float texture coordinates; the
// segment from vertex i to i + 1 takes its attributes from vertex i + 1's texture coordinate:
// x the bead radius (0 a travel move, below 0 not drawn), y half the layer height (below 0 not
// drawn), z the segment type 0..63 in the float's bits, w the coordinate into the colour table
// "ColorSampler". Hidden types, hidden travels and invalid segments are dropped in the geometry
// stage; segments outside the active vertex range are grey. Both set stencil bit 7 where they
// draw.
namespace tarn::_3d {

// Segments as ray-cast capsules whose tops are flattened to the layer height (rounded by
// TopRoundness, with an optional contour band): four vertices per segment, the shape per
// fragment.
class GCodePass : public DefaultRenderPass {
public:
    using Params = GCodePassParams;

    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    MeshInfo meshInfo() const override;
    ShaderSource materialUniforms() const override;
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource geometryShader() const override;
    ShaderInterface geometryShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 13; }
};

// Segments as diamond-section prisms built in the geometry stage (21 vertices each), without
// per-fragment ray casting.
class GCodeSimplePass : public DefaultRenderPass {
public:
    using Params = GCodePassParams;

    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    MeshInfo meshInfo() const override;
    ShaderSource materialUniforms() const override;
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource geometryShader() const override;
    ShaderInterface geometryShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 13; }
};

} // namespace tarn::_3d
