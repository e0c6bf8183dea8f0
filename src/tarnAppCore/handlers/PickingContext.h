#pragma once

#include <functional>

#include <glm/vec2.hpp>

#include "mesh/Line3.h"

namespace tarn::_3d {
class GraphicsLayer;
}

namespace tarn::app {

class ApplicationServices;
class KeyboardHandler;
class ProjectBase;
class ProjectObject;
class SelectionHandler;

// What the hover handlers and the object pickers need of the program: the graphics layer of the 3D
// view (null before the window has one), the project of the active page, the world ray through a
// point of the view (y from the bottom), the selection handler they pause, the keyboard handler
// whose Escape ends a wait, and a way to tell the project tree that an object's colour changed.
// The application installs one for the whole program; tests install their own.
struct PickingContext {
    std::function<_3d::GraphicsLayer*()> layer;
    std::function<ProjectBase*()> project;
    std::function<Line3T<float, false>(const glm::vec2&)> mouseRay;
    std::function<void(ProjectObject*)> objectColorChanged;
    SelectionHandler* selection = nullptr;
    KeyboardHandler* keyboard = nullptr;

    // The installed context; an empty one (no layer, no project) while none is.
    static const PickingContext& current();
    static void install(PickingContext context);
    static void uninstall();

    _3d::GraphicsLayer* graphicsLayer() const { return layer ? layer() : nullptr; }
    ProjectBase* activeProject() const { return project ? project() : nullptr; }
};

} // namespace tarn::app
