#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQuickView>
#include <QThread>
#include <QtTest/QTest>

#include "mesh/io/TopologyRepair.h"
#include "core/Any.h"
#include "render/scene/AssetManager.h"
#include "render/scene/Model.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/images/BitmapImage.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/SimpleMeshes.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/PickPasses.h"
#include "render/scene/techniques/TechniqueCatalogue.h"
#include "render/scene/techniques/ModelPasses.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "render/view/GraphicsLayer.h"
#include "render/view/GraphicsLayerLink.h"
#include "render/support/MeshTriangles.h"
#include "render/support/SilhouetteMask.h"
#include "render/viewgl/ViewTestScene.h"

namespace tarn::_3d {
namespace {

using ModelF = Model<float>;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Where Benchy shows in the window, rows from the top, with a band of one pixel along its edge.
test::SilhouetteMask benchyMask(const GraphMesh<float>& mesh, const Model<float>& model, const Camera<float>& camera)
{
    const glm::vec4 viewport(0, 0, kWidth, kHeight);
    return test::silhouetteMask(camera.viewProjection(viewport), viewport,
                                test::worldTriangles(mesh, model.absoluteTransform().matrix()), kWidth, kHeight, 1);
}

// A point well inside the mask (off its edge band), null when it covers none.
QPoint pointInside(const test::SilhouetteMask& mask)
{
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4)
            if (mask.covers(x, y) && !mask.inBand(x, y))
                return QPoint(x, y);
    return {};
}

// Loads a 4 x 4 image of one colour into the image and has the view take it.
void loadPlainImage(Image& image, const glm::vec4& colour)
{
    DynamicArray<glm::vec4> texels;
    for (int i = 0; i < 16; ++i)
        texels.push_back(colour);
    std::stringstream bytes;
    BitmapImage(texels, 4, 4, 1).save(bytes, false);
    image.load(bytes, false);
    image.update();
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
        // A click on empty space still answers with a point under the cursor.
        layer->defaultViewport().setPickEmptySpace(true);
        camera.setViewport(&layer->defaultViewport());
        viewtest::frameSphere(camera, sphere);
        layer->add(&camera);
        layer->add(model.get());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return initMessages > 0 && frames > 1 && viewtest::meshesOnDevice(*layer); }, 60000));
        nextFrame();
        ASSERT_TRUE(QTest::qWaitFor([this] { return viewtest::showsItsScene(*layer); }, 60000));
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
    const auto mask = benchyMask(*mesh, *model, camera);
    const QRgb background = picture.pixel(0, 0);
    for (const QPoint corner : {QPoint(0, 0), QPoint(kWidth - 1, 0), QPoint(0, kHeight - 1), QPoint(kWidth - 1, kHeight - 1)})
        EXPECT_EQ(picture.pixel(corner), background);
    QImage empty(picture.size(), picture.format());
    empty.fill(background);
    const auto comparison = test::compareAroundSilhouette(mask, picture, empty);
    EXPECT_GT(comparison.insidePixels + comparison.outsidePixels, kWidth * kHeight / 2);
    EXPECT_GT(comparison.insidePixels, 1000);
    EXPECT_EQ(comparison.insideDiffering, comparison.insidePixels) << "every pixel inside shows the model";
    EXPECT_EQ(comparison.outsideDiffering, 0) << "no pixel outside does";
}

TEST_F(GraphicsView, PicksTheModelUnderTheCursorAndNothingOnEmptySpace)
{
    const auto mask = benchyMask(*mesh, *model, camera);
    // A covered pixel well inside the silhouette: all its neighbours up to 9 px away are covered.
    QPoint inside(-1, -1);
    for (int y = 10; y < kHeight - 10 && inside.x() < 0; y += 3)
        for (int x = 10; x < kWidth - 10 && inside.x() < 0; x += 3) {
            bool all = true;
            for (int dy = -9; dy <= 9 && all; dy += 3)
                for (int dx = -9; dx <= 9 && all; dx += 3)
                    all = mask.covers(x + dx, y + dy);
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

    const QPointF onModel(inside.x() + 0.5, inside.y() + 0.5);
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

// A press and a hover at one place pick the pixel under the cursor, the same one, wherever in the
// pixel the cursor is: across Benchy's left edge, the model answers exactly at the pixels whose
// centres its triangles cover (what a single-sample picture shows).
TEST_F(GraphicsView, AClickAndAHoverAtOnePlaceHitThePixelUnderTheCursor)
{
    const auto mask = benchyMask(*mesh, *model, camera);
    const auto drawn = [&](int x, int y) { return mask.covers(x, y); };
    // A row where the silhouette starts with three pixels outside before it and three inside after.
    QPoint edge(-1, -1);
    for (int y = kHeight / 3; y < 2 * kHeight / 3 && edge.x() < 0; ++y)
        for (int x = 4; x < kWidth - 4 && edge.x() < 0; ++x)
            if (!drawn(x - 3, y) && !drawn(x - 2, y) && !drawn(x - 1, y) && drawn(x, y) && drawn(x + 1, y) && drawn(x + 2, y)
                && drawn(x, y - 1) && drawn(x, y + 1) && !drawn(x - 1, y - 1) && !drawn(x - 1, y + 1))
                edge = QPoint(x, y);
    ASSERT_GE(edge.x(), 0);

    std::vector<PickEvent<float>> hovers;
    std::vector<PickEvent<float>> presses;
    layer->pickHandler().mouseHoverMove.connect([&](PickEvent<float>& e) { hovers.push_back(e); });
    layer->pickHandler().mousePress.connect([&](PickEvent<float>& e) { presses.push_back(e); });
    // The cursor enters the view first: the moves after it are hover moves.
    sendMouse(QEvent::MouseMove, QPointF(1.5, 1.5), Qt::NoButton, Qt::NoButton);
    // Across the edge, off the pixel centres: halves that rounding would take to the next pixel.
    for (int dx = -2; dx <= 1; ++dx) {
        const QPointF at(edge.x() + dx + 0.7, edge.y() + 0.3);
        SCOPED_TRACE(dx);
        const std::size_t hovered = hovers.size();
        sendMouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hovers.size() > hovered; }, 30000));
        const std::size_t pressed = presses.size();
        sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return presses.size() > pressed; }, 30000));
        const bool shown = drawn(edge.x() + dx, edge.y());
        EXPECT_EQ(hovers.back().result.model, presses.back().result.model) << "the click hits what the hover showed";
        EXPECT_EQ(presses.back().result.model == model.get(), shown) << "the pixel under the cursor";
        EXPECT_EQ(hovers.back().x, presses.back().x);
        EXPECT_EQ(hovers.back().y, presses.back().y);
    }
}

// The pick images are drawn around the points picked only: a pick far from the last one, and one
// after the scene changed, still answers with what is under its own point.
// Presses taken over in one frame are drawn into the pick images together: points further apart
// than the images' usual square are each answered with what lies under them.
TEST_F(GraphicsView, PressesFarApartInOneFrameAreEachAnsweredRight)
{
    const auto mask = benchyMask(*mesh, *model, camera);
    const QPoint onModel = pointInside(mask);
    ASSERT_FALSE(onModel.isNull());
    // The corner farthest from the model's point: more than 256 pixels off on both axes.
    const QPoint far(onModel.x() < kWidth / 2 ? kWidth - 3 : 2, onModel.y() < kHeight / 2 ? kHeight - 3 : 2);
    ASSERT_GT(std::abs(far.x() - onModel.x()), 256);
    ASSERT_FALSE(mask.covers(far.x(), far.y()));

    std::vector<PickEvent<float>> presses;
    model->pickHandler().mousePress.connect([&](PickEvent<float>& e) {
        presses.push_back(e);
        e.accepted = true;
    });
    layer->pickHandler().mousePress.connect([&](PickEvent<float>& e) { presses.push_back(e); });
    // Both before the next frame takes them over.
    for (const QPoint& at : {onModel, far, onModel}) {
        const QPointF point(at.x() + 0.5, at.y() + 0.5);
        sendMouse(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses.size() >= 3; }, 30000));
    EXPECT_EQ(presses[0].result.model, model.get());
    EXPECT_EQ(presses[1].result.model, nullptr) << "empty space in the far corner";
    EXPECT_EQ(presses[2].result.model, model.get());
}

TEST_F(GraphicsView, PicksFarApartAndAfterAChangeAnswerWhatIsUnderEachPoint)
{
    const auto mask = benchyMask(*mesh, *model, camera);
    // Covered points well inside the silhouette, the first and the last in row order: far apart.
    std::vector<QPoint> inside;
    for (int y = 10; y < kHeight - 10; y += 2)
        for (int x = 10; x < kWidth - 10; x += 2) {
            bool all = true;
            for (int dy = -6; dy <= 6 && all; dy += 3)
                for (int dx = -6; dx <= 6 && all; dx += 3)
                    all = mask.covers(x + dx, y + dy);
            if (all)
                inside.push_back(QPoint(x, y));
        }
    ASSERT_GE(inside.size(), 2u);
    const QPoint first = inside.front();
    const QPoint last = inside.back();
    ASSERT_GT((last - first).manhattanLength(), 120) << "farther apart than the pick images' margin";

    std::vector<PickEvent<float>> presses;
    model->pickHandler().mousePress.connect([&](PickEvent<float>& e) {
        presses.push_back(e);
        e.accepted = true;
    });
    layer->pickHandler().mousePress.connect([&](PickEvent<float>& e) { presses.push_back(e); });
    const auto pressAt = [&](QPoint at) {
        const std::size_t before = presses.size();
        const QPointF point(at.x() + 0.5, at.y() + 0.5);
        sendMouse(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return presses.size() > before; }, 30000));
        return presses.empty() ? nullptr : presses.back().result.model;
    };
    EXPECT_EQ(pressAt(first), model.get());
    EXPECT_EQ(pressAt(last), model.get()) << "far from the last pick";
    EXPECT_EQ(pressAt(QPoint(2, 2)), nullptr) << "empty space in a corner";
    EXPECT_EQ(pressAt(first), model.get());

    // The model moves out of the picture: the same point now finds nothing.
    model->setTransform(Transform<float>(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 50.0f * mesh->computeBS().radius))));
    nextFrame();
    EXPECT_EQ(pressAt(first), nullptr) << "the pick images follow the scene";
}

// A large model is drawn once its arrays, built aside, are on the device; a click on it before
// then waits for it and hits it, never the empty space it still shows.
TEST_F(GraphicsView, AClickOnAModelStillBeingBuiltHitsItOnceItIsThere)
{
    const auto mask = benchyMask(*mesh, *model, camera);
    QPoint inside(-1, -1);
    for (int y = 10; y < kHeight - 10 && inside.x() < 0; y += 3)
        for (int x = 10; x < kWidth - 10 && inside.x() < 0; x += 3)
            if (mask.covers(x, y) && mask.covers(x - 6, y) && mask.covers(x + 6, y) && mask.covers(x, y - 6) && mask.covers(x, y + 6))
                inside = QPoint(x, y);
    ASSERT_GE(inside.x(), 0);
    // The same shape in a new mesh, in place of the first: its arrays are built anew.
    layer->remove(model.get());
    auto rebuilt = std::make_shared<GraphMesh<float>>(*mesh);
    ModelF late(rebuilt, matcap);
    layer->add(&late);
    std::vector<PickEvent<float>> presses;
    late.pickHandler().mousePress.connect([&](PickEvent<float>& e) {
        presses.push_back(e);
        e.accepted = true;
    });
    layer->pickHandler().mousePress.connect([&](PickEvent<float>& e) { presses.push_back(e); });
    const QPointF at(inside.x() + 0.5, inside.y() + 0.5);
    sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presses.empty(); }, 60000));
    EXPECT_TRUE(presses.front().result.hit);
    EXPECT_EQ(presses.front().result.model, &late) << "the press waited for the model";
    EXPECT_TRUE(viewtest::meshesOnDevice(*layer));
    layer->remove(&late);
}

// Empty space answers with a world point on the ray through the cursor, as a click on a model does.
TEST_F(GraphicsView, AnEmptySpacePickGivesAWorldPointOnTheRayUnderTheCursor)
{
    std::vector<PickEvent<float>> clicks;
    layer->pickHandler().mouseClick.connect([&](PickEvent<float>& e) { clicks.push_back(e); });
    const QPointF at(30.5, 40.5);
    sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clicks.empty(); }, 30000));
    const PickResult<float>& miss = clicks.front().result;
    EXPECT_FALSE(miss.hit);
    EXPECT_EQ(miss.model, nullptr);
    ASSERT_TRUE(std::isfinite(miss.position.x) && std::isfinite(miss.position.y) && std::isfinite(miss.position.z));
    ASSERT_NEAR(glm::length(miss.rayDirection), 1.0f, 1e-4f);
    // On the ray, in front of the eye, and drawn at the cursor.
    const glm::vec3 offset = miss.position - miss.rayOrigin;
    const float scale = glm::length(camera.position()) + 1.0f;
    EXPECT_LT(glm::length(offset - glm::dot(offset, miss.rayDirection) * miss.rayDirection), 1e-4f * scale);
    EXPECT_GT(glm::dot(miss.position - camera.position(), camera.forward()), 0.0f);
    const glm::vec3 window = camera.project(miss.position, glm::vec4(0, 0, kWidth, kHeight));
    EXPECT_NEAR(window.x, 30.5f, 0.05f);
    EXPECT_NEAR(window.y, kHeight - 40.5f, 0.05f);
}

// A line drawn wide is picked with the normal its pick pass gives, (0, 0, 1), not what the raw
// vector decodes to.
TEST_F(GraphicsView, AWideLineIsPickedWithItsOwnNormal)
{
    const auto sphere = mesh->computeBS();
    // Across the view between the camera and Benchy.
    const glm::vec3 middle = glm::mix(sphere.center, camera.position(), 0.5f);
    const glm::vec3 across = camera.right() * (0.3f * sphere.radius);
    auto technique = AssetManager::create<ContourTechnique>();
    technique->set<WideLinePass>("LineWidth", Any(9.0f));
    technique->set<WideLinePickPass>("LineWidth", Any(9.0f));
    ModelF line;
    line.setMesh(std::make_shared<LineMesh<float>>(std::vector<glm::vec3>{middle - across, middle + across}));
    line.setTechnique(technique);
    std::vector<PickEvent<float>> presses;
    line.pickHandler().mousePress.connect([&](PickEvent<float>& e) {
        presses.push_back(e);
        e.accepted = true;
    });
    layer->add(&line);
    nextFrame();
    const glm::vec3 window = camera.project(middle, glm::vec4(0, 0, kWidth, kHeight));
    const QPointF at(std::floor(window.x) + 0.5, kHeight - 1 - std::floor(window.y) + 0.5);
    sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    const bool answered = QTest::qWaitFor([&] { return !presses.empty(); }, 30000);
    layer->remove(&line);
    nextFrame();
    ASSERT_TRUE(answered);
    const PickResult<float>& hit = presses.front().result;
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.model, &line);
    EXPECT_EQ(hit.face, 0u);
    EXPECT_LT(glm::distance(hit.normal, glm::vec3(0.0f, 0.0f, 1.0f)), 0.01f)
        << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
}

// The light image is replaced by one of another size: the model's texture set is made again with
// the new device image, and the next frame shows it.
TEST_F(GraphicsView, AReplacedImageShowsInTheNextFrame)
{
    const QPoint inside = pointInside(benchyMask(*mesh, *model, camera));
    ASSERT_FALSE(inside.isNull());
    nextFrame();
    const QColor before = view->grabWindow().pixelColor(inside);

    loadPlainImage(*matcap, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(matcap->width(), 4u);
    nextFrame();
    nextFrame();
    const QImage picture = view->grabWindow();
    picture.save(QString::fromStdString(screenshotPath("replaced-image.png")));
    const QColor after = picture.pixelColor(inside);
    EXPECT_GT(after.red(), after.green() + 40) << "lit by the red image now";
    EXPECT_LT(after.green(), before.green());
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
        // The click, if any, is told right after the release, in the same answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return releases > 0; }, 30000)) << c.dx;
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
    const auto mask = benchyMask(*mesh, *model, camera);
    QPoint inside;
    for (int y = 0; y < kHeight && inside.isNull(); y += 4)
        for (int x = 0; x < kWidth && inside.isNull(); x += 4)
            if (mask.covers(x, y) && !mask.inBand(x, y))
                inside = QPoint(x, y);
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

// The renderer's way back to its layer reaches a whole layer or nothing: a request made after the
// layer went (as the render thread may make while the window closes) does nothing.
TEST(GraphicsLayerLink, RequestsReachTheLayerUntilItGoes)
{
    auto* layer = new GraphicsLayer();
    int requests = 0;
    QObject::connect(layer, &GraphicsLayer::updates, [&requests] { ++requests; });
    const std::shared_ptr<GraphicsLayerLink> link = layer->sharedLink();
    link->requestUpdates();
    EXPECT_EQ(requests, 1);
    delete layer;
    link->requestUpdates();
    EXPECT_EQ(requests, 1);
}

// A held scene keeps its picture through the window's next frame (no render of the scene in it),
// then draws what changed meanwhile; a second hold after the first ends holds again.
TEST_F(GraphicsView, AHeldSceneWaitsForTheWindowsNextFrameThenDrawsItsChange)
{
    const QPoint inside = pointInside(benchyMask(*mesh, *model, camera));
    ASSERT_FALSE(inside.isNull());
    nextFrame();
    const QColor before = view->grabWindow().pixelColor(inside);
    std::atomic<int> renders{0};
    // The scene renders each window frame swapped had seen when it was swapped.
    std::mutex mutex;
    std::vector<int> rendersAtSwaps;
    QObject context;
    QObject::connect(layer, &GraphicsLayer::updates, &context, [&] { ++renders; }, Qt::DirectConnection);
    QObject::connect(view.get(), &QQuickWindow::frameSwapped, &context, [&] {
        const std::lock_guard lock(mutex);
        rendersAtSwaps.push_back(renders.load());
    }, Qt::DirectConnection);
    const auto swapsSeen = [&] {
        const std::lock_guard lock(mutex);
        return rendersAtSwaps.size();
    };
    for (int hold = 0; hold < 2; ++hold) {
        const int rendersBefore = renders.load();
        const std::size_t swapsBefore = swapsSeen();
        layer->holdSceneUntilWindowFrame();
        EXPECT_TRUE(layer->sceneHeld());
        loadPlainImage(*matcap, hold == 0 ? glm::vec4(1.0f, 0.0f, 0.0f, 1.0f) : glm::vec4(1.0f));
        layer->forceRenderFrame();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->sceneHeld(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return renders.load() > rendersBefore; }, 30000));
        {
            const std::lock_guard lock(mutex);
            ASSERT_GT(rendersAtSwaps.size(), swapsBefore);
            EXPECT_EQ(rendersAtSwaps[swapsBefore], rendersBefore) << "the window's next frame did not render the scene";
        }
        nextFrame();
        const QImage picture = view->grabWindow();
        const QColor after = picture.pixelColor(inside);
        if (hold == 0) {
            picture.save(QString::fromStdString(screenshotPath("held-scene-drawn.png")));
            EXPECT_GT(after.red(), after.green() + 40) << "lit by the red image once released";
        } else {
            EXPECT_EQ(after, before) << "lit by the white image again";
        }
    }
}

} // namespace
} // namespace tarn::_3d
