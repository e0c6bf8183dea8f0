#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/DynamicArray.h"
#include "geometry/PolyOffseter.h"

namespace tarn::slicer {

// Offsets a whole polygon tree by one distance: every selected path with the single-path offset,
// dropping paths that vanish or turn inside out, handing the islands of a hole that swallows its
// contour upwards, then repairing, through the joint graph, the places where offsets now cross.
template <typename T>
class SimpleOffseter : public PolyOffseter<T> {
public:
    using Polygons = DynamicArray<Polygon2D<T>*>;

    SimpleOffseter(const OffseterBase<T>& base, Polygon2D<T>* input);
    // Takes the parameters and the mode of another offsetter.
    SimpleOffseter(const PolyOffseter<T>& other, Polygon2D<T>* input);

    // The single-path offsets and the repair record lane records (multi-width offsetter).
    bool mRecordLanes = false;

    void Offset() override;
    // The offset polygons of a polygon and its subtree; the caller owns them.
    Polygons simpleOffsetPoly(Polygon2D<T>* polygon);
    // Whether the offset path's area fits the direction of the offset.
    bool acceptableArea(const Path2D<T>& path, const Path2D<T>& offsetPath) const;
    // The same for an offset of signed area b.
    bool acceptableArea(const Path2D<T>& path, double b) const;
    // The signed area of the faces of the offset path that the repair keeps (those whose winding
    // is the source's orientation): the region of the offset once its folded loops are gone.
    double keptArea(const Path2D<T>& source, Path2D<T>& offsetPath) const;
    // Repairs an offset subtree in place where offsets cross each other or themselves.
    void fixOffsettedPoly(Polygon2D<T>* polygon);
    // The offset of one path with this offsetter's parameters.
    Path2D<T> singleOffsetPath(Path2D<T>& pathToOffset);

private:
    // The same with the offset caches of its points not yet made current.
    Path2D<T> rawOffsetPath(Path2D<T>& pathToOffset);
    // The polygons made from such offsets (entries of deleted polygons may stay): those that are
    // still in the result when the repair is done get their caches then.
    std::unordered_set<const Polygon2D<T>*> mStaleCaches;
    // Set while Offset runs, which makes the caches of the offsets that stay current at its end;
    // the polygons of simpleOffsetPoly called on its own have them at once.
    bool mDeferCaches = false;
    // What the repair makes of one offset path on its own: whether the path crosses itself, the
    // region it keeps and that region's signed area.
    struct KeptOffset {
        double area = 0;
        bool crossed = false;
        std::unique_ptr<Polygon2D<T>> region;
    };
    KeptOffset keptOffset(const Path2D<T>& source, Path2D<T>& offsetPath) const;
    // The signed area of an offset polygon: what the repair keeps of it where its path crosses
    // itself too much for the path's own area to tell.
    double areaOf(const Polygon2D<T>* polygon) const;

    // The offsets judged by keptOffset, with what the repair made of them: the area judges the
    // offset, and the repair of a polygon that is still that path alone takes the region instead
    // of making it again. Every polygon made drops a stale entry left at its address by a deleted
    // one; the repair takes each entry once.
    std::unordered_map<const Polygon2D<T>*, KeptOffset> mKeptAreas;
    void fixChildrenOf(Polygon2D<T>* polygon, Polygon2D<T>* rebuilt, const Polygons& replaced);
};

// A copy of the tree offset by one distance with the default joins (positive shrinks outer outlines
// and grows holes): its outlines under a world hole of their own (a root without outline gives its
// children), offset there. The tree itself is only read.
template <typename T>
std::unique_ptr<Polygon2D<T>> offsetCopy(const Polygon2D<T>& tree, T distance);

extern template class SimpleOffseter<float>;
extern template std::unique_ptr<Polygon2D<float>> offsetCopy(const Polygon2D<float>&, float);

} // namespace tarn::slicer
