#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"
#include "render/scene/techniques/PickPasses.h"

// The passes that draw lines: plain one-pixel lines and screen-space wide lines with round ends,
// expanded from line or triangle primitives in the geometry stage (wireframes, outlines, cages).
namespace tarn::_3d {

// Plain one-pixel lines in one colour (frames, guides).
class LinePass : public DefaultRenderPass {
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
    std::uint8_t layerId() const override { return 8; }
};

// Line segments as quads LineWidth pixels wide, reaching half a width beyond both ends, whose
// square ends the fragment stage cuts to half-discs.
class WideLinePass : public DefaultRenderPass {
public:
    using Params = WideLinePassParams<WideLinePass>;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    PassType passType() const override { return PassType::Opaque; }
    ShaderSource materialUniforms() const override;
    ShaderSource geometryShader() const override;
    ShaderInterface geometryShaderOutputs() const override;
    ShaderSource fragmentShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const override;
    RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const override;
    RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
    std::uint8_t layerId() const override { return 4; }

    // The GLSL every wide-line geometry stage starts with: the per-vertex blocks, the pixel to
    // device-unit factor and drawLine(pos0, pos1).
    static std::string wideLineGeometryShaderHeader();
    // The fragment stage's test that rounds the ends; p is the fragment's window position.
    static std::string capTest();
};

// Wide lines over the scene.
class HUDWideLinePass : public WideLinePass {
public:
    PassType passType() const override { return PassType::HUD; }
};

// Every triangle edge of a mesh as a wide line, pulled slightly towards the camera so that it wins
// against the surface it outlines.
class WireframePass : public WideLinePass {
public:
    using Params = WideLinePassParams<WireframePass>;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    ShaderSource vertexShader() const override;
    ShaderSource geometryShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    std::uint8_t layerId() const override { return 5; }
};

// The wireframe over the scene.
class HUDWireframePass : public WireframePass {
public:
    PassType passType() const override { return PassType::HUD; }
};

// The outline of a mesh without outline edges: every triangle edge as a wide line, kept only
// outside the pixels the outlined passes marked (stencil bit 0), drawn over everything.
class TriangleEdgeOutlinePass : public WideLinePass {
public:
    using Params = WideLinePassParams<OutlinePass>;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    PassType passType() const override { return PassType::HUD; }
    ShaderSource geometryShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    std::uint8_t layerId() const override { return 25; }
};

// The silhouette outline: of a mesh's outline edges (RenderMeshComponent), only those between a
// face turned towards the view and one turned away, and the boundary edges, as wide lines; kept
// only outside the pixels the outlined passes marked (stencil bit 0), drawn over everything. Those
// edges hold the outer rim of the mesh's picture, so outside the marked pixels the outline is the
// one every triangle edge would give. A mesh without outline edges (or drawn in part) is outlined
// by its triangle edges. Of a mesh's edges only those that may show in the view reach the geometry
// stage (outlineLinesThatMayShow), which draws from them what it would draw from all.
class OutlinePass : public TriangleEdgeOutlinePass {
public:
    using Params = WideLinePassParams<OutlinePass>;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    void init(RenderDevice* device) override;
    void render(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities) override;
    bool drawsOutlineEdges() const override { return true; }
    // It draws the lines of the mesh's outline geometry that may show from the camera.
    bool drawnFromTheBatchAlone() const override { return false; }
    ShaderSource vertexShader() const override;
    ShaderInterface vertexShaderOutputs() const override;
    ShaderSource geometryShader() const override;
    RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const override;

    // Whether the mesh is outlined by its outline edges.
    static bool hasOutlineEdges(const RenderMeshComponent* mesh);

private:
    TriangleEdgeOutlinePass mTriangleEdges;
    // The lines that may show of the mesh being drawn (render thread).
    std::vector<std::uint32_t> mMayShow;
};

// The visible part of a bounding cage, solid; marks its pixels (stencil bit 0).
class CagePass : public WideLinePass {
public:
    PassType passType() const override { return PassType::Opaque; }
    ShaderSource vertexShader() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    std::uint8_t layerId() const override { return 9; }
};

// The hidden part of a bounding cage: half-transparent 5-pixel dashes counted from each segment's
// start.
class CageBackPass : public CagePass {
public:
    ShaderSource fragmentShader() const override;
    RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const override;
    RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const override;
};

} // namespace tarn::_3d
