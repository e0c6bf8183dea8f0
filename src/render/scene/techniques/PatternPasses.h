#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// Models drawn with an animated two-colour pattern, moving stripes or a drifting three-dimensional
// checkerboard, opaque or translucent. Positions are normalised by the object's bounding sphere, so
// the pattern scales with the object.
namespace tarn::_3d {

// The vertex stage and states the opaque pattern passes share; a subclass gives the fragment stage.
class PatternPassBase : public DefaultRenderPass {
public:
    using DefaultRenderPass::DefaultRenderPass;

    MeshInfo meshInfo() const override;
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;

    // The GLSL of both shaded colours and the normalised position, ahead of a pattern's main.
    static std::string patternFunctions();
};

// Opaque stripes (supports, pillars).
class StripePatternPass : public PatternPassBase {
public:
    using Params = PatternPassParams;
    using PatternPassBase::PatternPassBase;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    ShaderSource materialUniforms() const override;
    ShaderSource fragmentShader() const override;
    std::uint8_t layerId() const override { return 2; }
};

// Opaque drifting cubes.
class CubePatternPass : public PatternPassBase {
public:
    using Params = PatternPassParams;
    using PatternPassBase::PatternPassBase;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    ShaderSource materialUniforms() const override;
    ShaderSource fragmentShader() const override;
    std::uint8_t layerId() const override { return 3; }
};

// Translucent stripes (modifiers).
class StripedTransparencyPass : public DefaultTransparentPass {
public:
    using Params = PatternPassParams;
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
    std::uint8_t layerId() const override { return 20; }
};

// Translucent stripes of a selected object, marking its pixels (stencil bit 0). Drawn against the
// transparency's copy of the stencil, the mark does not reach the outline: OutlineMaskPass makes
// it in the frame's own.
class OutlinedStripedTransparencyPass : public StripedTransparencyPass {
public:
    using Params = PatternPassParams;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
};

} // namespace tarn::_3d
