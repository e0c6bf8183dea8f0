#pragma once

#include <mutex>

namespace tarn::_3d {

class GraphicsLayer;

// What a renderer may reach of its layer from the render thread. Qt Quick may still be drawing
// with the renderer while the layer is being destroyed on the GUI thread: the layer lets go of
// the link first thing in its destructor, under the lock, so a request either reaches a whole
// layer or nothing.
class GraphicsLayerLink {
public:
    explicit GraphicsLayerLink(GraphicsLayer* layer) : mLayer(layer) {}

    // Asks the layer, when it is still there, to take the renderer's messages on its thread.
    void requestUpdates();
    // The layer's destructor calls it before anything else.
    void release();

private:
    std::mutex mMutex;
    GraphicsLayer* mLayer;
};

} // namespace tarn::_3d
