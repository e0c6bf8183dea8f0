// What the 3D view costs as the user sees it (run through bench/render_view.sh: Mesa's software
// rasteriser on a private X server, two cores, LP_NUM_THREADS=2). A 1280 x 1024 QQuickView holds
// the view item on Qt Quick's threaded render loop; the camera orbits 0.5 degrees every frame, as
// the render engine's own benchmark (bench/render_drawing.cpp) turns it, over the same scenes:
// 3DBenchy alone; 20 copies of it on a 5 x 4 grid sharing one mesh, each with its own colour; the
// same 20 copies all moved every frame (a selection of 20 objects being dragged). Each scene runs
// 300 frames (TARN_BENCH_FRAMES=n runs n). Per scene:
//   time         - the interval between two frameSwapped signals: the frame as the user sees it;
//   trackMs      - the GUI thread's CPU time per frame in the scene edits (camera and model
//                  changes, which the view's tracking records);
//   syncMs       - the renderer's synchronize per frame (wall time between beforeSynchronizing and
//                  afterSynchronizing), during which Qt Quick holds the GUI thread;
//   guiWorkMs    - trackMs + syncMs: the view's work on, or holding, the GUI thread per frame;
//   guiCpuAllMs  - all of the GUI thread's CPU time per frame, Qt Quick's own polish and event
//                  handling included;
//   processCpuMs - the CPU time of all the process's threads per frame (GUI, render and rasteriser
//                  threads): the frame's work whatever else the machine runs, to set beside the
//                  engine benchmark's processCpuMs when the machine is loaded;
//   idleFrames   - frames that took over no change (there should be none: then every interval is a
//                  full frame);
//   primitives   - what the GL pipeline generated in one frame of the window (the engine's frame and
//                  Qt Quick's one textured quad), pixels - the window's pixels that are not the
//                  background: both show that the job is the engine benchmark's.
// FirstFrame/Benchy: from adding 3DBenchy (a mesh the view has never seen) to a running view until
// the frame that shows it has been swapped; 10 runs.
// Targets: the frame at most 1.25 x the engine's frame of the same scene and size (bench/render_view.sh
// runs both and prints the ratios); guiWorkMs at most 2 ms with the 20 copies, still and moving.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QQuickView>
#include <QSurfaceFormat>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Any.h"
#include "render/scene/Model.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/images/BitmapImage.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelPasses.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "render/view/GraphicsLayer.h"

#include "SharedModel.h"

namespace {

using ViewModel = tarn::_3d::Model<float>;

constexpr int viewWidth = 1280;
constexpr int viewHeight = 1024;
constexpr float orbitPerFrame = 0.5f * 3.14159265f / 180.0f;
constexpr unsigned primitivesGenerated = 0x8C87; // GL_PRIMITIVES_GENERATED
constexpr unsigned queryResult = 0x8866;         // GL_QUERY_RESULT

std::int64_t threadCpuNs()
{
    timespec spec{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spec);
    return std::int64_t(spec.tv_sec) * 1000000000 + spec.tv_nsec;
}

std::int64_t processCpuNs()
{
    timespec spec{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spec);
    return std::int64_t(spec.tv_sec) * 1000000000 + spec.tv_nsec;
}

std::int64_t wallNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int framesPerScene()
{
    const char* text = std::getenv("TARN_BENCH_FRAMES");
    const int frames = text ? std::atoi(text) : 0;
    return frames > 0 ? frames : 300;
}

// 3DBenchy with vertex normals, as the engine benchmark draws it.
std::unique_ptr<tarn::_3d::GraphMesh<float>> makeBenchyMesh()
{
    auto mesh = std::make_unique<tarn::_3d::GraphMesh<float>>(*tarn::bench::loadSharedModel("3DBenchy.3mf"));
    mesh->writableGraph()->request_vertex_normals();
    mesh->updateNormals();
    return mesh;
}

const tarn::_3d::GraphMesh<float>& benchyMesh()
{
    static const std::unique_ptr<tarn::_3d::GraphMesh<float>> mesh = makeBenchyMesh();
    return *mesh;
}

// The window with the view, its camera and what the render thread reports, made once.
class ViewSession {
public:
    ViewSession()
    {
        mView = std::make_unique<QQuickView>();
        mView->resize(viewWidth, viewHeight);
        mLayer = new tarn::_3d::GraphicsLayer(mView->contentItem());
        mLayer->setSize(QSizeF(viewWidth, viewHeight));
        mCamera.setViewport(&mLayer->defaultViewport());
        mCamera.setFieldOfView(0.7854f);
        mCamera.setNearPlane(1.0f);
        mCamera.setFarPlane(2000.0f);
        mMatcap = std::make_shared<tarn::_3d::BitmapImage>(
            tarn::DynamicArray<glm::vec4>{glm::vec4(1.0f), glm::vec4(0.9f), glm::vec4(0.8f), glm::vec4(1.0f)}, 2, 2, 1);
        mSwaps.resize(1 << 16);

        QQuickWindow* window = mView.get();
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [this] {
            // The GUI thread is held: the tracker can be read.
            mSyncStart = wallNs();
            if (!mLayer->tracker().hasPendingWork())
                ++mIdleFrames;
            if (mAddArmed.load() == 1)
                mAddArmed = 2;
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [this] {
            const std::int64_t took = wallNs() - mSyncStart;
            mSyncNs += took;
            ++mSyncs;
        }, Qt::DirectConnection);
        // The next frame's changes follow each synchronize, on the GUI thread.
        QObject::connect(window, &QQuickWindow::afterSynchronizing, mLayer, [this] {
            if (mAdvance)
                mAdvance();
        }, Qt::QueuedConnection);
        QObject::connect(window, &QQuickWindow::beforeRendering, window, [this] {
            if (mCountPrimitives.load() == 1) {
                QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
                gl->glGenQueries(1, &mQuery);
                gl->glBeginQuery(primitivesGenerated, mQuery);
                mCountPrimitives = 2;
            }
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::afterRendering, window, [this] {
            if (mCountPrimitives.load() == 2) {
                QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
                gl->glEndQuery(primitivesGenerated);
                GLuint count = 0;
                gl->glGetQueryObjectuiv(mQuery, queryResult, &count);
                gl->glDeleteQueries(1, &mQuery);
                mPrimitives = count;
                mCountPrimitives = 3;
            }
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            const std::int64_t now = wallNs();
            const std::size_t index = mSwapCount.load(std::memory_order_relaxed);
            if (index < mSwaps.size())
                mSwaps[index] = now;
            mSwapCount.store(index + 1, std::memory_order_release);
            if (mAddArmed.load() == 2) {
                mFirstFrameAt = now;
                mAddArmed = 3;
            }
        }, Qt::DirectConnection);
        // Wakes the waiting GUI thread.
        QObject::connect(window, &QQuickWindow::frameSwapped, mLayer, [] {}, Qt::QueuedConnection);

        mLayer->add(&mCamera);
        mView->show();
        waitFrames(3);
    }

    ~ViewSession()
    {
        mCamera.setViewport(nullptr);
        mLayer->remove(&mCamera);
        mView.reset();
    }

    tarn::_3d::GraphicsLayer& layer() { return *mLayer; }
    tarn::_3d::Camera<float>& camera() { return mCamera; }
    const std::shared_ptr<tarn::_3d::Image>& matcap() const { return mMatcap; }
    QQuickView& view() { return *mView; }

    std::size_t swaps() const { return mSwapCount.load(std::memory_order_acquire); }
    std::int64_t swapAt(std::size_t index) const { return mSwaps[std::min(index, mSwaps.size() - 1)]; }

    // Processes events until n more frames have been swapped.
    void waitFrames(std::size_t n)
    {
        const std::size_t target = swaps() + n;
        while (swaps() < target) {
            mLayer->forceRenderFrame();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

    void waitUntilSwapped(std::size_t count)
    {
        while (swaps() < count)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    void setAdvance(std::function<void()> advance) { mAdvance = std::move(advance); }

    // Synchronize totals and frames that took over no change, since the last reset.
    void resetCounters()
    {
        mSyncNs = 0;
        mSyncs = 0;
        mIdleFrames = 0;
    }
    std::int64_t syncNs() const { return mSyncNs; }
    int syncs() const { return mSyncs; }
    int idleFrames() const { return mIdleFrames; }

    // Primitives of the next frame.
    std::uint32_t primitivesOfNextFrame()
    {
        mCountPrimitives = 1;
        while (mCountPrimitives.load() != 3) {
            mLayer->forceRenderFrame();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        mCountPrimitives = 0;
        return mPrimitives;
    }

    // Window pixels that differ from the top-left corner's (the background).
    long coveredPixels()
    {
        const QImage picture = mView->grabWindow().convertToFormat(QImage::Format_RGB32);
        const QRgb background = picture.pixel(0, 0);
        long covered = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                covered += picture.pixel(x, y) != background ? 1 : 0;
        return covered;
    }

    // Arms the first-frame clock: the next synchronize takes the model over, the frame after it
    // shows it. Returns the swap time of that frame once it has been swapped.
    void armFirstFrame() { mAddArmed = 1; }
    std::int64_t waitFirstFrame()
    {
        while (mAddArmed.load() != 3) {
            mLayer->forceRenderFrame();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        mAddArmed = 0;
        return mFirstFrameAt;
    }

private:
    std::unique_ptr<QQuickView> mView;
    tarn::_3d::GraphicsLayer* mLayer = nullptr;
    tarn::_3d::Camera<float> mCamera;
    std::shared_ptr<tarn::_3d::Image> mMatcap;
    std::function<void()> mAdvance;
    std::vector<std::int64_t> mSwaps;
    std::atomic<std::size_t> mSwapCount{0};
    std::int64_t mSyncStart = 0;
    std::atomic<std::int64_t> mSyncNs{0};
    std::atomic<int> mSyncs{0};
    std::atomic<int> mIdleFrames{0};
    std::atomic<int> mAddArmed{0};
    std::atomic<std::int64_t> mFirstFrameAt{0};
    std::atomic<int> mCountPrimitives{0};
    GLuint mQuery = 0;
    std::uint32_t mPrimitives = 0;
};

// The window goes before the application object (main resets it).
std::unique_ptr<ViewSession> viewSession;

ViewSession& session()
{
    if (!viewSession)
        viewSession = std::make_unique<ViewSession>();
    return *viewSession;
}

enum class SceneKind { Benchy, TwentyCopies, TwentyMoving };

// The models of a scene in the view, placed and coloured as the engine benchmark places them, and
// the orbit its camera follows.
class ViewScene {
public:
    // Without models only the camera is placed.
    explicit ViewScene(SceneKind kind, bool withModels = true)
        : mMesh(std::make_shared<tarn::_3d::GraphMesh<float>>(benchyMesh()))
    {
        const tarn::BSphere3T<float> sphere = mMesh->computeBS();
        const int columns = !withModels ? 0 : kind == SceneKind::Benchy ? 1 : 5;
        const int rows = kind == SceneKind::Benchy ? 1 : 4;
        const float spacing = 70.0f;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                auto model = std::make_unique<ViewModel>(mMesh, session().matcap());
                const float hue = float(r * columns + c) / 20.0f;
                auto technique = std::dynamic_pointer_cast<tarn::_3d::ModelTechnique>(model->technique());
                if (!technique)
                    std::abort();
                technique->set<tarn::_3d::ModelPass>(
                    "Color", tarn::Any(glm::vec4(0.3f + 0.7f * hue, 0.6f, 1.0f - 0.7f * hue, 1.0f)));
                const glm::vec3 place((float(c) - 0.5f * float(columns - 1)) * spacing, 0.0f,
                                      (float(r) - 0.5f * float(rows - 1)) * spacing);
                const glm::vec3 translation = place - sphere.center + glm::vec3(0.0f, sphere.center.y, 0.0f);
                model->transform().setTranslation(translation);
                mPlaces.push_back(translation);
                session().layer().add(model.get());
                mModels.push_back(std::move(model));
            }
        }
        if (kind == SceneKind::Benchy) {
            mTarget = {0.0f, sphere.center.y, 0.0f};
            mDistance = 3.0f * sphere.radius;
            mHeight = 1.5f * sphere.radius;
        } else {
            mTarget = {0.0f, 0.0f, 0.0f};
            mDistance = 360.0f;
            mHeight = 200.0f;
        }
        placeCamera();
    }

    ~ViewScene()
    {
        session().setAdvance(nullptr);
        for (const auto& model : mModels)
            session().layer().remove(model.get());
        session().waitFrames(2);
    }

    ViewScene(const ViewScene&) = delete;
    ViewScene& operator=(const ViewScene&) = delete;

    void placeCamera()
    {
        const glm::vec3 eye = mTarget + glm::vec3(mDistance * std::sin(mAngle), mHeight, mDistance * std::cos(mAngle));
        tarn::_3d::Camera<float>& camera = session().camera();
        camera.setPosition(eye);
        camera.look(glm::normalize(mTarget - eye), glm::vec3(0.0f, 1.0f, 0.0f));
    }

    // One frame's edits: the camera turns; with moving, every model is lifted a little.
    void advance(bool moving)
    {
        mAngle += orbitPerFrame;
        placeCamera();
        if (moving) {
            mLift += 0.01f;
            for (std::size_t i = 0; i < mModels.size(); ++i)
                mModels[i]->transform().setTranslation(mPlaces[i] + glm::vec3(0.0f, mLift, 0.0f));
        }
    }

private:
    std::shared_ptr<tarn::_3d::GraphMesh<float>> mMesh;
    std::vector<std::unique_ptr<ViewModel>> mModels;
    std::vector<glm::vec3> mPlaces;
    glm::vec3 mTarget{0.0f};
    float mDistance = 100.0f;
    float mHeight = 50.0f;
    float mAngle = 0.6f;
    float mLift = 0.0f;
};

void BM_View(benchmark::State& state, SceneKind kind)
{
    ViewSession& view = session();
    ViewScene scene(kind);
    const bool moving = kind == SceneKind::TwentyMoving;
    std::int64_t trackNs = 0;
    view.setAdvance([&] {
        const std::int64_t start = threadCpuNs();
        scene.advance(moving);
        trackNs += threadCpuNs() - start;
    });
    // Uploads and the first frames outside the timing.
    view.waitFrames(3);
    trackNs = 0;
    view.resetCounters();
    std::vector<double> intervals;
    const std::int64_t guiCpuStart = threadCpuNs();
    const std::int64_t processCpuStart = processCpuNs();
    std::size_t seen = view.swaps();
    for (auto _ : state) {
        view.waitUntilSwapped(seen + 1);
        const std::size_t now = view.swaps();
        const double interval = double(view.swapAt(now - 1) - view.swapAt(seen - 1)) / double(now - seen) * 1e-9;
        intervals.push_back(interval);
        state.SetIterationTime(interval);
        seen = now;
    }
    const double frames = double(intervals.size());
    const double guiCpuAll = double(threadCpuNs() - guiCpuStart) * 1e-6 / frames;
    const double processCpu = double(processCpuNs() - processCpuStart) * 1e-6 / frames;
    const int syncs = std::max(1, view.syncs());
    const double syncMs = double(view.syncNs()) * 1e-6 / syncs;
    const double trackMs = double(trackNs) * 1e-6 / frames;
    const int idleFrames = view.idleFrames();
    // One more turning frame, counted.
    const std::uint32_t primitives = view.primitivesOfNextFrame();
    view.setAdvance(nullptr);
    std::sort(intervals.begin(), intervals.end());
    state.counters["medianFrameMs"] = intervals[intervals.size() / 2] * 1e3;
    state.counters["trackMs"] = trackMs;
    state.counters["syncMs"] = syncMs;
    state.counters["guiWorkMs"] = trackMs + syncMs;
    state.counters["guiCpuAllMs"] = guiCpuAll;
    state.counters["processCpuMs"] = processCpu;
    state.counters["idleFrames"] = idleFrames;
    state.counters["primitives"] = primitives;
    state.counters["pixels"] = double(view.coveredPixels());
}

void BM_FirstFrame(benchmark::State& state)
{
    ViewSession& view = session();
    const ViewScene aim(SceneKind::Benchy, false);
    long pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A mesh the view has never seen: its upload is part of the first frame.
        auto mesh = std::make_shared<tarn::_3d::GraphMesh<float>>(benchyMesh());
        auto model = std::make_unique<ViewModel>(mesh, view.matcap());
        model->transform().setTranslation(-mesh->computeBS().center + glm::vec3(0.0f, mesh->computeBS().center.y, 0.0f));
        view.waitFrames(2);
        state.ResumeTiming();
        const std::int64_t start = wallNs();
        view.armFirstFrame();
        view.layer().add(model.get());
        const std::int64_t shown = view.waitFirstFrame();
        state.SetIterationTime(double(shown - start) * 1e-9);
        state.PauseTiming();
        pixels = view.coveredPixels();
        view.layer().remove(model.get());
        view.waitFrames(2);
        state.ResumeTiming();
    }
    state.counters["pixels"] = double(pixels);
}

} // namespace

int main(int argc, char** argv)
{
    // The real GUI and render threads, on the program's 4.3 core context.
    qputenv("QSG_RENDER_LOOP", "threaded");
    QSurfaceFormat format;
    format.setVersion(4, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication application(argc, argv);
    const int frames = framesPerScene();
    const std::pair<const char*, SceneKind> scenes[] = {
        {"View/Benchy", SceneKind::Benchy},
        {"View/TwentyCopies", SceneKind::TwentyCopies},
        {"View/TwentyCopiesMoving", SceneKind::TwentyMoving}};
    for (const auto& [name, kind] : scenes)
        benchmark::RegisterBenchmark(name, BM_View, kind)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(frames)
            ->UseManualTime();
    benchmark::RegisterBenchmark("FirstFrame/Benchy", BM_FirstFrame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    viewSession.reset();
    benchmark::Shutdown();
    return 0;
}
