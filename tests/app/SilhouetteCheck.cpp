/*
 * Turns world triangles into a pixel mask and counts how two pictures differ inside and outside
 * it. silhouetteMask projects the corners to window coordinates and marks the pixel centres they
 * cover; compareSilhouette shrinks and grows that mask to leave out a band along its edge. Masks
 * and pictures share one layout, row by row from the top, so the mask must be built for the
 * pictures' size.
 */
#include "app/SilhouetteCheck.h"

#include <algorithm>
#include <cmath>

#include <glm/vec4.hpp>

namespace tarn::test {

namespace {

// Gives the window position with y counted from the bottom: ndc x 0 in a viewport 800 wide at x 0
// lands on 400. On false, window may be unset or not finite and must not be used.
bool toWindow(const glm::mat4& viewProjection, const _3d::ViewportRect& viewport, const glm::vec3& world,
              glm::vec2& window)
{
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    // Rejects points level with or behind the camera, and by its negated form a w that is not a
    // number.
    if (!(clip.w > 0.0f))
        return false;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    window = {(ndc.x * 0.5f + 0.5f) * viewport.width + viewport.x, (ndc.y * 0.5f + 0.5f) * viewport.height + viewport.y};
    return std::isfinite(window.x) && std::isfinite(window.y);
}

// Twice the signed area of a, b, p, positive when p lies left of a to b with y upwards: (0,0),
// (4,0), (0,3) give 12.
float edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The square neighbourhood's maximum (grow) or minimum (shrink) of a mask.
std::vector<unsigned char> spread(const std::vector<unsigned char>& mask, QSize size, int radius, bool grow)
{
    // Works along rows, then along columns of that result, which covers the full square: radius 2
    // takes 10 reads per pixel instead of 25.
    const int w = size.width();
    const int h = size.height();
    std::vector<unsigned char> rows(mask.size());
    std::vector<unsigned char> out(mask.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char v = grow ? 0 : 1;
            for (int d = -radius; d <= radius; ++d) {
                // Beyond the border the edge pixel repeats, so a silhouette running out of the
                // picture is not shrunk there.
                const int xx = std::clamp(x + d, 0, w - 1);
                v = grow ? std::max(v, mask[y * w + xx]) : std::min(v, mask[y * w + xx]);
            }
            rows[y * w + x] = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char v = grow ? 0 : 1;
            for (int d = -radius; d <= radius; ++d) {
                const int yy = std::clamp(y + d, 0, h - 1);
                v = grow ? std::max(v, rows[yy * w + x]) : std::min(v, rows[yy * w + x]);
            }
            out[y * w + x] = v;
        }
    return out;
}

} // namespace

std::vector<unsigned char> silhouetteMask(const std::vector<WorldTriangle>& triangles, const glm::mat4& viewProjection,
                                          const _3d::ViewportRect& viewport, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    std::vector<unsigned char> mask(std::size_t(std::max(0, w * h)), 0);
    for (const WorldTriangle& triangle : triangles) {
        // A triangle with any corner that cannot be projected is left out whole; nothing is
        // clipped at the camera.
        glm::vec2 p[3];
        if (!toWindow(viewProjection, viewport, triangle[0], p[0]) ||
            !toWindow(viewProjection, viewport, triangle[1], p[1]) ||
            !toWindow(viewProjection, viewport, triangle[2], p[2]))
            continue;
        const float area = edge(p[0], p[1], p[2]);
        // A triangle seen edge-on covers nothing and would divide by zero below.
        if (area == 0.0f)
            continue;
        const float minX = std::min({p[0].x, p[1].x, p[2].x});
        const float maxX = std::max({p[0].x, p[1].x, p[2].x});
        const float minY = std::min({p[0].y, p[1].y, p[2].y});
        const float maxY = std::max({p[0].y, p[1].y, p[2].y});
        const int x0 = std::max(0, int(std::floor(minX)));
        const int x1 = std::min(w - 1, int(std::ceil(maxX)));
        // Window y from the bottom: row r of the picture has its centre at h - r - 0.5.
        const int r0 = std::max(0, int(std::floor(h - maxY)));
        // The lowest window y gives the last row: with h 600 and y from 580 to 590, rows 10 to 20
        // are tested.
        const int r1 = std::min(h - 1, int(std::ceil(h - minY)));
        for (int r = r0; r <= r1; ++r)
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 c(x + 0.5f, h - r - 0.5f);
                // Dividing by the signed area makes all three weights non-negative inside for
                // either winding, so back faces count too.
                const float a = edge(p[1], p[2], c) / area;
                const float b = edge(p[2], p[0], c) / area;
                const float g = edge(p[0], p[1], c) / area;
                if (a >= 0.0f && b >= 0.0f && g >= 0.0f)
                    mask[std::size_t(r) * w + x] = 1;
            }
    }
    return mask;
}

SilhouetteDifference compareSilhouette(const QImage& withModel, const QImage& withoutModel,
                                       const std::vector<unsigned char>& mask, const QRect& region,
                                       const std::vector<QRect>& excluded, int band, int tolerance)
{
    SilhouetteDifference result;
    const QSize size = withModel.size();
    // A size mismatch returns zero counts, which also make both shares 0.0; callers should check
    // that inside and outside are above zero.
    if (withoutModel.size() != size || mask.size() != std::size_t(size.width() * size.height()))
        return result;
    // With band 2 and a mask starting at column 10, inner starts at 12 and outer at 8, so columns
    // 8 to 11 count for neither side.
    const std::vector<unsigned char> inner = spread(mask, size, band, false);
    const std::vector<unsigned char> outer = spread(mask, size, band, true);
    const QImage a = withModel.convertToFormat(QImage::Format_RGB32);
    const QImage b = withoutModel.convertToFormat(QImage::Format_RGB32);
    // Keeps the pixel reads and mask indices within the picture; a region wholly outside it counts
    // nothing.
    const QRect area = region.intersected(QRect(QPoint(0, 0), size));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::any_of(excluded.begin(), excluded.end(), [x, y](const QRect& r) { return r.contains(x, y); }))
                continue;
            const std::size_t i = std::size_t(y) * size.width() + x;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const bool differs = std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                                 std::abs(qBlue(p) - qBlue(q)) > tolerance;
            if (inner[i]) {
                ++result.inside;
                result.insideDiffering += differs ? 1 : 0;
            } else if (!outer[i]) {
                ++result.outside;
                result.outsideDiffering += differs ? 1 : 0;
            }
        }
    return result;
}

} // namespace tarn::test
