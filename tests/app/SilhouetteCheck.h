#pragma once

#include <array>
#include <vector>

#include <QImage>
#include <QRect>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/scene/cameras/Viewport.h"

// Where a model is drawn in a window picture, from the camera's matrix and the model's world
// triangles, and how a picture with the model differs from one without it inside and outside that
// silhouette. Kept here until the render tests' coverage mask is shared.
namespace tarn::test {

using WorldTriangle = std::array<glm::vec3, 3>;

// One flag per pixel of a picture of the given size (row by row, top row first): whether a pixel
// centre lies in the projection of any triangle. The viewport's y counts from the bottom of the
// picture.
std::vector<unsigned char> silhouetteMask(const std::vector<WorldTriangle>& triangles, const glm::mat4& viewProjection,
                                          const _3d::ViewportRect& viewport, QSize size);

struct SilhouetteDifference {
    int inside = 0;
    int insideDiffering = 0;
    int outside = 0;
    int outsideDiffering = 0;
    double insideShare() const { return inside > 0 ? double(insideDiffering) / inside : 0.0; }
    double outsideShare() const { return outside > 0 ? double(outsideDiffering) / outside : 0.0; }
};

// Compares the pictures within the region, leaving out the excluded rectangles and a band of the
// given width on either side of the silhouette's edge. A pixel differs when any channel differs by
// more than the tolerance.
SilhouetteDifference compareSilhouette(const QImage& withModel, const QImage& withoutModel,
                                       const std::vector<unsigned char>& mask, const QRect& region,
                                       const std::vector<QRect>& excluded, int band = 2, int tolerance = 2);

} // namespace tarn::test
