/*
 * Switches a part and the gizmo parts below it between the base colour and a brighter one, and
 * reads a technique's gizmo colour back.
 */
#include "tarnAppCore/gizmos/GizmoPart.h"

#include "core/Any.h"
#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "render/scene/techniques/RenderTechnique.h"

namespace tarn::app {

void GizmoPart::setHighlighted(bool highlighted)
{
    if (!mHighlightable)
        return;
    if (highlighted != mHighlighted) {
        mHighlighted = highlighted;
        // Derived from the stored base colour each time, so switching back and forth adds no
        // drift: 0.5 goes to 1.2 and back to exactly 0.5.
        const glm::vec4 color = highlighted ? mBaseColor + glm::vec4(HighlightOffset) : mBaseColor;
        if (const std::shared_ptr<_3d::RenderTechnique>& own = technique())
            own->set<_3d::GizmoPass>("Color", Any(color));
    }
    // Runs even when this part's own state is unchanged, so a child whose state differs is brought
    // into line.
    for_each_child([highlighted](_3d::Model<float>* child) {
        if (auto* part = dynamic_cast<GizmoPart*>(child))
            part->setHighlighted(highlighted);
    });
}

glm::vec4 GizmoPart::gizmoColor(const _3d::RenderTechnique* technique)
{
    if (technique == nullptr)
        return glm::vec4(0.0f);
    for (const auto& block : technique->params().passParams())
        if (auto* gizmo = dynamic_cast<const _3d::GizmoPassParams*>(block.get()))
            return gizmo->color();
    return glm::vec4(0.0f);
}

} // namespace tarn::app
