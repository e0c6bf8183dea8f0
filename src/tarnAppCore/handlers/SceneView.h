#pragma once

#include <QCursor>
#include <QRectF>
#include <QSize>

namespace tarn::_3d {
class GraphicsLayer;
}

namespace tarn::app {

// What the interaction handlers need of the window that shows the 3D view: its graphics layer
// (null while the user interface has none), the view's rectangle, the window's size in pixels and
// the cursor over the view. The application's main window implements it.
class SceneView {
public:
    virtual ~SceneView() = default;

    virtual _3d::GraphicsLayer* sceneLayer() const = 0;
    // (0, 0, width, height) of the view.
    virtual QRectF sceneRect() const = 0;
    virtual QSize sceneWindowSize() const = 0;
    virtual void setSceneCursor(const QCursor& cursor) = 0;
};

} // namespace tarn::app
