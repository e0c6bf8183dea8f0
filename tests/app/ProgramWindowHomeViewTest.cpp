// The home view frames the whole bed in the part of the 3D view that the bars and the Prepare
// panel leave free, at the window's first size and at smaller ones.
#include <gtest/gtest.h>

#include <string>

#include "app/BedFramingSupport.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/handlers/CameraHandler.h"

namespace tarn::app::homeview {
namespace {

class ProgramWindowHomeView : public test::ProgramWindowTest {};

TEST_F(ProgramWindowHomeView, TheBedShowsWholeBesideThePreparePanel)
{
    const struct {
        int width;
        int height;
        const char* name;
    } sizes[] = {{0, 0, "first"}, {960, 768, "medium"}, {800, 600, "small"}, {634, 480, "smallest"}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        if (size.width > 0)
            resizeWindow(size.width, size.height);
        ASSERT_TRUE(showPage(PageType::Prepare));
        camera().reset();
        app().onHomePressed();
        test::windowtest::waitFrames(scene());
        const QRect free = test::freeViewArea(view());
        ASSERT_FALSE(free.isEmpty());
        const std::vector<QPoint> corners = test::bedCorners(app());
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_EQ(test::cornersOutside(corners, free), "")
            << "free area " << free.x() << ", " << free.y() << ", " << free.width() << " x " << free.height();
        test::windowtest::saveScreenshot(scene(), "window3", std::string("home-prepare-") + size.name);
    }
}

} // namespace
} // namespace tarn::app::homeview
