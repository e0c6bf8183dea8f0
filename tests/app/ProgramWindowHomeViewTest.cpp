// The home view frames the whole bed in the part of the 3D view that the bars, the Prepare panel,
// the project tree and the colouring combo leave free, at the window's first size and at smaller
// ones.
#include <gtest/gtest.h>

#include <string>

#include "app/BedFramingSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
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
        // Neither the project tree nor the colouring combo covers a corner of the bed.
        for (const char* panel : {"projectTreeView", "coloringModeCombo"}) {
            ASSERT_TRUE(windowtest::itemVisible(view(), QString::fromLatin1(panel))) << panel;
            const QRect covered = windowtest::itemRect(view(), QString::fromLatin1(panel));
            for (const QPoint& corner : corners)
                EXPECT_FALSE(covered.contains(corner))
                    << panel << " covers the corner (" << corner.x() << ", " << corner.y() << ")";
        }
        test::windowtest::saveScreenshot(scene(), "window4", std::string("home-prepare-") + size.name);
    }
}

} // namespace
} // namespace tarn::app::homeview
