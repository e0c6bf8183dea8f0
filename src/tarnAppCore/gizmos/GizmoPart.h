#pragma once

#include <glm/vec4.hpp>

#include "render/scene/Model.h"

namespace tarn::app {

// One node of a gizmo's model tree: it can light up while the mouse is over it (its gizmo-pass
// colour becomes the base colour plus 0.7 in every component, unclamped), can be turned to face
// the camera by its gizmo (billboard) and remembers the colour it was made with. Highlighting
// cascades to the children, which are gizmo parts too. GUI thread.
class GizmoPart : public _3d::Model<float> {
public:
    static constexpr float HighlightOffset = 0.7f;

    GizmoPart() = default;
    ~GizmoPart() override = default;

    void setHighlightable(bool highlightable) { mHighlightable = highlightable; }
    bool highlightable() const { return mHighlightable; }
    // Does nothing for a part that is not highlightable (its children are not visited either);
    // otherwise recolours the part when the state changes and passes the state to every child.
    void setHighlighted(bool highlighted);
    bool highlighted() const { return mHighlighted; }
    void setBillboard(bool billboard) { mBillboard = billboard; }
    bool billboard() const { return mBillboard; }
    // Does not touch the technique's colour: the part's maker sets both.
    void setBaseColor(const glm::vec4& color) { mBaseColor = color; }
    const glm::vec4& baseColor() const { return mBaseColor; }

    // The gizmo-pass colour of a technique (black without a gizmo pass).
    static glm::vec4 gizmoColor(const _3d::RenderTechnique* technique);

private:
    bool mHighlightable = false;
    bool mHighlighted = false;
    bool mBillboard = false;
    glm::vec4 mBaseColor{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace tarn::app
