#pragma once

#include <QPointer>

#include "render/view/GraphicsLayer.h"

namespace tarn::app {

class GizmoScene;

// Makes the gizmo assets available (the asset category "GizmoHandler") and sets up the four
// gizmos the whole program shares, the asset manager's per-type instances: the general transform
// gizmo, the rectangle selection gizmo, the pivot box and the plane gizmo. It owns none of them.
// The scene handler makes one, gives it the scene and then the graphics layer, and deletes it
// with itself. GUI thread.
class GizmoHandler {
public:
    // Loads the assets.
    GizmoHandler();
    // Takes the shared gizmos out of the layer (ending what they listen to there), lets them forget
    // the scene and unloads the assets; the gizmos themselves live on until the program ends.
    ~GizmoHandler();
    GizmoHandler(const GizmoHandler&) = delete;
    GizmoHandler& operator=(const GizmoHandler&) = delete;

    // Both lists, images first; "Could not load all assets of GizmoHandler" when either failed.
    void loadAssets();
    void unloadAssets();
    // Gives each shared gizmo the scene (making them on first use).
    void setApplication(GizmoScene& scene);
    // Registers the shared gizmos (hidden) on render layer 0; a null layer is a failed check.
    void addToGraphicsLayer(_3d::GraphicsLayer* graphicsLayer);
    _3d::GraphicsLayer* graphicsLayer() const { return mGraphicsLayer.data(); }

private:
    // Cleared by Qt when the layer goes first.
    QPointer<_3d::GraphicsLayer> mGraphicsLayer;
};

} // namespace tarn::app
