#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/Assert.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Layer.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/driver/StageMemoryRelease.h"
#include "slicer/driver/WorldTransformator.h"
#include "slicer/generator/CommandGenerator.h"
#include "slicer/generator/IslandCrossings.h"
#include "slicer/generator/JobThread.h"
#include "slicer/generator/ReadyLayers.h"
#include "slicer/generator/ReleaseThread.h"

// Stage 6 of the pipeline: the printer commands of the slice.
namespace tarn::slicer {

namespace {

// The areas that own a layer's tool paths: its own areas and those of its paths' figures, each once.
std::vector<Area<float>*> layersAreasHoldingPaths(const OptimizationLayer& layer)
{
    std::unordered_set<Area<float>*> areas(layer.areas.begin(), layer.areas.end());
    for (const auto& [path, figure] : layer.toolPaths)
        areas.insert(figure.area);
    areas.erase(nullptr);
    return {areas.begin(), areas.end()};
}

// The end of a thread that works beside the slicing thread: runs work, keeps what it throws in
// failure and marks the end, both under the run's lock, then wakes the slicing thread, which
// waits for either as for the work's progress.
template <typename Run, typename Work, typename MarkEnd>
void runBesideSlicing(Run& run, std::exception_ptr& failure, Work&& work, MarkEnd&& markEnd)
{
    try {
        work();
    } catch (...) {
        std::lock_guard lock(run.mutex);
        failure = std::current_exception();
    }
    {
        std::lock_guard lock(run.mutex);
        markEnd();
    }
    run.progressed.notify_all();
}

// The clean pass over the nodes of a run as the generation finishes them, beside it: the header
// first once filled, then each layer node with the state the pass over the nodes before it left.
// Ends once the generation has ended and every node it finished is clean, or at once when the
// generation failed or the run is stopped; what the pass throws ends it and is kept for the
// slicing thread.
template <typename Run>
void cleanFinishedNodes(Run& run)
{
    std::size_t handedOver = 0;
    std::vector<PrinterCommands*> toClean;
    const auto cleanAsFinished = [&] {
        for (;;) {
            {
                std::unique_lock lock(run.mutex);
                run.progressed.wait(lock, [&] {
                    return run.finished || run.failure || run.stopCleaning
                           || (run.headerFilled && run.finishedNodes.size() > handedOver);
                });
                if (run.failure || run.stopCleaning || !run.headerFilled)
                    break;
                const bool finished = run.finished;
                toClean.assign(run.finishedNodes.begin() + static_cast<std::ptrdiff_t>(handedOver), run.finishedNodes.end());
                handedOver = run.finishedNodes.size();
                if (toClean.empty() && finished)
                    break;
            }
            if (!run.cleanState)
                run.cleanState = run.header->cleanUnnecessaryParamsFrom(FdmPrinterState<float>(run.printer));
            for (PrinterCommands* node : toClean)
                run.cleanState = node->cleanUnnecessaryParamsFrom(std::move(*run.cleanState));
            toClean.clear();
        }
    };
    runBesideSlicing(run, run.cleanFailure, cleanAsFinished, [&] { run.cleaned = handedOver; });
}

// Stops the clean pass beside the generation and waits for it.
template <typename Run>
void stopCleaning(Run& run)
{
    if (!run.cleaner.joinable())
        return;
    {
        std::lock_guard lock(run.mutex);
        run.stopCleaning = true;
    }
    run.progressed.notify_all();
    run.cleaner.join();
}

} // namespace

template <typename Printer>
struct SlicerImpl<Printer>::CommandRun {
    using LayerEntry = typename std::map<float, OptimizationLayer>::iterator;

    CommandRun(SlicerImpl& pipeline, std::size_t layerCount)
        : slicer(pipeline),
          generator(pipeline, pipeline.mSemaphore, pipeline.mUsedHeads, pipeline.mSliceMeshes, &pipeline.mLayers),
          ready(layerCount),
          printer(&pipeline.mState.printer)
    {
    }

    SlicerImpl& slicer;
    CommandGenerator<Printer> generator;
    ReadyLayers ready;
    // The optimisation layers in order, and whether each gets commands.
    std::vector<LayerEntry> layers;
    std::vector<bool> generated;
    // Started beside the travel stage, whose events move the slicer's own state meanwhile.
    bool besideTravels = false;
    // In a slice whose layer tree goes at its end: how many layers hold each area's paths, and the
    // areas each layer holds.
    std::unordered_map<Area<float>*, std::size_t> pathHolders;
    std::vector<std::vector<Area<float>*>> holders;

    // Guards done, the finished nodes, headerFilled, finished, failure and the cleaner's flags and
    // results; progressed tells of every change.
    std::mutex mutex;
    std::condition_variable progressed;
    std::size_t done = 0;
    // The layer nodes made so far, in order, and whether the header was filled before the last
    // of them: then none of these is touched by the generation again.
    std::vector<PrinterCommands*> finishedNodes;
    bool headerFilled = false;
    bool finished = false;
    // The tree's header node (its first child).
    PrinterCommands* header = nullptr;
    std::exception_ptr failure;
    std::thread thread;
    // Beside a generation on its thread: the clean pass over the finished nodes on a thread of its
    // own (see cleanFinishedNodes), for the slicer's printer (which a slice only reads). Once the
    // cleaner has ended: the nodes it cleaned (the first of the finished nodes), the state its pass
    // left (none before the header was filled) and what the pass threw.
    const FdmPrinter<float>* printer;
    std::thread cleaner;
    bool stopCleaning = false;
    std::size_t cleaned = 0;
    std::optional<FdmPrinterState<float>> cleanState;
    std::exception_ptr cleanFailure;
    // In a slice whose layer tree goes at its end: frees the paths and outlines of each layer once
    // it has its commands (made only then).
    std::unique_ptr<ReleaseThread> releases;
};

template <typename Printer>
void SlicerImpl<Printer>::CommandRunEnd::operator()(CommandRun* run) const
{
    run->ready.close();
    if (run->thread.joinable())
        run->thread.join();
    stopCleaning(*run);
    delete run;
}

template <typename Printer>
void SlicerImpl<Printer>::generatePrinterCommands()
{
    startPrinterCommands(false, false);
    for (std::size_t i = 0; i < mCommandRun->layers.size(); ++i)
        mCommandRun->ready.markReady(i);
    finishPrinterCommands();
}

template <typename Printer>
void SlicerImpl<Printer>::runPrinterCommandStage()
{
    if (!mCommandRun)
        startPrinterCommands(false, false);
    for (std::size_t i = 0; i < mCommandRun->layers.size(); ++i)
        mCommandRun->ready.markReady(i);
    finishPrinterCommands();
    postProcessPrinterCommands(mCommands);
}

template <typename Printer>
void SlicerImpl<Printer>::startPrinterCommands(bool onThread, bool skipLayersWithoutValidPaths)
{
    mCommandRun.reset();
    resetState();
    if (!mCommands.container().empty())
        mCommands.clear();

    std::unique_ptr<CommandRun, CommandRunEnd> run(new CommandRun(*this, mOptimizationLayers.size()));
    mCommands.addHeaderCommands(new PrinterCommands(PrinterCommandId::HeaderNode));
    run->header = mCommands.header();
    run->generator.setHeader(run->header);
    for (auto it = mOptimizationLayers.begin(); it != mOptimizationLayers.end(); ++it) {
        bool generated = !skipLayersWithoutValidPaths;
        for (const auto& [path, figure] : it->second.toolPaths)
            generated = generated || (path != nullptr && path->isValid());
        run->layers.push_back(it);
        run->generated.push_back(generated);
    }
    // In a slice whose layer tree goes at its end, an area's paths go once the last layer that
    // holds them has its commands (nothing after this stage reads them).
    if (mReleasePathsAfterCommands) {
        run->holders.resize(run->layers.size());
        for (std::size_t i = 0; i < run->layers.size(); ++i) {
            if (!run->generated[i])
                continue;
            run->holders[i] = layersAreasHoldingPaths(run->layers[i]->second);
            for (Area<float>* area : run->holders[i])
                ++run->pathHolders[area];
        }
    }
    if (mReleasePathsAfterCommands)
        run->releases = std::make_unique<ReleaseThread>();
    run->besideTravels = onThread;
    if (onThread) {
        run->thread = std::thread([&current = *run] { generateReadyLayers(current); });
        run->cleaner = std::thread([&current = *run] { cleanFinishedNodes(current); });
    }
    mCommandRun = std::move(run);
}

template <typename Printer>
void SlicerImpl<Printer>::markLayerPlanned(std::size_t index)
{
    if (mCommandRun)
        mCommandRun->ready.markReady(index);
}

// Takes the layers in order as they turn ready: first every path of the run of ready layers goes
// into G-code coordinates with its own mesh's transformator (sequence by sequence), then each
// layer becomes commands.
template <typename Printer>
void SlicerImpl<Printer>::generateReadyLayers(CommandRun& run)
{
    SlicerImpl& slicer = run.slicer;
    const auto generateAsReady = [&] {
        // Each layer is timed (slowed down to its minimum times) on a thread of its own while the
        // next ones are made; it counts as done, and goes to the cleaner, once it is timed.
        run.generator.deferTiming(true);
        // Moves the tool paths of the generated layers among [first, last) into G-code coordinates,
        // each with its own mesh's transformator (sequence by sequence). Every mesh is looked up
        // first: a sequence without one throws before any path has moved.
        const auto moveToGcode = [&](std::size_t first, std::size_t last) {
            std::map<SequenceId, DynamicArray<Path2D<float>*>> sequences;
            for (std::size_t i = first; i < last; ++i) {
                if (!run.generated[i])
                    continue;
                for (const auto& [path, figure] : run.layers[i]->second.toolPaths) {
                    if (path == nullptr)
                        continue;
                    const Layer<float>* owner = figure.area != nullptr ? figure.area->layer() : nullptr;
                    sequences[owner != nullptr ? owner->id() : SequenceId()].push_back(path);
                }
            }
            std::vector<std::pair<const WorldTransformator<float>*, const DynamicArray<Path2D<float>*>*>> moves;
            for (const auto& [sequence, paths] : sequences) {
                const SliceMesh<float>& owner = run.generator.mesh(sequence);
                if (owner.mTransformator)
                    moves.emplace_back(owner.mTransformator.get(), &paths);
            }
            for (const auto& [transformator, paths] : moves)
                transformator->toGcode(*paths);
        };
        // A plain transformator moves every path on its own, so the layers may move one by one; a
        // top-side one builds the mesh's upper surface on every call and moves a run of ready
        // layers at once.
        bool layerByLayer = true;
        for (const auto& [strategy, meshes] : slicer.mSliceMeshes)
            for (const SliceMesh<float>& mesh : meshes)
                if (const WorldTransformator<float>* transformator = mesh.mTransformator.get())
                    layerByLayer = layerByLayer && typeid(*transformator) == typeid(WorldTransformator<float>);
        // Each ready layer is prepared on a thread of its own ahead of the generation: its paths
        // moved into G-code coordinates (layer by layer) and the crossing tests of its islands
        // made. A layer that the generation reaches before its preparation began is prepared by the
        // generation itself (the tests as they are asked for). A slot goes from pending to being
        // made to made (the generation takes it), from pending to passed (the generation took it
        // over), or from being made to failed (nothing of it was made: the generation makes all).
        enum SlotState : int { pending, making, made, passed, failed };
        std::vector<typename CommandGenerator<Printer>::IslandTests> prepared(run.layers.size());
        const std::unique_ptr<std::atomic<int>[]> preparedState(new std::atomic<int>[run.layers.size()]);
        for (std::size_t i = 0; i < run.layers.size(); ++i)
            preparedState[i].store(pending, std::memory_order_relaxed);
        const auto prepare = [&](std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i) {
                int expected = pending;
                if (!run.generated[i] || !preparedState[i].compare_exchange_strong(expected, making))
                    continue;
                try {
                    if (layerByLayer)
                        moveToGcode(i, i + 1);
                } catch (...) {
                    preparedState[i].store(failed, std::memory_order_release);
                    continue;
                }
                try {
                    prepared[i] = CommandGenerator<Printer>::islandTestsOf(run.layers[i]->second);
                } catch (...) {
                    prepared[i].clear();
                }
                preparedState[i].store(made, std::memory_order_release);
            }
        };
        const auto takePrepared = [&](std::size_t i) {
            int expected = pending;
            if (!preparedState[i].compare_exchange_strong(expected, passed)) {
                while (preparedState[i].load(std::memory_order_acquire) == making)
                    std::this_thread::yield();
                if (preparedState[i].load(std::memory_order_acquire) == made) {
                    run.generator.useIslandTests(std::move(prepared[i]));
                    return;
                }
            }
            if (layerByLayer)
                moveToGcode(i, i + 1);
        };
        // The job threads come after everything their jobs read: they run what is left of their jobs
        // and end before any of it goes.
        // Two threads prepare the layers in turn (a layer's preparation reads and moves only its
        // own paths): one alone falls behind the generation, which then waits for the layer it
        // reaches.
        JobThread preparation[2] = {JobThread(JobThread::Failures::Drop), JobThread(JobThread::Failures::Drop)};
        JobThread timing(JobThread::Failures::Keep);
        // The preparation runs at most preparedAhead layers ahead of the generation, so that what
        // it made waits for little: the layers below `posted` were handed to it.
        constexpr std::size_t preparedAhead = 4;
        std::size_t posted = 0;
        const auto prepareUpTo = [&](std::size_t end) {
            for (; posted < end; ++posted)
                preparation[posted % 2].post([&prepare, layer = posted] { prepare(layer, layer + 1); });
        };
        const auto finishTiming = [&] {
            timing.finish();
            if (timing.failure())
                std::rethrow_exception(timing.failure());
        };
        std::size_t next = 0;
        while (next < run.layers.size()) {
            const std::size_t ready = run.ready.waitBeyond(next);
            // A closed run (a cancelled or failed slice) stops here and between layers, not after
            // the whole run of layers that was ready.
            if (ready <= next || run.ready.closed())
                break;
            if (!layerByLayer)
                moveToGcode(next, ready);
            prepareUpTo(std::min(ready, next + preparedAhead));
            for (std::size_t i = next; i < ready; ++i) {
                if (run.ready.closed() || timing.failed())
                    break;
                if (!run.generated[i])
                    continue;
                OptimizationLayer& layer = run.layers[i]->second;
                prepareUpTo(std::min(ready, i + 1 + preparedAhead));
                takePrepared(i);
                run.generator.generateLayerCommands(&slicer.mCommands, layer);
                auto* node = static_cast<PrinterCommands*>(slicer.mCommands.container().back());
                if (slicer.mReleasePathsAfterCommands) {
                    // No later layer holds these areas, and the generator is done with the layer's
                    // islands: the release thread frees them while the next layer is made.
                    std::vector<Area<float>*> spent;
                    for (Area<float>* area : run.holders[i]) {
                        const auto holders = run.pathHolders.find(area);
                        if (holders != run.pathHolders.end() && --holders->second == 0)
                            spent.push_back(area);
                    }
                    run.releases->post([spent = std::move(spent), islands = layer.islandContours] {
                        for (Area<float>* area : spent)
                            releaseCommandedArea(*area);
                        releaseIslandContourPolygons(islands);
                    });
                    layer.toolPaths.clear();
                    layer.toolPaths.shrink_to_fit();
                }
                auto layerTiming = std::make_shared<typename CommandGenerator<Printer>::LayerTiming>(run.generator.takeLayerTiming());
                timing.post([&run, node, layerTiming, headerFilled = run.generator.headerFilled()] {
                    run.generator.timeLayer(*layerTiming);
                    {
                        std::lock_guard lock(run.mutex);
                        ++run.done;
                        run.finishedNodes.push_back(node);
                        run.headerFilled = headerFilled;
                    }
                    run.progressed.notify_all();
                });
            }
            if (timing.failed())
                break;
            next = ready;
        }
        finishTiming();
    };
    runBesideSlicing(run, run.failure, generateAsReady, [&] { run.finished = true; });
}

// While the layers are made on their thread, this thread reports their progress; the cleaner
// runs the clean pass over the nodes that are done beside them (see cleanFinishedNodes): the pass
// over the whole tree in steps.
template <typename Printer>
void SlicerImpl<Printer>::finishPrinterCommands()
{
    CommandRun& run = *mCommandRun;
    const std::size_t layerCount = mLayers.allLayers().size();
    const float layerStep = layerCount > 0 ? 1.0f / static_cast<float>(layerCount) : 0.0f;
    // The slicer's own state is the reset state again, as when the generator's copy was taken.
    if (run.besideTravels)
        resetState();
    if (!run.thread.joinable())
        generateReadyLayers(run);

    // Not the tree's own lookup: the tree grows on the other thread.
    PrinterCommands* header = run.header;
    std::size_t reported = 0;
    const auto stop = [&] {
        // The generation stops at its next layer.
        run.ready.close();
        if (run.thread.joinable())
            run.thread.join();
        stopCleaning(run);
        collectWarnings(run.generator);
        mCommandRun.reset();
    };
    try {
        for (;;) {
            std::unique_lock lock(run.mutex);
            run.progressed.wait(lock, [&] { return run.done != reported || run.finished || run.cleanFailure; });
            const std::size_t done = run.done;
            const bool finished = run.finished;
            const std::exception_ptr cleanFailure = run.cleanFailure;
            lock.unlock();
            if (cleanFailure)
                std::rethrow_exception(cleanFailure);
            for (; reported < done; ++reported)
                advanceMinorProgress(layerStep);
            if (finished)
                break;
        }
    } catch (...) {
        stop();
        throw;
    }
    if (run.thread.joinable())
        run.thread.join();
    // The cleaner ends once it has cleaned every node the generation finished.
    if (run.cleaner.joinable())
        run.cleaner.join();
    if (run.cleanFailure) {
        const std::exception_ptr cleanFailure = run.cleanFailure;
        stop();
        std::rethrow_exception(cleanFailure);
    }
    std::optional<FdmPrinterState<float>> cleanState = std::move(run.cleanState);
    const std::size_t handedOver = cleanState ? run.cleaned : 0;
    // Every layer's paths are gone before the stage ends.
    if (run.releases)
        run.releases->finish();

    // What the generation threw, once the thread has ended.
    std::exception_ptr failure = run.failure;
    if (!failure) {
        try {
            mCommands.addFooterCommands(run.generator.generatePrinterFooterCommands());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    collectWarnings(run.generator);
    if (failure) {
        mCommandRun.reset();
        std::rethrow_exception(failure);
    }
    // The layers without a valid path go, as the travel stage drops them.
    for (std::size_t i = 0; i < run.layers.size(); ++i)
        if (!run.generated[i])
            mOptimizationLayers.erase(run.layers[i]);
    if (!cleanState) {
        mCommands.cleanUnnecessaryParams(&this->mState.printer);
    } else {
        // The rest of the pass: the layers not cleaned yet, then the footer (the tree holds the
        // header, the layer nodes in order and the footer).
        const auto& children = mCommands.container();
        TARN_ASSERT(children.size() == run.finishedNodes.size() + 2 && children[0] == header,
                    "The command tree holds only the header, the layers and the footer");
        for (std::size_t i = handedOver; i < run.finishedNodes.size(); ++i)
            cleanState = run.finishedNodes[i]->cleanUnnecessaryParamsFrom(std::move(*cleanState));
        if (PrinterCommands* footer = mCommands.footer())
            cleanState = footer->cleanUnnecessaryParamsFrom(std::move(*cleanState));
    }
    mCommandRun.reset();
    mCommands.updateCommandCount();
    mCommands.updateLayerTransitions();
}

namespace {

// Hands every node below the node (a node before the nodes inside it) to every processor of the
// live parameters. The walk restores the reset state on entering a node's children whenever a
// processor ran since the last reset: a processor may change itself (its list belongs to the live
// parameters), never the slicer's state, so without one the state stays the reset state and the
// event that would rebuild it is left out (each costs two full copies of the parameters).
template <typename Printer>
void handNodesToProcessors(SlicerImpl<Printer>& slicer, PrinterCommands& node, bool& processed)
{
    if (processed) {
        slicer.resetState();
        processed = false;
    }
    // By index: a processor may rework the node it is handed, never the list above it.
    for (std::size_t i = 0; i < node.container().size(); ++i) {
        PrinterCommand* child = node.container()[i];
        if (child == nullptr || !child->isNode())
            continue;
        auto& commands = static_cast<PrinterCommands&>(*child);
        for (PrinterCommandProcessor* processor : slicer.actualParameters().printerCommandProcessors.items) {
            if (processor != nullptr) {
                processor->processNode(commands);
                processed = true;
            }
        }
        handNodesToProcessors(slicer, commands, processed);
    }
}

} // namespace

template <typename Printer>
void SlicerImpl<Printer>::postProcessPrinterCommands(PrinterCommands& node)
{
    // The walk raises no event: every node meets the processors of the reset state, and without
    // one it would only visit the nodes.
    resetState();
    const auto& processors = this->mActualParameters.printerCommandProcessors.items;
    if (std::none_of(processors.begin(), processors.end(), [](const PrinterCommandProcessor* p) { return p != nullptr; }))
        return;
    bool processed = false;
    handNodesToProcessors(*this, node, processed);
}

template void SlicerImpl<FdmPrinter<float>>::generatePrinterCommands();
template void SlicerImpl<FdmPrinter<float>>::runPrinterCommandStage();
template void SlicerImpl<FdmPrinter<float>>::startPrinterCommands(bool, bool);
template void SlicerImpl<FdmPrinter<float>>::markLayerPlanned(std::size_t);
template void SlicerImpl<FdmPrinter<float>>::generateReadyLayers(CommandRun&);
template void SlicerImpl<FdmPrinter<float>>::finishPrinterCommands();
template void SlicerImpl<FdmPrinter<float>>::CommandRunEnd::operator()(CommandRun*) const;
template void SlicerImpl<FdmPrinter<float>>::postProcessPrinterCommands(PrinterCommands&);

} // namespace tarn::slicer
