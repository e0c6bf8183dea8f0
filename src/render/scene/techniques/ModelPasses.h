#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/CutModelPasses.h"
#include "render/scene/techniques/DefaultRenderPass.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/PatternPasses.h"
#include "render/scene/techniques/PickPasses.h"

// The passes that shade models: opaque and translucent, with the printer bed's and the build
// volume's variants, the outlined variants that mark their pixels for the silhouette outline, the
// tint of what lies outside the print head's reach and the shadow on the bed.
namespace tarn::_3d {

// Opaque models, ambient light plus the matcap image of texture slot 0; back faces show pure red,
// so open or inside-out surfaces stand out. A brush radius above 0 tints what lies within it.
class ModelPass : public DefaultRenderPass {
public:
    using Params = ModelPassParams;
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
    std::uint8_t layerId() const override { return 1; }
    // Its depth follows from the positions alone; the outlined variant leaves the same depth.
    const void* depthStage() const override;
    // Also the variant that culls the faces turned away from the camera.
    void init(RenderDevice* device) override;
    // A closed mesh turned outwards that lies wholly beyond the camera's near plane is drawn
    // without the faces turned away: the same picture at half the triangles.
    void render(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities) override;
};

// A printer bed: a model pass pushed slightly further from the camera, so that objects lying on
// the bed win the depth ties.
class BedModelPass : public ModelPass {
public:
    using Params = ModelPassParams;
    ShaderSource vertexShader() const override;
    const void* depthStage() const override;
};

// A model pass that marks its pixels (stencil bit 0) for the silhouette outline.
class OutlinedModelPass : public ModelPass {
public:
    using Params = ModelPassParams;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
};

// Translucent models, accumulated by the weighted transparency; half as opaque seen from the other
// side of the bed plane.
class TransparentModelPass : public DefaultTransparentPass {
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
    std::uint8_t layerId() const override { return 21; }
};

// A translucent model that wins depth ties against coplanar surfaces.
class BiasedTransparentModelPass : public TransparentModelPass {
public:
    using Params = ModelPassParams;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
};

// The translucent box of a printer's build volume; only the faces turned to the camera.
class BuildVolumePass : public TransparentModelPass {
public:
    using Params = ModelPassParams;
    ShaderSource vertexShader() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
};

// Translucent models that write depth and mark their pixels (stencil bit 0), both into the
// transparency's copy of the depth and stencil; the outline's mark is OutlineMaskPass's.
class OutlinedTransparentModelPass : public TransparentModelPass {
public:
    using Params = ModelPassParams;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
};

// Marks a model's pixels (stencil bit 0) for the silhouette outline in the frame's own stencil,
// writing neither colour nor depth: the outline of a model drawn translucent leaves them out as it
// leaves out those of an opaque one. The translucent passes draw against a copy of the frame's
// depth and stencil, so what they mark there does not reach the outline.
class OutlineMaskPass : public DefaultRenderPass {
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
    std::uint8_t layerId() const override { return 17; }
};

// The part of a model outside the box its print head reaches, tinted, visible through everything.
// A model whose mesh box lies inside that box has no such part: its draw is left out.
class ExternalModelPass : public DefaultTransparentPass {
public:
    using Params = ExternalModelPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    bool drawsNothingFor(const Entity& entity, const std::vector<std::byte>& block) const override;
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
    std::uint8_t layerId() const override { return 18; }
};

// The shadow of a model flattened onto the bed; each pixel is darkened at most once per frame.
// Seen from above, the shadow of a closed mesh turned outwards is drawn from the faces turned up
// alone (culling the others, the same picture at half the triangles).
class ModelShadowPass : public DefaultTransparentPass {
public:
    using Params = EmptyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    // Also the variant that culls the faces turned away from the camera.
    void init(RenderDevice* device) override;
    void render(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities) override;
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    std::uint8_t layerId() const override { return 15; }
};

} // namespace tarn::_3d
