/*
 * Projects world triangles into a byte mask of the pixels they cover, marks the strip along the
 * mask's edge, and counts where two pictures differ on either side of it. silhouetteMask runs the
 * stages in order: toPicture for the corners, fillTriangle for a triangle wholly in front of the
 * eye, then markBand once, since the band depends on the finished coverage. The comparison reads
 * the mask through covers and inBand, which do not check bounds, so it first requires pictures of
 * the mask's size and cuts the region to it.
 */
#include "render/support/SilhouetteMask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QImage>

namespace tarn::test {

namespace {

// A world point in window pixels, rows from the top; false when it lies on or behind the eye plane.
bool toPicture(const glm::mat4& viewProjection, const glm::vec4& viewport, int height, const glm::vec3& point,
               glm::vec2& picture)
{
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    // The negated comparison also refuses a NaN w, which a plain w <= 0 would let through.
    if (!(clip.w > 0.0f) || !std::isfinite(clip.w))
        return false;
    // After the division x runs from -1 to 1 across the viewport: with viewport.x 100 and
    // viewport.z 200, a value of 0 lands at 100 + 0.5 * 200 = 200.
    const float x = viewport.x + (clip.x / clip.w + 1.0f) * 0.5f * viewport.z;
    const float yUp = viewport.y + (clip.y / clip.w + 1.0f) * 0.5f * viewport.w;
    picture = glm::vec2(x, float(height) - yUp);
    return std::isfinite(picture.x) && std::isfinite(picture.y);
}

// Sets the pixels whose centres lie in the triangle. The bounds x0 to x1 and y0 to y1 are
// inclusive and must lie inside the mask, because the write below does not check them. It only
// ever writes 1, so overlapping triangles merge in any order.
void fillTriangle(SilhouetteMask& mask, const glm::vec2 (&p)[3], int x0, int y0, int x1, int y1)
{
    // Twice the signed area, whose sign follows the winding. Zero is turned away here because the
    // edge tests divide by it.
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (area == 0.0f || !std::isfinite(area))
        return;
    const int left = std::max(x0, int(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    const int right = std::min(x1, int(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    const int top = std::max(y0, int(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    const int bottom = std::min(y1, int(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // A centre exactly on an edge counts as inside, so two triangles that share an edge
            // leave no gap along it.
            const glm::vec2 c(float(x) + 0.5f, float(y) + 0.5f);
            const auto edge = [&](glm::vec2 a, glm::vec2 b) { return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y); };
            // Divided by the area, every edge function is positive inside whatever the winding.
            if (edge(p[0], p[1]) / area >= 0.0f && edge(p[1], p[2]) / area >= 0.0f && edge(p[2], p[0]) / area >= 0.0f)
                mask.covered[std::size_t(y) * std::size_t(mask.width) + std::size_t(x)] = 1;
        }
    }
}

// Reads only covered and writes only band, so marking one pixel cannot affect the next. With b = 2
// and a tall shape over columns 10 to 19, the band takes columns 8 to 11 and 18 to 21.
void markBand(SilhouetteMask& mask)
{
    const int b = mask.bandPixels;
    if (b <= 0)
        return;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            const bool here = mask.covers(x, y);
            bool near = false;
            for (int dy = -b; dy <= b && !near; ++dy) {
                const int ny = y + dy;
                // Neighbours beyond the picture are skipped, not taken as uncovered, so a shape
                // cut off by the picture's border gets no band along that border.
                if (ny < 0 || ny >= mask.height)
                    continue;
                for (int dx = -b; dx <= b && !near; ++dx) {
                    const int nx = x + dx;
                    near = nx >= 0 && nx < mask.width && mask.covers(nx, ny) != here;
                }
            }
            if (near)
                mask.band[std::size_t(y) * std::size_t(mask.width) + std::size_t(x)] = 1;
        }
    }
}

bool pixelsDiffer(QRgb a, QRgb b, int tolerance)
{
    // Alpha takes no part. A difference equal to the tolerance still passes: with tolerance 2,
    // reds of 10 and 12 match, 10 and 13 differ.
    return std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance
           || std::abs(qBlue(a) - qBlue(b)) > tolerance;
}

} // namespace

int SilhouetteMask::insideCount() const
{
    int count = 0;
    for (std::size_t i = 0; i < covered.size(); ++i)
        count += covered[i] != 0 && band[i] == 0 ? 1 : 0;
    return count;
}

int SilhouetteMask::outsideCount() const
{
    int count = 0;
    for (std::size_t i = 0; i < covered.size(); ++i)
        count += covered[i] == 0 && band[i] == 0 ? 1 : 0;
    return count;
}

SilhouetteMask silhouetteMask(const glm::mat4& viewProjection, const glm::vec4& viewport,
                              const std::vector<glm::vec3>& worldTriangles, int width, int height, int bandPixels)
{
    SilhouetteMask mask;
    // Negative sizes become 0 before the conversion to std::size_t, where they would turn into
    // huge counts.
    mask.width = std::max(0, width);
    mask.height = std::max(0, height);
    mask.bandPixels = std::max(0, bandPixels);
    const std::size_t pixels = std::size_t(mask.width) * std::size_t(mask.height);
    mask.covered.assign(pixels, 0);
    mask.band.assign(pixels, 0);
    if (pixels == 0)
        return mask;
    // The viewport in picture pixels, rows from the top.
    const int x0 = std::max(0, int(std::floor(viewport.x)));
    const int x1 = std::min(mask.width - 1, int(std::ceil(viewport.x + viewport.z)) - 1);
    // The viewport's upper edge gives the first row. With height 480, viewport.y 80 and viewport.w
    // 300, y0 is 480 - 380 = 100 and y1 is 480 - 80 - 1 = 399.
    const int y0 = std::max(0, int(std::floor(float(mask.height) - (viewport.y + viewport.w))));
    const int y1 = std::min(mask.height - 1, int(std::ceil(float(mask.height) - viewport.y)) - 1);
    // Written as t + 2 < size because size - 2 would wrap around for an empty list.
    for (std::size_t t = 0; t + 2 < worldTriangles.size(); t += 3) {
        glm::vec2 p[3];
        bool inFront = true;
        // One refused corner drops the whole triangle; nothing is clipped at the eye plane, so a
        // mesh that reaches behind the eye loses coverage there.
        for (std::size_t k = 0; k < 3 && inFront; ++k)
            inFront = toPicture(viewProjection, viewport, mask.height, worldTriangles[t + k], p[k]);
        if (inFront)
            fillTriangle(mask, p, x0, y0, x1, y1);
    }
    markBand(mask);
    return mask;
}

double SilhouetteComparison::insideDifferingFraction() const
{
    return insidePixels > 0 ? double(insideDiffering) / double(insidePixels) : 0.0;
}

double SilhouetteComparison::outsideDifferingFraction() const
{
    return outsidePixels > 0 ? double(outsideDiffering) / double(outsidePixels) : 0.0;
}

SilhouetteComparison compareAroundSilhouette(const SilhouetteMask& mask, const QImage& first, const QImage& second,
                                             int tolerance)
{
    return compareAroundSilhouette(mask, first, second, QRect(0, 0, mask.width, mask.height), {}, tolerance);
}

SilhouetteComparison compareAroundSilhouette(const SilhouetteMask& mask, const QImage& first, const QImage& second,
                                             const QRect& region, const std::vector<QRect>& excluded, int tolerance)
{
    SilhouetteComparison comparison;
    if (first.width() != mask.width || first.height() != mask.height || second.width() != mask.width
        || second.height() != mask.height)
        return comparison;
    const QRect area = region.intersected(QRect(0, 0, mask.width, mask.height));
    if (area.isEmpty())
        return comparison;
    // The excluded pixels of the area, marked once rather than looked up for every pixel.
    const int areaWidth = area.width();
    // 1 for a pixel to leave out, indexed from the area's top-left corner and not the picture's.
    std::vector<std::uint8_t> left(std::size_t(areaWidth) * std::size_t(area.height()), 0);
    for (const QRect& rect : excluded) {
        const QRect cut = rect.intersected(area);
        // QRect's bottom is the last row inside it, hence <=. A rectangle that misses the area
        // gives a null QRect, whose bottom is one less than its top, so the loop does not run.
        for (int y = cut.top(); y <= cut.bottom(); ++y)
            std::fill_n(left.begin() + std::ptrdiff_t(y - area.top()) * areaWidth + (cut.left() - area.left()),
                        cut.width(), std::uint8_t(1));
    }
    // The colours QImage::pixel gives, read a row at a time.
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        const std::uint8_t* leftOut = left.data() + std::ptrdiff_t(y - area.top()) * areaWidth;
        for (int x = area.left(); x <= area.right(); ++x) {
            // Skipped pixels enter neither the totals nor the differing counts, so the fractions
            // are shares of the compared pixels alone.
            if (mask.inBand(x, y) || leftOut[x - area.left()] != 0)
                continue;
            const bool differ = pixelsDiffer(rowA[x], rowB[x], tolerance);
            if (mask.covers(x, y)) {
                ++comparison.insidePixels;
                comparison.insideDiffering += differ ? 1 : 0;
            } else {
                ++comparison.outsidePixels;
                comparison.outsideDiffering += differ ? 1 : 0;
            }
        }
    }
    return comparison;
}

} // namespace tarn::test
