/*
 * Drives a camera handler with hand-made wheel, mouse and key events and checks where the camera
 * ends up, which projection it uses and what it announces. Events go straight to the handler's
 * slots, so a test has to pair each behavior with its slot and send a press before the moves of a
 * drag. Drag and arrow-key motion can run on in the camera control's animation, which settle()
 * steps by hand before the result is read. Tests share the fixture's home view and 800 x 600
 * viewport; the last one builds its own handler on a view without a layer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <QKeyEvent>
#include <QSignalSpy>

#include <glm/geometric.hpp>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "app/SceneViewStandIn.h"
#include "render/scene/Model.h"
#include "render/scene/PickResult.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/PickPasses.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/project/ProjectBase.h"

namespace tarn::app {
namespace {

using _3d::PickEvent;

// False as soon as one component is NaN or infinite, which distance checks alone may not show
// clearly.
bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A camera handler on an 800 x 600 view at the home position, its main viewport set.
class CameraHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::testApplication();
        handler = std::make_unique<CameraHandler>(view, keyboard);
        handler->subscribe();
        handler->reset();
        handler->setMainViewport(QRect(0, 0, 800, 600));
    }

    // A wheel event whose ray starts at the camera's present position, so it must be built after
    // any reset. The direction may have any length but zero. The hit fields keep their defaults; a
    // test that wants a model under the pointer fills them in.
    PickEvent<float> wheel(int delta, const glm::vec3& direction)
    {
        PickEvent<float> event;
        event.behavior = _3d::MouseBehavior::Wheel;
        event.wheelDelta = delta;
        event.result.rayOrigin = handler->camera().position();
        event.result.rayDirection = glm::normalize(direction);
        return event;
    }
    PickEvent<float> mouse(_3d::MouseBehavior behavior, int button, float x, float y)
    {
        PickEvent<float> event;
        event.behavior = behavior;
        event.button = button;
        event.x = x;
        event.y = y;
        return event;
    }
    // Runs the control's steps until its motion settles (at most ten seconds of steps).
    void settle()
    {
        // Time is passed in as 0.02 s steps, so nothing waits in real time. The limit of 500 keeps
        // a motion that never stops from hanging the test; reaching it raises no failure here.
        for (int i = 0; i < 500 && !handler->cameraControl().animation().isStopped(); ++i)
            handler->cameraControl().onUpdate(0.02);
    }

    test::SceneViewStandIn view{true, QSize(800, 600)};
    KeyboardHandler keyboard;
    // Declared last so that it is destroyed before the view and the keyboard handler it was built
    // on.
    std::unique_ptr<CameraHandler> handler;
};

TEST_F(CameraHandlerTest, StartsAtTheHomeViewWithBothCamerasOnTheLayer)
{
    // Home lies 125 above and 250 behind the origin, about 279.5 away, and looks straight at it.
    // Later tests rely on this: a ray along the view axis meets the origin.
    EXPECT_EQ(handler->camera().position(), glm::vec3(0.0f, 125.0f, 250.0f));
    EXPECT_LT(glm::distance(handler->camera().forward(), glm::normalize(glm::vec3(0.0f, -125.0f, -250.0f))), 1e-5f);
    EXPECT_TRUE(view.sceneLayer()->has(&handler->camera()));
    EXPECT_TRUE(view.sceneLayer()->has(&handler->viewCubeCamera()));
    EXPECT_TRUE(view.sceneLayer()->has(&handler->cameraControl().animation()));
    EXPECT_TRUE(handler->perspectiveProjection());
    // A third of pi, that is 60 degrees.
    EXPECT_FLOAT_EQ(handler->camera().fieldOfView(), 1.0471976f);
    EXPECT_EQ(handler->mainViewport().order(), 0);
    EXPECT_EQ(handler->viewCubeViewport().order(), 255);
}

// Where the wheel's zoom pivot lands, and by how much the camera comes closer.
TEST_F(CameraHandlerTest, TheWheelZoomsTowardsThePointOnThePlaneAcrossTheViewAxis)
{
    // Taken once at home; the reset in each round brings the camera back here, so the expected
    // pivots below stay valid.
    const glm::vec3 position = handler->camera().position();
    const glm::vec3 forward = handler->camera().forward();
    const glm::vec3 right = handler->camera().right();
    struct Case {
        const char* name;
        int delta;
        glm::vec3 direction;
        glm::vec3 pivot;   // expected
        bool aheadOnAxis;  // the pivot lies ahead: the distance to it changes by the zoom factor
    };
    // Tilted off the axis so that the expected pivot differs from the origin, which a ray along
    // the axis would give.
    const glm::vec3 slanted = glm::normalize(forward + 0.1f * right);
    // Solves dot(forward, position + t * slanted) = 0, the plane through the origin square to the
    // view axis. From home the numerator is about 279.5 and the denominator 0.995, so t is about
    // 280.9.
    const float t = -glm::dot(forward, position) / glm::dot(forward, slanted);
    const std::vector<Case> cases = {
        {"one step in", 120, slanted, position + t * slanted, true},
        {"one step out", -120, slanted, position + t * slanted, true},
        // No zoom, but the pivot still moves.
        {"delta 0", 0, slanted, position + t * slanted, true},
        // Parallel to the plane: 50 along the ray.
        {"parallel ray", 120, right, position + 50.0f * right, false},
        // Meeting the plane behind the camera: 50 along the ray.
        {"plane behind", 120, -forward, position - 50.0f * forward, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->reset();
        PickEvent<float> event = wheel(c.delta, c.direction);
        const glm::vec3 before = handler->camera().position();
        handler->onGraphicsLayerMouseWheel(event);
        const glm::vec3 pivot = handler->camera().zoomPivot();
        EXPECT_LT(glm::distance(pivot, c.pivot), 1e-2f) << pivot.x << " " << pivot.y << " " << pivot.z;
        // The orbit target moves with the pivot, so a later drag turns about the point last zoomed
        // at.
        EXPECT_EQ(handler->camera().orbitTarget(), pivot);
        EXPECT_TRUE(finite(handler->camera().position()));
        // Old distance over new. One step in takes 280.9 to about 255.4 (ratio 1.1), one step out
        // to about 312.1 (ratio 0.9). The factors are not reciprocal: a step in and a step out
        // about one pivot multiply to 0.99, not 1.
        const float ratio = glm::distance(before, pivot) / glm::distance(handler->camera().position(), pivot);
        if (c.delta == 0)
            EXPECT_EQ(handler->camera().position(), before);
        else if (c.aheadOnAxis)
            EXPECT_NEAR(ratio, c.delta > 0 ? 1.1f : 0.9f, 1e-3f);
    }
}

TEST_F(CameraHandlerTest, AWheelHitOnAModelIsThePivotUnlessTheModelIsDrawnAsHeadsUpDisplay)
{
    _3d::Model<float> plain;
    _3d::Model<float> heads;
    // The heads-up pass in the technique is what sets this model apart; the other keeps its
    // default technique.
    heads.setTechnique(std::make_shared<_3d::GeneralTechnique<_3d::HUDWireframePass, _3d::PickPass>>());
    const glm::vec3 hit(5.0f, 3.0f, -2.0f);
    for (_3d::Model<float>* model : {&plain, &heads}) {
        SCOPED_TRACE(model == &plain ? "plain model" : "heads-up display");
        handler->reset();
        // Along the axis, so that ignoring the hit leads to the origin, clearly apart from the hit
        // point.
        PickEvent<float> event = wheel(120, handler->camera().forward());
        event.result.hit = true;
        event.result.model = model;
        event.result.position = hit;
        handler->onGraphicsLayerMouseWheel(event);
        if (model == &plain)
            EXPECT_EQ(handler->camera().zoomPivot(), hit);
        else
            EXPECT_LT(glm::length(handler->camera().zoomPivot()), 1e-3f) << "the plane's point: the origin";
    }
}

TEST_F(CameraHandlerTest, AnAcceptedEventMovesNothing)
{
    PickEvent<float> event = wheel(120, handler->camera().forward());
    // Marks the event as already dealt with by someone else. The handler must then neither zoom
    // nor begin a drag, hence the check of rotating() as well as of the position.
    event.accepted = true;
    const glm::vec3 before = handler->camera().position();
    handler->onGraphicsLayerMouseWheel(event);
    PickEvent<float> press = mouse(_3d::MouseBehavior::Press, 1, 10, 10);
    press.accepted = true;
    handler->onGraphicsLayerMousePress(press);
    EXPECT_EQ(handler->camera().position(), before);
    EXPECT_FALSE(handler->rotating());
}

TEST_F(CameraHandlerTest, ALeftDragOrbitsHalfAHundredthOfARadianPerPixelInDirectMode)
{
    handler->applyCameraControlMode(_3d::CameraControlMode::Direct);
    const glm::vec3 forward = handler->camera().forward();
    // Distance to the origin, the orbit pivot after a reset; an orbit must keep it.
    const float distance = glm::length(handler->camera().position());
    PickEvent<float> press = mouse(_3d::MouseBehavior::Press, 1, 100, 100);
    handler->onGraphicsLayerMousePress(press);
    EXPECT_TRUE(handler->rotating());
    // A move to the same place turns nothing and gives no NaN.
    PickEvent<float> still = mouse(_3d::MouseBehavior::Move, 1, 100, 100);
    handler->onGraphicsLayerMouseMove(still);
    PickEvent<float> move = mouse(_3d::MouseBehavior::Move, 1, 200, 100);
    handler->onGraphicsLayerMouseMove(move);
    PickEvent<float> release = mouse(_3d::MouseBehavior::Release, 1, 200, 100);
    handler->onGraphicsLayerMouseRelease(release);
    EXPECT_FALSE(handler->rotating());
    settle();
    const glm::vec3 now = handler->camera().forward();
    // The signed angle between the two directions seen from above: cross product over dot product
    // of their x and z parts, so pitch has no influence. The drag is 100 pixels wide and 0.005
    // radians each make 0.5. The sign is left open by the abs below.
    const float yaw = std::atan2(forward.x * now.z - forward.z * now.x, forward.x * now.x + forward.z * now.z);
    EXPECT_NEAR(std::abs(yaw), 0.5f, 1e-3f);
    EXPECT_NEAR(glm::length(handler->camera().position()), distance, 1e-2f) << "about the pivot at the origin";
    EXPECT_TRUE(finite(handler->camera().position()));
}

TEST_F(CameraHandlerTest, OtherButtonsPanAndCtrlTurnsAboutTheCamera)
{
    handler->applyCameraControlMode(_3d::CameraControlMode::Direct);
    for (const int button : {2, 4}) {
        SCOPED_TRACE(button);
        // Each button starts from home, so the second pan is not measured on top of the first.
        handler->reset();
        const glm::vec3 forward = handler->camera().forward();
        const glm::vec3 before = handler->camera().position();
        PickEvent<float> press = mouse(_3d::MouseBehavior::Press, button, 100, 100);
        handler->onGraphicsLayerMousePress(press);
        EXPECT_TRUE(handler->panning());
        PickEvent<float> move = mouse(_3d::MouseBehavior::Move, button, 150, 120);
        handler->onGraphicsLayerMouseMove(move);
        settle();
        EXPECT_GT(glm::distance(handler->camera().position(), before), 1.0f);
        EXPECT_LT(glm::distance(handler->camera().forward(), forward), 1e-5f) << "a pan keeps the direction";
    }
    handler->reset();
    // Ctrl reaches the camera through the keyboard handler, not the pick event, so it has to be
    // down before the press. It is never released, which affects no other test because each has
    // its own fixture.
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    keyboard.onKeyPressEvent(&control);
    const glm::vec3 before = handler->camera().position();
    PickEvent<float> press = mouse(_3d::MouseBehavior::Press, 1, 100, 100);
    handler->onGraphicsLayerMousePress(press);
    PickEvent<float> move = mouse(_3d::MouseBehavior::Move, 1, 140, 100);
    handler->onGraphicsLayerMouseMove(move);
    settle();
    EXPECT_TRUE(handler->cameraControl().pivotIsCamera());
    // Position alone would also hold if nothing had moved; pivotIsCamera() above shows that the
    // drag took the turning mode.
    EXPECT_LT(glm::distance(handler->camera().position(), before), 1e-3f) << "turned in place";
}

TEST_F(CameraHandlerTest, TheFieldOfViewStepsByATenthOfARadianAndEndsInOrthographic)
{
    QSignalSpy switched(handler.get(), &CameraHandler::perspectiveProjectionChanged);
    handler->onFOVChanged(120);
    EXPECT_NEAR(handler->camera().fieldOfView(), 1.1471976f, 1e-5f);
    EXPECT_EQ(switched.count(), 0);
    int steps = 0;
    // Starting at 1.147, nine steps lead to 0.247, still perspective. The tenth would give 0.147,
    // below the limit of 0.175, and switches to orthographic instead. The cap of 100 ends the loop
    // if the switch never comes.
    while (handler->perspectiveProjection() && steps < 100) {
        handler->onFOVChanged(-120);
        ++steps;
        if (handler->perspectiveProjection())
            EXPECT_GE(handler->camera().fieldOfView(), 0.175f - 1e-6f);
    }
    EXPECT_FALSE(handler->perspectiveProjection());
    EXPECT_EQ(steps, 10) << "from 1.147 down past 0.175";
    // An assertion that ends the test, because the next line reads the first recorded signal and
    // needs it to exist.
    ASSERT_EQ(switched.count(), 1);
    EXPECT_FALSE(switched.at(0).at(0).toBool());
    handler->onFOVChanged(120);
    EXPECT_TRUE(handler->perspectiveProjection());
    // Coming back starts at the limit itself, not at a tenth above it or at the angle held before
    // the switch.
    EXPECT_NEAR(handler->camera().fieldOfView(), 0.175f, 1e-6f);
    EXPECT_EQ(switched.count(), 2);
    EXPECT_TRUE(finite(handler->camera().position()));
}

TEST_F(CameraHandlerTest, TheProjectionPropertySwitchesOnceAndAnnouncesIt)
{
    QSignalSpy switched(handler.get(), &CameraHandler::perspectiveProjectionChanged);
    // Perspective is already on, so setting it again must stay silent; the two real changes below
    // account for the two signals.
    handler->setPerspectiveProjection(true);
    EXPECT_EQ(switched.count(), 0);
    handler->setPerspectiveProjection(false);
    EXPECT_TRUE(handler->camera().orthographic());
    EXPECT_TRUE(handler->viewCubeCamera().orthographic()) << "the cube's camera follows";
    handler->setPerspectiveProjection(true);
    EXPECT_FALSE(handler->camera().orthographic());
    EXPECT_EQ(switched.count(), 2);
}

// The view-cube rectangle from the interface (top-left origin) in bottom-up viewport pixels.
TEST_F(CameraHandlerTest, TheViewCubeRectangleIsPulledInsideTheView)
{
    struct Case {
        QRect rect;
        _3d::ViewportRect expected;
    };
    // First case: y becomes 600 - 40 - 140 = 420. Second: x is pulled from 700 to 800 - 140 = 660,
    // and y from -40 up to 0. Third: a rectangle larger than the view shrinks to it. Fourth: x
    // rises from -30 to 0, and y falls from 490 to 600 - 140 = 460. Size changes just where the
    // rectangle cannot fit.
    const std::vector<Case> cases = {
        {QRect(600, 40, 140, 140), {600, 420, 140, 140}},
        {QRect(700, 500, 140, 140), {660, 0, 140, 140}},
        {QRect(0, 0, 1000, 700), {0, 0, 800, 600}},
        {QRect(-30, -30, 140, 140), {0, 460, 140, 140}},
    };
    for (const Case& c : cases) {
        // One handler serves all the cases, so each call must replace the previous rectangle
        // completely.
        handler->setViewcubeViewport(c.rect);
        const _3d::ViewportRect& got = handler->viewCubeViewport().rect();
        EXPECT_EQ(got, c.expected) << c.rect.x() << "," << c.rect.y() << ": " << got.x << " " << got.y << " "
                                   << got.width << " " << got.height;
        EXPECT_EQ(handler->viewCubeCamera().viewportRect(), c.expected) << "the cube camera follows its viewport";
    }
}

TEST_F(CameraHandlerTest, AViewOfNoSizeGivesAFiniteRayAlongTheViewAxis)
{
    // With no width or height, scaling a pixel to the viewport would divide by zero. The ray must
    // then be exactly the camera's forward direction, so the comparison below has no tolerance.
    handler->setMainViewport(QRect(0, 0, 0, 0));
    const CameraHandler::Ray ray = handler->mouseRay({10.0f, 10.0f});
    EXPECT_TRUE(finite(ray.origin));
    EXPECT_TRUE(finite(ray.direction));
    EXPECT_EQ(ray.direction, handler->camera().forward());
    handler->setMainViewport(QRect(0, 0, 800, 600));
    // A usable viewport afterwards gives ordinary rays again: 400, 300 is the middle of 800 x 600
    // and looks along the axis, up to rounding.
    const CameraHandler::Ray centre = handler->mouseRay({400.0f, 300.0f});
    EXPECT_LT(glm::distance(centre.direction, handler->camera().forward()), 1e-3f);
    // Flipped against the height itself: 600 - 100 = 500, not 499.
    EXPECT_EQ(handler->screenPointFlipY({10.0f, 100.0f}), glm::vec2(10.0f, 500.0f));
}

TEST_F(CameraHandlerTest, ZoomingOutStaysInsideTheCameraBounds)
{
    // Unlimited, 200 steps of 1 / 0.9 would carry the camera more than a thousand million times as
    // far out, so the limit is certain to be reached. The extra 1 below allows for rounding.
    for (int i = 0; i < 200; ++i) {
        PickEvent<float> event = wheel(-120, handler->camera().forward());
        handler->onGraphicsLayerMouseWheel(event);
    }
    EXPECT_TRUE(finite(handler->camera().position()));
    EXPECT_LE(glm::length(handler->camera().position()), CameraHandler::CameraBoundsRadius + 1.0f);
}

TEST_F(CameraHandlerTest, KeysPanAndTheKeypadZooms)
{
    handler->applyCameraControlMode(_3d::CameraControlMode::Direct);
    const glm::vec3 before = handler->camera().position();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    handler->onGraphicsLayerKeyPress(&left);
    // The pan is read after its motion has run; the keypad zoom below is read straight after the
    // key, so it must act at once.
    settle();
    EXPECT_GT(glm::distance(handler->camera().position(), before), 0.5f);
    handler->reset();
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
    handler->onGraphicsLayerKeyPress(&plus);
    // About 279.5 before and 254.1 after, the same factor as one wheel step in.
    EXPECT_NEAR(glm::length(before) / glm::length(handler->camera().position()), 1.1f, 1e-3f) << "the origin on the axis";
    handler->reset();
    QKeyEvent plainPlus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
    handler->onGraphicsLayerKeyPress(&plainPlus);
    // Compared exactly: the reset restores home to the bit and the plain key must not touch it.
    EXPECT_EQ(handler->camera().position(), before) << "only the keypad's plus zooms";
}

// A stand-in page project of a given type.
class PageStandIn : public ProjectBase {
public:
    // Adds nothing to the base; the type is all the camera handler is given to tell pages apart.
    // The test below passes 0 for design and 1 for prepare.
    explicit PageStandIn(ProjectType type) : ProjectBase(type) {}
};

TEST_F(CameraHandlerTest, ADesignProjectStopsTheUnderPlaneReportsWithoutChangingTheStoredValue)
{
    std::vector<bool> reports;
    handler->cameraUnderWorldPlaneChanged.connect([&reports](bool under) { reports.push_back(under); });
    const PageStandIn design(0);
    const PageStandIn prepare(1);
    // Activated before the camera moves, as reports depend on the active page's type.
    handler->onProjectActivated(&prepare);
    // A y of -10 is below the world plane, so the change from above to under is reported once.
    handler->camera().setPosition({0.0f, -10.0f, 250.0f});
    ASSERT_EQ(reports, std::vector<bool>{true});
    handler->onProjectActivated(&design);
    handler->camera().setPosition({0.0f, 100.0f, 250.0f});
    EXPECT_EQ(reports, std::vector<bool>{true}) << "no report on the design page";
    // The camera is now above the plane at y = 100, yet the stored value still says under: the
    // design page halts the comparison, not just the signal.
    EXPECT_TRUE(handler->cameraUnderWorldPlane());
    // The stored true meets a camera that is above, so activation reports false without any camera
    // move.
    handler->onProjectActivated(&prepare);
    EXPECT_EQ(reports, (std::vector<bool>{true, false})) << "activation compares at once";
}

// Stands apart from the fixture, whose view has a layer.
TEST(CameraHandlerWithoutLayer, SubscribesToNothingAndIgnoresTheViewCubeRectangle)
{
    test::testApplication();
    // The false asks for a view without a graphics layer; subscribing and setting the rectangle
    // must both cope with that.
    test::SceneViewStandIn view(false, QSize(640, 480));
    KeyboardHandler keyboard;
    CameraHandler handler(view, keyboard);
    handler.subscribe();
    // Copied by value, so that a change inside the handler would show in the comparison.
    const _3d::ViewportRect before = handler.viewCubeViewport().rect();
    handler.setViewcubeViewport(QRect(10, 10, 140, 140));
    EXPECT_EQ(handler.viewCubeViewport().rect(), before);
}

} // namespace
} // namespace tarn::app
