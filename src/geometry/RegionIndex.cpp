#include "geometry/RegionIndex.h"

#include <algorithm>
#include <cmath>

namespace tarn::slicer {

template <typename T>
RegionIndex<T>::RegionIndex(const JointGraph<T>& graph) : mBox(graph.bbox), mEmpty(graph.joints.empty())
{
    // Every reference once, at its start joint, in the graph's order; only those of odd weight
    // bound the region.
    std::vector<const JointPathRef<T>*> region;
    for (const auto& entry : graph.joints)
        for (const JointPathRef<T>* ref : entry.second->pathRefs)
            if (ref->startJoint == entry.second && ref->weight % 2 != 0)
                region.push_back(ref);
    const double extent = static_cast<double>(mBox.max.x) - static_cast<double>(mBox.min.x);
    const std::size_t columns = std::clamp<std::size_t>(
        static_cast<std::size_t>(2 * std::sqrt(static_cast<double>(region.size()))), 1, 4096);
    mLeft = mBox.min.x;
    mColumnWidth = extent > 0 && std::isfinite(extent) ? static_cast<T>(extent / static_cast<double>(columns)) : T(1);
    mColumns.assign(extent > 0 && std::isfinite(extent) ? columns : 1, {});
    for (const JointPathRef<T>* ref : region) {
        const std::size_t first = columnOf(ref->smallerJoint()->pos.x);
        const std::size_t last = columnOf(ref->largerJoint()->pos.x);
        for (std::size_t c = first; c <= last; ++c)
            mColumns[c].push_back(ref);
    }
}

template <typename T>
std::size_t RegionIndex<T>::columnOf(T x) const
{
    const T column = (x - mLeft) / mColumnWidth;
    if (!(column > 0))
        return 0;
    return std::min(mColumns.size() - 1, static_cast<std::size_t>(std::min(column, T(mColumns.size()))));
}

template <typename T>
bool RegionIndex<T>::contains(const glm::vec<2, T>& p) const
{
    if (mEmpty || p.x < mBox.min.x || p.x > mBox.max.x || p.y < mBox.min.y || p.y > mBox.max.y)
        return false;
    bool parity = false;
    // At a joint the references that start there count once together, as the graph's walk over
    // the joint stops after the first of them that toggles.
    bool atJoint = false;
    for (const JointPathRef<T>* ref : mColumns[columnOf(p.x)]) {
        if (ref->smallerJoint()->pos == p) {
            atJoint = atJoint || ref->isOver(p);
            continue;
        }
        if (ref->isOver(p))
            parity = !parity;
    }
    return parity != atJoint;
}

template class RegionIndex<float>;

} // namespace tarn::slicer
