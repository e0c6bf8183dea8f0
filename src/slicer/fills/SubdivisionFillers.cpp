/*
 * Repeats an element filler's drawing over a grid of cells, either at one size or enlarged where
 * there is room. The subdividing fill converts the polygon's box to filler space, sorts the cells
 * into inside, outside and partly covered, lays the partly covered ones at single size, and then
 * covers the inside with blocks as large as the level permits. Sizes are worked out and checked as
 * doubles before being turned into integers or used to allocate the grid, so a huge or non-finite
 * request returns no paths.
 */
#include "slicer/fills/SubdivisionFillers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "core/log.h"
#include "geometry/Path2D.h"
#include "reflection/TypeName.h"
#include "slicer/fills/FillPolygon2D.h"

namespace tarn::slicer {

namespace {

// Also turns away NaN and infinity, which would otherwise spread through the scale into the grid
// size.
bool positiveFinite(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

} // namespace

// elementFiller must not be null. Its transform, box flag and density factor are copied once here,
// so changing them on the element afterwards does not reach this filler.
template <typename T>
PatternAreaFiller<T>::PatternAreaFiller(AreaFillerBase<T>* elementFiller) : mElementFiller(elementFiller)
{
    this->mTransform = elementFiller->mTransform;
    this->mBoundingBoxFiller = elementFiller->mBoundingBoxFiller;
    this->mDensityFactor = elementFiller->mDensityFactor;
    mElementBox.min = {T(0), T(0)};
    mElementBox.max = {T(1), T(1)};
}

// Draws the element in its own box and moves the new paths in place with the matrix. The cell
// indices are not used here.
template <typename T>
typename PatternAreaFiller<T>::Paths PatternAreaFiller<T>::elementPaths(const int& layer, const T& z, int, int,
                                                                        const Mat3& matrix) const
{
    Paths paths = mElementFiller->fillBB(mElementBox, layer, z);
    for (Path2D<T>* path : paths)
        path->transform(matrix);
    return paths;
}

template <typename T>
typename PatternAreaFiller<T>::Paths PatternAreaFiller<T>::fillBB(const Box& box, const int& layer, const T& z) const
{
    Paths result;
    const T w = mElementBox.max.x - mElementBox.min.x;
    const T h = mElementBox.max.y - mElementBox.min.y;
    if (!(w > T(0)) || !(h > T(0)))
        return result;
    // Rounds outwards, so cells partly in the box are drawn whole and may reach beyond it: with w
    // 1, a box from 0.5 to 2.2 takes the three columns 0 to 2.
    const double first[2] = {std::floor(double(box.min.x) / w), std::floor(double(box.min.y) / h)};
    const double end[2] = {std::ceil(double(box.max.x) / w), std::ceil(double(box.max.y) / h)};
    if (!(std::isfinite(first[0]) && std::isfinite(first[1]) && std::isfinite(end[0]) && std::isfinite(end[1])))
        return result;
    // The product is compared as a double, before it could overflow an integer or start a very
    // long loop.
    if ((end[0] - first[0]) * (end[1] - first[1]) > maxFillerSpaceArea)
        return result;
    for (double i = first[0]; i < end[0]; ++i)
        for (double k = first[1]; k < end[1]; ++k) {
            const Mat3 shift(T(1), T(0), T(0), T(0), T(1), T(0), static_cast<T>(w * i), static_cast<T>(h * k), T(1));
            for (Path2D<T>* path : elementPaths(layer, z, static_cast<int>(i), static_cast<int>(k), shift))
                AreaFillerBase<T>::appendElementPath(result, path);
        }
    return result;
}

template <typename T>
SubDivisionAreaFiller<T>::SubDivisionAreaFiller(AreaFillerBase<T>* elementFiller, int subdivisionLevel)
    : PatternAreaFiller<T>(elementFiller), mSubdivisionLevel(subdivisionLevel)
{
}

// column and row count single cells, not blocks, and name the block's lower corner. With a unit
// cell, column 4, row 2 and size 2, the element's centre (0.5, 0.5) goes to (5, 3).
template <typename T>
typename SubDivisionAreaFiller<T>::Paths SubDivisionAreaFiller<T>::patchElementPaths(int column, int row, int size,
                                                                                     int layer, T z, T scale) const
{
    const Mat3 toWorld = this->mTransform.toWorldSpace(layer, z, scale);
    const Box& cell = this->mElementBox;
    const T w = cell.max.x - cell.min.x;
    const T h = cell.max.y - cell.min.y;
    const T n = static_cast<T>(size);
    // Element-box point p goes to (column w + n (p.x - x0), row h + n (p.y - y0)).
    const Mat3 place(n, T(0), T(0), T(0), n, T(0), static_cast<T>(column) * w - n * cell.min.x,
                     static_cast<T>(row) * h - n * cell.min.y, T(1));
    // Height is divided by the block size because the element is drawn at its own size and then
    // stretched; an element that varies with height keeps its proportions that way. place acts
    // first, then toWorld.
    return this->elementPaths(layer, z / n, column, row, toWorld * place);
}

// Sorts each cell by five samples, its corners and centre, tested in world space. Five hits mean
// inside, none outside, and one to four partly.
template <typename T>
typename SubDivisionAreaFiller<T>::Matrix
SubDivisionAreaFiller<T>::containmentMatrix(const Box& box, const FillPolygon2D<T>& polygon, const Mat3& toWorld,
                                            int firstColumn, int firstRow, int columns, int rows) const
{
    const Box& cell = this->mElementBox;
    const T w = cell.max.x - cell.min.x;
    const T h = cell.max.y - cell.min.y;
    Matrix matrix;
    matrix.resize(static_cast<std::size_t>(columns));
    for (int ci = 0; ci < columns; ++ci) {
        DynamicArray<PolygonContainment>& column = matrix[static_cast<std::size_t>(ci)];
        // Cells skipped below as lying beyond the box keep this value.
        column.resize(static_cast<std::size_t>(rows), PolygonContainment::Outside);
        const T x0 = static_cast<T>(firstColumn + ci) * w;
        const T x1 = x0 + w;
        if (x1 < box.min.x || x0 > box.max.x)
            continue;
        for (int ri = 0; ri < rows; ++ri) {
            const T y0 = static_cast<T>(firstRow + ri) * h;
            const T y1 = y0 + h;
            if (y1 < box.min.y || y0 > box.max.y)
                continue;
            int inside = 0;
            const glm::vec<2, T> samples[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {(x0 + x1) / 2, (y0 + y1) / 2}};
            for (const glm::vec<2, T>& sample : samples) {
                const glm::vec<3, T> p = toWorld * glm::vec<3, T>(sample, T(1));
                if (polygon.contains(glm::vec<2, T>(p) / p.z, false))
                    ++inside;
            }
            column[static_cast<std::size_t>(ri)] =
                inside == 5 ? PolygonContainment::Inside : inside == 0 ? PolygonContainment::Outside : PolygonContainment::Partly;
        }
    }
    return matrix;
}

template <typename T>
typename SubDivisionAreaFiller<T>::Paths SubDivisionAreaFiller<T>::fill(const FillPolygon2D<T>& polygon,
                                                                        const int& layer, const T& height,
                                                                        const T& density, const T& width) const
{
    Paths result;
    if (!positiveFinite(density) || !positiveFinite(width) || !positiveFinite(this->mDensityFactor))
        return result;
    if (!this->mElementFiller->mBoundingBoxFiller) {
        // A polygon generator has no element of a cell: it contributes nothing (said once here
        // rather than for every cell).
        log::error("This Filler Should be used with Polygon area {}", demangle(typeid(*this->mElementFiller).name()));
        return result;
    }
    const Box& cell = this->mElementBox;
    const T w = cell.max.x - cell.min.x;
    const T h = cell.max.y - cell.min.y;
    if (!(w > T(0)) || !(h > T(0)))
        return result;
    Box box = polygon.BoundingBox();
    // Catches an empty box, whose minimum exceeds its maximum, and NaN bounds, for which both
    // comparisons are false.
    if (!(box.min.x <= box.max.x) || !(box.min.y <= box.max.y))
        return result;
    box.min -= glm::vec<2, T>(T(0.5));
    box.max += glm::vec<2, T>(T(0.5));
    // Filler units per world unit: density 0.2, width 0.4 and factor 1 give 0.5, so a unit cell is
    // 2 wide in the world. The height is scaled alike.
    const T scale = density / width / this->mDensityFactor;
    const T z = scale * height;
    Box fillerBox = box;
    this->mTransform.transformToFillerSpace(fillerBox, layer, z, scale);
    const double spanX = double(fillerBox.max.x - fillerBox.min.x) / w;
    const double spanY = double(fillerBox.max.y - fillerBox.min.y) / h;
    if (!std::isfinite(spanX * spanY) || spanX * spanY > maxFillerSpaceArea) {
        log::error("Fill pattern of {} refused: {} cells of filler space", demangle(typeid(*this).name()),
                   spanX * spanY);
        return result;
    }
    // A block wider than the box always has cells outside it and is never filled whole, so a
    // level beyond the box's extent lays the same pattern; bounding it bounds the grid.
    const int extentLevel = static_cast<int>(std::ceil(std::log2(std::max({spanX, spanY, 1.0})))) + 1;
    const int level = std::clamp(mSubdivisionLevel, 0, extentLevel);
    const double c = std::ldexp(1.0, level);
    // The grid starts and ends on multiples of the largest block, counted from the filler origin,
    // so blocks keep their places when the box shifts. Level 2, w 1 and a box from 5.5 to 13.2
    // give c 4, first column 4 and 12 columns.
    const double firstColumn = std::floor(double(fillerBox.min.x) / (w * c)) * c;
    const double firstRow = std::floor(double(fillerBox.min.y) / (h * c)) * c;
    const double columns = std::ceil(double(fillerBox.max.x) / (w * c)) * c - firstColumn;
    const double rows = std::ceil(double(fillerBox.max.y) / (h * c)) * c - firstRow;
    constexpr double intLimit = double(std::numeric_limits<int>::max() / 4);
    // Rounding out to whole blocks can enlarge the grid past the span checked above, so its size
    // is tested again before the casts and the matrix.
    if (!(std::fabs(firstColumn) < intLimit && std::fabs(firstRow) < intLimit && columns > 0.0 && rows > 0.0
          && columns * rows <= 4.0 * maxFillerSpaceArea))
        return result;
    const int x0 = static_cast<int>(firstColumn);
    const int y0 = static_cast<int>(firstRow);
    const int nx = static_cast<int>(columns);
    const int ny = static_cast<int>(rows);
    const Mat3 toWorld = this->mTransform.toWorldSpace(layer, z, scale);
    const Matrix matrix = containmentMatrix(fillerBox, polygon, toWorld, x0, y0, nx, ny);

    const auto add = [&](int column, int row, int size) {
        for (Path2D<T>* path : patchElementPaths(column, row, size, layer, z, scale))
            AreaFillerBase<T>::appendElementPath(result, path);
    };
    // Single cells where the boundary crosses.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (matrix[std::size_t(i)][std::size_t(j)] == PolygonContainment::Partly)
                add(x0 + i, y0 + j, 1);
    // Blocks inside, from the block covering the whole grid down. Cells beyond the matrix count as
    // neither inside nor outside.
    const auto all = [&](int x, int y, int size, PolygonContainment wanted) {
        // A block that sticks out of the matrix fails both questions, so step splits it instead of
        // filling or skipping it.
        if (x + size > nx || y + size > ny)
            return false;
        for (int i = x; i < x + size; ++i)
            for (int j = y; j < y + size; ++j)
                if (matrix[std::size_t(i)][std::size_t(j)] != wanted)
                    return false;
        return true;
    };
    // Takes itself as an argument because a lambda cannot name itself. A block wholly inside is
    // laid once and not split further, so no inside cell is drawn twice.
    const auto step = [&](const auto& self, int x, int y, int a) -> void {
        // A block entirely beyond the matrix holds no cell to fill.
        if (x >= nx || y >= ny)
            return;
        const int size = 1 << a;
        // Blocks above the level are split even when wholly inside, which caps the size at 2 to
        // the power of level.
        if (a <= level && all(x, y, size, PolygonContainment::Inside)) {
            add(x0 + x, y0 + y, size);
            return;
        }
        // A single cell that gets here is outside or partly covered, and the partly covered ones
        // were laid before.
        if (a < 1 || all(x, y, size, PolygonContainment::Outside))
            return;
        const int half = size / 2;
        self(self, x, y, a - 1);
        self(self, x + half, y, a - 1);
        self(self, x, y + half, a - 1);
        self(self, x + half, y + half, a - 1);
    };
    const int n = std::max(nx, ny);
    // The starting block must cover the longer side: 12 cells give 4, a block of 16, whose parts
    // beyond the grid are dropped during the split. If the logarithm rounds up, it costs one extra
    // split.
    const int top = static_cast<int>(std::ceil(std::log(double(n)) / std::log(2.0)));
    step(step, 0, 0, std::max(top, 0));
    return result;
}

template class PatternAreaFiller<float>;
template class SubDivisionAreaFiller<float>;

} // namespace tarn::slicer
