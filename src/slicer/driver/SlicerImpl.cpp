#include "slicer/driver/SlicerImpl.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec4.hpp>

#include "core/HardwareInfo.h"
#include "mesh/MeshGraph.h"
#include "slicer/driver/StageMemoryRelease.h"
#include "slicer/driver/WorkerPool.h"
#include "slicer/driver/WorldTransformator.h"

namespace tarn::slicer {

namespace {

// The hardware's thread count, at least 1.
long long hardwareThreads()
{
    return std::max(1LL, static_cast<long long>(std::thread::hardware_concurrency()));
}

// The processors the process may run on (fewer than the hardware's when it is bound to some).
long long usableThreads()
{
    return std::max(1LL, static_cast<long long>(usableProcessorCount()));
}

// One stage of the pipeline: where the overall progress stands when it starts, its message and
// the operation that runs it.
template <typename Printer>
struct PipelineStage {
    float fraction;
    const char* message;
    void (SlicerImpl<Printer>::*run)();
};

} // namespace

template <typename Printer>
std::uint32_t SlicerImpl<Printer>::defaultTaskCount(long long hardware)
{
    // With two processors the slicing thread leaves most of its own idle: a second work item
    // takes it.
    const long long count = hardware <= 2 ? std::max(1LL, hardware) : hardware - 1;
    return static_cast<std::uint32_t>(std::min<long long>(count, std::numeric_limits<std::int32_t>::max()));
}

template <typename Printer>
SlicerImpl<Printer>::SlicerImpl() : mSemaphore(defaultTaskCount(usableThreads()))
{
}

template <typename Printer>
SlicerImpl<Printer>::~SlicerImpl()
{
    // The tasks and the command thread refer to the semaphore and the layer tree: they go
    // (waiting for running work) before either.
    mCommandRun.reset();
    removeSliceTasks();
}

template <typename Printer>
void SlicerImpl<Printer>::setProgressCallback(ProgressCallback callback)
{
    std::lock_guard lock(mProgressMutex);
    mProgressCallback = std::move(callback);
}

template <typename Printer>
void SlicerImpl<Printer>::setMaxThreadCount()
{
    mSemaphore.setMaxTasks(defaultTaskCount(usableThreads()));
}

template <typename Printer>
void SlicerImpl<Printer>::setThreadCount(std::uint64_t count)
{
    if (count == 0)
        return;
    const auto limit = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(hardwareThreads()));
    mSemaphore.setMaxTasks(static_cast<std::uint32_t>(limit));
}

template <typename Printer>
std::optional<std::size_t> SlicerImpl<Printer>::layerSequenceLength(const SequenceId& sequence)
{
    if (const LayerSequence<float>* found = mLayers.findSequence(sequence))
        return found->children().size();
    return std::nullopt;
}

// ---- The pipeline -----------------------------------------------------------------------------------

// Clears what a previous run left (warnings, layers, optimisation layers, tasks, used heads), then
// sets the transformators up and runs the stages, each announced at its fraction of the whole (a
// sixth per stage), then "Cleaning up" at 1. Afterwards the tasks are gone, the callback is
// cleared, the live parameters are the saved base parameters again and the layer tree is kept
// unless releaseLayers is set (which also lets the contours other than the island contours go
// once the areas are made). Between stages the caches of the layer tree and of the idle workers
// are freed (releaseStageMemory). A failure removes the tasks, empties the layer tree and the
// optimisation layers and propagates unchanged.
template <typename Printer>
void SlicerImpl<Printer>::slice(bool, bool releaseLayers)
{
    mCancelled = false;
    this->clearWarnings();
    mLayers.clear();
    mOptimizationLayers.clear();
    removeSliceTasks();
    mUsedHeads.clear();
    {
        std::lock_guard lock(mProgressMutex);
        mProgressScale = 1.0f / 6.0f;
    }

    // The stages in pipeline order, each at its sixth of the whole.
    const PipelineStage<Printer> stages[] = {
        {0.0f, "Generating layers", &SlicerImpl::generateLayers},
        {1.0f / 6.0f, "Generating outlines", &SlicerImpl::generateContours},
        {1.0f / 3.0f, "Generating areas", &SlicerImpl::generateAreas},
        {0.5f, "Filling areas", &SlicerImpl::fillAreas},
        {4.0f / 6.0f, "Optimizing toolpaths", &SlicerImpl::createTravels},
        {5.0f / 6.0f, "Generating printer commands", &SlicerImpl::runPrinterCommandStage},
    };
    mReleasePathsAfterCommands = releaseLayers;
    mCommandsBesideTravels = true;
    // The overrides stay as they are for the time of the slice: an event that meets the same
    // coarse-scoped overrides with the same inputs as the one before keeps their base parameters.
    struct BaseReuse {
        typename Slicer<Printer>::Handler& handler;
        ~BaseReuse() { handler.setReuseBaseWithinSlice(false); }
    } baseReuse{this->mParamsHandler};
    this->mParamsHandler.setReuseBaseWithinSlice(true);
    try {
        setupTransformators();
        for (const auto& stage : stages) {
            updateMajorProgress(stage.fraction, stage.message);
            (this->*stage.run)();
            if (mReleaseMeshesAfterLayers && stage.run == &SlicerImpl::generateLayers)
                releaseMeshes();
            // Once the areas are made, the only contours read are the island contours that the
            // fill stage gives the optimisation layers; a slice whose layer tree goes at its end
            // lets go of the others then, and after the fill stage of all but the optimisation
            // layers' own. The travel stage frees its memory itself: the printer commands may be
            // under way at its end.
            if (stage.run == &SlicerImpl::createTravels)
                continue;
            if (releaseLayers && stage.run == &SlicerImpl::generateAreas) {
                // The islands by the parameters the fill stage flattens the layers with.
                resetState();
                const auto islands = mLayers.islandContours(this->mActualParameters.layerParams.islandContourTypes);
                releaseStageMemory(&islands);
            } else if (releaseLayers && stage.run == &SlicerImpl::fillAreas) {
                std::unordered_set<const Contour<float>*> islands;
                for (const auto& [top, layer] : mOptimizationLayers)
                    islands.insert(layer.islandContours.begin(), layer.islandContours.end());
                releaseStageMemory(&islands);
            } else {
                releaseStageMemory(nullptr);
            }
        }
        updateMajorProgress(1.0f, "Cleaning up");
        waitForSliceTasks();
    } catch (...) {
        // The work items first: a travel item still running marks its layer in the command run.
        removeSliceTasks();
        mCommandRun.reset();
        mCommandsBesideTravels = false;
        mReleasePathsAfterCommands = false;
        mLayers.clear();
        mOptimizationLayers.clear();
        throw;
    }
    mCommandsBesideTravels = false;
    mReleasePathsAfterCommands = false;
    removeSliceTasks();
    if (releaseLayers) {
        mLayers.clear();
        mOptimizationLayers.clear();
    }
    {
        std::lock_guard lock(mProgressMutex);
        mProgressCallback = nullptr;
    }
    this->mActualParameters = this->mParamsHandler.savedBaseParameters();
}

// Every stage has waited for its work items when this runs. The polygons of the layer tree keep
// the outline graphs their queries built (together about as large as the outlines themselves, a
// third of the live heap after the contour stage; a later query rebuilds the one it needs): the
// workers empty them, a share of the layers each, so that the memory goes back to their threads.
// Then the workers end: each thread keeps the blocks of the graphs it dropped for reuse (up to
// tens of MiB), which would otherwise sit idle through the next stage; that stage starts fresh
// workers.
template <typename Printer>
void SlicerImpl<Printer>::releaseStageMemory(const std::unordered_set<const Contour<float>*>* keptContours)
{
    const LayerMap<float> layers = mLayers.allLayers();
    WorkerPool& workers = mSemaphore.workers();
    // No other item runs now: one item per worker, each on its own share.
    const std::size_t parts = workers.size();
    std::vector<std::future<void>> released;
    released.reserve(parts);
    for (std::size_t part = 0; part < parts; ++part) {
        WorkerPool::Job job([&layers, keptContours, part, parts] {
            if (keptContours != nullptr)
                releaseContourPolygons(layers, *keptContours, part, parts);
            releaseOutlineGraphs(layers, part, parts);
        });
        released.push_back(job.get_future());
        workers.post(std::move(job));
    }
    for (std::future<void>& done : released)
        done.get();
    mSemaphore.releaseWorkers();
}

template <typename Printer>
void SlicerImpl<Printer>::releaseMeshes()
{
    std::unordered_set<const GraphMesh*> kept;
    for (const auto& [strategy, meshes] : mSliceMeshes)
        for (const SliceMesh<float>& mesh : meshes)
            if (keepsMeshAfterLayers(mesh) && mesh.mMesh != nullptr)
                kept.insert(mesh.mMesh);
    // The records that share an owned mesh forget it before its owner deletes it.
    std::vector<SliceMesh<float>*> owners;
    for (auto& [strategy, meshes] : mSliceMeshes) {
        for (SliceMesh<float>& mesh : meshes) {
            if (mesh.mMesh == nullptr || kept.count(mesh.mMesh) != 0)
                continue;
            if (LayerSequence<float>* sequence = mLayers.findSequence(mesh.seqId())) {
                auto& listed = sequence->meshes();
                listed.erase(std::remove(listed.begin(), listed.end(), mesh.mMesh), listed.end());
            }
            if (mesh.mOwnsMesh)
                owners.push_back(&mesh);
            else
                mesh.mMesh = nullptr;
        }
    }
    for (SliceMesh<float>* owner : owners)
        owner->dropMesh();
}

template <typename Printer>
std::vector<typename SlicerImpl<Printer>::MeshGroup>
SlicerImpl<Printer>::meshesOnlyTheirGroupReads(SliceMeshes& sliceMeshes, const std::vector<MeshGroup>& groups)
{
    // Every mesh's readers: the records of all strategies; a kept mesh counts as read by all.
    std::unordered_map<const GraphMesh*, std::size_t> readers;
    std::unordered_set<const GraphMesh*> kept;
    for (auto& [strategy, meshes] : sliceMeshes) {
        for (SliceMesh<float>& mesh : meshes) {
            if (mesh.mMesh == nullptr)
                continue;
            ++readers[mesh.mMesh];
            if (keepsMeshAfterLayers(mesh))
                kept.insert(mesh.mMesh);
        }
    }
    std::vector<MeshGroup> released(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::unordered_map<const GraphMesh*, std::size_t> inGroup;
        for (SliceMesh<float>* mesh : groups[g])
            if (mesh != nullptr && mesh->mMesh != nullptr)
                ++inGroup[mesh->mMesh];
        for (SliceMesh<float>* mesh : groups[g]) {
            if (mesh == nullptr || mesh->mMesh == nullptr || kept.count(mesh->mMesh) != 0)
                continue;
            if (inGroup[mesh->mMesh] == readers[mesh->mMesh])
                released[g].push_back(mesh);
        }
    }
    return released;
}

template <typename Printer>
void SlicerImpl<Printer>::releaseGroupMeshes(ObjectSequences<float>& object, const MeshGroup& records)
{
    std::vector<SliceMesh<float>*> owners;
    for (SliceMesh<float>* record : records) {
        if (record->mMesh == nullptr)
            continue;
        auto& listed = object.findOrAppend(record->mRole).meshes();
        listed.erase(std::remove(listed.begin(), listed.end(), record->mMesh), listed.end());
        if (record->mOwnsMesh)
            owners.push_back(record);
        else
            record->mMesh = nullptr;
    }
    // The records that share an owned mesh forget it before its owner deletes it.
    for (SliceMesh<float>* owner : owners)
        owner->dropMesh();
}

template <typename Printer>
void SlicerImpl<Printer>::cancel()
{
    mCancelled = true;
    updateMajorProgress(1.0f, "Cancelling...");
}

namespace {

template <typename Printer>
std::atomic<typename SlicerImpl<Printer>::Stage>& contourStage()
{
    static std::atomic<typename SlicerImpl<Printer>::Stage> stage{nullptr};
    return stage;
}

} // namespace

template <typename Printer>
void SlicerImpl<Printer>::installContourStage(Stage stage)
{
    contourStage<Printer>().store(stage, std::memory_order_release);
}

template <typename Printer>
void SlicerImpl<Printer>::generateContours()
{
    if (const Stage stage = contourStage<Printer>().load(std::memory_order_acquire))
        stage(*this);
}

template <typename Printer>
void SlicerImpl<Printer>::resetState()
{
    this->mState.reset();
    this->fire(this->mLayerChanged);
}

template <typename Printer>
void SlicerImpl<Printer>::setupTransformators()
{
    using Vec3 = glm::vec3;
    Vec3 low(std::numeric_limits<float>::max());
    Vec3 high(std::numeric_limits<float>::lowest());
    bool any = false;
    for (auto& [strategy, meshes] : mSliceMeshes) {
        for (SliceMesh<float>& mesh : meshes) {
            any = true;
            if (mesh.mMesh == nullptr)
                continue;
            for (auto vertex : mesh.mMesh->vertices()) {
                const glm::vec4 p = mesh.mTransform * glm::vec4(mesh.mMesh->point(vertex), 1.0f);
                const Vec3 world(p);
                if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z))
                    throw std::invalid_argument("The mesh of object " + std::to_string(mesh.mObjectIndex) + " (strategy \""
                                                + strategy + "\", role \"" + mesh.mRole
                                                + "\") has a vertex that is not a finite number; it cannot be sliced");
                low = glm::min(low, world);
                high = glm::max(high, world);
            }
        }
    }
    if (!any)
        return;
    const glm::mat4 gcodeMatrix = this->mState.printer.buildVolume.matrix();
    for (auto& [strategy, meshes] : mSliceMeshes) {
        for (SliceMesh<float>& mesh : meshes) {
            if (!mesh.mTransformator) {
                if (mesh.mObjectIndex == 0)
                    mesh.mTransformator = std::make_shared<TopSideWorldTransformator<float>>();
                else
                    mesh.mTransformator = std::make_shared<WorldTransformator<float>>();
            }
            mesh.mTransformator->gcodeMatrix = gcodeMatrix;
            mesh.mTransformator->bboxMin = low;
            mesh.mTransformator->bboxMax = high;
        }
    }
}

template <typename Printer>
const SliceMesh<float>* SlicerImpl<Printer>::mesh(SequenceId id) const
{
    for (const auto& [strategy, meshes] : mSliceMeshes) {
        for (const SliceMesh<float>& mesh : meshes) {
            if (mesh.seqId() == id)
                return &mesh;
        }
    }
    const auto found = mSliceMeshes.find(id.strategyString());
    if (found == mSliceMeshes.end())
        throw std::out_of_range("No slice meshes of the strategy \"" + id.strategyString() + "\"");
    return found->second.empty() ? nullptr : &found->second.front();
}

// ---- Progress ---------------------------------------------------------------------------------------

template <typename Printer>
void SlicerImpl<Printer>::reportProgressLocked()
{
    if (mProgressCallback)
        mProgressCallback(mProgressMessage, mMajorProgress + mMinorProgress * mProgressScale);
}

template <typename Printer>
void SlicerImpl<Printer>::updateMajorProgress(float fraction, const std::string& message)
{
    std::lock_guard lock(mProgressMutex);
    if (!message.empty())
        mProgressMessage = message;
    mMajorProgress = fraction;
    mMinorProgress = 0.0f;
    reportProgressLocked();
}

template <typename Printer>
void SlicerImpl<Printer>::updateMinorProgress(float fraction)
{
    std::lock_guard lock(mProgressMutex);
    mMinorProgress = fraction;
    reportProgressLocked();
}

template <typename Printer>
void SlicerImpl<Printer>::advanceMinorProgress(float step)
{
    std::lock_guard lock(mProgressMutex);
    mMinorProgress += step;
    reportProgressLocked();
}

// ---- Slice tasks ------------------------------------------------------------------------------------

template <typename Printer>
void SlicerImpl<Printer>::collectWarnings(Task& task)
{
    for (const auto& [message, count] : task.warnings())
        this->mWarnings[message] += count;
    task.clearWarnings();
}

template <typename Printer>
void SlicerImpl<Printer>::collect(Task& task)
{
    try {
        task.wait();
    } catch (...) {
        collectWarnings(task);
        throw;
    }
    collectWarnings(task);
}

template <typename Printer>
void SlicerImpl<Printer>::addSliceTask(TaskFunction function)
{
    if (mCancelled) {
        waitForSliceTasks();
        throw SlicerCancelledException();
    }
    Task* reusable = nullptr;
    for (auto& task : mSliceTasks) {
        if (task->isFree()) {
            reusable = task.get();
            break;
        }
    }
    if (reusable == nullptr) {
        mSliceTasks.push_back(std::make_unique<Task>(*this, mSemaphore, &mLayers));
        mSliceTasks.back()->runTask(std::move(function));
        return;
    }
    reusable->takeWorkingState(*this);
    try {
        collect(*reusable);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        waitForSliceTasks();
        std::rethrow_exception(failure);
    }
    reusable->runTask(std::move(function));
}

template <typename Printer>
void SlicerImpl<Printer>::waitForSliceTasks()
{
    std::exception_ptr failure;
    for (auto& task : mSliceTasks) {
        try {
            collect(*task);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

template <typename Printer>
void SlicerImpl<Printer>::removeSliceTasks()
{
    mSliceTasks.clear();
}

template <typename Printer>
std::size_t SlicerImpl<Printer>::numActiveSliceTasks() const
{
    std::size_t active = 0;
    for (const auto& task : mSliceTasks)
        active += task->isFree() ? 0 : 1;
    return active;
}

template class SlicerImpl<FdmPrinter<float>>;

} // namespace tarn::slicer
