#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QQuickView>
#include <QtTest/QTest>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "core/log.h"
#include "mesh/io/TopologyRepair.h"
#include "render/device/GLRenderDevice.h"
#include "render/scene/Model.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/images/BitmapImage.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "render/view/GraphicsRenderer.h"
#include "render/view/PickReadback.h"
#include "render/viewgl/ViewTestScene.h"

namespace tarn::_3d {
namespace {

constexpr int kFailureViewWidth = 640;
constexpr int kFailureViewHeight = 480;

// Whether the device's fence waits report a time-out, and how many did; how long the driver takes
// to finish a read-back (0: as long as it takes).
struct FenceSwitch {
    std::atomic<bool> timeOut{false};
    std::atomic<int> timedOut{0};
    std::atomic<int> finishMs{0};
};

// The OpenGL device, except that while the switch is on every fence wait times out, as when the
// driver has not finished the read-back within the wait's limit: the wait does not wait, empties the
// fence as every wait of the device does, and reports false.
class FenceTimingOutDevice : public GLRenderDevice {
public:
    explicit FenceTimingOutDevice(std::shared_ptr<FenceSwitch> fenceSwitch) : mSwitch(std::move(fenceSwitch)) {}

    bool waitFence(RenderFence* fence, uint64_t timeoutNanoseconds) override
    {
        if (const int finish = mSwitch->finishMs.load(); finish > 0 && !mSwitch->timeOut) {
            // A driver that needs that long: a wait shorter than it times out.
            const std::uint64_t finishNs = std::uint64_t(finish) * 1000000u;
            std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(finishNs, timeoutNanoseconds)));
            const bool finished = GLRenderDevice::waitFence(fence, timeoutNanoseconds) && timeoutNanoseconds >= finishNs;
            if (!finished)
                ++mSwitch->timedOut;
            return finished;
        }
        if (!mSwitch->timeOut)
            return GLRenderDevice::waitFence(fence, timeoutNanoseconds);
        GLRenderDevice::waitFence(fence, 0);
        ++mSwitch->timedOut;
        return false;
    }

private:
    std::shared_ptr<FenceSwitch> mSwitch;
};

// The view drawing on the device above.
class FenceSwitchedLayer : public GraphicsLayer {
public:
    using GraphicsLayer::GraphicsLayer;

    Renderer* createRenderer() const override
    {
        return GraphicsRenderer::create(this, sharedEcsEngine(), sharedCameraSystem(),
                                        std::make_unique<FenceTimingOutDevice>(fenceSwitch));
    }

    std::shared_ptr<FenceSwitch> fenceSwitch = std::make_shared<FenceSwitch>();
};

// One pick event as a handler received it: "press", "release" or "click" at x.
struct SeenPick {
    std::string what;
    float x;
    PickResult<float> result;
};

// 3DBenchy framed by a camera in a 640 x 480 view, whose renderer's log lines are kept.
class ViewRendererTrouble : public ::testing::Test {
protected:
    void start(GraphicsLayer* madeLayer, const QSurfaceFormat* format)
    {
        mesh = viewtest::loadBenchy();
        ASSERT_TRUE(mesh);
        model = std::make_unique<Model<float>>(mesh, matcap);
        previousLogger = spdlog::default_logger();
        spdlog::set_default_logger(log.logger());
        view = std::make_unique<QQuickView>();
        if (format)
            view->setFormat(*format);
        view->resize(kFailureViewWidth, kFailureViewHeight);
        layer = madeLayer;
        layer->setParent(view->contentItem());
        layer->setParentItem(view->contentItem());
        layer->setSize(QSizeF(kFailureViewWidth, kFailureViewHeight));
        layer->rendererInitialized.connect([this](const GraphicsLayer*, const GraphicsRendererInitializedInfo&) { ++initMessages; });
        QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [this] { ++frames; }, Qt::DirectConnection);
        const std::pair<const char*, PickHandler<float>::EventSignal PickHandler<float>::*> layerSignals[] = {
            {"press", &PickHandler<float>::mousePress},
            {"release", &PickHandler<float>::mouseRelease},
            {"click", &PickHandler<float>::mouseClick}};
        for (const auto& [what, signal] : layerSignals)
            (layer->pickHandler().*signal).connect([this, name = std::string(what)](PickEvent<float>& e) {
                seen.push_back({name, e.x, e.result});
            });
        // The model takes the presses that hit it.
        model->pickHandler().mousePress.connect([this](PickEvent<float>& e) {
            seen.push_back({"model press", e.x, e.result});
            e.accepted = true;
        });

        const auto sphere = mesh->computeBS();
        camera.setViewport(&layer->defaultViewport());
        viewtest::frameSphere(camera, sphere);
        layer->add(&camera);
        layer->add(model.get());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return frames > 0; }, 30000));
        nextFrame();
    }

    void TearDown() override
    {
        camera.setViewport(nullptr);
        if (layer && view) {
            layer->remove(model.get());
            layer->remove(&camera);
        }
        view.reset();
        if (previousLogger)
            spdlog::set_default_logger(previousLogger);
    }

    void nextFrame()
    {
        const int seenFrames = frames;
        layer->forceRenderFrame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames > seenFrames; }, 30000));
    }

    // Picks are answered in the frames: two more frames, and what they queued handled, and an
    // answer still to come would have come.
    void answersSettle()
    {
        nextFrame();
        nextFrame();
        bool handled = false;
        QMetaObject::invokeMethod(view.get(), [&handled] { handled = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(QTest::qWaitFor([&handled] { return handled; }, 30000)) << "the queued events were not handled";
    }

    void click(QPointF at)
    {
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, at, view->mapToGlobal(at.toPoint()), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(view.get(), &event);
        }
    }

    // A window point well inside the drawn model: every pixel 9 px around it differs from the corner's.
    QPointF pointOnTheDrawnModel()
    {
        nextFrame();
        const QImage picture = view->grabWindow().convertToFormat(QImage::Format_RGB32);
        const QRgb background = picture.pixel(0, 0);
        for (int y = 12; y < picture.height() - 12; y += 3)
            for (int x = 12; x < picture.width() - 12; x += 3) {
                bool inside = true;
                for (int dy = -9; dy <= 9 && inside; dy += 3)
                    for (int dx = -9; dx <= 9 && inside; dx += 3)
                        inside = picture.pixel(x + dx, y + dy) != background;
                if (inside)
                    return QPointF(x, y);
            }
        return QPointF(-1, -1);
    }

    std::shared_ptr<GraphMesh<float>> mesh;
    std::shared_ptr<Image> matcap = std::make_shared<BitmapImage>(
        DynamicArray<glm::vec4>{glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f)}, 2, 2, 1);
    std::unique_ptr<Model<float>> model;
    test::CapturingLogger log{"view-trouble"};
    std::shared_ptr<spdlog::logger> previousLogger;
    std::unique_ptr<QQuickView> view;
    GraphicsLayer* layer = nullptr;
    Camera<float> camera;
    std::vector<SeenPick> seen;
    std::atomic<int> frames{0};
    int initMessages = 0;
};

TEST_F(ViewRendererTrouble, ARendererThatCannotStartDrawsNothingAndAnswersEveryPickWithAMiss)
{
    // A compatibility-profile context: not the 4.0 core one the renderer needs.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    ASSERT_NO_FATAL_FAILURE(start(new GraphicsLayer(), &format));
    ASSERT_NE(view->openglContext(), nullptr);
    const QSurfaceFormat got = view->openglContext()->format();
    ASSERT_FALSE(got.profile() == QSurfaceFormat::CoreProfile && got.version() >= qMakePair(4, 0))
        << "the driver gave a context the renderer can use";

    EXPECT_EQ(log.count("OpenGL functions cannot be loaded!"), 1);
    // A window colour that no cleared or untouched framebuffer has by chance.
    view->setColor(QColor(40, 90, 160));
    nextFrame();
    nextFrame();
    EXPECT_EQ(initMessages, 0) << "no device was reported";

    // Nothing drawn: the whole window has the window's colour.
    const QImage picture = view->grabWindow().convertToFormat(QImage::Format_RGB32);
    test::saveScreenshot(picture, "view/renderer-failed.png");
    const QRgb windowColour = view->color().rgb();
    int otherPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            otherPixels += picture.pixel(x, y) != windowColour ? 1 : 0;
    EXPECT_EQ(otherPixels, 0);

    // Where the model would be and on empty space: each request answered once, in order, missed.
    const glm::vec3 centre = camera.project(mesh->computeBS().center, glm::vec4(0, 0, kFailureViewWidth, kFailureViewHeight));
    const QPointF onModel(std::round(centre.x), std::round(kFailureViewHeight - centre.y));
    click(onModel);
    click(QPointF(3, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 6; }, 30000));
    // A request answered twice would be answered again in a later frame.
    answersSettle();
    const char* const order[] = {"press", "release", "click"};
    ASSERT_EQ(seen.size(), 6u);
    const PickResult<float> missed = missedPickResult();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].what, order[i % 3]) << i;
        // The centre of the pixel under the cursor.
        EXPECT_FLOAT_EQ(seen[i].x, i < 3 ? float(onModel.x()) + 0.5f : 3.5f) << i;
        EXPECT_FALSE(seen[i].result.hit) << i;
        EXPECT_EQ(seen[i].result.model, nullptr) << i;
        EXPECT_EQ(seen[i].result.normal, missed.normal) << i;
    }

    // The scene keeps changing and the view is resized and torn down without a crash.
    Model<float> other(mesh, matcap);
    layer->add(&other);
    view->resize(kFailureViewWidth / 2, kFailureViewHeight / 2);
    layer->setSize(QSizeF(kFailureViewWidth / 2, kFailureViewHeight / 2));
    nextFrame();
    layer->remove(&other);
    nextFrame();
    EXPECT_EQ(log.count("OpenGL functions cannot be loaded!"), 1) << "the renderer is not retried every frame";
}

TEST_F(ViewRendererTrouble, AReadBackThatTimesOutAnswersEveryPickOnceInOrderWithNoHit)
{
    auto* switched = new FenceSwitchedLayer();
    const std::shared_ptr<FenceSwitch> fence = switched->fenceSwitch;
    ASSERT_NO_FATAL_FAILURE(start(switched, nullptr));
    ASSERT_TRUE(QTest::qWaitFor([this] { return initMessages > 0 && viewtest::meshesOnDevice(*layer); }, 60000));
    nextFrame();
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewtest::showsItsScene(*layer); }, 60000));
    const QPointF onModel = pointOnTheDrawnModel();
    ASSERT_GE(onModel.x(), 0.0) << "the model was not drawn";

    // With the read-back in time the point hits the model (the model takes the press).
    click(onModel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, 30000));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].what, "model press");
    EXPECT_TRUE(seen[0].result.hit);
    EXPECT_EQ(seen[0].result.model, model.get());

    // Every wait times out: two clicks on the model and one beside it, six events, all missed.
    seen.clear();
    fence->timeOut = true;
    click(onModel);
    click(onModel + QPointF(2, 0));
    click(QPointF(3, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 9; }, 30000));
    answersSettle();
    ASSERT_EQ(seen.size(), 9u);
    const float xs[] = {float(onModel.x()) + 0.5f, float(onModel.x() + 2) + 0.5f, 3.5f};
    const char* const order[] = {"press", "release", "click"};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].what, order[i % 3]) << i;
        EXPECT_FLOAT_EQ(seen[i].x, xs[i / 3]) << i;
        EXPECT_FALSE(seen[i].result.hit) << i << ": a read-back that timed out is no hit";
        EXPECT_EQ(seen[i].result.model, nullptr) << i;
    }
    EXPECT_GE(fence->timedOut.load(), 6) << "each request waited on the fence";

    // Once the driver answers in time again, the same point hits again.
    seen.clear();
    fence->timeOut = false;
    click(onModel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, 30000));
    EXPECT_EQ(seen[0].what, "model press");
    EXPECT_TRUE(seen[0].result.hit);
    EXPECT_EQ(seen[0].result.model, model.get());

    // A driver that takes seconds to finish (the software rasteriser of a loaded machine) still
    // answers: the click hits the model, late, never as a miss.
    seen.clear();
    fence->timedOut = 0;
    fence->finishMs = 1500;
    click(onModel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, 60000));
    fence->finishMs = 0;
    EXPECT_EQ(seen[0].what, "model press");
    EXPECT_TRUE(seen[0].result.hit);
    EXPECT_EQ(seen[0].result.model, model.get());
    EXPECT_EQ(fence->timedOut.load(), 0) << "no read-back of a slow driver timed out";
    const std::vector<std::string> problems = log.problems();
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first: " << (problems.empty() ? "" : problems.front());
    // Nor a GL error on the renderer's own logger, whose device checks every call.
    const auto renderLines = tarn::log::getBuffer("render");
    ASSERT_TRUE(renderLines);
    for (const std::string& line : renderLines->last_formatted(0))
        EXPECT_EQ(line.find("] [error] "), std::string::npos) << line;
}

} // namespace
} // namespace tarn::_3d
