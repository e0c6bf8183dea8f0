/*
 * Fills bridge areas with lines turned to the angle at which most line ends rest on the platform.
 * For each contour polygon, fill asks bestAngle for a rotation per generator, lays the real lines
 * with it and then restores the generator. bestAngle generates test lines for a series of angles,
 * clips them to the polygon and scores the pieces with fitness. Generating is serial because it
 * changes the shared generator; only the scoring is spread over threads.
 */
#include "slicer/fills/BridgeFiller.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "core/WorkSharing.h"
#include "geometry/JointGraph.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

template <typename T>
void BridgeFiller<T>::fill(FillPolygon2D<T>& polygon, int layer, T height)
{
    if (polygon.isContour && !this->mAreaFillers.empty()) {
        const T n = static_cast<T>(this->mAreaFillers.size());
        for (AreaFillerBase<T>* filler : this->mAreaFillers) {
            // Saved before bestAngle, which leaves the rotation of its last test in the generator.
            const T remembered = filler->mTransform.mRotation;
            filler->mTransform.mRotation = bestAngle(*filler, polygon, this->mDensity / this->mWidth / n);
            // The generators share the density: two of them at 0.8 lay 0.4 each.
            this->fillWith(*filler, polygon, layer, height, this->mDensity / n);
            filler->mTransform.mRotation = remembered;
        }
    }
    // Children are visited even when this polygon is not filled itself, so contours nested inside
    // holes are reached.
    for (Polygon2D<T>* child : polygon.children)
        fill(dynamic_cast<FillPolygon2D<T>&>(*child), layer, height);
}

template <typename T>
T BridgeFiller<T>::bestAngle(AreaFillerBase<T>& filler, const FillPolygon2D<T>& polygon, T density)
{
    // With no platform to rest on, no angle is better than another, and the lines keep rotation 0.
    if (mPlatform == nullptr || (mPlatform->children.empty() && mPlatform->contour.size() < 3))
        return T(0);
    if (!polygon.contour.isValid())
        return T(0);
    DynamicArray<Path2D<T>> holes;
    holes.reserve(polygon.children.size());
    for (const Polygon2D<T>* hole : polygon.children)
        if (hole->contour.isValid())
            holes.push_back(hole->contour);
    // The test lines of an angle, made here (the generator turns for each), are clipped on a graph
    // of the untouched outline of their own, so that the angles can be judged on any thread.
    const auto linesAt = [&](T angle) {
        filler.mTransform.mRotation = angle;
        return filler.fill(polygon, 0, T(0), density / T(2), this->mWidth);
    };
    const auto fitnessOf = [&](DynamicArray<Path2D<T>*>& paths) {
        JointGraph<T> graph;
        Path2D<T> contour(polygon.contour);
        graph.add(contour, 1);
        DynamicArray<Path2D<T>> ownHoles(holes);
        for (Path2D<T>& hole : ownHoles)
            graph.add(hole, 1);
        DynamicArray<Path2D<T>*> pieces = graph.clipPaths(paths);
        for (Path2D<T>* path : paths)
            delete path;
        // Emptied after the deletes so that the cleanup in the catch block below cannot delete the
        // same paths again when another angle fails.
        paths.clear();
        const T result = fitness(pieces);
        for (Path2D<T>* piece : pieces)
            delete piece;
        return result;
    };
    DynamicArray<Path2D<T>*> first = linesAt(T(0));
    T bestFitness = fitnessOf(first);
    T best = T(0);
    if (bestFitness == T(1))
        return best;
    // Each level halves the step between the angles; the first best angle in the order of the
    // levels and of the angles within a level wins, a perfect one at once.
    for (int level = 0; level <= 4; ++level) {
        // The levels test 90 degrees, then 45 and 135, then 22.5, 67.5, 112.5 and 157.5, and so
        // on. That is 1 + 2 + 4 + 8 + 16 = 31 angles without repeats, and 0 was tested before.
        const T step = static_cast<T>(3.141592653589793 / std::pow(2.0, level));
        std::vector<T> angles;
        for (int k = 0;; ++k) {
            const T angle = static_cast<T>(k) * step + step / T(2);
            if (!(angle < T(3.1415927)))
                break;
            angles.push_back(angle);
        }
        std::vector<DynamicArray<Path2D<T>*>> lines;
        lines.reserve(angles.size());
        for (const T angle : angles)
            lines.push_back(linesAt(angle));
        std::vector<T> fitnesses(angles.size(), T(0));
        try {
            // Each index writes only its own slot. The winner is picked afterwards in index order,
            // so the result does not depend on which thread finishes first.
            shareWork(angles.size(), [&](std::size_t i) { fitnesses[i] = fitnessOf(lines[i]); });
        } catch (...) {
            for (DynamicArray<Path2D<T>*>& paths : lines)
                for (Path2D<T>* path : paths)
                    delete path;
            throw;
        }
        for (std::size_t i = 0; i < angles.size(); ++i) {
            // Strictly greater, so a tie keeps the angle tested earlier.
            if (fitnesses[i] > bestFitness) {
                bestFitness = fitnesses[i];
                best = angles[i];
                if (fitnesses[i] == T(1))
                    return best;
            }
        }
    }
    return best;
}

template <typename T>
T BridgeFiller<T>::fitness(const DynamicArray<Path2D<T>*>& paths) const
{
    // Below the lowest score of real pieces, 0, so an angle that leaves any piece beats one that
    // leaves none.
    if (paths.empty())
        return T(-1);
    const T epsilon = T(0.011920929);
    int count = 0;
    for (const Path2D<T>* path : paths) {
        const glm::vec<2, T> first = path->frontPos();
        const glm::vec<2, T> last = path->backPos();
        // Both ends are tested slightly inside the piece, moved towards each other along the line
        // between them, so that an end cut exactly at a border is not decided by rounding.
        const glm::vec<2, T> u = glm::normalize(last - first);
        if (mPlatform->contains(first + epsilon * u, false))
            ++count;
        if (mPlatform->contains(last - epsilon * u, false))
            ++count;
    }
    // Each piece has two ends: 10 pieces with 15 ends on the platform score 0.75. When all ends
    // count, the quotient is exactly 1, which bestAngle compares for.
    return static_cast<T>(count) / static_cast<T>(2 * paths.size());
}

template class BridgeFiller<float>;

} // namespace tarn::slicer
