/*
 * Each update gathers the scene's entities into four groups of batches (opaque, transparent,
 * combine, HUD), draws them in that order into offscreen targets and copies the colour image to
 * the default framebuffer. The targets are made during update, not at a resize, since their width
 * follows what the gathered cameras reach. When the first draws of passes or large meshes would
 * take too long, the frame is held: nothing is copied out, the gathered groups are dropped, and
 * the next update gathers again and goes on. The transparent group is skipped while its recorded
 * inputs match those its images were last drawn from.
 */
#include "render/scene/ecs/RenderSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "core/Assert.h"
#include "core/log.h"
#include "render/device/RenderCommandList.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderHandle.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/scene/ecs/TransparencyInputs.h"
#include "render/scene/techniques/RenderPass.h"
#include "render/scene/techniques/RenderTechnique.h"

namespace tarn::_3d {

namespace {

// 0 until the first resize of the process fixes it.
std::atomic<unsigned> gSampleCount{0};

unsigned decideSampleCount(const RenderDevice& device)
{
    // Multisampled targets need images of several samples; they stay with the 4.0 feature level
    // and per-sample shading, the devices the multisampled frames are checked on.
    const RenderFeatures& features = device.features();
    // A device limit of 8 gives 4 samples, a limit of 2 gives 2, and a limit of 0 still gives 1.
    if (features.imageMultisample && features.sampleRateShading && device.hasVersion(4, 0))
        return std::max(1u, std::min(device.limits().maxImageSamples, 4u));
    return 1;
}

// The HUD flag of a technique: its first HUD pass sets it, a pick pass met before clears it.
bool hudFlagOf(const RenderTechnique& technique)
{
    // The first HUD or pick pass decides, whether it is switched on or not: HUD before pick gives
    // true, pick before HUD gives false.
    for (const auto& [pass, enabled] : technique.passes()) {
        if (pass == nullptr)
            continue;
        const auto type = static_cast<std::uint8_t>(pass->passType());
        if (type == static_cast<std::uint8_t>(PassType::HUD))
            return true;
        if (type == static_cast<std::uint8_t>(PassType::Pick))
            return false;
    }
    return false;
}

std::size_t entitiesIn(const RenderSystemBase::BatchMap& batches)
{
    // An entity counts once for each batch it stands in, so one drawn by two passes for two
    // cameras adds 4.
    std::size_t count = 0;
    for (const auto& [key, entities] : batches)
        count += entities.size();
    return count;
}

} // namespace

unsigned RenderSystem::sampleCount()
{
    return std::max(1u, gSampleCount.load());
}

void RenderSystem::forceSampleCount(unsigned count)
{
    // A resize decides the count only while it is 0, so a forced count stays, and forcing 0 lets
    // the next resize decide again. Targets already made keep the samples they were made with.
    gSampleCount = count;
}

RenderSystem::~RenderSystem()
{
    releaseTargets();
    releaseWarmUpTargets();
}

std::vector<RenderAttachmentClear> RenderSystem::transparencyClear()
{
    // Only slots 1 and 2 are cleared. Slot 0 is left alone because with one sample it is the main
    // colour image, which already holds the opaque picture.
    RenderAttachmentClear accumulation{};
    accumulation.aspectMask = static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::ColorBit);
    accumulation.attachmentIndex = 1;
    accumulation.clearValue.float32[3] = 1.0f;
    RenderAttachmentClear revealage{};
    revealage.aspectMask = static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::ColorBit);
    revealage.attachmentIndex = 2;
    return {accumulation, revealage};
}

void RenderSystem::__init(RenderDevice*, RenderCommandList*, unsigned width, unsigned height)
{
    __resize(width, height);
}

void RenderSystem::Targets::release()
{
    // The framebuffers go before the images they are made of.
    releaseRenderResource(transparency);
    releaseRenderResource(main);
    releaseRenderResource(transparencyDepthStencil);
    releaseRenderResource(transparencyColor);
    releaseRenderResource(revealage);
    releaseRenderResource(accumulation);
    releaseRenderResource(depthStencil);
    releaseRenderResource(color);
}

void RenderSystem::releaseTargets()
{
    // The record vouches for what the images released here held. Kept, it could match the next
    // frame's inputs and leave new images undrawn.
    mDrawnTransparencyInputs.reset();
    releaseRenderResource(mTransparencySet);
    releaseRenderResource(mSampler);
    releaseRenderResource(mWorldDepthImage);
    mTargets.release();
}

void RenderSystem::releaseWarmUpTargets()
{
    mWarmUpTargets.release();
}

// Makes the images and the two framebuffers over them. With one sample both framebuffers share
// colour and depth; with several, the transparent one gets single-sample images of its own,
// because accumulation and revealage always have one sample and the attachments of a framebuffer
// have to agree.
RenderSystem::Targets RenderSystem::makeTargets(unsigned width, unsigned height, unsigned samples) const
{
    RenderDevice& device = *this->device();
    using Usage = RenderImageUsageFlagsEnum;
    using Aspect = RenderImageAspectFlagsEnum;
    const auto image = [&](RenderImageFormatEnum format, Usage usage, Aspect aspect, unsigned imageSamples) {
        return device.createImage(RenderImageDesc::attachment2d(format, width, height, imageSamples, usage, aspect));
    };
    Targets targets;
    // Four channels, as the view's framebuffer has: a multisample resolve needs equal formats.
    targets.color = image(RenderImageFormatEnum::R8G8B8A8Unorm, Usage::ColorAttachmentBit, Aspect::ColorBit, samples);
    targets.depthStencil = image(RenderImageFormatEnum::D24UnormS8Uint, Usage::DepthStencilAttachmentBit | Usage::TransferSrcBit,
                                 Aspect::DepthBit | Aspect::StencilBit, samples);
    targets.accumulation = image(RenderImageFormatEnum::R16G16B16A16Sfloat, Usage::ColorAttachmentBit | Usage::SampledBit,
                                 Aspect::ColorBit, 1);
    targets.revealage = image(RenderImageFormatEnum::R16Sfloat, Usage::ColorAttachmentBit | Usage::SampledBit, Aspect::ColorBit, 1);
    RenderFramebufferDesc main;
    main.extent = RenderExtent{width, height, {1}};
    main.colorAttachments = {targets.color};
    main.depthStencilAttachment = targets.depthStencil;
    targets.main = device.createFramebuffer(main);
    // The copy brings the extent and the main depth along. With one sample that depth stays, so
    // the transparent passes test directly against what the opaque group wrote and no depth copy
    // is needed.
    RenderFramebufferDesc transparency = main;
    if (samples > 1) {
        // The transparent passes write nothing to the colour slot (they add zero): one channel.
        targets.transparencyColor = image(RenderImageFormatEnum::R8Unorm, Usage::ColorAttachmentBit, Aspect::ColorBit, 1);
        targets.transparencyDepthStencil = image(RenderImageFormatEnum::D24UnormS8Uint, Usage::DepthStencilAttachmentBit,
                                                 Aspect::DepthBit | Aspect::StencilBit, 1);
        transparency.colorAttachments = {targets.transparencyColor, targets.accumulation, targets.revealage};
        transparency.depthStencilAttachment = targets.transparencyDepthStencil;
    } else {
        transparency.colorAttachments = {targets.color, targets.accumulation, targets.revealage};
    }
    targets.transparency = device.createFramebuffer(transparency);
    return targets;
}

// Draws one entity with the key's pass into small targets that are never shown, so that the cost
// of the pass's first draw is paid outside the frame's own targets. The frame's targets must exist
// already, since a combine pass reads their transparency set.
void RenderSystem::warmUp(const RenderBatchKey& key, Entity* entity)
{
    // Small, yet with whole tiles of the rasteriser.
    constexpr unsigned side = 64;
    if (device() == nullptr || key.pass == nullptr || entity == nullptr || !hasTargets())
        return;
    preparePass(*key.pass);
    if (mWarmUpTargets.main == nullptr)
        mWarmUpTargets = makeTargets(side, side, sampleCount());
    BatchMap batch;
    batch[key].push_back(entity);
    // The pass meets the same attachments, formats and sample count here as in a frame, as both
    // sets of targets come from makeTargets. Nothing is cleared, as the picture does not matter.
    const bool transparent = key.pass->hasType(PassType::Transparent);
    renderBatches(transparent ? mWarmUpTargets.transparency : mWarmUpTargets.main, batch, {},
                  key.pass->hasType(PassType::Combine) ? mTransparencySet : nullptr);
}

// Returns true when the budget ran out with passes still to warm up, and the caller then holds the
// frame. With a budget of 50 ms and five new passes of 20 ms each, the checks come at 20, 40 and
// 60 ms: three passes are warmed up, and the other two are left for the next update.
bool RenderSystem::warmUpSeveralNewPasses()
{
    if (!mSpreadFirstDraws)
        return false;
    // The pointers lead into the gathered groups, which must not change before the loop below is
    // done; warmUp draws from a map of its own.
    std::vector<std::pair<const RenderBatchKey*, Entity*>> fresh;
    std::unordered_set<const RenderPass*> seen;
    // The combine is drawn only over a transparent group.
    const bool combines = !mTransparent.empty();
    for (const BatchMap* group : {&mOpaque, &mTransparent, &mCombine, &mHud}) {
        if (group == &mCombine && !combines)
            continue;
        for (const auto& [key, entities] : *group) {
            // With the spread a pass is prepared where it is drawn, in a frame or ahead.
            if (!entities.empty() && !prepared(*key.pass) && seen.insert(key.pass).second)
                fresh.emplace_back(&key, entities.front());
        }
    }
    // A single new pass is not worth a held frame: it is prepared and drawn with the frame itself.
    if (fresh.size() < 2)
        return false;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        // The first always: every held frame brings the scene nearer.
        if (k > 0 && std::chrono::steady_clock::now() - start >= mFirstDrawBudget)
            return true;
        warmUp(*fresh[k].first, fresh[k].second);
    }
    return false;
}

void RenderSystem::prepareGatheredPasses()
{
    for (const BatchMap* group : {&mOpaque, &mTransparent, &mCombine, &mHud}) {
        if (group == &mCombine && mTransparent.empty())
            continue;
        // Every frame, as gather does without the spread: a pass another renderer's device
        // released is made again.
        for (const auto& entry : *group)
            preparePass(*entry.first.pass);
    }
}

// Rounds the reach up to a whole step and keeps the current width while it serves, so that a
// camera being dragged does not remake the targets at every frame. Were the step 64, a reach of
// 1000 in a view of 1920 would give 1024.
unsigned RenderSystem::targetWidthFor(unsigned reach, unsigned current, unsigned viewWidth)
{
    if (viewWidth == 0)
        return 0;
    // No camera draws: what the targets hold does not matter, the ones there are serve.
    if (reach == 0)
        return current != 0 ? std::min(current, viewWidth) : viewWidth;
    reach = std::min(reach, viewWidth);
    const unsigned stepped = std::min(viewWidth, (reach + targetWidthStep - 1) / targetWidthStep * targetWidthStep);
    // A current width beyond the view's never fits: the view has shrunk since.
    const bool fits = current != 0 && current <= viewWidth && reach <= current;
    // With a step of 64, targets of 1024 stay for a reach from 833 to 1024; at 832 they are three
    // whole steps too wide and shrink to 832.
    const bool wellShort = reach + 3 * targetWidthStep <= current;
    return fits && !wellShort ? current : stepped;
}

void RenderSystem::__resize(unsigned width, unsigned height)
{
    // The old targets go even when the new size is not valid. Clearing the request with them makes
    // update return early until a valid size has come.
    releaseTargets();
    mTargetsWanted = false;
    // A minimised view has no picture: no targets until a valid size comes.
    if (!TARN_ASSERT(width != 0 && height != 0, ""))
        return;
    RenderDevice* device = this->device();
    if (device == nullptr)
        return;
    // The count is shared by the whole process: the first resize with a device fixes it for later
    // ones too.
    if (gSampleCount.load() == 0)
        gSampleCount = decideSampleCount(*device);
    // Only a request: the width depends on the cameras, which update knows once it has gathered.
    mTargetsWanted = true;
}

void RenderSystem::makeFrameTargets(unsigned width)
{
    releaseTargets();
    RenderDevice* device = this->device();
    const unsigned height = this->height();
    if (device == nullptr || width == 0 || height == 0)
        return;
    using Usage = RenderImageUsageFlagsEnum;
    using Aspect = RenderImageAspectFlagsEnum;
    mTargetWidth = width;
    mTargets = makeTargets(width, height, sampleCount());
    // One sample whatever the count of the frame's depth, so the copy into it also resolves.
    mWorldDepthImage = device->createImage(RenderImageDesc::attachment2d(
        RenderImageFormatEnum::D24UnormS8Uint, width, height, 1, Usage::DepthStencilAttachmentBit | Usage::TransferSrcBit,
        Aspect::DepthBit | Aspect::StencilBit));
    // The view beyond the targets is no camera's: clears and draws stay within them.
    setDrawClip(RenderRect{0, 0, width, height});

    RenderSamplerDesc samplerDesc = RenderSamplerDesc::makeDefault();
    // Lookups are then in texels rather than from 0 to 1, so a fragment can read the images at its
    // own pixel whatever the size of the targets.
    samplerDesc.unnormalizedCoordinates = true;
    mSampler = device->createSampler(samplerDesc);

    RenderShaderResourceSetDesc set;
    set.layoutItems.push_back({"TransparencyBufferA", 0, RenderShaderResourceTypeEnum::SampledImage,
                               RenderShaderStageFlagsEnum::FragmentBit});
    set.layoutItems.push_back({"TransparencyBufferB", 1, RenderShaderResourceTypeEnum::SampledImage,
                               RenderShaderStageFlagsEnum::FragmentBit});
    // The descriptors follow the order of the layout items above: accumulation for binding 0,
    // revealage for binding 1. The set refers to these very images, so it is made after them and
    // released with them.
    set.imageDescriptors.push_back({mTargets.accumulation, mSampler});
    set.imageDescriptors.push_back({mTargets.revealage, mSampler});
    mTransparencySet = device->createShaderResourceSet(set);
}

// The right edge of the furthest viewport among the gathered batches, in whole pixels and at most
// the view's width; 0 when no camera with a width draws. It reads the groups, so gather has to run
// first.
unsigned RenderSystem::cameraReach() const
{
    float reach = 0.0f;
    for (const BatchMap* group : {&mOpaque, &mTransparent, &mCombine, &mHud}) {
        for (const auto& [key, entities] : *group) {
            // With the running value as its first argument, std::max drops a sum that is not a
            // number.
            if (key.camera != nullptr && key.camera->viewport.width > 0.0f)
                reach = std::max(reach, key.camera->viewport.x + key.camera->viewport.width);
        }
    }
    // A viewport's last pixel column, rounded outwards; a viewport beyond any size reaches the edge.
    if (!(reach > 0.0f))
        return 0;
    // Compared before the cast, since converting a float beyond the range of unsigned is
    // undefined. A reach of 400.5 becomes 401.
    if (!(reach < float(width())))
        return width();
    return static_cast<unsigned>(std::ceil(reach));
}

// Files each drawable entity once per enabled pass and camera: two passes and two cameras make
// four entries. Entities with equal keys share a batch, in the engine's order.
void RenderSystem::gather()
{
    for (Entity* entity : engine()->entities()) {
        if (!entity->has<RenderMeshComponent, RenderTechniqueComponent, TransformComponent, ViewComponent>())
            continue;
        const auto* mesh = entity->component<RenderMeshComponent>();
        // A released or invalid mesh has a count of 0 and makes no batch.
        if (mesh->count == 0)
            continue;
        const auto* techniqueComponent = entity->component<RenderTechniqueComponent>();
        RenderTechnique* technique = techniqueComponent->technique;
        if (!TARN_ASSERT(technique, ""))
            continue;
        // The flag belongs to the whole technique, while the group below goes by the single pass.
        // An ordinary pass of a HUD technique therefore lands in the opaque group, but its key
        // sorts after the same camera's batches without the flag.
        const bool hud = hudFlagOf(*technique);
        const auto* textures = entity->component<RenderTextureComponent>();
        RenderShaderResourceSet* textureSet = textures != nullptr ? textures->set : nullptr;
        const auto* params = entity->component<RenderParamsComponent>();
        const auto& cameras = entity->component<ViewComponent>()->cameras;
        const auto& passes = technique->passes();
        // The index k is shared by the passes, their switches, the parameter sets and the blocks.
        // The last three may be shorter than the passes, hence the checks against their sizes.
        for (std::size_t k = 0; k < passes.size(); ++k) {
            RenderPass* pass = passes[k].first.get();
            if (pass == nullptr || !techniqueComponent->passEnabled(k) || pass->hasType(PassType::Pick))
                continue;
            // Spread first draws make a pass when the frame draws it (update).
            if (!mSpreadFirstDraws)
                preparePass(*pass);
            RenderShaderResourceSet* paramsSet
                = params != nullptr && k < params->passes.size() ? params->passes[k].second : nullptr;
            // Left out here, such a pass makes no batch at all; if it would have been the only
            // transparent one, the combine is not drawn either.
            if (params != nullptr && k < params->blocks.size() && pass->drawsNothingFor(*entity, params->blocks[k]))
                continue;
            // The first match decides for a pass of several types: transparent before combine
            // before HUD, and opaque for the rest.
            BatchMap& group = pass->hasType(PassType::Transparent) ? mTransparent
                              : pass->hasType(PassType::Combine)   ? mCombine
                              : pass->hasType(PassType::HUD)       ? mHud
                                                                   : mOpaque;
            for (const CameraComponent* cameraComp : cameras) {
                if (!TARN_ASSERT(cameraComp, ""))
                    continue;
                const RenderBatchKey key{cameraComp->order, cameraComp, hud, pass->layerId(), pass, textureSet, paramsSet};
                group[key].push_back(entity);
            }
        }
    }
}

void RenderSystem::update(double)
{
    clearGathered();
    mLastFrame = {};
    // The report of the last frame stays empty on this way out, neither drawn nor held.
    if (engine() == nullptr || device() == nullptr || (!hasTargets() && !mTargetsWanted))
        return;

    // Gathering comes before the sizing, since the targets' width is read from the cameras in the
    // gathered keys.
    gather();
    const unsigned targetWidth = targetWidthFor(cameraReach(), mTargetWidth, width());
    // The request is taken once. It is needed beside the comparison of widths because a resize
    // releases the targets, and the width worked out may still equal the old one.
    const bool wanted = std::exchange(mTargetsWanted, false);
    if (wanted || targetWidth != mTargetWidth)
        makeFrameTargets(targetWidth);
    if (!hasTargets())
        return;
    // This has to come before the gathered passes are prepared: afterwards none would count as
    // new. A frame held here has not touched its own targets yet.
    if (warmUpSeveralNewPasses())
        return holdPart();
    if (mSpreadFirstDraws)
        prepareGatheredPasses();
    mLastFrame.opaque = entitiesIn(mOpaque);
    mLastFrame.transparent = entitiesIn(mTransparent);
    mLastFrame.combine = mTransparent.empty() ? 0 : entitiesIn(mCombine);
    mLastFrame.hud = entitiesIn(mHud);

    // Read before the opaque group is drawn: its batches are what the transparency tests against.
    std::optional<std::vector<std::byte>> transparencyInputs;
    if (!mTransparent.empty())
        transparencyInputs = recordTransparencyInputs(
            {&mOpaque,
             &mTransparent,
             {&mCombine, &mHud},
             {mTargets.transparency, mTargets.accumulation, mTargets.revealage, mTargets.depthStencil},
             width(),
             height(),
             targetOrigin(),
             drawClip(),
             ResourceSystem::contentGeneration()});
    // A mesh's first frame may be drawn in parts; a frame of another scene starts over. The shape
    // matters only to a frame drawn in parts: made for one that is to be, or for the next part.
    const bool spread = mSpreadFirstMeshDraws && gathersAMeshNeverDrawn();
    mParts.begin(spread || mParts.stopped() ? frameShape() : std::vector<std::uintptr_t>{}, spread,
                 mFirstMeshDrawBudget);
    // One number runs through all the groups, and each group moves it on by the same amount in
    // every part, so a batch keeps its number from one part to the next.
    std::size_t batch = 0;
    // Called for an empty group too, as its clear is what wipes the last frame's picture.
    const GroupPart opaque = drawGroupPart(mTargets.main, mOpaque, defaultClear(), nullptr, batch);
    if (opaque == GroupPart::Stopped)
        return holdPart();
    // Only the part that finishes the opaque group copies the depth. A later part must not copy it
    // again, as the combine or the HUD may have changed it by then.
    if (opaque == GroupPart::Drawn)
        blitWorldDepthImage();
    if (!mTransparent.empty()) {
        // The same inputs draw the same transparency: the images keep what the last frame drew.
        mLastFrame.transparencyKept = transparencyInputs && mDrawnTransparencyInputs
                                      && *transparencyInputs == *mDrawnTransparencyInputs;
        if (mLastFrame.transparencyKept) {
            // Its batches keep their numbers for the parts of the frame.
            batch += mTransparent.size();
        } else if (drawGroupPart(mTargets.transparency, mTransparent, transparencyClear(), nullptr, batch,
                                 &RenderSystem::prepareTransparency)
                   == GroupPart::Stopped) {
            return holdPart();
        }
        // Recorded only once the whole group is drawn. A part that stops within it leaves no
        // record, so the next part draws the remaining batches instead of taking the images as
        // complete.
        mDrawnTransparencyInputs = std::move(transparencyInputs);
        if (drawGroupPart(mTargets.main, mCombine, {}, mTransparencySet, batch) == GroupPart::Stopped)
            return holdPart();
    } else {
        mDrawnTransparencyInputs.reset();
    }
    // The depth is cleared first, so the scene's depth cannot hide the HUD.
    if (!mHud.empty() && drawGroupPart(mTargets.main, mHud, depthClear(), nullptr, batch) == GroupPart::Stopped)
        return holdPart();
    clearGathered();
    // Reached only when every group is done, so an unfinished picture is never copied out.
    blitColorToDefaultFramebuffer(mTargets.color);
    mLastFrame.drawn = true;
}

// Handed to drawGroupPart to run just before the first transparent batch: the opaque depth is
// complete then, and a part that stops ahead of that batch leaves the record untouched.
void RenderSystem::prepareTransparency()
{
    // The images change from here on: they hold no earlier frame's transparency.
    mDrawnTransparencyInputs.reset();
    copyDepthForTransparency();
}

void RenderSystem::holdPart()
{
    // The groups point to entities and cameras that may be gone by the next update, which gathers
    // afresh. The progress is kept in mParts and the pictures in the targets.
    clearGathered();
    mLastFrame.held = true;
}

void RenderSystem::clearGathered()
{
    mOpaque.clear();
    mTransparent.clear();
    mCombine.clear();
    mHud.clear();
}

// Only meshes of at least mLargeMeshCount count. Once a part has drawn the new mesh this turns
// false, yet the frame still goes on in parts, as FrameParts does not ask again for a frame it
// continues.
bool RenderSystem::gathersAMeshNeverDrawn() const
{
    for (const BatchMap* group : {&mOpaque, &mTransparent, &mCombine, &mHud})
        for (const auto& [key, entities] : *group)
            for (const Entity* entity : entities) {
                const auto* mesh = entity->component<RenderMeshComponent>();
                if (mesh != nullptr && !mesh->drawnInAFrame && mesh->count >= mLargeMeshCount)
                    return true;
            }
    return false;
}

// Flattens the frame into numbers that FrameParts compares. The sizes stand ahead of what they
// count, so that different groupings of the same entities do not give the same list. A group of
// one batch with three entities adds 1 + 8 + 3 = 12 values.
std::vector<std::uintptr_t> RenderSystem::frameShape() const
{
    const auto address = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    std::vector<std::uintptr_t> shape{address(mTargets.main), address(mTargets.transparency), mTargetWidth, height()};
    for (const BatchMap* group : {&mOpaque, &mTransparent, &mCombine, &mHud}) {
        shape.push_back(group->size());
        for (const auto& [key, entities] : *group) {
            shape.insert(shape.end(), {key.cameraOrder, address(key.camera), key.hud ? 1u : 0u, key.layerId,
                                       address(key.pass), address(key.textureSet), address(key.paramsSet),
                                       entities.size()});
            for (const Entity* entity : entities)
                shape.push_back(address(entity));
        }
    }
    return shape;
}

// Draws what this part owes of one group and moves batch past it. The group owns the numbers from
// first up to, but without, the new batch: after three opaque batches (0 to 2), two transparent
// ones take 3 and 4 and the combine starts at 5.
RenderSystem::GroupPart RenderSystem::drawGroupPart(RenderFramebuffer* framebuffer, const BatchMap& group,
                                                    const std::vector<RenderAttachmentClear>& clears,
                                                    RenderShaderResourceSet* extraSet, std::size_t& batch,
                                                    void (RenderSystem::*beforeFirst)())
{
    const std::size_t first = batch;
    // An empty group still takes one number, for the draw that carries its clears.
    batch += std::max<std::size_t>(group.size(), 1);
    const auto markDrawn = [](const std::vector<Entity*>& entities) {
        for (Entity* entity : entities)
            if (auto* mesh = entity->component<RenderMeshComponent>())
                mesh->drawnInAFrame = true;
    };
    // When the group's last number was drawn earlier, so was the whole group.
    if (mParts.drawnEarlier(batch - 1))
        return GroupPart::DrawnEarlier;
    // The budget is not looked at here, so a frame that is not spread never stops.
    if (!mParts.spreading()) {
        if (beforeFirst != nullptr)
            (this->*beforeFirst)();
        renderBatches(framebuffer, group, clears, extraSet);
        for (const auto& [key, entities] : group)
            markDrawn(entities);
        return GroupPart::Drawn;
    }
    // One batch at a time, each replayed on its own and the group flushed after its last: the
    // part's time is what its batches cost this thread (on the software rasteriser the vertices
    // and the primitives' setup); the rasteriser's threads fill the pixels after the flush.
    const auto drawSlot = [&](std::size_t slot, const BatchMap& batches) {
        if (mParts.drawnEarlier(slot))
            return true;
        // Asked only for a batch not drawn yet, since each refusal to stop counts as a batch drawn
        // in this part.
        if (mParts.stopsBefore(slot))
            return false;
        if (slot == first && beforeFirst != nullptr)
            (this->*beforeFirst)();
        // The clears go with the group's first batch alone; repeated, they would wipe the batches
        // before it, including those of an earlier part.
        renderBatches(framebuffer, batches, slot == first ? clears : std::vector<RenderAttachmentClear>{}, extraSet,
                      slot + 1 == batch);
        return true;
    };
    if (group.empty())
        return drawSlot(first, group) ? GroupPart::Drawn : GroupPart::Stopped;
    std::size_t slot = first;
    for (const auto& [key, entities] : group) {
        BatchMap one;
        one.emplace(key, entities);
        // The meshes of a batch the part stopped before are not marked, so they still count as
        // never drawn.
        if (!drawSlot(slot++, one))
            return GroupPart::Stopped;
        markDrawn(entities);
    }
    return GroupPart::Drawn;
}

void RenderSystem::blitWorldDepthImage()
{
    blitDepthStencil(mWorldDepthImage, static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::DepthBit));
}

void RenderSystem::copyDepthForTransparency()
{
    // The stencil too: translucent passes test the bits the opaque group left (the shadows, the
    // G-code's cut).
    blitDepthStencil(mTargets.transparencyDepthStencil,
                     static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::DepthBit)
                         | static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::StencilBit));
}

// Copies the frame's depth image into a target of the same size, in a submission of its own. A
// null target is passed over, which is the case for the transparent depth with one sample, where
// the main depth is shared.
void RenderSystem::blitDepthStencil(RenderImage* target, std::uint32_t aspects)
{
    RenderCommandList* list = commandList();
    if (list == nullptr || mTargets.depthStencil == nullptr || target == nullptr)
        return;
    list->begin();
    RenderBlitCmd blit{};
    blit.srcImage = mTargets.depthStencil;
    blit.dstImage = target;
    blit.extent = RenderExtent{mTargetWidth, height(), {1}};
    blit.aspectMask = aspects;
    // Depth and stencil can only be copied with the nearest filter; they cannot be blended.
    blit.filter = static_cast<std::uint32_t>(RenderSamplerFilterEnum::Nearest);
    list->blit(blit);
    list->end();
    device()->submit(list);
}

void RenderSystem::blitColorToDefaultFramebuffer(RenderImage* image)
{
    RenderCommandList* list = commandList();
    if (list == nullptr || image == nullptr)
        return;
    // The targets may be narrower than the view. With 1024 columns in a view of 1920, the copy
    // covers 1024 and the clear below fills the 896 from column 1024 on.
    const unsigned copied = std::min(image->width(), width());
    list->begin();
    RenderBlitCmd blit{};
    blit.srcImage = image;
    blit.dstImage = nullptr;
    blit.extent = RenderExtent{copied, std::min(image->height(), height()), {1}};
    blit.aspectMask = static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::ColorBit);
    blit.filter = static_cast<std::uint32_t>(RenderSamplerFilterEnum::Nearest);
    list->blit(blit);
    if (copied < width()) {
        // The view beyond the targets shows the background a frame of the whole width clears to.
        list->bindFramebuffer({nullptr});
        // Only the first of the default clears is used, held in a vector of its own so that the
        // pointer given to clear stays valid during the call.
        const std::vector<RenderAttachmentClear> clears{defaultClear().front()};
        const RenderRect beyond{static_cast<std::int32_t>(copied), 0, width() - copied, height()};
        list->setScissor({0, beyond});
        list->clear({static_cast<std::uint32_t>(clears.size()), clears.data(), 1, &beyond});
    }
    list->end();
    device()->submit(list);
}

} // namespace tarn::_3d
