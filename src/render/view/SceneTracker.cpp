/*
 * Turns signals from scene objects into per-object commands for the renderer. Adding a model walks
 * its subtree, subscribes to each model and to its mesh, technique and texture 0, registers its
 * animation and records an add; later signals arrive in the on... handlers, which record the
 * change. Removal repeats the walk and undoes the subscriptions. Resources shared by several
 * models are counted, so one connection serves them all. The mutex is not recursive: the functions
 * ending in Locked and the connect, disconnect and subscribe helpers expect it to be held, while
 * the handlers and the public add and remove take it themselves.
 */
#include "render/view/SceneTracker.h"

#include <spdlog/spdlog.h>

#include "render/scene/Model.h"
#include "render/scene/animations/Animation.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/Mesh.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/view/FrameTiming.h"
#include "render/view/MousePickRequests.h"

namespace tarn::_3d {

namespace {

using ModelF = Model<float>;

// Deepest models first: every child's subtree in child order, then the model itself.
template <typename Visit>
void visitSubtreePostOrder(ModelF* model, const Visit& visit)
{
    // For a root with children A and B, where A has a child A1, the visiting order is A1, A, B,
    // root. A model without children is visited at once.
    for (ModelF* child : model->children())
        visitSubtreePostOrder(child, visit);
    visit(model);
}

} // namespace

// The member has no default in the class, so it is set here to give frameIntervalMs() a defined
// value before the first recompute.
SceneTracker::SceneTracker() : mFrameIntervalMs(kUnpacedFrameIntervalMs) {}

SceneTracker::~SceneTracker()
{
    clear();
}

// Unlike remove, this records no remove commands: it only drops the connections and the
// bookkeeping. It may be called repeatedly, since empty sets leave the loops with nothing to do.
void SceneTracker::clear()
{
    std::lock_guard lock(mMutex);
    // disconnectModel looks the model up in mModelSet to release its resources, so the set must
    // stay filled until the loop is done. It changes only the values of the entries and erases
    // none, which keeps the iteration valid.
    for (auto& [model, resources] : mModelSet)
        disconnectModel(model);
    for (Camera<float>* camera : mCameraSet)
        disconnectCamera(camera);
    for (Animation* animation : mAnimationSet)
        disconnectAnimation(animation);
    mModelSet.clear();
    mCameraSet.clear();
    mAnimationSet.clear();
    // The models have already released their uses, which erases entries whose count reaches zero.
    // These loops disconnect any entry that remains, and a failed lock() means that the object is
    // gone, along with its signals.
    for (auto& [mesh, subscription] : mMeshSubscriptions) {
        if (auto alive = subscription.object.lock()) {
            alive->changed.disconnect<&SceneTracker::onMeshChanged>(this);
            alive->rangeChanged.disconnect<&SceneTracker::onMeshRangeChanged>(this);
        }
    }
    for (auto& [technique, subscription] : mTechniqueSubscriptions) {
        if (auto alive = subscription.object.lock())
            alive->changed.disconnect<&SceneTracker::onTechniqueParamsChanged>(this);
    }
    for (auto& [image, subscription] : mImageSubscriptions) {
        if (auto alive = subscription.object.lock())
            alive->changed().disconnect<&SceneTracker::onTextureChanged>(this);
    }
    mMeshSubscriptions.clear();
    mTechniqueSubscriptions.clear();
    mImageSubscriptions.clear();
    // The animation set is empty now, so the interval is computed from no rates and from the pause
    // flag alone.
    recomputeFrameIntervalLocked();
}

// Models -----------------------------------------------------------------------------------------

void SceneTracker::add(ModelF* model, std::uint8_t world)
{
    std::lock_guard lock(mMutex);
    addModelLocked(model, world);
}

void SceneTracker::remove(ModelF* model, std::uint8_t world)
{
    std::lock_guard lock(mMutex);
    removeModelLocked(model, world);
}

bool SceneTracker::has(const ModelF* model) const
{
    // The set stores non-const pointers, hence the cast. The pointer serves only as a lookup key
    // and is not dereferenced.
    return mModelSet.count(const_cast<ModelF*>(model)) != 0;
}

bool SceneTracker::follows(const Mesh<float>* mesh) const
{
    // An entry exists as long as at least one registered model counts as a user of the mesh, so
    // the lookup needs no walk over the models.
    return mMeshSubscriptions.count(const_cast<Mesh<float>*>(mesh)) != 0;
}

void SceneTracker::addModelLocked(ModelF* model, std::uint8_t world)
{
    if (!model)
        return;
    visitSubtreePostOrder(model, [this, world](ModelF* node) {
        // Only this node is skipped, not its subtree: its children were visited before it. Adding
        // a registered model again therefore still picks up descendants that are not yet
        // registered.
        if (mModelSet.count(node))
            return;
        // The entry must exist before subscribeResources runs, because that function fetches it
        // with at(), which throws for an unknown model.
        mModelSet.emplace(node, Resources{});
        subscribeResources(node);
        // The Locked variant is needed here, as add() would lock the mutex this thread already
        // holds.
        if (Animation* animation = node->animation(); animation && !mAnimationSet.count(animation))
            addAnimationLocked(animation);
        node->deleted.connect<&SceneTracker::onModelDeleted>(this);
        node->meshChanged.connect<&SceneTracker::onModelMeshChanged>(this);
        node->techniqueChanged.connect<&SceneTracker::onModelTechniqueChanged>(this);
        node->techniqueParamsChanged.connect<&SceneTracker::onModelTechniqueParamsChanged>(this);
        node->textureChanged.connect<&SceneTracker::onModelTextureChanged>(this);
        node->absoluteTransformChanged.connect<&SceneTracker::onModelAbsoluteTransformChanged>(this);
        node->absoluteVisibleChanged.connect<&SceneTracker::onModelAbsoluteVisibleChanged>(this);
        node->animationChanged.connect<&SceneTracker::onModelAnimationChanged>(this);
        node->childAttached.connect<&SceneTracker::onModelChildAttached>(this);
        node->childDetached.connect<&SceneTracker::onModelChildDetached>(this);
        recordAdd(mModelCommands, node->uid(), node, world);
    });
}

void SceneTracker::removeModelLocked(ModelF* model, std::uint8_t world)
{
    if (!model)
        return;
    // Nodes that are not registered are skipped, so removing a parent after one of its children
    // records no second removal for that child.
    visitSubtreePostOrder(model, [this, world](ModelF* node) {
        if (!mModelSet.count(node))
            return;
        if (Animation* animation = node->animation(); animation && mAnimationSet.count(animation))
            removeAnimationLocked(animation);
        // Must come before the erase below: the pointers to the model's mesh, technique and image
        // live in its mModelSet entry, and without them their user counts would never drop.
        disconnectModel(node);
        recordRemove(mModelCommands, node->uid(), node, world);
        mModelSet.erase(node);
    });
}

void SceneTracker::disconnectModel(ModelF* model)
{
    model->deleted.disconnect<&SceneTracker::onModelDeleted>(this);
    model->meshChanged.disconnect<&SceneTracker::onModelMeshChanged>(this);
    model->techniqueChanged.disconnect<&SceneTracker::onModelTechniqueChanged>(this);
    model->techniqueParamsChanged.disconnect<&SceneTracker::onModelTechniqueParamsChanged>(this);
    model->textureChanged.disconnect<&SceneTracker::onModelTextureChanged>(this);
    model->absoluteTransformChanged.disconnect<&SceneTracker::onModelAbsoluteTransformChanged>(this);
    model->absoluteVisibleChanged.disconnect<&SceneTracker::onModelAbsoluteVisibleChanged>(this);
    model->animationChanged.disconnect<&SceneTracker::onModelAnimationChanged>(this);
    model->childAttached.disconnect<&SceneTracker::onModelChildAttached>(this);
    model->childDetached.disconnect<&SceneTracker::onModelChildDetached>(this);
    unsubscribeResources(model);
}

void SceneTracker::updateModelLocked(ModelF* model)
{
    recordUpdate(mModelCommands, model->uid(), model, CommandOperation::Update);
}

void SceneTracker::onModelDeleted(ModelF* model)
{
    // The removal still reads the model's children, uid and signals, so the signal has to be
    // emitted while these are intact. No mutex may be held here, because remove() takes it.
    remove(model, 0);
}

void SceneTracker::onModelMeshChanged(ModelF* model)
{
    std::lock_guard lock(mMutex);
    // The old resources have to be released first, since subscribing overwrites the stored
    // pointers. For a mesh shared by two models the count goes 2, 1, 2 and its connections stay;
    // with a single user it goes 1, 0, 1 and the mesh is disconnected and connected again.
    unsubscribeResources(model);
    subscribeResources(model);
    updateModelLocked(model);
}

void SceneTracker::onModelTechniqueChanged(ModelF* model)
{
    // The mesh handler re-subscribes mesh, technique and texture together and records a full
    // update, so it serves a change of any of the three.
    onModelMeshChanged(model);
}

void SceneTracker::onModelTextureChanged(ModelF* model)
{
    onModelMeshChanged(model);
}

void SceneTracker::onModelTechniqueParamsChanged(ModelF* model)
{
    std::lock_guard lock(mMutex);
    updateModelLocked(model);
}

void SceneTracker::onModelAbsoluteTransformChanged(ModelF* model)
{
    std::lock_guard lock(mMutex);
    // A move gets its own operation instead of the full Update and leaves the resource
    // subscriptions as they are.
    recordUpdate(mModelCommands, model->uid(), model, CommandOperation::UpdateTransform);
}

void SceneTracker::onModelAbsoluteVisibleChanged(ModelF* model)
{
    // Visibility leaves the resources unchanged, so a plain Update without re-subscribing is
    // enough.
    onModelTechniqueParamsChanged(model);
}

void SceneTracker::onModelAnimationChanged(ModelF*, Animation* animation)
{
    // A null animation is ignored. The call goes through the public add(), which locks, so this
    // handler must not take the mutex first.
    if (animation)
        add(animation);
}

void SceneTracker::onModelChildAttached(ModelF* parent, ModelF* child)
{
    // An unregistered parent is logged, yet the child is added all the same. The signal carries no
    // world, so the child and its subtree are recorded with 0.
    std::lock_guard lock(mMutex);
    if (!mModelSet.count(parent))
        spdlog::error("Assertion failed [mModelSet.find(model) != mModelSet.end()] : Model not found while model child attach");
    addModelLocked(child, 0);
}

void SceneTracker::onModelChildDetached(ModelF* parent, ModelF* child)
{
    std::lock_guard lock(mMutex);
    if (!mModelSet.count(parent))
        spdlog::error("Assertion failed [mModelSet.find(model) != mModelSet.end()] : Model not found while model child detach");
    removeModelLocked(child, 0);
}

// Meshes, techniques and images ------------------------------------------------------------------

void SceneTracker::subscribeResources(ModelF* model)
{
    // The model must already be in mModelSet. A resource the model lacks leaves its pointer as it
    // was, which is null for a new entry and after unsubscribeResources.
    auto& resources = mModelSet.at(model);
    if (const auto& mesh = model->mesh()) {
        subscribeMesh(mesh);
        resources.mesh = mesh.get();
    }
    if (const auto& technique = model->technique()) {
        subscribeTechnique(technique);
        resources.technique = technique.get();
    }
    // Only texture 0 is followed: a content change in an image used solely in another slot does
    // not reach onTextureChanged.
    if (const auto& image = model->texture(0)) {
        subscribeImage(image);
        resources.image = image.get();
    }
}

void SceneTracker::unsubscribeResources(ModelF* model)
{
    const auto found = mModelSet.find(model);
    if (found == mModelSet.end())
        return;
    auto& resources = found->second;
    // Exchanging each pointer for null makes a second call harmless: looking up null finds no
    // entry, so no count is lowered twice for one model.
    unsubscribeMesh(std::exchange(resources.mesh, nullptr));
    unsubscribeTechnique(std::exchange(resources.technique, nullptr));
    unsubscribeImage(std::exchange(resources.image, nullptr));
}

void SceneTracker::subscribeMesh(const std::shared_ptr<Mesh<float>>& mesh)
{
    auto& subscription = mMeshSubscriptions[mesh.get()];
    // The first user connects, and later ones only raise the count. The expired() test covers a
    // new mesh allocated at the address of a dead one that is still counted: the entry then has
    // users, but the new object has no connection yet. Example: with users at 1 and the old mesh
    // dead, the new mesh is connected and users becomes 2.
    if (subscription.users++ == 0 || subscription.object.expired()) {
        subscription.object = mesh;
        mesh->changed.connect<&SceneTracker::onMeshChanged>(this);
        mesh->rangeChanged.connect<&SceneTracker::onMeshRangeChanged>(this);
    }
}

void SceneTracker::unsubscribeMesh(Mesh<float>* mesh)
{
    const auto found = mMeshSubscriptions.find(mesh);
    // The decrement happens only if the entry was found. With two users the first call leaves 1
    // and returns; the second reaches 0, disconnects and erases the entry.
    if (found == mMeshSubscriptions.end() || --found->second.users > 0)
        return;
    if (auto alive = found->second.object.lock()) {
        alive->changed.disconnect<&SceneTracker::onMeshChanged>(this);
        alive->rangeChanged.disconnect<&SceneTracker::onMeshRangeChanged>(this);
    }
    mMeshSubscriptions.erase(found);
}

void SceneTracker::subscribeTechnique(const std::shared_ptr<RenderTechnique>& technique)
{
    auto& subscription = mTechniqueSubscriptions[technique.get()];
    if (subscription.users++ == 0 || subscription.object.expired()) {
        subscription.object = technique;
        technique->changed.connect<&SceneTracker::onTechniqueParamsChanged>(this);
    }
}

void SceneTracker::unsubscribeTechnique(RenderTechnique* technique)
{
    const auto found = mTechniqueSubscriptions.find(technique);
    if (found == mTechniqueSubscriptions.end() || --found->second.users > 0)
        return;
    if (auto alive = found->second.object.lock())
        alive->changed.disconnect<&SceneTracker::onTechniqueParamsChanged>(this);
    mTechniqueSubscriptions.erase(found);
}

void SceneTracker::subscribeImage(const std::shared_ptr<Image>& image)
{
    auto& subscription = mImageSubscriptions[image.get()];
    if (subscription.users++ == 0 || subscription.object.expired()) {
        subscription.object = image;
        image->changed().connect<&SceneTracker::onTextureChanged>(this);
    }
}

void SceneTracker::unsubscribeImage(Image* image)
{
    const auto found = mImageSubscriptions.find(image);
    if (found == mImageSubscriptions.end() || --found->second.users > 0)
        return;
    if (auto alive = found->second.object.lock())
        alive->changed().disconnect<&SceneTracker::onTextureChanged>(this);
    mImageSubscriptions.erase(found);
}

void SceneTracker::onMeshChanged(Mesh<float>* mesh)
{
    std::lock_guard lock(mMutex);
    // The command is keyed by the mesh, not by the models showing it, so a mesh shared by several
    // models is recorded once.
    recordUpdate(mMeshCommands, mesh, CommandOperation::Update);
}

void SceneTracker::onMeshRangeChanged(Mesh<float>* mesh)
{
    std::lock_guard lock(mMutex);
    recordUpdate(mMeshCommands, mesh, CommandOperation::UpdateRange);
}

void SceneTracker::onTechniqueParamsChanged(RenderTechnique* technique)
{
    std::lock_guard lock(mMutex);
    // Keyed by the technique itself, whereas a model's own techniqueParamsChanged signal records
    // an update of that model.
    recordUpdate(mTechniqueCommands, technique, CommandOperation::Update);
}

void SceneTracker::onTextureChanged(Image* image)
{
    std::lock_guard lock(mMutex);
    recordUpdate(mTextureCommands, image, CommandOperation::Update);
}

// Cameras ----------------------------------------------------------------------------------------

void SceneTracker::add(Camera<float>* camera, std::uint8_t world)
{
    std::lock_guard lock(mMutex);
    // Null and already registered cameras are ignored; a second registration would connect the
    // same four signals again and record another add.
    if (!camera || mCameraSet.count(camera))
        return;
    mCameraSet.insert(camera);
    camera->rotationChanged.connect<&SceneTracker::onCameraChanged>(this);
    camera->translationChanged.connect<&SceneTracker::onCameraChanged>(this);
    camera->projectionChanged.connect<&SceneTracker::onCameraChanged>(this);
    camera->viewportChanged.connect<&SceneTracker::onCameraChanged>(this);
    recordAdd(mCameraCommands, camera->uid(), camera, world);
}

void SceneTracker::remove(Camera<float>* camera, std::uint8_t world)
{
    std::lock_guard lock(mMutex);
    if (!camera || !mCameraSet.count(camera))
        return;
    disconnectCamera(camera);
    recordRemove(mCameraCommands, camera->uid(), camera, world);
    mCameraSet.erase(camera);
}

bool SceneTracker::has(const Camera<float>* camera) const
{
    return mCameraSet.count(const_cast<Camera<float>*>(camera)) != 0;
}

void SceneTracker::disconnectCamera(Camera<float>* camera)
{
    camera->rotationChanged.disconnect<&SceneTracker::onCameraChanged>(this);
    camera->translationChanged.disconnect<&SceneTracker::onCameraChanged>(this);
    camera->projectionChanged.disconnect<&SceneTracker::onCameraChanged>(this);
    camera->viewportChanged.disconnect<&SceneTracker::onCameraChanged>(this);
}

void SceneTracker::onCameraChanged(Camera<float>* camera)
{
    std::lock_guard lock(mMutex);
    recordUpdate(mCameraCommands, camera->uid(), camera, CommandOperation::Update);
}

// Animations -------------------------------------------------------------------------------------

void SceneTracker::add(Animation* animation)
{
    std::lock_guard lock(mMutex);
    addAnimationLocked(animation);
}

void SceneTracker::remove(Animation* animation)
{
    std::lock_guard lock(mMutex);
    removeAnimationLocked(animation);
}

bool SceneTracker::has(const Animation* animation) const
{
    return mAnimationSet.count(const_cast<Animation*>(animation)) != 0;
}

void SceneTracker::addAnimationLocked(Animation* animation)
{
    if (!animation || mAnimationSet.count(animation))
        return;
    // Inserted before the recompute at the end, which reads the rates from this set.
    mAnimationSet.insert(animation);
    animation->durationChanged.connect<&SceneTracker::onAnimationChanged>(this);
    animation->requestedFpsChanged.connect<&SceneTracker::onAnimationRateChanged>(this);
    // A state change shares the rate handler because starting or stopping decides whether the
    // animation's rate counts at all.
    animation->stateDispatched.connect<&SceneTracker::onAnimationRateChanged>(this);
    animation->deleted.connect<&SceneTracker::onAnimationDeleted>(this);
    recordAdd(mAnimationCommands, animation);
    recomputeFrameIntervalLocked();
}

void SceneTracker::removeAnimationLocked(Animation* animation)
{
    if (!animation || !mAnimationSet.count(animation))
        return;
    recordRemove(mAnimationCommands, animation);
    // Erasing comes before the recompute so that the removed animation no longer affects the
    // interval. This matters during deletion too, as the recompute dereferences each animation
    // left in the set.
    mAnimationSet.erase(animation);
    disconnectAnimation(animation);
    recomputeFrameIntervalLocked();
}

void SceneTracker::disconnectAnimation(Animation* animation)
{
    animation->durationChanged.disconnect<&SceneTracker::onAnimationChanged>(this);
    animation->requestedFpsChanged.disconnect<&SceneTracker::onAnimationRateChanged>(this);
    animation->stateDispatched.disconnect<&SceneTracker::onAnimationRateChanged>(this);
    animation->deleted.disconnect<&SceneTracker::onAnimationDeleted>(this);
}

void SceneTracker::onAnimationChanged(Animation* animation)
{
    std::lock_guard lock(mMutex);
    // The duration has no part in the frame interval, so no recompute follows here, unlike in the
    // rate handler.
    recordUpdate(mAnimationCommands, animation, CommandOperation::Update);
}

void SceneTracker::onAnimationRateChanged(Animation* animation)
{
    std::lock_guard lock(mMutex);
    recordUpdate(mAnimationCommands, animation, CommandOperation::Update);
    recomputeFrameIntervalLocked();
}

void SceneTracker::onAnimationDeleted(Animation* animation)
{
    remove(animation);
}

// Frames and picks -------------------------------------------------------------------------------

void SceneTracker::recomputeFrameIntervalLocked()
{
    std::vector<double> rates;
    // Only started or running animations contribute. With one running at 30 fps, one at 60 and an
    // idle one at 120, the rates passed on are 30 and 60, in no fixed order.
    for (const Animation* animation : mAnimationSet) {
        if (animation->isStarted() || animation->isRunning())
            rates.push_back(animation->requestedFps());
    }
    // The qualifier is required: inside the class, the unqualified name would find the member
    // function of the same name, which hides the free one.
    mFrameIntervalMs = _3d::frameIntervalMs(mRenderingPaused, rates);
}

void SceneTracker::setRenderingPaused(bool paused)
{
    std::lock_guard lock(mMutex);
    // Flag and interval change under one lock, so a reader cannot get the new flag together with
    // an interval computed from the old one.
    mRenderingPaused = paused;
    recomputeFrameIntervalLocked();
}

bool SceneTracker::renderingPaused() const
{
    std::lock_guard lock(mMutex);
    return mRenderingPaused;
}

double SceneTracker::frameIntervalMs() const
{
    std::lock_guard lock(mMutex);
    return mFrameIntervalMs;
}

bool SceneTracker::hasPendingWork() const
{
    std::lock_guard lock(mMutex);
    return !mCameraCommands.empty() || !mModelCommands.empty() || !mMeshCommands.empty() || !mTechniqueCommands.empty()
           || !mTextureCommands.empty() || !mPickRequests.empty();
}

void SceneTracker::appendPickRequest(const PickRequest<float>& request)
{
    std::lock_guard lock(mMutex);
    queuePickRequest(mPickRequests, request);
}

} // namespace tarn::_3d
