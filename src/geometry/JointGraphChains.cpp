/*
 * Gathers each reference not flagged pathRefClipFlag as a point chain from start joint to end
 * joint, and checks that its steps keep to the one pointBefore direction that increasing() gives.
 */
#include <vector>

#include "geometry/JointGraph.h"

namespace tarn::slicer {

template <typename T>
bool JointGraph<T>::outlineChains(std::vector<std::vector<Vec2>>& chains) const
{
    chains.clear();
    bool oneWay = true;
    forEachRef([&](JointT*, Ref* ref) {
        if (!oneWay || (ref->flags & pathRefClipFlag))
            return;
        std::vector<Vec2>& chain = chains.emplace_back();
        const int m = ref->interiorCount();
        const Path2D<T>* path = ref->path();
        chain.reserve(static_cast<std::size_t>(m) + 2);
        chain.push_back(ref->startJoint->pos);
        for (int k = 0; k < m; ++k)
            chain.push_back(path->pos(ref->interiorIndex(k)));
        chain.push_back(ref->endJoint->pos);
        for (std::size_t i = 1; oneWay && i < chain.size(); ++i) {
            const Vec2& from = chain[i - 1];
            const Vec2& to = chain[i];
            // Equal neighbours pass first: pointBefore is false for them both ways, which would
            // fail a decreasing reference.
            oneWay = from == to || ref->increasing() == !pointBefore(to, from);
        }
    });
    // One bad step drops the chains already gathered too, so false comes with an empty list.
    if (!oneWay)
        chains.clear();
    return oneWay;
}

template bool JointGraph<float>::outlineChains(std::vector<std::vector<Vec2>>&) const;

} // namespace tarn::slicer
