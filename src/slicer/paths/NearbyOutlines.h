#pragma once

#include <cstddef>
#include <vector>

#include "geometry/AABBox2.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

// Appends the nodes of the tree below `node` (itself included), in pre-order, whose outline passes
// `keep`.
template <typename T, typename Keep>
void keptOutlines(Polygon2D<T>* node, const Keep& keep, std::vector<Polygon2D<T>*>& nodes)
{
    if (node == nullptr)
        return;
    if (keep(*node))
        nodes.push_back(node);
    for (Polygon2D<T>* child : node->children)
        keptOutlines(child, keep, nodes);
}

// The nodes of a polygon tree, in pre-order, whose outline passes `keep` and may take part in what
// a path inside `box` meets: every kept outline whose box overlaps the box, and, over and over,
// every kept outline whose box overlaps the boxes of the outlines taken. The rest are apart from
// the taken outlines and from the box, with room between their boxes: they meet neither, and
// hold no point of the box. A node whose outline has an empty box is never taken.
template <typename T, typename Keep>
std::vector<Polygon2D<T>*> outlinesNear(Polygon2D<T>* root, AABBox2T<T> box, const Keep& keep)
{
    std::vector<Polygon2D<T>*> nodes;
    keptOutlines(root, keep, nodes);
    std::vector<char> taken(nodes.size(), 0);
    for (bool grown = true; grown;) {
        grown = false;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (taken[i] != 0)
                continue;
            const AABBox2T<T>& outline = nodes[i]->contour.boundingBox();
            if (!outline.isEmpty() && outline.overlaps(box)) {
                taken[i] = 1;
                box.extend(outline);
                grown = true;
            }
        }
    }
    std::vector<Polygon2D<T>*> near;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (taken[i] != 0)
            near.push_back(nodes[i]);
    return near;
}

} // namespace tarn::slicer
