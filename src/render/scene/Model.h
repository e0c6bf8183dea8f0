#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/DynamicArray.h"
#include "core/InsertionOrderedSet.h"
#include "core/LazySignal.h"
#include "mesh/AABBox3.h"
#include "mesh/BSphere3.h"
#include "render/scene/Node.h"
#include "render/scene/PickHandler.h"
#include "render/scene/Transform.h"
#include "render/scene/techniques/ModelTechniqueFwd.h"

namespace tarn::_3d {

template <typename T>
class Mesh;
class RenderTechnique;
class Animation;
class Image;

// The node of the 3D scene graph: project objects, printer trays and every other thing the 3D
// view shows are models or derived from it. A model owns its children and carries a transform
// relative to its parent, a visibility flag, a shared render mesh, a shared technique, four shared
// texture slots, an owned animation and a pick handler. Every change is announced synchronously through the signals below, each with the
// model as first argument. Absolute transforms, visibility, boxes and spheres are computed from
// the tree on every call; nothing absolute is cached.
//
// Children are kept in the order they were attached, so every walk, and whatever is built from
// it, comes out the same in every run. Walks are depth first, each child's subtree before the
// child itself (post-order). A walk's callback may detach or delete the node it is given, but no
// other node of the tree.
//
// The tree belongs to the GUI thread.
template <typename T>
class Model : public Node {
public:
    // The scene holds thousands of models and most of their signals are never connected: each
    // takes room for its delegates only once connected.
    using ModelSignal = LazySignal<void(Model*)>;
    using ChildSignal = LazySignal<void(Model*, Model*)>;
    using Children = InsertionOrderedSet<Model*>;
    // The shared images the model is drawn with, slot 0 to 3; any may be empty.
    static constexpr unsigned TextureSlots = 4;
    using Textures = std::array<std::shared_ptr<Image>, TextureSlots>;

    enum BBoxFlags : unsigned {
        // Each mesh's own cached box with its eight corners transformed (fast, may be larger);
        // without it every vertex is transformed.
        UseMeshBox = 1,
        // The descendants too.
        IncludeChildren = 2,
    };

    // No parent, no mesh, no texture; drawn with a new model technique that has only the plain
    // model pass and the pick pass switched on.
    Model();
    // The same with a mesh and the image of texture slot 0; an empty mesh is a failed check, and
    // the model is made all the same.
    Model(const std::shared_ptr<Mesh<T>>& mesh, const std::shared_ptr<Image>& texture);
    // The same under a parent (none when null), without the check of the mesh.
    Model(Model* parent, const std::shared_ptr<Mesh<T>>& mesh, const std::shared_ptr<Image>& texture);
    // A new id, the visibility, transform and pick handler (with its connections), the shared mesh
    // and textures and a clone of the technique; then a clone of every child attached in child
    // order. The model signals start without connections; no animation, no parent.
    Model(const Model& other);
    // As the copy, but the technique is shared and the children are taken over: each keeps its
    // place in the order and announces only its new parent.
    Model(Model&& other);
    Model& operator=(const Model&) = delete;
    Model& operator=(Model&&) = delete;
    // Deletes the children one at a time: each is taken out of the children and announced as
    // detached before it is deleted, so no walk meets a child being destroyed. Then detaches
    // itself, deletes its animation and emits deleted.
    ~Model() override;

    // The box in world space; an empty or mesh-less model gives the empty box.
    virtual AABBox3T<T> absoluteBoundingBox(unsigned flags) const;
    // The box in the frame of the reference transform.
    virtual AABBox3T<T> relativeBoundingBox(const Transform<T>& reference, unsigned flags) const;
    // The world-space sphere of the model's own mesh; without a mesh the centre is NaN and the
    // radius the smallest normal float.
    virtual BSphere3T<T> boundingSphere() const;
    // Re-parents: leaves the old parent's children, joins the new one's (null detaches). Nothing
    // happens for the current parent. A parent that is the model itself or one of its descendants
    // is refused with a failed check.
    virtual void setParent(Model* parent);
    // A deep copy with copies of every descendant.
    virtual Model* clone() const;
    // A copy of this model alone.
    virtual Model* cloneWithoutChildren() const;

    // Visibility, transform, pick handler, the shared mesh and textures and a clone of the
    // technique; no children, no animation, no parent, and none of the model signals' connections.
    static void copyFields(const Model& source, Model& target);

    Model* parent() const { return mParent; }
    bool hasParent() const { return mParent != nullptr; }
    bool hasChildren() const { return !mChildren.empty(); }
    std::size_t numChildren() const { return mChildren.size(); }
    const Children& children() const { return mChildren; }
    Model* root();
    bool isAncestorOf(const Model* model) const;

    // Re-parents and then restores the absolute transform the model had before.
    void setParentKeepAbsoluteTransform(Model* parent);
    // The position among the parent's children; numChildren() of the parent (or 0 without parent)
    // when there is none.
    std::size_t indexInParent() const;
    // Moves the model to that position among its parent's children (the last one when the
    // position is past the end). Restoring a position keeps undone tree changes exact.
    void setIndexInParent(std::size_t index);

    // Calls f for every descendant, post-order; the model itself is not visited.
    template <typename F>
    void for_each(F&& f)
    {
        walk(this, f);
    }
    template <typename F>
    void for_each(F&& f) const
    {
        walk(this, f);
    }
    // The same while f returns true; false when f stopped the walk.
    template <typename F>
    bool for_each_while(F&& f)
    {
        return walkWhile(this, f);
    }
    template <typename F>
    void for_each_child(F&& f)
    {
        for (auto it = mChildren.begin(); it != mChildren.end();) {
            Model* child = *it++;
            f(child);
        }
    }
    // The descendants whose class is U or derived from it, in for_each order.
    template <typename U>
    DynamicArray<U*> descendantsOfType()
    {
        DynamicArray<U*> found;
        for_each([&found](Model* model) {
            if (auto* match = dynamic_cast<U*>(model))
                found.push_back(match);
        });
        return found;
    }

    Transform<T>& transform() { return mTransform; }
    const Transform<T>& transform() const { return mTransform; }
    // Takes over all twelve numbers; nothing happens when they are all equal.
    void setTransform(const Transform<T>& transform);
    Transform<T> absoluteTransform() const;
    // Sets the own transform so that the absolute one becomes the given one. Under a parent whose
    // transform cannot be inverted the failed check is logged and nothing changes.
    void setAbsoluteTransform(const Transform<T>& transform);

    bool visible() const { return mVisible; }
    void setVisible(bool visible);
    bool absoluteVisible() const;

    // The shared mesh; with a mesh set, a technique pass the mesh cannot feed is reported as a
    // failed check on every call.
    const std::shared_ptr<Mesh<T>>& mesh() const;
    void setMesh(const std::shared_ptr<Mesh<T>>& mesh);
    // Gives the model its own copy of a graph mesh that another model of its tree (the root
    // aside) shares; nothing changes when none does.
    void makeMeshUnique();

    // The image of the slot; a slot of 4 or more logs a failed check and gives an empty one.
    const std::shared_ptr<Image>& texture(unsigned slot) const;
    const Textures& textures() const { return mTextures; }
    // Puts the image into the slot and emits textureChanged; nothing happens for the image the slot
    // holds. A slot of 4 or more is refused with a failed check.
    void setTexture(const std::shared_ptr<Image>& image, unsigned slot);
    // All four slots at once, with one textureChanged when any slot changed.
    void setTextures(const Textures& textures);

    // The technique; with a mesh set, checked against it as mesh() is.
    const std::shared_ptr<RenderTechnique>& technique() const;
    // The technique when it is the default model technique, else null.
    ModelTechnique* modelTechnique() const;
    void setTechnique(const std::shared_ptr<RenderTechnique>& technique);
    // Whether the mesh provides every array each pass of the technique reads, switched on or not;
    // the first pass that misses one is reported in the log. True without a technique, with an
    // empty mesh and without a mesh.
    bool validateMeshTechniqueCompatibility() const;

    Animation* animation() const { return mAnimation; }
    // Takes ownership; deletes the animation it replaces.
    void setAnimation(Animation* animation);

    PickHandler<T>& pickHandler() { return mPickHandler; }
    const PickHandler<T>& pickHandler() const { return mPickHandler; }
    // Takes over the connections of every signal of the given handler; emits nothing.
    void setPickHandler(const PickHandler<T>& handler) { mPickHandler = handler; }

    void onRotationChanged(Transform<T>* transform);
    void onScaleChanged(Transform<T>* transform);
    void onTranslationChanged(Transform<T>* transform);
    void onMeshChanged(Mesh<T>* mesh);
    void onTextureChanged(Image* image);
    void onTechniqueParamsChanged(RenderTechnique* technique);

    ModelSignal deleted;
    ModelSignal meshChanged;
    // A texture slot was replaced or an image's pixels changed.
    ModelSignal textureChanged;
    ChildSignal childAttached;
    ChildSignal childDetached;
    LazySignal<void(Model*, Model*, Model*)> parentChanged;
    ModelSignal techniqueChanged;
    ModelSignal techniqueParamsChanged;
    ModelSignal transformChanged;
    ModelSignal absoluteTransformChanged;
    ModelSignal visibleChanged;
    ModelSignal absoluteVisibleChanged;
    ModelSignal boundsChanged;
    LazySignal<void(Model*, Animation*)> animationChanged;

protected:
    void fixupSignals();
    void decaySignals();

private:
    template <typename Self, typename F>
    static void walk(Self* model, F& f)
    {
        for (auto it = model->mChildren.begin(); it != model->mChildren.end();) {
            Model* child = *it++;
            walk(static_cast<Self*>(child), f);
            f(child);
        }
    }

    template <typename F>
    static bool walkWhile(Model* model, F& f)
    {
        for (auto it = model->mChildren.begin(); it != model->mChildren.end();) {
            Model* child = *it++;
            if (!walkWhile(child, f) || !f(child))
                return false;
        }
        return true;
    }

    void emitTransformSignals(bool bounds);
    void emitAbsoluteTransformCascade();
    void emitAbsoluteVisibleCascade();
    void applyTransform(const Transform<T>& transform);
    void followTexture(Image* image, bool follow);
    AABBox3T<T> ownBox(const glm::mat<4, 4, T>& toReference, unsigned flags) const;

    bool mVisible = true;
    Transform<T> mTransform;
    PickHandler<T> mPickHandler;
    std::shared_ptr<Mesh<T>> mMesh;
    Textures mTextures;
    std::shared_ptr<RenderTechnique> mTechnique;
    Animation* mAnimation = nullptr;
    Model* mParent = nullptr;
    Children mChildren;
};

extern template class Model<float>;

} // namespace tarn::_3d
