#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include <QObject>
#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/gcodePreview/GCodeLayerPauseData.h"
#include "tarnAppCore/gcodePreview/GCodeLayerPauseIndicatorHandler.h"

namespace tarn::slicer {
class PrinterCommands;
} // namespace tarn::slicer

namespace tarn::app {

class GCodeHandler;
class GCodeRangeHandler;
class GcodeObject;

// The layer-pause panel: the pauses of the active G-code (its G197 commands, nothing else keeps
// them), the pause at the current layer with its comment, the buttons that step the layer slider
// from pause to pause and add or remove the current layer's pause, and the marker positions on the
// layer slider. A comment is accepted only when the G-code writes and reads it back unchanged.
class GCodeLayerPauseModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool upButtonEnabled READ upButtonEnabled NOTIFY upButtonEnabledChanged)
    Q_PROPERTY(bool downButtonEnabled READ downButtonEnabled NOTIFY downButtonEnabledChanged)
    Q_PROPERTY(QString pauseIndexText READ pauseIndexText NOTIFY pauseIndexTextChanged)
    Q_PROPERTY(QString pauseComment READ pauseComment NOTIFY pauseCommentChanged)
    Q_PROPERTY(QVariant pauseRelPositions READ pauseRelPositions NOTIFY pauseRelPositionsChanged)

public:
    static constexpr unsigned noLayers = std::numeric_limits<unsigned>::max();
    static constexpr const char* newCommentPrefix = "Pause layer at #";

    GCodeLayerPauseModel(QObject& parent, GCodeHandler& handler, GCodeRangeHandler& rangeHandler,
                         _3d::Model<float>& scene);
    ~GCodeLayerPauseModel() override;

    // Rebuilds the pause list from the commands' G197 leaves.
    void setActiveGCode(GcodeObject* gcode, slicer::PrinterCommands& commands);
    void onLayerIndexChanged(unsigned layer, bool force);
    Q_INVOKABLE void onUpPressed();
    Q_INVOKABLE void onDownPressed();
    Q_INVOKABLE void onAddRemovePressed();
    // False (nothing stored) for a text the G-code cannot carry as it is: empty or blank, or
    // holding a double quote or a control character (a line break among them).
    Q_INVOKABLE bool requestValidateText(const QVariant& text);
    static bool isStorableComment(const QString& text);
    void setPauseComment(const QString& text);
    void setVisible(bool visible);
    void setNumLayers(unsigned count, bool force);
    void setUpButtonEnabled(bool enabled);
    void setDownButtonEnabled(bool enabled);
    void clear();

    const GCodeLayerPauseData* currentLayerPauseData() const;
    int findClosestPauseIndex(unsigned layer, bool up) const;

    bool visible() const { return mVisible; }
    bool upButtonEnabled() const { return mUpButtonEnabled; }
    bool downButtonEnabled() const { return mDownButtonEnabled; }
    QString pauseIndexText() const;
    QString pauseComment() const;
    QVariant pauseRelPositions() const;
    unsigned numLayers() const { return mNumLayers; }
    unsigned currentLayer() const { return mCurrentLayer; }
    const DynamicArray<GCodeLayerPauseData>& pauses() const { return mPauses; }
    const GCodeLayerPauseIndicatorHandler& indicatorHandler() const { return mIndicatorHandler; }

Q_SIGNALS:
    void visibleChanged();
    void upButtonEnabledChanged();
    void downButtonEnabledChanged();
    void pauseIndexTextChanged();
    void pauseCommentChanged();
    void pauseRelPositionsChanged();

private:
    int currentPauseIndex() const;
    bool hasLayers() const { return mNumLayers != 0 && mNumLayers != noLayers; }

    GCodeHandler& mHandler;
    GCodeRangeHandler& mRangeHandler;
    GcodeObject* mActiveGCode = nullptr;
    slicer::PrinterCommands* mActiveCommands = nullptr;
    unsigned mNumLayers = noLayers;
    unsigned mCurrentLayer = noLayers;
    bool mVisible = false;
    bool mUpButtonEnabled = false;
    bool mDownButtonEnabled = false;
    DynamicArray<GCodeLayerPauseData> mPauses;
    GCodeLayerPauseIndicatorHandler mIndicatorHandler;
};

} // namespace tarn::app
