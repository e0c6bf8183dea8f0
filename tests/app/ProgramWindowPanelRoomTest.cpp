// The window's panels keep apart at any size from the smallest up: the project tree beside the
// Prepare panel and below a tool's panel, and on the G-code page the layer slider's value tag below the view cube and the
// text, statistics and legend panels apart from each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QRect>
#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

namespace tarn::app::panelroom {
namespace {

using test::windowtest::waitUntil;

class ProgramWindowPanelRoom : public test::ProgramWindowTest {
protected:
    // The rectangles of the named items that show, by name.
    std::vector<std::pair<QString, QRect>> shown(const QStringList& names)
    {
        std::vector<std::pair<QString, QRect>> found;
        for (const QString& name : names)
            if (windowtest::itemVisible(view(), name))
                found.emplace_back(name, windowtest::itemRect(view(), name));
        return found;
    }

    // Every pair of the shown items that overlaps, as "a / b".
    std::vector<std::string> overlaps(const QStringList& names)
    {
        const auto rects = shown(names);
        std::vector<std::string> found;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].second.intersects(rects[j].second))
                    found.push_back((rects[i].first + QStringLiteral(" / ") + rects[j].first).toStdString());
        return found;
    }

};

// The Prepare page from the smallest size up; the G-code page from a size that has room for its
// layer slider below the view cube.
TEST_F(ProgramWindowPanelRoom, PanelsKeepApartFromTheSmallestSizeUp)
{
    app().importGCodeAsync(TARN_TEST_DATA_DIR "/gcode/cura.gcode", false);
    ASSERT_TRUE(waitUntil(
        [&] { return app().activePage() == PageType::GCode && app().asyncTaskManager().taskCount() == 0; }, 60000));
    const struct {
        int width;
        int height;
        bool gcode;
        const char* name;
    } sizes[] = {{634, 480, false, "smallest"}, {800, 600, true, "small"}, {960, 768, true, "first"},
                 {1600, 1000, true, "large"}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        resizeWindow(size.width, size.height);

        if (size.gcode) {
            ASSERT_TRUE(showPage(PageType::GCode));
            test::windowtest::waitFrames(scene());
            ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodeLayerSliderLabel")));
            EXPECT_EQ(overlaps({QStringLiteral("viewCube"), QStringLiteral("gcodeLayerSliderLabel"),
                                QStringLiteral("gcodeStatsPanel"), QStringLiteral("gcodeTextPanel"),
                                QStringLiteral("gcodeLegendPanel"), QStringLiteral("projectTreeView")}),
                      std::vector<std::string>{});
            test::windowtest::saveScreenshot(scene(), "window2", std::string("panels-gcode-") + size.name);
        }

        ASSERT_TRUE(showPage(PageType::Prepare));
        test::windowtest::waitFrames(scene());
        EXPECT_EQ(overlaps({QStringLiteral("projectTreeView"), QStringLiteral("coloringModeCombo"),
                            QStringLiteral("preparePanel")}),
                  std::vector<std::string>{});
        test::windowtest::saveScreenshot(scene(), "window2", std::string("panels-prepare-") + size.name);
    }
}

// A long tree stands below the Move tool's panel, never under it.
TEST_F(ProgramWindowPanelRoom, ALongTreeStandsBelowTheToolPanel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList files = test::writeCubeStls(folder.path(), QStringLiteral("block"), 12, 10.0f);
    ASSERT_TRUE(importFilesApart(files));
    resizeWindow(634, 480);
    ASSERT_TRUE(showPage(PageType::Design));
    app().onSelectAll();
    windowtest::clickItem(view(), QStringLiteral("Design.MoveTool"));
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("toolPanel")); }, 10000));
    test::windowtest::waitFrames(scene());
    ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("projectTreeView")));
    EXPECT_EQ(overlaps({QStringLiteral("toolPanel"), QStringLiteral("projectTreeView")}), std::vector<std::string>{});
    test::windowtest::saveScreenshot(scene(), "window2", "panels-tree-below-move");
}

} // namespace
} // namespace tarn::app::panelroom
