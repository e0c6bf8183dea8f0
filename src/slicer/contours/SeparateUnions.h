#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/DynamicArray.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

// Unions of polygons whose boxes lie apart, and differences from such unions, for the set operators
// of one contour stage: with many objects, each object's outline rule unites the outlines of every
// object before it at its height and takes the union from its own outline, and pairwise unions of
// the whole list for every object cost the cube of the object count per layer.
//
// When no two boxes of the operands meet, the kernel finds no crossing and no touching between two
// operands: each component of the union is a component of one operand, cut and traced on its own,
// once for each pairwise union it takes part in, and the union's top-level polygons come in the
// order of their components' first (lowest x, then lowest y) joints. The union is built from that:
// each operand traced as often as the pairwise union from the left traces it (sum() traces the first
// and the second operand once for each later one, every further one once for itself and once for
// each after it), the top-level polygons of the traces merged by their first points. The traces of
// an operand are kept for the lists that take it again; once a trace gives back exactly what it
// traced (a polygon of plain points), every further one is the same and is not made. Lists with a
// trace whose top-level polygons touch (one component, which the first point of each does not
// place) or do not come in the order of their first points are united by sum().
//
// A difference a - b keeps of b the top-level polygons whose boxes meet a's, or meet those taken
// (and so on): what it leaves out lies apart from a and from what it takes, and comes out of the
// kernel as a face of its own that no difference keeps.
//
// Operands are told apart by the polygon objects they are (never by equal geometry) and their
// traces are held with a weak link to them: the traces of an operand that has gone are dropped.
// Shared by the stage's tasks: every member may be called from several threads at once.
template <typename T>
class SeparateUnions {
public:
    using Shared = std::shared_ptr<Polygon2D<T>>;

    SeparateUnions() = default;
    SeparateUnions(const SeparateUnions&) = delete;
    SeparateUnions& operator=(const SeparateUnions&) = delete;

    // sum() of the polygons (at least two, none null or empty) as a new polygon, or null when
    // their boxes do not lie apart (or their traces do not): the caller then unites them itself.
    Shared unite(const DynamicArray<Shared>& polygons);

    // The operands whose traces are kept.
    std::size_t size() const;

private:
    // The traces of one operand: traces[i] is the operand traced i + 1 times.
    struct Traces {
        std::weak_ptr<Polygon2D<T>> operand;
        std::mutex lock;
        std::vector<Shared> traces;
        // The traces stopped changing: the last one is every further one.
        bool settled = false;
    };

    // The operand traced `count` (at least 1) times. Its entry is made when missing.
    Shared traced(const Shared& operand, std::size_t count);
    // Drops the traces of every operand that has gone. Under mLock.
    void sweep();

    mutable std::mutex mLock;
    std::unordered_map<const Polygon2D<T>*, std::shared_ptr<Traces>> mTraces;
    std::size_t mMadeSinceSweep = 0;
};

// a - b, with b's top-level polygons that lie apart from a and from the kept ones left out (see
// SeparateUnions); null when the difference is to be made from the whole of b.
template <typename T>
std::shared_ptr<Polygon2D<T>> subtractNear(const Polygon2D<T>& a, const Polygon2D<T>& b);

extern template class SeparateUnions<float>;
extern template std::shared_ptr<Polygon2D<float>> subtractNear(const Polygon2D<float>&, const Polygon2D<float>&);

} // namespace tarn::slicer
