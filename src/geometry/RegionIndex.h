#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/AABBox2.h"
#include "geometry/JointGraph.h"

namespace tarn::slicer {

// The containment test of a joint graph (JointGraph::contains) for many points at once: the
// region's references (odd weight) are sorted into columns by their x range, so that a point
// meets only the references above or below it instead of every joint to its left. It gives the
// same answers as the graph's own test while the graph's references of odd weight stay as they
// were when the index was made; the graph must outlive the index.
template <typename T>
class RegionIndex {
public:
    explicit RegionIndex(const JointGraph<T>& graph);

    bool contains(const glm::vec<2, T>& p) const;

private:
    std::size_t columnOf(T x) const;

    AABBox2T<T> mBox;
    bool mEmpty = true;
    T mLeft = 0;
    T mColumnWidth = 1;
    // Not owned: the graph's references.
    std::vector<std::vector<const JointPathRef<T>*>> mColumns;
};

extern template class RegionIndex<float>;

} // namespace tarn::slicer
