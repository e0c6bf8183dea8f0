#pragma once

#include <memory>
#include <string>

#include <QObject>

#include "render/scene/cameras/Camera.h"
#include "render/scene/params/GCodePassParams.h"
#include "slicer/printer/PreviewValues.h"
#include "tarnAppCore/gcodePreview/GCodeIndexes.h"
#include "tarnAppCore/gcodePreview/GCodeRangeHandler.h"
#include "tarnAppCore/settings/SettingsUser.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
class PrinterCommands;
} // namespace tarn::slicer

namespace tarn::app {

class GCodeExtruderHandler;
class GCodeExtruderModel;
class GCodeLayerPauseModel;
class GCodeTextModel;
class GizmoScene;
class PageRibbonAccess;
class GCodeLegendModel;
class GCodePrinterHandler;
class GCodeProject;
class GCodeStatsModel;
class GeneralSettings;
class GcodeObject;
class SectionGizmo;
class PrepareProject;
class ProjectBase;
struct PrinterData;

namespace GCode {
// The ribbon's colouring index as a type; -1 (logged) outside 0 to 7.
int convert_int_to_ColoringType(int value);
// The type as the ribbon's index; 0 (logged) outside 0 to 7.
int convert_ColoringType_to_int(int type);
} // namespace GCode

// The G-code page's controller, published to QML as "gcodeHandler": it owns the page's models
// (sliders, legend, statistics, extruder texts) and the trays' G-code printers, keeps the page's
// display switches (colouring, roundness, contour style, travels, outlines, top layer only, the
// panels, high-quality shaders), stores roundness and contour style in the settings, and
// refreshes every panel when another G-code becomes active. GUI thread only.
class GCodeHandler : public QObject, public SettingsUser {
    Q_OBJECT
    Q_PROPERTY(QObject* layerRangeEndModel READ layerRangeEndModelObject CONSTANT)
    Q_PROPERTY(QObject* layerPositionModel READ layerPositionModelObject CONSTANT)
    Q_PROPERTY(QObject* legendModel READ legendModelObject CONSTANT)
    Q_PROPERTY(QObject* statsModel READ statsModelObject CONSTANT)
    Q_PROPERTY(QObject* extruderModel READ extruderModelObject CONSTANT)
    Q_PROPERTY(QObject* textModel READ textModelObject CONSTANT)
    Q_PROPERTY(QObject* layerPauseModel READ layerPauseModelObject CONSTANT)

public:
    using ContourStyle = _3d::GCodePassParams::ContourStyle;
    static constexpr float defaultRoundness = 0.15f;
    static constexpr const char* roundnessKey = "GCodeHandler.GCodeRoundness";
    static constexpr const char* contourKey = "GCodeHandler.GCodeContour";

    GCodeHandler(QObject* parent, PrepareProject& prepareProject, GCodeProject& gcodeProject);
    ~GCodeHandler() override;

    // The camera whose up axis the passes follow (null: none).
    void setCamera(_3d::Camera<float>* camera);
    // The G-code page's ribbon, whose display items follow the page (null when it goes).
    void setUIReferences(PageRibbonAccess* gcodeRibbon);
    PageRibbonAccess* ribbon() const { return mRibbon; }
    // Roundness and contour style exist in the full pass only: their items are enabled while it is
    // used on the G-code page with a G-code.
    void updateHQShaderItemsEnabled(bool hq);
    // The high-quality switch from the general settings.
    void initWithSettings(const GeneralSettings& settings);
    void onGCodeShaderQualityChanged(const QVariant& value);

    void updateFromSettings() override;
    void storeSettings() const override;

    bool syncPrinters();

    // Display switches.
    void setShowTopLayerOnly(bool show);
    void setShowOutlines(bool show);
    void stepGCodeRoundness();
    void setGCodeRoundness(float roundness, bool force);
    void stepContourStyle();
    void setContourStyle(ContourStyle style, bool force);
    void setShowTravels(bool show);
    void setShowLegend(bool show);
    void setShowGCodeText(bool show);
    void setShowExtruderStatistics(bool show);
    void setShowStatistics(bool show);
    void setShowGCodeLayerPauses(bool show);
    // The section gizmo is shown on the G-code page, with a G-code, while the switch is on.
    void setShowSection(bool show);
    // The scene the section gizmo draws in (the program's scene handler).
    void setGizmoScene(GizmoScene* scene);
    SectionGizmo* sectionGizmo() const { return mSectionGizmo.get(); }
    void onColoringRadioSelectionChanged(int index);
    void setColoringType(slicer::GCodeDataType type);

    // Printer selection: one operation under three names.
    void onPrinterRadioSelectionChanged(int index);
    void selectPrinter(int index);
    void onSelectedPrinterChanged(int index);

    // Project life.
    void onProjectActivated(ProjectBase* project);
    void onProjectCreated();
    void onProjectLoaded();
    void onSliceFinished();
    void onGCodeImported(const slicer::FdmPrinter<float>& printer, const slicer::PrinterCommands& commands);
    // The same, taking over a tree the caller no longer needs.
    void onGCodeImported(const slicer::FdmPrinter<float>& printer, slicer::PrinterCommands&& commands);
    // The printer settings changed: every G-code printer takes them and the page is redone.
    void onSettingsActivePrinterChanged(const slicer::FdmPrinter<float>& printer);
    void clear();

    // Refreshes statistics, colouring, sliders, text, pauses, the head and the display state for
    // the active printer.
    void updateActiveGCode();
    // The active printer's commands for a change: a copy of its own first when an upload still
    // holds them. Null without an active printer.
    slicer::PrinterCommands* commandsForEdit();
    // A pause command was inserted or erased at that position among the layer's commands: the
    // preview position stays on its command and the page is refreshed.
    void onLayerPauseAdded(unsigned layer, std::uint64_t positionInLayer);
    void onLayerPauseRemoved(unsigned layer, std::uint64_t positionInLayer);
    void onLayerPauseCommentChanged(unsigned layer, const std::string& comment);
    // Colours the active G-code by the current type and rebuilds the legend.
    void updateColoringType();
    void updatePanelsVisibility();
    // The passes' up axis in camera space, for every tool-path model.
    void updatePassModelView(_3d::Camera<float>* camera);

    slicer::GCodeDataType coloringType() const { return mColoringType; }
    ContourStyle contourStyle() const { return mContourStyle; }
    float gcodeRoundness() const { return mGCodeRoundness; }
    bool showTravels() const { return mShowTravels; }
    bool showOutlines() const { return mShowOutlines; }
    bool showSection() const { return mShowSection; }
    bool showLegend() const { return mShowLegend; }
    bool showStatistics() const { return mShowStatistics; }
    bool showExtruderStatistics() const { return mShowExtruderStatistics; }
    bool useHQShaders() const { return mUseHQShaders; }
    bool itemsEnabled() const { return mItemsEnabled; }
    bool gcodePageActive() const { return mGCodePageActive; }
    // A printer is active and holds a tool-path model.
    bool hasActiveGCode() const;

    GCodeLegendModel& legendModel() const { return *mLegendModel; }
    GCodeStatsModel& statsModel() const { return *mStatsModel; }
    GCodePrinterHandler& printerHandler() const { return *mPrinterHandler; }
    GCodeRangeHandler& rangeHandler() const { return *mRangeHandler; }
    GCodeExtruderModel& extruderModel() const { return *mExtruderModel; }
    GCodeExtruderHandler& extruderHandler() const { return *mExtruderHandler; }
    GCodeTextModel& textModel() const { return *mTextModel; }
    GCodeLayerPauseModel& layerPauseModel() const { return *mLayerPauseModel; }
    bool showGCodeText() const { return mShowGCodeText; }
    bool showGCodeLayerPauses() const { return mShowLayerPauses; }

    QObject* layerRangeEndModelObject() const;
    QObject* layerPositionModelObject() const;
    QObject* legendModelObject() const;
    QObject* statsModelObject() const;
    QObject* extruderModelObject() const;
    QObject* textModelObject() const;
    QObject* layerPauseModelObject() const;

Q_SIGNALS:
    void signal_selectedPrinterChanged(int index);

private:
    void onLayerIndexChanged(unsigned layer);
    void onLayerPositionChanged(const GCodeRangeHandler::StateManager& manager, StateIndex index);
    void onExtruderPositionChanged(const GCodeRangeHandler::StateManager& manager, const glm::vec3& position);
    void onPrinterGCodeChanged(PrinterData* record);
    void onPrintersChanged();
    void onCameraChanged(_3d::Camera<float>* camera) { updatePassModelView(camera); }
    template <typename F>
    void forEachGCodeObject(F&& f) const;
    void selectActiveGCodePrinter();
    // Back to its start pose and shown on the G-code page with a G-code while wanted; else hidden.
    void updateGizmoVisibility();
    // The ribbon's roundness and contour items show the current values.
    void showRoundnessIcon() const;
    void showContourIcon() const;

    PrepareProject& mPrepareProject;
    GCodeProject& mGCodeProject;
    _3d::Camera<float>* mCamera = nullptr;
    PageRibbonAccess* mRibbon = nullptr;
    std::unique_ptr<SectionGizmo> mSectionGizmo;
    slicer::GCodeDataType mColoringType = slicer::GCodeDataType::SegmentType;
    ContourStyle mContourStyle = ContourStyle::Line;
    bool mShowSection = false;
    bool mShowTravels = true;
    bool mShowOutlines = false;
    bool mShowLegend = true;
    bool mShowStatistics = true;
    bool mShowGCodeText = true;
    bool mShowLayerPauses = true;
    bool mShowExtruderStatistics = true;
    bool mUseHQShaders = true;
    bool mItemsEnabled = true;
    bool mGCodePageActive = false;
    float mGCodeRoundness = defaultRoundness;
    GCodeLegendModel* mLegendModel;
    GCodeStatsModel* mStatsModel;
    std::unique_ptr<GCodePrinterHandler> mPrinterHandler;
    GCodeRangeHandler* mRangeHandler;
    GCodeExtruderModel* mExtruderModel;
    GCodeTextModel* mTextModel;
    GCodeLayerPauseModel* mLayerPauseModel;
    std::unique_ptr<GCodeExtruderHandler> mExtruderHandler;
};

} // namespace tarn::app
