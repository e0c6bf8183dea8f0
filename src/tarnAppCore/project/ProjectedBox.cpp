/*
 * Turns a 3D box into a screen rectangle by projecting its corners one by one and growing the
 * bounds, giving up with an empty rectangle at the first unusable corner.
 */
#include "tarnAppCore/project/ProjectedBox.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace tarn::app {

QRectF projectedBoxRect(const _3d::Camera<float>& camera, const glm::vec4& viewport, const AABBox3T<float>& box)
{
    if (!box.isProper())
        return {};
    qreal left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    // The three bits of the index choose min or max per axis: corner 5 (binary 101) takes max x,
    // min y, max z.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 point((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                              (corner & 4) ? box.max.z : box.min.z);
        const float depth = glm::dot(point - camera.position(), camera.forward());
        // Negated so that a NaN depth is rejected too.
        if (!(depth > 0.0f) || !std::isfinite(depth))
            return {};
        const glm::vec3 window = camera.project(point, viewport);
        if (!std::isfinite(window.x) || !std::isfinite(window.y))
            return {};
        const qreal x = window.x;
        // With a viewport height of 600, a window y of 450 becomes 150.
        const qreal y = viewport.w - window.y;
        left = first ? x : std::min(left, x);
        right = first ? x : std::max(right, x);
        top = first ? y : std::min(top, y);
        bottom = first ? y : std::max(bottom, y);
        first = false;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace tarn::app
