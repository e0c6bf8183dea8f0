/*
 * Implements a node of a scene tree that holds a local transform, a visibility flag, a shared
 * mesh, textures and a technique, and owns its child models. Absolute placement and visibility are
 * not stored: they are worked out on demand by walking the parent pointers, so a change here is
 * announced to the whole subtree by signals. The model also listens to its own transform, mesh,
 * textures and technique and passes their changes on as its own signals. Code that swaps one of
 * these shared parts has to disconnect from the old object and connect to the new one before it
 * emits.
 */
#include "render/scene/Model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "reflection/TypeName.h"
#include "render/scene/AssetManager.h"
#include "render/scene/SameTransform.h"
#include "render/scene/animations/Animation.h"
#include "render/scene/images/Image.h"
#include "mesh/MeshGraph.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/Mesh.h"
#include "render/scene/techniques/ModelTechnique.h"

namespace tarn::_3d {

namespace {

// The point enters with w = 1 so that translation applies. Under an affine matrix w stays 1 and
// the division changes nothing; it matters only for a projective matrix.
template <typename T>
glm::vec<3, T> mapPoint(const glm::mat<4, 4, T>& m, const glm::vec<3, T>& p)
{
    const glm::vec<4, T> q = m * glm::vec<4, T>(p, T(1));
    return glm::vec<3, T>(q) / q.w;
}

// The raw pointer from clone() is owned by the returned shared pointer; a model without a
// technique yields null.
std::shared_ptr<RenderTechnique> clonedTechnique(const std::shared_ptr<RenderTechnique>& technique)
{
    return technique ? std::shared_ptr<RenderTechnique>(technique->clone()) : nullptr;
}

// One character per flag keeps the digits of the two log lines in the columns of the PCNTI
// heading.
const char* flagDigit(bool flag)
{
    return flag ? "1" : "0";
}

} // namespace

template <typename T>
Model<T>::Model() : Model(nullptr, nullptr, nullptr)
{
}

// Only this constructor requires a mesh. The check runs after the delegated constructor, so the
// model is already complete and connected by then.
template <typename T>
Model<T>::Model(const std::shared_ptr<Mesh<T>>& mesh, const std::shared_ptr<Image>& texture)
    : Model(nullptr, mesh, texture)
{
    TARN_ASSERT(mesh, "");
}

// Signals are connected before the parent is set. The parent's childAttached is emitted from
// inside this constructor, so its listeners meet a plain Model even when a derived class is being
// built.
template <typename T>
Model<T>::Model(Model* parent, const std::shared_ptr<Mesh<T>>& mesh, const std::shared_ptr<Image>& texture)
    : mMesh(mesh), mTechnique(createModelTechnique())
{
    mTextures[0] = texture;
    fixupSignals();
    Model::setParent(parent);
}

// Mesh and textures are shared with the source, while the technique is cloned so that its
// parameters can differ. Children are cloned recursively and attached to the copy. Parent and
// animation are not taken over: the copy starts as a root.
template <typename T>
Model<T>::Model(const Model& other)
    : Node(other), mVisible(other.mVisible), mTransform(other.mTransform), mPickHandler(other.mPickHandler),
      mMesh(other.mMesh), mTextures(other.mTextures), mTechnique(clonedTechnique(other.mTechnique))
{
    fixupSignals();
    for (Model* child : other.mChildren)
        child->clone()->setParent(this);
}

// Only the children really move. The source keeps its parent, animation, mesh, textures and
// technique, the last being shared here instead of cloned.
template <typename T>
Model<T>::Model(Model&& other)
    : Node(other), mVisible(other.mVisible), mTransform(other.mTransform), mPickHandler(other.mPickHandler),
      mMesh(other.mMesh), mTextures(other.mTextures), mTechnique(other.mTechnique)
{
    fixupSignals();
    // The new model's own set is still empty, so the swap leaves the source without children.
    std::swap(mChildren, other.mChildren);
    // Each child is already listed here and no longer there: it only hears of its new parent.
    for_each_child([this](Model* child) { child->setParent(this); });
}

template <typename T>
Model<T>::~Model()
{
    // The mesh, textures and technique may outlive this model through other owners, so their
    // connections to it must go first.
    decaySignals();
    // Each child is taken out of the set and announced as detached while it is still whole, then
    // deleted; it leaves this model as its parent without finding itself among the children. The
    // set is never walked while a child is destroyed, and a child attached meanwhile is deleted too.
    while (!mChildren.empty()) {
        Model* child = mChildren.front();
        mChildren.erase(child);
        childDetached(this, child);
        delete child;
    }
    // Under a parent that is itself being destroyed, the set no longer lists this model, so the
    // erase in setParent finds nothing and childDetached is not emitted twice.
    if (mParent != nullptr)
        Model::setParent(nullptr);
    delete mAnimation;
    mAnimation = nullptr;
    deleted(this);
}

template <typename T>
Model<T>* Model<T>::root()
{
    Model* model = this;
    while (model->mParent != nullptr)
        model = model->mParent;
    return model;
}

// Strict: a model is not its own ancestor, and null gives false. The walk goes up from the
// argument, so its cost is the depth and not the size of the tree.
template <typename T>
bool Model<T>::isAncestorOf(const Model* model) const
{
    for (const Model* up = model != nullptr ? model->mParent : nullptr; up != nullptr; up = up->mParent)
        if (up == this)
            return true;
    return false;
}

// The parent pointer changes before either set does, so listeners of childDetached and
// childAttached already see the new parent. The signals are guarded by what erase and insert
// report, which lets the destructor and the move constructor alter the sets beforehand without
// false announcements. The new parent owns the model from here on; with null, nobody in the tree
// does.
template <typename T>
void Model<T>::setParent(Model* parent)
{
    if (parent == mParent)
        return;
    // A cycle would make the upward walks in root() and absoluteTransform() endless, so such a
    // parent is refused and nothing changes.
    if (!TARN_ASSERT(parent == nullptr || (parent != this && !isAncestorOf(parent)),
                     "a model cannot become a child of itself or of one of its descendants"))
        return;
    Model* old = mParent;
    mParent = parent;
    if (old != nullptr && old->mChildren.erase(this) != 0)
        old->childDetached(old, this);
    if (parent != nullptr && parent->mChildren.insert(this).second)
        parent->childAttached(parent, this);
    // Descendants hear first, then this model. The signals go out even if the absolute values
    // happen to be the same under the new parent.
    for_each([](Model* descendant) {
        descendant->absoluteTransformChanged(descendant);
        descendant->absoluteVisibleChanged(descendant);
    });
    absoluteTransformChanged(this);
    absoluteVisibleChanged(this);
    parentChanged(this, old, parent);
}

// The absolute placement must be read before the parent changes; afterwards the local transform is
// solved again for the new parent. If setParent refuses, the placement is still the same and the
// last call returns early.
template <typename T>
void Model<T>::setParentKeepAbsoluteTransform(Model* parent)
{
    if (parent == mParent)
        return;
    const Transform<T> absolute = absoluteTransform();
    setParent(parent);
    setAbsoluteTransform(absolute);
}

// A model without a parent gives 0, just as a first child does.
template <typename T>
std::size_t Model<T>::indexInParent() const
{
    return mParent != nullptr ? mParent->mChildren.position(const_cast<Model*>(this)) : 0;
}

template <typename T>
void Model<T>::setIndexInParent(std::size_t index)
{
    if (mParent != nullptr)
        mParent->mChildren.moveTo(this, index);
}

template <typename T>
Model<T>* Model<T>::clone() const
{
    return new Model(*this);
}

template <typename T>
Model<T>* Model<T>::cloneWithoutChildren() const
{
    auto* copy = new Model();
    copyFields(*this, *copy);
    return copy;
}

// The old parts are disconnected while the target still holds them; after the assignments they
// could no longer be reached. The transform's connections are dropped and remade along with them.
template <typename T>
void Model<T>::copyFields(const Model& source, Model& target)
{
    target.mVisible = source.mVisible;
    target.applyTransform(source.mTransform);
    target.mPickHandler = source.mPickHandler;
    target.decaySignals();
    target.mMesh = source.mMesh;
    target.mTextures = source.mTextures;
    target.mTechnique = clonedTechnique(source.mTechnique);
    target.fixupSignals();
}

template <typename T>
void Model<T>::setTransform(const Transform<T>& transform)
{
    if (sameTransform(transform, mTransform))
        return;
    applyTransform(transform);
    emitTransformSignals(false);
}

// Composes from the inside out: the local transform first, then each ancestor up to the root. The
// cost grows with the depth, as nothing is cached.
template <typename T>
Transform<T> Model<T>::absoluteTransform() const
{
    Transform<T> result(mTransform);
    for (const Model* up = mParent; up != nullptr; up = up->mParent)
        result = up->mTransform.compose(result);
    return result;
}

template <typename T>
void Model<T>::setAbsoluteTransform(const Transform<T>& transform)
{
    if (sameTransform(transform, absoluteTransform()))
        return;
    Transform<T> local(transform);
    if (mParent != nullptr) {
        const Transform<T> parent = mParent->absoluteTransform();
        // A parent scaled to zero on one axis has determinant 0, and a NaN or infinite matrix
        // fails the finite test; either way the model keeps its old local transform and emits
        // nothing.
        const T determinant = glm::determinant(parent.rotationAndScale());
        if (!TARN_ASSERT(determinant != T(0) && std::isfinite(determinant),
                         "the parent's transform has no inverse; the placement is kept"))
            return;
        // Solves absolute = parent * local for the local part. With a parent at x = 10 scaled by
        // 2, a wanted absolute x of 16 gives a local x of (16 - 10) / 2 = 3.
        const auto inverse = glm::inverse(parent.rotationAndScale());
        local.setRotationAndScale(inverse * transform.rotationAndScale());
        local.setTranslation(inverse * (transform.translation() - parent.translation()));
    }
    applyTransform(local);
    emitTransformSignals(false);
}

// Only the values are passed on; mTransform stays the same object that fixupSignals connected to.
// Callers emit the model's signals themselves.
template <typename T>
void Model<T>::applyTransform(const Transform<T>& transform)
{
    mTransform.setRotationAndScale(transform.rotationAndScale());
    mTransform.setTranslation(transform.translation());
}

// Descendants are told even when another hidden ancestor keeps their absolute visibility
// unchanged.
template <typename T>
void Model<T>::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    visibleChanged(this);
    emitAbsoluteVisibleCascade();
}

template <typename T>
bool Model<T>::absoluteVisible() const
{
    for (const Model* model = this; model != nullptr; model = model->mParent)
        if (!model->mVisible)
            return false;
    return true;
}

// The compatibility check does not alter what is returned; it only reports a mismatch.
template <typename T>
const std::shared_ptr<Mesh<T>>& Model<T>::mesh() const
{
    TARN_ASSERT(mMesh ? validateMeshTechniqueCompatibility() : true, "");
    return mMesh;
}

template <typename T>
const std::shared_ptr<RenderTechnique>& Model<T>::technique() const
{
    if (mMesh)
        TARN_ASSERT(validateMeshTechniqueCompatibility(), "");
    return mTechnique;
}

// Without a mesh or a technique there is nothing to compare. Otherwise the mesh has to offer at
// least what each pass asks for: a mesh with positions and normals (10100) fails a pass that also
// wants texture coordinates (10110). The first mismatch is logged and ends the check.
template <typename T>
bool Model<T>::validateMeshTechniqueCompatibility() const
{
    if (!mMesh || !mTechnique)
        return true;
    // mesh() and technique() run this on every call: the flags first, the mesh's emptiness (which
    // may walk its faces) only once a pass finds something missing.
    const MeshInfo provided = mMesh->info();
    for (const auto& entry : mTechnique->passes()) {
        const MeshInfo required = entry.first->meshInfo();
        if (provided.isSupersetOf(required))
            continue;
        // An empty mesh has nothing to draw, so missing attributes do not count against it.
        if (mMesh->isEmpty())
            return true;
        log::error("error: Mesh/RenderPass incompatibility!");
        log::error("               PCNTI (Positions, Colors, Normals, Texcrds, Indexed)");
        log::error("Mesh provides: {}{}{}{}{}", flagDigit(provided.positions), flagDigit(provided.colors),
                   flagDigit(provided.normals), flagDigit(provided.texcrds), flagDigit(provided.indexed));
        log::error("Pass requires: {}{}{}{}{}", flagDigit(required.positions), flagDigit(required.colors),
                   flagDigit(required.normals), flagDigit(required.texcrds), flagDigit(required.indexed));
        // typeid on these references names the dynamic class of the mesh and technique, not the
        // base class.
        const auto& mesh = *mMesh;
        const auto& technique = *mTechnique;
        const auto& pass = *entry.first;
        log::error("details:");
        log::error("model:     ({})", demangle(typeid(*this).name()));
        log::error("mesh:      ({})", demangle(typeid(mesh).name()));
        log::error("technique: ({})", demangle(typeid(technique).name()));
        log::error("pass:      ({})", demangle(typeid(pass).name()));
        return false;
    }
    return true;
}

// Copies the mesh only if the walk from the root meets another model holding the same one;
// otherwise it is kept. Sharing with a model of another tree is not noticed.
template <typename T>
void Model<T>::makeMeshUnique()
{
    if (!TARN_ASSERT(mMesh && mMesh->hasGraph(), ""))
        return;
    const Mesh<T>* shared = mMesh.get();
    Model* self = this;
    root()->for_each_while([&](Model* model) {
        if (model == self || model->mMesh.get() != shared)
            return true;
        // A GraphMesh is copied as a whole; another mesh class contributes only its graph, which
        // the check above has required, and becomes a GraphMesh.
        auto* graphMesh = dynamic_cast<const GraphMesh<T>*>(shared);
        std::shared_ptr<Mesh<T>> copy = graphMesh != nullptr
            ? std::shared_ptr<Mesh<T>>(std::make_shared<GraphMesh<T>>(*graphMesh))
            : std::shared_ptr<Mesh<T>>(std::make_shared<GraphMesh<T>>(*shared->graph()));
        self->setMesh(copy);
        return false;
    });
}

// Assigning mMesh may release the last reference to the old mesh, so it is disconnected first.
// Signals follow the assignment so that listeners read the new mesh.
template <typename T>
void Model<T>::setMesh(const std::shared_ptr<Mesh<T>>& mesh)
{
    if (mesh.get() == mMesh.get())
        return;
    if (mMesh)
        mMesh->changed.template disconnect<&Model::onMeshChanged>(this);
    if (mesh)
        mesh->changed.template connect<&Model::onMeshChanged>(this);
    mMesh = mesh;
    meshChanged(this);
    boundsChanged(this);
}

// The result is a reference, so a slot out of range needs a static null pointer to refer to.
template <typename T>
const std::shared_ptr<Image>& Model<T>::texture(unsigned slot) const
{
    static const std::shared_ptr<Image> none;
    if (!TARN_ASSERT(slot < TextureSlots, "a model has four texture slots"))
        return none;
    return mTextures[slot];
}

template <typename T>
void Model<T>::followTexture(Image* image, bool follow)
{
    if (image == nullptr)
        return;
    if (follow)
        image->changed().template connect<&Model::onTextureChanged>(this);
    else
        image->changed().template disconnect<&Model::onTextureChanged>(this);
}

template <typename T>
void Model<T>::setTexture(const std::shared_ptr<Image>& image, unsigned slot)
{
    if (!TARN_ASSERT(slot < TextureSlots, "a model has four texture slots; the image is not set"))
        return;
    if (image.get() == mTextures[slot].get())
        return;
    // With one image in slots 0 and 1, replacing slot 0 disconnects it here although slot 1 still
    // needs it; the loop below connects it again.
    followTexture(mTextures[slot].get(), false);
    mTextures[slot] = image;
    // An image held in two slots is followed once; it stays followed while a slot holds it.
    followTexture(image.get(), true);
    for (const auto& held : mTextures)
        followTexture(held.get(), true);
    textureChanged(this);
}

// Replaces the whole set with a single textureChanged, where a setTexture per slot would emit one
// for each change.
template <typename T>
void Model<T>::setTextures(const Textures& textures)
{
    if (textures == mTextures)
        return;
    for (const auto& held : mTextures)
        followTexture(held.get(), false);
    mTextures = textures;
    for (const auto& held : mTextures)
        followTexture(held.get(), true);
    textureChanged(this);
}

// Null when the technique is of another class or absent. The model's shared pointer keeps
// ownership.
template <typename T>
ModelTechnique* Model<T>::modelTechnique() const
{
    return dynamic_cast<ModelTechnique*>(mTechnique.get());
}

template <typename T>
void Model<T>::setTechnique(const std::shared_ptr<RenderTechnique>& technique)
{
    if (technique.get() == mTechnique.get())
        return;
    if (mTechnique)
        mTechnique->changed.disconnect<&Model::onTechniqueParamsChanged>(this);
    if (technique)
        technique->changed.connect<&Model::onTechniqueParamsChanged>(this);
    mTechnique = technique;
    techniqueChanged(this);
}

// The model takes ownership and deletes the old animation at once, so pointers to that one are
// dangling by the time animationChanged is emitted. One animation must not be given to two models.
template <typename T>
void Model<T>::setAnimation(Animation* animation)
{
    if (animation == mAnimation)
        return;
    delete mAnimation;
    mAnimation = animation;
    animationChanged(this, animation);
}

template <typename T>
void Model<T>::onRotationChanged(Transform<T>*)
{
    emitTransformSignals(true);
}

template <typename T>
void Model<T>::onScaleChanged(Transform<T>*)
{
    emitTransformSignals(true);
}

template <typename T>
void Model<T>::onTranslationChanged(Transform<T>*)
{
    emitTransformSignals(true);
}

template <typename T>
void Model<T>::onMeshChanged(Mesh<T>*)
{
    meshChanged(this);
    boundsChanged(this);
}

template <typename T>
void Model<T>::onTextureChanged(Image*)
{
    textureChanged(this);
}

template <typename T>
void Model<T>::onTechniqueParamsChanged(RenderTechnique*)
{
    techniqueParamsChanged(this);
}

// Must stay the mirror of decaySignals: a part connected here but not disconnected there would
// call into a destroyed model.
template <typename T>
void Model<T>::fixupSignals()
{
    mTransform.rotationChanged.template connect<&Model::onRotationChanged>(this);
    mTransform.scaleChanged.template connect<&Model::onScaleChanged>(this);
    mTransform.translationChanged.template connect<&Model::onTranslationChanged>(this);
    if (mMesh)
        mMesh->changed.template connect<&Model::onMeshChanged>(this);
    for (const auto& held : mTextures)
        followTexture(held.get(), true);
    if (mTechnique)
        mTechnique->changed.connect<&Model::onTechniqueParamsChanged>(this);
}

template <typename T>
void Model<T>::decaySignals()
{
    mTransform.rotationChanged.template disconnect<&Model::onRotationChanged>(this);
    mTransform.scaleChanged.template disconnect<&Model::onScaleChanged>(this);
    mTransform.translationChanged.template disconnect<&Model::onTranslationChanged>(this);
    if (mMesh)
        mMesh->changed.template disconnect<&Model::onMeshChanged>(this);
    for (const auto& held : mTextures)
        followTexture(held.get(), false);
    if (mTechnique)
        mTechnique->changed.disconnect<&Model::onTechniqueParamsChanged>(this);
}

// The handlers of mTransform's own signals ask for boundsChanged too; setTransform and
// setAbsoluteTransform do not ask for it in their direct call.
template <typename T>
void Model<T>::emitTransformSignals(bool bounds)
{
    transformChanged(this);
    emitAbsoluteTransformCascade();
    if (bounds)
        boundsChanged(this);
}

template <typename T>
void Model<T>::emitAbsoluteTransformCascade()
{
    for_each([](Model* descendant) { descendant->absoluteTransformChanged(descendant); });
    absoluteTransformChanged(this);
}

template <typename T>
void Model<T>::emitAbsoluteVisibleCascade()
{
    for_each([](Model* descendant) { descendant->absoluteVisibleChanged(descendant); });
    absoluteVisibleChanged(this);
}

// toReference takes mesh coordinates to the wanted space. With UseMeshBox the mesh's own box is
// transformed; otherwise each vertex is mapped, which costs a full pass per call. A model without
// a mesh, or a mesh without a graph in the second case, gives the untouched default box.
template <typename T>
AABBox3T<T> Model<T>::ownBox(const glm::mat<4, 4, T>& toReference, unsigned flags) const
{
    AABBox3T<T> box;
    if (!mMesh)
        return box;
    if ((flags & UseMeshBox) != 0) {
        const AABBox3T<T>& meshBox = mMesh->aabb();
        // A box that is not proper is handed back untransformed, so callers have to test isProper
        // before using its corners.
        if (!meshBox.isProper())
            return meshBox;
        box = meshBox;
        box.transform(toReference);
        return box;
    }
    if (const auto* graph = mMesh->graph()) {
        for (auto vertex : graph->vertices())
            box.extend(mapPoint(toReference, graph->point(vertex)));
    }
    return box;
}

// The matrices chain mesh to absolute to reference space. With the reference at x = 10, a model at
// x = 12 and a vertex at local x = 1, the vertex lies at 13 - 10 = 3. The reference must have an
// inverse.
template <typename T>
AABBox3T<T> Model<T>::relativeBoundingBox(const Transform<T>& reference, unsigned flags) const
{
    const glm::mat<4, 4, T> fromReference = glm::inverse(reference.matrix());
    if ((flags & IncludeChildren) == 0)
        return ownBox(fromReference * absoluteTransform().matrix(), flags);
    AABBox3T<T> box;
    auto add = [&](const Model* model) {
        if (!model->mMesh)
            return;
        const AABBox3T<T> own = model->ownBox(fromReference * model->absoluteTransform().matrix(), flags);
        if ((flags & UseMeshBox) != 0 && !own.isProper())
            return;
        // An empty box has no meaningful corners and would spoil the union. For the others, the
        // two extreme corners are enough because the boxes share the same axes.
        if (!own.isEmpty()) {
            box.extend(own.min);
            box.extend(own.max);
        }
    };
    for_each([&](const Model* descendant) { add(descendant); });
    add(this);
    return box;
}

template <typename T>
AABBox3T<T> Model<T>::absoluteBoundingBox(unsigned flags) const
{
    return relativeBoundingBox(Transform<T>(), flags);
}

// Covers this model's mesh only, not its children. Without a mesh the centre is NaN, which has to
// be tested with isnan since it equals nothing, and the radius is the smallest positive normal
// value, not zero.
template <typename T>
BSphere3T<T> Model<T>::boundingSphere() const
{
    if (!mMesh) {
        BSphere3T<T> none;
        none.center = glm::vec<3, T>(std::numeric_limits<T>::quiet_NaN());
        none.radius = std::numeric_limits<T>::min();
        return none;
    }
    const BSphere3T<T>& sphere = mMesh->bs();
    const Transform<T> absolute = absoluteTransform();
    const auto& matrix = absolute.rotationAndScale();
    BSphere3T<T> result;
    result.center = matrix * sphere.center + absolute.translation();
    // For a rotation combined with scaling, the column lengths are the scale factors. The largest
    // is used so that the sphere still encloses the mesh: radius 2 scaled by (1, 2, 3) becomes 6.
    result.radius = sphere.radius
        * std::max({glm::length(matrix[0]), glm::length(matrix[1]), glm::length(matrix[2])});
    return result;
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here.
template class Model<float>;

} // namespace tarn::_3d
