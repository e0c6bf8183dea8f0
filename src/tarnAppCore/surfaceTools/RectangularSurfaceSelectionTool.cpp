/*
 * Turns mouse events from the scene's pick handler into changes of surface selections. A press
 * stores the anchor point and the button and starts the gizmo's rectangle, each drag step works
 * through the project's target objects with the rectangle between anchor and cursor, and the
 * release ends the drag. Objects whose projected box misses the rectangle are skipped; for the
 * others addRectSelection converts the rectangle to normalised device coordinates and leaves the
 * face test to the SelectionObject. The mouse handlers change no selection unless onActivated has
 * fetched the gizmo, and mLayer records whether they are connected.
 */
#include "tarnAppCore/surfaceTools/RectangularSurfaceSelectionTool.h"

#include <array>
#include <vector>

#include <glm/mat4x4.hpp>

#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/Assert.h"
#include "render/scene/AssetManager.h"
#include "render/scene/PickHandler.h"
#include "render/scene/PickResult.h"
#include "render/scene/cameras/Camera.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/RectangleSelectionGizmo.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/settings/EnumInternalData.h"
#include "tarnAppCore/surfaceTools/SurfaceSelections.h"
#include "tarnAppCore/surfaceTools/SurfaceToolItems.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

namespace {

constexpr int RectSurfaceLeftButton = 1;
constexpr int RectSurfaceRightButton = 4;
// The object's box with its descendants, each mesh with its cached box.
constexpr unsigned RectSurfaceBoxFlags = 3;

// Both flags are set together, so that an event the tool uses is taken from other handlers and
// does not also drive the camera.
void markRectEventHandled(_3d::PickEvent<float>& event)
{
    event.accepted = true;
    event.cameraBlock = true;
}

// Touching edges count as overlap: x ranges 0..10 and 10..20 pass, 0..10 and 11..20 do not. Both
// axes must overlap.
bool rectsOverlap(const AABBox2T<float>& a, const AABBox2T<float>& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

} // namespace

RectangularSurfaceSelectionTool::RectangularSurfaceSelectionTool(TarnApplication& application, const std::string& id,
                                                                 QObject* parent)
    : TarnTool(application, id, parent)
{
    auto* mode = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    mode->setName(QStringLiteral("SelectionMode"));
    mode->setViewName(QStringLiteral("Selection Mode"));
    mode->setToolTip(QStringLiteral("Inclusion options"));
    DynamicArray<EnumInternalData> choices;
    const QStringList texts = getSelectionModeEnumStrings();
    // Index and value are the same number, so the current index can be used directly as the
    // selection mode. The icons below are matched to the texts by position.
    for (int i = 0; i < texts.size(); ++i)
        choices.push_back(EnumInternalData{i, i, false, texts[i]});
    mode->setEnumData(choices);
    DynamicArray<std::string> icons;
    for (const QString& icon : getSelectionModeEnumIcons())
        icons.push_back(icon.toStdString());
    mode->setIcons(icons);
    mode->setCurrentIndex(0);
    addProperty(mode);
    addProperty(surfacetoolitems::spacer());
    ActionPropertyItem* clear = surfacetoolitems::action(QStringLiteral("ClearSelection"), QStringLiteral("Clear Selection"),
                                                         QStringLiteral("Clear all surface selections"));
    addProperty(clear);
    connect(clear, this, &RectangularSurfaceSelectionTool::onClear);
}

RectangularSurfaceSelectionTool::~RectangularSurfaceSelectionTool()
{
    // The call is qualified because virtual dispatch no longer reaches a derived override during
    // destruction. The handlers hold a raw `this`, so they must be disconnected before the object
    // goes.
    RectangularSurfaceSelectionTool::unsubscribeMouseEventHandlers();
    if (mGizmo != nullptr)
        mGizmo->reset();
}

QStringList RectangularSurfaceSelectionTool::getSelectionModeEnumStrings()
{
    // The order is part of the contract: addRectSelection casts the chosen index straight to
    // _3d::FaceSelectionMode, so a reordered or inserted text would select another mode.
    return {QStringLiteral("Any Vertex"), QStringLiteral("All Vertices"), QStringLiteral("Centroid")};
}

QStringList RectangularSurfaceSelectionTool::getSelectionModeEnumIcons()
{
    return {QStringLiteral("anyertices.svg"), QStringLiteral("allvertices.svg"), QStringLiteral("centroid.svg")};
}

void RectangularSurfaceSelectionTool::subscribeMouseEventHandlers()
{
    // A non-null mLayer means the handlers are connected, so a second call does not connect them
    // twice. Without a graphics layer the tool stays unsubscribed and a later call can try again.
    if (mLayer != nullptr)
        return;
    mLayer = mApplication.sceneHandler().graphicsLayer();
    if (mLayer == nullptr)
        return;
    _3d::PickHandler<float>& handler = mLayer->pickHandler();
    handler.mousePress.connect<&RectangularSurfaceSelectionTool::onMousePress>(this);
    handler.mouseRelease.connect<&RectangularSurfaceSelectionTool::onMouseRelease>(this);
    handler.mouseMove.connect<&RectangularSurfaceSelectionTool::onMouseMove>(this);
}

void RectangularSurfaceSelectionTool::unsubscribeMouseEventHandlers()
{
    if (mLayer == nullptr)
        return;
    // The stored layer is used rather than asking the scene handler again, so the handlers are
    // removed from the very layer they were connected to.
    _3d::PickHandler<float>& handler = mLayer->pickHandler();
    handler.mousePress.disconnect<&RectangularSurfaceSelectionTool::onMousePress>(this);
    handler.mouseRelease.disconnect<&RectangularSurfaceSelectionTool::onMouseRelease>(this);
    handler.mouseMove.disconnect<&RectangularSurfaceSelectionTool::onMouseMove>(this);
    mLayer = nullptr;
}

void RectangularSurfaceSelectionTool::onActivated()
{
    TarnTool::onActivated();
    TARN_ASSERT(mGizmo == nullptr, "");
    // Only a raw pointer is kept, so the tool does not own the gizmo and depends on the asset
    // manager to keep it alive until onDeactivated drops the pointer.
    mGizmo = AssetManager::get<RectangleSelectionGizmo>().get();
}

void RectangularSurfaceSelectionTool::onDeactivated(ToolApplyMode)
{
    if (TARN_ASSERT(mGizmo != nullptr, "")) {
        mGizmo->reset();
        mGizmo = nullptr;
    }
    TarnTool::onDeactivated(ToolApplyMode::Cancel);
}

void RectangularSurfaceSelectionTool::onMousePress(_3d::PickEvent<float>& event)
{
    if (mGizmo == nullptr)
        return;
    if (event.button == RectSurfaceLeftButton || event.button == RectSurfaceRightButton) {
        markRectEventHandled(event);
        // The reset drops any rectangle left from an earlier drag, so that updateRect starts a new
        // one at this point. Pressing the second button during a drag therefore restarts the
        // rectangle with that button.
        mGizmo->reset();
        mGizmo->updateRect(event);
        mPressPoint = glm::vec2(event.x, event.y);
        mPressButton = event.button;
        return;
    }
    if (mGizmo->active())
        markRectEventHandled(event);
}

void RectangularSurfaceSelectionTool::onMouseMove(_3d::PickEvent<float>& event)
{
    if (mGizmo == nullptr || !mGizmo->active())
        return;
    // Drag steps may come without a button: the drag is the pressed button's.
    const int button = event.button != 0 ? event.button : mPressButton;
    // After a right press (4), a move that reports button 0 resolves to 4 and deselects. Once a
    // release has set mPressButton to 0, such a move resolves to 0 and stops here.
    if (button != RectSurfaceLeftButton && button != RectSurfaceRightButton)
        return;
    const bool remove = button == RectSurfaceRightButton;
    const bool extend = surfaceselections::shiftHeld(mApplication);
    AABBox2T<float> rect;
    rect.extend(mPressPoint);
    rect.extend(glm::vec2(event.x, event.y));

    ProjectBase* project = mApplication.services().project();
    const CameraHandler& cameraHandler = mApplication.sceneHandler().cameraHandler();
    const auto& camera = cameraHandler.camera();
    const glm::vec4 viewport = cameraHandler.mainViewport().rect().vector();
    // The targets are gathered before any is changed, because the loop below deletes selection
    // objects and may create them, which must not happen while for_each walks the project.
    std::vector<ProjectObject*> targets;
    if (project != nullptr) {
        project->for_each([&targets](ProjectObject* object) {
            if (surfaceselections::isTarget(object))
                targets.push_back(object);
        });
    }
    for (ProjectObject* object : targets) {
        const AABBox3T<float> box = object->absoluteBoundingBox(RectSurfaceBoxFlags);
        if (!box.isProper())
            continue;
        AABBox2T<float> screen;
        // The three bits of the counter choose minimum or maximum per axis, so 0 to 7 visit each
        // corner once: corner 5 is (max.x, min.y, max.z). The projected corners span a screen box
        // that allows a cheap test before single faces are looked at.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                  (corner & 4) ? box.max.z : box.min.z);
            const glm::vec3 projected = camera.project(point, viewport);
            screen.extend(glm::vec2(projected.x, projected.y));
        }
        if (!rectsOverlap(screen, rect))
            continue;
        SelectionObject* selection = surfaceselections::findOrCreate(*object);
        // A plain left drag starts from nothing at each step, so faces drop out again when the
        // rectangle shrinks. With Shift, or when removing, each step works on top of the existing
        // selection.
        if (!remove && !extend)
            selection->clear();
        addRectSelection(rect, selection, remove);
        // The selection may have been created just for this step or emptied by it; no empty
        // selection object is left under the mesh object.
        if (selection->empty())
            delete selection;
    }
    markRectEventHandled(event);
    mGizmo->updateRect(event);
}

void RectangularSurfaceSelectionTool::onMouseRelease(_3d::PickEvent<float>& event)
{
    if (mGizmo != nullptr && mGizmo->active())
        mGizmo->reset();
    mPressButton = 0;
    markRectEventHandled(event);
}

void RectangularSurfaceSelectionTool::addRectSelection(const AABBox2T<float>& rect, SelectionObject* selection,
                                                       bool remove)
{
    if (!TARN_ASSERT_TEXT(selection != nullptr, "selectionObject != nullptr", ""))
        return;
    const int mode = surfacetoolitems::whole(*this, QStringLiteral("SelectionMode"), 0);
    ApplicationView* view = mApplication.view();
    if (view == nullptr)
        return;
    const QRectF screen = view->screenRect();
    const float width = float(screen.width());
    const float height = float(screen.height());
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
    // before the divisions below.
    if (!(width > 0.0f) || !(height > 0.0f))
        return;
    const glm::mat4 projectionView =
        mApplication.sceneHandler().cameraHandler().camera().viewProjection(glm::vec4(0.0f, 0.0f, width, height));
    AABBox2T<float> ndc;
    // Maps 0..width to -1..1: with a width of 800, x = 200 gives -0.5 and x = 800 gives 1. Y needs
    // no flip because the rectangle already counts from the bottom.
    ndc.min = glm::vec2(2.0f * rect.min.x / width - 1.0f, 2.0f * rect.min.y / height - 1.0f);
    ndc.max = glm::vec2(2.0f * rect.max.x / width - 1.0f, 2.0f * rect.max.y / height - 1.0f);
    selection->rectangularSelection(ndc, projectionView, _3d::FaceSelectionMode(mode), remove);
}

void RectangularSurfaceSelectionTool::onClear(const QVariant&)
{
    if (ProjectBase* project = mApplication.services().project())
        surfaceselections::clearAll(*project);
}

} // namespace tarn::app
