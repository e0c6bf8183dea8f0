// The window's panels keep apart at any size from the smallest up: the project tree beside the
// Prepare panel, below a tool's panel and clear of the view cube, and on the G-code page the layer
// slider's value tag below the view cube and the text, statistics, legend and pause panels apart
// from each other.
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

    static QString describe(const std::pair<QString, QRect>& item)
    {
        const QRect& r = item.second;
        return QStringLiteral("%1 (%2, %3, %4 x %5)").arg(item.first).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // Every pair of the shown items that overlaps or touches, as "a / b".
    std::vector<std::string> overlaps(const QStringList& names)
    {
        const auto rects = shown(names);
        std::vector<std::string> found;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].second.adjusted(-1, -1, 1, 1).intersects(rects[j].second))
                    found.push_back((describe(rects[i]) + QStringLiteral(" / ") + describe(rects[j])).toStdString());
        return found;
    }

};

// Both pages from the smallest size up.
TEST_F(ProgramWindowPanelRoom, PanelsKeepApartFromTheSmallestSizeUp)
{
    app().importGCodeAsync(TARN_TEST_DATA_DIR "/gcode/cura.gcode", false);
    ASSERT_TRUE(waitUntil(
        [&] { return app().activePage() == PageType::GCode && app().asyncTaskManager().taskCount() == 0; }, 60000));
    const struct {
        int width;
        int height;
        const char* name;
    } sizes[] = {{634, 480, "smallest"}, {800, 600, "small"}, {960, 768, "first"}, {1600, 1000, "large"}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        resizeWindow(size.width, size.height);

        ASSERT_TRUE(showPage(PageType::GCode));
        test::windowtest::waitFrames(scene());
        ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodeLayerSliderLabel")));
        ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodePausePanel")));
        EXPECT_EQ(overlaps({QStringLiteral("viewCubeArea"), QStringLiteral("gcodeLayerSliderLabel"),
                            QStringLiteral("gcodeStatsPanel"), QStringLiteral("gcodeTextPanel"),
                            QStringLiteral("gcodeLegendPanel"), QStringLiteral("projectTreeView"),
                            QStringLiteral("gcodePausePanel")}),
                  std::vector<std::string>{});
        // The layer slider keeps a length a hand can move along.
        EXPECT_GE(windowtest::itemRect(view(), QStringLiteral("gcodeLayerSlider")).height(), 80);
        test::windowtest::saveScreenshot(scene(), "window3", std::string("panels-gcode-") + size.name);

        ASSERT_TRUE(showPage(PageType::Prepare));
        test::windowtest::waitFrames(scene());
        EXPECT_EQ(overlaps({QStringLiteral("projectTreeView"), QStringLiteral("coloringModeCombo"),
                            QStringLiteral("preparePanel"), QStringLiteral("viewCubeArea")}),
                  std::vector<std::string>{});
        test::windowtest::saveScreenshot(scene(), "window3", std::string("panels-prepare-") + size.name);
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
