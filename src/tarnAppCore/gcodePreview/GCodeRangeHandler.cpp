/*
 * Turns slider values into the vertex range that the tool-path mesh draws and the range its passes
 * treat as active. A change arrives as a model signal, is clamped by the matching setter, is
 * written back to the model and ends in updateLayerRange, which maps layers to states and states
 * to vertices and then signals the listeners. setActiveGCode only prepares counts and check
 * points, so a range call has to follow it before anything is drawn. mLastRange suppresses
 * repeated work, and mChangingLayer stops the handler from answering its own writes.
 */
#include "tarnAppCore/gcodePreview/GCodeRangeHandler.h"

#include <algorithm>
#include <utility>

#include "render/scene/meshes/Mesh.h"
#include "tarnAppCore/gcodePreview/GCodeSliderValueModel.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"

namespace tarn::app {

namespace {

// The highest index among count entries; an empty set gives 0, where count - 1 would wrap to the
// largest unsigned.
unsigned maximumFor(unsigned count)
{
    return count == 0 ? 0u : count - 1u;
}

// Saturates instead of cutting off high bits: 4294967301 becomes 4294967295, not 5.
unsigned clampToUnsigned(std::uint64_t value)
{
    return static_cast<unsigned>(std::min<std::uint64_t>(value, ~0u));
}

} // namespace

GCodeRangeHandler::GCodeRangeHandler(QObject& parent, GCodePrinterHandler& printerHandler)
    : QObject(&parent),
      mPrinterHandler(printerHandler),
      mLayerRangeEndModel(new GCodeSliderValueModel(this)),
      mLayerPositionModel(new GCodeSliderValueModel(this))
{
    // A direct connection runs the slot inside the model's setValue, while mChangingLayer is still
    // set; a queued one would arrive after the guard is gone.
    connect(mLayerRangeEndModel, &GCodeSliderValueModel::valueChanged, this,
            &GCodeRangeHandler::onLayerRangeEnd_viewValueChanged, Qt::DirectConnection);
    connect(mLayerPositionModel, &GCodeSliderValueModel::valueChanged, this,
            &GCodeRangeHandler::onLayerPosition_viewValueChanged, Qt::DirectConnection);
}

GCodeRangeHandler::~GCodeRangeHandler()
{
    // clear() writes to both models. Cutting the connections first keeps those writes from running
    // the slots and emitting signals during destruction.
    disconnect(mLayerRangeEndModel, nullptr, this, nullptr);
    disconnect(mLayerPositionModel, nullptr, this, nullptr);
    clear();
}

// The result is never below the start layer, because std::clamp in setLayerRangeEnd requires a
// lower bound that does not exceed the upper one.
unsigned GCodeRangeHandler::highestLayer() const
{
    return std::max(maximumFor(mNumLayers), mLayerRangeStart);
}

// The address of commands is kept and read again on later slider moves, so the command tree has to
// live until clear() or the next call.
void GCodeRangeHandler::setActiveGCode(GcodeObject* gcode, const slicer::PrinterCommands& commands,
                                       const slicer::FdmPrinter<float>& printer)
{
    mActiveGCode = gcode;
    mStateManager = StateManager(&commands);
    mStateManager.buildCheckPoints(printer, checkPointInterval);
    // These values make the next range count as new, so it is applied even if its numbers equal
    // those used for the previous G-code.
    mLastRange = {~0u, ~0u, ~0u};
    if (gcode != nullptr) {
        mNumLayers = clampToUnsigned(commands.layerTransitionsCount());
        // An end of 0 also turns off the same-layer shortcut in setLayerRangeEnd, so the position
        // count of the new G-code gets loaded.
        mLayerRangeEnd = 0;
        mLayerRangeEndModel->setMaxValue(maximumFor(mNumLayers));
    } else {
        mNumLayers = 0;
        mLayerRangeEnd = 0;
        mNumLayerPositions = 0;
        mLayerRangeEndModel->setMaxValue(0);
        mLayerPositionModel->setMaxValue(0);
    }
}

void GCodeRangeHandler::setLayerRange(unsigned start, unsigned end, unsigned position, bool force)
{
    const unsigned hi = std::max(maximumFor(mNumLayers), start);
    end = std::clamp(end, start, hi);
    // The end layer goes first: its signal reloads the position count and moves the position to
    // the layer's last state. Only then can the wanted position be clamped against the right count
    // and restored.
    if (end != mLayerRangeEndModel->value() || force)
        mLayerRangeEndModel->forceValue(end);
    position = std::min(position, maximumFor(mNumLayerPositions));
    if (position != mLayerPositionModel->value() || force)
        mLayerPositionModel->forceValue(position);
}

void GCodeRangeHandler::onLayerRangeEnd_viewValueChanged(uint layer)
{
    // The model's announcement of a value this handler writes itself comes back here.
    if (!mChangingLayer)
        setLayerRangeEnd(layer);
}

void GCodeRangeHandler::setLayerRangeEnd(unsigned layer)
{
    layer = std::clamp(layer, mLayerRangeStart, highestLayer());
    // Layer 0 does not take this shortcut, since 0 is also the value after a reset, when the
    // positions of the layer are not loaded yet.
    if (mLayerRangeEnd != 0 && mLayerRangeEnd == layer) {
        // A value written past the end is put back.
        mChangingLayer = true;
        mLayerRangeEndModel->setValue(layer);
        mChangingLayer = false;
        return;
    }
    mLayerRangeEnd = layer;
    mChangingLayer = true;
    mLayerRangeEndModel->setValue(layer);
    mChangingLayer = false;
    if (mActiveGCode != nullptr && mStateManager.commands != nullptr) {
        const slicer::PrinterCommands& commands = *mStateManager.commands;
        // A layer of 120 states gives a slider maximum of 119, and the position jumps to 119.
        const unsigned n = layer < commands.layerTransitionsCount() ? clampToUnsigned(commands.layerStateCount(layer)) : 0u;
        setNumLayerPositions(n, false);
        // Stored before the model is written: the signal then comes back with an equal position
        // and returns early, so the range is applied once, by the call below.
        mLayerPosition = maximumFor(n);
        mLayerPositionModel->setValue(mLayerPosition);
    }
    updateLayerRange(false);
    layerIndexChanged(layer);
}

// Keeps the start below a nonzero end: with the end at layer 10, a request for 15 becomes 9.
void GCodeRangeHandler::setLayerRangeStart(unsigned layer)
{
    if (mLayerRangeEnd != 0)
        layer = std::min(layer, mLayerRangeEnd - 1);
    if (layer == mLayerRangeStart)
        return;
    mLayerRangeStart = layer;
    updateLayerRange(false);
}

void GCodeRangeHandler::onLayerPosition_viewValueChanged(unsigned position)
{
    setLayerPosition(position, true);
}

void GCodeRangeHandler::setLayerPosition(unsigned position, bool update)
{
    if (mNumLayerPositions > 0)
        position = std::min(position, mNumLayerPositions - 1);
    if (position == mLayerPosition) {
        // Puts a slider value past the end back: with 120 positions and 119 current, a written 300
        // returns to 119 without a redraw.
        mLayerPositionModel->setValue(position);
        return;
    }
    mLayerPosition = position;
    mLayerPositionModel->setValue(position);
    if (update)
        updateLayerRange(false);
}

void GCodeRangeHandler::setNumLayers(unsigned count, bool reset)
{
    if (count == mNumLayers && !reset)
        return;
    mNumLayers = count;
    if (reset)
        mLayerRangeEnd = 0;
    mLayerRangeEndModel->setMaxValue(maximumFor(count));
}

// Moves only the maximum; the caller sets the position that fits it.
void GCodeRangeHandler::setNumLayerPositions(unsigned count, bool force)
{
    if (count == mNumLayerPositions && !force)
        return;
    mNumLayerPositions = count;
    mLayerPositionModel->setMaxValue(maximumFor(count));
}

void GCodeRangeHandler::setShowTopLayerOnly(bool show)
{
    mShowTopLayerOnly = show;
    // Forced, because the switch leaves start, end and position as they were and the comparison
    // with mLastRange would return early.
    updateLayerRange(true);
}

void GCodeRangeHandler::updateLayerRange(bool force)
{
    const std::array<unsigned, 3> range{mLayerRangeStart, mLayerRangeEnd, mLayerPosition};
    if (!force && range == mLastRange)
        return;
    mLastRange = range;
    if (mActiveGCode == nullptr || mActiveGCode->mesh() == nullptr || mStateManager.commands == nullptr)
        return;
    const slicer::PrinterCommands& commands = *mStateManager.commands;
    const slicer::VTStates& states = mActiveGCode->states();
    const auto& vertices = states.container().container();
    if (vertices.empty())
        return;
    _3d::Mesh<float>& mesh = *mActiveGCode->mesh();
    std::uint64_t current = 0;
    std::size_t vC = 0;
    if (mNumLayers == 0) {
        // Without layers the whole G-code is drawn and active.
        current = commands.commandCount();
        vC = vertices.size() - 1;
        mesh.setRange(_3d::MeshRange{});
        mActiveGCode->forEachPassParams([](_3d::GCodePassParams& params) { params.resetActiveVertexRange(); });
    } else {
        // If layers 0, 1 and 2 begin at states 0, 100 and 250, a range from 0 to 1 with position
        // 149 gives s0 = 0, sL = 100, sN = 250 and current = 249.
        const std::uint64_t s0 = commands.layerStateIndex(mLayerRangeStart);
        const std::uint64_t sL = commands.layerStateIndex(mLayerRangeEnd);
        const std::uint64_t sN = commands.layerStateIndex(static_cast<std::size_t>(mLayerRangeEnd) + 1);
        current = sL + mLayerPosition;
        const std::size_t vS = states.vertexIndex(static_cast<std::int64_t>(s0));
        const std::size_t vL = states.vertexIndex(static_cast<std::int64_t>(sL));
        vC = states.vertexIndex(static_cast<std::int64_t>(current));
        if (mShowTopLayerOnly) {
            // The count includes vC itself: vL = 400 and vC = 520 draw 121 vertices.
            mesh.setRange(_3d::MeshRange{static_cast<std::uint32_t>(vL), static_cast<std::uint32_t>(vC + 1 - vL)});
            const float height = vertices[vL].position.y;
            mActiveGCode->setCoverModelMaxHeight(height);
            mPrinterHandler.setTopLayerObjectsMaxHeight(height);
        } else {
            mesh.setRange(_3d::MeshRange{static_cast<std::uint32_t>(vS), static_cast<std::uint32_t>(vC + 1 - vS)});
        }
        // A complete layer makes everything up to vC active; otherwise activity starts at the
        // current layer. With sL = 100 and sN = 250 that is position 149. Testing sN > sL first
        // keeps the unsigned subtraction from wrapping for a layer without states.
        const bool lastOfLayer = sN > sL && mLayerPosition == sN - sL - 1;
        const int first = lastOfLayer ? 0 : static_cast<int>(vL);
        const std::pair<int, int> active{first, static_cast<int>(vC + 1)};
        mActiveGCode->forEachPassParams([&active](_3d::GCodePassParams& params) { params.setActiveVertexRange(active); });
    }
    // Listeners are called after the mesh and the passes have their new ranges.
    layerPositionChanged(mStateManager, StateIndex{current});
    const glm::vec3 position = vertices[vC].position + mActiveGCode->absoluteTransform().translation();
    extruderPositionChanged(mStateManager, position);
}

glm::vec3 GCodeRangeHandler::layerAbsPosition(unsigned long layer) const
{
    if (mActiveGCode == nullptr || mActiveGCode->mesh() == nullptr || mStateManager.commands == nullptr)
        return glm::vec3(0.0f);
    const slicer::VTStates& states = mActiveGCode->states();
    const std::size_t vertex =
        states.vertexIndex(static_cast<std::int64_t>(mStateManager.commands->layerStateIndex(layer)));
    return states.container().container()[vertex].position + mActiveGCode->absoluteTransform().translation();
}

void GCodeRangeHandler::clear()
{
    // Dropped before the sliders are written, so the slots those writes trigger find no G-code and
    // leave the mesh alone.
    mActiveGCode = nullptr;
    mStateManager = StateManager();
    mNumLayers = 0;
    mNumLayerPositions = 0;
    mLayerRangeEndModel->setMaxValue(0);
    mLayerPositionModel->setMaxValue(0);
    mLayerRangeEndModel->setValue(0);
    mLayerPositionModel->setValue(0);
    // Reset last, because the slots run by the writes above can record a range of their own.
    mLastRange = {~0u, ~0u, ~0u};
}

} // namespace tarn::app
