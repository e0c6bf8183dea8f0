#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>

#include "core/DynamicArray.h"
#include "slicer/driver/GraphMeshFwd.h"
#include "slicer/driver/Layer.h"
#include "slicer/driver/LayerTreeElement.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/OptimizationLayer.h"
#include "slicer/paths/SequenceId.h"

// The layer tree of a slice: Layers > StrategyObjectSequences (by strategy name) > ObjectSequences
// (by object index) > LayerSequence (by object role name) > Layer. Every parent owns its children;
// parent links are plain pointers set on insertion and re-established for the whole tree by
// Layers::updateChildrenParent. The tree takes no locks: the stages give each parallel task nodes
// of its own to insert into (see the stages).
namespace tarn::slicer {

template <typename T>
class Layers;
template <typename T>
class StrategyObjectSequences;
template <typename T>
class ObjectSequences;

// Every layer of a subtree by range (top, then bottom); equal ranges keep tree order (strategy,
// object, sequence, layer).
template <typename T>
using LayerMap = std::multimap<HeightRange<T>, Layer<T>*>;

// The layers of one object role of one object, contiguous and ascending when built with addLayer:
// the bottom of each layer is the top of the one before (exact float equality) and each layer's
// index is its position. The mesh list names the meshes sliced into the sequence (not owned: the
// slice meshes keep them alive).
template <typename T>
class LayerSequence : public LayerTreeChildElement<ObjectSequences<T>>,
                      public LayerTreeParentElement<Layer<T>, LayerSequence<T>> {
public:
    using Key = std::string;
    using Parent = LayerTreeParentElement<Layer<T>, LayerSequence<T>>;
    using iterator = typename Parent::iterator;
    using const_iterator = typename Parent::const_iterator;
    using Meshes = DynamicArray<const GraphMesh*>;

    explicit LayerSequence(const std::string& objectRole = {}) : mObjectRole(objectRole) {}
    // Copies the role, the mesh list and the layers (plain insertion: ranges, indices and ids as
    // they were; the ids are refreshed once the copy hangs in a tree).
    LayerSequence(const LayerSequence& other);
    ~LayerSequence() override = default;

    // Links the sequence and refreshes its layers' ids when the object hangs under a strategy.
    void setParent(ObjectSequences<T>* object) override;

    const Key& key() const { return mObjectRole; }
    bool matchesKey(const Key& role) const { return mObjectRole == role; }
    const std::string& objectRole() const { return mObjectRole; }
    void setObjectRole(const std::string& role) { mObjectRole = role; }
    Meshes& meshes() { return mMeshes; }
    const Meshes& meshes() const { return mMeshes; }

    // Whether the sequence hangs under an object that hangs under a strategy.
    bool isAttached() const;
    // (strategy name, object index, role name) of the chain; a detached sequence logs and gives
    // what it knows (empty strategy, object -1).
    SequenceId id() const;

    // The first layer that is not less than the range in the order of HeightRange (top, then
    // bottom), by bisection over the ascending list; end() when there is none. It need not cover
    // exactly that range.
    const_iterator find(const HeightRange<T>& range) const override;
    iterator find(const HeightRange<T>& range) override;

    // Appends a copy of the layer when the sequence is empty or the layer's bottom equals the last
    // layer's top; otherwise puts it in front when its top equals the first layer's bottom (the
    // indices are renumbered); otherwise throws std::range_error "Not continous layerSequence
    // thickness" and changes nothing.
    void addLayer(const Layer<T>& layer);
    // Layers go in through addLayer only.
    void push_back(const Layer<T>& layer) override { addLayer(layer); }
    void push_back(Layer<T>&& layer) override { addLayer(layer); }
    void push_front(const Layer<T>& layer) override;
    void push_front(Layer<T>&& layer) override;
    // The layer that find gives for the range, or a new layer with that range appended at the end
    // (index -1, no continuity check).
    Layer<T>& operator[](const HeightRange<T>& range);
    // A new layer with the range at its place in the order (before the first layer not less than
    // it); index -1, no continuity check. The list stays sorted, so find keeps working.
    Layer<T>& insertInOrder(const HeightRange<T>& range);

    // Gives every layer the sequence's id (when attached).
    void refreshLayerIds();
    void collectLayers(LayerMap<T>& layers) const;
    LayerMap<T> allLayers() const;

private:
    Layer<T>& adoptNew(Layer<T>* layer, iterator position);

    std::string mObjectRole;
    Meshes mMeshes;
};

// The sequences of one object of a strategy, by role.
template <typename T>
class ObjectSequences : public LayerTreeChildElement<StrategyObjectSequences<T>>,
                        public LayerTreeParentElement<LayerSequence<T>, ObjectSequences<T>> {
public:
    using Key = int;

    explicit ObjectSequences(int objectIndex = -1) : mObjectIndex(objectIndex) {}
    ObjectSequences(const ObjectSequences& other);
    ~ObjectSequences() override = default;

    // Links the object and refreshes its layers' ids.
    void setParent(StrategyObjectSequences<T>* strategy) override;

    Key key() const { return mObjectIndex; }
    bool matchesKey(int index) const { return mObjectIndex == index; }
    int objectIndex() const { return mObjectIndex; }
    void setObjectIndex(int index) { mObjectIndex = index; }

    void collectLayers(LayerMap<T>& layers) const;
    LayerMap<T> allLayers() const;

private:
    int mObjectIndex;
};

// The objects of one strategy, by object index.
template <typename T>
class StrategyObjectSequences : public LayerTreeChildElement<Layers<T>>,
                                public LayerTreeParentElement<ObjectSequences<T>, StrategyObjectSequences<T>> {
public:
    using Key = std::string;

    explicit StrategyObjectSequences(const std::string& strategy = {}) : mStrategy(strategy) {}
    StrategyObjectSequences(const StrategyObjectSequences& other);
    ~StrategyObjectSequences() override = default;

    const Key& key() const { return mStrategy; }
    bool matchesKey(const Key& strategy) const { return mStrategy == strategy; }
    const std::string& strategy() const { return mStrategy; }
    void setStrategy(const std::string& strategy) { mStrategy = strategy; }

    void collectLayers(LayerMap<T>& layers) const;
    LayerMap<T> allLayers() const;

private:
    std::string mStrategy;
};

// The root of the layer tree of one slice, owned by the pipeline slicer.
template <typename T>
class Layers : public LayerTreeParentElement<StrategyObjectSequences<T>, Layers<T>> {
public:
    Layers() = default;
    ~Layers() override = default;

    LayerMap<T> allLayers() const;
    // One optimisation layer per layer top: its range spans every layer ending there, its areas
    // are those layers' areas (entries in list order, generations ascending) and its island
    // contours the lowest generation of every contour entry whose type is one of the names.
    std::map<float, OptimizationLayer> flatten(const DynamicArray<std::string>& islandContourTypes) const;
    // The island contours that flatten() gives the optimisation layers, of all layers at once.
    std::unordered_set<const Contour<T>*> islandContours(const DynamicArray<std::string>& islandContourTypes) const;
    // Links every node to its parent again and gives every layer the id of its chain.
    void updateChildrenParent();

    // Empties the tree for the next slice, which notes anew.
    void clear()
    {
        LayerTreeParentElement<StrategyObjectSequences<T>, Layers<T>>::clear();
        mNotes = std::make_shared<Notes>();
    }
    // Whether the note of the key is asked for the first time in this slice (copies of the tree share
    // what was noted); from any thread.
    bool firstNote(const std::string& key) const;

    // The sequence of that strategy name, object index and role name, or null.
    LayerSequence<T>* findSequence(const std::string& strategy, int objectIndex, const std::string& role) const;
    LayerSequence<T>* findSequence(const SequenceId& id) const
    {
        return findSequence(id.strategyString(), id.objectIndex(), id.objectRoleString());
    }

private:
    struct Notes {
        std::mutex mutex;
        std::set<std::string> keys;
    };
    std::shared_ptr<Notes> mNotes = std::make_shared<Notes>();
};

extern template class LayerSequence<float>;
extern template class ObjectSequences<float>;
extern template class StrategyObjectSequences<float>;
extern template class Layers<float>;

} // namespace tarn::slicer
