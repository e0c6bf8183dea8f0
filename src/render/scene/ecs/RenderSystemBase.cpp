/*
 * Owns the camera uniform buffer and its resource set, draws maps of batches through one command
 * list, and holds the matrix and window-to-world arithmetic that goes with them. A derived system
 * calls init first, which makes the camera objects, then resize, whose size becomes the default
 * scissor and viewport of the drawing loop. In that loop the draw clip and the target origin turn
 * view rectangles into target rectangles, and each change of camera rewrites the one shared camera
 * block before the passes that read it. The projection helpers return a zero matrix for unusable
 * input, and the position helpers answer that with fixed fallback values instead of dividing by
 * zero.
 */
#include "render/scene/ecs/RenderSystemBase.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "core/log.h"
#include "reflection/TypeName.h"
#include "render/device/RenderCommandList.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderHandle.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/techniques/RenderPass.h"

namespace tarn::_3d {

namespace {

RenderAttachmentClear colourClear(std::uint32_t attachment, float r, float g, float b, float a)
{
    RenderAttachmentClear clear{};
    clear.aspectMask = static_cast<std::uint32_t>(RenderImageAspectFlagsEnum::ColorBit);
    clear.attachmentIndex = attachment;
    clear.clearValue.float32[0] = r;
    clear.clearValue.float32[1] = g;
    clear.clearValue.float32[2] = b;
    clear.clearValue.float32[3] = a;
    return clear;
}

// Depth goes into the first slot as a float and stencil into the second as an integer; the aspects
// alone decide which of the two is cleared.
RenderAttachmentClear depthStencilClearOf(std::uint32_t aspects)
{
    RenderAttachmentClear clear{};
    clear.aspectMask = aspects;
    clear.attachmentIndex = 0;
    clear.clearValue.float32[0] = 1.0f;
    clear.clearValue.uint32[1] = 0;
    return clear;
}

// The steady clock does not jump when the system time is set, so shader animation fed from it
// never runs backwards.
std::uint64_t monotonicMilliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// The set goes before the buffer because its descriptor refers to that buffer.
RenderSystemBase::~RenderSystemBase()
{
    releaseRenderResource(mCameraSet);
    releaseRenderResource(mCameraBuffer);
}

void RenderSystemBase::init(RenderDevice* device, RenderCommandList* list, unsigned width, unsigned height)
{
    mDevice = device;
    mList = list;
    // A repeated init keeps the existing buffer and set, so only the first call with a device
    // creates them. They are made before __init runs, so an override can already draw.
    if (mDevice != nullptr && mCameraBuffer == nullptr) {
        mCameraBuffer = mDevice->createBuffer(
            {cameraBlockSize, RenderBufferUsageFlagsEnum::UniformBufferBit | RenderBufferUsageFlagsEnum::HostTransferDstBit});
        RenderShaderResourceSetDesc desc;
        desc.layoutItems.push_back({"CameraUniforms", 0, RenderShaderResourceTypeEnum::UniformBuffer, allGraphicsStages});
        desc.bufferDescriptors.push_back({mCameraBuffer, 0, cameraBlockSize});
        mCameraSet = mDevice->createShaderResourceSet(desc);
    }
    __init(device, list, width, height);
}

void RenderSystemBase::resize(unsigned width, unsigned height)
{
    // The size is stored first so that an __resize override reads the new values from width() and
    // height().
    mWidth = width;
    mHeight = height;
    __resize(width, height);
}

void RenderSystemBase::setDefaultFramebuffer(unsigned id)
{
    if (mDevice != nullptr)
        mDevice->setDefaultFramebuffer(id);
}

void RenderSystemBase::preparePass(RenderPass& pass)
{
    if (mDevice == nullptr)
        return;
    // Marked before the attempt, so a pass whose init throws counts as prepared too. The exception
    // ends here, and the other passes of the frame are still drawn.
    mPrepared.insert(&pass);
    try {
        pass.init(mDevice);
    } catch (const std::exception& error) {
        // The pass logged its stage; it is left without a pipeline and never tried again.
        log::error("The pass {} is not drawn: {}", demangle(typeid(pass).name()), error.what());
    }
}

std::vector<RenderAttachmentClear> RenderSystemBase::defaultClear()
{
    return {colourClear(0, 0.98f, 0.98f, 0.98f, 1.0f), depthStencilClearOf(6)};
}

std::vector<RenderAttachmentClear> RenderSystemBase::depthClear()
{
    // Only the depth aspect is named, so the stencil keeps its contents, unlike with
    // depthStencilClear.
    return {depthStencilClearOf(2)};
}

std::vector<RenderAttachmentClear> RenderSystemBase::depthStencilClear()
{
    return {depthStencilClearOf(6)};
}

// The offsets must match the uniform block in the shaders: three matrices of 64 bytes end at 192,
// the viewport at 208, the position at 220 and the time at 224, which is cameraBlockSize. The time
// fits directly behind the position because std140 lets a float fill the fourth component after a
// vec3. The block must have room for all 224 bytes.
void RenderSystemBase::writeCameraBlock(const CameraComponent& camera, std::uint64_t milliseconds, std::byte* block)
{
    std::memcpy(block, &camera.view, 64);
    std::memcpy(block + 64, &camera.projection, 64);
    std::memcpy(block + 128, &camera.viewProjection, 64);
    const float viewport[4] = {camera.viewport.x, camera.viewport.y, camera.viewport.width, camera.viewport.height};
    std::memcpy(block + 192, viewport, 16);
    std::memcpy(block + 208, &camera.position, 12);
    // Wrapping in double before narrowing keeps the float's steps at about a millisecond however
    // long the machine has run: 12345678 ms becomes 2345.678 s. The value drops back to 0 every
    // 10000 seconds.
    const float seconds = static_cast<float>(std::fmod(static_cast<double>(milliseconds) / 1000.0, 10000.0));
    std::memcpy(block + 220, &seconds, 4);
}

RenderRect RenderSystemBase::clipped(const RenderRect& rect) const
{
    if (!mDrawClip)
        return rect;
    // The edges are computed in 64 bits because x plus an unsigned width can exceed 32 bits. For
    // example, x 10 with width 100 against a clip at x 50 with width 200 gives left 50 and right
    // 110, so width 60.
    const std::int64_t left = std::max<std::int64_t>(rect.x, mDrawClip->x);
    const std::int64_t bottom = std::max<std::int64_t>(rect.y, mDrawClip->y);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(rect.x) + rect.width, std::int64_t(mDrawClip->x) + mDrawClip->width);
    const std::int64_t top = std::min<std::int64_t>(std::int64_t(rect.y) + rect.height, std::int64_t(mDrawClip->y) + mDrawClip->height);
    // Without overlap the differences would be zero or negative, and a negative one would wrap to
    // a huge unsigned size; an empty rectangle is returned instead.
    if (right <= left || top <= bottom)
        return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(bottom), 0, 0};
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(bottom), static_cast<std::uint32_t>(right - left),
            static_cast<std::uint32_t>(top - bottom)};
}

void RenderSystemBase::renderBatches(RenderFramebuffer* framebuffer, const BatchMap& batches)
{
    renderBatches(framebuffer, batches, defaultClear(), nullptr);
}

void RenderSystemBase::renderBatches(RenderFramebuffer* framebuffer, const BatchMap& batches,
                                     const std::vector<RenderAttachmentClear>& clears, RenderShaderResourceSet* extraSet,
                                     bool flush)
{
    if (mDevice == nullptr || mList == nullptr)
        return;
    RenderCommandList* list = mList;
    list->begin();
    list->bindFramebuffer({framebuffer});
    // View pixels to target pixels: the target may hold a part of the view only.
    const auto toTarget = [this](RenderRect rect) {
        rect.x -= mTargetOrigin.x;
        rect.y -= mTargetOrigin.y;
        return rect;
    };
    const auto viewportInTarget = [this](RenderViewport viewport) {
        viewport.x -= static_cast<float>(mTargetOrigin.x);
        viewport.y -= static_cast<float>(mTargetOrigin.y);
        return viewport;
    };
    // The clip is applied before the shift, so it is compared with view coordinates. The same
    // rectangle bounds the clears below, which therefore leave pixels outside the clip alone.
    const RenderRect whole = toTarget(clipped({0, 0, mWidth, mHeight}));
    list->setScissor({0, whole});
    list->setViewport(
        {0, viewportInTarget({0.0f, 0.0f, static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f, 1.0f})});
    if (!clears.empty())
        list->clear({static_cast<std::uint32_t>(clears.size()), clears.data(), 1, &whole});

    mCameraBlock.resize(cameraBlockSize);
    const CameraComponent* previous = nullptr;
    bool first = true;
    for (const auto& [key, entities] : batches) {
        if (key.pass == nullptr)
            continue;
        // Neighbouring batches with the same camera share one upload. A batch without a camera
        // changes nothing here and draws with the scissor, viewport and camera set left by the
        // batches before it.
        if (first || key.camera != previous) {
            first = false;
            previous = key.camera;
            if (key.camera != nullptr) {
                CameraComponent camera = *key.camera;
                // Taken from the viewport before it is shifted, because toTarget shifts the
                // scissor itself; the other order would subtract the origin twice. With an origin
                // of x 100, a viewport at x 300 gives scissor and viewport both at x 200. Negative
                // sizes become 0 before the cast to unsigned.
                const RenderRect seen = clipped({static_cast<std::int32_t>(camera.viewport.x),
                                                 static_cast<std::int32_t>(camera.viewport.y),
                                                 static_cast<std::uint32_t>(std::max(0.0f, camera.viewport.width)),
                                                 static_cast<std::uint32_t>(std::max(0.0f, camera.viewport.height))});
                // The shaders' window positions are the target's.
                camera.viewport = viewportInTarget(camera.viewport);
                writeCameraBlock(camera, monotonicMilliseconds(), mCameraBlock.data());
                list->updateBuffer({mCameraBuffer, 0, cameraBlockSize, mCameraBlock.data()});
                RenderShaderResourceSet* const cameraSet = mCameraSet;
                list->bindShaderResourceSets({0, 1, &cameraSet});
                list->setScissor({0, toTarget(seen)});
                list->setViewport({0, camera.viewport});
            }
        }
        RenderShaderResourceSet* const extra = extraSet;
        list->bindShaderResourceSets({4, 1, &extra});
        key.pass->render(list, key, entities);
    }
    list->end();
    if (flush)
        mDevice->submit(list);
    else
        mDevice->execute(list);
}

RenderBuffer* RenderSystemBase::createBuffer(const void* data, unsigned long size, BufferUsage usage)
{
    if (mDevice == nullptr)
        return nullptr;
    // Every buffer can be a transfer destination, since its contents arrive through updateBuffer,
    // here or later.
    RenderBufferUsageFlagsEnum flags = RenderBufferUsageFlagsEnum::HostTransferDstBit;
    switch (usage) {
    case BufferUsage::Index:
        flags = flags | RenderBufferUsageFlagsEnum::IndexBufferBit;
        break;
    case BufferUsage::Vertex:
        flags = flags | RenderBufferUsageFlagsEnum::VertexBufferBit;
        break;
    case BufferUsage::Uniform:
        flags = flags | RenderBufferUsageFlagsEnum::UniformBufferBit;
        break;
    }
    RenderBuffer* buffer = mDevice->createBuffer({size, flags});
    // Null data or size 0 only allocates, leaving the contents to a later updateBuffer.
    if (buffer != nullptr && data != nullptr && size != 0 && mList != nullptr)
        mList->updateBuffer({buffer, 0, size, data});
    return buffer;
}

void RenderSystemBase::updateBuffer(RenderBuffer* buffer, const void* data, unsigned long size, unsigned long offset)
{
    if (buffer != nullptr && data != nullptr && size != 0 && mList != nullptr)
        mList->updateBuffer({buffer, offset, size, data});
}

void RenderSystemBase::releaseBuffer(RenderBuffer* buffer)
{
    RenderResourceDeleter{}(buffer);
}

glm::mat4 RenderSystemBase::composeModelMatrix(const TransformComponent* transform)
{
    return transform != nullptr ? tarn::_3d::composeModelMatrix(*transform) : glm::mat4(1.0f);
}

glm::mat3 RenderSystemBase::composeNormalMatrix(const TransformComponent* transform)
{
    if (transform == nullptr)
        return glm::mat3(1.0f);
    const glm::vec3& s = transform->scale;
    // With equal scales the inverse transpose differs from the rotation only by a factor, so the
    // inversion is skipped and unit normals stay unit length. Otherwise lengths change: scale (2,
    // 1, 1) halves a normal along x, so the user has to normalise it.
    if (s.x == s.y && s.y == s.z)
        return transform->rotation;
    return glm::transpose(glm::inverse(glm::mat3(composeModelMatrix(transform))));
}

glm::mat4 RenderSystemBase::composeViewMatrix(const TransformComponent* transform)
{
    if (transform == nullptr)
        return glm::mat4(1.0f);
    // The transpose inverts the rotation only while its columns are orthonormal. The scale is
    // ignored. An unrotated camera at (0, 0, 10) maps the world's origin to (0, 0, -10).
    const glm::mat3 rt = glm::transpose(transform->rotation);
    glm::mat4 view(rt);
    view[3] = glm::vec4(-(rt * transform->translation), 1.0f);
    return view;
}

glm::mat4 RenderSystemBase::composeOrthographicMatrix(const ProjectionComponent* projection, const RenderViewport& viewport)
{
    glm::mat4 m(0.0f);
    if (projection == nullptr)
        return m;
    const float a = projection->fieldOfView;
    const float n = projection->nearPlane;
    const float f = projection->farPlane;
    // The negated comparisons also reject NaN, which a plain "<= 0" would let through.
    if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f) || !(a > 0.0f) || !(f - n > 0.0f))
        return m;
    // Here the field-of-view value is a scale, not an angle: with a = 2 and a width of 800, x =
    // 200 lands on 1, the right edge. The depth terms map z = -n to -1 and z = -f to 1.
    m[0][0] = 2.0f * a / viewport.width;
    m[1][1] = 2.0f * a / viewport.height;
    m[2][2] = -2.0f / (f - n);
    m[3][2] = -(f + n) / (f - n);
    m[3][3] = 1.0f;
    return m;
}

glm::mat4 RenderSystemBase::composePerspectiveMatrix(const ProjectionComponent* projection, const RenderViewport& viewport)
{
    glm::mat4 m(0.0f);
    if (projection == nullptr)
        return m;
    const float n = projection->nearPlane;
    const float f = projection->farPlane;
    // Here the value is the full vertical angle in radians. A right angle gives t = 1, so with a
    // 2:1 viewport the x scale is 0.5 and the y scale 1.
    const float t = std::tan(projection->fieldOfView * 0.5f);
    if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f) || !(t > 0.0f) || !std::isfinite(t) || !(f - n > 0.0f))
        return m;
    const float aspect = viewport.width / viewport.height;
    m[0][0] = 1.0f / (t * aspect);
    m[1][1] = 1.0f / t;
    m[2][2] = -(f + n) / (f - n);
    // Copies -z into the clip w, so the later division by w shrinks distant things.
    m[2][3] = -1.0f;
    m[3][2] = -2.0f * f * n / (f - n);
    return m;
}

glm::mat4 RenderSystemBase::composeProjectionMatrix(const ProjectionComponent* projection, const RenderViewport& viewport)
{
    if (projection != nullptr && projection->orthographic)
        return composeOrthographicMatrix(projection, viewport);
    return composePerspectiveMatrix(projection, viewport);
}

glm::vec3 RenderSystemBase::computeWorldPosition(const glm::mat4& viewProjection, const RenderViewport& viewport,
                                                 const glm::vec3& window)
{
    if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f))
        return glm::vec3(0.0f);
    // Maps the viewport to -1 to 1 on each axis, y growing upwards: in an 800 by 600 viewport at
    // 0, 0, the window point (400, 300, 0.5) becomes (0, 0, 0).
    const glm::vec4 ndc((window.x - viewport.x) / viewport.width * 2.0f - 1.0f,
                        (window.y - viewport.y) / viewport.height * 2.0f - 1.0f, window.z * 2.0f - 1.0f, 1.0f);
    const glm::vec4 world = glm::inverse(viewProjection) * ndc;
    // A zero projection matrix has no inverse and ends here with a w that is not finite, so the
    // caller gets the world's origin.
    if (world.w == 0.0f || !std::isfinite(world.w))
        return glm::vec3(0.0f);
    return glm::vec3(world) / world.w;
}

WorldRay RenderSystemBase::computeWorldRay(const glm::mat4& viewProjection, const RenderViewport& viewport,
                                           const glm::vec2& window)
{
    WorldRay ray;
    // Depth -1 becomes -3 in normalised coordinates, which is nearer than the near plane, so
    // geometry on that plane lies ahead of the origin. With near 1 and far 101, an orthographic
    // ray starts at distance -99, a perspective one at about 0.5, still in front of the eye.
    ray.origin = computeWorldPosition(viewProjection, viewport, {window, -1.0f});
    // The direction runs from the near plane to the far plane. When both points coincide, as with
    // an unusable matrix, the ray keeps its default direction instead of dividing by zero.
    const glm::vec3 difference = computeWorldPosition(viewProjection, viewport, {window, 1.0f})
                                 - computeWorldPosition(viewProjection, viewport, {window, 0.0f});
    const float length = glm::length(difference);
    if (length > 0.0f && std::isfinite(length))
        ray.direction = difference / length;
    return ray;
}

WorldRay RenderSystemBase::computeDefaultWorldRay(const glm::vec3& origin, const glm::vec3& direction)
{
    return {origin, direction};
}

// The reverse of computeWorldPosition, with depth again from 0 at the near plane to 1 at the far
// plane. A point with no usable w, such as any point under a zero matrix, is reported at the
// viewport's centre with depth 0.
glm::vec3 RenderSystemBase::computeScreenPosition(const glm::mat4& viewProjection, const RenderViewport& viewport,
                                                  const glm::vec3& world)
{
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    if (clip.w == 0.0f || !std::isfinite(clip.w))
        return glm::vec3(viewport.x + viewport.width * 0.5f, viewport.y + viewport.height * 0.5f, 0.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * viewport.width + viewport.x, (ndc.y * 0.5f + 0.5f) * viewport.height + viewport.y,
            ndc.z * 0.5f + 0.5f};
}

} // namespace tarn::_3d
