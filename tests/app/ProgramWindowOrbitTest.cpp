// A drag on the empty 3D view orbits as far as the mouse moved in both camera modes: Smooth only
// eases the motion, the view comes to rest soon after the release and where Direct ends.
#include <gtest/gtest.h>

#include <cmath>

#include <QRect>

#include <glm/vec3.hpp>

#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "app/SceneWindowSupport.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/cameras/CameraControl.h"
#include "tarnAppCore/handlers/CameraHandler.h"

namespace tarn::app::orbit {
namespace {

using test::windowtest::waitUntil;

float yawBetween(const glm::vec3& a, const glm::vec3& b)
{
    return std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z);
}

class ProgramWindowOrbit : public test::ProgramWindowTest {
protected:
    void TearDown() override
    {
        camera().applyCameraControlMode(mModeBefore);
        ProgramWindowTest::TearDown();
    }

    _3d::CameraControlMode mModeBefore = _3d::CameraControlMode::Smooth;
};

TEST_F(ProgramWindowOrbit, ADragTurnsAsFarAsTheMouseMovedInBothModes)
{
    mModeBefore = camera().cameraControl().mode();
    // Room for the bed beside the Prepare panel and the project tree (at the first size the view
    // is 300 px wide and the tree stands below the view cube), and the home view framing it there.
    ASSERT_TRUE(windowtest::placeWindow(view(), QRect(0, 0, 960, 768)));
    ASSERT_TRUE(showPage(PageType::Prepare));
    app().onHomePressed();
    scene().settle();
    // Beside the bed's middle, below the panels.
    const QPoint start = windowPoint(glm::vec3(0.0f)) + QPoint(-50, 40);
    struct Turned {
        float yaw = 0.0f;
        bool settled = false;
    };
    const auto dragBy = [&](_3d::CameraControlMode mode, int pixels) {
        camera().applyCameraControlMode(mode);
        scene().settle();
        const glm::vec3 forward = camera().camera().forward();
        test::windowtest::drag(scene(), start, start + QPoint(pixels, 0));
        Turned turned;
        turned.settled =
            waitUntil([&] { return !camera().rotating() && camera().cameraControl().animation().isStopped(); }, 10000);
        turned.yaw = yawBetween(forward, camera().camera().forward());
        return turned;
    };
    const Turned direct = dragBy(_3d::CameraControlMode::Direct, 100);
    const Turned smooth = dragBy(_3d::CameraControlMode::Smooth, -100);
    test::windowtest::saveScreenshot(scene(), "window2", "orbit-smooth-back");
    ASSERT_TRUE(direct.settled);
    ASSERT_TRUE(smooth.settled) << "the smooth motion comes to rest";
    EXPECT_NEAR(std::abs(direct.yaw), 0.5f, 0.01f) << "0.005 radian per pixel";
    EXPECT_NEAR(smooth.yaw, -direct.yaw, 0.01f) << "Smooth turns back exactly as far";
}

} // namespace
} // namespace tarn::app::orbit
