/*
 * Answers pick requests by drawing the pickable models with their pick passes into small
 * off-screen images and reading the texel under each requested point. update() gathers batches and
 * cameras, redraws the images only when they no longer serve the queue, and passes on to
 * evalPickAndSendResults(), which posts one answer per request on the message bus. Where the pick
 * images hold no model, the scene's depth image is asked. mImagesOrigin, mValidRegion and
 * mDrawnInputs describe what the images hold and must stay in step with them. Read-backs wait on a
 * fence, so the calling thread blocks meanwhile.
 */
#include "render/view/PickingSystem.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include <spdlog/spdlog.h>

#include "render/device/RenderCommandList.h"
#include "render/device/RenderCommands.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderFence.h"
#include "render/device/RenderFramebuffer.h"
#include "render/device/RenderHandle.h"
#include "render/device/RenderImage.h"
#include "render/scene/ecs/BatchRecord.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/scene/techniques/RenderPass.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/view/PickReadback.h"

namespace tarn::_3d {

namespace {

// How long a read-back may take: the software rasteriser of a loaded machine finishes the frame's
// draws first, which takes seconds; only a driver that does not answer at all misses.
constexpr std::uint64_t kFenceTimeoutNs = 10000000000ull;

// The batch key of a pickable entity, or false when its technique has no enabled pick pass. The
// switches are the render thread's copy (taken over while the GUI thread waits): the technique's
// own are the GUI thread's, which it changes while a frame draws.
bool pickBatchKey(const RenderTechniqueComponent& component, const RenderParamsComponent* params, RenderBatchKey& key)
{
    // Finds the first pick pass, whether enabled or not: it is the one the key names. The next
    // loop asks only whether some pick pass is enabled.
    const auto& passes = component.technique->passes();
    std::size_t pickIndex = passes.size();
    for (std::size_t k = 0; k < passes.size(); ++k) {
        if (passes[k].first && passes[k].first->hasType(PassType::Pick)) {
            pickIndex = k;
            break;
        }
    }
    bool enabledPick = false;
    for (std::size_t k = 0; k < passes.size(); ++k)
        enabledPick = enabledPick || (component.passEnabled(k) && passes[k].first && passes[k].first->hasType(PassType::Pick));
    if (!enabledPick || pickIndex == passes.size())
        return false;

    // A model counts as HUD when a HUD pass is listed before its first pick pass, enabled or not.
    // update() draws such models in a second step over the others.
    bool hud = false;
    for (const auto& entry : passes) {
        if (!entry.first)
            continue;
        if (entry.first->passType() == PassType::Pick)
            break;
        if (entry.first->passType() == PassType::HUD) {
            hud = true;
            break;
        }
    }
    // The layer is the highest among the enabled passes listed before the first enabled pick pass,
    // so picking takes its order from them. Enabled passes of layers 2 and 5 followed by a pick
    // pass of layer 0 give 5; a pick pass of layer 3 with nothing enabled before it gives 3.
    std::uint8_t layer = 0;
    bool before = false;
    for (std::size_t k = 0; k < passes.size(); ++k) {
        const auto& entry = passes[k];
        if (!entry.first || !component.passEnabled(k))
            continue;
        if (entry.first->hasType(PassType::Pick)) {
            if (!before)
                layer = entry.first->layer();
            break;
        }
        layer = before ? std::max(layer, entry.first->layer()) : entry.first->layer();
        before = true;
    }
    key.hud = hud;
    key.layerId = layer;
    key.pass = passes[pickIndex].first.get();
    // Pick draws are keyed without textures. GraphicsRenderer::warmUpPass leaves them out for pick
    // passes too, so the prepared key has the same form.
    key.textureSet = nullptr;
    key.paramsSet = params && pickIndex < params->passes.size() ? params->passes[pickIndex].second : nullptr;
    return true;
}

} // namespace

// The scene's depth image is borrowed: the destructor releases only what this class made itself.
// It may be null, in which case readWorldDepth() finds nothing.
PickingSystem::PickingSystem(RenderImage* worldDepthImage) : mWorldDepthImage(worldDepthImage) {}

PickingSystem::~PickingSystem()
{
    releaseImages();
    releaseWarmUpImages();
    releaseRenderResource(mReadbackBuffer);
    releaseRenderResource(mFence);
}

void PickingSystem::releaseImages()
{
    // The record of drawn inputs goes with the images, so that the next comparison in update()
    // calls for a draw. The zero sizes make holdRegion() build new images. mValidRegion is not
    // touched here; __resize clears it itself.
    mDrawnInputs.reset();
    mImagesWidth = 0;
    mImagesHeight = 0;
    mImages.release();
}

std::vector<RenderAttachmentClear> PickingSystem::pickBuffersClear()
{
    std::vector<RenderAttachmentClear> clears;
    // The indices follow the order of colorAttachments in makeImages(): model, face, depth,
    // normal, group. Index 2 is the depth and starts at the far plane. The others start at zero,
    // whose bits are the same as float and as integer, so that an untouched texel reads as model
    // 0, meaning no model.
    for (std::uint32_t i = 0; i < 5; ++i) {
        RenderAttachmentClear clear{};
        clear.aspectMask = static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::ColorBit);
        clear.attachmentIndex = i;
        clear.clearValue.float32[0] = i == 2 ? 1.0f : 0.0f;
        clears.push_back(clear);
    }
    RenderAttachmentClear depth{};
    depth.aspectMask = static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::DepthBit);
    depth.clearValue.float32[0] = 1.0f;
    clears.push_back(depth);
    return clears;
}

void PickingSystem::__init(RenderDevice* device, RenderCommandList*, unsigned width, unsigned height)
{
    resize(width, height);
    RenderBufferDesc buffer;
    // One buffer of a single pick's size serves both kinds of read-back, so its content must be
    // decoded before the next read is submitted.
    buffer.size = PickReadbackLayout::size;
    buffer.usage = RenderBufferUsageFlagsEnum::HostVisibleSrcBit | RenderBufferUsageFlagsEnum::TransferDstBit;
    mReadbackBuffer = device->createBuffer(buffer);
    mFence = device->createFence(RenderFenceDesc::makeDefault());
}

void PickingSystem::Images::release()
{
    // The framebuffer refers to the images as attachments and therefore goes before them.
    releaseRenderResource(framebuffer);
    releaseRenderResource(model);
    releaseRenderResource(face);
    releaseRenderResource(depthColor);
    releaseRenderResource(normal);
    releaseRenderResource(group);
    releaseRenderResource(depth);
}

PickingSystem::Images PickingSystem::makeImages(unsigned width, unsigned height) const
{
    RenderDevice& device = *this->device();
    using Format = RenderImageFormatEnum;
    const auto image = [&](Format format, RenderImageUsageFlagsEnum usage, RenderImageAspectFlagsEnum aspect) {
        return device.createImage(RenderImageDesc::attachment2d(format, width, height, 1, usage, aspect));
    };
    using Usage = RenderImageUsageFlagsEnum;
    using Aspect = RenderImageAspectFlagsEnum;
    // readBack() copies from the colour images, hence the transfer usage. The depth-stencil image
    // lacks it and serves the draws alone; the window depth is read from depthColor instead.
    const Usage colour = Usage::ColorAttachmentBit | Usage::TransferSrcBit;
    Images images;
    // The formats fit the read-back layout: two 32-bit channels make the 64-bit model identity,
    // and the other fields have four bytes of room each.
    images.model = image(Format::R32G32Uint, colour, Aspect::ColorBit);
    images.face = image(Format::R32Uint, colour, Aspect::ColorBit);
    images.depthColor = image(Format::R32Sfloat, colour, Aspect::ColorBit);
    images.normal = image(Format::R8G8B8Unorm, colour, Aspect::ColorBit);
    images.group = image(Format::R8G8B8Unorm, colour, Aspect::ColorBit);
    images.depth = image(Format::D24UnormS8Uint, Usage::DepthStencilAttachmentBit, Aspect::DepthBit | Aspect::StencilBit);
    RenderFramebufferDesc desc;
    desc.extent = RenderExtent{width, height, {1}};
    desc.colorAttachments = {images.model, images.face, images.depthColor, images.normal, images.group};
    desc.depthStencilAttachment = images.depth;
    images.framebuffer = device.createFramebuffer(desc);
    return images;
}

void PickingSystem::__resize(unsigned width, unsigned height)
{
    RenderDevice* device = this->device();
    if (!device)
        return;
    releaseImages();
    // The held region is in view pixels, which a new size makes meaningless. Without it covers()
    // refuses every request, so the next update() with requests waiting draws afresh.
    mRenderNeeded = true;
    mValidRegion.reset();
    if (width == 0 || height == 0)
        return;
    // The images hold the part of the view about the picked points (regionAroundQueue), made
    // when the first pick comes.
}

void PickingSystem::holdRegion(const RenderRect& region)
{
    // A square that holds the region about one point with room to move; larger for points that lie
    // far apart.
    constexpr std::uint32_t side = 256;
    // The region about one point is at most 97 pixels a side, so it fits the 256 square and the
    // images are kept as the pointer moves. When one side is too small both are taken anew from
    // this region: images of 400 by 256 asked to hold 256 by 300 become 256 by 300.
    const std::uint32_t wide = std::max(side, region.width);
    const std::uint32_t high = std::max(side, region.height);
    if (mImages.framebuffer == nullptr || wide > mImagesWidth || high > mImagesHeight) {
        releaseImages();
        mImages = makeImages(wide, high);
        mImagesWidth = wide;
        mImagesHeight = high;
    }
    // The view pixel that lies at the images' (0, 0). The draw shifts by it, and readPickTexel()
    // subtracts it again.
    mImagesOrigin = {region.x, region.y};
}

void PickingSystem::warmUp(const RenderBatchKey& key, Entity* entity)
{
    constexpr unsigned side = 64;
    if (device() == nullptr || key.pass == nullptr || entity == nullptr)
        return;
    preparePass(*key.pass);
    // Built by the same function as the real pick images, so that the target formats match those
    // of later pick draws. They are kept from one warm-up to the next until releaseWarmUpImages().
    // Being separate images, they leave the held region and its record untouched.
    if (mWarmUpImages.framebuffer == nullptr)
        mWarmUpImages = makeImages(side, side);
    BatchMap batch;
    batch[key].push_back(entity);
    // No clears are given, since nothing reads these images back.
    renderBatches(mWarmUpImages.framebuffer, batch, {}, nullptr);
}

void PickingSystem::releaseWarmUpImages()
{
    mWarmUpImages.release();
}

namespace {

// How far around the queued points the pick images are drawn: moves within it read what is there.
constexpr std::int32_t kPickMargin = 48;

} // namespace

bool PickingSystem::covers(const PickRequest<float>& request) const
{
    if (!mValidRegion)
        return false;
    // The cast turns a pixel centre into its index, 10.5 into 10. The range is half open: a region
    // at x = 52 and 97 wide covers 52 to 148. The sums are made in 64 bits so that the signed
    // origin and the unsigned size do not mix in 32.
    const auto x = static_cast<std::int64_t>(request.x);
    const auto y = static_cast<std::int64_t>(request.y);
    return x >= mValidRegion->x && y >= mValidRegion->y && x < std::int64_t(mValidRegion->x) + mValidRegion->width
           && y < std::int64_t(mValidRegion->y) + mValidRegion->height;
}

RenderRect PickingSystem::regionAroundQueue() const
{
    // Starts inverted so that the first request sets all four sides. For a single point (100.5,
    // 20.5) in a view of 800 by 600, x runs from 52 to 149 and y from -28, cut to 0, to 69, giving
    // a region at (52, 0) of 97 by 69.
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t bottom = left;
    std::int64_t right = std::numeric_limits<std::int64_t>::min();
    std::int64_t top = right;
    for (const PickRequest<float>& request : mQueue) {
        const auto x = static_cast<std::int64_t>(request.x);
        const auto y = static_cast<std::int64_t>(request.y);
        left = std::min(left, x - kPickMargin);
        bottom = std::min(bottom, y - kPickMargin);
        right = std::max(right, x + kPickMargin + 1);
        top = std::max(top, y + kPickMargin + 1);
    }
    left = std::max<std::int64_t>(left, 0);
    bottom = std::max<std::int64_t>(bottom, 0);
    right = std::min<std::int64_t>(right, width());
    top = std::min<std::int64_t>(top, height());
    // Points farther outside the view than the margin leave nothing after the cut: x = 900 in a
    // view 800 wide gives left 852 and right 800. The empty rectangle avoids a negative difference
    // turning into a huge unsigned size.
    if (right <= left || top <= bottom)
        return {0, 0, 0, 0};
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(bottom), static_cast<std::uint32_t>(right - left),
            static_cast<std::uint32_t>(top - bottom)};
}

void PickingSystem::update(double)
{
    // A pending redraw stays pending: without requests nothing is drawn and mRenderNeeded keeps
    // its value.
    if (mQueue.empty() || !engine())
        return;
    // The pick images hold the scene as it was last drawn, around the points picked then: they
    // are drawn again, around the queued points only, when what the pick passes draw changed (not
    // a tint, say) or a point lies outside what they hold.
    bool render = false;
    for (const PickRequest<float>& request : mQueue)
        render = render || !covers(request);
    mPickBatches.clear();
    mHudPickBatches.clear();
    CameraTable cameraTable;
    for (Entity* entity : engine()->entities()) {
        if (auto* camera = entity->component<CameraComponent>()) {
            RenderBatchKey key;
            key.cameraOrder = camera->order;
            key.camera = camera;
            // Each camera gets an entry with no entities, so that one which sees no pickable model
            // can still answer with the scene's depth or with empty space.
            cameraTable[camera->order].try_emplace(key);
        }
    }
    std::vector<Entity*> pickList;
    for (Entity* entity : engine()->entities()) {
        if (!entity->has<PickingComponent, RenderMeshComponent, TransformComponent, RenderTechniqueComponent, ViewComponent>())
            continue;
        if (entity->component<RenderMeshComponent>()->count == 0)
            continue;
        const auto* techniqueComponent = entity->component<RenderTechniqueComponent>();
        if (!techniqueComponent->technique) {
            spdlog::error("Assertion failed [technique] : ");
            continue;
        }
        RenderBatchKey key;
        if (!pickBatchKey(*techniqueComponent, entity->component<RenderParamsComponent>(), key))
            continue;
        preparePass(*key.pass);
        for (CameraComponent* camera : entity->component<ViewComponent>()->cameras) {
            if (!camera) {
                spdlog::error("Assertion failed [cameraComp] : ");
                continue;
            }
            // The key is reused with only its camera changed, so a model seen by two cameras lands
            // in two batches, but just once in pickList.
            key.cameraOrder = camera->order;
            key.camera = camera;
            (key.hud ? mHudPickBatches : mPickBatches)[key].push_back(entity);
            cameraTable[camera->order][key].push_back(entity);
        }
        pickList.push_back(entity);
    }
    // The inputs are gathered only when something was reported changed and every point is covered;
    // otherwise the answer is known already. Missing inputs on either side mean that sameness
    // cannot be shown, and the images are drawn.
    if (mRenderNeeded && !render) {
        const std::optional<std::vector<std::byte>> inputs = drawInputs();
        render = !inputs || !mDrawnInputs || *inputs != *mDrawnInputs;
    }
    // Equal inputs settle the pending change here. A draw that is needed but cannot happen, in a
    // view of zero width say, leaves the flag set for the next update.
    mRenderNeeded = render;
    if (render && width() != 0 && height() != 0) {
        const RenderRect region = regionAroundQueue();
        holdRegion(region);
    }
    if (render && mImages.framebuffer != nullptr) {
        const RenderRect region = regionAroundQueue();
        // The clip keeps the draw to the region that will be declared valid, and the origin moves
        // that part of the view to the images' corner. holdRegion() must have run first, as it
        // sets both the images and the origin.
        setDrawClip(region);
        setTargetOrigin(mImagesOrigin.x, mImagesOrigin.y);
        renderBatches(mImages.framebuffer, mPickBatches, pickBuffersClear(), nullptr);
        // HUD models come second, and the model images are not cleared again: what the first draw
        // wrote stays wherever no HUD model covers it.
        if (!mHudPickBatches.empty())
            renderBatches(mImages.framebuffer, mHudPickBatches, depthClear(), nullptr);
        // Both settings would otherwise carry over into other draws of this system, such as those
        // of warmUp().
        setTargetOrigin(0, 0);
        setDrawClip(std::nullopt);
        mValidRegion = region;
        mRenderNeeded = false;
        // Recorded anew, because holdRegion() may have changed the framebuffer, size or origin
        // since the comparison above. It must come before the batches are cleared, as they are
        // part of the record.
        mDrawnInputs = drawInputs();
        ++mDraws;
    }
    mPickBatches.clear();
    mHudPickBatches.clear();
    evalPickAndSendResults(pickList, cameraTable);
    mQueue.clear();
}

std::optional<std::vector<std::byte>> PickingSystem::drawInputs() const
{
    // A single pass that draws from more than its batch makes the whole comparison impossible,
    // since a change in its other inputs would go unnoticed.
    for (const BatchMap* batches : {&mPickBatches, &mHudPickBatches})
        for (const auto& [key, entities] : *batches)
            if (key.pass == nullptr || !key.pass->drawnFromTheBatchAlone())
                return std::nullopt;
    std::vector<std::byte> bytes;
    BatchRecord record(bytes);
    record.add(ResourceSystem::contentGeneration());
    // The images and their origin belong to the inputs: the same batches drawn from another origin
    // put other view pixels into the same texels.
    record.add(mImages.framebuffer);
    record.add(mImagesWidth);
    record.add(mImagesHeight);
    record.add(mImagesOrigin);
    record.addBatches(mPickBatches);
    record.addBatches(mHudPickBatches);
    return bytes;
}

void PickingSystem::evalPickAndSendResults(const std::vector<Entity*>& pickList, const CameraTable& cameraTable)
{
    // The camera of each order that is tried: the one of its first key.
    std::vector<const CameraComponent*> cameras;
    for (const auto& [order, batches] : cameraTable)
        if (!batches.empty())
            cameras.push_back(batches.begin()->first.camera);

    while (!mQueue.empty()) {
        const PickRequest<float> request = mQueue.front();
        // Stands as the answer if no camera takes the point, or if those that do find nothing and
        // do not pick empty space.
        PickResult<float> result = missedPickResult();
        const auto takes = [&](const CameraComponent& camera) {
            const RenderViewport& viewport = camera.viewport;
            return viewportTakesPoint(viewport.x, viewport.y, viewport.width, viewport.height, request.x, request.y);
        };
        const auto withRay = [&](const CameraComponent& camera, PickResult<float>& found) {
            const WorldRay ray = computeWorldRay(camera.projection * camera.view, camera.viewport, {request.x, request.y});
            found.rayOrigin = ray.origin;
            found.rayDirection = ray.direction;
        };

        // The pick images are the same for every camera: they are read once per request.
        const std::optional<PickTexel> texel = readPickTexel(request);
        Entity* pickedEntity = texel ? pickedEntityOf(pickList, texel->modelId) : nullptr;

        // A model in the pick images was drawn there last (HUD pickables over the scene): it answers
        // through the camera that drew it, the one of the highest order that takes the point and
        // sees it, so that the view cube drawn over the scene's corner answers in its own camera.
        bool answered = false;
        if (pickedEntity) {
            const auto& seenBy = pickedEntity->component<ViewComponent>()->cameras;
            for (auto camera = cameras.rbegin(); camera != cameras.rend() && !answered; ++camera) {
                if (!takes(**camera) || std::find(seenBy.begin(), seenBy.end(), *camera) == seenBy.end())
                    continue;
                PickResult<float> found = modelHit(request, **camera, *texel, *pickedEntity);
                withRay(**camera, found);
                result = found;
                answered = true;
            }
        }

        // Everything else in ascending order: a model no camera that takes the point sees, the
        // scene's depth, and empty space.
        std::optional<std::optional<float>> worldDepth;
        for (auto camera = cameras.begin(); camera != cameras.end() && !answered; ++camera) {
            const CameraComponent& cam = **camera;
            if (!takes(cam))
                continue;
            PickResult<float> found;
            // These zeros remain in the answer for a stale identity. For a scene depth hit only
            // the position is replaced, as the depth image holds no normal.
            found.position = glm::vec3(0.0f);
            found.normal = glm::vec3(0.0f);
            bool stop = false;
            if (texel && texel->modelId != 0) {
                // A stale identity is a hit without a model.
                found = pickedEntity ? modelHit(request, cam, *texel, *pickedEntity) : found;
                found.hit = true;
                stop = true;
            } else {
                // The outer optional tells whether the depth was read, the inner one whether
                // anything was there. Several cameras may thus be tried with at most one scene
                // depth read per request, even when that read found nothing.
                if (!worldDepth)
                    worldDepth = readWorldDepth(request);
                if (*worldDepth) {
                    found.model = nullptr;
                    found.hit = true;
                    found.position = computeWorldPosition(cam.projection * cam.view, cam.viewport,
                                                          glm::vec3(request.x, request.y, **worldDepth));
                    stop = true;
                } else if (cam.pickEmptySpace) {
                    // A point on the ray through the cursor, in the world as every other answer.
                    found = PickResult<float>();
                    // The position and the ray are filled although nothing was hit, so hit is what
                    // tells this answer from a real one.
                    found.hit = false;
                    found.normal = glm::vec3(0.0f, 0.0f, 1.0f);
                    found.position = computeWorldPosition(cam.projection * cam.view, cam.viewport,
                                                          glm::vec3(request.x, request.y, -1.0f));
                    stop = true;
                }
            }
            // A camera that finds no depth and does not pick empty space hands the point on to the
            // next one in order.
            if (stop) {
                withRay(cam, found);
                result = found;
                answered = true;
            }
        }
        // Posted for misses as well, so each request gets one answer, in the order of the queue.
        engine()->messageBus().post(PickEventCommand{request, result});
        mQueue.pop_front();
    }
}

Entity* PickingSystem::pickedEntityOf(const std::vector<Entity*>& pickList, std::uint64_t modelId)
{
    if (modelId == 0)
        return nullptr;
    // The identity is the model's address, compared as a number and not turned back into a
    // pointer. A model that has left the pick list simply matches nothing.
    for (Entity* entity : pickList)
        if (reinterpret_cast<std::uint64_t>(entity->component<PickingComponent>()->model) == modelId)
            return entity;
    return nullptr;
}

PickResult<float> PickingSystem::modelHit(const PickRequest<float>& request, const CameraComponent& camera,
                                          const PickTexel& texel, Entity& entity)
{
    PickResult<float> result;
    result.hit = true;
    result.model = entity.component<PickingComponent>()->model;
    result.group = texel.group;
    result.face = texel.face;
    // The texel holds a window depth, which becomes a world position only through a camera's
    // matrices and viewport, here those of the camera that answers.
    result.position = computeWorldPosition(camera.projection * camera.view, camera.viewport,
                                           glm::vec3(request.x, request.y, texel.depth));
    result.normal = texel.normal;
    return result;
}

bool PickingSystem::readBack(const std::vector<std::pair<RenderImage*, std::uint64_t>>& texels, int x, int y,
                             unsigned imageWidth, unsigned imageHeight)
{
    RenderDevice* device = this->device();
    RenderCommandList* list = commandList();
    if (!device || !list || !mReadbackBuffer || !mFence)
        return false;
    // The pick images start at their own origin, so a point left of or below it arrives negative.
    // Refusing it here keeps the copy within the image.
    if (x < 0 || y < 0 || unsigned(x) >= imageWidth || unsigned(y) >= imageHeight)
        return false;
    list->begin();
    for (const auto& [image, offset] : texels) {
        RenderCopyImageToBufferCmd copy{};
        copy.src = image;
        copy.srcMipLevel = 0;
        copy.srcOffset = RenderOffset{x, y, {0}};
        copy.srcExtent = RenderExtent{1, 1, {1}};
        copy.dst = mReadbackBuffer;
        copy.dstOffset = offset;
        // The room left in the buffer from this field on: the face index at offset 12 leaves 12 of
        // the 24 bytes.
        copy.dstSize = PickReadbackLayout::size - offset;
        list->copyImageToBuffer(copy);
    }
    list->end();
    device->submit(list, mFence);
    // The buffer may be mapped only once the copy has finished. On a timeout the callers get false
    // and leave it unread, so the request goes on as if nothing had been found.
    const bool signalled = device->waitFence(mFence, kFenceTimeoutNs);
    reportSyncSuccess(signalled);
    return signalled;
}

std::optional<PickTexel> PickingSystem::readPickTexel(const PickRequest<float>& request)
{
    if (!mImages.framebuffer)
        return std::nullopt;
    using Layout = PickReadbackLayout;
    // The three-channel images fill three bytes of their four; the decoding reads those only.
    // The images hold the view from their origin on.
    if (!readBack({{mImages.model, Layout::modelOffset},
                   {mImages.group, Layout::groupOffset},
                   {mImages.face, Layout::faceOffset},
                   {mImages.depthColor, Layout::depthOffset},
                   {mImages.normal, Layout::normalOffset}},
                  int(request.x) - mImagesOrigin.x, int(request.y) - mImagesOrigin.y, mImagesWidth, mImagesHeight))
        return std::nullopt;
    const void* memory = device()->mapBufferMemory(mReadbackBuffer, 0, Layout::size, RenderMapMemoryFlagsEnum::ReadBit);
    if (!memory)
        return std::nullopt;
    // Decoded into a value before the unmapping, after which the memory may no longer be read.
    const PickTexel texel = decodePickTexel(static_cast<const std::byte*>(memory));
    device()->unmapBufferMemory(mReadbackBuffer);
    return texel;
}

// Takes the request's pixel without subtracting an origin, because the scene's depth image starts
// at the view's corner. The copy overwrites the start of the shared buffer, which is harmless as
// the pick texel has been decoded into a value by then.
std::optional<float> PickingSystem::readWorldDepth(const PickRequest<float>& request)
{
    // Before the scene's depth exists nothing can be under the point.
    if (!mWorldDepthImage)
        return std::nullopt;
    // The depth reaches as far as the cameras do; a point beyond it lies where no camera draws.
    if (!readBack({{mWorldDepthImage, 0}}, int(request.x), int(request.y), mWorldDepthImage->width(),
                  mWorldDepthImage->height()))
        return std::nullopt;
    const void* memory = device()->mapBufferMemory(mReadbackBuffer, 0, PickReadbackLayout::size, RenderMapMemoryFlagsEnum::ReadBit);
    // A failed map is no hit, never a hit at the near plane.
    if (!memory)
        return std::nullopt;
    std::uint32_t packed = 0;
    // Only these four bytes come from this copy; the rest of the buffer may still hold the
    // previous pick.
    std::memcpy(&packed, memory, sizeof(packed));
    device()->unmapBufferMemory(mReadbackBuffer);
    return decodeWorldDepth(packed);
}

void PickingSystem::reportSyncSuccess(bool success)
{
    // A success takes back one failure rather than clearing the count. Three timeouts in a row
    // bring it to 3 and call updated(); a success lowers it to 2, and the next timeout calls
    // updated() again.
    if (success) {
        if (mFailures > 0)
            --mFailures;
        return;
    }
    if (mFailures < 255)
        ++mFailures;
    if (mFailures > 2)
        updated();
}

} // namespace tarn::_3d
