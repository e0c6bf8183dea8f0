/*
 * Checks that the view settings menu changes the view and that those changes last, by running the
 * whole program twice in one test. The first run clicks through the menu, the scale slider and the
 * colouring combo as a user would, and the second run only reads back what it starts with. Each
 * run does its work in a callback queued on the event loop and stores what it sees in a plain
 * struct, which is compared once the program has ended. The second run depends on the first having
 * closed normally, since nothing is passed between them except the saved settings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/scene/Model.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"
#include "tarnAppCore/qmlModels/ViewSettingsModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/trays/PrinterDisplay.h"
#include "tarnAppCore/trays/PrinterHeadVolumes.h"
#include "tarnAppCore/trays/PrinterModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::viewsettingsrun {
namespace {

using windowtest::clickItem;
using windowtest::itemRect;
using windowtest::itemVisible;

// Until QML has laid out what changed, queued commands have run and the window has drawn it.
void settle(ApplicationView& view)
{
    windowtest::settleWindow(view);
}

// The window at a known size, whatever an earlier run left in the settings.
void placeWindow(ApplicationView& view)
{
    windowtest::placeWindow(view, QRect(0, 0, 1100, 760));
}

void clickShown(ApplicationView& view, const QString& name)
{
    // An item can already be visible while its rectangle is still empty, so both are awaited. The
    // settle before the click lets the item reach its final place, and the one after it lets
    // callers read the result at once.
    test::waitFor([&] { return itemVisible(view, name) && !itemRect(view, name).isEmpty(); }, 5000);
    settle(view);
    clickItem(view, name);
    settle(view);
}

// What a tray shows of its switches: bed, body and grid.
struct TrayLook {
    bool bed = false;
    bool body = false;
    bool grid = false;
    bool operator==(const TrayLook&) const = default;
};

// A tray without a display gives all three switches off. The test expects the body to be on, so
// such a tray fails the comparison instead of passing by accident.
TrayLook lookOf(const PrinterObject& tray)
{
    const PrinterDisplay* display = tray.display();
    if (display == nullptr)
        return {};
    return {display->printerModel()->bedModel()->visible(), display->printerModel()->bodyModel()->visible(),
            display->headVolumes()->gridShown()};
}

std::vector<PrinterObject*> traysOf(PrepareProject& project)
{
    std::vector<PrinterObject*> trays;
    // The list is built afresh on each call, so trays made since the last call are included.
    for (ProjectObject* object : project.objectsOfType(ProjectObjectType::Printer, false))
        if (auto* tray = dynamic_cast<PrinterObject*>(object))
            trays.push_back(tray);
    return trays;
}

// Returns with the menu laid out, so callers can measure its rows and slider straight away.
void openMenu(ApplicationView& view)
{
    clickShown(view, QStringLiteral("viewSettingsButton"));
    test::waitFor([&] { return itemVisible(view, QStringLiteral("viewSettingsMenu")); }, 15000);
    settle(view);
}

void closeMenu(ApplicationView& view)
{
    // The key goes to the window, not to an item, so the menu has to react to it through the
    // window's own key handling.
    QTest::keyClick(&view, Qt::Key_Escape);
    test::waitFor([&] { return !itemVisible(view, QStringLiteral("viewSettingsMenu")); }, 15000);
}

// Ends the program through its close question, answered Yes (the project has no changes).
void closeThroughQuestion(TarnApplication& app, ApplicationView& view)
{
    // The popup handler has to be in place before the close button is clicked, because that click
    // brings up the question.
    windowtest::onEveryPopup(app, [&app, &view] {
        clickItem(view, QStringLiteral("messagePopupButton0"));
        // A fallback: if the answer has not ended the program within five seconds, this ends it so
        // that the test cannot hang. The timer belongs to the application object and is dropped if
        // that is destroyed first.
        QTimer::singleShot(5000, &app, [&app] {
            app.messagePopup().setReturnCode(-1);
            windowtest::quitProgram();
        });
    });
    clickItem(view, QStringLiteral("windowButton_close"));
}

// What the first run saw. The flags start at the failing value, so a step that is never reached
// shows up as a failed expectation.
struct FirstRun {
    bool menuShown = false;
    bool menuClosedByEscape = false;
    bool gridOff = false;
    bool wireframeOn = false;
    TrayLook trayAfterClicks;
    TrayLook newTray;
    bool disabledClickIgnored = false;
    bool extruderToggled = false;
    bool hqToggled = false;
    float scale = 0;
    int statusHeightBefore = 0;
    int statusHeightAfter = 0;
    int menuRowHeight = 0;
    ObjectColorDisplayMode prepareMode = ObjectColorDisplayMode::DesignColors;
    bool canApplyHeads = false;
};

struct SecondRun {
    float scale = 0;
    int statusHeight = 0;
    // Starts as true because the test expects false; an unread value would fail.
    bool grid = true;
    bool printerModel = false;
    bool wireframe = false;
    ObjectColorDisplayMode prepareMode = ObjectColorDisplayMode::DesignColors;
    TrayLook tray;
};

// Each entry of the view settings menu clicked once in the window, and what the user set coming
// back in the next run of the program in the same data folder.
TEST(ProgramWindowViewSettings, TheMenuEntriesChangeTheViewAndSurviveARestart)
{
    // Declared outside the run because the callback writes to it by reference and the checks read
    // it after the program has ended.
    FirstRun first;
    const int firstStatus = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            ViewSettings& settings = *app.viewSettings();
            PrepareProject& prepare = app.services().prepareProject();
            placeWindow(view);
            app.setActivePageNumber(1);
            test::waitFor([&] { return app.activePage() == 1; }, 15000);
            settle(view);
            first.statusHeightBefore = itemRect(view, QStringLiteral("statusLine")).height();

            openMenu(view);
            first.menuShown = itemVisible(view, QStringLiteral("viewSettingsMenu"));
            test::saveScreenshot(view.grabWindow(), "tree/view-settings-menu.png");
            // Taken before the slider is touched, so the expected 24 is the height at the starting
            // scale.
            first.menuRowHeight = itemRect(view, QStringLiteral("viewSettingsMenu.row.Grid")).height();
            clickShown(view, QStringLiteral("viewSettingsMenu.row.Grid"));
            first.gridOff = !settings.globalViewSettings().showGrid;
            clickShown(view, QStringLiteral("viewSettingsMenu.row.Wireframe"));
            // Wireframe is read from the settings of the current page, while the grid, model and
            // scale switches are global.
            first.wireframeOn = settings.currentPageViewSettings().showWireFrame;
            clickShown(view, QStringLiteral("viewSettingsMenu.row.Bed model"));
            clickShown(view, QStringLiteral("viewSettingsMenu.row.Printer model"));
            // Kept for two checks: the click on the Prepare page must leave this value alone, and
            // the later one on the G-code page must change it.
            const bool extruderBefore = settings.globalViewSettings().showExtruderModel;
            clickShown(view, QStringLiteral("viewSettingsMenu.row.Extruder model"));
            first.disabledClickIgnored = settings.globalViewSettings().showExtruderModel == extruderBefore;
            // Guards front() against an empty list. Without a tray the look stays all off and the
            // expectation fails.
            if (!traysOf(prepare).empty())
                first.trayAfterClicks = lookOf(*traysOf(prepare).front());
            closeMenu(view);
            first.menuClosedByEscape = !itemVisible(view, QStringLiteral("viewSettingsMenu"));

            // A tray made now takes the switches too.
            first.newTray = lookOf(*prepare.createNewTray(true, false, false));

            // The slider: half way along is 1.5.
            openMenu(view);
            const QRect track = itemRect(view, QStringLiteral("viewSettingsMenu.sliderTrack"));
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, track.center());
            // Relies on the scale starting at exactly 1.0, since the wait ends as soon as the
            // value differs from that.
            test::waitFor([&] { return settings.globalViewSettings().uiScale != 1.0f; }, 15000);
            first.scale = settings.globalViewSettings().uiScale;
            settle(view);
            first.statusHeightAfter = itemRect(view, QStringLiteral("statusLine")).height();
            closeMenu(view);

            // The G-code page's own entries.
            app.setActivePageNumber(2);
            test::waitFor([&] { return app.activePage() == 2; }, 15000);
            settle(view);
            openMenu(view);
            const bool hqBefore = app.generalSettings().useHQGCodeShaders();
            clickShown(view, QStringLiteral("viewSettingsMenu.row.Extruder model"));
            first.extruderToggled = settings.globalViewSettings().showExtruderModel != extruderBefore;
            clickShown(view, QStringLiteral("viewSettingsMenu.row.HQ Gcode"));
            first.hqToggled = app.generalSettings().useHQGCodeShaders() != hqBefore;
            closeMenu(view);

            // The Prepare page's colouring combo.
            app.setActivePageNumber(1);
            test::waitFor([&] { return app.activePage() == 1; }, 15000);
            settle(view);
            clickShown(view, QStringLiteral("coloringModeCombo"));
            // The choice appears only once the combo is open; clickShown waits for it.
            clickShown(view, QStringLiteral("coloringModeCombo.choice.2"));
            first.prepareMode = settings.currentPageViewSettings().objectColorDisplayMode;
            first.canApplyHeads = app.services().canApplyHeadColors();

            closeThroughQuestion(app, view);
        });
    });
    EXPECT_EQ(firstStatus, 0);
    EXPECT_TRUE(first.menuShown);
    EXPECT_TRUE(first.menuClosedByEscape);
    EXPECT_TRUE(first.gridOff);
    EXPECT_TRUE(first.wireframeOn);
    EXPECT_EQ(first.trayAfterClicks, (TrayLook{false, true, false})) << "bed off, body on, grid off";
    EXPECT_EQ(first.newTray, (TrayLook{false, true, false}));
    EXPECT_TRUE(first.disabledClickIgnored) << "the extruder entry is disabled on the Prepare page";
    EXPECT_TRUE(first.extruderToggled);
    EXPECT_TRUE(first.hqToggled);
    EXPECT_EQ(first.scale, 1.5f);
    // lround rounds halves away from zero: a height of 24 would become 36, and one of 25 would
    // give 37.5 and so 38.
    EXPECT_EQ(first.statusHeightAfter, int(std::lround(first.statusHeightBefore * 1.5))) << "panels scale";
    EXPECT_EQ(first.menuRowHeight, 24);
    EXPECT_EQ(first.prepareMode, ObjectColorDisplayMode::HeadColors);
    EXPECT_TRUE(first.canApplyHeads);

    SecondRun second;
    const int secondStatus = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            ViewSettings& settings = *app.viewSettings();
            placeWindow(view);
            // Read through the menu's model, not the global settings as in the first run, so the
            // restored value is seen as the menu has it.
            second.scale = settings.menuModel().uiScale();
            second.grid = settings.globalViewSettings().showGrid;
            second.printerModel = settings.globalViewSettings().showPrinterModel;
            // The page is switched before wireframe and colouring are read, because both come from
            // the current page's settings.
            app.setActivePageNumber(1);
            test::waitFor([&] { return app.activePage() == 1; }, 15000);
            settle(view);
            second.statusHeight = itemRect(view, QStringLiteral("statusLine")).height();
            second.wireframe = settings.currentPageViewSettings().showWireFrame;
            second.prepareMode = settings.currentPageViewSettings().objectColorDisplayMode;
            const auto trays = traysOf(app.services().prepareProject());
            if (!trays.empty())
                second.tray = lookOf(*trays.front());
            // This run quits directly, without the close question.
            windowtest::quitProgram();
        });
    });
    EXPECT_EQ(secondStatus, 0);
    EXPECT_EQ(second.scale, 1.5f);
    // Compared with the height measured after the slider click, so the restored scale must also
    // reach the layout.
    EXPECT_EQ(second.statusHeight, first.statusHeightAfter);
    EXPECT_FALSE(second.grid);
    EXPECT_TRUE(second.printerModel);
    EXPECT_TRUE(second.wireframe);
    EXPECT_EQ(second.prepareMode, ObjectColorDisplayMode::HeadColors);
    // One click each turned the bed off, the body on and the grid off; the same look has to appear
    // here without any click.
    EXPECT_EQ(second.tray, (TrayLook{false, true, false}));
}

} // namespace
} // namespace tarn::app::viewsettingsrun
