#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "render/device/RenderBuffer.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderComponents.h"
#include "render/scene/meshes/Mesh.h"

namespace tarn::_3d {

class Image;
class RenderCommandList;
class RenderDevice;
class RenderImage;
class RenderTechnique;
class TechniqueParams;

// How often data went to the device over a system's life. The render thread counts; any thread may
// read (the 3D view shares its counts with the tests that check nothing is uploaded again).
struct ResourceUploadCounts {
    // Whole-mesh uploads: vertex arrays and indices.
    std::atomic<std::size_t> meshes{0};
    // Draw-range changes of meshes already on the device (nothing is copied).
    std::atomic<std::size_t> meshRanges{0};
    // Meshes whose arrays are being built off the render thread (or built and not yet taken), and
    // of those the ones that are built: the view asks for a frame while any is ready.
    std::atomic<std::size_t> meshBuildsPending{0};
    std::atomic<std::size_t> meshBuildsReady{0};
    // Models whose passes the renderer still prepares ahead, off screen: the view asks for frames
    // while there are any.
    std::atomic<std::size_t> passWarmUps{0};
    // Frames in which the pick images were drawn (a pick they hold already is read from them).
    std::atomic<std::size_t> pickDraws{0};
    // 1 while the view keeps its last picture because the scene's new passes are being drawn
    // ahead (RenderSystem::setSpreadFirstDraws): the view asks for frames meanwhile.
    std::atomic<std::size_t> firstDrawsHeld{0};
    // Meshes whose selection outline's edges are on the device now.
    std::atomic<std::size_t> outlineEdges{0};
};

// The one device copy of every shared render asset: meshes, images, the texture sets of models,
// technique parameters and techniques. Entities that show the same asset point to the same
// component. Render thread only; the calls that read asset data come from the renderer's
// synchronise step, while the GUI thread waits. Every call that uploads begins, ends and submits
// the shared command list itself, so its work is done when it returns.
//
// A large mesh's first upload is built aside: its arrays are made on a thread of their own from the
// mesh as it was (arraysBuilder), so that neither the GUI thread nor the frames wait for them; its
// component draws nothing until finishMeshBuilds() finds them done and uploads them. A change of the
// mesh before that drops the build and uploads at once, as every later change does.
class ResourceSystem : public System {
public:
    enum class BufferUsage {
        Index = 0,
        Vertex = 1,
        Uniform = 2,
    };

    // How many device copies the caches hold, for tests and benchmarks.
    struct DeviceCopies {
        std::size_t meshes = 0;
        std::size_t images = 0;
        std::size_t textureSets = 0;
        std::size_t params = 0;
        std::size_t techniques = 0;
        // Buffers of meshes and parameter blocks alive on the device.
        std::size_t buffers = 0;
    };

    ResourceSystem() = default;
    // Releases every device copy still held: the device must still exist.
    ~ResourceSystem() override;

    static RenderBufferUsageFlagsEnum usageFlags(BufferUsage usage);

    void init(RenderDevice* device, RenderCommandList* list);
    void setup(EventManager&) override {}
    // Submits the command list with nothing in it.
    void update(double) override;
    void terminate() override {}

    // The mesh's component; its first call uploads the arrays, or starts building them aside. An
    // invalid mesh is logged and gets a component that draws nothing.
    RenderMeshComponent* createMesh(const Mesh<float>* mesh);
    // Uploads the arrays of the builds aside that are done; whether there was any.
    bool finishMeshBuilds();
    // Whether the mesh's arrays are being built aside; whether any mesh's are.
    bool meshBuildPending(const Mesh<float>* mesh) const;
    bool meshBuildsPending() const { return !mMeshBuilds.empty(); }
    // Uploads a cached mesh again into the same component.
    void updateMesh(const Mesh<float>* mesh);
    // Re-reads only the draw range.
    void updateMeshRange(const Mesh<float>* mesh);
    // The selection outline's edges of the mesh on the device (Mesh::outlineEdgeData), made the
    // first time a pass that draws them is to draw the mesh; they go with the mesh's arrays.
    // Whether the mesh has them now (not while its arrays are being built aside, nor for a mesh
    // without a graph). Called while the GUI thread waits, as every call that reads a mesh.
    bool prepareOutlineEdges(const Mesh<float>* mesh);
    // Lets the mesh's outline edges go (its arrays stay); the next prepareOutlineEdges makes them
    // again.
    void releaseOutlineEdges(const Mesh<float>* mesh);
    // Lets go the edges built aside that no prepareOutlineEdges took (their meshes are not
    // outlined now): they are made again when a mesh is first outlined.
    void dropBuiltOutlineEdges();
    void releaseMesh(const Mesh<float>* mesh);
    bool hasMesh(const Mesh<float>* mesh) const;

    // The device image and sampler of the image; the first call creates and uploads them.
    RenderCachedImage createImage(const Image* image);
    // Uploads a cached image again; one whose size, type, levels or format changed gets a new
    // device image (and sampler), and every texture set that named the old one is made again
    // with the new one in the same component.
    void updateImage(const Image* image);
    void releaseImage(const Image* image);
    bool hasImage(const Image* image) const;

    // The resource set of a model's images: the image at position i binds at i + 1.
    RenderTextureComponent* createImageShaderResourceSet(const std::vector<RenderCachedImage>* images);
    void releaseImageShaderResourceSet(const std::vector<RenderCachedImage>* images);

    // One uniform buffer and set per pass block. Every entity that shows the parameters asks for
    // them once; the device copy stays until each of them released them.
    RenderParamsComponent* createParams(const TechniqueParams* params);
    void updateParams(const TechniqueParams* params);
    void releaseParams(const TechniqueParams* params);
    bool hasParams(const TechniqueParams* params) const;

    // The technique's component; the first call makes the passes that are switched on on the device
    // (the others are made when they are first drawn, preparePass). A pass that fails to compile is
    // logged and left out; the technique draws with the others.
    RenderTechniqueComponent* createTechnique(RenderTechnique* technique);
    // Leaves every pass to its first draw (off by default): createTechnique then makes none, so
    // that a synchronisation, which the GUI thread waits for, compiles no shader; the frames
    // compile them (with RenderSystem::setSpreadFirstDraws, one frame's new passes at a time).
    void setPassesMadeWhenFirstDrawn(bool later) { mPassesMadeWhenFirstDrawn = later; }
    // Takes over the technique's pass switches (the renderer calls it in its synchronise step).
    void updateTechnique(RenderTechnique* technique);
    void releaseTechnique(RenderTechnique* technique);

    // A buffer of the size; with data, its upload is recorded (the caller submits the list).
    RenderBuffer* createBuffer(const void* data, unsigned long size, BufferUsage usage);
    void updateBuffer(RenderBuffer* buffer, const void* data, unsigned long size, unsigned long offset);
    void releaseBuffer(RenderBuffer* buffer);

    DeviceCopies deviceCopies() const;
    // The counts go to the given record from now on (one of its own before).
    void setUploadCounts(std::shared_ptr<ResourceUploadCounts> counts);
    const ResourceUploadCounts& uploadCounts() const { return *mUploads; }
    // Grows whenever mesh arrays, image pixels or texture sets reach a device, from any resource
    // system: a frame that keeps what it drew before (RenderSystem) sees a device object made at
    // the address of one gone as a change.
    static std::uint64_t contentGeneration();
    // How many models the renderer still prepares passes of ahead (ResourceUploadCounts).
    void countPassWarmUps(std::size_t models) { mUploads->passWarmUps.store(models, std::memory_order_relaxed); }
    void countPickDraws(std::size_t frames) { mUploads->pickDraws.store(frames, std::memory_order_relaxed); }
    void countHeldFrame(bool held) { mUploads->firstDrawsHeld.store(held ? 1 : 0, std::memory_order_relaxed); }

private:
    static void countContentChange();
    template <typename T>
    T* takeComponent();
    void uploadMesh(const Mesh<float>* mesh, RenderMeshComponent* component);
    void uploadArrays(const Mesh<float>* mesh, const MeshArrays& arrays, RenderMeshComponent* component);
    bool startMeshBuild(const Mesh<float>* mesh, RenderMeshComponent* component);
    // A build whose mesh changed or went: its result is thrown away once it is done.
    void abandonMeshBuild(const Mesh<float>* mesh);
    void releaseMeshBuffers(RenderMeshComponent* component);
    void releaseOutlineEdges(RenderMeshComponent* component);
    // The shared buffer of zero normals, at least as long as the points of a flat mesh need.
    RenderBuffer* zeroNormals(std::uint32_t points);
    static void setRange(const MeshRange& range, std::uint32_t indexCount, std::uint32_t pointCount,
                         RenderMeshComponent* component);
    bool makeDeviceImage(const Image* image, RenderCachedImage& cached);
    void uploadImage(const Image* image, const RenderCachedImage& cached);
    void releaseParamsCopy(RenderParamsComponent* component);
    RenderShaderResourceSet* makeTextureSet(const std::vector<RenderCachedImage>& images);
    void rebuildTextureSets(const RenderCachedImage& old, const RenderCachedImage& replacement);
    void begin();
    void submit();

    struct MeshBuild {
        const Mesh<float>* mesh = nullptr;
        RenderMeshComponent* component = nullptr;
        std::future<MeshArrays> arrays;
        std::thread worker;
        std::chrono::steady_clock::time_point started;
    };

    // A texture set with the device images it was made from.
    struct TextureSetEntry {
        RenderTextureComponent* component = nullptr;
        std::vector<RenderCachedImage> images;
    };
    struct ParamsEntry {
        RenderParamsComponent* component = nullptr;
        std::size_t users = 0;
    };

    RenderDevice* mDevice = nullptr;
    RenderCommandList* mList = nullptr;
    EntityStore mOwnStore; // components when the system is not registered with an engine
    std::unordered_map<std::uint64_t, RenderMeshComponent*> mMeshes;
    std::unordered_map<std::uint64_t, MeshBuild> mMeshBuilds;
    std::vector<MeshBuild> mAbandonedMeshBuilds;
    std::unordered_map<std::uint64_t, RenderCachedImage> mImages;
    std::unordered_map<std::uint64_t, TextureSetEntry> mTextureSets;
    std::unordered_map<std::uint64_t, ParamsEntry> mParams;
    std::unordered_map<std::uint64_t, RenderTechniqueComponent*> mTechniques;
    std::size_t mBuffers = 0;
    bool mPassesMadeWhenFirstDrawn = false;
    RenderBuffer* mZeroNormals = nullptr;
    std::uint64_t mZeroNormalsBytes = 0;
    std::shared_ptr<ResourceUploadCounts> mUploads = std::make_shared<ResourceUploadCounts>();
};

} // namespace tarn::_3d
