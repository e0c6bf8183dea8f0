// What the render engine costs per frame on the headless OpenGL (run through bench/render_drawing.sh:
// Mesa's software rasteriser on a private X server, two cores, LP_NUM_THREADS=2). Frames of
// 1280 x 1024, the camera turning a little every frame so that each frame is a full one. Scenes:
// the 3DBenchy model as a graph mesh with the model technique; 20 copies of it on a 5 x 4 grid
// sharing one render mesh, each with its own transform and colour (once still, once with every
// transform changed each frame); about 2 million tool-path segments as capsules and as prisms.
// For each scene, in the same run:
//   Engine   - the camera, resource and render systems, ending in glFinish;
//   Baseline - the same shader programs, vertex buffers, uniforms and textures into a framebuffer of
//              the same size, in raw GL draw calls (one per model), with the same resolve blits and
//              glFinish;
//   Cpu      - the engine's own CPU time (its thread's clock) before GL executes anything: updating
//              its systems and recording the frame's command lists (the frame's time outside the
//              device's submissions).
// Counters: primitives the GL pipeline generated and pixels covered (both sides must agree), the
// device copies of the shared mesh, the peak resident memory. Targets: Engine at most 1.5 x
// Baseline for every scene; the 20 copies hold one device copy of the mesh; Cpu of the 20-copy
// scenes at most 1 ms per frame.

#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "render/device/GLRenderDevice.h"
#include "render/device/GLRenderResources.h"
#include "render/device/RenderHandle.h"
#include "render/scene/ecs/CameraSystem.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderComponents.h"
#include "render/scene/ecs/RenderSystem.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/scene/images/BitmapImage.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/TechniqueCatalogue.h"
#include "slicer/printer/PreviewValues.h"

#include "SharedModel.h"

namespace {

// The calling thread's CPU time: the engine's own share is measured on its one thread, so that
// other processes taking the core in between do not count.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    // Part of what the standard library asks of a clock type, whether or not a caller reads it.
    [[maybe_unused]] static constexpr bool is_steady = true;

    // Time points count from the calling thread's own start of CPU time, so only two readings
    // taken on the same thread may be subtracted.
    static time_point now()
    {
        timespec spec{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spec);
        return time_point(duration(static_cast<rep>(spec.tv_sec) * 1000000000 + spec.tv_nsec));
    }
};

constexpr std::uint32_t frameWidth = 1280;
constexpr std::uint32_t frameHeight = 1024;
// Half a degree in radians, about 0.0087: a run of 20 frames turns the camera by 10 degrees.
constexpr float turnPerFrame = 0.5f * 3.14159265f / 180.0f;
// The three colour channels are equal, and coveredPixels relies on it: it derives one background
// byte from red and compares red, green and blue with it.
const glm::vec4 clearColour(0.98f, 0.98f, 0.98f, 1.0f);

// The GL device, timing the submissions on the thread's CPU clock: what lies outside them is the
// engine's own work.
class TimedDevice : public tarn::_3d::GLRenderDevice {
public:
    // Both overloads are timed, since a submission left out of mSubmitted would be counted as the
    // engine's own work.
    void submit(tarn::_3d::RenderCommandList* list) override
    {
        const auto start = ThreadCpuClock::now();
        GLRenderDevice::submit(list);
        mSubmitted += ThreadCpuClock::now() - start;
    }
    void submit(tarn::_3d::RenderCommandList* list, tarn::_3d::RenderFence* fence) override
    {
        const auto start = ThreadCpuClock::now();
        GLRenderDevice::submit(list, fence);
        mSubmitted += ThreadCpuClock::now() - start;
    }
    // Hands over the time gathered since the last call and starts again from zero. engineFrame
    // calls it once to drop older submissions and once to collect those of its frame.
    ThreadCpuClock::duration takeSubmitted()
    {
        const ThreadCpuClock::duration submitted = mSubmitted;
        mSubmitted = {};
        return submitted;
    }

private:
    ThreadCpuClock::duration mSubmitted{};
};

// The tool paths as the G-code preview uploads them: one 32-byte state per point.
class SegmentMesh : public tarn::_3d::Mesh<float> {
public:
    // The two streams are cut out of the same states: bytes 0 to 11 of each point are the
    // position, bytes 12 to 27 go up as one wide texture coordinate.
    std::vector<std::uint8_t> vertexData() const override { return slice(0, 12); }
    std::vector<std::uint8_t> texcrdData() const override { return slice(12, 16); }
    std::uint32_t pointCount() const override { return static_cast<std::uint32_t>(states.size()); }
    tarn::_3d::MeshInfo info() const override
    {
        tarn::_3d::MeshInfo meshInfo(false, false, true, false);
        meshInfo.descriptor = std::make_unique<tarn::_3d::WideTexCoordVertexDescriptor>();
        return meshInfo;
    }
    // The bounds are left empty; makeScene gives the tool paths a radius of its own instead of
    // asking the mesh.
    tarn::AABBox3T<float> computeAABB() const override { return {}; }
    tarn::BSphere3T<float> computeBS() const override { return {}; }

    std::vector<tarn::slicer::VTState> states;

private:
    // Gathers the same byte range of every state into one tightly packed array. With size 12,
    // point 2 lands at byte 24 of the result. The range must lie within a state, as nothing checks
    // it.
    std::vector<std::uint8_t> slice(std::size_t offset, std::size_t size) const
    {
        std::vector<std::uint8_t> out(states.size() * size);
        for (std::size_t i = 0; i < states.size(); ++i)
            std::memcpy(out.data() + i * size, reinterpret_cast<const std::uint8_t*>(&states[i]) + offset, size);
        return out;
    }
};

// Layers 0.2 mm apart, each a random walk of extrusions over a 60 mm square with a travel move
// every 40 segments, until the count is reached.
std::unique_ptr<SegmentMesh> randomToolPaths(std::size_t segments)
{
    auto mesh = std::make_unique<SegmentMesh>();
    // A line strip of n segments needs n + 1 points.
    mesh->states.reserve(segments + 1);
    // A fixed seed, so that the engine and the baseline draw the same paths in every run.
    std::mt19937 random(20261218);
    std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
    std::uniform_int_distribution<std::uint32_t> type(1, 12);
    const std::size_t perLayer = 20000;
    glm::vec3 p(0.0f, 0.2f, 0.0f);
    float heading = 0.0f;
    std::uint32_t currentType = 1;
    while (mesh->states.size() < segments + 1) {
        const std::size_t index = mesh->states.size();
        tarn::slicer::VTState state;
        // Point 0 starts at height 0.2 and point 20,000 at 0.4. As 20,000 is a multiple of 40, the
        // first point of a layer is also a travel move, so no extrusion climbs between layers.
        if (index % perLayer == 0)
            p.y = 0.2f * static_cast<float>(index / perLayer + 1);
        const bool travel = index % 40 == 0;
        if (travel)
            currentType = type(random);
        // The heading drifts by at most 0.6 radians a point, which gives a winding line rather
        // than scattered points.
        heading += turn(random);
        const float step = travel ? 6.0f : 0.8f;
        p.x += step * std::cos(heading);
        p.z += step * std::sin(heading);
        // Walls of the square turn the walk back.
        if (std::abs(p.x) > 30.0f || std::abs(p.z) > 30.0f) {
            // The point is put back on the wall before the heading turns by half a circle, so the
            // next step leads inwards and the walk stays within 30 mm of the centre on both axes.
            p.x = std::clamp(p.x, -30.0f, 30.0f);
            p.z = std::clamp(p.z, -30.0f, 30.0f);
            heading += 3.14159265f;
        }
        state.position = p;
        state.radius() = travel ? 0.0f : 0.22f;
        state.thickness() = 0.1f;
        state.setSegType(travel ? 2u : currentType);
        // Aims at the middle of one of the ramp's 12 texels: type 1 gives 0.042, type 12 gives
        // 0.958. A value on a texel border could pick up the neighbouring colour.
        state.value() = (static_cast<float>(currentType) - 0.5f) / 12.0f;
        mesh->states.push_back(state);
    }
    return mesh;
}

// A current 4.3 core context on an offscreen surface with the device on it, and a second context
// sharing its objects for the raw-GL baseline, whose state changes the device's state cache never
// sees.
struct GLSession {
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLContext> baselineContext;
    std::unique_ptr<TimedDevice> device;

    // Buffers, textures, samplers and programs are shared between the two contexts. Framebuffers,
    // vertex arrays and queries are not, so their ids mean something only in the context that made
    // them.
    void useEngineContext() { context->makeCurrent(surface.get()); }
    void useBaselineContext() { baselineContext->makeCurrent(surface.get()); }

    GLSession()
    {
        QSurfaceFormat format;
        format.setVersion(4, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        surface = std::make_unique<QOffscreenSurface>();
        // The format has to be set before create(), on the surface as on the contexts, because a
        // later change has no effect on what was created.
        surface->setFormat(format);
        surface->create();
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        if (!context->create())
            std::abort();
        baselineContext = std::make_unique<QOpenGLContext>();
        baselineContext->setFormat(format);
        // Sharing is settled when a context is created, so the engine's context exists first and
        // is named here before create().
        baselineContext->setShareContext(context.get());
        if (!baselineContext->create() || !context->makeCurrent(surface.get()))
            std::abort();
        // The device is made last, with the engine's context current, since its init needs one to
        // work on. The null sink drops its log messages so that they cost no output.
        device = std::make_unique<TimedDevice>();
        device->init(std::make_shared<spdlog::logger>("bench-gl", std::make_shared<spdlog::sinks::null_sink_mt>()));
    }
};

GLSession& session()
{
    // Made on first use, which must come after main has built the QGuiApplication. It is never
    // deleted, so no context is torn down during static destruction, when the application object
    // is already gone.
    static GLSession* const made = new GLSession();
    return *made;
}

// One model as the scene shows it.
struct Shown {
    tarn::_3d::Entity* entity = nullptr;
    // Keeps the technique alive, and with it the pass that the raw pointer below refers to.
    std::shared_ptr<tarn::_3d::RenderTechnique> technique;
    const tarn::_3d::Mesh<float>* mesh = nullptr;
    tarn::_3d::RenderPass* pass = nullptr;
    // The place of the pass in the technique's list; Baseline uses it to find the matching
    // parameter buffer of the entity.
    std::size_t passIndex = 0;
    std::vector<tarn::_3d::RenderCachedImage> textures;
};

// A scene of the engine on the session's device, with the view's framebuffer.
class Scene {
public:
    Scene()
    {
        tarn::_3d::RenderDevice& device = *session().device;
        // The list comes first because the resource and render systems are both initialised with
        // it.
        mList.reset(device.createCommandList());
        mResources.init(&device, mList.get());
        mEngine.addSystem(&mResources);
        mEngine.addSystem(&mCameras);
        mEngine.addSystem(&mRenderer);
        mRenderer.init(&device, mList.get(), frameWidth, frameHeight);
        mRenderer.resize(frameWidth, frameHeight);
        tarn::_3d::RenderImageDesc image;
        image.format = tarn::_3d::RenderImageFormatEnum::R8G8B8A8Unorm;
        image.defaultAspectMask = tarn::_3d::RenderImageAspectFlagsEnum::ColorBit;
        image.extent = {frameWidth, frameHeight, {1}};
        image.usage = tarn::_3d::RenderImageUsageFlagsEnum::ColorAttachmentBit
            | tarn::_3d::RenderImageUsageFlagsEnum::TransferSrcBit
            | tarn::_3d::RenderImageUsageFlagsEnum::TransferDstBit;
        // The engine draws into this image, and Baseline attaches the same image to a framebuffer
        // of its own, so both sides end in the same target.
        mViewImage.reset(device.createImage(image));
        tarn::_3d::RenderFramebufferDesc framebuffer;
        framebuffer.extent = {frameWidth, frameHeight, {1}};
        framebuffer.colorAttachments = {mViewImage.get()};
        mView.reset(device.createFramebuffer(framebuffer));
        mRenderer.setDefaultFramebuffer(viewFramebuffer());

        // A tiny 2 x 2 shading texture, bound for every model. Its four texels run row by row.
        mMatcap = std::make_unique<tarn::_3d::BitmapImage>(
            tarn::DynamicArray<glm::vec4>{glm::vec4(1.0f), glm::vec4(0.9f), glm::vec4(0.8f), glm::vec4(1.0f)}, 2, 2, 1);
        // Twelve colours, one for each segment type that randomToolPaths can draw: red climbs from
        // 0.2 to 0.86 while green falls from 0.8 to 0.25.
        tarn::DynamicArray<glm::vec4> ramp;
        for (int i = 0; i < 12; ++i)
            ramp.push_back({0.2f + 0.06f * static_cast<float>(i), 0.8f - 0.05f * static_cast<float>(i), 0.4f, 1.0f});
        mRamp = std::make_unique<tarn::_3d::BitmapImage>(ramp, 12, 1, 1);
        // Baseline recognises the ramp by this name and binds it as a 1D texture on unit 1, so the
        // two places must agree.
        mRamp->setSamplerName("ColorSampler");

        mCamera = mEngine.createEntity();
        auto* camera = mCamera->add<tarn::_3d::CameraComponent>();
        camera->viewport = {0.0f, 0.0f, static_cast<float>(frameWidth), static_cast<float>(frameHeight), 0.0f, 1.0f};
        mCamera->add<tarn::_3d::TransformComponent>()->scale = glm::vec3(1.0f);
        auto* projection = mCamera->add<tarn::_3d::ProjectionComponent>();
        // The field of view is 45 degrees in radians. Baseline::frame repeats these three values
        // in its own projection; changed in one place only, the two sides would draw different
        // pictures.
        projection->fieldOfView = 0.7854f;
        projection->nearPlane = 1.0f;
        projection->farPlane = 2000.0f;
        mCamera->add<tarn::_3d::WorldComponent>();
    }

    // Entities go first, while the systems, images and techniques they refer to still exist. The
    // techniques follow, and the framebuffer goes before the image attached to it. The engine's
    // context has to be current throughout.
    ~Scene()
    {
        // Walks a copy of the list, because destroying an entity changes the engine's own list
        // during the loop.
        for (tarn::_3d::Entity* entity : std::vector<tarn::_3d::Entity*>(mEngine.entities()))
            mEngine.destroyEntity(entity);
        mShown.clear();
        mView.reset();
        mViewImage.reset();
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Shows the mesh with the technique (drawn by its pass k) at the translation.
    void show(const tarn::_3d::Mesh<float>& mesh, std::shared_ptr<tarn::_3d::RenderTechnique> technique, std::size_t k,
        glm::vec3 translation, float radius, bool colourTable)
    {
        // Held by pointer, so that the object, and the address of its textures handed over below,
        // stays put when mShown grows. Baseline also keeps pointers to these objects.
        auto shown = std::make_unique<Shown>();
        shown->technique = std::move(technique);
        // Only the address is kept: the mesh must outlive the scene. Models shown with the same
        // mesh object pass the same address to createMesh, which is what lets copies share one
        // device mesh.
        shown->mesh = &mesh;
        shown->passIndex = k;
        shown->pass = shown->technique->passes()[k].first.get();
        tarn::_3d::Entity* entity = mEngine.createEntity();
        auto* transform = entity->add<tarn::_3d::TransformComponent>();
        transform->scale = glm::vec3(1.0f);
        transform->translation = translation;
        entity->add(mResources.createMesh(&mesh));
        entity->add(mResources.createTechnique(shown->technique.get()));
        entity->add(mResources.createParams(&shown->technique->params()));
        auto* sphere = entity->add<tarn::_3d::BoundingSphereComponent>();
        sphere->center = translation;
        sphere->radius = radius;
        entity->add<tarn::_3d::ViewComponent>();
        entity->add<tarn::_3d::WorldComponent>();
        // The list of textures is completed before the resource set is built from it.
        shown->textures.push_back(mResources.createImage(mMatcap.get()));
        if (colourTable)
            shown->textures.push_back(mResources.createImage(mRamp.get()));
        entity->add(mResources.createImageShaderResourceSet(&shown->textures));
        shown->entity = entity;
        mShown.push_back(std::move(shown));
    }

    // Where the camera looks from: around the target at the distance and height, at the angle.
    void aim(glm::vec3 target, float distance, float height)
    {
        mTarget = target;
        mDistance = distance;
        mHeight = height;
    }

    glm::vec3 eye() const
    {
        // At angle 0 the eye stands on the positive z side of the target, and a growing angle
        // carries it towards positive x.
        return mTarget + glm::vec3(mDistance * std::sin(mAngle), mHeight, mDistance * std::cos(mAngle));
    }

    void turn() { mAngle += turnPerFrame; }

    // The camera's transform for the current angle.
    void placeCamera()
    {
        // Builds the camera's axes as the columns right, up and back, since a GL camera looks
        // along its negative z. That is the same view as the glm::lookAt in Baseline::frame. The
        // eye must not stand straight above the target: the cross product with the vertical would
        // then be zero and could not be normalised.
        const glm::vec3 from = eye();
        const glm::vec3 back = glm::normalize(from - mTarget);
        const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), back));
        auto* transform = mCamera->component<tarn::_3d::TransformComponent>();
        transform->rotation = glm::mat3(right, glm::cross(back, right), back);
        transform->translation = from;
    }

    // Moves every model a little (a frame in which every transform changed).
    void nudgeModels(float amount)
    {
        // The amount is the new height itself, not a step, so callers pass a running total such as
        // 0.01, 0.02, 0.03. The sphere is set along with the transform so that the two keep the
        // same height.
        for (const auto& shown : mShown) {
            shown->entity->component<tarn::_3d::TransformComponent>()->translation.y = amount;
            shown->entity->component<tarn::_3d::BoundingSphereComponent>()->center.y = amount;
        }
    }

    // One engine frame; the thread's CPU time outside the device's submissions is added to cpu.
    void engineFrame(ThreadCpuClock::duration& cpu)
    {
        const auto start = ThreadCpuClock::now();
        // Drops the time of submissions made before this frame, such as a parameter upload by
        // followCamera. Left in, it would be subtracted from a frame it was no part of.
        session().device->takeSubmitted();
        placeCamera();
        // The camera was moved directly through its component just above, so the frustums are
        // marked as out of date by hand.
        mCameras.setFrustumsDirty(true);
        mCameras.update(0.0);
        mResources.update(0.0);
        mRenderer.update(0.0);
        const auto end = ThreadCpuClock::now();
        // If the systems ran for 5 ms and 4 ms of that lay in submissions, 1 ms is added. The
        // reading ends before glFinish, so waiting for GL is not counted either.
        cpu += (end - start) - session().device->takeSubmitted();
        glFinish();
    }

    // Valid in the engine's context only; the image's id below works in both contexts, as textures
    // are shared.
    unsigned viewFramebuffer() const { return resource_cast<tarn::_3d::GLRenderFramebufferPtr>(mView.get())->glId; }
    unsigned viewImage() const { return resource_cast<tarn::_3d::GLRenderImagePtr>(mViewImage.get())->glId; }

    // Pixels of the view (read through the framebuffer of the current context) that are not the
    // clear colour.
    static std::size_t coveredPixels(unsigned framebuffer)
    {
        // Four bytes a pixel, 5,242,880 in all. Rows of RGBA bytes are always a multiple of four
        // long, so the default pack alignment adds no padding.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(frameWidth) * frameHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // 0.98 x 255 + 0.5 is 250.4, which is cut to 250, the byte GL stores for the clear colour.
        // A model pixel of exactly that grey would not count as covered.
        const std::uint8_t background = static_cast<std::uint8_t>(clearColour.r * 255.0f + 0.5f);
        std::size_t covered = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] != background || pixels[i + 1] != background || pixels[i + 2] != background)
                ++covered;
        return covered;
    }

    tarn::_3d::ResourceSystem& resources() { return mResources; }
    tarn::_3d::RenderSystem& renderer() { return mRenderer; }
    const std::vector<std::unique_ptr<Shown>>& shown() const { return mShown; }
    const glm::vec3& target() const { return mTarget; }

private:
    // Destroyed in reverse: the systems release their device copies before the list goes.
    std::unique_ptr<tarn::_3d::RenderCommandList> mList;
    // Declared before the systems and so destroyed after them, which keeps the engine alive while
    // the systems registered with it go.
    tarn::_3d::ECSEngine mEngine;
    tarn::_3d::ResourceSystem mResources;
    tarn::_3d::CameraSystem mCameras;
    tarn::_3d::RenderSystem mRenderer;
    tarn::_3d::RenderHandle<tarn::_3d::RenderImage> mViewImage;
    tarn::_3d::RenderHandle<tarn::_3d::RenderFramebuffer> mView;
    std::unique_ptr<tarn::_3d::BitmapImage> mMatcap;
    std::unique_ptr<tarn::_3d::BitmapImage> mRamp;
    tarn::_3d::Entity* mCamera = nullptr;
    std::vector<std::unique_ptr<Shown>> mShown;
    glm::vec3 mTarget{0.0f};
    float mDistance = 100.0f;
    float mHeight = 50.0f;
    float mAngle = 0.6f;
};

// Links the stages of the pass into a program of the baseline's own and fixes its block bindings
// and texture units to the numbers that Baseline::frame binds to. Aborts when linking fails.
GLuint compileProgram(const tarn::_3d::RenderPass& pass)
{
    const GLuint program = glCreateProgram();
    std::vector<GLuint> shaders;
    for (const tarn::_3d::PassShaderStage& stage : pass.pipelineStageDescriptors()) {
        // Vertex and geometry stages are told apart by name; whatever else comes is compiled as a
        // fragment shader.
        const GLenum kind = stage.stage == tarn::_3d::RenderShaderStageFlagsEnum::VertexBit     ? GL_VERTEX_SHADER
                            : stage.stage == tarn::_3d::RenderShaderStageFlagsEnum::GeometryBit ? GL_GEOMETRY_SHADER
                                                                                     : GL_FRAGMENT_SHADER;
        const GLuint shader = glCreateShader(kind);
        const char* text = stage.text.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        shaders.push_back(shader);
    }
    glLinkProgram(program);
    // A shader that failed to compile makes the link fail too, so this one check covers the stages
    // as well.
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
        std::abort();
    // An attached shader is only marked for deletion and goes when the program is deleted.
    for (GLuint shader : shaders)
        glDeleteShader(shader);
    // The position in this list is the binding point: camera 0, model 1, material 2. A block that
    // the program does not use has no index and is skipped.
    const char* blocks[] = {"CameraUniforms", "ModelUniforms", "MaterialUniforms"};
    for (GLuint binding = 0; binding < 3; ++binding) {
        const GLuint index = glGetUniformBlockIndex(program, blocks[binding]);
        if (index != GL_INVALID_INDEX)
            glUniformBlockBinding(program, index, binding);
    }
    glUseProgram(program);
    // Sampler units are set on the program in use, hence the glUseProgram around these lines. Unit
    // 0 is the shading texture, unit 1 the colour ramp.
    if (const GLint at = glGetUniformLocation(program, "TexSampler"); at >= 0)
        glUniform1i(at, 0);
    if (const GLint at = glGetUniformLocation(program, "ColorSampler"); at >= 0)
        glUniform1i(at, 1);
    glUseProgram(0);
    return program;
}

GLuint glBufferOf(tarn::_3d::RenderBuffer* buffer)
{
    return buffer != nullptr ? resource_cast<tarn::_3d::GLRenderBufferPtr>(buffer)->glId : 0;
}

// The same frame in raw GL: the engine's compiled GLSL linked once more, its vertex buffers,
// parameter buffers, images and samplers, one uniform block per model written each frame, a
// multisampled target of the engine's sample count with the same two resolves.
class Baseline {
public:
    // Needs a scene that has already drawn one engine frame, since it takes over the ids of
    // buffers, images and samplers made by then. It leaves the baseline's context current until
    // the destructor. The scene must outlive it, as frame() reads the camera and transforms from
    // there.
    explicit Baseline(Scene& scene) : mScene(scene)
    {
        session().useBaselineContext();
        // The engine's view image, through a framebuffer of this context.
        glGenFramebuffers(1, &mView);
        glBindFramebuffer(GL_FRAMEBUFFER, mView);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.viewImage(), 0);
        const GLsizei samples = static_cast<GLsizei>(tarn::_3d::RenderSystem::sampleCount());
        glGenTextures(1, &mColour);
        glGenTextures(1, &mDepth);
        glGenTextures(1, &mResolvedDepth);
        // Colour and depth get the same sample count and the same fixed sample locations; a
        // framebuffer that mixes them is incomplete and draws nothing.
        if (samples > 1) {
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, mColour);
            glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, frameWidth, frameHeight, GL_TRUE);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, mDepth);
            glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_DEPTH24_STENCIL8, frameWidth, frameHeight,
                                    GL_TRUE);
        } else {
            glBindTexture(GL_TEXTURE_2D, mColour);
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, frameWidth, frameHeight);
            glBindTexture(GL_TEXTURE_2D, mDepth);
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH24_STENCIL8, frameWidth, frameHeight);
        }
        const GLenum target = samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        glBindTexture(GL_TEXTURE_2D, mResolvedDepth);
        // The same depth format as the drawn target, because GL refuses to blit depth between
        // different formats.
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH24_STENCIL8, frameWidth, frameHeight);
        glGenFramebuffers(1, &mTarget);
        glBindFramebuffer(GL_FRAMEBUFFER, mTarget);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, mColour, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, target, mDepth, 0);
        glGenFramebuffers(1, &mDepthTarget);
        glBindFramebuffer(GL_FRAMEBUFFER, mDepthTarget);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, mResolvedDepth, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        glGenBuffers(1, &mCameraBlock);
        glBindBuffer(GL_UNIFORM_BUFFER, mCameraBlock);
        // Only the space is reserved here; each frame writes the contents.
        glBufferData(GL_UNIFORM_BUFFER, tarn::_3d::RenderSystemBase::cameraBlockSize, nullptr, GL_DYNAMIC_DRAW);
        for (const auto& shown : scene.shown()) {
            Draw draw;
            draw.shown = shown.get();
            // Models that share a pass share its program, so each pass is linked once.
            if (mPrograms.find(shown->pass) == mPrograms.end())
                mPrograms[shown->pass] = compileProgram(*shown->pass);
            draw.program = mPrograms[shown->pass];
            glGenBuffers(1, &draw.modelBlock);
            glBindBuffer(GL_UNIFORM_BUFFER, draw.modelBlock);
            glBufferData(
                GL_UNIFORM_BUFFER, tarn::_3d::DefaultRenderPass::modelUniformsBlockSize, nullptr, GL_DYNAMIC_DRAW);
            const auto* mesh = shown->entity->component<tarn::_3d::RenderMeshComponent>();
            const auto* params = shown->entity->component<tarn::_3d::RenderParamsComponent>();
            // The engine's own material buffer is bound, not a copy, so an update of the
            // parameters reaches the baseline too.
            draw.material = glBufferOf(params->passes[shown->passIndex].first);
            draw.materialSize = params->passes[shown->passIndex].first->size();
            draw.first = mesh->vertexOffset;
            draw.count = mesh->count;
            glGenVertexArrays(1, &draw.vertexArray);
            glBindVertexArray(draw.vertexArray);
            const tarn::_3d::MeshInfo info = shown->pass->meshInfo();
            // Locations are handed out in the order position, normal, texture coordinate, leaving
            // no gap: without normals the texture coordinate takes location 1. Each pointer call
            // records the buffer bound at that moment, so the bind has to come first.
            GLuint location = 0;
            glBindBuffer(GL_ARRAY_BUFFER, glBufferOf(mesh->vertexBuffer));
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location++, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            if (info.normals) {
                glBindBuffer(GL_ARRAY_BUFFER, glBufferOf(mesh->normalBuffer));
                glEnableVertexAttribArray(location);
                glVertexAttribPointer(location++, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            }
            if (info.texcrds) {
                glBindBuffer(GL_ARRAY_BUFFER, glBufferOf(mesh->texcrdBuffer));
                glEnableVertexAttribArray(location);
                // texSize is in bytes and the call wants a number of floats: 16 bytes make 4
                // components.
                glVertexAttribPointer(location++, info.descriptor->texSize() / 4, GL_FLOAT, GL_FALSE, 0, nullptr);
            }
            glBindVertexArray(0);
            // Tool paths are drawn as line strips, everything else as triangles.
            draw.topology = shown->pass->pipelineVertexInputAssemblyStateDesc().topology
                                    == tarn::_3d::RenderPrimitiveTopologyEnum::LineStrip
                                ? GL_LINE_STRIP
                                : GL_TRIANGLES;
            const auto cull = shown->pass->pipelineRasterizationStateDesc().cullMode;
            draw.cullBack = cull == tarn::_3d::RenderCullModeFlagsEnum::BackBit;
            draw.lessOrEqual = shown->pass->pipelineDepthStencilStateDesc().depthCompareOp
                               == tarn::_3d::RenderCompareOpEnum::LessOrEqual;
            draw.stencil = shown->pass->pipelineDepthStencilStateDesc().stencilTestEnable;
            for (std::size_t t = 0; t < shown->textures.size(); ++t) {
                const auto* image = resource_cast<tarn::_3d::GLRenderImagePtr>(shown->textures[t].image);
                // The ramp, known by its name, is a 1D texture on unit 1; the other images are 2D
                // on unit 0. These units match the ones compileProgram sets.
                draw.textures.push_back(
                    {image->glId, resource_cast<tarn::_3d::GLRenderSamplerPtr>(shown->textures[t].sampler)->glId,
                        static_cast<GLenum>(shown->textures[t].name == "ColorSampler" ? GL_TEXTURE_1D : GL_TEXTURE_2D),
                        shown->textures[t].name == "ColorSampler" ? 1u : 0u});
            }
            mDraws.push_back(draw);
        }
    }

    // Deletes only what the baseline made; material buffers, vertex buffers, images and samplers
    // belong to the engine. Framebuffers and vertex arrays can be deleted only in the context that
    // owns them, so this runs before the switch back.
    ~Baseline()
    {
        for (const Draw& draw : mDraws) {
            glDeleteBuffers(1, &draw.modelBlock);
            glDeleteVertexArrays(1, &draw.vertexArray);
        }
        for (const auto& [pass, program] : mPrograms)
            glDeleteProgram(program);
        glDeleteBuffers(1, &mCameraBlock);
        glDeleteFramebuffers(1, &mTarget);
        glDeleteFramebuffers(1, &mDepthTarget);
        glDeleteTextures(1, &mColour);
        glDeleteTextures(1, &mDepth);
        glDeleteTextures(1, &mResolvedDepth);
        glDeleteFramebuffers(1, &mView);
        glFinish();
        // The scene is destroyed after the baseline and releases its objects in the engine's
        // context, which therefore has to be current again.
        session().useEngineContext();
    }

    // Usable in the baseline's context only, which is where sceneCounters reads the pixels of this
    // side.
    unsigned view() const { return mView; }

    Baseline(const Baseline&) = delete;
    Baseline& operator=(const Baseline&) = delete;

    void frame()
    {
        // The camera of the engine's frame at the same angle.
        const glm::vec3 eye = mScene.eye();
        // Filled by hand with what the engine's camera holds for the same angle, then packed by
        // the engine's own writeCameraBlock, so the layout of the block is written down in one
        // place.
        tarn::_3d::CameraComponent camera;
        camera.view = glm::lookAt(eye, mScene.target(), glm::vec3(0.0f, 1.0f, 0.0f));
        camera.inverseView = glm::inverse(camera.view);
        // The same 45 degrees, near plane and far plane as the scene's projection component, with
        // the aspect ratio 1280 / 1024 = 1.25.
        camera.projection = glm::perspective(0.7854f, static_cast<float>(frameWidth) / frameHeight, 1.0f, 2000.0f);
        camera.viewProjection = camera.projection * camera.view;
        camera.position = eye;
        camera.viewport = {0.0f, 0.0f, static_cast<float>(frameWidth), static_cast<float>(frameHeight), 0.0f, 1.0f};
        std::byte block[tarn::_3d::RenderSystemBase::cameraBlockSize];
        tarn::_3d::RenderSystemBase::writeCameraBlock(camera, 0, block);
        glBindBuffer(GL_UNIFORM_BUFFER, mCameraBlock);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(block), block);

        glBindFramebuffer(GL_FRAMEBUFFER, mTarget);
        glViewport(0, 0, frameWidth, frameHeight);
        // Clearing obeys the scissor and the colour, depth and stencil masks, so all are opened
        // first. The stencil mask matters from the second frame on: a model drawn with stencil
        // leaves it at 128, and the clear would touch that bit alone.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_BLEND);
        glClearBufferfv(GL_COLOR, 0, &clearColour.r);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
        glEnable(GL_DEPTH_TEST);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, mCameraBlock);
        for (const Draw& draw : mDraws) {
            // The per-model block, as the passes write it for every entity.
            const auto* transform = draw.shown->entity->component<tarn::_3d::TransformComponent>();
            // Read anew each frame, so that models moved by nudgeModels move here as well.
            const glm::mat4 model = composeModelMatrix(*transform);
            const glm::mat4 modelView = camera.view * model;
            const glm::mat4 modelViewProjection = camera.viewProjection * model;
            // The inverse transpose keeps normals perpendicular to the surface when a model is
            // scaled unevenly.
            const glm::mat3 normal = glm::transpose(glm::mat3(glm::inverse(modelView)));
            // Three 4 x 4 matrices take 48 floats and the normal matrix 12, together 240 bytes. In
            // a uniform block each column of a 3 x 3 matrix fills four floats, so column 2, row 2
            // goes to 48 + 8 + 2 = 58 and every fourth float stays zero.
            float bytes[60] = {};
            std::memcpy(bytes, &model, 64);
            std::memcpy(bytes + 16, &modelView, 64);
            std::memcpy(bytes + 32, &modelViewProjection, 64);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    bytes[48 + c * 4 + r] = normal[c][r];
            glBindBuffer(GL_UNIFORM_BUFFER, draw.modelBlock);
            glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(bytes), bytes);

            glUseProgram(draw.program);
            // The pipeline state is set for every model from the values noted in the constructor,
            // because the model before may have left something else.
            glDepthFunc(draw.lessOrEqual ? GL_LEQUAL : GL_LESS);
            if (draw.cullBack) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
            } else {
                glDisable(GL_CULL_FACE);
            }
            if (draw.stencil) {
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_ALWAYS, 128, 128);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                glStencilMask(128);
            } else {
                glDisable(GL_STENCIL_TEST);
            }
            glBindBufferBase(GL_UNIFORM_BUFFER, 1, draw.modelBlock);
            // Binds the whole material buffer of this model at binding point 2, where
            // compileProgram put the material block.
            glBindBufferRange(GL_UNIFORM_BUFFER, 2, draw.material, 0, static_cast<GLsizeiptr>(draw.materialSize));
            for (const Texture& texture : draw.textures) {
                glActiveTexture(GL_TEXTURE0 + texture.unit);
                glBindTexture(texture.target, texture.image);
                // A bound sampler object takes the place of the texture's own filter and wrap
                // settings, so the engine's sampling is reproduced.
                glBindSampler(texture.unit, texture.sampler);
            }
            glBindVertexArray(draw.vertexArray);
            glDrawArrays(draw.topology, draw.first, static_cast<GLsizei>(draw.count));
        }
        glBindVertexArray(0);
        glUseProgram(0);
        // Turned off so that the next frame does not start with the stencil test of the last
        // model.
        glDisable(GL_STENCIL_TEST);
        // The depth the picking reads, then the picture into the view.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mTarget);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mDepthTarget);
        // A blit from a multisampled framebuffer resolves it, provided both rectangles have the
        // same size. Depth may be blitted with GL_NEAREST only.
        glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mView);
        glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Waits until GL has finished, as engineFrame does, so that both sides time the drawing
        // and not just its commands.
        glFinish();
    }

private:
    struct Texture {
        GLuint image;
        GLuint sampler;
        GLenum target;
        GLuint unit;
    };
    struct Draw {
        // Points into the scene's list of models; the ids copied from it into this struct stay the
        // engine's property.
        const Shown* shown = nullptr;
        GLuint program = 0;
        GLuint vertexArray = 0;
        GLuint modelBlock = 0;
        GLuint material = 0;
        std::uint64_t materialSize = 0;
        GLint first = 0;
        std::uint32_t count = 0;
        GLenum topology = GL_TRIANGLES;
        bool cullBack = false;
        bool lessOrEqual = true;
        bool stencil = false;
        std::vector<Texture> textures;
    };

    Scene& mScene;
    std::map<const tarn::_3d::RenderPass*, GLuint> mPrograms;
    std::vector<Draw> mDraws;
    GLuint mColour = 0;
    GLuint mDepth = 0;
    GLuint mResolvedDepth = 0;
    GLuint mTarget = 0;
    GLuint mDepthTarget = 0;
    GLuint mCameraBlock = 0;
    GLuint mView = 0;
};

// The scenes, made once per process on first use.
enum class SceneKind { Benchy, TwentyCopies, TwentyMoving, ToolPathCapsules, ToolPathPrisms };

const tarn::_3d::GraphMesh<float>& benchyMesh()
{
    // Built once and shared by all model scenes.
    static const std::unique_ptr<tarn::_3d::GraphMesh<float>> mesh = [] {
        auto made = std::make_unique<tarn::_3d::GraphMesh<float>>(*tarn::bench::loadSharedModel("3DBenchy.3mf"));
        // The graph must have room for vertex normals before updateNormals can fill them in.
        made->writableGraph()->request_vertex_normals();
        made->updateNormals();
        return made;
    }();
    return *mesh;
}

const SegmentMesh& toolPaths()
{
    // Shared by the capsule and the prism scene, so both draw the same 2 million segments.
    static const std::unique_ptr<SegmentMesh> mesh = randomToolPaths(2'000'000);
    return *mesh;
}

std::unique_ptr<Scene> makeScene(SceneKind kind)
{
    auto scene = std::make_unique<Scene>();
    if (kind == SceneKind::Benchy || kind == SceneKind::TwentyCopies || kind == SceneKind::TwentyMoving) {
        const tarn::_3d::GraphMesh<float>& mesh = benchyMesh();
        const tarn::BSphere3T<float> sphere = mesh.computeBS();
        // A single model is a grid of one: both offsets below become zero.
        const int columns = kind == SceneKind::Benchy ? 1 : 5;
        const int rows = kind == SceneKind::Benchy ? 1 : 4;
        const float spacing = 70.0f;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // Each copy has a technique of its own and so its own colour, while all of them
                // use the one mesh.
                std::shared_ptr<tarn::_3d::ModelTechnique> look = tarn::_3d::createModelTechnique();
                // Runs from 0 for the first copy to 0.95 for the last, which takes red from 0.3 to
                // 0.965 and blue from 1.0 down to 0.335.
                const float hue = static_cast<float>(r * columns + c) / 20.0f;
                look->set<tarn::_3d::ModelPass>(
                    "Color", tarn::Any(glm::vec4(0.3f + 0.7f * hue, 0.6f, 1.0f - 0.7f * hue, 1.0f)));
                // Centres the grid on the origin: five columns lie at x = -140, -70, 0, 70 and
                // 140, four rows at z = -105, -35, 35 and 105.
                const glm::vec3 place((static_cast<float>(c) - 0.5f * static_cast<float>(columns - 1)) * spacing, 0.0f,
                                      (static_cast<float>(r) - 0.5f * static_cast<float>(rows - 1)) * spacing);
                // Takes off the sphere's centre in x and z, so the model stands centred on its
                // place. In y the two terms cancel and the model keeps its own height.
                scene->show(mesh, look, 0, place - sphere.center + glm::vec3(0.0f, sphere.center.y, 0.0f),
                            sphere.radius, false);
            }
        }
        if (kind == SceneKind::Benchy)
            scene->aim({0.0f, sphere.center.y, 0.0f}, 3.0f * sphere.radius, 1.5f * sphere.radius);
        else
            scene->aim({0.0f, 0.0f, 0.0f}, 360.0f, 200.0f);
    } else {
        std::shared_ptr<tarn::_3d::GCodeTechnique> look = tarn::_3d::createGCodeTechnique();
        const bool capsules = kind == SceneKind::ToolPathCapsules;
        setHighQualityRender(*look, capsules);
        // Pass 0 draws capsules and pass 1 prisms, so the index has to agree with the quality
        // setting above. The paths reach 30 mm to each side and about 20 mm up, so their farthest
        // corner lies some 47 mm from the origin, within the radius of 60.
        scene->show(toolPaths(), look, capsules ? 0 : 1, glm::vec3(0.0f), 60.0f, true);
        scene->aim({0.0f, 10.0f, 0.0f}, 75.0f, 55.0f);
    }
    return scene;
}

// The G-code technique's up direction follows the camera, as the preview's owner keeps it; the
// engine uploads it on its own context.
void followCamera(Scene& scene, bool fromBaseline)
{
    for (const auto& shown : scene.shown()) {
        // Scenes of plain models leave here without an upload or a change of context.
        if (dynamic_cast<tarn::_3d::GCodeTechnique*>(shown->technique.get()) == nullptr)
            continue;
        if (fromBaseline)
            session().useEngineContext();
        // WorldUp is the world's vertical seen from the camera, so it changes with the angle. Call
        // this after turn(), as the view is taken from the current eye position.
        const glm::mat4 view = glm::lookAt(scene.eye(), scene.target(), glm::vec3(0.0f, 1.0f, 0.0f));
        shown->technique->set<tarn::_3d::GCodePass>(
            "WorldUp", tarn::Any(glm::normalize(glm::mat3(view) * glm::vec3(0, 1, 0))));
        scene.resources().updateParams(&shown->technique->params());
        if (fromBaseline) {
            // Changes made in one context are sure to be seen in the other only once they are
            // complete, so the upload is finished before the baseline draws with the buffer.
            glFinish();
            session().useBaselineContext();
        }
    }
}

double processCpuSeconds()
{
    // Counts all threads of the process, unlike ThreadCpuClock, which counts the calling one.
    timespec spec{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spec);
    return double(spec.tv_sec) + double(spec.tv_nsec) * 1e-9;
}

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this in kilobytes. It is a high-water mark that never falls, so a scene's figure
    // includes whatever earlier scenes in the process reached.
    return usage.ru_maxrss;
}

std::uint64_t primitivesOf(const std::function<void()>& frame)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    // Counts what leaves the last stage before rasterising, so primitives made by a geometry
    // shader are included. The frame must stay in the context in which the query began.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    frame();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint64 primitives = 0;
    // Asking for the result waits until it is ready.
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    return primitives;
}

// Call with the context current in which the view framebuffer was made, since the pixels are read
// back through it.
void sceneCounters(benchmark::State& state, Scene& scene, std::uint64_t primitives, unsigned view)
{
    state.counters["primitives"] = static_cast<double>(primitives);
    state.counters["pixels"] = static_cast<double>(Scene::coveredPixels(view));
    state.counters["meshCopies"] = static_cast<double>(scene.resources().deviceCopies().meshes);
    state.counters["peakMB"] = static_cast<double>(peakResidentKilobytes()) / 1024.0;
}

void BM_Engine(benchmark::State& state, SceneKind kind)
{
    std::unique_ptr<Scene> scene = makeScene(kind);
    ThreadCpuClock::duration cpu{};
    scene->engineFrame(cpu); // uploads and first frame outside the timing
    const bool moving = kind == SceneKind::TwentyMoving;
    float lift = 0.0f;
    // Read after the first frame, so that uploads and shader compiling stay out of the figure.
    const double processCpuStart = processCpuSeconds();
    for (auto _ : state) {
        scene->turn();
        followCamera(*scene, false);
        if (moving)
            scene->nudgeModels(lift += 0.01f);
        scene->engineFrame(cpu);
    }
    // The CPU time of every thread of the process, the rasteriser's among them, per frame: the
    // frame's work, whatever else the machine runs.
    state.counters["processCpuMs"] = (processCpuSeconds() - processCpuStart) * 1e3 / double(state.iterations());
    // One more frame at the last angle, after the timing, so the query does not slow the measured
    // frames. The pixels are then read from this picture.
    const std::uint64_t primitives = primitivesOf([&] { scene->engineFrame(cpu); });
    sceneCounters(state, *scene, primitives, scene->viewFramebuffer());
    state.counters["drawnEntities"] = static_cast<double>(scene->renderer().lastFrame().opaque);
}

void BM_Baseline(benchmark::State& state, SceneKind kind)
{
    std::unique_ptr<Scene> scene = makeScene(kind);
    ThreadCpuClock::duration unused{};
    scene->engineFrame(unused); // the engine uploads the buffers, images and compiles the passes
    // Made after the scene, so destroyed before it: its destructor brings back the engine's
    // context that the scene's clean-up needs.
    Baseline baseline(*scene);
    // A first frame outside the timing, as on the engine's side.
    baseline.frame();
    const bool moving = kind == SceneKind::TwentyMoving;
    float lift = 0.0f;
    for (auto _ : state) {
        scene->turn();
        // For tool paths the switch to the engine's context and back happens inside the timed
        // loop.
        followCamera(*scene, true);
        if (moving)
            scene->nudgeModels(lift += 0.01f);
        baseline.frame();
    }
    const std::uint64_t primitives = primitivesOf([&] { baseline.frame(); });
    sceneCounters(state, *scene, primitives, baseline.view());
}

// The engine's own share of a frame: systems and recording, without what the device executes.
void BM_Cpu(benchmark::State& state, SceneKind kind)
{
    std::unique_ptr<Scene> scene = makeScene(kind);
    ThreadCpuClock::duration cpu{};
    scene->engineFrame(cpu);
    const bool moving = kind == SceneKind::TwentyMoving;
    float lift = 0.0f;
    for (auto _ : state) {
        scene->turn();
        if (moving)
            scene->nudgeModels(lift += 0.01f);
        // A fresh counter each turn, so that only this frame's share is reported as the
        // iteration's time.
        ThreadCpuClock::duration frame{};
        scene->engineFrame(frame);
        state.SetIterationTime(std::chrono::duration<double>(frame).count());
    }
    state.counters["meshCopies"] = static_cast<double>(scene->resources().deviceCopies().meshes);
}

// The iteration count is fixed, so Engine and Baseline turn the camera equally often and end at
// the same angle; without that their primitives and pixels could not be compared. Engine and
// Baseline go by wall time, because the rasteriser works on other threads, and Cpu by the time it
// sets itself.
void registerScene(const char* name, SceneKind kind, int iterations)
{
    benchmark::RegisterBenchmark((std::string("Engine/") + name).c_str(), BM_Engine, kind)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("Baseline/") + name).c_str(), BM_Baseline, kind)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("Cpu/") + name).c_str(), BM_Cpu, kind)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->UseManualTime();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before the first scene asks for the session, as Qt needs the application object
    // for surfaces and contexts.
    QGuiApplication application(argc, argv);
    registerScene("Benchy", SceneKind::Benchy, 20);
    registerScene("TwentyCopies", SceneKind::TwentyCopies, 20);
    registerScene("TwentyCopiesMoving", SceneKind::TwentyMoving, 20);
    registerScene("ToolPathCapsules", SceneKind::ToolPathCapsules, 5);
    registerScene("ToolPathPrisms", SceneKind::ToolPathPrisms, 5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The passes outlive the scenes: their device objects go while the context is current.
    tarn::_3d::DefaultRenderPass::releaseEveryPassDeviceObjects();
    benchmark::Shutdown();
    return 0;
}
