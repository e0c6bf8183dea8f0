/*
 * Selects or deselects project objects with a rectangle dragged in the graphics view, and offers
 * "Select All" and "Select None" actions. Activation fetches the gizmo that draws the band and
 * connects the mouse handlers to the layer's pick handler; deactivation undoes both. A press
 * records the start position, the model under it and the direction (left selects, right
 * deselects), moves stretch the band, and the release passes the rectangle to applyRectangle. At
 * most one of mSelecting and mDeselecting is set; both are clear between drags, and applyRectangle
 * reads mSelecting as the state to give.
 */
#include "tarnAppCore/objectTools/RectangleSelectionTool.h"

#include <algorithm>
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/Assert.h"
#include "render/scene/AssetManager.h"
#include "render/scene/PickResult.h"
#include "render/scene/cameras/Camera.h"
#include "mesh/MeshGraph.h"
#include "render/scene/meshes/Mesh.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/RectangleSelectionGizmo.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/settings/EnumInternalData.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

namespace {

constexpr int LeftButton = 1;
constexpr int RightButton = 4;

// A screen rectangle, borders included, y from the bottom.
struct ScreenRect {
    // min must not exceed max in either component, or contains is false for every point;
    // applyRectangle sorts the two drag corners for this reason.
    glm::vec2 min;
    glm::vec2 max;
    bool contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Window coordinates of a world point, or false for a point on or behind the eye's plane.
bool toScreen(const glm::mat4& viewProjection, const glm::vec4& viewport, const glm::vec3& point, glm::vec2& out)
{
    // w has to be checked before the division, because a point behind the eye would otherwise be
    // mirrored onto the screen. The negated comparison also rejects NaN. On false, out is left
    // unset.
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    if (!(clip.w > 0.0f))
        return false;
    const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    // Maps -1..1 to the viewport: with a viewport at 0, 0 of 800 x 600, the point (0.5, -0.5)
    // lands at (600, 150). Depth is ignored, so a point beyond the far plane still gets a
    // position.
    out = glm::vec2(viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.z, viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.w);
    return true;
}

bool isObjectOrReference(const ProjectObject& object)
{
    return object.objectType() == ProjectObjectType::Object || object.objectType() == ProjectObjectType::Reference;
}

} // namespace

RectangleSelectionTool::RectangleSelectionTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent)
{
    addProperty(new VerticalSpacerPropertyItem(nullptr, false, 24));

    auto* mode = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    mode->setName(QStringLiteral("SelectionMode"));
    mode->setViewName(QStringLiteral("Selection Mode"));
    mode->setToolTip(QStringLiteral("Inclusion options"));
    DynamicArray<EnumInternalData> choices;
    // The entries, the icons below and the current index go by the same order: 0 is touching, 1 is
    // whole.
    choices.push_back(EnumInternalData{0, SelectTouching, false, QStringLiteral("Select Touching")});
    choices.push_back(EnumInternalData{1, SelectWhole, false, QStringLiteral("Select Whole")});
    mode->setEnumData(choices);
    mode->setIcons({"touching.svg", "allvertices.svg"});
    mode->setCurrentIndex(0);
    addProperty(mode);

    auto* all = new ActionPropertyItem(nullptr);
    all->setName(QStringLiteral("SelectAll"));
    all->setViewName(QStringLiteral("Select All"));
    all->setCategory(QStringLiteral("Actions"));
    addProperty(all);
    connect(all, this, &RectangleSelectionTool::selectAllClicked);

    auto* none = new ActionPropertyItem(nullptr);
    none->setName(QStringLiteral("SelectNone"));
    none->setViewName(QStringLiteral("Select None"));
    none->setCategory(QStringLiteral("Actions"));
    addProperty(none);
    connect(none, this, &RectangleSelectionTool::selectNoneClicked);
}

// The pick handler's signals hold a pointer to this tool, so they must be disconnected before it
// goes. After a normal deactivation mLayer and mGizmo are already null and both steps do nothing.
RectangleSelectionTool::~RectangleSelectionTool()
{
    connectLayer(false);
    if (mGizmo != nullptr)
        mGizmo->reset();
}

// Prefers the item's value and falls back to its index, which fits only while the mode constants
// equal the entry positions. A missing item means touching; an unknown mode is reported and
// treated as touching.
int RectangleSelectionTool::getSelectionMode() const
{
    int mode = SelectTouching;
    if (const auto* choices = dynamic_cast<const ChoicesPropertyItem*>(propertyItem(QStringLiteral("SelectionMode")))) {
        const QVariant value = choices->value();
        mode = value.isValid() ? value.toInt() : choices->currentIndex();
    }
    if (mode != SelectTouching && mode != SelectWhole) {
        reportAssertion("false", fmt::format("Unhandled selection mode: {}", mode));
        return SelectTouching;
    }
    return mode;
}

// mLayer keeps the layer that was connected, so that disconnecting addresses that same layer and
// not whichever one the scene handler returns by then. It is null while disconnected, which makes
// a repeated disconnect harmless. Without a layer the tool receives no mouse events.
void RectangleSelectionTool::connectLayer(bool connect)
{
    if (connect) {
        mLayer = mApplication.sceneHandler().graphicsLayer();
        if (mLayer == nullptr)
            return;
        _3d::PickHandler<float>& handler = mLayer->pickHandler();
        handler.mousePress.connect<&RectangleSelectionTool::onMousePress>(this);
        handler.mouseRelease.connect<&RectangleSelectionTool::onMouseRelease>(this);
        handler.mouseClick.connect<&RectangleSelectionTool::onMouseClick>(this);
        handler.mouseMove.connect<&RectangleSelectionTool::onMouseMove>(this);
        return;
    }
    if (mLayer == nullptr)
        return;
    _3d::PickHandler<float>& handler = mLayer->pickHandler();
    handler.mousePress.disconnect<&RectangleSelectionTool::onMousePress>(this);
    handler.mouseRelease.disconnect<&RectangleSelectionTool::onMouseRelease>(this);
    handler.mouseClick.disconnect<&RectangleSelectionTool::onMouseClick>(this);
    handler.mouseMove.disconnect<&RectangleSelectionTool::onMouseMove>(this);
    mLayer = nullptr;
}

void RectangleSelectionTool::onActivated()
{
    TarnTool::onActivated();
    TARN_ASSERT(mGizmo == nullptr, "Gizmo should be nullptr");
    mGizmo = AssetManager::get<RectangleSelectionGizmo>().get();
    // The selection handler goes on: a click (a press and release without a drag between them)
    // selects as it does without the tool; the tool takes the drags.
    connectLayer(true);
}

void RectangleSelectionTool::onDeactivated(ToolApplyMode mode)
{
    TarnTool::onDeactivated(mode);
    if (TARN_ASSERT(mGizmo != nullptr, "Gizmo should not be nullptr"))
        mGizmo->reset();
    mGizmo = nullptr;
    // Clears a drag that was cut short, so that the next activation does not start in the middle
    // of one.
    mSelecting = false;
    mDeselecting = false;
    mDragged = false;
    mPressedModel = nullptr;
    connectLayer(false);
}

// Claims left and right button events and keeps the camera from reacting to them. Events that
// report another button, or none, are left untouched for others.
bool RectangleSelectionTool::take(_3d::PickEvent<float>& event)
{
    if (event.button != LeftButton && event.button != RightButton)
        return false;
    event.accepted = true;
    event.cameraBlock = true;
    return true;
}

ProjectObject* RectangleSelectionTool::candidate(_3d::Model<float>* model)
{
    ProjectObject* object = ProjectObject::asProjectObject(model);
    if (object == nullptr || !isObjectOrReference(*object) || !object->selectable() || !object->absoluteVisible()
        || object->hasRemovedFlag())
        return nullptr;
    return object;
}

void RectangleSelectionTool::onMousePress(_3d::PickEvent<float>& event)
{
    if (!take(event) || mGizmo == nullptr)
        return;
    // A second button pressed during a drag does not change the direction, but the start position
    // and pressed model below are taken anew from that press.
    if (!mSelecting && !mDeselecting) {
        mSelecting = event.button == LeftButton;
        mDeselecting = event.button == RightButton;
        mDragged = false;
    }
    mGizmo->reset();
    mGizmo->updateRect(event);
    mPressPosition = glm::vec2(event.x, event.y);
    mPressedModel = event.result.model;
}

void RectangleSelectionTool::onMouseMove(_3d::PickEvent<float>& event)
{
    // A drag in progress owns every move, whichever buttons the move reports (a move may report
    // none), so that the band follows the pointer and the camera stays put.
    if (mSelecting || mDeselecting) {
        event.accepted = true;
        event.cameraBlock = true;
        // There is no distance threshold: one move event between press and release is enough to
        // make it a drag.
        mDragged = true;
        if (mGizmo != nullptr)
            mGizmo->updateRect(event);
        return;
    }
    take(event);
}

void RectangleSelectionTool::onMouseClick(_3d::PickEvent<float>& event)
{
    take(event);
}

void RectangleSelectionTool::onMouseRelease(_3d::PickEvent<float>& event)
{
    if (!take(event) || mGizmo == nullptr || (!mSelecting && !mDeselecting))
        return;
    // Without a drag the press and release are a click, which the selection handler answers.
    if (!mDragged) {
        mSelecting = false;
        mDeselecting = false;
        mPressedModel = nullptr;
        mGizmo->reset();
        return;
    }
    const int mode = getSelectionMode();
    if (mode == SelectTouching) {
        // applyRectangle tests vertices, so a band drawn inside one large face would touch
        // nothing. The models under the two corners are therefore handled directly. If both are
        // the same object, the second pass finds it already in the wanted state.
        for (_3d::Model<float>* corner : {mPressedModel, event.result.model})
            if (ProjectObject* object = candidate(corner); object != nullptr && object->selected() != mSelecting)
                object->setSelected(mSelecting);
    }
    // Must run before the flags are cleared, since it reads mSelecting to tell selecting from
    // deselecting.
    applyRectangle(mPressPosition, glm::vec2(event.x, event.y), mode);
    mSelecting = false;
    mDeselecting = false;
    mDragged = false;
    mPressedModel = nullptr;
    mGizmo->reset();
}

// Changes only objects that the rectangle catches; the others keep their state, so successive
// drags add to or take from the selection.
void RectangleSelectionTool::applyRectangle(const glm::vec2& from, const glm::vec2& to, int mode)
{
    ProjectBase* project = mApplication.services().projectHandler().activeProject();
    if (project == nullptr)
        return;
    const _3d::Camera<float>& camera = mApplication.sceneHandler().cameraHandler().camera();
    const glm::vec4 viewport = camera.viewportRect().vector();
    const glm::mat4 viewProjection = camera.viewProjection(viewport);
    // The drag may go in any direction: from (300, 50) to (100, 200) gives min (100, 50) and max
    // (300, 200).
    const ScreenRect rect{glm::min(from, to), glm::max(from, to)};

    // Candidates are collected first, so that selection changes happen after the walk over the
    // project. Objects without a mesh graph are dropped here because the loop below dereferences
    // it.
    DynamicArray<ProjectObject*> candidates;
    project->for_each([&candidates](ProjectObject* object) {
        if (ProjectObject* usable = candidate(object);
            usable != nullptr && usable->mesh() != nullptr && usable->mesh()->graph() != nullptr)
            candidates.push_back(usable);
    });

    for (ProjectObject* object : candidates) {
        // The box's screen bounds decide first, when all its corners lie in front of the eye.
        const AABBox3T<float> box = object->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
        if (box.isEmpty())
            continue;
        bool allInFront = true;
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose min or max per axis: 5 (binary 101) is max x, min y,
            // max z.
            const glm::vec3 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                              (corner & 4) ? box.max.z : box.min.z);
            glm::vec2 screen;
            if (!toScreen(viewProjection, viewport, p, screen)) {
                // With a corner behind the eye the bounds are incomplete and must not reject the
                // object; the vertices decide instead.
                allInFront = false;
                break;
            }
            low = glm::min(low, screen);
            high = glm::max(high, screen);
        }
        // This test can only reject. The comparisons are strict because the rectangle includes its
        // borders.
        if (allInFront && (high.x < rect.min.x || low.x > rect.max.x || high.y < rect.min.y || low.y > rect.max.y))
            continue;

        const _3d::Transform<float> world = object->absoluteTransform();
        const auto& graph = *object->mesh()->graph();
        bool touching = false;
        bool whole = true;
        for (const auto vertex : graph.vertices()) {
            glm::vec2 screen;
            // A vertex behind the eye counts as outside, so it rules out "Select Whole" but not
            // "Select Touching".
            const bool inside = toScreen(viewProjection, viewport, world.apply(graph.point(vertex)), screen)
                                && rect.contains(screen);
            if (mode == SelectTouching && inside) {
                touching = true;
                break;
            }
            if (mode == SelectWhole && !inside) {
                whole = false;
                break;
            }
        }
        // Without vertices the loop never clears whole, so an empty mesh has to be excluded
        // explicitly.
        const bool counts = mode == SelectTouching ? touching : (whole && graph.n_vertices() > 0);
        if (counts && object->selected() != mSelecting)
            object->setSelected(mSelecting);
    }
}

void RectangleSelectionTool::selectAllClicked(const QVariant&)
{
    ProjectBase* project = mApplication.services().projectHandler().activeProject();
    if (project == nullptr)
        return;
    // Hidden objects and removed references kept for undo are not offered to the user.
    project->for_each([](ProjectObject* object) {
        // Wider than candidate(): any selectable type except the printer qualifies, not just
        // objects and references.
        if (object->selectable() && object->objectType() != ProjectObjectType::Printer && object->absoluteVisible()
            && !object->hasRemovedFlag())
            object->setSelected(true);
    });
}

void RectangleSelectionTool::selectNoneClicked(const QVariant&)
{
    ProjectBase* project = mApplication.services().projectHandler().activeProject();
    if (project == nullptr)
        return;
    project->for_each([](ProjectObject* object) {
        // Visibility is not checked here, so hidden objects lose their selection too.
        if (object->selectable())
            object->setSelected(false);
    });
    // The project can be selected itself and is cleared separately from the objects it holds.
    if (project->selectable())
        project->setSelected(false);
}

} // namespace tarn::app
