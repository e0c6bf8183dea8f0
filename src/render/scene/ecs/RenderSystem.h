#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/scene/ecs/FrameParts.h"
#include "render/scene/ecs/RenderSystemBase.h"

namespace tarn::_3d {

class RenderImage;
class RenderSampler;

// Draws one frame of the 3D view: every drawable entity's enabled non-pick passes, batched per
// camera, HUD flag, layer id and pass, as four groups into multisampled targets: opaque;
// transparent, as weighted blended order-independent transparency into two more targets; the
// combine of those over the opaque picture; and the HUD over everything after a depth clear. Then
// the depth is resolved for picking and the colour is copied into the view's framebuffer. A frame
// whose transparent group has the inputs of the last one's keeps its images instead of drawing it.
class RenderSystem : public RenderSystemBase {
public:
    // How many entities of each group the last frame drew (one per batch entry), for tests and
    // benchmarks.
    struct FrameStatistics {
        std::size_t opaque = 0;
        std::size_t transparent = 0;
        std::size_t combine = 0;
        std::size_t hud = 0;
        bool drawn = false;
        // The transparent group was not drawn again: its inputs were those of the frame before
        // (recordTransparencyInputs), so its images held its picture.
        bool transparencyKept = false;
        // Held back (spreadFirstDraws, spreadFirstMeshDraws): the frame drew some of its new
        // passes off screen, or a part of its batches, and the view still shows the picture
        // before it.
        bool held = false;
    };

    RenderSystem() = default;
    // Releases the targets: the device must still exist.
    ~RenderSystem() override;

    void setup(EventManager&) override {}
    void update(double time) override;
    void terminate() override {}

    // The single-sample depth the picking system reads.
    RenderImage* worldDepthImage() const { return mWorldDepthImage; }
    RenderImage* colorImage() const { return mTargets.color; }
    void blitWorldDepthImage();
    void blitColorToDefaultFramebuffer(RenderImage* image);
    // Accumulation (0, 0, 0, 1) and revealage 0.
    static std::vector<RenderAttachmentClear> transparencyClear();

    // The samples of the targets, fixed by the first resize of the process.
    static unsigned sampleCount();
    // Makes the next resize use this count (0: decide from the device again); for the tests of
    // the single-sample path on hardware that offers more.
    static void forceSampleCount(unsigned count);

    const FrameStatistics& lastFrame() const { return mLastFrame; }
    // Whether targets exist (not for a view of width or height 0).
    bool hasTargets() const { return mTargets.color != nullptr; }
    // The width of the targets: from the view's left edge as far as the cameras' viewports reach
    // (a panel covers the rest), at most the view's width.
    unsigned targetWidth() const { return mTargetWidth; }
    // The width the targets get when the cameras' viewports reach `reach` pixels into a view of
    // `viewWidth` and the targets are `current` wide (0: none yet): steps of targetWidthStep, made
    // again when the reach passes them or falls well short of them, so that a panel dragged wider
    // or narrower makes them again every few steps only.
    static unsigned targetWidthFor(unsigned reach, unsigned current, unsigned viewWidth);
    static constexpr unsigned targetWidthStep = 32;

    // Draws the batch's pass once with the entity, off screen, into small targets of the formats
    // and samples the frame's targets have (the transparency targets for a transparent pass): the
    // driver then makes the shader variants that the pass's first draw in a frame would wait for.
    void warmUp(const RenderBatchKey& key, Entity* entity);
    // Gives the small targets back until the next warmUp.
    void releaseWarmUpTargets();

    // Spread first draws over frames (off by default): a frame that would draw more than one
    // pass this system has never drawn first draws them off screen, one after another, as warmUp
    // does, with one of its entities each; when the budget is spent before the last of them, the
    // frame is held back (the view keeps its picture) and the next frame goes on. On the software
    // rasteriser a pass's first draw waits for the driver to compile its shader variants (tens of
    // milliseconds each, a few where its cache has them): the window's frames, which the GUI
    // thread's synchronisation waits for, then stay short while a scene with many new passes
    // comes (the program's start, the first G-code preview, a tool's first use), and the scene
    // appears whole a few short frames later.
    void setSpreadFirstDraws(bool spread, std::chrono::milliseconds budget = defaultFirstDrawBudget)
    {
        mSpreadFirstDraws = spread;
        mFirstDrawBudget = budget;
    }
    static constexpr std::chrono::milliseconds defaultFirstDrawBudget{50};

    // Spread the first frame of a large mesh over frames (off by default): a frame that draws a
    // mesh of `largeFrom` indices (or points) or more that no frame has drawn draws its batches
    // one by one, and once the budget is spent before the last of them it is held back (the view
    // keeps its picture); the next frame draws on from there (FrameParts) and shows the whole
    // scene. On the software rasteriser a large mesh's first frame (a model imported, the G-code's
    // paths) takes longer than a window frame may hold the GUI thread, which waits for it in its
    // next synchronisation; a small one's (the bed, a cage) gains nothing from parts.
    void setSpreadFirstMeshDraws(bool spread, std::chrono::milliseconds budget = defaultFirstDrawBudget,
                                 std::uint32_t largeFrom = largeMeshCount)
    {
        mSpreadFirstMeshDraws = spread;
        mFirstMeshDrawBudget = budget;
        mLargeMeshCount = largeFrom;
    }
    static constexpr std::uint32_t largeMeshCount = 100000;
    // The scene changed since the last frame: a frame held partway starts over.
    void sceneChanged() { mParts.sceneChanged(); }

protected:
    void __init(RenderDevice* device, RenderCommandList* list, unsigned width, unsigned height) override;
    void __resize(unsigned width, unsigned height) override;

private:
    // The images a frame draws into, with their framebuffers. The colour and depth are
    // multisampled; the transparency's images are single-sampled whatever the samples (a
    // translucent surface's edge needs no samples of its own: the combine blends it over every
    // sample of the pixel). With several samples the transparency draws against single-sample
    // copies: transparencyDepthStencil, which takes the frame's depth and stencil after the opaque
    // group, and transparencyColor, which only fills the colour slot of its framebuffer.
    struct Targets {
        RenderImage* color = nullptr;
        RenderImage* depthStencil = nullptr;
        RenderImage* accumulation = nullptr;
        RenderImage* revealage = nullptr;
        RenderImage* transparencyColor = nullptr;
        RenderImage* transparencyDepthStencil = nullptr;
        RenderFramebuffer* main = nullptr;
        RenderFramebuffer* transparency = nullptr;

        void release();
    };
    Targets makeTargets(unsigned width, unsigned height, unsigned samples) const;
    // The frame's targets, the single-sample depth and the transparency's set, `width` wide.
    void makeFrameTargets(unsigned width);
    void gather();
    // How far to the right the viewports of the gathered batches' cameras reach (0: no batch).
    unsigned cameraReach() const;
    void releaseTargets();
    // Copies the frame's depth and stencil into the transparency's single-sample copy (none
    // without one).
    void copyDepthForTransparency();
    // Copies the aspects of the frame's depth and stencil into the single-sample image.
    void blitDepthStencil(RenderImage* target, std::uint32_t aspects);
    // With spreadFirstDraws: when the gathered frame has more than one pass never drawn here,
    // makes and draws them off screen within the budget; whether some are left (the frame is
    // then held back).
    bool warmUpSeveralNewPasses();
    // With spreadFirstDraws: makes the gathered passes, which gather leaves to the frame that
    // draws them.
    void prepareGatheredPasses();
    // Whether a gathered batch draws a large mesh no frame has drawn yet.
    bool gathersAMeshNeverDrawn() const;
    // What makes the gathered frame the one FrameParts goes on with.
    std::vector<std::uintptr_t> frameShape() const;
    enum class GroupPart { Drawn, DrawnEarlier, Stopped };
    // Draws the group as the frame's batches from `batch` on (at least one slot, so that an empty
    // group still clears), in parts when the frame is spread; `beforeFirst` runs before its first
    // batch. Advances `batch` past the group.
    GroupPart drawGroupPart(RenderFramebuffer* framebuffer, const BatchMap& group,
                            const std::vector<RenderAttachmentClear>& clears, RenderShaderResourceSet* extraSet,
                            std::size_t& batch, void (RenderSystem::*beforeFirst)() = nullptr);
    // Ends a frame held back (new passes drawn ahead, or a part that stopped): the view keeps its
    // picture.
    void holdPart();
    // Empties the groups gather filled, for the next frame.
    void clearGathered();
    // Copies the depth for the transparency, whose images from then on hold no earlier frame's.
    void prepareTransparency();

    BatchMap mOpaque;
    BatchMap mTransparent;
    BatchMap mCombine;
    BatchMap mHud;

    RenderImage* mWorldDepthImage = nullptr;
    Targets mTargets;
    unsigned mTargetWidth = 0;
    // A new size's targets are made by the next frame, which knows how wide its cameras reach.
    bool mTargetsWanted = false;
    Targets mWarmUpTargets;
    bool mSpreadFirstDraws = false;
    std::chrono::milliseconds mFirstDrawBudget = defaultFirstDrawBudget;
    bool mSpreadFirstMeshDraws = false;
    std::chrono::milliseconds mFirstMeshDrawBudget = defaultFirstDrawBudget;
    std::uint32_t mLargeMeshCount = largeMeshCount;
    FrameParts mParts;
    RenderSampler* mSampler = nullptr;
    RenderShaderResourceSet* mTransparencySet = nullptr;
    FrameStatistics mLastFrame;
    // The inputs of the transparency the images hold; none when they may hold anything else.
    std::optional<std::vector<std::byte>> mDrawnTransparencyInputs;
};

} // namespace tarn::_3d
