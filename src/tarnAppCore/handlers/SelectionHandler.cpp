#include "tarnAppCore/handlers/SelectionHandler.h"

#include <algorithm>

#include "render/scene/PickResult.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

namespace {

constexpr int LeftButton = 1;
constexpr int RightButton = 4;

ProjectObject* pickedObject(const _3d::PickEvent<float>& event)
{
    return ProjectObject::asProjectObject(event.result.model);
}

} // namespace

SelectionHandler::SelectionHandler(KeyboardHandler& keyboardHandler, std::function<ProjectBase*()> activeProject)
    : mKeyboardHandler(keyboardHandler), mActiveProject(std::move(activeProject))
{
}

SelectionHandler::~SelectionHandler()
{
    watch(mHoveredObject, false);
    mHoveredObject = nullptr;
    unsubscribe();
}

void SelectionHandler::subscribe(_3d::GraphicsLayer* layer)
{
    if (layer == nullptr || layer == mLayer.data())
        return;
    unsubscribe();
    mLayer = layer;
    _3d::PickHandler<float>& handler = layer->pickHandler();
    handler.mouseClick.connect<&SelectionHandler::onMouseClick>(this);
    handler.mouseLeave.connect<&SelectionHandler::onMouseLeave>(this);
    handler.mouseHoverEnter.connect<&SelectionHandler::onMouseHoverMove>(this);
    handler.mouseHoverMove.connect<&SelectionHandler::onMouseHoverMove>(this);
    handler.mouseHoverLeave.connect<&SelectionHandler::onMouseHoverLeave>(this);
}

void SelectionHandler::unsubscribe()
{
    _3d::GraphicsLayer* layer = mLayer.data();
    mLayer.clear();
    if (layer == nullptr)
        return;
    _3d::PickHandler<float>& handler = layer->pickHandler();
    handler.mouseClick.disconnect<&SelectionHandler::onMouseClick>(this);
    handler.mouseLeave.disconnect<&SelectionHandler::onMouseLeave>(this);
    handler.mouseHoverEnter.disconnect<&SelectionHandler::onMouseHoverMove>(this);
    handler.mouseHoverMove.disconnect<&SelectionHandler::onMouseHoverMove>(this);
    handler.mouseHoverLeave.disconnect<&SelectionHandler::onMouseHoverLeave>(this);
}

void SelectionHandler::setPaused(const void* pauser, bool paused)
{
    const auto held = std::find(mPausers.begin(), mPausers.end(), pauser);
    if (paused && held == mPausers.end())
        mPausers.push_back(pauser);
    else if (!paused && held != mPausers.end())
        mPausers.erase(held);
}

glm::vec4 SelectionHandler::highlightColor(const glm::vec4& color)
{
    const float shift = color.r + color.g + color.b > 0.1f ? -0.1f : 0.2f;
    return {color.r + shift, color.g + shift, color.b + shift, color.a};
}

void SelectionHandler::watch(ProjectObject* object, bool connect)
{
    if (object == nullptr)
        return;
    if (connect)
        object->objectDeleted.connect<&SelectionHandler::onHoveredDeleted>(this);
    else
        object->objectDeleted.disconnect<&SelectionHandler::onHoveredDeleted>(this);
}

void SelectionHandler::leaveHovered()
{
    if (mHoveredObject == nullptr)
        return;
    mHoveredObject->clearHoverColor();
    watch(mHoveredObject, false);
    mHoveredObject = nullptr;
}

void SelectionHandler::onMouseHoverMove(_3d::PickEvent<float>& event)
{
    // Over empty space nothing is hovered; an object taken out of the scene under the pointer
    // (deleted by a key) loses its tint here as well, so none reappears with an undo.
    if (event.result.model == nullptr) {
        leaveHovered();
        return;
    }
    ProjectObject* object = pickedObject(event);
    if (mHoveredObject != nullptr && mHoveredObject != object)
        mHoveredObject->clearHoverColor();
    if (object == nullptr || !object->selectable())
        return;
    const glm::vec4 current = object->colors().currentColor;
    if (object == mHoveredObject) {
        // Still tinted from its own colour: nothing to do. Its colour changed meanwhile, or the
        // tint was taken off on the way over another model: tint it afresh.
        if (current == mHoveredOriginalColor && object->hoverColor() == mHoverColor)
            return;
    } else {
        watch(mHoveredObject, false);
        mHoveredObject = object;
        watch(mHoveredObject, true);
    }
    mHoveredOriginalColor = current;
    mHoverColor = highlightColor(current);
    object->setHoverColor(mHoverColor);
}

void SelectionHandler::onMouseHoverLeave(_3d::PickEvent<float>& event)
{
    // The leave of a model comes after the enter of the next: only the hovered object's own
    // leave ends its hover.
    ProjectObject* left = pickedObject(event);
    if (left != nullptr && left != mHoveredObject)
        return;
    leaveHovered();
}

void SelectionHandler::onMouseLeave()
{
    leaveHovered();
}

void SelectionHandler::onHoveredDeleted(ProjectObject* object)
{
    // Said while the object's own part is whole: nothing calls into what is left of it later.
    if (object != nullptr && object == mHoveredObject)
        mHoveredObject = nullptr;
}

void SelectionHandler::onMouseClick(_3d::PickEvent<float>& event)
{
    if (event.accepted || paused())
        return;
    ProjectObject* object = pickedObject(event);
    if (object == nullptr || !object->selectable()) {
        // A plain left click beside every object (on nothing, or on a model of the scene that is
        // no project object) empties the selection.
        if (object == nullptr && event.button == LeftButton && !mKeyboardHandler.isHeld(Qt::ControlModifier) && (mKeyboardHandler.keyModFlags() & Qt::ShiftModifier) == 0)
            if (ProjectBase* project = mActiveProject ? mActiveProject() : nullptr)
                project->deselectAll();
        return;
    }
    ProjectBase* project = object->parentProject();
    if (event.button == RightButton) {
        if (!object->selected() && project != nullptr)
            project->setSelectedObject(object);
        if (mContextMenuOpener)
            mContextMenuOpener(*object, event.x, event.y);
        return;
    }
    if (event.button != LeftButton)
        return;
    if (mKeyboardHandler.isHeld(Qt::ControlModifier))
        object->setSelected(!object->selected());
    else if ((mKeyboardHandler.keyModFlags() & Qt::ShiftModifier) != 0)
        object->setSelected(true);
    else if (project != nullptr)
        project->setSelectedObject(object);
}

} // namespace tarn::app
