#include <cstddef>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "slicer/driver/Area.h"
#include "slicer/driver/Layer.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/driver/WorldTransformator.h"
#include "slicer/generator/CommandGenerator.h"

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

} // namespace

template <typename Printer>
void SlicerImpl<Printer>::generatePrinterCommands()
{
    resetState();
    if (!mCommands.container().empty())
        mCommands.clear();
    const std::size_t layerCount = mLayers.allLayers().size();
    const float layerStep = layerCount > 0 ? 1.0f / static_cast<float>(layerCount) : 0.0f;

    CommandGenerator<Printer> generator(*this, mSemaphore, mUsedHeads, mSliceMeshes, &mLayers);
    mCommands.addHeaderCommands(new PrinterCommands(PrinterCommandId::HeaderNode));
    generator.setHeader(mCommands.header());

    // Every sequence's paths go into G-code coordinates with its own mesh's transformator.
    std::map<SequenceId, DynamicArray<Path2D<float>*>> sequences;
    for (const auto& [top, layer] : mOptimizationLayers) {
        for (const auto& [path, figure] : layer.toolPaths) {
            if (path == nullptr)
                continue;
            const Layer<float>* owner = figure.area != nullptr ? figure.area->layer() : nullptr;
            sequences[owner != nullptr ? owner->id() : SequenceId()].push_back(path);
        }
    }
    for (const auto& [sequence, paths] : sequences) {
        const SliceMesh<float>& owner = generator.mesh(sequence);
        if (owner.mTransformator)
            owner.mTransformator->toGcode(paths);
    }

    // In a slice whose layer tree goes at its end, an area's paths go once the last layer that
    // holds them has its commands (nothing after this stage reads them).
    std::unordered_map<Area<float>*, std::size_t> pathHolders;
    std::map<float, std::vector<Area<float>*>> holdersByLayer;
    if (mReleasePathsAfterCommands) {
        for (const auto& [top, layer] : mOptimizationLayers) {
            std::vector<Area<float>*>& holders = holdersByLayer[top];
            holders = layersAreasHoldingPaths(layer);
            for (Area<float>* area : holders)
                ++pathHolders[area];
        }
    }

    try {
        for (auto& [top, layer] : mOptimizationLayers) {
            generator.generateLayerCommands(&mCommands, layer);
            if (mReleasePathsAfterCommands) {
                for (Area<float>* area : holdersByLayer[top]) {
                    const auto holders = pathHolders.find(area);
                    if (holders != pathHolders.end() && --holders->second == 0)
                        area->clearFillPaths();
                }
                layer.toolPaths.clear();
                layer.toolPaths.shrink_to_fit();
            }
            advanceMinorProgress(layerStep);
        }
        mCommands.addFooterCommands(generator.generatePrinterFooterCommands());
    } catch (...) {
        collectWarnings(generator);
        throw;
    }
    collectWarnings(generator);
    mCommands.cleanUnnecessaryParams(&this->mState.printer);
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
    bool processed = true;
    handNodesToProcessors(*this, node, processed);
}

template void SlicerImpl<FdmPrinter<float>>::generatePrinterCommands();
template void SlicerImpl<FdmPrinter<float>>::postProcessPrinterCommands(PrinterCommands&);

} // namespace tarn::slicer
