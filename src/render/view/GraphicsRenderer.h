#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QQuickFramebufferObject>

#include "render/scene/PickResult.h"
#include "render/scene/ecs/RenderComponents.h"
#include "render/view/RenderCommands.h"

namespace tarn::_3d {

class CameraSystem;
class ECSEngine;
class Entity;
class GraphicsLayer;
class GraphicsLayerLink;
class Image;
class PickingSystem;
class RenderCommandList;
class RenderDevice;
class RenderSystem;
class RenderTechnique;
class ResourceSystem;
class TechniqueParams;
template <typename T>
class Mesh;

// The render-thread half of the 3D view. Qt Quick creates it on its render thread, calls
// synchronize while the GUI thread waits (the renderer takes the layer's commands and pick
// requests over and turns them into entities and device copies) and render for every frame. It
// owns the device, the resource, render and picking systems and a shared reference to every mesh,
// technique and image on the GPU, which it gives up on this thread once the GUI side let go.
// Nothing thrown inside it reaches Qt Quick: a failure is logged and the view stays as it was.
// Picks wait while a mesh is being built aside, so that a point on it finds it once it is drawn.
class GraphicsRenderer : public QQuickFramebufferObject::Renderer {
public:
    static GraphicsRenderer* create(const GraphicsLayer* layer, std::shared_ptr<ECSEngine> engine,
                                    std::shared_ptr<CameraSystem> cameraSystem);
    // The same on the given device (the OpenGL device when it is null), which the renderer then
    // owns: for a layer that draws on a device of its own kind.
    static GraphicsRenderer* create(const GraphicsLayer* layer, std::shared_ptr<ECSEngine> engine,
                                    std::shared_ptr<CameraSystem> cameraSystem, std::unique_ptr<RenderDevice> device);
    ~GraphicsRenderer() override;

    void render() override;
    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override;
    void synchronize(QQuickFramebufferObject* item) override;

    void clear();
    void processCommands();

    Entity* getModelEntity(std::uint32_t uid) const;
    Entity* getCameraEntity(std::uint32_t uid) const;
    bool hasModelEntity(std::uint32_t uid) const { return getModelEntity(uid) != nullptr; }
    bool hasCameraEntity(std::uint32_t uid) const { return getCameraEntity(uid) != nullptr; }
    bool initialized() const { return mInitialized; }

private:
    GraphicsRenderer(const GraphicsLayer* layer, std::shared_ptr<ECSEngine> engine,
                     std::shared_ptr<CameraSystem> cameraSystem, std::unique_ptr<RenderDevice> device);
    void init();
    // Takes the view's size from the layer; only while the GUI thread waits (or in the constructor).
    void viewSizeOf(const GraphicsLayer& layer);
    void viewSize(unsigned& width, unsigned& height) const;
    void synchronizeCommands(GraphicsLayer* layer);
    void drawEmptyPicture() const;
    // The same into the given framebuffer, after a frame that drew elsewhere.
    void drawEmptyPictureInto(QOpenGLFramebufferObject* framebuffer) const;

    void handleCameraAdd(std::uint32_t uid, const CameraCommand& command);
    void handleCameraUpdate(std::uint32_t uid, const CameraCommand& command);
    void handleCameraRemove(std::uint32_t uid);
    void handleModelAdd(std::uint32_t uid, const ModelCommand& command);
    void handleModelRemove(std::uint32_t uid);
    void handleModelMeshUpdate(std::uint32_t uid, const ModelCommand& command);
    void handleModelTextureUpdate(std::uint32_t uid, const ModelCommand& command);
    void handleModelAbsoluteTransformUpdate(std::uint32_t uid, const ModelCommand& command);
    void handleModelBoundsUpdate(std::uint32_t uid, const ModelCommand& command);
    void handleModelTechniqueUpdate(std::uint32_t uid, const ModelCommand& command);
    void handleModelTechniqueParamsUpdate(std::uint32_t uid, const ModelCommand& command);
    void manageSharedResources();
    // Passes prepared ahead (GraphicsRendererWarmUp.cpp): a model's passes that its look switches
    // on soon (RenderTechnique::prepareAhead), and while its mesh is still being built aside the
    // passes that are on, are drawn once off screen, one pass in each frame that draws nothing
    // else, so that the driver's shader work for them is done before a frame waits for it. Passes
    // drawn already are left out.
    void offerWarmUp(std::uint32_t uid);
    // Draws the next pass waiting; whether one was drawn.
    bool warmUpNextPass();
    bool warmUpPass(Entity& entity, std::size_t passIndex);
    void releaseWarmUp();
    // Makes the outline edges of the meshes that a switched-on pass is to outline (the edges of a
    // mesh are made the first time it is outlined), and lets those of the meshes no model shows
    // go. While the GUI thread waits.
    void prepareOutlineEdges();
    // The program-wide passes: released by the last renderer that goes; made again, when next
    // drawn, by a renderer that outlives another one whose device made them.
    void releaseProgramWidePasses();
    void compilePassesAgainWhenReleased();

    const GraphicsLayer* mLayer;
    // Reached from the render thread, where the layer may already be going.
    std::shared_ptr<GraphicsLayerLink> mLayerLink;
    // The view's size, taken while the GUI thread waits in synchronize().
    unsigned mViewWidth = 0;
    unsigned mViewHeight = 0;
    QQuickWindow* mWindow = nullptr; // taken in synchronize, for the frame's end
    std::array<float, 4> mWindowColour{0.0f, 0.0f, 0.0f, 1.0f}; // taken in synchronize
    std::shared_ptr<ECSEngine> mEngine;
    std::shared_ptr<CameraSystem> mCameraSystem;
    ResourceSystem* mResourceSystem = nullptr;
    PickingSystem* mPickingSystem = nullptr;
    RenderSystem* mRenderSystem = nullptr;
    RenderDevice* mDevice = nullptr;
    RenderCommandList* mCommandList = nullptr;
    std::chrono::steady_clock::time_point mStartTime;
    std::unordered_map<const Mesh<float>*, std::shared_ptr<Mesh<float>>> mSharedMeshes;
    std::unordered_map<const RenderTechnique*, std::shared_ptr<RenderTechnique>> mSharedTechniques;
    std::unordered_map<const Image*, std::shared_ptr<Image>> mSharedImages;
    std::unordered_map<std::uint32_t, Entity*> mCameraEntities;
    std::unordered_map<std::uint32_t, Entity*> mModelEntities;
    // The mesh each model entity shows (held in mSharedMeshes).
    std::unordered_map<std::uint32_t, const Mesh<float>*> mModelMeshes;
    std::unordered_map<std::uint32_t, CameraCommand> mCameraCommands;
    std::unordered_map<std::uint32_t, ModelCommand> mModelCommands;
    std::unordered_map<Mesh<float>*, std::uint8_t> mMeshOperations;
    std::unordered_map<RenderTechnique*, std::uint8_t> mTechniqueOperations;
    std::unordered_map<Image*, std::uint8_t> mImageOperations;
    std::unordered_map<std::uint32_t, const TechniqueParams*> mModelParams;
    std::unordered_map<std::uint32_t, std::unique_ptr<std::vector<RenderCachedImage>>> mModelImageSets;
    std::vector<PickRequest<float>> mPickRequests;
    std::deque<std::uint32_t> mWarmUps;
    // The stand-in drawn with a waiting pass: a small mesh placed as the model is.
    std::shared_ptr<Mesh<float>> mWarmUpMesh;
    Entity* mWarmUpEntity = nullptr;
    bool mResizePending = false;
    bool mSceneChanged = true;
    bool mPickPending = false;
    // The last frame was held back (RenderSystem::setSpreadFirstDraws): the next one draws again.
    bool mFrameHeld = false;
    // The view's framebuffer holds a picture of the scene (not since it was made).
    bool mPictureShown = false;
    bool mInitialized = false;
    bool mCounted = false;             // counted among the live renderers
    std::uint64_t mPassGeneration = 0; // the program-wide passes' generation it last built
};

} // namespace tarn::_3d
