/*
 * Trims and resamples tool paths, and picks the point at which each closed loop starts. The
 * conditioner works on a polygon's outlines or on the area's fill paths, as its timing says,
 * emptying what is too short and resampling the rest. The entry processor scores the points of a
 * closed path by weighted terms and rotates the path so that the best one comes first. That start
 * is remembered per thread and can draw the next loop's start towards it, so the result depends on
 * the order of the loops and on calling resetPrevPos on the same thread beforehand.
 */
#include <cmath>
#include <fstream>
#include <limits>
#include <random>

#include <glm/geometric.hpp>

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "geometry/SegmentHandle.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/driver/Area.h"

namespace tarn::slicer {

namespace {

// A minimum of 0 turns the test off without measuring the path; a path exactly as long as the
// minimum is kept.
template <typename T>
bool tooShort(const Path2D<T>& path, T minimum)
{
    // A NaN minimum counts as set, and then compares false: nothing is emptied.
    return minimum != T(0) && minimum > path.length();
}

} // namespace

template <typename T>
void ConditionerAreaProcessor<T>::processArea(Area<T>& area, Polygon2D<T>& polygon) const
{
    if (this->timing == AreaProcessor<T>::ProcessorTiming::OnContours) {
        if (tooShort(polygon.contour, minimumPathLength)) {
            // An emptied outline cannot keep holes, so they are deleted with it. The polygon
            // itself stays, empty, because the caller still holds it.
            for (Polygon2D<T>* child : polygon.children)
                delete child;
            polygon.children.clear();
            polygon.contour.clear();
            return;
        }
        polygon.contour.resample(minSegmentLength, maxSegmentLength, pathSmoothing);
        for (Polygon2D<T>* child : polygon.children) {
            if (tooShort(child->contour, minimumPathLength)) {
                // A dropped hole takes the islands inside it along. The hole stays in the list as
                // an empty child, so the loop over the children is not disturbed.
                for (Polygon2D<T>* grandChild : child->children)
                    delete grandChild;
                child->children.clear();
                child->contour.clear();
            } else {
                child->contour.resample(minSegmentLength, maxSegmentLength, pathSmoothing);
            }
        }
        return;
    }
    auto& paths = area.fillPathsFor(&polygon);
    for (Path2D<T>* path : paths) {
        // An invalid path is neither measured nor resampled, but the clean-up below still deletes
        // it if it is empty.
        if (!path->isValid())
            continue;
        if (tooShort(*path, minimumPathLength))
            path->clear();
        else
            path->resample(minSegmentLength, maxSegmentLength, pathSmoothing);
    }
    // Deletes the empty paths and closes the gaps in place, keeping the order: from A, empty, B
    // the slots become A, B, B, and the resize cuts the stale last pointer.
    std::size_t kept = 0;
    for (Path2D<T>* path : paths) {
        if (path->empty())
            delete path;
        else
            paths[kept++] = path;
    }
    paths.resize(kept);
}

namespace {

// One uniform float in [0, 1] from the generator's next output (2^-32 scaling).
float uniform(std::mt19937& generator)
{
    return static_cast<float>(generator()) * 2.3283064e-10f;
}

// Scores a point by how near it lies, the shorter way round the loop, to the spot `distance`
// beyond `target`: the full weight there, 0 half a loop away. With perimeter 40, target 35 and
// distance 10 the spot wraps to 5; a point at arc 38 is 33 away one way and 7 the other, so it
// gets 1 - 14/40 = 0.65 of the weight.
float loopTerm(float arc, float target, float distance, float perimeter, float weight)
{
    float t = std::fmod(target + distance, perimeter);
    // fmod keeps the sign of its first argument, so a negative distance can leave t below 0.
    if (t < 0.0f)
        t += perimeter;
    const float d = std::fabs(arc - t);
    const float m = std::min(perimeter - d, d);
    return (1.0f - 2.0f * m / perimeter) * weight;
}

} // namespace

// Each thread has its own position; NaN in both coordinates means that no loop has been placed
// yet.
template <typename T>
glm::vec<2, T>& EntryAreaProcessor<T>::prevPos()
{
    thread_local glm::vec<2, T> position{std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::quiet_NaN()};
    return position;
}

template <typename T>
void EntryAreaProcessor<T>::resetPrevPos()
{
    prevPos() = glm::vec<2, T>(std::numeric_limits<T>::quiet_NaN());
}

template <typename T>
void EntryAreaProcessor<T>::processArea(Area<T>& area, Polygon2D<T>& polygon) const
{
    using Vec2 = glm::vec<2, T>;
    constexpr T twoPi = T(6.2831855);
    // The random device is opened only when randomness is asked for.
    std::mt19937 generator;
    if (randomWeight != T(0)) {
        std::random_device device("/dev/urandom");
        generator.seed(device());
    }
    const Vec2 f = glm::normalize(Vec2(std::cos(facingDir), std::sin(facingDir)));
    const Vec2 e = glm::normalize(Vec2(std::cos(extremaDir), std::sin(extremaDir)));
    Vec2& previous = prevPos();

    for (Path2D<T>* path : area.fillPathsFor(&polygon)) {
        if (!path->closed() || !path->isValid())
            continue;
        // The loop before this one (in this call or an earlier one) may have set the previous start.
        const bool havePrev = !(std::isnan(previous.x) && std::isnan(previous.y));
        const int n = static_cast<int>(path->size());
        std::vector<T> scores(static_cast<std::size_t>(n), T(0));
        std::vector<T> arcs(static_cast<std::size_t>(n), T(0));
        T qmin = std::numeric_limits<T>::max();
        T qmax = std::numeric_limits<T>::lowest();
        T perimeter = T(0);
        for (int i = 0; i < n; ++i) {
            // The arc of a point is the length before it, so point 0 has arc 0 and the last length
            // added closes the perimeter.
            arcs[static_cast<std::size_t>(i)] = perimeter;
            perimeter += path->calculatedSegmentLength(i);
            if (extremaWeight != T(0)) {
                const T q = glm::dot(e, path->pos(i));
                qmin = std::min(qmin, q);
                qmax = std::max(qmax, q);
            }
        }
        T seedArc = T(0);
        T prevArc = T(0);
        T bestSeed = std::numeric_limits<T>::max();
        T bestPrev = std::numeric_limits<T>::max();
        for (int i = 0; i < n; ++i) {
            const Vec2 p = path->pos(i);
            const T ds = glm::dot(p - seedPos, p - seedPos);
            // The strict comparison lets the first of several equally near points give the arc.
            if (ds < bestSeed) {
                bestSeed = ds;
                seedArc = arcs[static_cast<std::size_t>(i)];
            }
            if (havePrev) {
                const T dp = glm::dot(p - previous, p - previous);
                if (dp < bestPrev) {
                    bestPrev = dp;
                    prevArc = arcs[static_cast<std::size_t>(i)];
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            T& score = scores[static_cast<std::size_t>(i)];
            const SegmentHandle<T> handle(path, i);
            const T alpha = (destAngleWeight != T(0) || blockAngleWeight != T(0)) ? handle.angle() : T(0);
            if (destAngleWeight != T(0))
                score += destAngleWeight * (T(1) - std::fabs(alpha - destAngle) / twoPi);
            if (blockAngleWeight != T(0))
                score += blockAngleWeight * std::fabs(alpha - blockAngle) / twoPi;
            if (facingWeight != T(0)) {
                const Vec2 h = handle.half();
                // The clamp limits acos to a quarter turn, so this term runs from 0.75 of the
                // weight (square to the direction or facing away) to all of it. A NaN from
                // normalising a zero vector also becomes 0 here, because std::max then returns its
                // first argument.
                const T g = std::min(T(1), std::max(T(0), glm::dot(f, glm::normalize(h))));
                score += facingWeight * (T(1) - std::acos(g) / twoPi);
            }
            // Maps the projections to 0 for the lowest point and 1 for the highest. If all
            // projections are equal this is 0/0, every score turns NaN and the path keeps its
            // start.
            if (extremaWeight != T(0))
                score += (extremaWeight * (glm::dot(e, path->pos(i)) - qmin)) / (qmax - qmin);
            if (seedWeight != T(0))
                score += loopTerm(arcs[static_cast<std::size_t>(i)], seedArc, seedDistance, perimeter, seedWeight);
            if (havePrev && prevWeight != T(0))
                score += loopTerm(arcs[static_cast<std::size_t>(i)], prevArc, prevDistance, perimeter, prevWeight);
            if (randomWeight != T(0))
                score += randomWeight * uniform(generator);
        }
        // A NaN score never wins; a path on which every score is NaN keeps its start.
        T best = std::numeric_limits<T>::lowest();
        int winner = 0;
        // On equal scores the lowest index wins, which avoids a needless rotation.
        for (int i = 0; i < n; ++i)
            if (scores[static_cast<std::size_t>(i)] > best) {
                best = scores[static_cast<std::size_t>(i)];
                winner = i;
            }
        if (winner != 0)
            path->rotate(winner);
        // Stored even when nothing was rotated, since the next loop measures from where this one
        // really starts.
        previous = path->frontPos();
    }
}

// The member definitions are visible only here, so another element type needs its own
// instantiation in this place.
template class ConditionerAreaProcessor<float>;
template class EntryAreaProcessor<float>;

} // namespace tarn::slicer
