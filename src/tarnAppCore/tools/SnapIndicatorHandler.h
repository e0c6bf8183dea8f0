#pragma once

#include <array>
#include <memory>

#include <glm/vec3.hpp>

#include "tarnAppCore/tools/Indicators.h"
#include "tarnAppCore/tools/SnapData.h"

namespace tarn::app {

class GizmoScene;

// What a translation drag aligned, shown in the 3D view: per snapped axis a translucent
// rectangle, framed by a line, in the plane where the dragged box meets its target, spanning both
// boxes, and small cubes at the centres that took part. Colours by world axis: x green, y (up)
// blue, z red. The models are in the scene's graphics layer only between show() and hide(), and
// meshes and transforms change only when their values do. Owned by the snap handler; GUI thread.
class SnapIndicatorHandler {
public:
    // Cube side per millimetre of camera distance.
    static constexpr float BaseBoxSize = 0.015f;

    explicit SnapIndicatorHandler(GizmoScene* scene);
    ~SnapIndicatorHandler();
    SnapIndicatorHandler(const SnapIndicatorHandler&) = delete;
    SnapIndicatorHandler& operator=(const SnapIndicatorHandler&) = delete;

    // Adds every model to the graphics layer (layer 0), all hidden.
    void show();
    // Takes them out of the layer again.
    void hide();
    bool shown() const { return mShown; }
    // The cube side becomes 0.015 times the multiplier (the camera's distance to the pivot).
    void setIndicatorSizeMult(float multiplier);
    float boxSize() const { return mBoxSize; }

    // `center` is where the dragged selection's box centre lies after snapping.
    void updateIndicators(const snap::SnapResult& result, const glm::vec3& center, bool snapX, bool snapY,
                          bool snapZ);
    void updateQuadX(const snap::SnapResult& result, const glm::vec3& center) { updateQuad(0, result, center); }
    void updateQuadY(const snap::SnapResult& result, const glm::vec3& center) { updateQuad(1, result, center); }
    void updateQuadZ(const snap::SnapResult& result, const glm::vec3& center) { updateQuad(2, result, center); }
    void updateEdgeCenter(BoxIndicator& cube, const snap::EdgeData* target);
    void updateDragCenter(BoxIndicator& cube, const snap::EdgeData* dragged, const glm::vec3& center);

    // The low and high point of a target segment per axis (its object's box centre for both when it
    // is a centre segment), and of a dragged segment moved by the centre.
    static void getMinMax(const snap::EdgeData& edge, glm::vec3& min, glm::vec3& max);
    static void getDraggedMinMax(const snap::EdgeData& edge, const glm::vec3& center, glm::vec3& min, glm::vec3& max);

    // By world axis 0 (x), 1 (y), 2 (z).
    QuadLineIndicator& quad(int axis) { return *mQuads[std::size_t(axis)]; }
    BoxIndicator& targetCenter(int axis) { return *mTargetCenters[std::size_t(axis)]; }
    BoxIndicator& draggedCenter(int axis) { return *mDraggedCenters[std::size_t(axis)]; }

private:
    void updateQuad(int axis, const snap::SnapResult& result, const glm::vec3& center);
    void hideAxis(int axis);
    static void placeCube(BoxIndicator& cube, const glm::vec3& at, float size);
    template <typename F>
    void forEachModel(F&& f);

    GizmoScene* mScene;
    std::array<std::unique_ptr<QuadLineIndicator>, 3> mQuads;
    std::array<std::unique_ptr<BoxIndicator>, 3> mTargetCenters;
    std::array<std::unique_ptr<BoxIndicator>, 3> mDraggedCenters;
    float mBoxSize = 0.0f;
    bool mShown = false;
};

} // namespace tarn::app
