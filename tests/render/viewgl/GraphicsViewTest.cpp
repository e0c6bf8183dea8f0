#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQuickView>
#include <QThread>
#include <QtTest/QTest>

#include "mesh/io/TopologyRepair.h"
#include "core/Any.h"
#include "render/scene/Model.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/images/BitmapImage.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelPasses.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "render/view/GraphicsLayer.h"
#include "render/viewgl/ViewTestScene.h"

namespace tarn::_3d {
namespace {

using ModelF = Model<float>;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A pixel is covered when its centre lies inside a projected triangle; rows from the bottom.
std::vector<std::uint8_t> coverageMask(const GraphMesh<float>& mesh, const Camera<float>& camera)
{
    std::vector<std::uint8_t> mask(kWidth * kHeight, 0);
    const glm::vec4 viewport(0, 0, kWidth, kHeight);
    const auto& graph = *mesh.graph();
    for (const auto face : graph.faces()) {
        glm::vec2 p[3];
        int i = 0;
        for (const auto vertex : graph.fv_range(face)) {
            if (i < 3)
                p[i] = glm::vec2(camera.project(graph.point(vertex), viewport));
            ++i;
        }
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (area == 0.0f)
            continue;
        const int x0 = std::max(0, int(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
        const int x1 = std::min(kWidth - 1, int(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
        const int y0 = std::max(0, int(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
        const int y1 = std::min(kHeight - 1, int(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 c(float(x) + 0.5f, float(y) + 0.5f);
                const auto edge = [&](glm::vec2 a, glm::vec2 b) { return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y); };
                const float e0 = edge(p[0], p[1]) / area;
                const float e1 = edge(p[1], p[2]) / area;
                const float e2 = edge(p[2], p[0]) / area;
                if (e0 >= 0 && e1 >= 0 && e2 >= 0)
                    mask[y * kWidth + x] = 1;
            }
        }
    }
    return mask;
}

bool nearMaskEdge(const std::vector<std::uint8_t>& mask, int x, int y)
{
    const std::uint8_t here = mask[y * kWidth + x];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight && mask[ny * kWidth + nx] != here)
                return true;
        }
    return false;
}

std::string screenshotPath(const std::string& name)
{
    const QString dir = QString::fromUtf8(TARN_SCREENSHOT_DIR) + "/view";
    QDir().mkpath(dir);
    return (dir + "/" + QString::fromStdString(name)).toStdString();
}

class GraphicsView : public ::testing::Test {
protected:
    void SetUp() override
    {
        mesh = viewtest::loadBenchy();
        ASSERT_TRUE(mesh);
        view = std::make_unique<QQuickView>();
        view->resize(kWidth, kHeight);
        layer = new GraphicsLayer(view->contentItem());
        layer->setSize(QSizeF(kWidth, kHeight));
        layer->rendererInitialized.connect([this](const GraphicsLayer*, const GraphicsRendererInitializedInfo& info) {
            initInfo = info;
            ++initMessages;
        });
        QObject::connect(layer, &GraphicsLayer::updates, layer, [this] { renderThread = QThread::currentThread(); },
                         Qt::DirectConnection);
        QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [this] { ++frames; }, Qt::DirectConnection);

        // A white light image: the model shows its own colour.
        matcap = std::make_shared<BitmapImage>(DynamicArray<glm::vec4>{glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f)},
                                               2, 2, 1);
        model = std::make_unique<ModelF>(mesh, matcap);
        const auto sphere = mesh->computeBS();
        camera.setViewport(&layer->defaultViewport());
        viewtest::frameSphere(camera, sphere);
        layer->add(&camera);
        layer->add(model.get());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return initMessages > 0 && frames > 1; }, 20000));
    }

    void TearDown() override
    {
        // The camera follows the layer's viewport, which goes with the view.
        camera.setViewport(nullptr);
        if (layer) {
            layer->remove(model.get());
            layer->remove(&camera);
        }
        view.reset();
    }

    // Waits until the frame that follows now has been shown.
    void nextFrame()
    {
        const int seen = frames;
        layer->forceRenderFrame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames > seen; }, 30000));
    }

    void sendMouse(QEvent::Type type, QPointF position, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, position, position, view->mapToGlobal(position.toPoint()), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }

    std::shared_ptr<GraphMesh<float>> mesh;
    std::shared_ptr<Image> matcap;
    std::unique_ptr<QQuickView> view;
    GraphicsLayer* layer = nullptr;
    Camera<float> camera;
    std::unique_ptr<ModelF> model;
    GraphicsRendererInitializedInfo initInfo;
    std::atomic<int> frames{0};
    int initMessages = 0;
    std::atomic<QThread*> renderThread{nullptr};
};

TEST_F(GraphicsView, RunsOnItsOwnRenderThreadAndReportsTheDevice)
{
    EXPECT_EQ(initMessages, 1);
    EXPECT_FALSE(initInfo.vendorName.empty());
    EXPECT_FALSE(initInfo.deviceName.empty());
    EXPECT_FALSE(initInfo.versionName.empty());
    EXPECT_FALSE(initInfo.shadingLanguageVersionName.empty());
    ASSERT_NE(renderThread.load(), nullptr);
    EXPECT_NE(renderThread.load(), QThread::currentThread()) << "Qt Quick chose a render loop without a render thread";
}

TEST_F(GraphicsView, TheGrabbedWindowShowsTheModelWhereItsTrianglesProject)
{
    nextFrame();
    const QImage picture = view->grabWindow().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.width(), kWidth);
    picture.save(QString::fromStdString(screenshotPath("benchy.png")));
    const auto mask = coverageMask(*mesh, camera);
    const QRgb background = picture.pixel(0, 0);
    for (const QPoint corner : {QPoint(0, 0), QPoint(kWidth - 1, 0), QPoint(0, kHeight - 1), QPoint(kWidth - 1, kHeight - 1)})
        EXPECT_EQ(picture.pixel(corner), background);
    int checked = 0;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (nearMaskEdge(mask, x, y))
                continue;
            ++checked;
            const bool covered = mask[y * kWidth + x] != 0;
            const bool drawn = picture.pixel(x, kHeight - 1 - y) != background;
            wrong += covered != drawn ? 1 : 0;
        }
    }
    EXPECT_GT(checked, kWidth * kHeight / 2);
    EXPECT_EQ(wrong, 0) << "of " << checked << " pixels";
}

TEST_F(GraphicsView, PicksTheModelUnderTheCursorAndNothingOnEmptySpace)
{
    const auto mask = coverageMask(*mesh, camera);
    // A covered pixel well inside the silhouette: the one with the most covered neighbours in 9 px.
    QPoint inside(-1, -1);
    for (int y = 10; y < kHeight - 10 && inside.x() < 0; y += 3)
        for (int x = 10; x < kWidth - 10 && inside.x() < 0; x += 3) {
            bool all = true;
            for (int dy = -9; dy <= 9 && all; dy += 3)
                for (int dx = -9; dx <= 9 && all; dx += 3)
                    all = mask[(y + dy) * kWidth + x + dx] != 0;
            if (all)
                inside = QPoint(x, y);
        }
    ASSERT_GE(inside.x(), 0);

    std::vector<PickEvent<float>> clicks;
    model->pickHandler().mouseClick.connect([&](PickEvent<float>& e) {
        clicks.push_back(e);
        e.accepted = true;
    });
    std::vector<PickEvent<float>> sceneClicks;
    layer->pickHandler().mouseClick.connect([&](PickEvent<float>& e) { sceneClicks.push_back(e); });

    const QPointF onModel(inside.x() + 0.5, kHeight - 1 - inside.y() + 0.5);
    sendMouse(QEvent::MouseButtonPress, onModel, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, onModel, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clicks.empty(); }, 30000));
    const auto& hit = clicks.front().result;
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.model, model.get());
    EXPECT_GT(glm::dot(hit.normal, camera.position() - hit.position), 0.0f) << "the face looks at the camera";
    EXPECT_LT(glm::length(hit.position - mesh->computeBS().center), mesh->computeBS().radius * 1.01f);
    EXPECT_TRUE(sceneClicks.empty()) << "the model accepted the click";

    const QPointF empty(2.5, 2.5);
    sendMouse(QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sceneClicks.empty(); }, 30000));
    const auto& miss = sceneClicks.front().result;
    EXPECT_FALSE(miss.hit);
    EXPECT_EQ(miss.model, nullptr);
    EXPECT_EQ(miss.normal, glm::vec3(0, 0, 1));
}

TEST_F(GraphicsView, AShortMoveClicksALongerOneDrags)
{
    int clicks = 0;
    int moves = 0;
    int releases = 0;
    layer->pickHandler().mouseClick.connect([&](PickEvent<float>&) { ++clicks; });
    layer->pickHandler().mouseMove.connect([&](PickEvent<float>&) { ++moves; });
    layer->pickHandler().mouseRelease.connect([&](PickEvent<float>&) { ++releases; });
    struct Case {
        double dx;
        int clicks;
        int moves;
    };
    const Case cases[] = {{1.5, 1, 0}, {3.0, 0, 1}};
    for (const auto& c : cases) {
        clicks = moves = releases = 0;
        const QPointF at(20.0, 20.0);
        sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseMove, at + QPointF(c.dx, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, at + QPointF(c.dx, 0), Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return releases > 0; }, 30000)) << c.dx;
        QTest::qWait(50);
        EXPECT_EQ(clicks, c.clicks) << c.dx;
        EXPECT_EQ(moves, c.moves) << c.dx;
    }
}

TEST_F(GraphicsView, HoverHighlightsTheModelUnderTheCursor)
{
    int entered = 0;
    model->pickHandler().mouseHoverEnter.connect([&](PickEvent<float>& e) {
        ++entered;
        auto technique = std::dynamic_pointer_cast<ModelTechnique>(e.result.model->technique());
        if (technique)
            technique->set<ModelPass>("Color", Any(glm::vec4(1.0f, 0.45f, 0.0f, 1.0f)));
    });
    const auto mask = coverageMask(*mesh, camera);
    QPoint inside;
    for (int y = 0; y < kHeight && inside.isNull(); y += 4)
        for (int x = 0; x < kWidth && inside.isNull(); x += 4)
            if (mask[y * kWidth + x] && !nearMaskEdge(mask, x, y))
                inside = QPoint(x, kHeight - 1 - y);
    QTest::mouseMove(view.get(), QPoint(5, 5));
    QTest::mouseMove(view.get(), inside);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered > 0; }, 30000));
    nextFrame();
    nextFrame();
    const QImage picture = view->grabWindow();
    picture.save(QString::fromStdString(screenshotPath("pick-hover.png")));
    const QColor colour = picture.pixelColor(inside);
    EXPECT_GT(colour.red(), colour.blue()) << "the hovered model is drawn in its highlight colour";
}

TEST_F(GraphicsView, AModelAddedRemovedAndAddedAgainInOneFrameIsDrawnOnce)
{
    ModelF other(mesh, matcap);
    layer->add(&other);
    layer->remove(&other);
    layer->add(&other);
    nextFrame();
    nextFrame();
    int pickable = 0;
    for (Entity* entity : layer->ecsEngine()->entities())
        pickable += entity->has<PickingComponent>() && entity->component<PickingComponent>()->model == &other ? 1 : 0;
    EXPECT_EQ(pickable, 1);
    layer->remove(&other);
    nextFrame();
}

TEST_F(GraphicsView, DestroyingTheViewLeavesLiveModelsUntouched)
{
    auto technique = model->technique();
    camera.setViewport(nullptr);
    view.reset();
    layer = nullptr;
    model->setVisible(false);
    mesh->changed(mesh.get());
    technique->changed(technique.get());
    auto* child = new ModelF(model.get(), nullptr, nullptr);
    delete child;
    camera.viewportChanged(&camera);
    SUCCEED();
}

} // namespace
} // namespace tarn::_3d
