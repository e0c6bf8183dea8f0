#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "render/scene/PickResult.h"
#include "render/scene/ecs/RenderSystemBase.h"
#include "render/view/PickReadback.h"

namespace tarn::_3d {

class RenderFence;
class RenderFramebuffer;
class RenderImage;

// Answers the view's pick requests on the render thread. Every pickable entity is drawn with its
// pick pass into five images (model identity, face, depth, normal, group) that hold the part of the
// view around the queued points only (a margin of pixels about them, in images of 256 by 256
// pixels unless the points lie further apart), in frames in which the scene changed or a point
// lies outside what the images hold; each request reads the texels under its point back, falls
// back to the scene's depth where no pickable model is, and posts one PickEventCommand on the
// engine's message bus. A model under the point answers through the camera that drew it there
// (of the cameras that see it and whose viewport takes the point, the highest order: HUD pickables
// such as the view cube lie over the scene); the scene's depth and empty space answer through the
// first camera in ascending order that takes the point. Every request is answered exactly once, in
// arrival order: a read that fails or times out, and a request that comes before the scene's depth
// image exists, answer with no hit.
class PickingSystem : public RenderSystemBase {
public:
    explicit PickingSystem(RenderImage* worldDepthImage = nullptr);
    ~PickingSystem() override;

    void setup(EventManager&) override {}
    void update(double time) override;
    void terminate() override {}

    void setWorldDepthImage(RenderImage* image) { mWorldDepthImage = image; }
    void setRenderNeeded(bool needed) { mRenderNeeded = needed; }
    bool renderNeeded() const { return mRenderNeeded; }
    void pick(const PickRequest<float>& request) { mQueue.push_back(request); }
    std::size_t pendingRequests() const { return mQueue.size(); }
    std::uint8_t failureCount() const { return mFailures; }
    // Frames in which the pick images were drawn.
    std::size_t drawCount() const { return mDraws; }

    // The attachment clears of the pick images: identity and face 0, depth 1.0, normal and group 0,
    // then depth 1.0.
    static std::vector<RenderAttachmentClear> pickBuffersClear();

    // Draws the batch's pick pass once with the entity, off screen, into small images of the pick
    // images' formats, so that the driver makes the pass's shader variants before a pick waits.
    void warmUp(const RenderBatchKey& key, Entity* entity);
    // Gives the small images back until the next warmUp.
    void releaseWarmUpImages();

protected:
    void __init(RenderDevice* device, RenderCommandList* list, unsigned width, unsigned height) override;
    void __resize(unsigned width, unsigned height) override;

private:
    using CameraTable = std::map<std::uint8_t, BatchMap>;

    // The pick images, their depth and their framebuffer.
    struct Images {
        RenderImage* model = nullptr;
        RenderImage* face = nullptr;
        RenderImage* depthColor = nullptr;
        RenderImage* normal = nullptr;
        RenderImage* group = nullptr;
        RenderImage* depth = nullptr;
        RenderFramebuffer* framebuffer = nullptr;

        void release();
    };
    Images makeImages(unsigned width, unsigned height) const;
    void releaseImages();
    // Whether the pick images hold what is under the request's point.
    bool covers(const PickRequest<float>& request) const;
    // The queued points with the margin about them, inside the images.
    RenderRect regionAroundQueue() const;
    // What the pick batches draw from (BatchRecord) with the images they draw into; none when a
    // pass draws from more.
    std::optional<std::vector<std::byte>> drawInputs() const;
    void evalPickAndSendResults(const std::vector<Entity*>& pickList, const CameraTable& cameraTable);
    // The texels of the pick images under the point; nothing when they cannot be read.
    std::optional<PickTexel> readPickTexel(const PickRequest<float>& request);
    // The scene's window depth under the point; nothing where nothing was drawn or it cannot be read.
    std::optional<float> readWorldDepth(const PickRequest<float>& request);
    static Entity* pickedEntityOf(const std::vector<Entity*>& pickList, std::uint64_t modelId);
    static PickResult<float> modelHit(const PickRequest<float>& request, const CameraComponent& camera,
                                      const PickTexel& texel, Entity& entity);
    // The texels at x, y of the images (the pixel's position in them), when inside their size.
    bool readBack(const std::vector<std::pair<RenderImage*, std::uint64_t>>& texels, int x, int y, unsigned imageWidth,
                  unsigned imageHeight);
    // Pick images that hold the region of the view (made anew only when they are too small), with
    // the region's first pixel as their origin.
    void holdRegion(const RenderRect& region);
    void reportSyncSuccess(bool success);

    RenderImage* mWorldDepthImage = nullptr;
    // The scene changed since the images were drawn: they are drawn again unless what the pick
    // passes draw from is the same.
    bool mRenderNeeded = true;
    // What the images were drawn from (drawInputs); none when they hold nothing of the scene.
    std::optional<std::vector<std::byte>> mDrawnInputs;
    std::size_t mDraws = 0;
    // Where the pick images hold the scene as last drawn.
    std::optional<RenderRect> mValidRegion;
    std::deque<PickRequest<float>> mQueue;
    BatchMap mPickBatches;
    BatchMap mHudPickBatches;
    Images mImages;
    unsigned mImagesWidth = 0;
    unsigned mImagesHeight = 0;
    // Where the images' first pixel lies in the view.
    struct {
        std::int32_t x = 0;
        std::int32_t y = 0;
    } mImagesOrigin;
    Images mWarmUpImages;
    RenderBuffer* mReadbackBuffer = nullptr;
    RenderFence* mFence = nullptr;
    std::uint8_t mFailures = 0;
};

} // namespace tarn::_3d
