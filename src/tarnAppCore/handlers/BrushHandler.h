#pragma once

#include <functional>

namespace tarn::_3d {
class GraphicsLayer;
template <typename T>
class Model;
template <typename T>
struct PickEvent;
} // namespace tarn::_3d

namespace tarn::app {

// Shows the round brush cursor of the brush tools on the surface under the pointer: it writes the
// picked point ("BrushPosition") and the radius ("BrushRadius") into the technique parameters of
// the model under the pointer, whose passes draw the disc, and clears them when the pointer moves
// on. At most one model shows the brush. A brushed model that is destroyed is simply forgotten.
// One per program, activated by the tools that brush. GUI thread.
class BrushHandler {
public:
    // The function names the 3D view's graphics layer (null while there is none).
    explicit BrushHandler(std::function<_3d::GraphicsLayer*()> layer);
    ~BrushHandler();
    BrushHandler(const BrushHandler&) = delete;
    BrushHandler& operator=(const BrushHandler&) = delete;

    // Follows the pointer with and without a button held; nothing without a layer.
    void activate();
    // Stops following and clears the brush on the brushed model.
    void deactivate();
    void setRadius(float radius);
    float radius() const { return mRadius; }
    bool active() const { return mActiveLayer != nullptr; }
    _3d::Model<float>* brushedModel() const { return mBrushedModel; }

    void onMouseMove(_3d::PickEvent<float>& event);

private:
    void brush(_3d::Model<float>* model);
    void onBrushedModelDeleted(_3d::Model<float>* model);

    std::function<_3d::GraphicsLayer*()> mLayer;
    _3d::GraphicsLayer* mActiveLayer = nullptr;
    _3d::Model<float>* mBrushedModel = nullptr;
    float mRadius = 0.0f;
};

} // namespace tarn::app
