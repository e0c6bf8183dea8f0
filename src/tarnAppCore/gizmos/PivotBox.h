#pragma once

#include <array>
#include <memory>

#include <QPointer>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Signal.h"
#include "mesh/AABBox3.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GizmoBase.h"

namespace tarn::_3d {
template <typename T>
class SphereMesh;
template <typename T>
class BoxGridMesh;
template <typename T>
struct PickEvent;
} // namespace tarn::_3d

namespace tarn::app {

// The gizmo that chooses the pivot of a general transformation: a translucent box around the
// objects with 27 pivot points on it (index 9 ix + 3 iy + iz, each 0, 1 or 2 for the box's
// minimum, middle and maximum on that axis). A click selects a point; the selected point is always
// drawn, highlighted, the others only near the cursor, growing as it approaches. One shared
// instance exists. GUI thread.
class PivotBox : public GizmoBase {
public:
    using PivotSignal = Signal<void(const PivotBox&)>;
    static constexpr int PivotCount = 27;
    static constexpr int CenterPivot = 13;
    static const glm::vec4 PivotColor;
    static const glm::vec4 PivotHighlightColor;
    static const glm::vec4 BoxColor;
    static constexpr float BoxLineWidth = 2.0f;
    // The share of a point's screen-constant size.
    static constexpr float PointScale = 0.3f;

    PivotBox();
    // Leaves the signals it listens to.
    ~PivotBox() override;

    void activate();
    void deactivate();
    bool isActive() const { return mActive; }
    // Only while active: the box and the selected point, or nothing.
    void show();
    void hide();
    // Resets the box's own transform to the identity, stores the box and, when it is a valid
    // finite box, shows the box and places the points; otherwise hides it.
    void updatePivotBox(const AABBox3T<float>& box);
    void extractPivots(const AABBox3T<float>& box);
    // 0..26 (others are a failed check and change nothing).
    void setSelectedPivot(int index);
    int selectedPivot() const { return mSelectedPivot; }
    glm::ivec3 selectedPivotIndex() const;
    _3d::Transform<float> pivotTransform() const;
    _3d::Transform<float> absolutePivotTransform() const;
    AABBox3T<float> boundingBox() const;
    void setMinFadeDistance(float fraction) { mMinFadeDistance = fraction; }
    void setMaxFadeDistance(float fraction) { mMaxFadeDistance = fraction; }
    _3d::Model<float>* pivot(int index) const { return mPivots[std::size_t(index)]; }
    static glm::vec4 pivotColor(const _3d::Model<float>& point);

    void onPivotMouseClick(_3d::PickEvent<float>& event);
    void onGlobalMouseMove(_3d::PickEvent<float>& event);
    void onGlobalMouseLeave();
    void onTransformChanged(_3d::Model<float>* model);
    // The selected point keeps its size on screen while the camera moves.
    void onUpdateCamera(_3d::Camera<float>* camera);

    PivotSignal mSelectedPivotChanged;
    PivotSignal mPivotsUpdated;

private:
    static void setPivotColor(_3d::Model<float>& point, const glm::vec4& color);
    // The guarded inverses of the box's three axis lengths.
    glm::vec3 inverseAxisLengths() const;
    float pointScale(int index, bool fallback) const;
    // Through setTransform, so that the view takes the change over.
    static void scalePoint(_3d::Model<float>& point, const glm::vec3& scaling);
    void rescaleSelectedPivot();
    void connectCamera(bool connect);

    int mSelectedPivot = CenterPivot;
    bool mActive = false;
    float mMinFadeDistance = 0.0f;
    float mMaxFadeDistance = 0.1f;
    std::shared_ptr<_3d::SphereMesh<float>> mPivotMesh;
    // Children of the box, owned through the model tree.
    std::array<_3d::Model<float>*, PivotCount> mPivots{};
    std::shared_ptr<_3d::BoxGridMesh<float>> mBoxMesh;
    QPointer<_3d::GraphicsLayer> mActiveLayer;
    _3d::Camera<float>* mActiveCamera = nullptr;
};

} // namespace tarn::app
