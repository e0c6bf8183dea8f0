#pragma once

#include <functional>

#include <QPointer>

#include <glm/vec4.hpp>

#include "core/DynamicArray.h"

namespace tarn::_3d {
class GraphicsLayer;
template <typename T>
class Model;
template <typename T>
struct PickEvent;
} // namespace tarn::_3d

namespace tarn::app {

class KeyboardHandler;
class ProjectBase;
class ProjectObject;

// The 3D view's own object interaction: the selectable object under the pointer is tinted with a
// shifted colour (drawn through its technique, never stored), a left click selects it (Control
// toggles it, Shift adds it), a plain left click on no object empties the active project's
// selection, and a right click selects it unless it is selected already and opens the context menu. It listens
// to the scene-level pick handler of the graphics layer, so it sees only what no model on the way
// up (a gizmo) took; tools that take clicks over pause it. GUI thread.
class SelectionHandler {
public:
    // The function names the project of the active page (null: none).
    SelectionHandler(KeyboardHandler& keyboardHandler, std::function<ProjectBase*()> activeProject);
    ~SelectionHandler();
    SelectionHandler(const SelectionHandler&) = delete;
    SelectionHandler& operator=(const SelectionHandler&) = delete;

    // Connects to the layer's scene-level pick handler; nothing without a layer. Once.
    void subscribe(_3d::GraphicsLayer* layer);

    // Pausing is per pauser: clicks are ignored while any pauser holds a pause (hovering still
    // tints). A pauser holds at most one pause; resuming without one changes nothing.
    void setPaused(const void* pauser, bool paused);
    bool paused() const { return !mPausers.empty(); }

    // The tint of a colour: a light colour (r + g + b above 0.1) darkened by 0.1, any other
    // lightened by 0.2; alpha kept, nothing clamped.
    static glm::vec4 highlightColor(const glm::vec4& color);

    ProjectObject* hoveredObject() const { return mHoveredObject; }
    const glm::vec4& hoveredOriginalColor() const { return mHoveredOriginalColor; }
    const glm::vec4& hoverColor() const { return mHoverColor; }

    // Called after a right click on a selectable object has made it part of the selection, with
    // the object and the pointer's position in the view (the object context menu opens there).
    using ContextMenuOpener = std::function<void(ProjectObject& object, float x, float y)>;
    void setContextMenuOpener(ContextMenuOpener opener) { mContextMenuOpener = std::move(opener); }

    void onMouseClick(_3d::PickEvent<float>& event);
    void onMouseHoverMove(_3d::PickEvent<float>& event);
    void onMouseHoverLeave(_3d::PickEvent<float>& event);
    void onMouseLeave();
    void onHoveredDeleted(ProjectObject* object);

private:
    void unsubscribe();
    // Takes the tint off the hovered object and forgets it.
    void leaveHovered();
    void watch(ProjectObject* object, bool connect);

    KeyboardHandler& mKeyboardHandler;
    std::function<ProjectBase*()> mActiveProject;
    ContextMenuOpener mContextMenuOpener;
    QPointer<_3d::GraphicsLayer> mLayer;
    ProjectObject* mHoveredObject = nullptr;
    DynamicArray<const void*> mPausers;
    glm::vec4 mHoveredOriginalColor{0.0f};
    glm::vec4 mHoverColor{0.0f};
};

} // namespace tarn::app
