#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// The passes of the scene's furniture (background, bed grid, cutting plane, pictures) and of the
// overlays drawn over the scene (pivots, gizmo handles, the angle dial, the view cube).
namespace tarn::_3d {

// The base of the passes drawn over the scene (pass type HUD): depth test always, depth written.
class DefaultHUDRenderPass : public DefaultRenderPass {
public:
    using DefaultRenderPass::DefaultRenderPass;
    PassType passType() const override { return PassType::HUD; }
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
};

// The background: a light blue-grey gradient, brighter towards the zenith, on a full-screen quad at
// the far plane, filling only what no opaque geometry covered.
class EnvironmentPass : public DefaultRenderPass {
public:
    using Params = EmptyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 14; }
};

// The bed grid: a translucent plane in the xz plane with an anti-aliased two-level checker of
// GridSize cells and, when Axis is set, the red x and green z axis lines through Offset.
class PlanePass : public DefaultTransparentPass {
public:
    using Params = PlanePassParams;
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
    std::uint8_t layerId() const override { return 23; }
};

// The cut tool's plane: translucent blue with red and green lines every 4 model units.
class CutPlanePass : public DefaultTransparentPass {
public:
    using Params = EmptyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    MeshInfo meshInfo() const override;
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    std::uint8_t layerId() const override { return 16; }
};

// A translucent picture on a quad (logos, bed pictures); the picture is texture slot 0.
class TransparentImagePass : public DefaultTransparentPass {
public:
    using Params = ColorOnlyPassParams;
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
    std::uint8_t layerId() const override { return 19; }
};

// Flat-coloured pivot markers over the scene; they mark their pixels (stencil bit 0).
class PivotPass : public DefaultHUDRenderPass {
public:
    using Params = ColorOnlyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    ShaderSource materialUniforms() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 10; }
};

// A gizmo handle over the scene, shaded brightly with the matcap image of texture slot 0.
class GizmoPass : public DefaultHUDRenderPass {
public:
    using Params = GizmoPassParams;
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
    std::uint8_t layerId() const override { return 27; }
};

// The angle dial of a rotation gizmo: the dial picture revealed clockwise from the top over
// Percentage of a full turn.
class DialerPass : public DefaultHUDRenderPass {
public:
    using Params = DialerPassParams;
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
    std::uint8_t layerId() const override { return 28; }
};

// The orientation cube: its face atlas, lit from the viewer's side, with the region whose vertex
// colour's red byte is HighlightedFace x 255 highlighted.
class ViewCubePass : public DefaultHUDRenderPass {
public:
    using Params = ViewCubePassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    MeshInfo meshInfo() const override;
    PassType passType() const override { return PassType::HUD; }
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
    std::uint8_t layerId() const override { return 26; }
};

} // namespace tarn::_3d
