/*
 * Turns pointer strokes on mesh objects into edits of their surface selections. A press records
 * which button is down, prepares the object's selection and passes the same event on to the move
 * handler, so one code path does the painting for presses and drags alike. That handler hands the
 * pick to the subclass's addSelection, which is all that the brush and the wand do differently.
 * The handlers live on the graphics layer's pick handler between subscribing and unsubscribing,
 * with mLayer as the record of the connection.
 */
#include "tarnAppCore/surfaceTools/SurfaceSelectionTool.h"


#include "tarnAppCore/application/TarnApplication.h"
#include "render/scene/PickHandler.h"
#include "render/scene/PickResult.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/BrushHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/surfaceTools/SurfaceSelections.h"
#include "tarnAppCore/surfaceTools/SurfaceToolItems.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

namespace {

// Compared with event.button. They are not Qt::MouseButton values, where the right button is 2, so
// the two must not be mixed.
constexpr int SurfaceSelectionLeftButton = 1;
constexpr int SurfaceSelectionRightButton = 4;
constexpr double SurfaceSelectionPi = 3.14159265358979323846;

} // namespace

SurfaceSelectionTool::SurfaceSelectionTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent)
{
}

// Subclass constructors call this last, after adding their own items, which keeps the clear button
// at the end of the panel.
void SurfaceSelectionTool::addClearSelectionItems()
{
    addProperty(surfacetoolitems::spacer());
    ActionPropertyItem* clear = surfacetoolitems::action(QStringLiteral("ClearSelection"), QStringLiteral("Clear Selection"),
                                                         QStringLiteral("Clear all surface selections"));
    addProperty(clear);
    connect(clear, this, &SurfaceSelectionTool::onClear);
}

// Disconnects here so that the pick handler keeps no connection to a destroyed tool; without a
// subscription the call does nothing. The qualified name spells out that no subclass override runs
// from a destructor.
SurfaceSelectionTool::~SurfaceSelectionTool()
{
    SurfaceSelectionTool::unsubscribeMouseEventHandlers();
}

// A non-null mLayer means already connected, so a second call cannot connect the handlers twice.
// With no graphics layer yet, mLayer stays null and a later call tries again.
void SurfaceSelectionTool::subscribeMouseEventHandlers()
{
    if (mLayer != nullptr)
        return;
    mLayer = mApplication.sceneHandler().graphicsLayer();
    if (mLayer == nullptr)
        return;
    _3d::PickHandler<float>& handler = mLayer->pickHandler();
    handler.mouseMove.connect<&SurfaceSelectionTool::onMouseMoveHandle>(this);
    handler.mousePress.connect<&SurfaceSelectionTool::onMousePressHandle>(this);
    handler.mouseRelease.connect<&SurfaceSelectionTool::onMouseReleaseHandle>(this);
    handler.mouseClick.connect<&SurfaceSelectionTool::onMouseClickHandle>(this);
}

// Disconnects from the layer remembered at subscription rather than asking the scene handler
// again, so the same pick handler is addressed. That layer must still exist at this point.
void SurfaceSelectionTool::unsubscribeMouseEventHandlers()
{
    if (mLayer == nullptr)
        return;
    _3d::PickHandler<float>& handler = mLayer->pickHandler();
    handler.mouseMove.disconnect<&SurfaceSelectionTool::onMouseMoveHandle>(this);
    handler.mousePress.disconnect<&SurfaceSelectionTool::onMousePressHandle>(this);
    handler.mouseRelease.disconnect<&SurfaceSelectionTool::onMouseReleaseHandle>(this);
    handler.mouseClick.disconnect<&SurfaceSelectionTool::onMouseClickHandle>(this);
    mLayer = nullptr;
}

void SurfaceSelectionTool::onActivated()
{
    // The pause is requested in this tool's name; onDeactivated has to pass the same pointer to
    // lift it.
    mApplication.selectionHandler().setPaused(this, true);
    TarnTool::onActivated();
}

void SurfaceSelectionTool::onDeactivated(ToolApplyMode mode)
{
    mApplication.selectionHandler().setPaused(this, false);
    TarnTool::onDeactivated(mode);
}

// Starts a stroke. A press that hits no project object returns before a button flag is set, so the
// moves that follow are ignored and stay with the camera.
void SurfaceSelectionTool::onMousePressHandle(_3d::PickEvent<float>& event)
{
    ProjectObject* object = ProjectObject::asProjectObject(event.result.model);
    if (object == nullptr)
        return;
    if (event.button == SurfaceSelectionLeftButton) {
        if (surfaceselections::isTarget(object)) {
            SelectionObject* selection = surfaceselections::findOrCreate(*object);
            // Only the left button replaces: a plain left press empties the old selection before
            // painting, while with Shift the new faces join those already there. A right press
            // never clears, since it removes from what exists.
            if (!surfaceselections::shiftHeld(mApplication))
                selection->clear();
        }
        mLeftButton = true;
    } else if (event.button == SurfaceSelectionRightButton) {
        mRightButton = true;
    }
    // Paints at the pressed point too, so a press without any drag already selects or removes
    // faces.
    onMouseMoveHandle(event);
}

// Applies one step of the stroke to whichever object is under the pointer now, so a drag can run
// from one object to the next and edit each one's own selection. Without a held button it leaves
// the event alone.
void SurfaceSelectionTool::onMouseMoveHandle(_3d::PickEvent<float>& event)
{
    if (!mLeftButton && !mRightButton)
        return;
    ProjectObject* object = ProjectObject::asProjectObject(event.result.model);
    if (!surfaceselections::isTarget(object)) {
        // The stroke goes on while the pointer is off a target, and the camera stays blocked so
        // that the view does not turn in mid-stroke.
        event.cameraBlock = true;
        return;
    }
    SelectionObject* selection = surfaceselections::find(*object);
    if (selection == nullptr) {
        // A right stroke over an object without a selection has nothing to remove, so none is
        // created for it.
        if (!mLeftButton) {
            event.cameraBlock = true;
            return;
        }
        selection = surfaceselections::create(*object);
    }
    // Removal wins when both buttons are held, because only the right flag is passed.
    addSelection(event, selection, mRightButton);
    if (selection->empty()) {
        // An empty selection is not kept: it goes when the last face is removed or when the pick
        // added none. The pointer must not be used afterwards; the next left move finds no
        // selection and creates a new one.
        delete selection;
    } else {
        selection->setVisible(true);
        selection->setSelected(true);
    }
    event.cameraBlock = true;
}

// Each button ends only its own part of the stroke; the other flag keeps its state.
void SurfaceSelectionTool::onMouseReleaseHandle(_3d::PickEvent<float>& event)
{
    if (event.button == SurfaceSelectionRightButton)
        mRightButton = false;
    else if (event.button == SurfaceSelectionLeftButton)
        mLeftButton = false;
}

void SurfaceSelectionTool::onMouseClickHandle(_3d::PickEvent<float>& event)
{
    event.accepted = true;
    event.cameraBlock = true;
}

void SurfaceSelectionTool::onClear(const QVariant&)
{
    if (ProjectBase* project = mApplication.services().project())
        surfaceselections::clearAll(*project);
}

BrushSurfaceSelectionTool::BrushSurfaceSelectionTool(TarnApplication& application, const std::string& id,
                                                     QObject* parent)
    : SurfaceSelectionTool(application, id, parent)
{
    DecimalPropertyItem* radius =
        surfacetoolitems::decimal(QStringLiteral("Radius"), QStringLiteral("Surface Selection Brush Radius"),
                                  QStringLiteral("Radius"), QString(), 5.0, 5.0, slicer::SlicerParameterType::Radius,
                                  slicer::SlicerParameterUnit::mm);
    radius->setMinValue(QVariant(0.0));
    radius->setMaxValue(QVariant(100.0));
    // Added before the connection below is made, and that handler reads the radius back through
    // the tool by name instead of using its argument.
    addProperty(radius);
    addClearSelectionItems();
    connect(radius, this, &BrushSurfaceSelectionTool::onRadiusValueChanged);
}

void BrushSurfaceSelectionTool::onActivated()
{
    SurfaceSelectionTool::onActivated();
    // The cursor gets the current radius before it is activated, so it does not appear with an
    // older size.
    mApplication.brushHandler().setRadius(float(surfacetoolitems::number(*this, QStringLiteral("Radius"), 5.0)));
    mApplication.brushHandler().activate();
}

void BrushSurfaceSelectionTool::onDeactivated(ToolApplyMode)
{
    mApplication.brushHandler().deactivate();
    SurfaceSelectionTool::onDeactivated(ToolApplyMode::Cancel);
}

// Reads the radius at every step, so a change of the item takes effect with the next pick.
void BrushSurfaceSelectionTool::addSelection(_3d::PickEvent<float>& event, SelectionObject* selection, bool remove)
{
    const float radius = float(surfacetoolitems::number(*this, QStringLiteral("Radius"), 5.0));
    selection->brushSelection(event.result, radius, remove);
}

void BrushSurfaceSelectionTool::onRadiusValueChanged(const QVariant&) const
{
    mApplication.brushHandler().setRadius(float(surfacetoolitems::number(*this, QStringLiteral("Radius"), 5.0)));
}

WandSurfaceSelectionTool::WandSurfaceSelectionTool(TarnApplication& application, const std::string& id, QObject* parent)
    : SurfaceSelectionTool(application, id, parent)
{
    // Angles are held in radians although the item's unit is degree: it starts at 0.0872665 (5
    // degrees), its default is 0.523599 (30 degrees) and the upper limit is pi (180 degrees).
    DecimalPropertyItem* threshold = surfacetoolitems::decimal(
        QStringLiteral("Threshold"), QStringLiteral("Surface Selection Threshold"), QStringLiteral("Angle threshold"),
        QString(), 0.0872665, 0.523599, slicer::SlicerParameterType::Angle, slicer::SlicerParameterUnit::degree);
    threshold->setMinValue(QVariant(0.0));
    threshold->setMaxValue(QVariant(SurfaceSelectionPi));
    BoolPropertyItem* absolute = surfacetoolitems::boolean(
        QStringLiteral("Absolute"), QStringLiteral("Absolute Iteration"),
        QStringLiteral("If checked, the selected angle deviation will be calculated from the original"), QString(), true,
        true);
    addProperty(absolute);
    addProperty(threshold);
    addClearSelectionItems();
}

void WandSurfaceSelectionTool::addSelection(_3d::PickEvent<float>& event, SelectionObject* selection, bool remove)
{
    // The fallback equals the item's starting value and is in radians as well.
    const float threshold = float(surfacetoolitems::number(*this, QStringLiteral("Threshold"), 0.0872665));
    const bool absolute = surfacetoolitems::flag(*this, QStringLiteral("Absolute"), true);
    selection->magicWandSelection(event.result, threshold, absolute, remove);
}

} // namespace tarn::app
