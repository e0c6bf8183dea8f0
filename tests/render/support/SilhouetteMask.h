#pragma once

#include <cstdint>
#include <vector>

#include <QRect>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class QImage;

// Where a mesh shows in a picture of the 3D view, worked out on the CPU from its triangles, for
// tests that check a grabbed window against the scene: the silhouette mask and a comparison of two
// pictures inside and outside it. Needs nothing but the matrices and the triangles, so the view
// tests and the whole-program tests use it alike.
//
// Typical use, with a window grab of w x h pixels and the camera that drew it:
//   const glm::vec4 rect = camera.viewportRect().vector();
//   const auto mask = test::silhouetteMask(camera.viewProjection(rect), rect,
//                                          test::worldTriangles(mesh, model.absoluteTransform().matrix()), w, h, 2);
//   const auto counts = test::compareAroundSilhouette(mask, withModel, withModelHidden);
//   EXPECT_GE(counts.insideDifferingFraction(), 0.99); EXPECT_LE(counts.outsideDifferingFraction(), 0.005);
// (worldTriangles is in MeshTriangles.h; Camera::viewProjection is the matrix Camera::project uses.)
namespace tarn::test {

// The pixels a set of triangles covers in a picture of width x height pixels.
// Rows count from the top, as QImage has them: pixel (x, y) is covered[y * width + x].
struct SilhouetteMask {
    int width = 0;
    int height = 0;
    int bandPixels = 0;
    // 1 where the pixel's centre lies inside a projected triangle (inside the viewport), else 0.
    std::vector<std::uint8_t> covered;
    // 1 where a pixel of the other kind (covered or not) lies within bandPixels pixels (in x and in
    // y, the square around it): the uncertain strip along the silhouette's edge, on both sides.
    std::vector<std::uint8_t> band;

    bool covers(int x, int y) const { return covered[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0; }
    bool inBand(int x, int y) const { return band[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0; }
    // Covered pixels outside the band: the sure inside.
    int insideCount() const;
    // Pixels neither covered nor in the band: the sure outside.
    int outsideCount() const;
};

// viewProjection: the camera's projection x view (column-major, world to clip space, as GL takes
// it). viewport: the camera's viewport in window pixels as GL has it (x, y of its lower-left
// corner from the window's bottom-left, width, height); the picture is the whole window,
// width x height pixels. worldTriangles: three world points per triangle, one after the other
// (a size that is not a multiple of three ignores the rest). Triangles with a corner on or behind
// the eye plane (clip w <= 0) and degenerate ones are left out; coverage stops at the viewport.
// bandPixels: the width of the edge band (0 gives no band).
SilhouetteMask silhouetteMask(const glm::mat4& viewProjection, const glm::vec4& viewport,
                              const std::vector<glm::vec3>& worldTriangles, int width, int height,
                              int bandPixels = 2);

// Counts of a comparison of two pictures around a mask.
struct SilhouetteComparison {
    int insidePixels = 0;     // covered, outside the band
    int insideDiffering = 0;  // of those, where the pictures differ
    int outsidePixels = 0;    // neither covered nor in the band
    int outsideDiffering = 0; // of those, where the pictures differ

    // 0 when there are no such pixels.
    double insideDifferingFraction() const;
    double outsideDifferingFraction() const;
};

// Compares two pictures of the mask's size pixel by pixel: a pixel differs when its red, green or
// blue differs by more than tolerance (0 to 255). Band pixels are not counted. Pictures of another
// size than the mask compare nothing (all counts 0).
SilhouetteComparison compareAroundSilhouette(const SilhouetteMask& mask, const QImage& first, const QImage& second,
                                             int tolerance = 0);

// The same within region only (picture pixels, rows from the top), leaving out the pixels of the
// excluded rectangles: for a window whose panels stand over parts of the 3D view.
SilhouetteComparison compareAroundSilhouette(const SilhouetteMask& mask, const QImage& first, const QImage& second,
                                             const QRect& region, const std::vector<QRect>& excluded,
                                             int tolerance = 0);

} // namespace tarn::test
