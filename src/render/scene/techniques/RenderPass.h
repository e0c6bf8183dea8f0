#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/device/RenderPipelineStateDescs.h"
#include "render/device/RenderShader.h"
#include "render/scene/meshes/MeshInfo.h"
#include "render/scene/shaders/ShaderLibrary.h"

namespace tarn::_3d {

class Entity;
class PassParams;
class RenderCommandList;
class RenderDevice;
class RenderPipeline;
class RenderShaderResourceSet;
struct RenderBatchKey;
struct RenderMeshComponent;

// What kind of pass a pass is; a pass has exactly one of these.
enum class PassType : std::uint8_t {
    Opaque = 1,
    Transparent = 2,
    Combine = 4,
    HUD = 8,
    Pick = 16,
};

// The complete GLSL text of one stage with its stage bit. The module descriptor points into the
// text and gives its length without the terminating NUL.
struct PassShaderStage {
    RenderShaderStageFlagsEnum stage = RenderShaderStageFlagsEnum::VertexBit;
    std::string text;

    RenderShaderModuleDesc desc() const { return {stage, text.c_str(), text.size()}; }
};

// One way of drawing a mesh: its GLSL pieces, the vertex attributes it reads, its pipeline states,
// its pass type and its draw-order slot (layer id). One object per pass class exists for the whole
// program (AssetManager::get), shared by every technique that lists the class, so a pass holds no
// per-model data: per-model values reach its shaders through the technique's parameter blocks.
// The stage texts are assembled from the shader library and the pieces a concrete pass overrides.
class RenderPass : public std::enable_shared_from_this<RenderPass> {
public:
    RenderPass() = default;
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;
    virtual ~RenderPass();

    // Builds the pass's device objects once; throws RenderError when a stage does not compile.
    virtual void init(RenderDevice* device) = 0;
    // Records the draws of one batch of entities.
    virtual void render(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities) = 0;
    // A new parameter block of the pass's class at its defaults.
    virtual std::shared_ptr<PassParams> createParams() const = 0;
    // Positions only, with the standard vertex descriptor.
    virtual MeshInfo meshInfo() const;
    virtual PassType passType() const { return PassType::Opaque; }
    // The vertex and fragment stages, with the geometry stage between them when the pass has one.
    virtual std::vector<PassShaderStage> pipelineStageDescriptors() const;
    virtual ShaderSource materialUniforms() const { return {}; }
    // One "layout(location = i) in <type> <name>;" line per attribute of meshInfo().
    virtual std::string vertexInputs() const;
    virtual ShaderSource vertexShaderExtensions() const { return {}; }
    virtual ShaderSource vertexShader() const { return DefaultShader::defaultVertexShader; }
    virtual ShaderSource vertexShaderPerVertexOutputs() const { return DefaultShader::defaultPerVertexOutputs; }
    virtual ShaderInterface vertexShaderOutputs() const { return DefaultShader::emptyVertexShaderOutputs; }
    virtual ShaderSource geometryShaderExtensions() const { return {}; }
    virtual ShaderSource geometryShader() const { return {}; }
    virtual ShaderInterface geometryShaderOutputs() const { return DefaultShader::emptyGeometryShaderOutputs; }
    virtual ShaderSource fragmentShaderExtensions() const { return {}; }
    virtual ShaderSource fragmentShader() const { return DefaultShader::defaultFragmentShader; }
    virtual ShaderSource fragmentOutputs() const { return DefaultShader::defaultFragmentOutputs; }
    virtual RenderPipelineVertexInputStateDesc pipelineVertexInputStateDesc() const;
    virtual RenderPipelineVertexInputAssemblyStateDesc pipelineVertexInputAssemblyStateDesc() const;
    virtual RenderPipelineTessellationStateDesc pipelineTessellationStateDesc() const;
    virtual RenderPipelineViewportStateDesc pipelineViewportStateDesc() const;
    virtual RenderPipelineRasterizationStateDesc pipelineRasterizationStateDesc() const;
    virtual RenderPipelineMultisampleStateDesc pipelineMultisampleStateDesc() const;
    virtual RenderPipelineDepthStencilStateDesc pipelineDepthStencilStateDesc() const;
    virtual RenderPipelineColorBlendStateDesc pipelineColorBlendStateDesc() const;
    virtual RenderPipeline* pipeline() const { return nullptr; }
    virtual RenderShaderResourceSet* shaderResourceSet() const { return nullptr; }
    virtual std::uint8_t layerId() const = 0;
    // Binds the mesh's buffers and records one draw of its range; nothing for a null mesh.
    virtual void draw(RenderCommandList* list, const RenderMeshComponent* mesh);
    // Whether the pass draws a mesh's selection outline edges (RenderMeshComponent), which the
    // renderer then makes for the meshes it is to draw.
    virtual bool drawsOutlineEdges() const { return false; }
    // Whether drawing the entity with the pass's parameter block (its bytes as last copied to the
    // device) would leave every pixel as it is, so that the frame may leave the draw out. No
    // unless a pass knows better; read on the render thread.
    virtual bool drawsNothingFor(const Entity& entity, const std::vector<std::byte>& block) const;
    // Whether what the pass draws follows from its batch alone: the batch's camera, its parameter
    // and texture sets (with the parameters' bytes) and each entity's model matrix, mesh on the
    // device and picking component (BatchRecord), not the clock nor other components. A transparent pass that does also leaves the
    // colour target as it is (it writes the transparency images only). No unless a pass knows it.
    virtual bool drawnFromTheBatchAlone() const { return false; }
    // The depth and stencil an opaque pass leaves: passes that leave the same for the same mesh,
    // model matrix and camera, whatever their parameters (a tint), return the same tag; none when
    // its parameters may change them too.
    virtual const void* depthStage() const { return nullptr; }

    std::uint8_t layer() const { return layerId(); }
    // Whether every bit of the type is set in passType().
    bool hasType(PassType type) const
    {
        const auto bits = static_cast<std::uint8_t>(type);
        return (static_cast<std::uint8_t>(passType()) & bits) == bits;
    }
};

// The vertex stage's "in" declarations turned into per-vertex arrays for a geometry stage.
std::string convertToGeometryShaderInputs(std::string text);

} // namespace tarn::_3d
