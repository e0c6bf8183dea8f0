#include "render/view/GraphicsRenderer.h"
#include "render/view/GraphicsLayerLink.h"

#include <exception>
#include <mutex>
#include <unordered_set>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <spdlog/spdlog.h>

#include "core/log.h"
#include "render/device/GLRenderDevice.h"
#include "render/scene/ecs/CameraSystem.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderSystem.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/scene/techniques/DefaultRenderPass.h"
#include "render/view/GraphicsLayer.h"
#include "render/view/MousePickRequests.h"
#include "render/view/PickReadback.h"
#include "render/view/PickingSystem.h"
#include "render/view/RenderStartup.h"

namespace tarn::_3d {

namespace {

// Runs one step of the renderer; whatever it throws is logged and goes no further.
template <typename Step>
void guarded(const char* where, const Step& step)
{
    try {
        step();
    } catch (const std::exception& error) {
        spdlog::error("Render: {} failed: {}", where, error.what());
    } catch (...) {
        spdlog::error("Render: {} failed", where);
    }
}

// The renderers that exist, program-wide. The program-wide passes are made by the device of the
// renderer that first draws them and used by every renderer of the context; they go with the last
// renderer. A renderer that goes before others releases only what its own device made, and bumps
// the generation, so that the others forget those bindings; the passes are made again on their
// devices when next drawn.
struct LiveRenderers {
    std::mutex mutex;
    int count = 0;
    std::uint64_t passGeneration = 0;
};

LiveRenderers& liveRenderers()
{
    // Never destroyed: a renderer may go during exit.
    static LiveRenderers* const renderers = new LiveRenderers();
    return *renderers;
}

std::uint64_t passGeneration()
{
    LiveRenderers& renderers = liveRenderers();
    const std::lock_guard lock(renderers.mutex);
    return renderers.passGeneration;
}

} // namespace

GraphicsRenderer* GraphicsRenderer::create(const GraphicsLayer* layer, std::shared_ptr<ECSEngine> engine,
                                           std::shared_ptr<CameraSystem> cameraSystem)
{
    return create(layer, std::move(engine), std::move(cameraSystem), nullptr);
}

GraphicsRenderer* GraphicsRenderer::create(const GraphicsLayer* layer, std::shared_ptr<ECSEngine> engine,
                                           std::shared_ptr<CameraSystem> cameraSystem,
                                           std::unique_ptr<RenderDevice> device)
{
    return new GraphicsRenderer(layer, std::move(engine), std::move(cameraSystem), std::move(device));
}

GraphicsRenderer::GraphicsRenderer(const GraphicsLayer* layer, std::shared_ptr<ECSEngine> engine,
                                   std::shared_ptr<CameraSystem> cameraSystem, std::unique_ptr<RenderDevice> device)
    : mLayer(layer), mEngine(std::move(engine)), mCameraSystem(std::move(cameraSystem))
{
    guarded("initialisation", [&] {
        mResourceSystem = new ResourceSystem();
        if (mLayer != nullptr) {
            mResourceSystem->setUploadCounts(mLayer->sharedUploadCounts());
            mLayerLink = mLayer->sharedLink();
            viewSizeOf(*mLayer);
        }
        mPickingSystem = new PickingSystem(nullptr);
        mRenderSystem = new RenderSystem();
        mDevice = device ? device.release() : new GLRenderDevice();
        mEngine->addSystem(mResourceSystem);
        mEngine->addSystem(mRenderSystem);
        mEngine->addSystem(mPickingSystem);
        init();
        mInitialized = true;
    });
}

GraphicsRenderer::~GraphicsRenderer()
{
    guarded("shutdown", [this] {
        releaseWarmUp();
        clear();
        for (auto& [uid, entity] : mModelEntities)
            mEngine->destroyEntity(entity);
        for (auto& [uid, entity] : mCameraEntities)
            mEngine->destroyEntity(entity);
        mModelEntities.clear();
        mModelMeshes.clear();
        mCameraEntities.clear();
        for (auto& [uid, set] : mModelImageSets)
            mResourceSystem->releaseImageShaderResourceSet(set.get());
        mModelImageSets.clear();
        for (auto& [uid, params] : mModelParams)
            mResourceSystem->releaseParams(params);
        mModelParams.clear();
        if (mDevice)
            releaseProgramWidePasses();
    });
    if (mDevice && mCommandList)
        mDevice->release(mCommandList);
    delete mCommandList;
    delete mResourceSystem;
    delete mPickingSystem;
    delete mRenderSystem;
    delete mDevice;
}

void GraphicsRenderer::releaseProgramWidePasses()
{
    LiveRenderers& renderers = liveRenderers();
    const std::lock_guard lock(renderers.mutex);
    if (mCounted) {
        --renderers.count;
        mCounted = false;
    }
    // The passes hold device objects of this context: the last renderer releases them all, one
    // that goes before others only those its own device made.
    if (renderers.count == 0) {
        DefaultRenderPass::releaseEveryPassDeviceObjects();
        return;
    }
    if (DefaultRenderPass::releaseEveryPassDeviceObjectsOf(mDevice) > 0)
        ++renderers.passGeneration;
}

void GraphicsRenderer::compilePassesAgainWhenReleased()
{
    const std::uint64_t generation = passGeneration();
    if (generation == mPassGeneration)
        return;
    mPassGeneration = generation;
    // The other renderer's device released pipelines and sets this one may have bound; the passes
    // it released are made again on this device when they are next drawn.
    mDevice->forgetSharedBindings();
}

void GraphicsRenderer::viewSizeOf(const GraphicsLayer& layer)
{
    const auto& rect = layer.defaultViewport().rect();
    mViewWidth = rect.width > 0.0f ? unsigned(rect.width) : 0u;
    mViewHeight = rect.height > 0.0f ? unsigned(rect.height) : 0u;
}

void GraphicsRenderer::viewSize(unsigned& width, unsigned& height) const
{
    width = mViewWidth;
    height = mViewHeight;
}

void GraphicsRenderer::init()
{
    checkRenderContext(QOpenGLContext::currentContext());
    mDevice->init(log::getOrCreate("render"));
    logGlErrorAfter("init device");
    mCommandList = mDevice->createCommandList();
    logGlErrorAfter("create command list");
    mResourceSystem->init(mDevice, mCommandList);
    mResourceSystem->setPassesMadeWhenFirstDrawn(true);
    logGlErrorAfter("resource system");
    unsigned width = 0;
    unsigned height = 0;
    viewSize(width, height);
    mPickingSystem->init(mDevice, mCommandList, width, height);
    logGlErrorAfter("picking system");
    mRenderSystem->init(mDevice, mCommandList, width, height);
    // The window's frames stay short while a scene with many new passes comes: no shader is
    // compiled while the GUI thread waits in a synchronisation, and a frame draws its new passes
    // ahead within a budget.
    mRenderSystem->setSpreadFirstDraws(true);
    // Nor does a frame that draws a mesh for the first time (a model imported, the G-code's
    // paths): it is drawn in parts over frames.
    mRenderSystem->setSpreadFirstMeshDraws(true);
    logGlErrorAfter("render system");
    {
        LiveRenderers& renderers = liveRenderers();
        const std::lock_guard lock(renderers.mutex);
        ++renderers.count;
        mCounted = true;
        mPassGeneration = renderers.passGeneration;
    }
    mStartTime = std::chrono::steady_clock::now();
    mEngine->messageBus().post(GraphicsRendererInitializedInfo{mDevice->getVendorName(), mDevice->getDeviceName(),
                                                               mDevice->getVersionName(),
                                                               mDevice->getShadingLanguageVersionName()});
}

QOpenGLFramebufferObject* GraphicsRenderer::createFramebufferObject(const QSize& size)
{
    QOpenGLFramebufferObjectFormat format;
    // Four channels: the render system resolves its RGBA8 picture into it.
    format.setInternalTextureFormat(0x8058); // GL_RGBA8
    format.setMipmap(false);
    auto* framebuffer = new QOpenGLFramebufferObject(size, format);
    mPictureShown = false;
    guarded("framebuffer", [&] {
        if (mInitialized) {
            mRenderSystem->setDefaultFramebuffer(framebuffer->handle());
            mPickingSystem->setWorldDepthImage(mRenderSystem->worldDepthImage());
        }
    });
    return framebuffer;
}

void GraphicsRenderer::synchronize(QQuickFramebufferObject* item)
{
    if (!item) {
        spdlog::error("Render: No GraphicsLayer in synchronize()");
        return;
    }
    mWindow = item->window();
    if (mWindow) {
        const QColor colour = mWindow->color();
        mWindowColour = {float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF())};
    }
    guarded("synchronize", [&] { synchronizeCommands(static_cast<GraphicsLayer*>(item)); });
}

void GraphicsRenderer::synchronizeCommands(GraphicsLayer* layer)
{
    SceneTracker& tracker = layer->tracker();
    {
        // The GUI thread waits; the lock only keeps the handover ordered with its writers.
        std::lock_guard lock(tracker.mutex());
        takeOverCommands(mCameraCommands, tracker.cameraCommands());
        takeOverCommands(mModelCommands, tracker.modelCommands());
        takeOverCommands(mMeshOperations, tracker.meshCommands());
        takeOverCommands(mTechniqueOperations, tracker.techniqueCommands());
        takeOverCommands(mImageOperations, tracker.textureCommands());
        auto& requests = tracker.pickRequests();
        if (mPickRequests.empty()) {
            mPickRequests.swap(requests);
        } else {
            for (const auto& request : requests)
                queuePickRequest(mPickRequests, request);
            requests.clear();
        }
    }
    mResizePending = layer->takeSizeChanged() || mResizePending;
    viewSizeOf(*layer);
    if (!mInitialized) {
        // Nothing can be drawn; the requests are still answered, with no hit.
        mCameraCommands.clear();
        mModelCommands.clear();
        mMeshOperations.clear();
        mTechniqueOperations.clear();
        mImageOperations.clear();
        for (const auto& request : mPickRequests)
            mEngine->messageBus().post(PickEventCommand{request, missedPickResult()});
        mPickRequests.clear();
        return;
    }
    // Before anything is recorded: passes another renderer released are built again.
    compilePassesAgainWhenReleased();
    processCommands();
    // The render thread draws with the pass switches as they are now.
    for (auto& [pointer, technique] : mSharedTechniques)
        mResourceSystem->updateTechnique(technique.get());
    if (mSceneChanged)
        prepareOutlineEdges();
}

void GraphicsRenderer::prepareOutlineEdges()
{
    // A mesh no model shows now (those of the models of another page) lets its edges go: they are
    // the size of its arrays, and are made again when the mesh is next shown outlined.
    std::unordered_set<const Mesh<float>*> shown;
    for (const auto& [uid, mesh] : mModelMeshes)
        shown.insert(mesh);
    for (const auto& [mesh, held] : mSharedMeshes)
        if (shown.count(mesh) == 0)
            mResourceSystem->releaseOutlineEdges(mesh);
    for (const auto& [uid, entity] : mModelEntities) {
        const auto* technique = entity->component<RenderTechniqueComponent>();
        const auto mesh = mModelMeshes.find(uid);
        if (technique == nullptr || technique->technique == nullptr || mesh == mModelMeshes.end())
            continue;
        const auto& passes = technique->technique->passes();
        for (std::size_t k = 0; k < passes.size(); ++k) {
            if (passes[k].first && technique->passEnabled(k) && passes[k].first->drawsOutlineEdges()) {
                mResourceSystem->prepareOutlineEdges(mesh->second);
                break;
            }
        }
    }
    mResourceSystem->dropBuiltOutlineEdges();
}

void GraphicsRenderer::processCommands()
{
    mSceneChanged = false;
    // Meshes built aside since the last frame are uploaded first: a change recorded since then
    // comes after them.
    if (mResourceSystem->finishMeshBuilds())
        mSceneChanged = true;
    mCameraSystem->setFrustumsDirty(!mCameraCommands.empty() || !mModelCommands.empty());
    const bool anyCommand = !mCameraCommands.empty() || !mModelCommands.empty() || !mMeshOperations.empty()
                            || !mTechniqueOperations.empty() || !mImageOperations.empty();

    for (const auto& [uid, command] : mCameraCommands) {
        mSceneChanged = true;
        if (command.operation & CommandOperation::Remove) {
            handleCameraRemove(uid);
            if (!(command.operation & CommandOperation::Add))
                continue;
        }
        if (command.operation & CommandOperation::Add)
            handleCameraAdd(uid, command);
        if (command.operation & CommandOperation::Update)
            handleCameraUpdate(uid, command);
    }
    mCameraCommands.clear();

    for (const auto& [uid, command] : mModelCommands) {
        mSceneChanged = true;
        if (command.operation & CommandOperation::Remove) {
            handleModelRemove(uid);
            if (!(command.operation & CommandOperation::Add))
                continue;
        }
        if (command.operation & CommandOperation::Add)
            handleModelAdd(uid, command);
        if (command.operation & CommandOperation::Update) {
            handleModelMeshUpdate(uid, command);
            handleModelTextureUpdate(uid, command);
            handleModelAbsoluteTransformUpdate(uid, command);
            handleModelTechniqueUpdate(uid, command);
            handleModelTechniqueParamsUpdate(uid, command);
        } else if (command.operation & CommandOperation::UpdateTransform) {
            // A move: the entity's placement and its bounding sphere, nothing on the device.
            handleModelAbsoluteTransformUpdate(uid, command);
            handleModelBoundsUpdate(uid, command);
        }
    }
    mModelCommands.clear();

    for (const auto& [mesh, bits] : mMeshOperations) {
        mSceneChanged = true;
        if ((bits & CommandOperation::Remove) || !mSharedMeshes.count(mesh))
            continue;
        if (bits & CommandOperation::Update)
            mResourceSystem->updateMesh(mesh);
        if (bits & CommandOperation::UpdateRange)
            mResourceSystem->updateMeshRange(mesh);
    }
    mMeshOperations.clear();

    for (const auto& [technique, bits] : mTechniqueOperations) {
        mSceneChanged = true;
        if ((bits & CommandOperation::Remove) || !mSharedTechniques.count(technique))
            continue;
        if (bits & CommandOperation::Update)
            mResourceSystem->updateParams(&technique->params());
    }
    mTechniqueOperations.clear();

    for (const auto& [image, bits] : mImageOperations) {
        mSceneChanged = true;
        if ((bits & CommandOperation::Remove) || !mSharedImages.count(image))
            continue;
        if (bits & CommandOperation::Update)
            mResourceSystem->updateImage(image);
    }
    mImageOperations.clear();

    // Every processing with a command sweeps, so that copies the GUI side gave up go soon.
    if (anyCommand)
        manageSharedResources();

    if (mResizePending) {
        mSceneChanged = true;
        unsigned width = 0;
        unsigned height = 0;
        viewSize(width, height);
        mPickingSystem->resize(width, height);
        mRenderSystem->resize(width, height);
        mPickingSystem->setWorldDepthImage(mRenderSystem->worldDepthImage());
        mResizePending = false;
    }

    // While a mesh is being built aside the picks wait: what is under a point may be that mesh,
    // which the pick images cannot show yet. They are answered in the frame that has it.
    if (mResourceSystem->meshBuildsPending()) {
        mPickPending = false;
        return;
    }
    mPickPending = !mPickRequests.empty();
    for (const auto& request : mPickRequests)
        mPickingSystem->pick(request);
    mPickRequests.clear();
}

void GraphicsRenderer::render()
{
    guarded("render", [this] {
        if (!mInitialized) {
            drawEmptyPicture();
            return;
        }
        const double t = double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now() - mStartTime)
                                    .count())
                         / 1e9;
        bool drawn = false;
        bool held = false;
        const bool redraw = mSceneChanged || mFrameHeld;
        if (redraw || mPickPending)
            compilePassesAgainWhenReleased();
        if (redraw) {
            if (mSceneChanged)
                mRenderSystem->sceneChanged();
            mPickingSystem->setRenderNeeded(true);
            mDevice->beginFrame();
            mCameraSystem->update(t);
            mResourceSystem->update(t);
            mRenderSystem->update(t);
            held = mRenderSystem->lastFrame().held;
            if (!held) {
                // The frame may have made its targets again, as wide as its cameras reach.
                mPickingSystem->setWorldDepthImage(mRenderSystem->worldDepthImage());
                mPickingSystem->update(t);
            }
            drawn = true;
        } else if (mPickPending) {
            mDevice->beginFrame();
            mPickingSystem->update(t);
            drawn = true;
        }
        // One pass prepared ahead, off screen, in a frame that draws nothing else: the window's
        // next synchronisation waits for one such draw at most, never for one on top of a frame.
        if (!drawn && !mWarmUps.empty()) {
            mDevice->beginFrame();
            warmUpNextPass();
            drawn = true;
        }
        mResourceSystem->countPickDraws(mPickingSystem->drawCount());
        mSceneChanged = false;
        // A held frame's picks are answered with the frame that shows the scene.
        mPickPending = held && mPickPending;
        const bool wasHeld = mFrameHeld;
        mFrameHeld = held;
        mResourceSystem->countHeldFrame(held);
        if (drawn) {
            QQuickWindow* window = mWindow;
            if (window)
                window->resetOpenGLState();
            const QRect geometry = window ? window->geometry() : QRect();
            mDevice->endFrame(RenderCompromise::SharedContext, geometry.width(), geometry.height());
        }
        if (held) {
            // The view keeps its last picture; a new framebuffer has none, and shows the window's
            // colour until the scene comes. The next frame follows at once, on this thread.
            if (!mPictureShown)
                drawEmptyPictureInto(framebufferObject());
            update();
        } else if (drawn && mRenderSystem->lastFrame().drawn) {
            mPictureShown = true;
            if (wasHeld && mWarmUps.empty())
                mRenderSystem->releaseWarmUpTargets();
        }
    });
    if (mLayerLink)
        mLayerLink->requestUpdates();
}

void GraphicsRenderer::drawEmptyPictureInto(QOpenGLFramebufferObject* framebuffer) const
{
    if (framebuffer == nullptr || !framebuffer->bind())
        return;
    drawEmptyPicture();
    framebuffer->release();
    if (mWindow)
        mWindow->resetOpenGLState();
}

void GraphicsRenderer::drawEmptyPicture() const
{
    // A renderer that could not start shows the window's colour, never what the new framebuffer
    // happened to hold. Qt Quick has bound the framebuffer.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    QOpenGLFunctions* gl = context->functions();
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearColor(mWindowColour[0], mWindowColour[1], mWindowColour[2], mWindowColour[3]);
    gl->glClear(GL_COLOR_BUFFER_BIT);
}

void GraphicsRenderer::clear()
{
    for (auto it = mSharedMeshes.begin(); it != mSharedMeshes.end(); it = mSharedMeshes.erase(it))
        mResourceSystem->releaseMesh(it->first);
    for (auto it = mSharedTechniques.begin(); it != mSharedTechniques.end(); it = mSharedTechniques.erase(it))
        mResourceSystem->releaseTechnique(it->second.get());
    for (auto it = mSharedImages.begin(); it != mSharedImages.end(); it = mSharedImages.erase(it))
        mResourceSystem->releaseImage(it->first);
}

Entity* GraphicsRenderer::getModelEntity(std::uint32_t uid) const
{
    const auto found = mModelEntities.find(uid);
    return found == mModelEntities.end() ? nullptr : found->second;
}

Entity* GraphicsRenderer::getCameraEntity(std::uint32_t uid) const
{
    const auto found = mCameraEntities.find(uid);
    return found == mCameraEntities.end() ? nullptr : found->second;
}

} // namespace tarn::_3d
