#pragma once

#include <memory>

#include "core/DynamicArray.h"
#include "geometry/PolyOffseter.h"

namespace tarn::slicer {

// The stage trees of one multi-width offset. Shared by the offsetter and by the lane-changer
// caches whose records point into the trees, so that the records never outlive what they name.
template <typename T>
struct OffsetStages {
    OffsetStages() = default;
    OffsetStages(const OffsetStages&) = delete;
    OffsetStages& operator=(const OffsetStages&) = delete;
    ~OffsetStages()
    {
        for (Polygon2D<T>* tree : trees)
            delete tree;
    }

    // Owned.
    DynamicArray<Polygon2D<T>*> trees;
};

// Makes one ring of perimeter tool paths inside (or around) a polygon tree and the tree that
// remains inside it. Each lane offset is half an extrusion width; with several lanes the tool
// path runs on the widest lane that fits and changes to thinner ones where it does not.
template <typename T>
class Offseter : public PolyOffseter<T> {
public:
    // Lanes from minOffset to maxOffset in `steps` steps; a single lane maxOffset when steps <= 0
    // or minOffset >= maxOffset.
    Offseter(T maxOffset, int steps, T minOffset);
    // Warns "Offseter toolpath not taken" when the tool paths were not taken.
    ~Offseter() override;

    // The lane offsets, ascending; never empty.
    DynamicArray<T> mOffsets;
    // Owned until taken with TakeToolPaths: closed paths with parent and width.
    DynamicArray<Path2D<T>*> mToolPaths;

    // Computes the stage trees, the result tree and the tool paths from mOriginalPoly.
    void Offset() override;
    // Deletes the result and the tool paths and lets go of the stage trees; mOffsets stays.
    void clear() override;
    DynamicArray<Path2D<T>*> TakeToolPaths();
    // The stage trees of the last Offset (first and second stage per lane, 2n - 1 trees).
    const DynamicArray<Polygon2D<T>*>& stagePolys() const;

    // Tool paths for the paths of the tree that mMode selects.
    void createToolPaths(const Polygon2D<T>* polygon);
    // One tool path for one path.
    void createToolPaths(const Path2D<T>& path);

private:
    std::shared_ptr<OffsetStages<T>> mStages;
};

extern template class Offseter<float>;

} // namespace tarn::slicer
