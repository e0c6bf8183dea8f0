#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "render/scene/PickResult.h"
#include "render/view/RenderCommands.h"

namespace tarn::_3d {

class Animation;
class Image;
class RenderTechnique;
template <typename T>
class Camera;
template <typename T>
class Mesh;
template <typename T>
class Model;

// The GUI-thread record of what the view shows: the registered models (with their subtrees),
// cameras and animations, and every change to them since the renderer last looked, merged per
// object. The tracker subscribes to the objects' change signals and gives every subscription up
// again when the object is removed, when it is cleared and when it is destroyed, so that an object
// that outlives the tracker never calls into it. Meshes, techniques and images are held weakly:
// one that dies while subscribed is simply no longer disconnected.
//
// Every operation takes the mutex; the renderer reads and empties the maps while the GUI thread is
// blocked and takes no lock.
class SceneTracker {
public:
    SceneTracker();
    ~SceneTracker();
    SceneTracker(const SceneTracker&) = delete;
    SceneTracker& operator=(const SceneTracker&) = delete;

    // A model joins with its whole subtree, deepest models first and the model itself last.
    void add(Model<float>* model, std::uint8_t world);
    void remove(Model<float>* model, std::uint8_t world);
    void add(Camera<float>* camera, std::uint8_t world);
    void remove(Camera<float>* camera, std::uint8_t world);
    void add(Animation* animation);
    void remove(Animation* animation);
    bool has(const Model<float>* model) const;
    bool has(const Camera<float>* camera) const;
    bool has(const Animation* animation) const;
    // Whether a registered model shows the mesh.
    bool follows(const Mesh<float>* mesh) const;
    // Unregisters everything and gives up every subscription; recorded commands stay.
    void clear();

    // Queues a pick for the next frame; a hover move replaces a hover move still queued last.
    void appendPickRequest(const PickRequest<float>& request);
    void setRenderingPaused(bool paused);
    bool renderingPaused() const;
    // The interval the running animations ask for, in milliseconds (unpaced without any).
    double frameIntervalMs() const;
    // Any command or pick request the renderer has not taken yet (animation commands aside: they
    // are consumed on the GUI thread).
    bool hasPendingWork() const;

    std::mutex& mutex() const { return mMutex; }
    // The pending commands. The renderer takes them over while the GUI thread waits.
    std::unordered_map<std::uint32_t, CameraCommand>& cameraCommands() { return mCameraCommands; }
    std::unordered_map<std::uint32_t, ModelCommand>& modelCommands() { return mModelCommands; }
    std::unordered_map<Mesh<float>*, std::uint8_t>& meshCommands() { return mMeshCommands; }
    std::unordered_map<RenderTechnique*, std::uint8_t>& techniqueCommands() { return mTechniqueCommands; }
    std::unordered_map<Image*, std::uint8_t>& textureCommands() { return mTextureCommands; }
    std::unordered_map<Animation*, std::uint8_t>& animationCommands() { return mAnimationCommands; }
    std::vector<PickRequest<float>>& pickRequests() { return mPickRequests; }

private:
    // What one registered model's mesh, technique and texture 0 subscriptions are held for.
    struct Resources {
        Mesh<float>* mesh = nullptr;
        RenderTechnique* technique = nullptr;
        Image* image = nullptr;
    };
    template <typename Object>
    struct Subscription {
        std::weak_ptr<Object> object;
        int users = 0;
    };

    void addModelLocked(Model<float>* model, std::uint8_t world);
    void removeModelLocked(Model<float>* model, std::uint8_t world);
    void addAnimationLocked(Animation* animation);
    void removeAnimationLocked(Animation* animation);
    void disconnectCamera(Camera<float>* camera);
    void disconnectModel(Model<float>* model);
    void disconnectAnimation(Animation* animation);
    void subscribeResources(Model<float>* model);
    void unsubscribeResources(Model<float>* model);
    void subscribeMesh(const std::shared_ptr<Mesh<float>>& mesh);
    void unsubscribeMesh(Mesh<float>* mesh);
    void subscribeTechnique(const std::shared_ptr<RenderTechnique>& technique);
    void unsubscribeTechnique(RenderTechnique* technique);
    void subscribeImage(const std::shared_ptr<Image>& image);
    void unsubscribeImage(Image* image);
    void recomputeFrameIntervalLocked();

    void onModelDeleted(Model<float>* model);
    void onModelMeshChanged(Model<float>* model);
    void onModelTechniqueChanged(Model<float>* model);
    void onModelTechniqueParamsChanged(Model<float>* model);
    void onModelTextureChanged(Model<float>* model);
    void onModelAbsoluteTransformChanged(Model<float>* model);
    void onModelAbsoluteVisibleChanged(Model<float>* model);
    void onModelAnimationChanged(Model<float>* model, Animation* animation);
    void onModelChildAttached(Model<float>* parent, Model<float>* child);
    void onModelChildDetached(Model<float>* parent, Model<float>* child);
    void onMeshChanged(Mesh<float>* mesh);
    void onMeshRangeChanged(Mesh<float>* mesh);
    void onTechniqueParamsChanged(RenderTechnique* technique);
    void onTextureChanged(Image* image);
    void onCameraChanged(Camera<float>* camera);
    void onAnimationChanged(Animation* animation);
    void onAnimationRateChanged(Animation* animation);
    void onAnimationDeleted(Animation* animation);
    void updateModelLocked(Model<float>* model);

    mutable std::mutex mMutex;
    std::unordered_set<Animation*> mAnimationSet;
    std::unordered_set<Camera<float>*> mCameraSet;
    std::unordered_map<Model<float>*, Resources> mModelSet;
    std::unordered_map<Mesh<float>*, Subscription<Mesh<float>>> mMeshSubscriptions;
    std::unordered_map<RenderTechnique*, Subscription<RenderTechnique>> mTechniqueSubscriptions;
    std::unordered_map<Image*, Subscription<Image>> mImageSubscriptions;
    std::unordered_map<Animation*, std::uint8_t> mAnimationCommands;
    std::unordered_map<std::uint32_t, CameraCommand> mCameraCommands;
    std::unordered_map<std::uint32_t, ModelCommand> mModelCommands;
    std::unordered_map<Mesh<float>*, std::uint8_t> mMeshCommands;
    std::unordered_map<RenderTechnique*, std::uint8_t> mTechniqueCommands;
    std::unordered_map<Image*, std::uint8_t> mTextureCommands;
    std::vector<PickRequest<float>> mPickRequests;
    bool mRenderingPaused = false;
    double mFrameIntervalMs;
};

} // namespace tarn::_3d
