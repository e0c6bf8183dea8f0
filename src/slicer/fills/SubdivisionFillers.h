#pragma once

#include <cstdint>
#include <memory>

#include <glm/mat3x3.hpp>

#include "slicer/fills/AreaFillerBase.h"

namespace tarn::slicer {

// How a cell of the subdivision grid lies in the area.
enum class PolygonContainment : std::int32_t { Outside = 0, Inside = 1, Partly = 2 };

// Tiles filler space with elements: the wrapped generator fills one cell (mElementBox) and the
// element is repeated on the grid of cells. Lives in the wrapped generator's filler space (its
// transform, kind and density factor are copied).
template <typename T>
class PatternAreaFiller : public AreaFillerBase<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    using typename AreaFillerBase<T>::Box;
    using Mat3 = glm::mat<3, 3, T>;

    // Takes the element generator over (not null).
    explicit PatternAreaFiller(AreaFillerBase<T>* elementFiller);

    // The elements of every cell meeting the box, in filler space.
    Paths fillBB(const Box& box, const int& layer, const T& z) const override;
    // The element of one cell (the element generator's own fill of mElementBox at layer and z),
    // mapped by the matrix. Column and row name the cell the matrix places it on.
    Paths elementPaths(const int& layer, const T& z, int column, int row, const Mat3& matrix) const;

    // Owned.
    std::unique_ptr<AreaFillerBase<T>> mElementFiller;
    Box mElementBox;
};

// A pattern of elements of different sizes: single cells where the area's boundary crosses them,
// and towards the inside square blocks of 2, 4, ... up to 2^mSubdivisionLevel cells, each holding
// one element enlarged to the block (its pattern that many times coarser, also in height).
template <typename T>
class SubDivisionAreaFiller : public PatternAreaFiller<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    using typename AreaFillerBase<T>::Box;
    using typename PatternAreaFiller<T>::Mat3;
    // Columns of rows.
    using Matrix = DynamicArray<DynamicArray<PolygonContainment>>;

    SubDivisionAreaFiller(AreaFillerBase<T>* elementFiller, int subdivisionLevel);

    // World-space paths over the polygon's box, to be clipped by the filler.
    Paths fill(const FillPolygon2D<T>& polygon, const int& layer, const T& height, const T& density,
               const T& width) const override;
    // The world-space element of the block of size x size cells whose lowest cell is at column
    // and row, made at height z / size (z and scale in filler units).
    virtual Paths patchElementPaths(int column, int row, int size, int layer, T z, T scale) const;
    // The containment of the cells from firstColumn, firstRow on (columns x rows of them): 0
    // without overlap with the filler-space box, otherwise from the cell's corners and centre
    // mapped to world space by toWorld.
    Matrix containmentMatrix(const Box& box, const FillPolygon2D<T>& polygon, const Mat3& toWorld, int firstColumn,
                             int firstRow, int columns, int rows) const;

    int mSubdivisionLevel = 1;
};

extern template class PatternAreaFiller<float>;
extern template class SubDivisionAreaFiller<float>;

} // namespace tarn::slicer
