#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/DynamicArray.h"
#include "core/LinkedList.h"
#include "slicer/driver/FaceSlicer.h"
#include "slicer/driver/GroupLayerPlan.h"
#include "slicer/driver/LayerTree.h"
#include "slicer/driver/Semaphore.h"
#include "slicer/driver/SliceMesh.h"
#include "slicer/driver/Slicer.h"
#include "slicer/driver/SlicerTask.h"
#include "slicer/paths/OptimizationLayer.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

// The slicer that does the work for one printer tray: the slice meshes, the layer tree, the
// optimisation layers, the printer commands that are the result, the slice tasks with their
// semaphore, and the progress. slice runs the six stages in order, each announced by a progress
// message; every stage but the last (the printer commands) fans its work items out to slice tasks
// (addSliceTask) and waits for them (waitForSliceTasks) before the next one starts.
//
// Threads: slice and every stage's main loop run on the calling thread (the slicing thread), which
// alone adds, waits for and removes tasks. Work items run on threads of their own and write shared
// structures only under their stage's locks. Within slice the printer commands are made on a
// thread of their own from the travel stage's third pass on, each layer once its travels are
// planned (the command generator's own copy of the state; the layers it has taken are left to it
// until the slicing thread collects them). cancel comes from any thread. The progress lock
// guards the progress fields and every call of the progress callback, which therefore must not
// call the slicer's progress operations itself.
template <typename Printer>
class SlicerImpl : public Slicer<Printer> {
public:
    using Task = SlicerTask<Printer>;
    using TaskFunction = std::function<void(Task*)>;
    using SliceMeshes = std::map<std::string, DynamicArray<SliceMesh<float>>>;
    using ProgressCallback = typename Slicer<Printer>::ProgressCallback;
    using MeshGroup = DynamicArray<SliceMesh<float>*>;

    SlicerImpl();
    ~SlicerImpl() override;

    void setProgressCallback(ProgressCallback callback) override;
    // Runs the pipeline (see the implementation); throws what a stage throws, a cancelled slice
    // SlicerCancelledException. detailedDebug is not consulted.
    void slice(bool detailedDebug, bool releaseLayers) override;
    // Cancels a running slice from any thread: the next work item that a stage adds throws
    // SlicerCancelledException once the running ones have ended.
    void cancel() override;
    // Whether cancel was called since the slice started (a cancel during the printer-command
    // stage lets the slice finish; the caller decides what the result is then worth).
    bool isCancelled() const { return mCancelled; }
    Layers<float>& layers() override { return mLayers; }
    void setMaxThreadCount() override;
    // 0 changes nothing; otherwise at most the hardware's thread count.
    void setThreadCount(std::uint64_t count) override;
    std::optional<std::size_t> layerSequenceLength(const SequenceId& sequence) override;

    // A caller that slices once and keeps no use for the meshes afterwards may have the pipeline
    // let go of them as soon as the layers are cut (releaseMeshes); off by default, since a later
    // slice of the same records reads them again.
    void setReleaseMeshesAfterLayers(bool release) { mReleaseMeshesAfterLayers = release; }
    // Per group, the records whose mesh no record outside the group reads and no record keeps:
    // such a mesh is read for the last time when its group's face slicer is built.
    static std::vector<MeshGroup> meshesOnlyTheirGroupReads(SliceMeshes& sliceMeshes, const std::vector<MeshGroup>& groups);
    // Lets go of the meshes of the records as releaseMeshes does, from the sequences of the object
    // their group files into (a task function: the records and the object are its group's alone).
    static void releaseGroupMeshes(ObjectSequences<float>& object, const MeshGroup& records);
    // The slice input, filled before slice: the meshes of each strategy.
    SliceMeshes& sliceMeshes() { return mSliceMeshes; }
    const SliceMeshes& sliceMeshes() const { return mSliceMeshes; }
    // The slice mesh of the sequence id (strategy, object and role indices equal), else the first
    // mesh of its strategy (null when that has none); std::out_of_range for a strategy without
    // meshes.
    const SliceMesh<float>* mesh(SequenceId id) const;
    // Whether the running slice lets its layer tree go at its end (nothing reads the layers
    // afterwards): the stages may then free what no later reader needs as soon as they are done
    // with it.
    bool releasesLayerTree() const { return mReleasePathsAfterCommands; }
    // For stages run one by one outside slice (which sets it from its releaseLayers).
    void setReleasesLayerTree(bool release) { mReleasePathsAfterCommands = release; }
    PrinterCommands& commands() { return mCommands; }
    std::map<float, OptimizationLayer>& optimizationLayers() { return mOptimizationLayers; }
    std::set<int>& usedHeads() { return mUsedHeads; }
    // The head of the print's first head change and the top of its last one (the fill stage sets
    // them, the travel stage reads them).
    int firstHead() const { return mFirstHead; }
    void setFirstHead(int head) { mFirstHead = head; }
    float lastHeadChangeTop() const { return mLastHeadChangeTop; }
    void setLastHeadChangeTop(float top) { mLastHeadChangeTop = top; }

    // ---- Stages ---------------------------------------------------------------------------------

    // Resets the state and fires the layer signal, so that the overrides apply for the reset state.
    void resetState();
    // Gives every slice mesh a transformator (a top-side one for object index 0) with the build
    // volume's matrix and the world box of all meshes. A vertex that is not a finite number ends
    // the slice with std::invalid_argument naming its object.
    void setupTransformators();
    // Layer generation: the layer tree's containers, the layers of the face-sliced meshes, the
    // bounded meshes cut at their object's heights, then the explicit layers of the rules.
    void generateLayers();
    void generateLayerSequences();
    // The layers of one group of meshes, all filed into the first mesh's object, in three passes:
    // the layers and the chains of their cuts (a task function), the outlines of a range of them
    // (a task function; ranges of one plan may run at once), and the filing in order (a task
    // function).
    void planGroupLayers(Slicer<Printer>& slicer, Layers<float>& layers, const MeshGroup& meshes, GroupLayerPlan& plan);
    static void outlineGroupLayers(GroupLayerPlan& plan, std::size_t begin, std::size_t end);
    void fileGroupLayers(GroupLayerPlan& plan);
    // The meshes cut at the heights of the reference sequence's layers (a task function).
    void generateBoundedLayers(Slicer<Printer>& slicer, const MeshGroup& meshes, LayerSequence<float>& reference);
    // Files one role's answer of the face slicer into the layer as the type.
    void addFaceSliceResultToLayer(Layer<float>& layer, FaceSlicerElement<float>& element, const std::string& type);
    void createExplicitLayers();
    // The contour stage: every contour creation rule on every layer it applies to, in dependency
    // order. The stage is installed by the contour rules (installContourStage), which build on this
    // library; without it the stage does nothing.
    void generateContours();
    using Stage = void (*)(SlicerImpl&);
    static void installContourStage(Stage stage);
    // The area stage: every outer contour generation of a layer, minus the matching inner one of
    // its type, becomes an area of the layer (work items that take the layers in turn:
    // runLayersOnWorkers). Defined with the area processing.
    void generateAreas();
    // The fill stage: fills every area without paths with the strategy's pattern (work items that
    // take the layers in turn), runs the processors timed before path finding on this thread, gives
    // automatic head paths their head and builds the optimisation layers. Defined with the area
    // processing.
    void fillAreas();
    // Whether any area of the optimisation layers is printed by every head (the fill stage's last
    // pass merges those); the workers announce the layers' areas.
    bool anyMultiHeadArea();
    // Does the work on every layer of the tree, on a work item per worker, each taking the next
    // layer not yet taken, bottom up (a work item costs this thread a copy of both parameter
    // sets, which one layer's work hardly outweighs, and layers differ widely in their cost). Each
    // layer is announced on its item's task as this thread would announce it, starting again from
    // the state this thread holds at the call (its reset). The work takes the task, the layer and
    // the layer's share of the stage's progress. A cancel stops the items; once all have stopped
    // it throws SlicerCancelledException, so that layers left undone never reach a later stage.
    // Defined with the area processing.
    void runLayersOnWorkers(const std::function<void(Task&, Layer<float>&, float)>& work);
    // Tool-path ordering and travel planning: orders every optimisation layer's paths (greedy on
    // this thread layer after layer; k-opt, warm-up, output and the area processors timed after
    // path finding on a task per layer), then plans the travel into every valid path (a task per
    // layer, its paths in order), and drops the layers left without a valid path. Within slice the
    // planning starts the printer commands beside it, and the command stage drops those layers
    // when it has made the rest.
    void createTravels();
    // The printer-command stage: moves every ordered tool path into G-code coordinates with the
    // transformator of its mesh, has a command generator make the command tree layer by layer
    // (header, layers, footer) in commands(), and tidies it. It runs on this thread alone and adds
    // no work items, so a cancel does not stop it. In a slice whose layer tree goes at its end,
    // each area's tool paths are freed as soon as the last layer that holds them has its commands.
    // Within slice, the same work starts during the travel stage instead, on a thread of its own
    // (see startPrinterCommands). Defined with the command generator.
    void generatePrinterCommands();
    // Hands every command node below the node (a node before the nodes inside it) to every printer
    // command processor of the live parameters, in list order; the state is reset for each level.
    void postProcessPrinterCommands(PrinterCommands& node);
    void postProcessPrinterCommands() { postProcessPrinterCommands(mCommands); }

    // ---- Progress -------------------------------------------------------------------------------

    // A new stage at the fraction; an empty message keeps the previous one.
    void updateMajorProgress(float fraction, const std::string& message);
    void updateMinorProgress(float fraction);
    // Adds the step to the stage's progress and reports.
    void advanceMinorProgress(float step);

    // ---- Slice tasks ----------------------------------------------------------------------------

    void addSliceTask(TaskFunction function);
    // Collects every task's outcome in list order; rethrows the failure of the last failing task.
    void waitForSliceTasks();
    // Deletes every task (waiting for running work items).
    void removeSliceTasks();
    std::size_t numActiveSliceTasks() const;
    std::size_t sliceTaskCount() const { return mSliceTasks.size(); }

    // The default number of work items that run at once for the processors the process may use
    // (its affinity, not the whole hardware): one less for the slicing thread, but as many as
    // the processors when they are two or fewer, at least 1 (also when the count is 0). A slice
    // bound to few processors keeps the working memory of few workers.
    static std::uint32_t defaultTaskCount(long long hardwareThreads);
    std::uint32_t maxTaskCount() const { return mSemaphore.maxTasks(); }

private:
    // Stage 6: the command tree (finishing what the travel stage started, if it did), then its
    // post-processing.
    void runPrinterCommandStage();

    // The printer-command stage beside the travel stage. startPrinterCommands (slicing thread, the
    // state reset, every layer's tool path list final) takes the generator's copy of the state and,
    // with a thread, starts turning layers into commands in order, each once it and every layer
    // before it are marked planned (markLayerPlanned, any thread); without a thread nothing runs
    // until finishPrinterCommands. With skipLayersWithoutValidPaths the layers that hold no valid
    // path get no commands and finishPrinterCommands drops them, as the travel stage would.
    // finishPrinterCommands (slicing thread, every layer marked) reports the layers' progress as
    // they are done, then adds the footer and tidies the tree as generatePrinterCommands does; it
    // rethrows what the generation threw.
    struct CommandRun;
    struct CommandRunEnd {
        void operator()(CommandRun* run) const;
    };
    void startPrinterCommands(bool onThread, bool skipLayersWithoutValidPaths);
    void markLayerPlanned(std::size_t index);
    void finishPrinterCommands();
    static void generateReadyLayers(CommandRun& run);
    // Between stages: frees the caches that the layer tree's polygons and the idle workers hold,
    // and with keptContours the polygons of every contour not among them (no later stage reads
    // those).
    void releaseStageMemory(const std::unordered_set<const Contour<float>*>* keptContours);
    // After layer generation: every slice mesh record and layer sequence forgets its mesh, and the
    // meshes the records own are deleted; the meshes of top-side objects stay (their transformator
    // lays paths on them in the command stage).
    void releaseMeshes();
    // Whether releaseMeshes keeps the mesh of this record (a top-side object's).
    static bool keepsMeshAfterLayers(const SliceMesh<float>& mesh) { return mesh.mObjectIndex == 0; }
    // Moves the task's warnings into this slicer's and clears them.
    void collectWarnings(Task& task);
    // Collects one task's outcome, with its warnings.
    void collect(Task& task);
    void reportProgressLocked();

    SliceMeshes mSliceMeshes;
    PrinterCommands mCommands{PrinterCommandId::RootNode};
    std::atomic<bool> mCancelled{false};
    LinkedList<std::unique_ptr<Task>> mSliceTasks;
    ProgressCallback mProgressCallback;
    float mMajorProgress = 0.0f;
    float mMinorProgress = 0.0f;
    float mProgressScale = 0.0f;
    std::string mProgressMessage;
    mutable std::mutex mProgressMutex;
    Semaphore mSemaphore;
    Layers<float> mLayers;
    std::map<float, OptimizationLayer> mOptimizationLayers;
    int mFirstHead = -1;
    float mLastHeadChangeTop = 0.0f;
    std::set<int> mUsedHeads;
    bool mReleaseMeshesAfterLayers = false;
    // Set while a slice runs whose layer tree goes at its end: the command stage then frees the
    // tool paths of each area once the last layer that holds them has become commands.
    bool mReleasePathsAfterCommands = false;
    // Set while slice runs: the travel stage starts the printer commands beside its travel planning.
    bool mCommandsBesideTravels = false;
    // The printer-command stage from its start to its end (last: it goes first, its thread reads
    // the members above).
    std::unique_ptr<CommandRun, CommandRunEnd> mCommandRun;
};

extern template class SlicerImpl<FdmPrinter<float>>;

} // namespace tarn::slicer
