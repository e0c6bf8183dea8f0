#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QTest>

#include <glm/gtc/matrix_transform.hpp>

#include "render/device/GLRenderDevice.h"
#include "render/scene/Model.h"
#include "render/scene/Transform.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/images/BitmapImage.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "render/view/GraphicsLayer.h"
#include "render/view/GraphicsRenderer.h"
#include "render/viewgl/ViewTestScene.h"

// What the view keeps on the device while models move, and what it leaves to another view of the
// same window when it goes.
namespace tarn::_3d {
namespace {

using ModelF = Model<float>;

std::string resourcesScreenshot(const std::string& name)
{
    const QString dir = QString::fromUtf8(TARN_SCREENSHOT_DIR) + "/view";
    QDir().mkpath(dir);
    return (dir + "/" + QString::fromStdString(name)).toStdString();
}

std::shared_ptr<Image> whiteLight()
{
    return std::make_shared<BitmapImage>(DynamicArray<glm::vec4>{glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f)},
                                         2, 2, 1);
}

// How many objects of each kind the view's device has made.
struct DeviceMade {
    std::atomic<int> resourceSets{0};
    std::atomic<int> buffers{0};
    std::atomic<int> images{0};
    std::atomic<int> shaderModules{0};
    // The most pixels of a model-identity pick image made.
    std::atomic<std::uint64_t> largestPickImage{0};
};

// The OpenGL device, counting what it makes.
class CountingDevice : public GLRenderDevice {
public:
    explicit CountingDevice(std::shared_ptr<DeviceMade> made) : mMade(std::move(made)) {}

    RenderShaderResourceSet* createShaderResourceSet(const RenderShaderResourceSetDesc& desc) override
    {
        ++mMade->resourceSets;
        return GLRenderDevice::createShaderResourceSet(desc);
    }
    RenderBuffer* createBuffer(const RenderBufferDesc& desc) override
    {
        ++mMade->buffers;
        return GLRenderDevice::createBuffer(desc);
    }
    RenderImage* createImage(const RenderImageDesc& desc) override
    {
        ++mMade->images;
        if (desc.format == RenderImageFormatEnum::R32G32Uint) {
            const std::uint64_t pixels = std::uint64_t(desc.extent.width) * desc.extent.height;
            mMade->largestPickImage = std::max<std::uint64_t>(mMade->largestPickImage.load(), pixels);
        }
        return GLRenderDevice::createImage(desc);
    }
    RenderShaderModule* createShaderModule(const RenderShaderModuleDesc& desc) override
    {
        ++mMade->shaderModules;
        return GLRenderDevice::createShaderModule(desc);
    }

private:
    std::shared_ptr<DeviceMade> mMade;
};

class CountingLayer : public GraphicsLayer {
public:
    using GraphicsLayer::GraphicsLayer;

    Renderer* createRenderer() const override
    {
        return GraphicsRenderer::create(this, sharedEcsEngine(), sharedCameraSystem(), std::make_unique<CountingDevice>(made));
    }

    std::shared_ptr<DeviceMade> made = std::make_shared<DeviceMade>();
};

constexpr int kMovingWidth = 640;
constexpr int kMovingHeight = 480;
constexpr int kCopies = 6;

// Six copies of 3DBenchy on a row, each lit by its own image, seen from the front.
class MovingModelsView : public ::testing::Test {
protected:
    void SetUp() override
    {
        mesh = viewtest::loadBenchy();
        ASSERT_TRUE(mesh);
        view = std::make_unique<QQuickView>();
        view->resize(kMovingWidth, kMovingHeight);
        layer = new CountingLayer(view->contentItem());
        layer->setSize(QSizeF(kMovingWidth, kMovingHeight));
        layer->rendererInitialized.connect([this](const GraphicsLayer*, const GraphicsRendererInitializedInfo&) { ++initMessages; });
        // On the render thread: a frame swapped tells which synchronisation it drew.
        QObject::connect(view.get(), &QQuickWindow::afterSynchronizing, view.get(), [this] { ++syncs; }, Qt::DirectConnection);
        QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [this] {
            swappedSync.store(syncs.load());
            ++frames;
        }, Qt::DirectConnection);
        const auto sphere = mesh->computeBS();
        spacing = 2.2f * sphere.radius;
        for (int i = 0; i < kCopies; ++i) {
            copies.push_back(std::make_unique<ModelF>(mesh, whiteLight()));
            copies.back()->setTransform(placed(i, 0.0f));
            layer->add(copies.back().get());
        }
        camera.setViewport(&layer->defaultViewport());
        rowCentre = glm::vec3(spacing * float(kCopies - 1) / 2.0f, 0.0f, 0.0f) + sphere.center;
        distance = 1.6f * spacing * float(kCopies);
        camera.setPosition(rowCentre + glm::vec3(0.0f, 0.0f, distance));
        camera.look({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        camera.setNearPlane(sphere.radius);
        camera.setFarPlane(4.0f * distance);
        layer->add(&camera);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Settled: the meshes on the device and the passes prepared ahead drawn.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return initMessages > 0 && frames > 1 && viewtest::meshesOnDevice(*layer)
                   && layer->uploadCounts().passWarmUps.load() == 0;
        }, 60000));
        nextFrame();
        ASSERT_TRUE(QTest::qWaitFor([this] { return viewtest::showsItsScene(*layer); }, 60000));
    }

    void TearDown() override
    {
        camera.setViewport(nullptr);
        for (auto& copy : copies)
            layer->remove(copy.get());
        layer->remove(&camera);
        view.reset();
    }

    Transform<float> placed(int i, float lift) const
    {
        return Transform<float>(glm::translate(glm::mat4(1.0f), glm::vec3(spacing * float(i), lift, 0.0f)));
    }

    // The model's look when it is selected: outlined; false for a model without its technique.
    static bool showSelectedLook(ModelF& model)
    {
        ModelTechnique* look = model.modelTechnique();
        if (look == nullptr)
            return false;
        look->setPassEnabled<ModelPass>(false);
        look->setPassEnabled<OutlinedModelPass>(true);
        look->setPassEnabled<OutlinePass>(true);
        return true;
    }

    // A press and a release of the left button at the point, as a click sends them.
    void click(QPointF at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, at, view->mapToGlobal(at.toPoint()), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, view->mapToGlobal(at.toPoint()), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &release);
    }

    // A frame synchronised after this call, with every change recorded before it taken: not the
    // one the render thread may be drawing from an earlier synchronisation.
    void nextFrame()
    {
        const int after = syncs.load() + 1;
        layer->forceRenderFrame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return swappedSync.load() >= after && !layer->hasChangesToTake(); }, 30000))
            << "a frame synchronised after the change";
    }

    std::shared_ptr<GraphMesh<float>> mesh;
    std::unique_ptr<QQuickView> view;
    CountingLayer* layer = nullptr;
    Camera<float> camera;
    std::vector<std::unique_ptr<ModelF>> copies;
    float spacing = 1.0f;
    glm::vec3 rowCentre{0.0f};
    float distance = 1.0f;
    std::atomic<int> frames{0};
    std::atomic<int> syncs{0};
    std::atomic<int> swappedSync{0};
    int initMessages = 0;
};

// Moving models is a transform update: frames of moves make no texture sets, parameter blocks or
// buffers on the device, no more than frames in which only the camera moves.
TEST_F(MovingModelsView, MovedModelsMakeNothingOnTheDevice)
{
    nextFrame();
    const auto madeSince = [&](const DeviceMade& before) {
        return std::vector<int>{layer->made->resourceSets - before.resourceSets, layer->made->buffers - before.buffers,
                                layer->made->images - before.images};
    };
    const auto snapshot = [&] {
        auto copy = std::make_unique<DeviceMade>();
        copy->resourceSets = layer->made->resourceSets.load();
        copy->buffers = layer->made->buffers.load();
        copy->images = layer->made->images.load();
        return copy;
    };

    auto before = snapshot();
    const glm::vec3 eye = camera.position();
    for (int frame = 1; frame <= 8; ++frame) {
        camera.setPosition(eye + glm::vec3(0.01f * float(frame), 0.0f, 0.0f));
        nextFrame();
    }
    const std::vector<int> stillModels = madeSince(*before);

    before = snapshot();
    for (int frame = 1; frame <= 8; ++frame) {
        for (int i = 0; i < kCopies; ++i)
            copies[std::size_t(i)]->setTransform(placed(i, 0.01f * spacing * float(frame)));
        nextFrame();
    }
    const std::vector<int> movingModels = madeSince(*before);
    EXPECT_EQ(movingModels, stillModels) << "texture sets, buffers, images made while models move";
}

// A model's look for a selection is prepared while the model is shown: its outlined passes are
// made and drawn once off screen in the frames after the model came, so that the first frame
// showing the selection makes no pass. A pass neither on nor prepared ahead is not made.
TEST_F(MovingModelsView, TheSelectedLookIsPreparedBeforeTheFirstSelection)
{
    EXPECT_NE(AssetManager::get<OutlinedModelPass>()->pipeline(), nullptr);
    EXPECT_NE(AssetManager::get<OutlinePass>()->pipeline(), nullptr);
    EXPECT_NE(AssetManager::get<ModelShadowPass>()->pipeline(), nullptr);
    EXPECT_EQ(AssetManager::get<WireframePass>()->pipeline(), nullptr) << "made only when first drawn";

    const int modules = layer->made->shaderModules.load();
    ASSERT_TRUE(showSelectedLook(*copies.front()));
    nextFrame();
    nextFrame();
    EXPECT_EQ(layer->made->shaderModules.load(), modules) << "the selection's frame made no pass";
    const QImage selected = view->grabWindow().convertToFormat(QImage::Format_RGB32);
    selected.save(QString::fromStdString(resourcesScreenshot("selected-look.png")));
}

// The outline's edges of a mesh are made when a model first shows it outlined, and go once no
// model shows the mesh (the models of another page): six copies of one mesh share one set.
TEST_F(MovingModelsView, AMeshNoModelShowsLetsItsOutlineEdgesGo)
{
    // Besides those of the mesh the renderer prepares its passes with.
    const std::size_t before = layer->uploadCounts().outlineEdges.load();
    const auto edges = [&] { return layer->uploadCounts().outlineEdges.load() - before; };
    ASSERT_TRUE(showSelectedLook(*copies.front()));
    const QRgb red = qRgb(255, 0, 0);
    copies.front()->modelTechnique()->set<OutlinePass>("Color", Any(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)));
    copies.front()->modelTechnique()->set<OutlinePass>("LineWidth", Any(3.0f));
    nextFrame();
    EXPECT_EQ(edges(), 1u) << "made for the outlined copy";
    const QImage first = view->grabWindow().convertToFormat(QImage::Format_RGB32);
    const auto redPixels = [&](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == red ? 1 : 0;
        return count;
    };
    EXPECT_GT(redPixels(first), 100) << "the outline shows";

    for (std::size_t i = 1; i < copies.size(); ++i)
        copies[i]->setVisible(false);
    nextFrame();
    EXPECT_EQ(edges(), 1u) << "the outlined copy still shows the mesh";
    copies.front()->setVisible(false);
    nextFrame();
    EXPECT_EQ(edges(), 0u) << "no model shows the mesh";
    copies.back()->setVisible(true);
    nextFrame();
    EXPECT_EQ(edges(), 0u) << "shown again, but not outlined";

    for (auto& copy : copies)
        copy->setVisible(true);
    nextFrame();
    nextFrame();
    EXPECT_EQ(edges(), 1u) << "made again for the outlined copy";
    const QImage again = view->grabWindow().convertToFormat(QImage::Format_RGB32);
    again.save(QString::fromStdString(resourcesScreenshot("outlined-again.png")));
    EXPECT_TRUE(again == first) << "the edges made again draw the outline the first ones drew";
}

// The pick images hold the part of the view about the picked point, not the whole view.
TEST_F(MovingModelsView, APickDrawsIntoImagesOfThePartOfTheViewAboutIt)
{
    click(QPointF(kMovingWidth / 2.0, kMovingHeight / 2.0));
    nextFrame();
    nextFrame();
    EXPECT_GT(layer->made->largestPickImage.load(), 0u) << "the pick drew";
    EXPECT_LE(layer->made->largestPickImage.load(), 256u * 256u) << "not the view's 640 x 480";
}

// A pick after a change that leaves what the pick passes draw as it was (a model's look when it is
// selected) reads the pick images as they are; one after a model moved draws them again. Both
// answer with what lies under the point.
TEST_F(MovingModelsView, APickAfterANewLookReadsThePickImagesAndOneAfterAMoveDrawsThemAgain)
{
    std::vector<const ModelF*> pressed;
    for (auto& copy : copies) {
        const ModelF* model = copy.get();
        copy->pickHandler().mousePress.connect([&pressed, model](PickEvent<float>&) { pressed.push_back(model); });
    }
    const auto sphere = mesh->computeBS();
    // Low on the first copy's hull, seen from the front.
    const glm::vec3 hull = sphere.center + glm::vec3(0.0f, -0.3f * sphere.radius, 0.0f);
    const glm::vec3 window = camera.project(hull, glm::vec4(0, 0, kMovingWidth, kMovingHeight));
    const QPointF at(window.x, kMovingHeight - 1 - window.y);
    // The click's answers come back from the view's picking in its frames: the release is the last.
    int answered = 0;
    layer->pickHandler().mouseRelease.connect([&answered](PickEvent<float>&) { ++answered; });
    const auto clickOnTheHull = [&] {
        pressed.clear();
        const int before = answered;
        click(at);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (answered > before)
                    return true;
                layer->forceRenderFrame();
                return false;
            },
            30000))
            << "the click's pick was not answered within 30 s";
    };
    clickOnTheHull();
    ASSERT_EQ(pressed, std::vector<const ModelF*>{copies.front().get()});
    const std::size_t drawn = layer->uploadCounts().pickDraws.load();
    EXPECT_GT(drawn, 0u);

    ASSERT_TRUE(showSelectedLook(*copies.front()));
    nextFrame();
    clickOnTheHull();
    EXPECT_EQ(pressed, std::vector<const ModelF*>{copies.front().get()});
    EXPECT_EQ(layer->uploadCounts().pickDraws.load(), drawn) << "the selected look draws nothing the pick reads";

    copies.front()->setTransform(placed(0, 3.0f * sphere.radius));
    nextFrame();
    clickOnTheHull();
    EXPECT_TRUE(pressed.empty()) << "the copy moved away from the point";
    EXPECT_EQ(layer->uploadCounts().pickDraws.load(), drawn + 1);
}

// The world bounds follow a move: a copy moved from far outside the view into it is drawn there.
TEST_F(MovingModelsView, AModelMovedIntoTheViewIsDrawnThere)
{
    const auto sphere = mesh->computeBS();
    ModelF far(mesh, whiteLight());
    far.setTransform(Transform<float>(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 50.0f * spacing, 0.0f))));
    layer->add(&far);
    nextFrame();
    // Above the middle of the row, where nothing is yet: the pixels of a square half the copy's
    // size around where its centre goes.
    const glm::vec3 target = rowCentre + glm::vec3(0.0f, 1.1f * spacing, 0.0f);
    const glm::vec3 window = camera.project(target, glm::vec4(0, 0, kMovingWidth, kMovingHeight));
    const float radiusPixels = sphere.radius / (2.0f * distance * std::tan(camera.fieldOfView() / 2.0f)) * kMovingHeight;
    const int reach = std::max(2, int(radiusPixels / 2.0f));
    const QPoint centre(int(window.x), kMovingHeight - 1 - int(window.y));
    const auto drawnAround = [&](const QImage& picture) {
        const QRgb background = picture.pixel(0, 0);
        int drawn = 0;
        for (int y = centre.y() - reach; y <= centre.y() + reach; ++y)
            for (int x = centre.x() - reach; x <= centre.x() + reach; ++x)
                drawn += picture.pixel(x, y) != background ? 1 : 0;
        return drawn;
    };
    ASSERT_EQ(drawnAround(view->grabWindow().convertToFormat(QImage::Format_RGB32)), 0);
    far.setTransform(Transform<float>(glm::translate(glm::mat4(1.0f), target - sphere.center)));
    nextFrame();
    nextFrame();
    const QImage moved = view->grabWindow().convertToFormat(QImage::Format_RGB32);
    moved.save(QString::fromStdString(resourcesScreenshot("moved-into-view.png")));
    EXPECT_GT(drawnAround(moved), reach * reach) << "the moved copy is drawn where it went";
    layer->remove(&far);
    nextFrame();
}

constexpr int kPairWidth = 640;
constexpr int kPairHeight = 480;

// One window, two views side by side, each with its own 3DBenchy and camera: they share the
// window's OpenGL context and the program-wide passes.
struct ViewPair {
    struct Side {
        QQuickItem* frame = nullptr;
        GraphicsLayer* layer = nullptr;
        Camera<float> camera;
        std::unique_ptr<ModelF> model;
    };

    explicit ViewPair(const std::shared_ptr<GraphMesh<float>>& mesh)
    {
        view = std::make_unique<QQuickView>();
        view->resize(kPairWidth, kPairHeight);
        QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [this] { ++frames; }, Qt::DirectConnection);
        for (int i = 0; i < 2; ++i) {
            Side& side = sides[i];
            // The frame places the view; the view itself lies at the frame's origin, so its default
            // viewport starts at 0.
            side.frame = new QQuickItem(view->contentItem());
            side.frame->setPosition(QPointF(i * kPairWidth / 2, 0));
            side.frame->setSize(QSizeF(kPairWidth / 2, kPairHeight));
            side.layer = new GraphicsLayer(side.frame);
            side.layer->setSize(QSizeF(kPairWidth / 2, kPairHeight));
            side.layer->rendererInitialized.connect([this](const GraphicsLayer*, const GraphicsRendererInitializedInfo&) { ++initMessages; });
            side.model = std::make_unique<ModelF>(mesh, whiteLight());
            side.camera.setViewport(&side.layer->defaultViewport());
            viewtest::frameSphere(side.camera, mesh->computeBS());
            side.layer->add(&side.camera);
            side.layer->add(side.model.get());
        }
        view->show();
    }

    ~ViewPair()
    {
        for (Side& side : sides) {
            side.camera.setViewport(nullptr);
            if (side.layer) {
                side.layer->remove(side.model.get());
                side.layer->remove(&side.camera);
            }
        }
        view.reset();
    }

    void close(int i)
    {
        Side& side = sides[i];
        side.camera.setViewport(nullptr);
        side.layer->remove(side.model.get());
        side.layer->remove(&side.camera);
        delete side.frame;
        side.frame = nullptr;
        side.layer = nullptr;
    }

    // A frame of the view that really draws: its camera moves and comes back between two frames.
    void redraw(int i)
    {
        Side& side = sides[i];
        const glm::vec3 eye = side.camera.position();
        side.camera.setPosition(eye + glm::vec3(1e-3f, 0.0f, 0.0f));
        nextFrame(side.layer);
        side.camera.setPosition(eye);
        nextFrame(side.layer);
        nextFrame(side.layer);
    }

    void nextFrame(GraphicsLayer* layer)
    {
        const int seen = frames;
        layer->forceRenderFrame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames > seen; }, 30000));
    }

    QImage half(int i) const
    {
        return view->grabWindow().convertToFormat(QImage::Format_RGB32).copy(i * kPairWidth / 2, 0, kPairWidth / 2, kPairHeight);
    }

    std::unique_ptr<QQuickView> view;
    Side sides[2];
    std::atomic<int> frames{0};
    int initMessages = 0;
};

// Closing either view of the two leaves the other one drawing its model as before, after it has
// drawn again: the program-wide passes stay while a renderer lives (and under AddressSanitizer no
// pass keeps the closed view's device).
TEST(TwoViewsInOneWindow, ClosingOneLeavesTheOthersModelPixelsUnchanged)
{
    const auto mesh = viewtest::loadBenchy();
    ASSERT_TRUE(mesh);
    for (const int closed : {0, 1}) {
        SCOPED_TRACE(closed == 0 ? "the first view closes" : "the second view closes");
        ViewPair pair(mesh);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pair.view.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return pair.initMessages == 2 && pair.frames > 1 && viewtest::meshesOnDevice(*pair.sides[0].layer)
                                                 && viewtest::meshesOnDevice(*pair.sides[1].layer);
                                       }, 60000));
        const int kept = 1 - closed;
        pair.redraw(kept);
        const QImage before = pair.half(kept);
        const QRgb background = before.pixel(0, 0);
        int modelPixels = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                modelPixels += before.pixel(x, y) != background ? 1 : 0;
        ASSERT_GT(modelPixels, 1000) << "the view shows its model";

        pair.close(closed);
        pair.nextFrame(pair.sides[kept].layer);
        pair.redraw(kept);
        const QImage after = pair.half(kept);
        after.save(QString::fromStdString(resourcesScreenshot(closed == 0 ? "second-of-two-views.png" : "first-of-two-views.png")));
        int changed = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const QRgb a = before.pixel(x, y);
                const QRgb b = after.pixel(x, y);
                changed += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 6 ? 1 : 0;
            }
        EXPECT_EQ(changed, 0) << "of " << modelPixels << " model pixels";
    }
}

} // namespace
} // namespace tarn::_3d
