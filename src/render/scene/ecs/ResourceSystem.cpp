/*
 * Keeps one device-side entry per mesh, image, texture set, parameter set and technique, in maps
 * keyed by the address of the asset. A create call returns the entry or makes it, an update call
 * refreshes it behind the same component pointer, and a release call drops it. Buffer and image
 * contents are recorded on the one command list given to init(), between begin() and submit(), and
 * these pairs are kept one after the other, never nested. A mesh that offers an arrays builder is
 * built on a thread of its own, and its buffers appear only when finishMeshBuilds() collects the
 * result.
 */
#include "render/scene/ecs/ResourceSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <typeinfo>
#include <utility>

#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "core/log.h"
#include "reflection/TypeName.h"
#include "render/device/RenderCommandList.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderHandle.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/Mesh.h"
#include "render/scene/params/PassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/scene/techniques/TechniqueParams.h"

namespace tarn::_3d {

namespace {

// The address is the whole identity: two assets with equal contents get two entries. An asset has
// to be released before it is destroyed, or a new one at the same address would find the old
// entry.
std::uint64_t keyOf(const void* asset)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(asset));
}

// What the device image of an image must be: type, format, extent (the depth of a 3D image, the
// layer count of every other type) and mip levels. Compressed images keep the levels they hold,
// since their levels cannot be generated.
RenderImageDesc imageDescOf(const Image& image)
{
    RenderImageDesc desc;
    desc.imageType = image.type();
    desc.format = image.format();
    desc.defaultAspectMask = RenderImageAspectFlagsEnum::ColorBit;
    // A 256x256x64 volume gets a third extent of 64 and a cube of six layers gets 6; a count of
    // zero is raised to 1.
    const std::uint32_t third = image.type() == RenderImageTypeEnum::Image3d ? image.depth() : image.layerCount();
    desc.extent = RenderExtent{image.width(), image.height(), {std::max<std::uint32_t>(third, 1)}};
    const std::uint32_t held = std::max<std::uint32_t>(image.mipCount(), 1);
    const auto wanted = static_cast<std::uint32_t>(std::max<int>(image.samplerDesc().mipLevels, 1));
    // An uncompressed image that holds 1 level while its sampler asks for 9 gets 9, and
    // uploadImage has the missing ones generated. A compressed image that holds 4 gets 4 whatever
    // the sampler asks.
    desc.mipLevels = image.isCompressed() ? held : std::max(held, wanted);
    desc.samples = 1;
    desc.usage = RenderImageUsageFlagsEnum::TransferDstBit | RenderImageUsageFlagsEnum::SampledBit;
    return desc;
}

// Compares the fields that differ from image to image. Aspect, samples and usage are left out
// because imageDescOf sets them the same for every image.
bool sameImageDesc(const RenderImageDesc& a, const RenderImageDesc& b)
{
    return a.imageType == b.imageType && a.format == b.format && a.extent.width == b.extent.width
           && a.extent.height == b.extent.height && a.extent.depth == b.extent.depth && a.mipLevels == b.mipLevels;
}

} // namespace

// The threads are joined before their builds are cleared, because destroying a std::thread that is
// still joinable terminates the program.
ResourceSystem::~ResourceSystem()
{
    // Builds still running finish on their threads; nothing reads them.
    for (auto& [key, build] : mMeshBuilds)
        build.worker.join();
    for (MeshBuild& build : mAbandonedMeshBuilds)
        build.worker.join();
    mMeshBuilds.clear();
    mAbandonedMeshBuilds.clear();
    for (auto& [key, component] : mMeshes)
        releaseMeshBuffers(component);
    mMeshes.clear();
    // Released here once, after the meshes: releaseMeshBuffers only forgets this buffer for a flat
    // mesh, since many of them may share it.
    if (mZeroNormals != nullptr)
        releaseBuffer(mZeroNormals);
    mZeroNormals = nullptr;
    for (auto& [key, cached] : mImages) {
        releaseRenderResource(cached.image);
        releaseRenderResource(cached.sampler);
    }
    mImages.clear();
    for (auto& [key, entry] : mTextureSets)
        releaseRenderResource(entry.component->set);
    mTextureSets.clear();
    for (auto& [key, entry] : mParams)
        releaseParamsCopy(entry.component);
    mParams.clear();
    mTechniques.clear();
}

// Each kind is also a transfer destination, because the contents are written by updateBuffer after
// the buffer has been made.
RenderBufferUsageFlagsEnum ResourceSystem::usageFlags(BufferUsage usage)
{
    switch (usage) {
    case BufferUsage::Index:
        return RenderBufferUsageFlagsEnum::IndexBufferBit | RenderBufferUsageFlagsEnum::HostTransferDstBit;
    case BufferUsage::Vertex:
        return RenderBufferUsageFlagsEnum::VertexBufferBit | RenderBufferUsageFlagsEnum::HostTransferDstBit;
    case BufferUsage::Uniform:
        return RenderBufferUsageFlagsEnum::UniformBufferBit | RenderBufferUsageFlagsEnum::HostTransferDstBit;
    }
    return RenderBufferUsageFlagsEnum::None;
}

// Both pointers are borrowed, and the destructor leaves them alone. With a null device no buffer,
// image or set is made, though the entries still are; with a null list nothing is recorded.
void ResourceSystem::init(RenderDevice* device, RenderCommandList* list)
{
    mDevice = device;
    mList = list;
}

void ResourceSystem::update(double)
{
    begin();
    submit();
}

void ResourceSystem::begin()
{
    if (mList != nullptr)
        mList->begin();
}

// Closes what begin() opened and hands it to the device. Data recorded for several buffers in
// between travels in this one submission.
void ResourceSystem::submit()
{
    if (mList == nullptr)
        return;
    mList->end();
    if (mDevice != nullptr)
        mDevice->submit(mList);
}

// Takes the component from the engine when there is one, otherwise from the system's own pool by
// placement new. The release methods do not destroy components, they only empty them or drop their
// entry.
template <typename T>
T* ResourceSystem::takeComponent()
{
    if (engine() != nullptr)
        return engine()->makeComponent<T>();
    return new (mOwnStore.pool<T>().allocate()) T{};
}

// Meshes.

RenderMeshComponent* ResourceSystem::createMesh(const Mesh<float>* mesh)
{
    if (mesh == nullptr)
        return nullptr;
    auto found = mMeshes.find(keyOf(mesh));
    if (found != mMeshes.end())
        return found->second;
    auto* component = takeComponent<RenderMeshComponent>();
    // False means that the mesh has no builder or that no thread could be started; the arrays are
    // then read and uploaded before this call returns.
    if (!startMeshBuild(mesh, component))
        uploadMesh(mesh, component);
    // With a build running, the component is registered without buffers, and finishMeshBuilds
    // fills this same object later, so the pointer returned now stays the right one.
    mMeshes.emplace(keyOf(mesh), component);
    return component;
}

bool ResourceSystem::startMeshBuild(const Mesh<float>* mesh, RenderMeshComponent* component)
{
    std::function<MeshArrays()> builder = mesh->arraysBuilder();
    if (!builder)
        return false;
    // The thread gets its own reference, so the counts outlive its last addition whatever mUploads
    // points to by then.
    std::shared_ptr<ResourceUploadCounts> counts = mUploads;
    std::packaged_task<MeshArrays()> task(std::move(builder));
    // The future has to be taken now, since the task moves into the thread below.
    MeshBuild build{mesh, component, task.get_future(), {}, std::chrono::steady_clock::now()};
    // Counted before the thread exists, so a build that ends at once is not ready before it was
    // pending. The catch block takes it back when no thread starts.
    counts->meshBuildsPending.fetch_add(1, std::memory_order_relaxed);
    try {
        // Counted as ready once the arrays (or the failure) are in the future, never before.
        build.worker = std::thread([task = std::move(task), counts]() mutable {
            // A packaged_task stores an exception of the builder in the future instead of letting
            // it leave the thread, which would terminate the program. The get() in
            // finishMeshBuilds throws it again.
            task();
            counts->meshBuildsReady.fetch_add(1, std::memory_order_release);
        });
    } catch (const std::exception& error) {
        // No thread for it: the arrays are read here, as for a small mesh.
        counts->meshBuildsPending.fetch_sub(1, std::memory_order_relaxed);
        spdlog::warn("Render: a mesh is uploaded at once, its build found no thread: {}", error.what());
        return false;
    }
    // The key holds no build at this point: createMesh starts one only for a mesh it does not
    // know, and releaseMesh moves a running one away. Assigning over a joinable thread would
    // terminate the program.
    mMeshBuilds[keyOf(mesh)] = std::move(build);
    return true;
}

namespace {

// A wait of zero only asks for the state, so collecting builds does not block on one still
// running. The future must not have been read yet, which holds because get() is called after the
// build has left the map.
bool done(const std::future<MeshArrays>& arrays)
{
    return arrays.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

// Collects the finished builds and leaves the others for a later call. Returns true when at least
// one was taken from mMeshBuilds, even if its builder failed and the arrays were read here;
// abandoned builds do not count.
bool ResourceSystem::finishMeshBuilds()
{
    // Called only after join(). The future turns ready a moment before the thread adds to
    // meshBuildsReady, so subtracting without the join could take that count below zero.
    const auto taken = [this] {
        mUploads->meshBuildsReady.fetch_sub(1, std::memory_order_relaxed);
        mUploads->meshBuildsPending.fetch_sub(1, std::memory_order_relaxed);
    };
    for (auto it = mAbandonedMeshBuilds.begin(); it != mAbandonedMeshBuilds.end();) {
        if (!done(it->arrays)) {
            ++it;
            continue;
        }
        // The result is thrown away unread, because the mesh was changed or released while it was
        // being built.
        it->worker.join();
        it = mAbandonedMeshBuilds.erase(it);
        taken();
    }
    bool uploaded = false;
    for (auto it = mMeshBuilds.begin(); it != mMeshBuilds.end();) {
        if (!done(it->second.arrays)) {
            ++it;
            continue;
        }
        // Taken out of the map and joined before the upload, so an exception further down meets no
        // joinable thread, and meshBuildPending already answers false for this mesh.
        MeshBuild build = std::move(it->second);
        it = mMeshBuilds.erase(it);
        build.worker.join();
        taken();
        uploaded = true;
        try {
            MeshArrays arrays = build.arrays.get();
            uploadArrays(build.mesh, arrays, build.component);
            // The edges are kept only if the points reached the device. They are not checked here;
            // prepareOutlineEdges does that before it uploads them.
            if (build.component->vertexBuffer != nullptr)
                build.component->builtOutlineEdges = std::move(arrays.outlineEdges);
            const auto waited = std::chrono::steady_clock::now() - build.started;
            log::info("Render: a mesh of {} points built aside is on the device {} ms after it was added",
                      build.component->count,
                      std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
        } catch (const std::exception& error) {
            log::error("Render: the arrays of a mesh could not be built aside: {}", error.what());
            // The second attempt reads the arrays from the mesh on this thread, without the
            // builder that failed.
            uploadMesh(build.mesh, build.component);
        }
    }
    return uploaded;
}

bool ResourceSystem::meshBuildPending(const Mesh<float>* mesh) const
{
    return mesh != nullptr && mMeshBuilds.count(keyOf(mesh)) != 0;
}

// A running thread cannot be stopped, so the build is moved aside until finishMeshBuilds or the
// destructor joins it. Its mesh and component pointers are not used again, which lets the mesh be
// released meanwhile.
void ResourceSystem::abandonMeshBuild(const Mesh<float>* mesh)
{
    const auto found = mMeshBuilds.find(keyOf(mesh));
    if (found == mMeshBuilds.end())
        return;
    mAbandonedMeshBuilds.push_back(std::move(found->second));
    mMeshBuilds.erase(found);
}

void ResourceSystem::uploadMesh(const Mesh<float>* mesh, RenderMeshComponent* component)
{
    uploadArrays(mesh, mesh->renderArrays(), component);
}

// Expects a component without buffers, fresh from createMesh or emptied by releaseMeshBuffers,
// because the pointers are overwritten without releasing what they held. A mesh that fails the
// check leaves the component empty, with a count of 0.
void ResourceSystem::uploadArrays(const Mesh<float>* mesh, const MeshArrays& arrays, RenderMeshComponent* component)
{
    // Arrays shorter than their counts or an index past the points would make the GPU read
    // outside the buffers: such a mesh is logged (isValid says why) and draws nothing.
    if (!TARN_ASSERT_TEXT(arrays.isValid(demangle(typeid(*mesh).name()).c_str()), "asset->isValid()",
                          "the mesh is not uploaded and draws nothing"))
        return;

    ++mUploads->meshes;
    countContentChange();
    begin();
    bool anyData = false;
    if (arrays.indexCount != 0 && !arrays.indices.empty()) {
        component->indexBuffer = createBuffer(arrays.indices.data(), arrays.indices.size(), BufferUsage::Index);
        anyData = true;
    }
    if (!arrays.points.empty()) {
        component->vertexBuffer = createBuffer(arrays.points.data(), arrays.points.size(), BufferUsage::Vertex);
        anyData = true;
    }
    // Follows the buffer and not the arrays: if the index buffer could not be made, the total is 0
    // and setRange counts points, as for a mesh without indices.
    component->indexTotal = component->indexBuffer != nullptr ? arrays.indexCount : 0;
    component->pointTotal = arrays.pointCount;
    component->closedOutwards = arrays.closedOutwards;
    // Without indices and points the count stays 0, so the mesh draws nothing.
    if (anyData)
        setRange(mesh->range(), component->indexTotal, arrays.pointCount, component);
    if (!arrays.normals.empty())
        component->normalBuffer = createBuffer(arrays.normals.data(), arrays.normals.size(), BufferUsage::Vertex);
    if (!arrays.colours.empty())
        component->colourBuffer = createBuffer(arrays.colours.data(), arrays.colours.size(), BufferUsage::Vertex);
    if (!arrays.texcrds.empty())
        component->texcrdBuffer = createBuffer(arrays.texcrds.data(), arrays.texcrds.size(), BufferUsage::Vertex);
    submit();
    // Comes after submit() because zeroNormals may open a recording of its own. Its return value
    // is needed: a mesh still being created is not in mMeshes yet, so the loop in zeroNormals does
    // not reach it.
    if (arrays.flatFaces && arrays.normals.empty() && component->vertexBuffer != nullptr) {
        component->flatFaces = true;
        component->normalBuffer = zeroNormals(arrays.pointCount);
    }
}

RenderBuffer* ResourceSystem::zeroNormals(std::uint32_t points)
{
    // Each point takes 12 bytes. The product is made in 64 bits: 400 million points need 4.8
    // billion bytes, more than 32 bits can hold.
    const std::uint64_t bytes = std::uint64_t(points) * 12;
    // A buffer made for 1000 points has 12000 bytes and also serves a mesh of 600, which needs
    // 7200. A mesh of 1500 needs 18000 and has a longer one made.
    if (mZeroNormals != nullptr && mZeroNormalsBytes >= bytes)
        return mZeroNormals;
    // A longer one for all flat meshes; the old one goes once none names it.
    const std::vector<std::uint8_t> zeros(bytes, 0);
    begin();
    countContentChange();
    RenderBuffer* longer = createBuffer(zeros.data(), zeros.size(), BufferUsage::Vertex);
    submit();
    if (longer == nullptr)
        return mZeroNormals;
    // All registered flat meshes move to the new buffer before the old one is released, or they
    // would go on naming a released buffer.
    for (auto& [key, component] : mMeshes)
        if (component->flatFaces)
            component->normalBuffer = longer;
    if (mZeroNormals != nullptr)
        releaseBuffer(mZeroNormals);
    mZeroNormals = longer;
    mZeroNormalsBytes = bytes;
    return mZeroNormals;
}

namespace {

// A static inside the function gives one counter for the whole process, shared by all systems and
// set up safely on first use from any thread.
std::atomic<std::uint64_t>& contentChanges()
{
    static std::atomic<std::uint64_t> changes{0};
    return changes;
}

} // namespace

// Only a difference from a value read earlier means something, not its size: a flat mesh that also
// lengthens the zero normals adds 2. The relaxed order makes no promise about other data.
std::uint64_t ResourceSystem::contentGeneration()
{
    return contentChanges().load(std::memory_order_relaxed);
}

void ResourceSystem::countContentChange()
{
    contentChanges().fetch_add(1, std::memory_order_relaxed);
}

// Returns true once the edge buffer is on the device. A mesh still being built answers false
// without being marked as asked, so a later call can succeed.
bool ResourceSystem::prepareOutlineEdges(const Mesh<float>* mesh)
{
    if (mesh == nullptr)
        return false;
    const auto found = mMeshes.find(keyOf(mesh));
    if (found == mMeshes.end() || meshBuildPending(mesh))
        return false;
    RenderMeshComponent* component = found->second;
    if (component->outlineEdgeBuffer != nullptr)
        return true;
    if (component->outlineEdgesAsked || component->vertexBuffer == nullptr || !mesh->hasGraph())
        return false;
    // Set before the work, so a mesh whose edges turn out empty or invalid is not asked again on
    // every call. releaseOutlineEdges clears it, and new arrays therefore get a new try.
    component->outlineEdgesAsked = true;
    // Those built aside with the arrays, or made now.
    const std::vector<std::uint8_t> edges = !component->builtOutlineEdges.empty()
                                                ? std::exchange(component->builtOutlineEdges, {})
                                                : mesh->outlineEdgeData();
    if (edges.empty())
        return false;
    // The edges reach the GPU as they are: one past the points would read outside the buffers.
    MeshArrays check;
    // Only the two fields the check needs are filled. The point count is that of the arrays on the
    // device, because the edges will index that buffer.
    check.pointCount = component->pointTotal;
    check.outlineEdges = edges;
    if (!TARN_ASSERT_TEXT(check.outlineEdgesAreValid(demangle(typeid(*mesh).name()).c_str()), "edges",
                          "the mesh is outlined by its triangles"))
        return false;
    const std::vector<std::uint8_t> points = mesh->outlineEdgePoints();
    // The mesh may have changed since its upload. With 100 points on the device, 1200 bytes are
    // expected; another size means that edges and points no longer belong together.
    if (points.size() != std::size_t(component->pointTotal) * 12)
        return false;
    auto geometry = std::make_shared<OutlineEdgeGeometry>();
    // A copy for reading on the CPU, in four-byte values: 1200 bytes of points become 300 values
    // and 48 bytes of edges become 12 indices. The bytes are copied with memcpy rather than read
    // through a cast pointer.
    geometry->points.resize(points.size() / 4);
    std::memcpy(geometry->points.data(), points.data(), points.size());
    geometry->lines.resize(edges.size() / 4);
    std::memcpy(geometry->lines.data(), edges.data(), edges.size());
    begin();
    component->outlineEdgeBuffer = createBuffer(edges.data(), edges.size(), BufferUsage::Index);
    submit();
    if (component->outlineEdgeBuffer == nullptr)
        return false;
    component->outlineGeometry = std::move(geometry);
    component->outlineEdgeIndexCount = static_cast<std::uint32_t>(edges.size() / 4);
    // The size of the whole mesh in the units setRange uses, not of the range drawn now: 36
    // indices over 24 points give 36.
    component->outlineEdgeSpan = component->indexTotal != 0 ? component->indexTotal : component->pointTotal;
    ++mUploads->outlineEdges;
    return true;
}

void ResourceSystem::releaseOutlineEdges(const Mesh<float>* mesh)
{
    const auto found = mesh != nullptr ? mMeshes.find(keyOf(mesh)) : mMeshes.end();
    if (found != mMeshes.end())
        releaseOutlineEdges(found->second);
}

// Back to the state before the edges were asked for. releaseMeshBuffers calls this too, so edges
// never outlast the points they index.
void ResourceSystem::releaseOutlineEdges(RenderMeshComponent* component)
{
    if (component->outlineEdgeBuffer != nullptr) {
        releaseBuffer(component->outlineEdgeBuffer);
        component->outlineEdgeBuffer = nullptr;
        // Inside the test because the count went up only when a buffer was made; a second release
        // changes nothing.
        --mUploads->outlineEdges;
    }
    component->outlineEdgeIndexCount = 0;
    component->outlineEdgeSpan = 0;
    component->outlineEdgesAsked = false;
    // Gives up this component's share only; whoever else holds the geometry keeps it until they
    // let go.
    component->outlineGeometry.reset();
    component->builtOutlineEdges = {};
}

// Edges already on the device stay. A mesh not yet prepared is asked for its edges when
// prepareOutlineEdges comes to it.
void ResourceSystem::dropBuiltOutlineEdges()
{
    for (auto& [key, component] : mMeshes)
        component->builtOutlineEdges = {};
}

// Turns a range of the mesh into draw values, in indices if there are any and in points otherwise.
// With 36 indices, start 30 and count 12 give firstIndex 30 and count 6. With 100 points and no
// indices, a full range from 20 gives vertexOffset 20 and count 80.
void ResourceSystem::setRange(const MeshRange& range, std::uint32_t indexCount, std::uint32_t pointCount,
                              RenderMeshComponent* component)
{
    const bool indexed = indexCount != 0;
    const std::uint32_t total = indexed ? indexCount : pointCount;
    // Clamped first, so that total - start cannot wrap below zero: a start of 50 in 36 indices
    // becomes 36 and leaves a count of 0.
    const std::uint32_t start = std::min(range.start, total);
    component->firstIndex = indexed ? start : 0;
    component->vertexOffset = indexed ? 0 : static_cast<std::int32_t>(start);
    // A range reaching past the arrays is cut at their end, so no draw reads outside a buffer.
    component->count = range.isFull() ? total - start : std::min(range.count, total - start);
}

void ResourceSystem::updateMesh(const Mesh<float>* mesh)
{
    if (mesh == nullptr)
        return;
    auto found = mMeshes.find(keyOf(mesh));
    if (found == mMeshes.end())
        return;
    // A change while the first arrays are being built: the build is out of date.
    abandonMeshBuild(mesh);
    // The running build was set aside first, or finishMeshBuilds would later put its old arrays
    // over the new ones. The buffers go before the upload, so a mesh that is no longer valid ends
    // with none and draws nothing.
    releaseMeshBuffers(found->second);
    uploadMesh(mesh, found->second);
}

// Only the draw values of the component change; no buffer is written and nothing is submitted.
void ResourceSystem::updateMeshRange(const Mesh<float>* mesh)
{
    if (mesh == nullptr)
        return;
    auto found = mMeshes.find(keyOf(mesh));
    if (found == mMeshes.end())
        return;
    RenderMeshComponent* component = found->second;
    // A mesh that was not uploaded keeps drawing nothing; one being built takes its range then.
    if (component->indexBuffer == nullptr && component->vertexBuffer == nullptr)
        return;
    ++mUploads->meshRanges;
    // In the units of the arrays on the device (an indexed upload of a flat mesh counts indices).
    setRange(mesh->range(), component->indexTotal, component->pointTotal, component);
}

void ResourceSystem::releaseMeshBuffers(RenderMeshComponent* component)
{
    // The zero normals of a flat mesh are shared.
    if (component->flatFaces)
        component->normalBuffer = nullptr;
    component->flatFaces = false;
    component->closedOutwards = false;
    // The normals of a flat mesh are null by now, so the loop passes over the shared buffer. With
    // flatFaces cleared, zeroNormals does not point this component at a new one either.
    for (RenderBuffer** buffer : {&component->indexBuffer, &component->vertexBuffer, &component->normalBuffer,
                                  &component->colourBuffer, &component->texcrdBuffer}) {
        if (*buffer != nullptr) {
            releaseBuffer(*buffer);
            *buffer = nullptr;
        }
    }
    releaseOutlineEdges(component);
    component->indexTotal = 0;
    component->pointTotal = 0;
    component->firstIndex = 0;
    component->vertexOffset = 0;
    component->count = 0;
}

// The mesh serves only as a key and is not read. The component is emptied, so an entity that still
// holds it draws nothing.
void ResourceSystem::releaseMesh(const Mesh<float>* mesh)
{
    if (mesh == nullptr)
        return;
    auto found = mMeshes.find(keyOf(mesh));
    if (found == mMeshes.end())
        return;
    abandonMeshBuild(mesh);
    releaseMeshBuffers(found->second);
    mMeshes.erase(found);
}

bool ResourceSystem::hasMesh(const Mesh<float>* mesh) const
{
    return mesh != nullptr && mMeshes.count(keyOf(mesh)) != 0;
}

// Images.

RenderCachedImage ResourceSystem::createImage(const Image* image)
{
    if (image == nullptr)
        return {};
    auto found = mImages.find(keyOf(image));
    if (found != mImages.end())
        return found->second;
    RenderCachedImage cached;
    if (makeDeviceImage(image, cached))
        uploadImage(image, cached);
    // Stored even when no device image could be made, so that later calls do not try again and
    // updateImage finds an entry to repair. Callers get a copy of the pointers, not a reference to
    // the entry.
    mImages.emplace(keyOf(image), cached);
    return cached;
}

// Returns true only if there is a device image to fill. The name is set before the checks, since a
// texture set needs it even for a slot without an image.
bool ResourceSystem::makeDeviceImage(const Image* image, RenderCachedImage& cached)
{
    cached.name = image->samplerName();
    if (mDevice == nullptr)
        return false;
    if (!image->isValid()) {
        log::error("The image {} has no pixels; it is not uploaded.", image->uid());
        return false;
    }
    cached.image = mDevice->createImage(imageDescOf(*image));
    cached.sampler = mDevice->createSampler(image->samplerDesc());
    return cached.image != nullptr;
}

void ResourceSystem::uploadImage(const Image* image, const RenderCachedImage& cached)
{
    if (cached.image == nullptr || mList == nullptr)
        return;
    const RenderImageDesc& desc = cached.image->desc();
    const bool volume = desc.imageType == RenderImageTypeEnum::Image3d;
    // Becomes the smallest number of levels held by any layer. If five faces of a cube hold 9
    // levels and one holds 3, it ends at 3 and the mipmaps are generated.
    std::uint32_t heldLevels = desc.mipLevels;
    countContentChange();
    begin();
    // Every layer (the six faces of a cube) with every level it holds.
    for (std::uint32_t layer = 0; layer < image->layerCount(); ++layer) {
        const ImageLayerView* view = image->layer(layer);
        if (view == nullptr)
            continue;
        heldLevels = std::min(heldLevels, view->mipCount());
        for (std::uint32_t level = 0; level < view->mipCount() && level < desc.mipLevels; ++level) {
            const ImageLevelView& pixels = (*view)[level];
            RenderUpdateImageCmd cmd{};
            cmd.dst = cached.image;
            cmd.dstMipLevel = level;
            // The slices of a volume go up together, as the depth of one update into layer 0;
            // other types send one update per layer and level.
            cmd.dstArrayLayerBase = volume ? 0 : layer;
            cmd.dstArrayLayerCount = 1;
            cmd.dstOffset = RenderOffset{0, 0, {0}};
            cmd.dstExtent = RenderExtent{pixels.width(), pixels.height(), {volume ? pixels.depth() : 1}};
            cmd.dataSize = pixels.size();
            cmd.data = pixels.data();
            mList->updateImage(cmd);
        }
    }
    // Recorded after the copies in the same list, because the generated levels are made from the
    // uploaded pixels.
    if (heldLevels < desc.mipLevels)
        mList->generateMipmap({cached.image, 0, 0});
    submit();
}

void ResourceSystem::updateImage(const Image* image)
{
    if (image == nullptr)
        return;
    auto found = mImages.find(keyOf(image));
    if (found == mImages.end())
        return;
    RenderCachedImage& cached = found->second;
    // When type, format, extent and levels are unchanged, the pixels are written into the existing
    // image and the texture sets stay as they are.
    const bool fits = cached.image != nullptr && image->isValid()
                      && sameImageDesc(cached.image->desc(), imageDescOf(*image));
    if (!fits) {
        // A new device copy: the texture sets that name the old one are made again before it goes.
        const RenderCachedImage old = cached;
        // Cleared before the new try, so that a failure leaves null in the entry and not pointers
        // that are released below. The next updateImage then finds no fit and tries again.
        cached.image = nullptr;
        cached.sampler = nullptr;
        const bool made = makeDeviceImage(image, cached);
        rebuildTextureSets(old, cached);
        RenderImage* oldImage = old.image;
        RenderSampler* oldSampler = old.sampler;
        releaseRenderResource(oldImage);
        releaseRenderResource(oldSampler);
        if (!made)
            return;
    }
    uploadImage(image, cached);
}

void ResourceSystem::rebuildTextureSets(const RenderCachedImage& old, const RenderCachedImage& replacement)
{
    // Any image that could not be uploaded may have left a slot with both pointers null. Matching
    // on nulls would put this image in the place of another.
    if (old.image == nullptr && old.sampler == nullptr)
        return;
    for (auto& [key, entry] : mTextureSets) {
        bool named = false;
        for (RenderCachedImage& slot : entry.images) {
            if (slot.image == old.image && slot.sampler == old.sampler) {
                slot.image = replacement.image;
                slot.sampler = replacement.sampler;
                named = true;
            }
        }
        // The set is made once, after all slots are replaced, even if the image fills several of
        // them. Sets that do not name it are left alone.
        if (!named)
            continue;
        // Entities keep the component: the next draw binds the new set.
        releaseRenderResource(entry.component->set);
        entry.component->set = makeTextureSet(entry.images);
    }
}

void ResourceSystem::releaseImage(const Image* image)
{
    if (image == nullptr)
        return;
    auto found = mImages.find(keyOf(image));
    if (found == mImages.end())
        return;
    releaseRenderResource(found->second.image);
    releaseRenderResource(found->second.sampler);
    mImages.erase(found);
}

bool ResourceSystem::hasImage(const Image* image) const
{
    return image != nullptr && mImages.count(keyOf(image)) != 0;
}

// Texture sets.

RenderTextureComponent* ResourceSystem::createImageShaderResourceSet(const std::vector<RenderCachedImage>* images)
{
    if (images == nullptr)
        return nullptr;
    // The key is the address of the vector, so the caller has to pass the same vector object to
    // find or release the set; an equal copy would make a second one.
    auto found = mTextureSets.find(keyOf(images));
    if (found != mTextureSets.end())
        return found->second.component;
    auto* component = takeComponent<RenderTextureComponent>();
    component->set = makeTextureSet(*images);
    // The entry keeps its own copy of the images, which lets rebuildTextureSets replace slots
    // without reading the caller's vector.
    mTextureSets.emplace(keyOf(images), TextureSetEntry{component, *images});
    return component;
}

RenderShaderResourceSet* ResourceSystem::makeTextureSet(const std::vector<RenderCachedImage>& images)
{
    if (mDevice == nullptr)
        return nullptr;
    countContentChange();
    RenderShaderResourceSetDesc desc;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const RenderCachedImage& image = images[i];
        // Bindings start at 1, so three images get 1, 2 and 3. The descriptor is pushed in the
        // same pass to keep both lists in the same order.
        desc.layoutItems.push_back({image.name, static_cast<std::uint32_t>(i + 1),
                                    RenderShaderResourceTypeEnum::SampledImage, RenderShaderStageFlagsEnum::FragmentBit});
        desc.imageDescriptors.push_back({image.image, image.sampler});
    }
    return mDevice->createShaderResourceSet(desc);
}

void ResourceSystem::releaseImageShaderResourceSet(const std::vector<RenderCachedImage>* images)
{
    if (images == nullptr)
        return;
    auto found = mTextureSets.find(keyOf(images));
    if (found == mTextureSets.end())
        return;
    // Only the set is released; the images in it belong to mImages and leave through releaseImage.
    releaseRenderResource(found->second.component->set);
    mTextureSets.erase(found);
}

// Parameter blocks.

RenderParamsComponent* ResourceSystem::createParams(const TechniqueParams* params)
{
    if (params == nullptr)
        return nullptr;
    auto found = mParams.find(keyOf(params));
    if (found != mParams.end()) {
        // Every call adds a user, so each one needs its own releaseParams.
        ++found->second.users;
        return found->second.component;
    }
    auto* component = takeComponent<RenderParamsComponent>();
    for (const auto& block : params->passParams()) {
        std::vector<std::byte> bytes = block ? block->data() : std::vector<std::byte>();
        if (bytes.empty()) {
            // An empty pass still takes a place in both lists, because updateParams pairs pass k
            // of the parameters with entry k here.
            component->passes.emplace_back(nullptr, nullptr);
            component->blocks.emplace_back();
            continue;
        }
        begin();
        // The buffer is bound whole, at the block's size rounded to a vec4 as std140 sizes it.
        RenderBuffer* buffer = createBuffer(nullptr, uniformBufferSize(bytes.size()), BufferUsage::Uniform);
        // Written apart from createBuffer because the buffer may be larger than the block: passing
        // the bytes there would copy the rounded size and read past their end.
        updateBuffer(buffer, bytes.data(), bytes.size(), 0);
        RenderShaderResourceSet* set = nullptr;
        if (mDevice != nullptr && buffer != nullptr) {
            RenderShaderResourceSetDesc desc;
            desc.layoutItems.push_back({"MaterialUniforms", 2, RenderShaderResourceTypeEnum::UniformBuffer, allGraphicsStages});
            desc.bufferDescriptors.push_back({buffer, 0, buffer->size()});
            set = mDevice->createShaderResourceSet(desc);
        }
        component->passes.emplace_back(buffer, set);
        component->blocks.push_back(std::move(bytes));
        submit();
    }
    mParams.emplace(keyOf(params), ParamsEntry{component, 1});
    return component;
}

void ResourceSystem::updateParams(const TechniqueParams* params)
{
    if (params == nullptr)
        return;
    auto found = mParams.find(keyOf(params));
    if (found == mParams.end())
        return;
    RenderParamsComponent* component = found->second.component;
    const auto& blocks = params->passParams();
    // Every block's upload goes into one command list and one submission.
    bool recording = false;
    for (std::size_t k = 0; k < blocks.size() && k < component->passes.size(); ++k) {
        RenderBuffer* buffer = component->passes[k].first;
        // A pass that was empty when the parameters were created has no buffer and is not given
        // one here.
        if (buffer == nullptr || !blocks[k])
            continue;
        std::vector<std::byte> bytes = blocks[k]->data();
        if (!recording) {
            begin();
            recording = true;
        }
        // The buffer keeps the size it was created with, so a block that has grown is cut to it.
        updateBuffer(buffer, bytes.data(), std::min<std::uint64_t>(bytes.size(), buffer->size()), 0);
        // The list copies the bytes when the update is recorded.
        if (k < component->blocks.size())
            component->blocks[k] = std::move(bytes);
    }
    if (recording)
        submit();
}

void ResourceSystem::releaseParams(const TechniqueParams* params)
{
    if (params == nullptr)
        return;
    auto found = mParams.find(keyOf(params));
    if (found == mParams.end())
        return;
    // Entities that still show the parameters keep drawing with them.
    if (--found->second.users > 0)
        return;
    // Reached by the last user only: after two createParams calls, the first release leaves 1 and
    // returns above.
    releaseParamsCopy(found->second.component);
    mParams.erase(found);
}

void ResourceSystem::releaseParamsCopy(RenderParamsComponent* component)
{
    for (auto& [buffer, set] : component->passes) {
        // The set goes before the buffer it names.
        releaseRenderResource(set);
        if (buffer != nullptr)
            releaseBuffer(buffer);
        buffer = nullptr;
    }
    component->blocks.clear();
}

bool ResourceSystem::hasParams(const TechniqueParams* params) const
{
    return params != nullptr && mParams.count(keyOf(params)) != 0;
}

// Techniques.

RenderTechniqueComponent* ResourceSystem::createTechnique(RenderTechnique* technique)
{
    if (technique == nullptr)
        return nullptr;
    auto found = mTechniques.find(keyOf(technique));
    if (found != mTechniques.end())
        return found->second;
    // The passes switched on now are made here (none where passes are made when first drawn);
    // the others when they are first drawn.
    std::string firstFailure;
    for (const auto& [pass, enabled] : technique->passes()) {
        if (!pass || !enabled || mPassesMadeWhenFirstDrawn)
            continue;
        // Each pass has its own try, so one that fails does not keep the next from being made.
        // Only the first message is kept for the log.
        try {
            pass->init(mDevice);
        } catch (const std::exception& error) {
            if (firstFailure.empty())
                firstFailure = error.what();
        }
    }
    // Nothing may escape to the render thread: the technique draws without the passes that failed
    // (they have no pipeline).
    if (!firstFailure.empty())
        log::error("The technique {} is drawn without the passes that failed: {}", demangle(typeid(*technique).name()),
                   firstFailure);
    auto* component = takeComponent<RenderTechniqueComponent>();
    component->technique = technique;
    mTechniques.emplace(keyOf(technique), component);
    // Has to follow the emplace, since updateTechnique looks the technique up in the map and does
    // nothing if it is missing.
    updateTechnique(technique);
    return component;
}

void ResourceSystem::updateTechnique(RenderTechnique* technique)
{
    if (technique == nullptr)
        return;
    auto found = mTechniques.find(keyOf(technique));
    if (found == mTechniques.end())
        return;
    // One flag per pass in the order of passes(): on, off, on gives 1, 0, 1. The list is rebuilt
    // whole, so added or removed passes are followed too.
    std::vector<std::uint8_t>& enabled = found->second->enabled;
    enabled.clear();
    for (const auto& entry : technique->passes())
        enabled.push_back(entry.second ? 1 : 0);
}

// The passes stay with the technique. No device object is held in the entry, so erasing it is all
// there is to do.
void ResourceSystem::releaseTechnique(RenderTechnique* technique)
{
    if (technique != nullptr)
        mTechniques.erase(keyOf(technique));
}

// Buffers.

RenderBuffer* ResourceSystem::createBuffer(const void* data, unsigned long size, BufferUsage usage)
{
    // Giving data requires an open recording, because the contents go through the command list;
    // with null data the buffer is only made.
    if (mDevice == nullptr)
        return nullptr;
    RenderBuffer* buffer = mDevice->createBuffer({size, usageFlags(usage)});
    if (buffer == nullptr)
        return nullptr;
    ++mBuffers;
    if (data != nullptr && size != 0)
        updateBuffer(buffer, data, size, 0);
    return buffer;
}

// Records the write without comparing it to the buffer's size: offset plus size must stay inside,
// which the callers see to.
void ResourceSystem::updateBuffer(RenderBuffer* buffer, const void* data, unsigned long size, unsigned long offset)
{
    if (mList == nullptr || buffer == nullptr || data == nullptr || size == 0)
        return;
    mList->updateBuffer({buffer, offset, size, data});
}

// Buffers from createBuffer have to leave through here, or mBuffers would no longer match the
// number alive.
void ResourceSystem::releaseBuffer(RenderBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    RenderResourceDeleter{}(buffer);
    --mBuffers;
}

// A null argument is ignored, because the other methods use mUploads without a test.
void ResourceSystem::setUploadCounts(std::shared_ptr<ResourceUploadCounts> counts)
{
    if (counts)
        mUploads = std::move(counts);
}

// Meshes and images count only with something on the device, so a mesh still being built is left
// out. Sets, parameters and techniques count by entry. The buffers include outline edges, uniform
// blocks and the shared zero normals.
ResourceSystem::DeviceCopies ResourceSystem::deviceCopies() const
{
    DeviceCopies copies;
    for (const auto& [key, component] : mMeshes)
        copies.meshes += (component->indexBuffer != nullptr || component->vertexBuffer != nullptr) ? 1 : 0;
    for (const auto& [key, cached] : mImages)
        copies.images += cached.image != nullptr ? 1 : 0;
    copies.textureSets = mTextureSets.size();
    copies.params = mParams.size();
    copies.techniques = mTechniques.size();
    copies.buffers = mBuffers;
    return copies;
}

} // namespace tarn::_3d
