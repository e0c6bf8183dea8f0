#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>
#include <QObject>

#include "core/Signal.h"
#include "slicer/printer/PrinterStateManager.h"
#include "tarnAppCore/gcodePreview/GCodeIndexes.h"

namespace tarn::app {

class GcodeObject;
class GCodePrinterHandler;
class GCodeSliderValueModel;

// The two sliders of the G-code page and what they draw: the current layer and the position in it
// become the drawn vertex range of the tool-path mesh and the active vertex range of its passes
// (only parameters: moving a slider uploads nothing). It also keeps the check points of the
// active G-code, so that the panels replay at most a few hundred commands per position.
//
// Positions count states (leaf commands). A G-code without layers keeps both sliders at 0 and
// disabled and is drawn whole. GUI thread only.
class GCodeRangeHandler : public QObject {
    Q_OBJECT

public:
    using StateManager = slicer::PrinterStateManager<slicer::AdvancedGCodeStatistics<float>>;
    static constexpr std::uint64_t checkPointInterval = 500;

    GCodeRangeHandler(QObject& parent, GCodePrinterHandler& printerHandler);
    ~GCodeRangeHandler() override;

    Signal<void(unsigned)> layerIndexChanged;
    Signal<void(const StateManager&, StateIndex)> layerPositionChanged;
    Signal<void(const StateManager&, const glm::vec3&)> extruderPositionChanged;

    // A new G-code: its check points are built, its layers counted; the next range applies.
    void setActiveGCode(GcodeObject* gcode, const slicer::PrinterCommands& commands,
                        const slicer::FdmPrinter<float>& printer);
    // Restores a saved view: the end layer and the position are clamped to what exists.
    void setLayerRange(unsigned start, unsigned end, unsigned position, bool force);
    // Goes to a layer and shows it complete.
    void setLayerRangeEnd(unsigned layer);
    void setLayerRangeStart(unsigned layer);
    // Goes to a position within the current layer.
    void onLayerPosition_viewValueChanged(unsigned position);
    void setLayerPosition(unsigned position, bool update);
    void setNumLayers(unsigned count, bool reset);
    void setNumLayerPositions(unsigned count, bool force);
    void setShowTopLayerOnly(bool show);
    bool showTopLayerOnly() const { return mShowTopLayerOnly; }
    // Applies the range to the mesh and the passes (unless it is the one last applied).
    void updateLayerRange(bool force);
    // The world position of the first vertex of the layer; the origin without a drawn G-code.
    glm::vec3 layerAbsPosition(unsigned long layer) const;
    // Forgets the G-code; both sliders go to 0 with maximum 0.
    void clear();

    unsigned layerRangeStart() const { return mLayerRangeStart; }
    unsigned layerRangeEnd() const { return mLayerRangeEnd; }
    unsigned layerPosition() const { return mLayerPosition; }
    unsigned numLayers() const { return mNumLayers; }
    unsigned numLayerPositions() const { return mNumLayerPositions; }
    GcodeObject* activeGCode() const { return mActiveGCode; }
    const StateManager& stateManager() const { return mStateManager; }
    GCodeSliderValueModel& layerRangeEndModel() const { return *mLayerRangeEndModel; }
    GCodeSliderValueModel& layerPositionModel() const { return *mLayerPositionModel; }

private:
    void onLayerRangeEnd_viewValueChanged(uint layer);
    unsigned highestLayer() const;

    GcodeObject* mActiveGCode = nullptr;
    GCodePrinterHandler& mPrinterHandler;
    StateManager mStateManager;
    unsigned mLayerRangeStart = 0;
    unsigned mLayerRangeEnd = 0;
    unsigned mLayerPosition = 0;
    unsigned mNumLayers = 0;
    unsigned mNumLayerPositions = 0;
    std::array<unsigned, 3> mLastRange{~0u, ~0u, ~0u};
    bool mShowTopLayerOnly = false;
    bool mChangingLayer = false;
    GCodeSliderValueModel* mLayerRangeEndModel;
    GCodeSliderValueModel* mLayerPositionModel;
};

} // namespace tarn::app
