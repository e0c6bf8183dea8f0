/*
 * Files the usable paths of figures as leaves of a tree and later flattens that tree into one
 * ordered list. insertFigure filters and prepares the paths, and insertPath walks down from the
 * root level by level, finding or creating an element by the address of a shared key record.
 * Ordering steps such as optimizeKOpt work on the finished tree, and toolPaths then reads it depth
 * first and deletes it on the way. Insertion therefore comes before ordering, and ordering before
 * toolPaths. Elements point into the key maps, so the records have to outlive them.
 */
#include "slicer/paths/PathOptimizerHandler.h"

#include <algorithm>
#include <cmath>

#include "core/Assert.h"
#include "core/log.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/Layer.h"
#include "slicer/parameters/SlicerParameters.h"

namespace tarn::slicer {

namespace {

// The direct child of the parent of the data's kind whose data is the key. The kinds sit on fixed
// levels, so this finds what a pre-order search below the parent would find first.
template <typename Data>
OptimizableElement<Data>* findChild(const OptimizableElementBase<float>& parent, const Data* key)
{
    // Compares addresses, not contents. This works because equal keys are first mapped to one
    // record in a node-based map, whose address stays the same when the map grows.
    for (OptimizableElementBase<float>* child : parent.children()) {
        if (child->type() == ElementKindOf<Data>::value && child->dataAddress() == key)
            return static_cast<OptimizableElement<Data>*>(child);
    }
    return nullptr;
}

// The name comes from the area's parent, not from the area itself. A null area or one without a
// parent gives an empty name, which insertPath uses like any other.
std::string typeNameOf(const Area<float>* area)
{
    const auto* owner = area != nullptr ? area->parent() : nullptr;
    return owner != nullptr ? owner->polyId.typeString() : std::string();
}

// One NaN or infinite coordinate is enough to fail. A path without points passes, so validity and
// length have to be tested separately.
bool allPointsFinite(const Path2D<float>& path)
{
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        const auto& p = path.pos(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    return true;
}

bool acceptableHead(int head)
{
    return head == HeadId::MultiHead || head >= 0;
}

// Inserts the child before the first child of its kind whose key is greater (key: the child's
// sort value).
template <typename Data, typename Key>
void insertSorted(OptimizableElementBase<float>& parent, OptimizableElement<Data>* child, Key key)
{
    // Children of another kind are stepped over, and an equal key does not stop the scan, so
    // equals keep their order of insertion. With children keyed 0 and 2, a new 1 stops at position
    // 1; a new 3 runs to the end and is appended.
    std::size_t at = 0;
    for (; at < parent.size(); ++at) {
        const auto* other = parent.children()[at];
        if (other->type() == ElementKindOf<Data>::value && key(static_cast<const OptimizableElement<Data>*>(other)->data()) > key(child->data()))
            break;
    }
    parent.insertChild(at, child);
}

} // namespace

template <typename T>
PathOptimizerHandler<T>::PathOptimizerHandler(SlicerParameters<T>& parameters, int currentHead,
                                              const DynamicArray<Vec2>& positions, bool aboveLastHeadChange)
    : mParameters(parameters), mCurrentHead(currentHead), mPositions(positions), mAboveLastHeadChange(aboveLastHeadChange)
{
    // The root exists as long as the handler, so its drawing order is read once here, whereas the
    // other elements take theirs when a path first needs them.
    mRoot.mDrawOrder = parameters.layerParams.drawOrder;
}

template <typename T>
PathOptimizerHandler<T>::~PathOptimizerHandler()
{
    clear();
}

template <typename T>
void PathOptimizerHandler<T>::clear()
{
    // The elements go before the key records they point to. The paths themselves belong to their
    // areas and stay alive.
    for (Element* child : mRoot.children())
        Element::destroySubtree(child);
    mRoot.children().clear();
    mRoot.mStartCandidates.clear();
    mRoot.mEndCandidates.clear();
    mRoot.mStartLeaf = nullptr;
    mRoot.mEndLeaf = nullptr;
    mStrategies.clear();
    mObjects.clear();
    mRoles.clear();
    mSubLayers.clear();
    mGroups.clear();
    mToolHeads.clear();
    mFigures.clear();
    mAreaGroups.clear();
    // This also empties the list that toolPaths returned by reference, so a caller has to be done
    // with it by now. mAreaGroupCount runs on, which is harmless because its values only have to
    // be unique.
    mToolPaths.clear();
    mUsedHeads.clear();
}

template <typename T>
bool PathOptimizerHandler<T>::hasRealToolHead() const
{
    // Looking at the root's direct children is enough, since insertPath puts tool heads nowhere
    // else.
    for (const Element* child : mRoot.children()) {
        if (child->type() == ElementKind::ToolHead) {
            const auto* record = static_cast<const OptimizableElement<ToolHead>*>(child)->data();
            if (record != nullptr && record->index >= 0)
                return true;
        }
    }
    return false;
}

template <typename T>
void PathOptimizerHandler<T>::insertFigure(const Figure<T>& figure, int head, const std::string& strategy)
{
    if (figure.area == nullptr || figure.poly == nullptr)
        return;
    // A negative head in the segment parameters replaces the one passed in. Either way the value
    // reaches only paths that have no head of their own yet.
    if (mParameters.segmentParams.head < 0)
        head = mParameters.segmentParams.head;
    for (Path2D<T>* path : figure.area->fillPathsForPoly(figure.poly)) {
        if (path == nullptr)
            continue;
        path->releaseProperties(PathPropType::OffsetCache | PathPropType::LaneChangerCache);
        if (!path->isValid())
            continue;
        // The length test is negated so that a NaN length is rejected too: any comparison with NaN
        // is false, which "length <= 0" would let through.
        if (!allPointsFinite(*path) || !(path->length() > T(0))) {
            log::error("A path of the area type \"{}\" with zero length or a point that is not a finite number is left "
                       "out of the tool paths",
                       typeNameOf(figure.area));
            continue;
        }
        // Missing widths are reported but then calculated, so the path is still printed.
        if (!path->hasProperty(PathPropType::SegmentWidth)) {
            reportAssertion("false", "No segment width when inserting path to optimizer");
            path->requestProperties(PathPropType::SegmentWidth);
            path->calculateSegmentWidths();
        }
        path->simplifyTrivial();
        // The head is stored in the path and stays there, so a path inserted again keeps its first
        // head whatever the caller passes.
        if (path->head < 0) {
            path->head = head;
            if (!acceptableHead(head))
                reportAssertion("path->head == HeadId::MultiHead || path->head >= 0",
                                fmt::format("Non-multi special head ({}) assigned for path during optimizer setup", path->head));
        }
        insertPath(path, figure, path->head, strategy);
    }
}

template <typename T>
void PathOptimizerHandler<T>::insertPath(Path2D<T>* path, const Figure<T>& figure, int head, const std::string& strategy)
{
    // Drawing orders are read when an element is created. A later path that finds the element
    // reuses it with its old order, even if the parameters have changed in between.
    const SlicerParameters<T>& params = mParameters;
    const Layer<T>* layer = figure.area != nullptr ? figure.area->layer() : nullptr;
    const SequenceId sequence = layer != nullptr ? layer->id() : SequenceId();

    // Tool head, sorted by index.
    ToolHead& headRecord = mToolHeads[head];
    headRecord.index = head;
    auto* toolHead = findChild<ToolHead>(mRoot, &headRecord);
    if (toolHead == nullptr) {
        toolHead = makeElement(&headRecord, params.toolHeadParams.drawOrder);
        insertSorted(mRoot, toolHead, [](const ToolHead* record) { return record->index; });
    }

    // Strategy, after the pre-created ones of the strategy drawing groups.
    const std::string& strategyName = strategy.empty() ? sequence.strategyString() : strategy;
    const auto strategyRecord = [&](const std::string& name) -> Strategy& {
        Strategy& record = mStrategies[name];
        record.name = name;
        return record;
    };
    // Only a new tool head is empty, so the configured strategies are laid down once, in
    // configured order, before any other. Some may stay without paths; fillToolPaths then gets
    // nothing from them.
    if (toolHead->empty()) {
        for (const DrawingGroup& group : params.layerParams.strategyDrawingGroups) {
            for (const std::string& name : group.ids)
                toolHead->appendChild(makeElement(&strategyRecord(name), params.strategyParams.drawOrder));
        }
    }
    Strategy& strategyKey = strategyRecord(strategyName);
    auto* strategyElement = findChild<Strategy>(*toolHead, &strategyKey);
    if (strategyElement == nullptr) {
        strategyElement = makeElement(&strategyKey, params.strategyParams.drawOrder);
        toolHead->appendChild(strategyElement);
    }

    // Object, sorted by index.
    Object& objectKey = mObjects[sequence.objectIndex()];
    // One record serves an object index under all heads and strategies. The elements remain
    // separate, because findChild looks only below the given parent.
    objectKey.index = sequence.objectIndex();
    auto* objectElement = findChild<Object>(*strategyElement, &objectKey);
    if (objectElement == nullptr) {
        objectElement = makeElement(&objectKey, params.objectParams.drawOrder);
        insertSorted(*strategyElement, objectElement, [](const Object* record) { return record->index; });
    }

    // Role, after the pre-created ones of the role drawing groups; always in fixed order.
    const auto roleRecord = [&](const std::string& name) -> Role& {
        Role& record = mRoles[name];
        record.name = name;
        return record;
    };
    if (objectElement->empty()) {
        for (const DrawingGroup& group : params.layerParams.roleDrawingGroups) {
            for (const std::string& name : group.ids)
                objectElement->appendChild(makeElement(&roleRecord(name), DrawingOrder::Fixed));
        }
    }
    Role& roleKey = roleRecord(sequence.objectRoleString());
    auto* roleElement = findChild<Role>(*objectElement, &roleKey);
    if (roleElement == nullptr) {
        roleElement = makeElement(&roleKey, DrawingOrder::Fixed);
        objectElement->appendChild(roleElement);
    }

    // Sub-layer, sorted by height.
    const T height = figure.area->thickness.top;
    // Heights are matched exactly, without a tolerance: two tops that differ in the last bit of
    // the float become two sub-layers.
    SubLayer& subLayerKey = mSubLayers[height];
    subLayerKey.height = height;
    auto* subLayer = findChild<SubLayer>(*roleElement, &subLayerKey);
    if (subLayer == nullptr) {
        subLayer = makeElement(&subLayerKey, params.roleParams.drawOrder);
        insertSorted(*roleElement, subLayer, [](const SubLayer* record) { return record->height; });
    }

    // Island.
    const auto& islands = figure.area->islandMap();
    // A polygon without an entry in the map gets a null key, which is looked up and filed in the
    // same way as a real one.
    const auto islandEntry = islands.find(figure.poly);
    const Polygon2D<T>* islandKey = islandEntry != islands.end() ? islandEntry->second : nullptr;
    auto* island = findChild<const Polygon2D<T>>(*subLayer, islandKey);
    if (island == nullptr) {
        island = makeElement(islandKey, params.islandParameters.drawOrder);
        island->mWarmupLength = params.islandParameters.warmupLength;
        subLayer->appendChild(island);
    }

    // Area drawing groups: copies of the configured ones, then the catch-all.
    if (island->empty()) {
        for (const DrawingGroup& group : params.layerParams.areaDrawingGroups) {
            // The running count never repeats a key, so emplace always adds a new copy with its
            // own address. With two configured groups, the first island takes keys 0 and 1, the
            // second 2 and 3.
            AreaDrawingGroup<T>& copy = mAreaGroups.emplace(mAreaGroupCount++, AreaDrawingGroup<T>(group)).first->second;
            island->appendChild(makeElement(&copy, params.drawingGroupParams.drawOrder));
        }
        island->appendChild(makeElement(&mDefaultAreaGroup, params.drawingGroupParams.drawOrder));
    }
    const std::string typeName = typeNameOf(figure.area);
    // Starts from the catch-all, which was appended last when the island was filled. It stays the
    // choice when no configured group lists the type name.
    Element* drawingGroup = island->back();
    for (const DrawingGroup& group : params.layerParams.areaDrawingGroups) {
        // The first configured group that lists the name decides, and later ones are not looked
        // at.
        if (std::find(group.ids.begin(), group.ids.end(), typeName) == group.ids.end())
            continue;
        for (Element* child : island->children()) {
            const auto* data = child->type() == ElementKind::AreaDrawingGroup
                                   ? static_cast<OptimizableElement<AreaDrawingGroup<T>>*>(child)->data()
                                   : nullptr;
            // The island holds copies, so the configured group cannot be found by address and the
            // id lists are compared instead.
            if (data != nullptr && data != &mDefaultAreaGroup && data->ids == group.ids) {
                drawingGroup = child;
                break;
            }
        }
        break;
    }

    // Area group by polygon type.
    const auto groupRecord = [&](const std::string& name) -> Group& {
        Group& record = mGroups[name];
        record.name = name;
        return record;
    };
    if (drawingGroup->empty()) {
        const auto* data = static_cast<OptimizableElement<AreaDrawingGroup<T>>*>(drawingGroup)->data();
        for (const std::string& name : data->ids)
            drawingGroup->appendChild(makeElement(&groupRecord(name), params.areaParameters.drawOrder));
    }
    Group& groupKey = groupRecord(typeName);
    auto* groupElement = findChild<Group>(*drawingGroup, &groupKey);
    if (groupElement == nullptr) {
        groupElement = makeElement(&groupKey, params.areaParameters.drawOrder);
        drawingGroup->appendChild(groupElement);
    }

    // Figure and leaf.
    Figure<T>& figureKey = mFigures.try_emplace(figure, figure).first->second;
    // Equal figures share one stored copy, so their paths gather under one element. The key is the
    // address of that copy, not of the caller's figure, which may be gone by the time the tree is
    // read.
    auto* figureElement = findChild<Figure<T>>(*groupElement, &figureKey);
    if (figureElement == nullptr) {
        figureElement = makeElement(&figureKey, params.pathParams.drawOrder);
        groupElement->appendChild(figureElement);
    }
    // Leaves are not searched for first: inserting the same path twice gives two leaves and prints
    // it twice.
    auto* leaf = makeElement(path, params.pathParams.drawOrder);
    leaf->mWarmupProvider = params.islandParameters.warmupProvider;
    figureElement->appendChild(leaf);
}

template <typename T>
typename PathOptimizerHandler<T>::ToolPaths& PathOptimizerHandler<T>::toolPaths()
{
    mRoot.mStartCandidates.clear();
    mRoot.mEndCandidates.clear();
    // The lowest value lets the first path pass the height check, whatever its height.
    mCurrentHeight = std::numeric_limits<T>::lowest();
    // Paths are appended and the tree is left empty, so a second call without new insertions
    // returns the same list unchanged.
    fillToolPaths(&mRoot, nullptr, false);
    return mToolPaths;
}

template <typename T>
void PathOptimizerHandler<T>::fillToolPaths(Element* element, const Figure<T>* figure, bool headStart)
{
    if (element->type() != ElementKind::Path) {
        // The flag and the figure are passed down by value, so what one branch sets does not leak
        // into its siblings.
        if (element->type() == ElementKind::Strategy) {
            const auto* record = static_cast<OptimizableElement<Strategy>*>(element)->data();
            headStart = record != nullptr && record->name == headStartStrategyName;
        } else if (element->type() == ElementKind::Figure) {
            figure = static_cast<OptimizableElement<Figure<T>>*>(element)->data();
        }
        for (Element* child : element->children())
            fillToolPaths(child, figure, headStart);
        for (Element* child : element->children())
            Element::destroySubtree(child);
        // Drops the pointers to the deleted children; otherwise clear, which the destructor also
        // calls, would destroy them a second time.
        element->children().clear();
        return;
    }
    Path2D<T>* path = static_cast<Leaf*>(element)->data();
    if (path == nullptr)
        return;
    if (figure == nullptr) {
        reportAssertion("false", "No Figure is above the Path in the optimizer structure, this should never happen!");
        return;
    }
    if (!path->isValid())
        reportAssertion("pathElement->data()->isValid()", "An illegal path with one or no points in the optimizer output");
    if (path->hasProperty(PathPropType::SegmentWidth))
        path->trim();
    // Asked again because trimming may have changed the path. One that was already reported above
    // is dropped here as well.
    if (!path->isValid())
        return;
    // Head-start paths come first in the layer whatever their height, so they neither take part in
    // the check nor set the current height. For tops of 0.2, 0.4, 0.2 and 0.2 only the third is
    // reported, as the lower height then becomes the current one.
    if (!headStart && figure->area != nullptr) {
        const T top = figure->area->thickness.top;
        if (top < mCurrentHeight)
            reportAssertion("mCurrentHeight <= figure->area->thickness.top",
                            fmt::format("Toolpath height continuity check error, toolpath at height '{}' comes after height '{}'",
                                        top, mCurrentHeight));
        mCurrentHeight = top;
    }
    mToolPaths.push_back({path, *figure});
    if (path->head < 0) {
        reportAssertion("false", fmt::format("Special head ({}) after path optimization is invalid, using 0 instead as a "
                                             "fallback to avoid crash",
                                             path->head));
        path->head = 0;
    }
    // Recorded after the fallback, so the set never holds a negative head.
    mUsedHeads.insert(path->head);
}

template <typename T>
void PathOptimizerHandler<T>::optimizeKOpt(T threshold, int limit)
{
    // Each tool head is refined on its own, so this loop moves no path from one head to another.
    for (Element* toolHead : mRoot.children())
        toolHead->optimizeOnlyKOpt(threshold, limit);
}

// The member templates are defined in this source file, so they are compiled here for float, to
// match the extern declaration in the header. Another number type would need its own line.
template class PathOptimizerHandler<float>;

} // namespace tarn::slicer
