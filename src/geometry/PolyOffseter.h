#pragma once

#include "geometry/OffseterBase.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

// Which paths of a tree an offsetter offsets (the others are copied unchanged).
enum PolyOffsetMode : int {
    OffsetAll = 0,      // every path
    OffsetContours = 1, // contours; holes and the root's path are copied
    OffsetHoles = 2,    // holes, the root's path and contours without children
};

// The base of the polygon-tree offsetters: the offset parameters, the mode, the tree to offset
// and the result tree.
template <typename T>
class PolyOffseter : public OffseterBase<T> {
public:
    PolyOffseter() = default;
    PolyOffseter(const PolyOffseter&) = delete;
    PolyOffseter& operator=(const PolyOffseter&) = delete;
    // Deletes a result that was not taken.
    virtual ~PolyOffseter() { delete mResultPoly; }

    virtual void Offset() = 0;
    // Deletes the result.
    virtual void clear()
    {
        delete mResultPoly;
        mResultPoly = nullptr;
    }
    // Hands the result tree to the caller.
    Polygon2D<T>* TakeResultPoly()
    {
        Polygon2D<T>* result = mResultPoly;
        mResultPoly = nullptr;
        return result;
    }

    // A PolyOffsetMode value; other values offset every path.
    int mMode = OffsetAll;
    // The tree to offset, rooted at a world hole; not owned (the caller keeps it alive and the
    // offsetter adds the offset properties to its paths).
    Polygon2D<T>* mOriginalPoly = nullptr;
    // Owned until taken with TakeResultPoly.
    Polygon2D<T>* mResultPoly = nullptr;
};

} // namespace tarn::slicer
