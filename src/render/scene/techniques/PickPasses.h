#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// The passes the picking system draws into its five pick images: model identity, primitive
// index, window depth, normal and group id under every pixel. The render system skips them.
namespace tarn::_3d {

// Triangle meshes: the entity's model identity, the triangle index, the window depth, the world
// face normal as n * 0.5 + 0.5 and the provoking vertex's colour as a 24-bit group id. One sample
// per pixel, no blending, no culling (back faces are pickable).
class PickPass : public DefaultRenderPass {
public:
    // The per-entity image of the pick passes: the base's matrices, then the 64-bit model identity.
    static constexpr std::uint64_t modelIdOffset = 240;
    static constexpr std::uint64_t entityBufferSize = 248;

    using Params = EmptyPassParams;
    using DefaultRenderPass::DefaultRenderPass;

    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    MeshInfo meshInfo() const override;
    PassType passType() const override { return PassType::Pick; }
    ShaderSource materialUniforms() const override { return {}; }
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    ShaderSource fragmentOutputs() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 255; }
    RenderBufferDesc getRenderBufferDecriptor() const override;
    // The base's matrices, then the address of the entity's picked model at modelIdOffset.
    void updateEntity(RenderCommandList* list, const RenderBatchKey& key, Entity* entity) override;
};

// Line meshes drawn as screen-space wide lines with round ends, LineWidth pixels wide, so that
// thin lines are picked within their drawn width; the face is the segment's index, the normal
// channels (0, 0, 1) and the group 0.
class WideLinePickPass : public PickPass {
public:
    using Params = WideLinePassParams<WideLinePickPass>;

    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    ShaderSource materialUniforms() const override;
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource geometryShader() const override;
    ShaderInterface geometryShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    std::uint8_t layerId() const override { return 254; }
};

} // namespace tarn::_3d
