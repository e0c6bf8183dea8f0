/*
 * Coordinates the G-code preview page: it connects the printer records, the layer sliders, the
 * camera, the ribbon and the info panels. Whatever changes the shown tray ends in
 * updateActiveGCode(), which hands the active record's commands, printer and object to the models
 * in a fixed order and then applies the display state again. The range handler's signals come back
 * here, are saved in the record and go on to the text and extruder models. Display choices are
 * kept in this class, so that they outlive a change of tray. Panels show only while the page is
 * active and the active printer has a G-code object, which updatePanelsVisibility() tracks in
 * mItemsEnabled.
 */
#include "tarnAppCore/gcodePreview/GCodeHandler.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "core/log.h"
#include "tarnAppCore/gcodePreview/PreviewLog.h"
#include "tarnAppCore/gizmos/SectionGizmo.h"
#include "reflection/EnumNames.h"
#include "render/scene/images/BitmapImage.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/paths/PolyId.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/gcodePreview/GCodeColoring.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderHandler.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderModel.h"
#include "tarnAppCore/gcodePreview/GCodeLayerPauseModel.h"
#include "tarnAppCore/gcodePreview/GCodeTextModel.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"
#include "tarnAppCore/gcodePreview/GCodeSliderValueModel.h"
#include "tarnAppCore/gcodePreview/GCodeStatsModel.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PageRibbonAccess.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// Valid colouring types run from 0 to 7; both conversions below check against this bound.
constexpr int coloringTypeCount = 8;

// Equality within one float epsilon, relative to the larger value but with a scale of at least 1.
// Near 0.15 the tolerance is thus about 1.2e-7 absolute, and near 10 it is about 1.2e-6.
bool sameRoundness(float a, float b)
{
    if (a == b)
        return true;
    const float scale = std::max({1.0f, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) < 1.1920929e-7f * scale;
}

} // namespace

namespace GCode {

// An index out of range gives -1, which the caller must test before it casts to the enum.
int convert_int_to_ColoringType(int value)
{
    if (value >= 0 && value < coloringTypeCount)
        return value;
    log::error("Assertion failed [coloringType < NumColoringTypes] : Error while converting enum.");
    return -1;
}

// Unlike the opposite direction, a type out of range falls back to 0, which is a valid index.
int convert_ColoringType_to_int(int type)
{
    if (type >= 0 && type < coloringTypeCount)
        return type;
    log::error("Assertion failed [iType < NumColoringTypes] : Error while converting enum.");
    return 0;
}

} // namespace GCode

// The range handler needs the printer handler, the pause model needs the range handler, and the
// extruder handler needs the extruder model. Members are initialised in the order of their
// declaration, so the class must declare them in a matching order.
GCodeHandler::GCodeHandler(QObject* parent, PrepareProject& prepareProject, GCodeProject& gcodeProject)
    : QObject(parent),
      mPrepareProject(prepareProject),
      mGCodeProject(gcodeProject),
      mSectionGizmo(std::make_unique<SectionGizmo>()),
      mLegendModel(new GCodeLegendModel(*this)),
      mStatsModel(new GCodeStatsModel(*this)),
      mPrinterHandler(std::make_unique<GCodePrinterHandler>(prepareProject, gcodeProject)),
      mRangeHandler(new GCodeRangeHandler(*this, *mPrinterHandler)),
      mExtruderModel(new GCodeExtruderModel(*this)),
      mTextModel(new GCodeTextModel(*this)),
      mLayerPauseModel(new GCodeLayerPauseModel(*this, *this, *mRangeHandler, gcodeProject)),
      mExtruderHandler(std::make_unique<GCodeExtruderHandler>(*mExtruderModel, gcodeProject))
{
    mRangeHandler->layerIndexChanged.connect<&GCodeHandler::onLayerIndexChanged>(this);
    mRangeHandler->layerPositionChanged.connect<&GCodeHandler::onLayerPositionChanged>(this);
    mRangeHandler->extruderPositionChanged.connect<&GCodeHandler::onExtruderPositionChanged>(this);
    // A selection and a request to show a printer both end in selectPrinter(), and both kinds of
    // G-code change end in onPrinterGCodeChanged(). Each connection made here has its counterpart
    // in the destructor.
    mPrinterHandler->printerSelected.connect<&GCodeHandler::onSelectedPrinterChanged>(this);
    mPrinterHandler->printerShown.connect<&GCodeHandler::selectPrinter>(this);
    mPrinterHandler->printerContentsCleared.connect<&GCodeHandler::onPrinterGCodeChanged>(this);
    mPrinterHandler->printerGCodeChanged.connect<&GCodeHandler::onPrinterGCodeChanged>(this);
    mPrinterHandler->printersChanged.connect<&GCodeHandler::onPrintersChanged>(this);
    mPrinterHandler->setColoringType(mColoringType);
    // The legend starts on the range 0 to 1 without colours; updateColoringType() replaces this
    // once a record has commands.
    mLegendModel->setLegendType(mColoringType, 0.0f, 1.0f, {});
}

GCodeHandler::~GCodeHandler()
{
    // The camera goes first, because setCamera() also passes the null on to the extruder handler,
    // which must still exist.
    setCamera(nullptr);
    mRangeHandler->layerIndexChanged.disconnect<&GCodeHandler::onLayerIndexChanged>(this);
    mRangeHandler->layerPositionChanged.disconnect<&GCodeHandler::onLayerPositionChanged>(this);
    mRangeHandler->extruderPositionChanged.disconnect<&GCodeHandler::onExtruderPositionChanged>(this);
    mPrinterHandler->printerSelected.disconnect<&GCodeHandler::onSelectedPrinterChanged>(this);
    mPrinterHandler->printerShown.disconnect<&GCodeHandler::selectPrinter>(this);
    mPrinterHandler->printerContentsCleared.disconnect<&GCodeHandler::onPrinterGCodeChanged>(this);
    mPrinterHandler->printerGCodeChanged.disconnect<&GCodeHandler::onPrinterGCodeChanged>(this);
    mPrinterHandler->printersChanged.disconnect<&GCodeHandler::onPrintersChanged>(this);
    // Runs after the disconnects, so that emptying the handlers cannot call back into this object,
    // and before the deletes, because clear() uses all of them.
    clear();
    mExtruderHandler.reset();
    // The pause planes read the range handler.
    delete mLayerPauseModel;
    mLayerPauseModel = nullptr;
    // The range handler reads the printer handler: it goes first.
    delete mRangeHandler;
    mRangeHandler = nullptr;
    mPrinterHandler.reset();
}

// The old camera must be left before it is replaced, or its signals would still arrive here. A
// null camera just detaches.
void GCodeHandler::setCamera(_3d::Camera<float>* camera)
{
    if (camera == mCamera)
        return;
    if (mCamera != nullptr) {
        mCamera->rotationChanged.disconnect<&GCodeHandler::onCameraChanged>(this);
        mCamera->translationChanged.disconnect<&GCodeHandler::onCameraChanged>(this);
        mCamera->projectionChanged.disconnect<&GCodeHandler::onCameraChanged>(this);
        mCamera->viewportChanged.disconnect<&GCodeHandler::onCameraChanged>(this);
    }
    mCamera = camera;
    mExtruderHandler->setCamera(camera);
    if (mCamera != nullptr) {
        mCamera->rotationChanged.connect<&GCodeHandler::onCameraChanged>(this);
        mCamera->translationChanged.connect<&GCodeHandler::onCameraChanged>(this);
        mCamera->projectionChanged.connect<&GCodeHandler::onCameraChanged>(this);
        mCamera->viewportChanged.connect<&GCodeHandler::onCameraChanged>(this);
        // The new camera may stand still for a while, so the up vectors are computed now and not
        // at its first signal.
        updatePassModelView(mCamera);
    }
}

QObject* GCodeHandler::layerRangeEndModelObject() const
{
    return &mRangeHandler->layerRangeEndModel();
}

QObject* GCodeHandler::layerPositionModelObject() const
{
    return &mRangeHandler->layerPositionModel();
}

QObject* GCodeHandler::legendModelObject() const
{
    return mLegendModel;
}

QObject* GCodeHandler::statsModelObject() const
{
    return mStatsModel;
}

QObject* GCodeHandler::extruderModelObject() const
{
    return mExtruderModel;
}

QObject* GCodeHandler::textModelObject() const
{
    return mTextModel;
}

QObject* GCodeHandler::layerPauseModelObject() const
{
    return mLayerPauseModel;
}

bool GCodeHandler::hasActiveGCode() const
{
    return mPrinterHandler->activeGCode() != nullptr;
}

// Visits the G-code objects of all trays, not just the active one. Other project objects are
// skipped by their type before the cast is tried.
template <typename F>
void GCodeHandler::forEachGCodeObject(F&& f) const
{
    mGCodeProject.for_each([&f](ProjectObject* object) {
        if (object->objectType() == ProjectObjectType::GCode)
            if (auto* gcode = dynamic_cast<GcodeObject*>(object))
                f(*gcode);
    });
}

void GCodeHandler::initWithSettings(const GeneralSettings& settings)
{
    onGCodeShaderQualityChanged(QVariant(settings.useHQGCodeShaders()));
}

// The flag goes to the active G-code alone. Another tray's object gets it when updateActiveGCode()
// shows that tray.
void GCodeHandler::onGCodeShaderQualityChanged(const QVariant& value)
{
    const bool hq = value.toBool();
    if (hq == mUseHQShaders)
        return;
    mUseHQShaders = hq;
    updateHQShaderItemsEnabled(hq);
    if (GcodeObject* gcode = mPrinterHandler->activeGCode())
        gcode->setHighQualityRender(hq);
}

void GCodeHandler::setUIReferences(PageRibbonAccess* gcodeRibbon)
{
    mRibbon = gcodeRibbon;
    if (mRibbon == nullptr)
        return;
    // The new ribbon shows the page's state at once.
    showRoundnessIcon();
    showContourIcon();
    // Set to the opposite of the real state on purpose: updatePanelsVisibility() returns when
    // nothing changed, and the new ribbon would then keep whatever state it came with.
    mItemsEnabled = !(mGCodePageActive && hasActiveGCode());
    updatePanelsVisibility();
}

// Both items need the high quality shaders as well as an open page with G-code, so this has to run
// again whenever one of the three changes.
void GCodeHandler::updateHQShaderItemsEnabled(bool hq)
{
    if (mRibbon == nullptr)
        return;
    const bool enabled = hq && mGCodePageActive && hasActiveGCode();
    mRibbon->setItemEnabled(QStringLiteral("GCodeRoundness"), enabled);
    mRibbon->setItemEnabled(QStringLiteral("GCodeContour"), enabled);
}

void GCodeHandler::showRoundnessIcon() const
{
    if (mRibbon == nullptr || !mRibbon->hasItem(QStringLiteral("GCodeRoundness")))
        return;
    // The limits lie between the steps of stepGCodeRoundness(): 0 shows icon 0, 0.15 icon 1, 0.3
    // icon 2 and 1 icon 3. Values from the settings that lie in between get the icon of their
    // band.
    const char* icon = mGCodeRoundness < 0.1f   ? "svg/rounded_gcode_0.svg"
                       : mGCodeRoundness < 0.2f ? "svg/rounded_gcode_1.svg"
                       : mGCodeRoundness < 0.6f ? "svg/rounded_gcode_2.svg"
                                                : "svg/rounded_gcode_3.svg";
    mRibbon->setItemIcon(QStringLiteral("GCodeRoundness"), QString::fromLatin1(icon));
}

void GCodeHandler::showContourIcon() const
{
    if (mRibbon == nullptr || !mRibbon->hasItem(QStringLiteral("GCodeContour")))
        return;
    switch (mContourStyle) {
    case ContourStyle::None:
        mRibbon->setItemIcon(QStringLiteral("GCodeContour"), QStringLiteral("svg/gcode_contour_none.svg"));
        break;
    case ContourStyle::Line:
        mRibbon->setItemIcon(QStringLiteral("GCodeContour"), QStringLiteral("svg/gcode_contour_line.svg"));
        break;
    case ContourStyle::Bevel:
        mRibbon->setItemIcon(QStringLiteral("GCodeContour"), QStringLiteral("svg/gcode_contour_bevel.svg"));
        break;
    }
}

// A stored value that cannot be used leaves the current one in place with a warning. Usable values
// are applied with force, so that objects and icons receive them even when they equal the current
// ones.
void GCodeHandler::updateFromSettings()
{
    const float roundness = settingsGet<float>(roundnessKey, mGCodeRoundness);
    if (std::isfinite(roundness))
        setGCodeRoundness(roundness, true);
    else
        previewWarning("The stored value of '{}' is not a number; the roundness stays {}", roundnessKey, mGCodeRoundness);
    // The style is stored by its name and not by its number, so the text has to be converted back;
    // an unknown name arrives as the exception below.
    const std::string name = settingsGet<std::string>(contourKey, std::to_string(mContourStyle));
    try {
        setContourStyle(to_enum<ContourStyle>(name), true);
    } catch (const std::invalid_argument&) {
        previewWarning("The stored value '{}' of '{}' names no contour style; the style stays '{}'", name, contourKey,
                  std::to_string(mContourStyle));
    }
    if (const GeneralSettings* general = SettingsUser::store())
        initWithSettings(*general);
}

void GCodeHandler::storeSettings() const
{
    settingsStore<float>(roundnessKey, mGCodeRoundness);
    settingsStore<std::string>(contourKey, std::to_string(mContourStyle));
}

// Returns true only if the printers were out of step and had to be brought in line.
bool GCodeHandler::syncPrinters()
{
    if (mPrinterHandler->printersInSync())
        return false;
    mPrinterHandler->syncPrinters();
    return true;
}

// Two parties share this switch: the range handler keeps the flag, and the printer handler shows
// or hides the objects. Both must be told together.
void GCodeHandler::setShowTopLayerOnly(bool show)
{
    if (show == mRangeHandler->showTopLayerOnly())
        return;
    mRangeHandler->setShowTopLayerOnly(show);
    mPrinterHandler->showTopLayerObjects(show);
}

void GCodeHandler::setShowOutlines(bool show)
{
    if (show == mShowOutlines)
        return;
    mShowOutlines = show;
    mPrinterHandler->showOutlines(show);
}

// Moves to the next larger step and wraps round: 0, 0.15, 0.3, 1, then 0 again. A value between
// steps goes up to the next one, so 0.2 becomes 0.3, and anything from 1 on returns to 0.
void GCodeHandler::stepGCodeRoundness()
{
    float next = 0.0f;
    if (mGCodeRoundness < 0.0f)
        next = 0.0f;
    else if (mGCodeRoundness < 0.15f)
        next = 0.15f;
    else if (mGCodeRoundness < 0.3f)
        next = 0.3f;
    else if (mGCodeRoundness < 1.0f)
        next = 1.0f;
    setGCodeRoundness(next, false);
}

// With force the value is sent even if unchanged, which a newly shown object needs because it has
// not received it yet. Values that are not finite are refused in either case.
void GCodeHandler::setGCodeRoundness(float roundness, bool force)
{
    if (!std::isfinite(roundness))
        return;
    if (sameRoundness(roundness, mGCodeRoundness) && !force)
        return;
    mGCodeRoundness = roundness;
    forEachGCodeObject([roundness](GcodeObject& gcode) {
        gcode.forEachPassParams([roundness](_3d::GCodePassParams& params) { params.setTopRoundness(roundness); });
    });
    showRoundnessIcon();
}

// Cycles from none to line to bevel and back to none.
void GCodeHandler::stepContourStyle()
{
    switch (mContourStyle) {
    case ContourStyle::None:
        setContourStyle(ContourStyle::Line, false);
        break;
    case ContourStyle::Line:
        setContourStyle(ContourStyle::Bevel, false);
        break;
    case ContourStyle::Bevel:
        setContourStyle(ContourStyle::None, false);
        break;
    }
}

void GCodeHandler::setContourStyle(ContourStyle style, bool force)
{
    if (style == mContourStyle && !force)
        return;
    mContourStyle = style;
    // Only the first pass of each object takes the contour style, whereas the roundness goes to
    // all its passes.
    forEachGCodeObject([style](GcodeObject& gcode) {
        if (_3d::GCodePassParams* params = gcode.firstPassParams())
            params->setContourStyle(style);
    });
    showContourIcon();
}

void GCodeHandler::setShowTravels(bool show)
{
    if (show == mShowTravels)
        return;
    mShowTravels = show;
    const int bit = slicer::PolyId::typeIdx("Travel");
    // The bit is narrowed to an unsigned char below, where -1 for an unknown type would turn into
    // 255. Without a usable bit the flag is still remembered, but no object changes.
    if (bit < 0 || bit > 63)
        return;
    forEachGCodeObject([show, bit](GcodeObject& gcode) {
        gcode.forEachPassParams([show, bit](_3d::GCodePassParams& params) {
            if (show)
                params.clearHideBit(static_cast<unsigned char>(bit));
            else
                params.setHideBit(static_cast<unsigned char>(bit));
        });
    });
}

void GCodeHandler::setShowLegend(bool show)
{
    mShowLegend = show;
    mLegendModel->setVisible(show);
}

// The wish is stored even while the page is closed; updatePanelsVisibility() combines it with the
// page state when the page opens.
void GCodeHandler::setShowGCodeText(bool show)
{
    mShowGCodeText = show;
    mTextModel->setVisible(mItemsEnabled && show);
}

void GCodeHandler::setShowExtruderStatistics(bool show)
{
    mShowExtruderStatistics = show;
    mExtruderHandler->setVisible(mItemsEnabled && show);
}

void GCodeHandler::setShowStatistics(bool show)
{
    mShowStatistics = show;
    mStatsModel->setVisible(show);
}

void GCodeHandler::setShowGCodeLayerPauses(bool show)
{
    mShowLayerPauses = show;
    mLayerPauseModel->setVisible(mItemsEnabled && show);
}

void GCodeHandler::setShowSection(bool show)
{
    mShowSection = show;
    updateGizmoVisibility();
}

void GCodeHandler::setGizmoScene(GizmoScene* scene)
{
    if (scene == nullptr || mSectionGizmo->application() == scene)
        return;
    mSectionGizmo->setApplication(scene);
    updateGizmoVisibility();
}

// Needs a scene, the open page, the switch and an active G-code together, so it is called wherever
// one of them may have changed. The pivot is reset before the gizmo shows, so it does not appear
// at the place of an earlier print.
void GCodeHandler::updateGizmoVisibility()
{
    if (mSectionGizmo->application() != nullptr && mGCodePageActive && mShowSection && hasActiveGCode()) {
        mSectionGizmo->resetPivot();
        mSectionGizmo->showHide(true);
    } else {
        mSectionGizmo->showHide(false);
    }
}

void GCodeHandler::onColoringRadioSelectionChanged(int index)
{
    const int type = GCode::convert_int_to_ColoringType(index);
    if (type < 0 || static_cast<slicer::GCodeDataType>(type) == mColoringType)
        return;
    setColoringType(static_cast<slicer::GCodeDataType>(type));
}

// The printer handler learns the type first, then the active record's states are rebuilt for it.
void GCodeHandler::setColoringType(slicer::GCodeDataType type)
{
    if (type == mColoringType)
        return;
    mColoringType = type;
    mPrinterHandler->setColoringType(type);
    updateColoringType();
    // The new states drew the whole mesh: the range is applied again.
    mRangeHandler->updateLayerRange(true);
}

void GCodeHandler::onPrinterRadioSelectionChanged(int index)
{
    selectPrinter(index);
}

void GCodeHandler::onSelectedPrinterChanged(int index)
{
    selectPrinter(index);
}

// An index that is already active returns at once, so a selection that comes back through a signal
// ends here. Otherwise the record is made active before anything reads it, and the signal goes out
// last, when the panels already show the new tray. The signal is sent even if the index led to no
// active printer.
void GCodeHandler::selectPrinter(int index)
{
    if (index == mPrinterHandler->activeGCodePrinterIndex())
        return;
    mPrinterHandler->setActivePrinter(index);
    if (mPrinterHandler->activePrinter() != nullptr) {
        updateActiveGCode();
        selectActiveGCodePrinter();
    }
    Q_EMIT signal_selectedPrinterChanged(index);
}

void GCodeHandler::selectActiveGCodePrinter()
{
    if (PrinterObject* printer = mPrinterHandler->activeGCodePrinter())
        mGCodeProject.setSelectedObject(printer);
}

// The page flag follows the project's type, while the sync needs this handler's own G-code
// project. Panels and gizmo come last because they ask hasActiveGCode(), whose answer the sync may
// change.
void GCodeHandler::onProjectActivated(ProjectBase* project)
{
    mGCodePageActive = project != nullptr && project->projectType() == 2;
    if (project == &mGCodeProject) {
        mPrinterHandler->syncPrinters();
        selectActiveGCodePrinter();
    }
    updatePanelsVisibility();
    updateGizmoVisibility();
}

// The printers are synced before the ribbon and panels are refreshed, as these show what the sync
// produced.
void GCodeHandler::onProjectCreated()
{
    mPrinterHandler->syncPrinters();
    // The ribbon lists the new project's trays, also while the page stays open.
    if (mRibbon != nullptr)
        mRibbon->updateItems();
    updateActiveGCode();
    selectActiveGCodePrinter();
    updatePanelsVisibility();
    updateGizmoVisibility();
}

void GCodeHandler::onProjectLoaded()
{
    onProjectCreated();
}

void GCodeHandler::onSliceFinished()
{
    // The printer list of the ribbon follows the trays just sliced.
    if (mRibbon != nullptr)
        mRibbon->updateItems();
    mPrinterHandler->onSliceFinished();
    // The page opens on a tray the slice gave G-code, not on one it found nothing to print on.
    const PrinterData* active = mPrinterHandler->activePrinter();
    if (active != nullptr && !active->hasGCode()) {
        for (std::size_t index = 0; index < mPrinterHandler->size(); ++index) {
            if (mPrinterHandler->at(index).hasGCode()) {
                // selectPrinter() refreshes the active G-code itself, hence the return. The first
                // tray with G-code wins; if none has any, the loop falls through and the current
                // tray is refreshed.
                selectPrinter(static_cast<int>(index));
                return;
            }
        }
    }
    updateActiveGCode();
}

// Copies the commands and hands the copy to the moving overload, so the caller's tree stays
// untouched.
void GCodeHandler::onGCodeImported(const slicer::FdmPrinter<float>& printer, const slicer::PrinterCommands& commands)
{
    onGCodeImported(printer, slicer::PrinterCommands(commands));
}

void GCodeHandler::onGCodeImported(const slicer::FdmPrinter<float>& printer, slicer::PrinterCommands&& commands)
{
    mPrinterHandler->onGCodeImported(printer, std::move(commands));
    updateActiveGCode();
    selectActiveGCodePrinter();
}

void GCodeHandler::onSettingsActivePrinterChanged(const slicer::FdmPrinter<float>& printer)
{
    mPrinterHandler->onSettingsActivePrinterChanged(printer);
    updateActiveGCode();
}

// The panels and the range handler are emptied before the printer handler, because they work on
// the commands and objects its records hold. Visibility is settled at the end, when it is known
// that G-code is gone.
void GCodeHandler::clear()
{
    mExtruderHandler->clear();
    mTextModel->clear();
    mLayerPauseModel->clear();
    mRangeHandler->clear();
    mStatsModel->clear();
    mPrinterHandler->clear();
    updatePanelsVisibility();
    updateGizmoVisibility();
}

// Changes to other trays' records are ignored, as the sliders work on the active one.
void GCodeHandler::onPrinterGCodeChanged(PrinterData* record)
{
    // The sliders and check points must not read a record's G-code once it is replaced.
    if (record != nullptr && record == mPrinterHandler->activePrinter()) {
        mRangeHandler->clear();
        updatePanelsVisibility();
    }
}

void GCodeHandler::onPrintersChanged()
{
    // The ribbon lists the printers.
    if (mRibbon != nullptr)
        mRibbon->updateItems();
    // A tray came or went by an undo or a redo: an open page shows the active record again.
    if (!mGCodePageActive)
        return;
    updateActiveGCode();
    selectActiveGCodePrinter();
    updatePanelsVisibility();
}

// Shows the active record in all panels; without one, nothing changes. The record may have no
// G-code object, so gcode can be null below, while its printer and commands are needed in any
// case.
void GCodeHandler::updateActiveGCode()
{
    PrinterData* record = mPrinterHandler->activePrinter();
    if (record == nullptr)
        return;
    GcodeObject* gcode = record->gcode;
    mStatsModel->setPrinter(*record->printer);
    mStatsModel->update(*record->commands);
    updateColoringType();
    // The saved view is read before the range handler writes it back.
    const unsigned start = record->layerRangeStart;
    const unsigned end = record->layerRangeEnd;
    const unsigned position = record->layerPosition;
    // This can move the sliders, which runs onLayerPositionChanged() and overwrites the record's
    // three values; hence the copies above.
    mRangeHandler->setActiveGCode(gcode, *record->commands, *record->printer);
    mExtruderHandler->setPrinter(*record->printer);
    // The head's panel keeps clear of the print's outline.
    mExtruderHandler->setPrintBox(gcode != nullptr ? gcode->absoluteBoundingBox(GcodeObject::UseMeshBox)
                                                   : AABBox3T<float>());
    mTextModel->updateGCodeText(std::shared_ptr<const slicer::PrinterCommands>(record->commands));
    mLayerPauseModel->setActiveGCode(gcode, *record->commands);
    // Comes after the text and pause models have the new commands, so that the positions it
    // reports fall on the new text and not on the former tray's.
    mRangeHandler->setLayerRange(start, end, position, true);
    // The display state reaches the new object.
    mShowTravels = !mShowTravels;
    setShowTravels(!mShowTravels);
    mPrinterHandler->showOutlines(mShowOutlines);
    setGCodeRoundness(mGCodeRoundness, true);
    setContourStyle(mContourStyle, true);
    const bool topOnly = mRangeHandler->showTopLayerOnly();
    // The switch is turned over and back, so both handlers see a real change and end at the value
    // they started with.
    mRangeHandler->setShowTopLayerOnly(!topOnly);
    mPrinterHandler->showTopLayerObjects(!topOnly);
    mRangeHandler->setShowTopLayerOnly(topOnly);
    mPrinterHandler->showTopLayerObjects(topOnly);
    updatePanelsVisibility();
    updateGizmoVisibility();
    if (gcode != nullptr)
        gcode->setHighQualityRender(mUseHQShaders);
    // The object just shown has not yet received an up vector for the present camera position.
    if (mCamera != nullptr)
        updatePassModelView(mCamera);
}

// Rebuilds the vertex states, the legend and the colour texture for the current type. The order
// matters: the value range comes from the states, the legend from the range, and the colour table
// from the legend. A record without commands keeps what it had.
void GCodeHandler::updateColoringType()
{
    PrinterData* record = mPrinterHandler->activePrinter();
    if (record == nullptr || record->commands == nullptr || record->commands->container().empty())
        return;
    // The old states go first: nothing draws until the new ones are in.
    if (record->gcode != nullptr)
        record->gcode->releaseStates();
    slicer::VTStates states = record->commands->getVTStates(*record->printer, mColoringType);
    const GCodeColoring coloring = gcodeColoring(mColoringType, *record->commands, *record->printer, states);
    // The range was taken from the states before this step; now their values are mapped from min
    // to max onto the colour table's entries.
    states.map(coloring.min, coloring.max, static_cast<int>(GCodeLegendItemFactory::colorTableSize));
    if (record->gcode != nullptr)
        record->gcode->setStates(std::move(states));
    mLegendModel->setLegendType(mColoringType, coloring.min, coloring.max, coloring.colors);
    // The table is built from the legend's full list of items, so it must be made before the rows
    // are reduced at the end.
    const DynamicArray<glm::vec4> table = GCodeLegendItemFactory::createColorMap(mColoringType, mLegendModel->items());
    forEachGCodeObject([&table](GcodeObject& gcode) {
        // The table becomes an image as wide as it has colours and one pixel high. It is bound to
        // unit 1 of all trays' objects, although the new states went to the active one alone.
        auto image = std::make_shared<_3d::BitmapImage>(table, static_cast<unsigned>(table.size()), 1, 1);
        image->setSamplerName("ColorSampler");
        gcode.setTexture(image, 1);
    });
    // Depending on the colouring, either just the named rows stay, or the names serve as a filter
    // on the list.
    if (coloring.namedRowsOnly)
        mLegendModel->keepItems(coloring.names);
    else
        mLegendModel->filterItems(coloring.names);
}

// Acts only when the combined state flips. Each panel then shows if its own switch is on too, so
// closing and reopening the page brings back the same panels.
void GCodeHandler::updatePanelsVisibility()
{
    const bool enabled = mGCodePageActive && hasActiveGCode();
    if (enabled == mItemsEnabled)
        return;
    mItemsEnabled = enabled;
    mLegendModel->setVisible(enabled && mShowLegend);
    mStatsModel->setVisible(enabled && mShowStatistics);
    mTextModel->setVisible(enabled && mShowGCodeText);
    mLayerPauseModel->setVisible(enabled && mShowLayerPauses);
    mExtruderHandler->setVisible(enabled && mShowExtruderStatistics);
    if (mRibbon == nullptr)
        return;
    for (const char* category : {"Display", "Coloring", "Info Panels"})
        mRibbon->setCategoryItemsEnabled(QString::fromLatin1(category), enabled);
    // Comes after the categories were switched as a whole, so that its decision on the roundness
    // and contour items stands.
    updateHQShaderItemsEnabled(mUseHQShaders);
}

// Gives each G-code object its own Y axis as seen from the camera. The view matrix is the inverse
// of the camera's placement. With camera and object unrotated the result is (0, 1, 0); a camera
// turned 90 degrees about Z gives (1, 0, 0).
void GCodeHandler::updatePassModelView(_3d::Camera<float>* camera)
{
    if (camera == nullptr)
        return;
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), camera->position()) * glm::mat4_cast(camera->rotation());
    const glm::mat4 view = glm::inverse(placement);
    forEachGCodeObject([&view](GcodeObject& gcode) {
        const glm::mat4 m = view * gcode.absoluteTransform().matrix();
        // The fourth component 0 makes this a direction, so the translation in m has no effect.
        glm::vec3 up = glm::vec3(m * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
        const float length = glm::length(up);
        // Scaling in the object's transform changes the length: a scale of 2 gives (0, 2, 0),
        // which is brought back to 1. A zero or infinite length is left undivided.
        if (length > 0.0f && std::isfinite(length))
            up /= length;
        if (_3d::GCodePassParams* params = gcode.firstPassParams())
            params->setWorldUp(up);
    });
}

// Gives the active record's command tree for changing, or null if there is none. The record stays
// the owner, so the pointer must not be kept beyond the edit. After the change, one of the pause
// notices below has to follow, so that the panels read the tree again.
slicer::PrinterCommands* GCodeHandler::commandsForEdit()
{
    PrinterData* record = mPrinterHandler->activePrinter();
    if (record == nullptr || record->commands == nullptr)
        return nullptr;
    // An upload may still be writing these commands on another thread: it keeps them as they are.
    if (record->commands.use_count() > 1)
        record->commands = std::make_shared<slicer::PrinterCommands>(*record->commands);
    // The text panel lists the leaves of the tree about to change: it lists them again.
    mTextModel->onTreeChanging();
    return record->commands.get();
}

// At position 7, a pause inserted at 5 or 7 moves the preview to 8, while one inserted at 9 leaves
// it at 7. The record must be corrected before updateActiveGCode(), which restores the view from
// it.
void GCodeHandler::onLayerPauseAdded(unsigned, std::uint64_t positionInLayer)
{
    // The positions from the pause's on move on by one, so that the preview stays on its command;
    // the layer's start stays where it is.
    if (PrinterData* record = mPrinterHandler->activePrinter())
        if (record->layerPosition >= 1 && record->layerPosition >= positionInLayer)
            ++record->layerPosition;
    updateActiveGCode();
}

// The reverse of adding: with the pause at 5, position 8 becomes 7. Position 5 itself stays and
// now holds the command that followed the pause. The comparison also keeps the unsigned value from
// dropping below zero.
void GCodeHandler::onLayerPauseRemoved(unsigned, std::uint64_t positionInLayer)
{
    if (PrinterData* record = mPrinterHandler->activePrinter())
        if (record->layerPosition > positionInLayer && record->layerPosition >= 1)
            --record->layerPosition;
    updateActiveGCode();
}

// A comment changes neither the number of commands nor any movement, so refreshing the text is
// enough and the states are not rebuilt.
void GCodeHandler::onLayerPauseCommentChanged(unsigned, const std::string&)
{
    if (PrinterData* record = mPrinterHandler->activePrinter())
        mTextModel->updateGCodeText(std::shared_ptr<const slicer::PrinterCommands>(record->commands));
}

void GCodeHandler::onLayerIndexChanged(unsigned layer)
{
    mLayerPauseModel->onLayerIndexChanged(layer, false);
}

// Saves the view in the active record, so that updateActiveGCode() can restore it when the tray is
// shown again, and then brings the extruder and text panels to the command at this index.
void GCodeHandler::onLayerPositionChanged(const GCodeRangeHandler::StateManager& manager, StateIndex index)
{
    if (PrinterData* record = mPrinterHandler->activePrinter()) {
        record->layerRangeStart = mRangeHandler->layerRangeStart();
        record->layerRangeEnd = mRangeHandler->layerRangeEnd();
        record->layerPosition = mRangeHandler->layerPosition();
    }
    mExtruderModel->update(manager, index);
    mTextModel->onLayerPositionChanged(manager, index);
}

void GCodeHandler::onExtruderPositionChanged(const GCodeRangeHandler::StateManager&, const glm::vec3& position)
{
    mExtruderHandler->onExtruderPositionChanged(position);
}

} // namespace tarn::app
