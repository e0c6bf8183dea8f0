/*
 * Builds and queries the upper levels of the layer tree and keeps each layer's id in step with the
 * strategy, object and role above it. A sequence can be filled while it hangs nowhere; its layers
 * get their ids once setParent completes the chain up to a strategy. allLayers recurses through
 * collectLayers into one map of pointers, which flatten and islandContours then read. The tree
 * still owns everything they point to, so their results are usable only while those nodes live.
 */
#include "slicer/driver/LayerTree.h"

#include <algorithm>
#include <stdexcept>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/MeshGraph.h"
#include "slicer/paths/PolyId.h"

namespace tarn::slicer {

namespace {

// Every layer below a node: its children's layers in child order.
template <typename Node>
void collectChildLayers(const Node& node, LayerMap<float>& layers)
{
    for (const auto* child : node.children())
        child->collectLayers(layers);
}

template <typename Node>
LayerMap<float> layersBelow(const Node& node)
{
    LayerMap<float> layers;
    node.collectLayers(layers);
    return layers;
}

} // namespace

// ---- LayerSequence --------------------------------------------------------------------------------

template <typename T>
LayerSequence<T>::LayerSequence(const LayerSequence& other)
    : LayerTreeChildElement<ObjectSequences<T>>(other), mObjectRole(other.mObjectRole), mMeshes(other.mMeshes)
{
    // The copies go in through adopt, which skips addLayer's continuity check, so a sequence with
    // gaps can be copied without throwing.
    this->copyChildrenFrom(other);
}

template <typename T>
void LayerSequence<T>::setParent(ObjectSequences<T>* object)
{
    // The link comes first because isAttached and id both read it. If the object has no strategy
    // yet, ObjectSequences::setParent refreshes the ids later.
    LayerTreeChildElement<ObjectSequences<T>>::setParent(object);
    if (isAttached())
        refreshLayerIds();
}

template <typename T>
bool LayerSequence<T>::isAttached() const
{
    // The strategy itself need not hang in a Layers root, since an id uses nothing above it.
    return this->parent() != nullptr && this->parent()->parent() != nullptr;
}

template <typename T>
SequenceId LayerSequence<T>::id() const
{
    const ObjectSequences<T>* object = this->parent();
    const StrategyObjectSequences<T>* strategy = object != nullptr ? object->parent() : nullptr;
    TARN_ASSERT(strategy != nullptr, "The id of a layer sequence that hangs under no object and strategy");
    return SequenceId(strategy != nullptr ? strategy->strategy() : std::string(),
                      object != nullptr ? object->objectIndex() : -1, mObjectRole);
}

template <typename T>
typename LayerSequence<T>::const_iterator LayerSequence<T>::find(const HeightRange<T>& range) const
{
    const auto& layers = this->children();
    // Needs a list sorted by range. With layers 0 to 0.2 and 0.2 to 0.4, asking for 0.1 to 0.3
    // gives the second, the first whose top is not below 0.3; asking for 0.5 to 0.6 gives end().
    return std::lower_bound(layers.begin(), layers.end(), range,
                            [](const Layer<T>* layer, const HeightRange<T>& key) { return layer->thickness() < key; });
}

template <typename T>
typename LayerSequence<T>::iterator LayerSequence<T>::find(const HeightRange<T>& range)
{
    auto& layers = this->children();
    return std::lower_bound(layers.begin(), layers.end(), range,
                            [](const Layer<T>* layer, const HeightRange<T>& key) { return layer->thickness() < key; });
}

// Takes ownership of the layer and puts it before position, which must come from the current list.
// Setting the index is left to the caller. A detached sequence skips the id, which setParent fills
// in later.
template <typename T>
Layer<T>& LayerSequence<T>::adoptNew(Layer<T>* layer, iterator position)
{
    auto& layers = this->children();
    layers.insert(position, layer);
    layer->setParent(this);
    if (isAttached())
        layer->setId(id());
    return *layer;
}

template <typename T>
void LayerSequence<T>::addLayer(const Layer<T>& layer)
{
    auto& layers = this->children();
    // The empty test must stay first, since back() needs an element. Heights are compared exactly,
    // so a layer has to carry its neighbour's very value, not one that rounding has changed.
    if (layers.empty() || layer.thickness().bottom == layers.back()->thickness().top) {
        Layer<T>& added = adoptNew(new Layer<T>(layer), layers.end());
        added.setIndex(static_cast<int>(layers.size()) - 1);
        return;
    }
    if (layer.thickness().top == layers.front()->thickness().bottom) {
        adoptNew(new Layer<T>(layer), layers.begin());
        // Every older layer has moved up one place: with 0.2 to 0.4 and 0.4 to 0.6 at indices 0
        // and 1, adding 0 to 0.2 shifts them to 1 and 2.
        int index = 0;
        for (Layer<T>* each : layers)
            each->setIndex(index++);
        return;
    }
    throw std::range_error("Not continous layerSequence thickness");
}

// Replaces the base insertion, which would put a copy in front with neither continuity check nor
// renumbering. The call is reported and nothing is inserted.
template <typename T>
void LayerSequence<T>::push_front(const Layer<T>&)
{
    reportAssertion("false", "Use push_back to append Layer");
}

template <typename T>
void LayerSequence<T>::push_front(Layer<T>&&)
{
    reportAssertion("false", "Use push_back to append Layer");
}

template <typename T>
Layer<T>& LayerSequence<T>::operator[](const HeightRange<T>& range)
{
    const auto found = find(range);
    // The hit is not compared with the range, so it may be a layer of another extent. Appending
    // happens only when find reaches the end, which keeps a sorted list sorted.
    if (found != this->children().end())
        return **found;
    return adoptNew(new Layer<T>(range), this->children().end());
}

template <typename T>
Layer<T>& LayerSequence<T>::insertInOrder(const HeightRange<T>& range)
{
    // If the range is already present, find stops at the existing layer, so the new one lands
    // before it and later lookups return the new one.
    return adoptNew(new Layer<T>(range), find(range));
}

template <typename T>
void LayerSequence<T>::refreshLayerIds()
{
    // Without this guard id() would report the detached sequence and the layers would get an
    // incomplete id.
    if (!isAttached())
        return;
    const SequenceId sequenceId = id();
    for (Layer<T>* layer : this->children())
        layer->setId(sequenceId);
}

template <typename T>
void LayerSequence<T>::collectLayers(LayerMap<T>& layers) const
{
    for (Layer<T>* layer : this->children())
        layers.emplace(layer->thickness(), layer);
}

template <typename T>
LayerMap<T> LayerSequence<T>::allLayers() const
{
    return layersBelow(*this);
}

// ---- ObjectSequences ------------------------------------------------------------------------------

template <typename T>
ObjectSequences<T>::ObjectSequences(const ObjectSequences& other)
    : LayerTreeChildElement<StrategyObjectSequences<T>>(other), mObjectIndex(other.mObjectIndex)
{
    this->copyChildrenFrom(other);
}

template <typename T>
void ObjectSequences<T>::setParent(StrategyObjectSequences<T>* strategy)
{
    // Linked first, because each sequence reads the strategy's name through this object.
    LayerTreeChildElement<StrategyObjectSequences<T>>::setParent(strategy);
    for (LayerSequence<T>* sequence : this->children())
        sequence->refreshLayerIds();
}

template <typename T>
void ObjectSequences<T>::collectLayers(LayerMap<T>& layers) const
{
    collectChildLayers(*this, layers);
}

template <typename T>
LayerMap<T> ObjectSequences<T>::allLayers() const
{
    return layersBelow(*this);
}

// ---- StrategyObjectSequences ----------------------------------------------------------------------

template <typename T>
StrategyObjectSequences<T>::StrategyObjectSequences(const StrategyObjectSequences& other)
    : LayerTreeChildElement<Layers<T>>(other), mStrategy(other.mStrategy)
{
    // Linking each copied object to this strategy completes its chain, so layer ids are refreshed
    // during the copy. mStrategy must be set by then, as the initialiser list ensures.
    this->copyChildrenFrom(other);
}

template <typename T>
void StrategyObjectSequences<T>::collectLayers(LayerMap<T>& layers) const
{
    collectChildLayers(*this, layers);
}

template <typename T>
LayerMap<T> StrategyObjectSequences<T>::allLayers() const
{
    return layersBelow(*this);
}

// ---- Layers ---------------------------------------------------------------------------------------

template <typename T>
LayerMap<T> Layers<T>::allLayers() const
{
    LayerMap<T> layers;
    // The root has no collectLayers of its own, so it cannot go through layersBelow.
    collectChildLayers(*this, layers);
    return layers;
}

namespace {

// Calls f with the island contours of the layer in list order: the lowest generation of every
// contour entry whose type is one of the names.
template <typename T, typename F>
void forEachIslandContour(Layer<T>& layer, const DynamicArray<int>& islandTypes, F&& f)
{
    for (ContourGenerations<T>& contours : layer.allContours()) {
        if (!contours.hasGenerations()
            || std::find(islandTypes.begin(), islandTypes.end(), contours.polyId.typeIndex()) == islandTypes.end())
            continue;
        if (Contour<T>* lowest = contours[GenerationAddress<T>(T(0), GenerationAddress<T>::Min)])
            f(lowest);
    }
}

// Resolves the names once per query, so each contour is matched by comparing integers instead of
// strings.
DynamicArray<int> typeIndices(const DynamicArray<std::string>& names)
{
    DynamicArray<int> indices;
    for (const std::string& name : names)
        indices.push_back(PolyId::typeIdx(name));
    return indices;
}

} // namespace

template <typename T>
std::map<float, OptimizationLayer> Layers<T>::flatten(const DynamicArray<std::string>& islandContourTypes) const
{
    const DynamicArray<int> islandTypes = typeIndices(islandContourTypes);
    std::map<float, OptimizationLayer> result;
    for (const auto& [range, layer] : allLayers()) {
        // Layers share an entry when their tops are exactly equal. The first one creates it, even
        // if it has no areas.
        OptimizationLayer& entry = result[range.top];
        entry.thickness.top = std::max(entry.thickness.top, range.top);
        entry.thickness.bottom = std::min(entry.thickness.bottom, range.bottom);
        for (AreaGenerations<T>& areas : layer->allAreas())
            areas.forEachGeneration([&](T, Area<T>& area) { entry.areas.push_back(&area); });
        forEachIslandContour(*layer, islandTypes, [&entry](Contour<T>* island) { entry.islandContours.push_back(island); });
    }
    return result;
}

template <typename T>
std::unordered_set<const Contour<T>*> Layers<T>::islandContours(const DynamicArray<std::string>& islandContourTypes) const
{
    const DynamicArray<int> islandTypes = typeIndices(islandContourTypes);
    std::unordered_set<const Contour<T>*> islands;
    for (const auto& [range, layer] : allLayers())
        forEachIslandContour(*layer, islandTypes, [&islands](const Contour<T>* island) { islands.insert(island); });
    return islands;
}

template <typename T>
void Layers<T>::updateChildrenParent()
{
    for (StrategyObjectSequences<T>* strategy : this->children()) {
        strategy->setParent(this);
        for (ObjectSequences<T>* object : strategy->children()) {
            // The base setParent is named explicitly to set just the link. The override would
            // refresh ids at once, while the sequences below may still hold old parent links.
            object->LayerTreeChildElement<StrategyObjectSequences<T>>::setParent(strategy);
            for (LayerSequence<T>* sequence : object->children()) {
                sequence->LayerTreeChildElement<ObjectSequences<T>>::setParent(object);
                // Setters such as setStrategy change a name without touching layer ids; this pass
                // brings the ids up to date, building each once per sequence.
                const SequenceId id(strategy->strategy(), object->objectIndex(), sequence->objectRole());
                for (Layer<T>* layer : sequence->children()) {
                    layer->LayerTreeChildElement<LayerSequence<T>>::setParent(sequence);
                    layer->setId(id);
                }
            }
        }
    }
}

template <typename T>
bool Layers<T>::firstNote(const std::string& key) const
{
    std::lock_guard lock(mNotes->mutex);
    // The first call with a key gives true, later ones false until clear() installs a fresh set.
    // The lock makes test and insertion one step across threads.
    return mNotes->keys.insert(key).second;
}

// Descends level by level and gives up at the first missing node; unlike findOrAppend it creates
// nothing. Where keys repeat, only the first match is searched.
template <typename T>
LayerSequence<T>* Layers<T>::findSequence(const std::string& strategy, int objectIndex, const std::string& role) const
{
    const auto strategyIt = this->find(strategy);
    if (strategyIt == this->children().end())
        return nullptr;
    const auto objectIt = (*strategyIt)->find(objectIndex);
    if (objectIt == (*strategyIt)->children().end())
        return nullptr;
    const auto sequenceIt = (*objectIt)->find(role);
    return sequenceIt != (*objectIt)->children().end() ? *sequenceIt : nullptr;
}

// The member templates are defined in this source, so other sources link against these
// instantiations. The collecting helpers above are fixed to float, so another T needs more than
// extra lines here and in the header.
template class LayerSequence<float>;
template class ObjectSequences<float>;
template class StrategyObjectSequences<float>;
template class Layers<float>;

} // namespace tarn::slicer
