#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQuickView>
#include <QTimer>
#include <QtTest/QTest>

#include <glm/geometric.hpp>

#include "mesh/PrimitiveFactory.h"
#include "render/scene/Model.h"
#include "render/scene/Transform.h"
#include "render/scene/animations/CameraAnimations.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/cameras/CameraControl.h"
#include "render/scene/gizmos/ViewCube.h"
#include "render/scene/gizmos/ViewCubeAssets.h"
#include "render/scene/images/BitmapImage.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/SphereMesh.h"
#include "render/view/GraphicsLayer.h"
#include "render/viewgl/ViewTestScene.h"

namespace tarn::_3d {
namespace {

constexpr int kNavWidth = 640;
constexpr int kNavHeight = 480;
constexpr float kSphereRadius = 25.0f;
// Where the application puts the view cube and its camera, far from the scene in a world of its own.
const glm::vec3 kCubeCentre(0.0f, 0.0f, 6020.0f);

std::string navigationScreenshot(const std::string& name)
{
    const QString dir = QString::fromUtf8(TARN_SCREENSHOT_DIR) + "/view";
    QDir().mkpath(dir);
    return (dir + "/" + QString::fromStdString(name)).toStdString();
}

int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The 3D view as the application sets it up: the main camera under a camera control on world 0
// with a sphere at the origin, and the view cube on world 1 seen by an orbiting camera in a corner
// viewport of order 255. The view's animations are stepped by a timer, as the application does.
class CameraNavigationView : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<QQuickView>();
        view->resize(kNavWidth, kNavHeight);
        layer = new GraphicsLayer(view->contentItem());
        layer->setSize(QSizeF(kNavWidth, kNavHeight));
        layer->rendererInitialized.connect([this](const GraphicsLayer*, const GraphicsRendererInitializedInfo&) { ++initMessages; });
        QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [this] { ++frames; }, Qt::DirectConnection);

        camera.setViewport(&layer->defaultViewport());
        control = std::make_unique<CameraControl<float>>(&camera);
        layer->add(&camera);
        layer->add(&control->animation());

        matcap = std::make_shared<BitmapImage>(DynamicArray<glm::vec4>{glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f)},
                                               2, 2, 1);
        sphere = std::make_unique<Model<float>>(std::make_shared<SphereMesh<float>>(kSphereRadius, 64), matcap);
        layer->add(sphere.get());

        cubeViewport.setRect(kNavWidth - 200.0f, kNavHeight - 200.0f, 200.0f, 200.0f);
        cubeViewport.setOrder(viewCubeViewportOrder);
        cubeCamera.setViewport(&cubeViewport);
        cubeCamera.setPosition(kCubeCentre + glm::vec3(0.0f, 0.0f, 30.0f));
        cubeCamera.look({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        cubeCamera.setOrbitCenter(kCubeCentre);
        cubeCamera.setObservedCamera(&camera);
        cubeCamera.connect();
        cubeCamera.onObservedCameraRotationChanged(&camera);
        layer->add(&cubeCamera, 1);

        cube = std::make_unique<ViewCube<float>>(&camera);
        ASSERT_TRUE(cube->isComplete()) << "the view cube's assets are in the archive";
        Transform<float> at;
        at.setTranslation(kCubeCentre);
        cube->setTransform(at);
        layer->add(cube.get(), 1);
        layer->add(&cube->rotationAnimation());

        QObject::connect(&animator, &QTimer::timeout, layer, [this] { layer->doAnimate(); });
        animator.start(5);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return initMessages > 0 && frames > 1 && viewtest::meshesOnDevice(*layer); }, 60000));
        nextFrame();
    }

    void TearDown() override
    {
        animator.stop();
        camera.setViewport(nullptr);
        cubeCamera.setViewport(nullptr);
        if (layer) {
            layer->remove(&cube->rotationAnimation());
            layer->remove(cube.get(), 1);
            layer->remove(&cubeCamera, 1);
            layer->remove(sphere.get());
            layer->remove(&control->animation());
            layer->remove(&camera);
        }
        view.reset();
    }

    void nextFrame()
    {
        const int seen = frames;
        layer->forceRenderFrame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames > seen; }, 30000));
    }

    QImage grab()
    {
        nextFrame();
        nextFrame();
        return view->grabWindow().convertToFormat(QImage::Format_RGB32);
    }

    // The window point (y down) where a point of the cube, in the cube's own frame, is drawn.
    QPoint onCube(const glm::vec3& local) const
    {
        const glm::vec3 window = cubeCamera.project(kCubeCentre + local, cubeViewport.rect().vector());
        return {int(std::floor(window.x)), kNavHeight - 1 - int(std::floor(window.y))};
    }

    void sendMouse(QEvent::Type type, QPointF position, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, position, position, view->mapToGlobal(position.toPoint()), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }

    // The width of the sphere's silhouette along the picture's middle row, in pixels.
    int sphereWidth(const QImage& picture) const
    {
        const QRgb background = picture.pixel(5, kNavHeight / 2);
        int width = 0;
        for (int x = 0; x < kNavWidth - 200; ++x)
            width += colourDistance(picture.pixel(x, kNavHeight / 2), background) > 30 ? 1 : 0;
        return width;
    }

    std::unique_ptr<QQuickView> view;
    GraphicsLayer* layer = nullptr;
    ZoomableCamera<float> camera;
    std::unique_ptr<CameraControl<float>> control;
    std::shared_ptr<Image> matcap;
    std::unique_ptr<Model<float>> sphere;
    Viewport<float> cubeViewport;
    OrbitingCamera<float> cubeCamera;
    std::unique_ptr<ViewCube<float>> cube;
    QTimer animator;
    std::atomic<int> frames{0};
    int initMessages = 0;
};

TEST_F(CameraNavigationView, HoveringAFaceAnEdgeOrACornerHighlightsIt)
{
    // Seen from the right, above and in front: the +X, +Y and +Z faces, their edges and the corner.
    const glm::vec3 from = glm::normalize(glm::vec3(1.0f, 1.2f, 2.0f)) * 280.0f;
    camera.setPosition(from);
    camera.look(-from, {0.0f, 1.0f, 0.0f});
    const float h = viewCubeAssets::halfSize;
    const float cell = (1.0f + viewCubeAssets::faceFraction) / 2.0f * h; // the middle of a border cell
    struct Case {
        const char* screenshot;
        int region;
        glm::vec3 point; // inside one of the region's cells on the +Z face, off the label
    };
    const Case cases[] = {
        {"viewcube-face.png", 2, {0.0f, -0.35f * h, h}},
        {"viewcube-edge.png", 6, {0.0f, cell, h}},
        {"viewcube-corner.png", 18, {cell, cell, h}},
    };
    const QImage plain = grab();
    // The cube's edges are wide lines drawn in the offset corner viewport: the edge between the
    // front and the right face is dark where it projects, against the lit front face.
    const QPoint edge = onCube({h, 0.0f, h});
    const QPoint front = onCube({0.0f, -0.35f * h, h});
    EXPECT_LT(qGreen(plain.pixel(edge)), qGreen(plain.pixel(front)) - 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenshot);
        const QPoint at = onCube(c.point);
        ASSERT_TRUE(QRect(kNavWidth - 200, 0, 200, 200).contains(at)) << at.x() << " " << at.y();
        QTest::mouseMove(view.get(), QPoint(5, kNavHeight - 5));
        QTest::mouseMove(view.get(), at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cube->highlightedFace() == float(c.region) / 255.0f; }, 30000))
            << "highlighted " << cube->highlightedFace() * 255.0f;
        const QImage picture = grab();
        picture.save(QString::fromStdString(navigationScreenshot(c.screenshot)));
        // The highlight tints the region: more red and blue than green, where it was grey before.
        const QRgb before = plain.pixel(at);
        const QRgb after = picture.pixel(at);
        EXPECT_LT(std::abs(qRed(before) - qGreen(before)), 8) << "a grey label ground before";
        EXPECT_GT(qRed(after) - qGreen(after), 12);
        EXPECT_GT(qBlue(after) - qGreen(after), 12);
        // The other regions stay as they were: the cube's centre face when an edge or corner is lit.
        if (c.region != 2) {
            const QPoint faceCentre = onCube({0.0f, -0.35f * h, h});
            EXPECT_LT(colourDistance(picture.pixel(faceCentre), plain.pixel(faceCentre)), 6);
        }
    }
    QTest::mouseMove(view.get(), QPoint(5, kNavHeight - 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cube->highlightedFace() == -1.0f; }, 30000)) << "leaving clears it";
}

TEST_F(CameraNavigationView, AClickOnTheTopFaceTurnsTheCameraToLookDown)
{
    bool finished = false;
    cube->rotationAnimation().finished.connect([&finished](Animation*) { finished = true; });
    const QPoint top = onCube({0.0f, viewCubeAssets::halfSize, 0.0f});
    sendMouse(QEvent::MouseButtonPress, top, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, top, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 30000));
    EXPECT_DOUBLE_EQ(cube->rotationAnimation().duration(), 1.0);
    EXPECT_LT(glm::distance(camera.forward(), glm::vec3(0.0f, -1.0f, 0.0f)), 1e-4f);
    EXPECT_LT(glm::distance(camera.up(), glm::vec3(0.0f, 0.0f, -1.0f)), 1e-4f);
    EXPECT_NEAR(glm::length(camera.position()), glm::length(glm::vec3(0.0f, 125.0f, 250.0f)), 0.01f);
    EXPECT_LT(glm::distance(cubeCamera.forward(), glm::vec3(0.0f, -1.0f, 0.0f)), 1e-4f) << "the cube turned along";
    const QImage picture = grab();
    picture.save(QString::fromStdString(navigationScreenshot("viewcube-top.png")));
}

// A pickable wall behind the scene fills the view, the cube's corner too. A click on the cube drawn
// over it reaches the cube, answered in the cube's camera (a point on the cube, a ray from the
// cube's camera); a click beside the cube in its corner, and one outside the corner, still reach
// the wall in the main camera.
TEST_F(CameraNavigationView, AClickOnTheCubeOverAPickableModelReachesTheCubeInItsOwnCamera)
{
    auto wallMesh = std::make_shared<GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(4000.0f, 4000.0f, 10.0f)));
    Model<float> wall(wallMesh, matcap);
    Transform<float> behind;
    behind.setTranslation({0.0f, 0.0f, -400.0f});
    wall.setTransform(behind);
    layer->add(&wall);
    std::vector<PickEvent<float>> cubeClicks;
    std::vector<PickEvent<float>> wallClicks;
    cube->pickHandler().mouseClick.connect([&](PickEvent<float>& e) { cubeClicks.push_back(e); });
    wall.pickHandler().mouseClick.connect([&](PickEvent<float>& e) {
        wallClicks.push_back(e);
        e.accepted = true;
    });
    const QImage picture = grab();
    picture.save(QString::fromStdString(navigationScreenshot("viewcube-over-wall.png")));
    const auto click = [&](QPoint at) {
        sendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    };

    // Beside the cube in its corner, and outside the corner: the wall, on its front face, in the
    // main camera.
    for (const QPoint at : {QPoint(kNavWidth - 196, 196), QPoint(60, kNavHeight - 60)}) {
        SCOPED_TRACE(at.x());
        wallClicks.clear();
        click(at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wallClicks.empty(); }, 30000));
        EXPECT_EQ(wallClicks.front().result.model, &wall);
        EXPECT_NEAR(wallClicks.front().result.position.z, -395.0f, 1.0f);
    }
    ASSERT_TRUE(cubeClicks.empty());

    // On the cube (then the camera turns to look down, and the wall is seen edge on).
    wallClicks.clear();
    bool finished = false;
    cube->rotationAnimation().finished.connect([&finished](Animation*) { finished = true; });
    click(onCube({0.0f, viewCubeAssets::halfSize, 0.0f}));
    const bool clicked = QTest::qWaitFor([&] { return !cubeClicks.empty(); }, 30000);
    EXPECT_TRUE(clicked);
    if (clicked) {
        const PickResult<float>& hit = cubeClicks.front().result;
        EXPECT_EQ(hit.model, cube.get());
        EXPECT_LT(glm::distance(hit.position, kCubeCentre), 2.0f * viewCubeAssets::halfSize) << "a point on the cube";
        const glm::vec3 toCube = glm::normalize(kCubeCentre - hit.rayOrigin);
        EXPECT_GT(glm::dot(toCube, hit.rayDirection), 0.9f) << "the ray of the cube's camera";
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 30000));
        EXPECT_LT(glm::distance(camera.forward(), glm::vec3(0.0f, -1.0f, 0.0f)), 1e-4f) << "the camera looks down";
    }
    EXPECT_TRUE(wallClicks.empty()) << "the wall under the cube heard nothing";

    layer->remove(&wall);
    grab();
}

TEST_F(CameraNavigationView, OrthographicShowsTheSphereAtThePerspectiveSize)
{
    const QImage perspective = grab();
    perspective.save(QString::fromStdString(navigationScreenshot("perspective.png")));
    control->setProjection(true);
    ASSERT_TRUE(camera.orthographic());
    ASSERT_TRUE(cubeCamera.orthographic()) << "the cube follows the projection";
    const QImage orthographic = grab();
    orthographic.save(QString::fromStdString(navigationScreenshot("orthographic.png")));

    // What the scene implies: the diameter over the height the view shows at the sphere's distance.
    const float distance = glm::length(glm::vec3(0.0f, 125.0f, 250.0f));
    const float expected = 2.0f * kSphereRadius / (2.0f * distance * std::tan(float(Camera<float>::defaultFieldOfView) / 2.0f))
                           * float(kNavHeight);
    const int perspectiveWidth = sphereWidth(perspective);
    const int orthographicWidth = sphereWidth(orthographic);
    EXPECT_NEAR(perspectiveWidth, expected, 3.0f);
    EXPECT_LE(std::abs(perspectiveWidth - orthographicWidth), 1) << perspectiveWidth << " " << orthographicWidth;
}

TEST_F(CameraNavigationView, AnAnimationDeletedByAnotherDuringTheStepIsNeverCalled)
{
    int survivorSteps = 0;
    int victimSteps = 0;
    auto* victim = new DemoAnimation();
    DemoAnimation killer;
    for (DemoAnimation* animation : {&killer, victim}) {
        animation->setDuration(std::numeric_limits<double>::infinity());
        animation->setRequestedFps(60.0);
    }
    killer.setStepCallback([&](double) {
        ++survivorSteps;
        if (survivorSteps == 3) {
            delete victim;
            victim = nullptr;
        }
    });
    victim->setStepCallback([&](double) { ++victimSteps; });
    layer->add(&killer);
    layer->add(victim);
    killer.start();
    victim->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return survivorSteps > 10; }, 30000));
    EXPECT_LE(victimSteps, 3);
    layer->remove(&killer);
}

TEST_F(CameraNavigationView, AViewCubeWithoutItsAssetsLeavesTheViewWithoutACube)
{
    layer->remove(&cube->rotationAnimation());
    layer->remove(cube.get(), 1);
    cube = std::make_unique<ViewCube<float>>(&camera, [](const std::string&) { return std::shared_ptr<std::istream>(); });
    EXPECT_FALSE(cube->isComplete());
    layer->add(cube.get(), 1);
    layer->add(&cube->rotationAnimation());
    const QImage picture = grab();
    // Nothing drawn in the corner, and a click there turns nothing.
    const QRgb corner = picture.pixel(kNavWidth - 100, 100);
    EXPECT_LT(colourDistance(corner, picture.pixel(kNavWidth - 195, 195)), 6);
    const glm::quat before = camera.rotation();
    const QPoint centre(kNavWidth - 100, 100);
    // The click's pick is answered in a frame, its release last; a turn it started would step at
    // the animator's next ticks.
    int released = 0;
    layer->pickHandler().mouseRelease.connect([&released](PickEvent<float>&) { ++released; });
    sendMouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (released > 0)
            return true;
        layer->forceRenderFrame();
        return false;
    }, 30000)) << "the click's pick was not answered within 30 s";
    int ticks = 0;
    QObject ticking;
    QObject::connect(&animator, &QTimer::timeout, &ticking, [&ticks] { ++ticks; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 30000)) << "the animator did not tick";
    grab();
    EXPECT_EQ(camera.rotation(), before);
    EXPECT_TRUE(cube->rotationAnimation().isIdle());
}

} // namespace
} // namespace tarn::_3d
