#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The render components the resource system hands out, one per shared render asset, which the
// entities showing that asset point to; the batch key the draws are grouped by; and the render
// side's error type.
namespace tarn::_3d {

class RenderBuffer;
class RenderImage;
class RenderSampler;
class RenderShaderResourceSet;
class RenderTechnique;
class RenderPass;
struct CameraComponent;

// A mesh's outline edges as the render thread reads them each frame: the points they name
// (x, y, z each) and the lines, four indices each (OutlineEdges.h).
struct OutlineEdgeGeometry {
    std::vector<float> points;
    std::vector<std::uint32_t> lines;
};

// The device copy of a render mesh: one buffer per array (null where the mesh has none) and the
// draw range. A count of 0 draws nothing; it is what a released or invalid mesh shows.
struct RenderMeshComponent {
    RenderBuffer* indexBuffer = nullptr;
    RenderBuffer* vertexBuffer = nullptr;
    // For a mesh of flat faces without normals (flatFaces), the resource system's buffer of zero
    // normals, shared by all such meshes: the passes then shade each face with its own normal.
    RenderBuffer* normalBuffer = nullptr;
    RenderBuffer* colourBuffer = nullptr;
    RenderBuffer* texcrdBuffer = nullptr;
    bool flatFaces = false;
    // The mesh's faces form closed shells turned outwards (MeshArrays::closedOutwards).
    bool closedOutwards = false;
    // The selection outline's edges (u32 indices into the points, four per edge) and their count
    // of indices; null until the mesh is first outlined, and for a mesh without them. They hold the
    // whole mesh: a draw of outlineEdgeSpan (its whole count) from the start.
    RenderBuffer* outlineEdgeBuffer = nullptr;
    std::uint32_t outlineEdgeIndexCount = 0;
    std::uint32_t outlineEdgeSpan = 0;
    // The edges were asked for since the arrays were uploaded (a mesh without edges is not asked
    // again).
    bool outlineEdgesAsked = false;
    // The edges with their points, from which the outline pass writes the lines that may show
    // into the front of the edge buffer before each draw.
    std::shared_ptr<const OutlineEdgeGeometry> outlineGeometry;
    // The edges the build of the arrays aside made with them (MeshArrays::outlineEdges), until
    // the frame that brings the arrays takes them for its outline or lets them go.
    std::vector<std::uint8_t> builtOutlineEdges;
    // The counts of the arrays on the device: indices (0 without), points.
    std::uint32_t indexTotal = 0;
    std::uint32_t pointTotal = 0;
    // Counted in indices.
    std::uint32_t firstIndex = 0;
    // The base vertex of an indexed draw, the first vertex of a draw without indices.
    std::int32_t vertexOffset = 0;
    std::uint32_t count = 0;
    // A frame of the render system drew the mesh (RenderSystem::setSpreadFirstMeshDraws).
    bool drawnInAFrame = false;
};

// The device copy of an image with the shader's sampler name it binds to.
struct RenderCachedImage {
    RenderImage* image = nullptr;
    RenderSampler* sampler = nullptr;
    std::string name;

    bool operator==(const RenderCachedImage& other) const
    {
        return image == other.image && sampler == other.sampler && name == other.name;
    }
    bool operator!=(const RenderCachedImage& other) const { return !(*this == other); }
};

// The resource set of a model's images.
struct RenderTextureComponent {
    RenderShaderResourceSet* set = nullptr;
};

// One uniform buffer and resource set per pass parameter block, in pass order: entry k belongs to
// pass k of the technique.
struct RenderParamsComponent {
    std::vector<std::pair<RenderBuffer*, RenderShaderResourceSet*>> passes;
    // The bytes last copied into each block's buffer (empty for a pass without a block), for the
    // render thread's own reading (RenderPass::drawsNothingFor).
    std::vector<std::vector<std::byte>> blocks;
};

// A technique with its passes' switches as the render thread last took them over; the GUI thread
// keeps writing the technique's own switches.
struct RenderTechniqueComponent {
    RenderTechnique* technique = nullptr;
    std::vector<std::uint8_t> enabled;

    // Whether pass k was switched on when the switches were last taken over.
    bool passEnabled(std::size_t k) const { return k < enabled.size() && enabled[k] != 0; }
};

// The render side's exception.
class RenderError : public std::runtime_error {
public:
    explicit RenderError(const std::string& message) : std::runtime_error(message) {}
};

// What the draws are grouped by, compared field by field in this order: camera order, camera, HUD
// flag, layer id, pass, texture set, parameter set. Pointers compare by address.
struct RenderBatchKey {
    std::uint8_t cameraOrder = 0;
    const CameraComponent* camera = nullptr;
    bool hud = false;
    std::uint8_t layerId = 0;
    RenderPass* pass = nullptr;
    RenderShaderResourceSet* textureSet = nullptr;
    RenderShaderResourceSet* paramsSet = nullptr;

    auto tied() const
    {
        return std::make_tuple(cameraOrder, address(camera), hud, layerId, address(pass), address(textureSet),
                               address(paramsSet));
    }
    bool operator<(const RenderBatchKey& other) const { return tied() < other.tied(); }
    bool operator==(const RenderBatchKey& other) const { return tied() == other.tied(); }
    bool operator!=(const RenderBatchKey& other) const { return !(*this == other); }

private:
    static std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
};

} // namespace tarn::_3d
