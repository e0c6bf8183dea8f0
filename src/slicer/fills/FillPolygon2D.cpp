#include "slicer/fills/FillPolygon2D.h"

#include <list>
#include <unordered_map>

#include "core/Assert.h"
#include "geometry/JointGraph.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

namespace {

// The walk's mark of a graph piece that is part of a path already. The graph's clearUsed resets
// every flag, so any bit serves.
constexpr std::uint32_t walkUsedFlag = 1u << 20;

template <typename T>
bool isFillPiece(const JointPathRef<T>* ref)
{
    // Pattern pieces enter the graph with weight 0; the contour and the holes carry their winding.
    return ref->weight == 0;
}

template <typename T>
bool isUsed(const JointPathRef<T>* ref)
{
    return (ref->flags & walkUsedFlag) != 0;
}

template <typename T>
bool hasUnusedFill(const Joint<T>* joint)
{
    for (const JointPathRef<T>* ref : joint->pathRefs)
        if (isFillPiece(ref) && !isUsed(ref))
            return true;
    return false;
}

// The reference of a two-reference joint other than `ref`.
template <typename T>
JointPathRef<T>* otherRef(const Joint<T>* joint, const JointPathRef<T>* ref)
{
    return joint->pathRefs.begin()[0] == ref ? joint->pathRefs.begin()[1] : joint->pathRefs.begin()[0];
}

template <typename T>
void giveWidths(Path2D<T>& path, T width, bool relative)
{
    if (!path.hasProperty(PathPropType::Width)) {
        path.requestProperties(PathPropType::Width);
        relative = false;
    }
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        path.width(i) = relative ? path.width(i) * width : width;
    if (!path.hasProperty(PathPropType::SegmentWidth))
        path.requestProperties(PathPropType::SegmentWidth);
    path.calculateSegmentWidths();
}

// Adds a point unless it repeats the path's last position.
template <typename T>
void addPoint(Path2D<T>& path, const glm::vec<2, T>& p, T width)
{
    if (!path.empty() && path.backPos() == p)
        return;
    path.push_back(p, PathPropType::Width, width);
}

// The source path's width at a path index, wrapped on a closed path and clamped on an open one.
template <typename T>
T sourceWidth(const Path2D<T>& source, int index)
{
    const int n = static_cast<int>(source.size());
    if (n == 0)
        return T(1);
    if (source.closed())
        index = ((index % n) + n) % n;
    else
        index = index < 0 ? 0 : (index >= n ? n - 1 : index);
    return source.width(index);
}

} // namespace

template <typename T>
FillPolygon2D<T>::FillPolygon2D(const Polygon2D<T>& source, T width) : Polygon2D<T>(source.contour), mWidth(width)
{
    // What the outline's turn says, whatever the source was marked as: a clockwise outline is an
    // outer contour, a counter-clockwise one (or none) a hole that gets no fill.
    this->isContour = this->contour.area() > 0.0;
    for (const Polygon2D<T>* child : source.children)
        this->attach(new FillPolygon2D(*child, width));
}

template <typename T>
FillPolygon2D<T>::~FillPolygon2D()
{
    mClippingGraph.reset();
    for (Path2D<T>* path : mClipPaths)
        delete path;
    for (Path2D<T>* path : mExtrusionPaths)
        delete path;
}

template <typename T>
void FillPolygon2D<T>::clearFill()
{
    mClippingGraph.reset();
    for (Path2D<T>* path : mClipPaths)
        delete path;
    mClipPaths.clear();
    for (Polygon2D<T>* child : this->children)
        if (auto* fill = dynamic_cast<FillPolygon2D*>(child))
            fill->clearFill();
}

template <typename T>
void FillPolygon2D<T>::createClippingGraph()
{
    // The region: the contour and the holes directly in it (islands inside holes are filled as
    // polygons of their own). The graph refers to these contours, which live as long as the tree.
    mClippingGraph = std::make_unique<JointGraph<T>>();
    if (this->contour.isValid())
        mClippingGraph->add(this->contour, 1);
    for (Polygon2D<T>* hole : this->children)
        if (hole->contour.isValid())
            mClippingGraph->add(hole->contour, 1);
}

template <typename T>
void FillPolygon2D<T>::clip(Paths& paths)
{
    Paths valid;
    for (Path2D<T>* path : paths) {
        if (path->isValid())
            valid.push_back(path);
        else
            delete path;
    }
    paths.clear();
    if (valid.empty())
        return;
    if (!mClippingGraph)
        createClippingGraph();
    // Marks left by an earlier generator would stop the inside/outside marking at its pieces.
    mClippingGraph->clearUsed();
    mClippingGraph->clip(valid, true, false);
    for (Path2D<T>* path : valid)
        mClipPaths.push_back(path);
}

template <typename T>
void FillPolygon2D<T>::appendPathRefToPath(Path2D<T>& path, Joint<T>* from, JointPathRef<T>* ref,
                                           bool contourConnect) const
{
    const bool fill = isFillPiece(ref);
    Joint<T>* far = ref->otherJoint(from);
    if (!fill && !contourConnect) {
        // A move along the contour that does not extrude: the path jumps straight to the next fill
        // piece. A path does not begin with such a move: it starts where the fill starts.
        if (far->pathRefs.size() > 2)
            addPoint(path, far->pos, T(0));
        return;
    }
    const Path2D<T>* source = ref->path();
    const bool relative = fill && source != nullptr && source->hasProperty(PathPropType::Width);
    const int interior = ref->interiorCount();
    const bool forwards = from == ref->startJoint;
    // Pattern widths are relative to the fill's width; contour pieces extrude at the fill's width.
    const auto widthAt = [&](int polylineIndex) -> T {
        if (!relative)
            return mWidth;
        int index;
        if (polylineIndex <= 0)
            index = ref->startHandle.mIdx;
        else if (polylineIndex > interior)
            index = ref->endHandle.mIdx - 1;
        else
            index = ref->interiorIndex(polylineIndex - 1);
        return sourceWidth(*source, index) * mWidth;
    };
    const int last = interior + 1;
    const auto at = [&](int step) { return forwards ? step : last - step; };
    if (path.empty())
        addPoint(path, from->pos, widthAt(at(0)));
    for (int step = 1; step <= interior; ++step)
        addPoint(path, ref->polylinePoint(at(step)), widthAt(at(step)));
    addPoint(path, far->pos, widthAt(at(last)));
}

template <typename T>
typename FillPolygon2D<T>::Paths FillPolygon2D<T>::createIslandExtrusionPaths(bool contourConnect)
{
    using JointT = Joint<T>;
    using Ref = JointPathRef<T>;
    Paths result;
    if (!mClippingGraph || mClippingGraph->joints.empty())
        return result;
    JointGraph<T>& graph = *mClippingGraph;
    graph.clearUsed();

    // Joints still to start from, in the graph's order; branches left behind move to the front.
    std::list<JointT*> pending;
    std::unordered_map<const JointT*, typename std::list<JointT*>::iterator> where;
    std::size_t refCount = 0;
    for (const auto& entry : graph.joints) {
        where.emplace(entry.second, pending.insert(pending.end(), entry.second));
        refCount += entry.second->pathRefs.size();
    }
    // Every walk along two-reference joints ends within the number of references.
    const std::size_t stepBound = refCount + 1;
    const auto removePending = [&](const JointT* joint) {
        const auto it = where.find(joint);
        if (it != where.end()) {
            pending.erase(it->second);
            where.erase(it);
        }
    };
    const auto toFront = [&](JointT* joint) {
        removePending(joint);
        where.emplace(joint, pending.insert(pending.begin(), joint));
    };
    // Whether following the contour from the far end of ref, across joints that join two
    // contour pieces, reaches a joint with a fill piece not walked yet.
    const auto leadsToFill = [&](JointT* current, Ref* ref) {
        JointT* joint = ref->otherJoint(current);
        for (std::size_t step = 0; step < stepBound; ++step) {
            if (hasUnusedFill(joint))
                return true;
            if (joint == current || joint->pathRefs.size() != 2)
                return false;
            ref = otherRef(joint, ref);
            if (isFillPiece(ref))
                return false;
            joint = ref->otherJoint(joint);
        }
        return false;
    };
    // The joint where a branch leaving current along ref stops being a plain chain.
    const auto branchEnd = [&](JointT* current, Ref* ref) {
        JointT* joint = ref->otherJoint(current);
        for (std::size_t step = 0; step < stepBound && joint != current && joint->pathRefs.size() == 2; ++step) {
            ref = otherRef(joint, ref);
            joint = ref->otherJoint(joint);
        }
        return joint;
    };
    const auto newPath = [] { return new Path2D<T>(PathPropType::Width | PathPropType::SegmentWidth); };
    const auto finish = [&](Path2D<T>* path) {
        // A move that does not extrude never ends a path.
        while (path->size() > 1 && !(path->width(static_cast<int>(path->size()) - 1) > T(0)))
            path->erase(static_cast<int>(path->size()) - 1);
        if (path->isValid()) {
            path->calculateSegmentWidths();
            path->update();
            result.push_back(path);
        } else {
            delete path;
        }
    };

    JointT* current = pending.empty() ? nullptr : pending.front();
    Path2D<T>* path = newPath();
    while (current != nullptr) {
        if (current->pathRefs.empty()) {
            reportAssertion("false", "Empty joint when creating infills!");
            break;
        }
        removePending(current);
        Ref* chosen = nullptr;
        int candidates = 0;
        for (Ref* ref : current->pathRefs) {
            if (isUsed(ref))
                continue;
            if (isFillPiece(ref)) {
                ++candidates;
                chosen = ref;
            } else if (leadsToFill(current, ref)) {
                ++candidates;
                if (chosen == nullptr)
                    chosen = ref;
            }
        }
        if (chosen == nullptr) {
            finish(path);
            path = nullptr;
            if (pending.empty())
                break;
            path = newPath();
            current = pending.front();
            continue;
        }
        if (candidates > 1) {
            for (Ref* ref : current->pathRefs)
                if (ref != chosen && !isUsed(ref))
                    toFront(branchEnd(current, ref));
        }
        appendPathRefToPath(*path, current, chosen, contourConnect);
        chosen->flags |= walkUsedFlag;
        current = chosen->otherJoint(current);
    }
    if (path != nullptr)
        finish(path);
    graph.clearUsed();
    return result;
}

template <typename T>
typename FillPolygon2D<T>::Paths FillPolygon2D<T>::createExtrusionPaths(bool contourConnect)
{
    Paths result;
    this->forAllPoly([&result, contourConnect](Polygon2D<T>& polygon) {
        auto* fill = dynamic_cast<FillPolygon2D*>(&polygon);
        if (fill == nullptr || !fill->isContour)
            return;
        for (Path2D<T>* path : fill->createIslandExtrusionPaths(contourConnect))
            result.push_back(path);
        for (Path2D<T>* path : fill->mExtrusionPaths) {
            giveWidths(*path, T(1), true);
            result.push_back(path);
        }
        fill->mExtrusionPaths.clear();
    });
    return result;
}

template class FillPolygon2D<float>;

} // namespace tarn::slicer
