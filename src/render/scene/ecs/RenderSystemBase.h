#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Signal.h"
#include "render/device/RenderBuffer.h"
#include "render/device/RenderValueTypes.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderComponents.h"

namespace tarn::_3d {

class RenderCommandList;
class RenderDevice;
class RenderFramebuffer;
class RenderPass;
class RenderShaderResourceSet;
struct CameraComponent;
struct ProjectionComponent;
struct TransformComponent;

// A ray in world space; the direction is a unit vector.
struct WorldRay {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
};

// What the render and picking systems share: the device and the command list, the camera uniform
// block ("CameraUniforms", set 0), the batch drawing loop, the attachment clears and the matrix
// helpers. Render thread only.
class RenderSystemBase : public System {
public:
    using BatchMap = std::map<RenderBatchKey, std::vector<Entity*>>;

    enum class BufferUsage {
        Index = 0,
        Vertex = 1,
        Uniform = 2,
    };

    // The std140 size of "CameraUniforms".
    static constexpr std::size_t cameraBlockSize = 224;

    RenderSystemBase() = default;
    // Releases the camera buffer and set: the device must still exist.
    ~RenderSystemBase() override;

    // Keeps device and list, creates the camera buffer and set, then runs __init with the size
    // (which is not recorded: resize records it).
    void init(RenderDevice* device, RenderCommandList* list, unsigned width, unsigned height);
    // Records the size and runs __resize.
    void resize(unsigned width, unsigned height);
    // The GL name of the view's framebuffer, where the finished picture goes.
    void setDefaultFramebuffer(unsigned id);

    RenderDevice* device() const { return mDevice; }
    RenderCommandList* commandList() const { return mList; }
    unsigned width() const { return mWidth; }
    unsigned height() const { return mHeight; }

    // Limits what renderBatches clears and draws to the rectangle (in target pixels); none: the
    // whole target.
    void setDrawClip(const std::optional<RenderRect>& clip) { mDrawClip = clip; }
    const std::optional<RenderRect>& drawClip() const { return mDrawClip; }
    // The part of the rectangle inside the draw clip (the rectangle itself without a clip).
    RenderRect clipped(const RenderRect& rect) const;
    // Where the target's first pixel lies in the view (0, 0 unless a target holds a part of the
    // view only): renderBatches draws the view shifted by it, shaders' window positions included.
    void setTargetOrigin(std::int32_t x, std::int32_t y) { mTargetOrigin = {x, y}; }
    glm::ivec2 targetOrigin() const { return {mTargetOrigin.x, mTargetOrigin.y}; }

    // Draws the batches into the framebuffer after the default clear.
    void renderBatches(RenderFramebuffer* framebuffer, const BatchMap& batches);
    // Begins the list, binds the framebuffer, sets the whole-target scissor and viewport, records
    // the clears (when there are any), then per batch: the camera block and camera viewport when
    // the camera changes, the extra set as set 4, and the pass's draws; ends and submits (without
    // the flush where the frame's next draws follow at once: RenderDevice::execute).
    void renderBatches(RenderFramebuffer* framebuffer, const BatchMap& batches,
                       const std::vector<RenderAttachmentClear>& clears, RenderShaderResourceSet* extraSet,
                       bool flush = true);

    // Makes the pass's device objects when it is first drawn (a later call costs nothing); a pass
    // whose stages do not compile is logged once and draws nothing.
    void preparePass(RenderPass& pass);
    // Whether the pass was prepared here for a draw (in a frame or a warm-up).
    bool prepared(const RenderPass& pass) const { return mPrepared.count(&pass) != 0; }

    // Colour (0.98, 0.98, 0.98, 1) with depth 1 and stencil 0.
    static std::vector<RenderAttachmentClear> defaultClear();
    static std::vector<RenderAttachmentClear> depthClear();
    static std::vector<RenderAttachmentClear> depthStencilClear();

    // The 224 bytes of the camera block for the camera at the given time of the monotonic clock.
    static void writeCameraBlock(const CameraComponent& camera, std::uint64_t milliseconds, std::byte* block);

    RenderBuffer* createBuffer(const void* data, unsigned long size, BufferUsage usage);
    void updateBuffer(RenderBuffer* buffer, const void* data, unsigned long size, unsigned long offset);
    void releaseBuffer(RenderBuffer* buffer);

    static glm::mat4 composeModelMatrix(const TransformComponent* transform);
    static glm::mat3 composeNormalMatrix(const TransformComponent* transform);
    static glm::mat4 composeViewMatrix(const TransformComponent* transform);
    // The box of +-width / (2a) by +-height / (2a) pixels, a the projection's field-of-view value.
    static glm::mat4 composeOrthographicMatrix(const ProjectionComponent* projection, const RenderViewport& viewport);
    static glm::mat4 composePerspectiveMatrix(const ProjectionComponent* projection, const RenderViewport& viewport);
    static glm::mat4 composeProjectionMatrix(const ProjectionComponent* projection, const RenderViewport& viewport);
    // Window x, y and depth (0 to 1) back into the world.
    static glm::vec3 computeWorldPosition(const glm::mat4& viewProjection, const RenderViewport& viewport,
                                          const glm::vec3& window);
    static WorldRay computeWorldRay(const glm::mat4& viewProjection, const RenderViewport& viewport,
                                    const glm::vec2& window);
    static WorldRay computeDefaultWorldRay(const glm::vec3& origin, const glm::vec3& direction);
    static glm::vec3 computeScreenPosition(const glm::mat4& viewProjection, const RenderViewport& viewport,
                                           const glm::vec3& world);

    // Emitted by the picking system.
    Signal<void()> updated;

protected:
    virtual void __init(RenderDevice*, RenderCommandList*, unsigned, unsigned) {}
    virtual void __resize(unsigned, unsigned) {}

private:
    RenderDevice* mDevice = nullptr;
    RenderCommandList* mList = nullptr;
    RenderShaderResourceSet* mCameraSet = nullptr;
    RenderBuffer* mCameraBuffer = nullptr;
    std::vector<std::byte> mCameraBlock;
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    std::optional<RenderRect> mDrawClip;
    struct Origin {
        std::int32_t x = 0;
        std::int32_t y = 0;
    } mTargetOrigin;
    std::unordered_set<const RenderPass*> mPrepared;
};

} // namespace tarn::_3d
