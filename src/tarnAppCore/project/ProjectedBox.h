#pragma once

#include <QRectF>

#include <glm/vec4.hpp>

#include "mesh/AABBox3.h"
#include "render/scene/cameras/Camera.h"

namespace tarn::app {

// The rectangle that a box covers in a viewport (x, y, width, height; y from the viewport's
// bottom, as the camera projects): the projections of its eight corners, with y from the top of
// the viewport. Empty where the box is none, a corner lies behind the camera or a projection is
// not finite.
QRectF projectedBoxRect(const _3d::Camera<float>& camera, const glm::vec4& viewport, const AABBox3T<float>& box);

} // namespace tarn::app
