#include "geometry/SimpleOffseter.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/Assert.h"
#include "core/log.h"
#include "geometry/JointGraph.h"
#include "geometry/OffsetCrossings.h"
#include "geometry/SimplePathOffseter.h"

namespace tarn::slicer {

namespace {

constexpr PathPropType offsetterNeeded = PathPropType::Position | PathPropType::OffsetCache | PathPropType::Parent;

// Moves the children of a polygon out into the list, without parent.
template <typename T>
void offsetterReleaseChildren(Polygon2D<T>* polygon, DynamicArray<Polygon2D<T>*>& out)
{
    for (Polygon2D<T>* child : polygon->children) {
        child->parent = nullptr;
        out.push_back(child);
    }
    polygon->children.clear();
}

void offsetterWarn(const char* text)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn(text);
}

template <typename T>
double offsetterTreeArea(const Polygon2D<T>& polygon)
{
    double sum = polygon.contour.empty() ? 0.0 : polygon.contour.area();
    for (const Polygon2D<T>* child : polygon.children)
        sum += offsetterTreeArea(*child);
    return sum;
}

} // namespace

template <typename T>
SimpleOffseter<T>::SimpleOffseter(const OffseterBase<T>& base, Polygon2D<T>* input)
{
    static_cast<OffseterBase<T>&>(*this) = base;
    this->mOriginalPoly = input;
}

template <typename T>
SimpleOffseter<T>::SimpleOffseter(const PolyOffseter<T>& other, Polygon2D<T>* input)
    : SimpleOffseter(static_cast<const OffseterBase<T>&>(other), input)
{
    this->mMode = other.mMode;
}

template <typename T>
void SimpleOffseter<T>::Offset()
{
    if (this->mResultPoly) {
        reportAssertion("this->mResultPoly == nullptr", "Overriding result polygon in simple offseter");
        this->clear();
    }
    Polygon2D<T>* input = this->mOriginalPoly;
    if (!TARN_ASSERT_TEXT(input, "this->mOriginalPoly", "Trying to offset a nonexistent polygon")) {
        this->mResultPoly = new Polygon2D<T>();
        return;
    }
    TARN_ASSERT_TEXT(!input->isContour && input->parent == nullptr,
                     "(!this->mOriginalPoly->isContour && this->mOriginalPoly->parent == nullptr)",
                     "Trying to offset a polygon whith an invalid root (not a world-hole)");
    mDeferCaches = true;
    Polygons list = simpleOffsetPoly(input);
    if (list.size() == 1) {
        this->mResultPoly = list[0];
    } else {
        // Nothing, or (from a root that is no world hole) several polygons: under a fresh root.
        this->mResultPoly = new Polygon2D<T>();
        mKeptAreas.erase(this->mResultPoly);
        for (Polygon2D<T>* polygon : list)
            this->mResultPoly->attach(polygon);
    }
    fixOffsettedPoly(this->mResultPoly);
    // Regions of offsets that went before the repair reached them.
    mKeptAreas.clear();
    // The offsets that stayed as they were get their caches now. (A polygon of the repair at the
    // address of a deleted offset has current caches, which making them again leaves as they are.)
    if (!mStaleCaches.empty()) {
        this->mResultPoly->forAllPoly([this](Polygon2D<T>& polygon) {
            if (mStaleCaches.count(&polygon))
                polygon.contour.update();
        });
        mStaleCaches.clear();
    }
    mDeferCaches = false;
    // The repair's containment tests left graphs on the new outlines; the result is often stored
    // as it is, and a later query builds what it needs.
    this->mResultPoly->releaseOutlineGraphs();
}

template <typename T>
Path2D<T> SimpleOffseter<T>::singleOffsetPath(Path2D<T>& pathToOffset)
{
    Path2D<T> path = rawOffsetPath(pathToOffset);
    path.update();
    return path;
}

template <typename T>
Path2D<T> SimpleOffseter<T>::rawOffsetPath(Path2D<T>& pathToOffset)
{
    const PathPropType props = pathToOffset.propertyFlags() & ~PathPropType::LaneChangerCache;
    if (!pathToOffset.isValid())
        return Path2D<T>(props);
    SimplePathOffseter<T> worker(*this, &pathToOffset, props, mRecordLanes);
    if (!pathToOffset.empty())
        worker.Offset();
    // The caches are made current for the whole path once it is known to stay.
    worker.resultPath.simplifyTrivial(false);
    // Grown point by point; the path is kept as the offset (or its repair's input).
    worker.resultPath.shrinkToFit();
    TARN_ASSERT_TEXT(hasAll(worker.resultPath.propertyFlags(), props),
                     "hasAll(offseter.resultPath.propertyFlags(), enumFlags::operator&(pathToOffset.propertyFlags(), "
                     "enumFlags::operator~(PathPropType::LaneChangerCache)))",
                     "");
    return std::move(worker.resultPath);
}

template <typename T>
bool SimpleOffseter<T>::acceptableArea(const Path2D<T>& path, const Path2D<T>& offsetPath) const
{
    return acceptableArea(path, offsetPath.area());
}

template <typename T>
bool SimpleOffseter<T>::acceptableArea(const Path2D<T>& path, double b) const
{
    const double a = path.area();
    const T d = this->offset;
    if (a > 0 && d > 0)
        return 0 < b && b < a;
    if (a > 0 && d < 0)
        return b > a;
    if (a < 0 && d > 0)
        return b < a;
    if (a < 0 && d < 0)
        return a < b && b < 0;
    // An offset by nothing keeps a path that keeps its orientation.
    if (d == 0 && a != 0)
        return (a > 0) == (b > 0) && b != 0;
    return b == 0;
}

template <typename T>
double SimpleOffseter<T>::areaOf(const Polygon2D<T>* polygon) const
{
    if (!mKeptAreas.empty())
        if (const auto found = mKeptAreas.find(polygon); found != mKeptAreas.end())
            return found->second.area;
    return polygon->contour.area();
}

template <typename T>
double SimpleOffseter<T>::keptArea(const Path2D<T>& source, Path2D<T>& offsetPath) const
{
    return keptOffset(source, offsetPath).area;
}

template <typename T>
typename SimpleOffseter<T>::KeptOffset SimpleOffseter<T>::keptOffset(const Path2D<T>& source,
                                                                      Path2D<T>& offsetPath) const
{
    KeptOffset kept;
    const double a = source.area();
    if (a == 0 || !offsetPath.isValid()) {
        kept.area = offsetPath.area();
        return kept;
    }
    // The faces the repair keeps have the winding of the source's orientation: 1 inside a
    // contour's offset, -1 inside a hole's. The same graph and the same faces as the repair of
    // the offset polygon this path makes, while nothing joins it there.
    const int winding = a > 0 ? 1 : -1;
    JointGraph<T> graph(offsetPath);
    kept.crossed = graph.selfIntersect(false, {});
    kept.region = std::make_unique<Polygon2D<T>>(graph.takePolygons(winding, winding < 0));
    kept.area = offsetterTreeArea(*kept.region);
    return kept;
}

template <typename T>
typename SimpleOffseter<T>::Polygons SimpleOffseter<T>::simpleOffsetPoly(Polygon2D<T>* polygon)
{
    Polygons result;
    Path2D<T>& source = polygon->contour;
    if (!source.hasProperty(offsetterNeeded)) {
        source.requestProperties(offsetterNeeded);
        source.update();
    }
    const int mode = this->mMode;
    Path2D<T> offsetPath;
    // Set when the offset path crosses itself so much that its signed area says nothing about
    // what the repair keeps of it: then the area of the kept faces and the source's orientation.
    std::optional<double> repairedArea;
    KeptOffset repaired;
    bool stale = false;
    if ((mode == OffsetContours && !polygon->isContour)
        || (mode == OffsetHoles && polygon->isContour && !polygon->children.empty())) {
        offsetPath = Path2D<T>(source, source.propertyFlags() & ~PathPropType::LaneChangerCache);
        for (int i = 0; i < static_cast<int>(offsetPath.size()); ++i)
            offsetPath.parent(i) = SegmentHandle<T>(&source, i);
    } else {
        // The caches of the offset are made current once it is known to stay (see mStaleCaches):
        // a repair makes new outlines with their own.
        if (mRecordLanes || !mDeferCaches) {
            offsetPath = singleOffsetPath(source);
        } else {
            offsetPath = rawOffsetPath(source);
            stale = true;
        }
        if (!acceptableArea(source, offsetPath)) {
            // The raw offset path's signed area counts the loops of folded corners (on a finely
            // tessellated outline offset by many segment lengths, nearly every corner folds)
            // against the region, down to below zero; the repair drops those loops. So an
            // offset is only judged vanished or inside out by what the repair would keep.
            repaired = keptOffset(source, offsetPath);
            if (repaired.area != 0 && acceptableArea(source, repaired.area))
                repairedArea = repaired.area;
            else
                offsetPath.clear();
        }
    }
    auto* made = new Polygon2D<T>(std::move(offsetPath));
    // A polygon made at the address of a deleted one takes nothing of its entry.
    if (stale)
        mStaleCaches.insert(made);
    else if (!mStaleCaches.empty())
        mStaleCaches.erase(made);
    if (polygon->parent && made->contour.size() <= 2) {
        delete made;
        return result;
    }
    if (repairedArea) {
        made->isContour = source.area() > 0;
        mKeptAreas[made] = std::move(repaired);
    } else if (!mKeptAreas.empty()) {
        // A polygon made at the address of a deleted one takes nothing of its entry.
        mKeptAreas.erase(made);
    }

    const float areaMade = static_cast<float>(repairedArea ? *repairedArea : made->contour.area());
    const std::size_t childCount = polygon->children.size();
    for (std::size_t c = 0; c < childCount; ++c) {
        Polygons offsets = simpleOffsetPoly(polygon->children[c]);
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            Polygon2D<T>* offset = offsets[k];
            const float areaOffset = static_cast<float>(areaOf(offset));
            if (!made->isContour) {
                if (areaOffset > 0) {
                    made->attach(offset);
                } else {
                    if (areaOffset < areaMade)
                        offsetterWarn("Impossibru!!! investigate!");
                    delete offset;
                }
                continue;
            }
            if (areaOffset > areaMade) {
                offsetterWarn("Impossibru!!! investigate!");
                delete offset;
            } else if (areaOffset >= 0) {
                delete offset;
            } else if (areaOffset > -areaMade) {
                made->attach(offset);
            } else {
                // The hole has swallowed the contour: the contour goes, and what is left are the
                // islands of the holes, this one's and every other hole's, which lie apart from the
                // swallowed material.
                Polygons survivors;
                for (Polygon2D<T>* hole : made->children)
                    offsetterReleaseChildren(hole, survivors);
                offsetterReleaseChildren(offset, survivors);
                delete offset;
                const auto keep = [&](Polygon2D<T>* rest) {
                    if (rest->isContour) {
                        survivors.push_back(rest);
                        return;
                    }
                    offsetterReleaseChildren(rest, survivors);
                    delete rest;
                };
                for (std::size_t r = k + 1; r < offsets.size(); ++r)
                    keep(offsets[r]);
                for (std::size_t later = c + 1; later < childCount; ++later)
                    for (Polygon2D<T>* rest : simpleOffsetPoly(polygon->children[later]))
                        keep(rest);
                delete made;
                return survivors;
            }
        }
    }
    result.push_back(made);
    return result;
}

template <typename T>
void SimpleOffseter<T>::fixOffsettedPoly(Polygon2D<T>* polygon)
{
    const Polygons children = polygon->children;
    for (Polygon2D<T>* child : children)
        fixOffsettedPoly(child);
    const T d = this->offset;
    // Only where the offset moves the polygon's own boundary into its region can offsets cross.
    if (!((polygon->isContour && d > 0) || (!polygon->isContour && d < 0)))
        return;

    const bool hole = !polygon->isContour && polygon->parent;
    // An offset path that the area judgement already repaired on its own, and that is still alone
    // (no children, the same faces kept, no lane records wanted), gives that repair.
    std::unique_ptr<Polygon2D<T>> region;
    if (!mKeptAreas.empty()) {
        if (const auto found = mKeptAreas.find(polygon); found != mKeptAreas.end()) {
            KeptOffset kept = std::move(found->second);
            mKeptAreas.erase(found);
            if (!mRecordLanes && polygon->children.empty() && (polygon->isContour || hole) && kept.region) {
                if (!kept.crossed)
                    return;
                region = std::move(kept.region);
            }
        }
    }
    if (!region) {
        // Outlines that provably neither cross nor touch give the repair nothing to cut: they stay
        // as they are, without a graph. (Entering an outline measures its extreme points when
        // they are not known; so does this.)
        DynamicArray<const Path2D<T>*> outlines;
        outlines.reserve(polygon->children.size() + 1);
        outlines.push_back(&polygon->contour);
        for (const Polygon2D<T>* child : polygon->children)
            outlines.push_back(&child->contour);
        if (offsetPathsApart(outlines)) {
            for (const Path2D<T>* outline : outlines) {
                const int n = static_cast<int>(outline->size());
                if (outline->isValid() && outline->closed() && (outline->leftIdx() < 0 || outline->leftIdx() >= n))
                    outline->checkAllSegment();
            }
            return;
        }
        // The outlines enter the repair's graph directly: a copy of each outline's cached graph
        // would cost a second graph per outline, and the repaired polygons go anyway.
        JointGraph<T> graph;
        graph.add(polygon->contour, 1);
        for (Polygon2D<T>* child : polygon->children)
            graph.add(child->contour, 1);
        if (!graph.selfIntersect(mRecordLanes, {}))
            return;
        region = std::make_unique<Polygon2D<T>>(graph.takePolygons(hole ? -1 : (polygon->isContour ? 1 : 0), hole));
    }
    Polygon2D<T>& rebuilt = *region;
    Polygons replaced;
    if (polygon->parent)
        replaced.push_back(polygon);
    else
        replaced = polygon->children;
    fixChildrenOf(polygon, &rebuilt, replaced);

    Polygon2D<T>* target = polygon->parent ? polygon->parent : polygon;
    const Polygons made = rebuilt.children;
    for (Polygon2D<T>* outline : made)
        target->attach(outline);
    for (Polygon2D<T>* old : replaced) {
        auto& siblings = target->children.container();
        siblings.erase(std::remove(siblings.begin(), siblings.end(), old), siblings.end());
        old->parent = nullptr;
        delete old;
    }
}

// Moves the polygons below the replaced ones into the rebuilt outlines that contain them.
template <typename T>
void SimpleOffseter<T>::fixChildrenOf(Polygon2D<T>* polygon, Polygon2D<T>* rebuilt, const Polygons& replaced)
{
    for (Polygon2D<T>* old : replaced) {
        const Polygons inner = old->children;
        for (Polygon2D<T>* w : inner) {
            if (!polygon->parent) {
                // Rebuilt outermost outlines take the holes of the old ones that they contain.
                bool placed = false;
                for (Polygon2D<T>* outline : rebuilt->children) {
                    if (!w->contour.empty() && outline->contains(w->contour.frontPos(), true)) {
                        outline->attach(w);
                        placed = true;
                        break;
                    }
                }
                if (!placed)
                    reportAssertion("isInInnerContour",
                                    "Negative offsetting outermost, and no polygon contains original holes, which is "
                                    "impossible!");
                continue;
            }
            // The polygons inside w go into the rebuilt hole that contains them, else up.
            const Polygons nested = w->children;
            for (Polygon2D<T>* k : nested) {
                Polygon2D<T>* home = nullptr;
                for (Polygon2D<T>* outline : rebuilt->children) {
                    for (Polygon2D<T>* inside : outline->children) {
                        if (!k->contour.empty() && inside->contains(k->contour.frontPos(), true)) {
                            home = inside;
                            break;
                        }
                    }
                    if (home)
                        break;
                }
                if (home) {
                    home->attach(k);
                } else {
                    const double area = k->contour.area();
                    if (area != 0 && (area > 0) != old->parent->isContour)
                        old->parent->attach(k);
                }
            }
        }
    }
}

template <typename T>
std::unique_ptr<Polygon2D<T>> offsetCopy(const Polygon2D<T>& tree, T distance)
{
    Polygon2D<T> root;
    if (tree.contour.empty()) {
        for (const Polygon2D<T>* child : tree.children)
            if (child != nullptr)
                root.attach(child->clone());
    } else {
        root.attach(tree.clone());
    }
    OffseterBase<T> settings;
    settings.offset = distance;
    SimpleOffseter<T> offseter(settings, &root);
    offseter.Offset();
    return std::unique_ptr<Polygon2D<T>>(offseter.TakeResultPoly());
}

template class SimpleOffseter<float>;
template std::unique_ptr<Polygon2D<float>> offsetCopy(const Polygon2D<float>&, float);

} // namespace tarn::slicer
