// What the window draws over its items, as the tests that read pixels ask before they read: on the
// G-code page the text panel's lines over its current-line bar (its own parts), the statistics over
// the 3D view, the export button's list over the statistics, and nothing over a free part of the
// view; an item that does not show is named so.
#include <gtest/gtest.h>

#include <QRect>

#include "app/ProgramWindowFixture.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

namespace tarn::app::windowcover {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramWindowCover : public test::ProgramWindowTest {};

TEST_F(ProgramWindowCover, NamesWhatIsDrawnOverAnItem)
{
    app().importGCodeAsync(TARN_TEST_DATA_DIR "/gcode/cura.gcode", false);
    ASSERT_TRUE(waitUntil(
        [&] { return app().activePage() == PageType::GCode && app().asyncTaskManager().taskCount() == 0; }, 60000));
    GCodeHandler& handler = services().gcodeProject().handler();
    // The head's panel and its line follow the head; here they stay away.
    handler.setShowExtruderStatistics(false);
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("gcodeTextHighlight")); }));
    waitFrames(scene(), 2);

    const QRect bar = windowtest::itemRect(view(), QStringLiteral("gcodeTextHighlight"));
    const QPoint barEnd(bar.right() - 2, bar.center().y());
    EXPECT_EQ(windowtest::coverAt(view(), QStringLiteral("gcodeTextHighlight"), barEnd, QStringLiteral("gcodeTextPanel"))
                  .toStdString(),
              "")
        << "the panel's own parts leave it free";
    EXPECT_EQ(windowtest::coverAt(view(), QStringLiteral("gcodeTextHighlight"), barEnd).toStdString(), "")
        << "the lines end before the bar does";
    EXPECT_TRUE(windowtest::coverAt(view(), QStringLiteral("gcodeTextHighlight"), bar.center()).startsWith(QStringLiteral("gcodeTextBody")))
        << "the panel's lines are drawn over its bar";

    const QRect stats = windowtest::itemRect(view(), QStringLiteral("gcodeStatsPanel"));
    EXPECT_TRUE(windowtest::coverAt(view(), QStringLiteral("graphicsLayer"), stats.center()).startsWith(QStringLiteral("gcodeStatsPanel")));
    EXPECT_FALSE(windowtest::coverIn(view(), QStringLiteral("graphicsLayer"), stats.adjusted(-20, -20, 20, 20)).isEmpty());
    const QRect free = camera().freeViewRect().toRect();
    ASSERT_FALSE(free.isEmpty());
    EXPECT_EQ(windowtest::coverAt(view(), QStringLiteral("graphicsLayer"), free.center()).toStdString(), "");
    EXPECT_EQ(windowtest::waitUntilAreaUncovered(view(), QStringLiteral("graphicsLayer"), free.adjusted(8, 8, -8, -8))
                  .toStdString(),
              "");
    EXPECT_TRUE(windowtest::coverAt(view(), QStringLiteral("gcodeExtruderBox"), free.center()).contains(QStringLiteral("does not show")));

    // The export button's list opens upwards, over the 3D view above the button.
    const QRect button = windowtest::itemRect(view(), QStringLiteral("gcodeExportButton"));
    const QPoint aboveButton(button.center().x(), button.top() - 12);
    EXPECT_EQ(windowtest::coverAt(view(), QStringLiteral("graphicsLayer"), aboveButton).toStdString(), "");
    windowtest::clickItem(view(), QStringLiteral("gcodeExportListButton"));
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("gcodeExportPopup")); }, 5000));
    waitFrames(scene(), 1);
    const QString cover = windowtest::coverAt(view(), QStringLiteral("graphicsLayer"), aboveButton);
    EXPECT_TRUE(cover.startsWith(QStringLiteral("gcodeExportPopup"))) << cover.toStdString();
    windowtest::clickItem(view(), QStringLiteral("gcodeExportListButton"));
    handler.setShowExtruderStatistics(true);
}

} // namespace
} // namespace tarn::app::windowcover
