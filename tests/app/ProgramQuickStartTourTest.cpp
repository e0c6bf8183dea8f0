// The quick start guide in the program window, through its real QML: run page by page with clicks
// on Next it switches the window to each page's state and highlights the items it explains;
// finished it restores the side panel; skipped on the page that adds a temporary object it leaves
// neither the object nor an undo step behind.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTest>

#include "tarnAppCore/application/ApplicationView.h"
#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/WizardParams.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/settingsPages/QuickStartPageModel.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace quickstarttour {
namespace {

using test::windowtest::clickShown;
using test::windowtest::visibleItem;

// Gives -1 when the split view is not found, so a missing item can't pass for a closed panel,
// which reads 0.
double tourPanelWidth(ApplicationView& view)
{
    QQuickItem* split = view.findQmlItem(QString::fromLatin1(QuickStartPageModel::SplitViewItemName), nullptr);
    return split != nullptr ? split->property(QuickStartPageModel::SplitViewWidthProperty).toDouble() : -1.0;
}

// Counts over all trays by name alone: an object is taken for the tour's own when it is called
// exactly "New Model". The project under test must therefore hold no other object of that name, or
// the counts of 0 and 1 checked below shift.
int tourTemporaryObjects(TarnApplication& app)
{
    int count = 0;
    for (PrinterObject* tray : app.services().prepareProject().printers())
        tray->for_each([&count](ProjectObject* object) {
            count += object->name() == "New Model" ? 1 : 0;
            return true;
        });
    return count;
}

// What one page showed, read back from the models and the window.
struct TourPageState {
    // The -1 here and in the panel width match none of the expected values (pages 0 to 2, widths 0
    // or 500), so a field that was never filled in fails its check.
    int windowPage = -1;
    std::string activeTool;
    std::string strategyTab;
    double panelWidth = -1;
    int temporaryObjects = 0;
    bool newModelSelected = false;
    bool contextMenuShown = false;
    // Highlighted object names that an item of the window has, and how many frames were published
    // and drawn.
    int namedItems = 0;
    int rects = 0;
    int frames = 0;
    bool rectsMatchItems = true;
    // The dark pieces around the holes, and whether a highlighted item's centre is left undimmed
    // while the window's corner is dimmed.
    int shadePieces = 0;
    bool itemCentreClear = false;
    bool cornerDimmed = false;
};

// Indexed by the wizard's page index, so the order must be the tour's order: index 4, for example,
// is "metadata". The names also serve as keys of the results and as parts of the screenshot names.
const char* const TourPageNames[] = {"open",          "navigation",   "arrangement", "support",
                                     "metadata",      "configurator", "smart",       "easy",
                                     "expert",        "slice",        "gcode"};

// Only reads, changing nothing in the window. Call it after tourSettle: rectangles and frames
// appear some time after the page becomes active, and an earlier call would find none.
TourPageState tourReadPage(TarnApplication& app, ApplicationView& view, QuickStartPageModel& page)
{
    TourPageState state;
    state.windowPage = app.activePage();
    if (RibbonModel* ribbon = app.qmlModels().pageNavModel().ribbon(PageType::Prepare))
        state.activeTool = ribbon->activeToolName().toStdString();
    // Stays empty when the tab item is not there or its model is not an object. Pages without an
    // expected tab skip this check, so an empty name matters only on the strategy pages.
    if (QObject* tabs = view.findQmlItem(QStringLiteral("strategyComboTab"), nullptr))
        if (QVariant model = tabs->property("model"); model.isValid() && model.value<QObject*>() != nullptr)
            state.strategyTab = model.value<QObject*>()->property("selectedTabName").toString().toStdString();
    state.panelWidth = tourPanelWidth(view);
    state.temporaryObjects = tourTemporaryObjects(app);
    for (PrinterObject* tray : app.services().prepareProject().printers())
        tray->for_each([&state](ProjectObject* object) {
            // Accumulates with |= so that a later object that is not selected can't clear a match
            // found earlier.
            state.newModelSelected |= object->name() == "New Model" && object->selected();
            return true;
        });
    state.contextMenuShown = windowtest::itemVisible(view, QStringLiteral("contextMenu"));
    std::vector<QRectF> expected;
    // Names without a visible item are passed over. The rectangles are collected in the order of
    // the names, because the comparison below goes element by element and a different order would
    // count as a mismatch.
    for (const std::string& name : page.hiliteItemNames())
        if (QQuickItem* item = visibleItem(view.contentItem(), QString::fromStdString(name))) {
            ++state.namedItems;
            expected.push_back(item->mapRectToScene(item->boundingRect()));
        }
    // Copied into a vector of the same type as the expected rectangles, so that the two compare
    // with a plain ==: same count, same order, same scene coordinates.
    const std::vector<QRectF> published(page.highlightRects().begin(), page.highlightRects().end());
    state.rects = int(published.size());
    state.rectsMatchItems = published == expected;
    // Frames are looked up by the index of their rectangle. With three rectangles, highlightFrame0
    // to highlightFrame2 must all be visible for the count to reach 3.
    for (int i = 0; i < state.rects; ++i)
        state.frames += windowtest::itemVisible(view, QStringLiteral("highlightFrame") + QString::number(i)) ? 1 : 0;
    std::vector<QRectF> shades;
    // The number of pieces isn't known beforehand, so the scan runs until the first index that is
    // missing or hidden. It relies on the visible pieces being numbered from 0 without a gap.
    for (int i = 0;; ++i) {
        QQuickItem* piece = view.findQmlItem(QStringLiteral("highlightShade") + QString::number(i), nullptr);
        if (piece == nullptr || !piece->isVisible())
            break;
        shades.push_back(piece->mapRectToScene(piece->boundingRect()));
    }
    state.shadePieces = int(shades.size());
    // QRectF::contains also accepts points on the edge, so a point counts as clear only when it
    // lies fully outside every piece.
    const auto dimmed = [&shades](const QPointF& point) {
        for (const QRectF& shade : shades)
            if (shade.contains(point))
                return true;
        return false;
    };
    state.cornerDimmed = dimmed(QPointF(1, 1));
    // The emptiness test must come first, since front() on an empty vector is undefined. A page
    // without rectangles thus reports false.
    state.itemCentreClear = !published.empty() && !dimmed(published.front().center());
    return state;
}

// Null when the active page is not a quick start page or the variant holds no object, so callers
// test the result before using it.
QuickStartPageModel* tourActivePage(TarnApplication& app)
{
    return qobject_cast<QuickStartPageModel*>(app.settingsWizard()->activePage().value<QObject*>());
}

// Waits until the active page's highlight has settled (published and drawn).
void tourSettle(TarnApplication& app)
{
    test::windowtest::waitForFrames(*app.view());
    // The outcome of the wait is not used: after 3 seconds without a rectangle the function goes
    // on, and the page then fails the checks on its highlighted items.
    test::waitFor(
        [&app] {
            QuickStartPageModel* page = tourActivePage(app);
            return page != nullptr && !page->highlightRects().empty();
        },
        3000);
    // Publishing the rectangles comes before drawing them; these further frames let the highlight
    // items catch up before they are read.
    test::windowtest::waitForFrames(*app.view());
}

class ProgramQuickStartTour : public test::ProgramWindowTest {};

TEST_F(ProgramQuickStartTour, EveryPageSwitchesTheWindowAndHighlightsAndSkippingLeavesNothingBehind)
{
    std::map<std::string, TourPageState> seen;
    // The start values differ from what the checks at the end expect, so a step that never ran
    // shows up as a failure. The panel widths start at -1 and -2, for instance, and so don't
    // compare equal by default.
    struct {
        int pages = 0;
        bool titlesRowHidden = false;
        bool noOwnDimming = false;
        double panelBefore = -1;
        double panelAfterFinish = -2;
        std::string toolAfterFinish = "unset";
        int finishResult = -5;
        int objectsAfterSkip = -1;
        bool undoAfterSkip = true;
        int skipResult = -5;
        int objectsWhileOnMetadata = 0;
        bool packingKept = false;
        std::vector<std::string> popups;
    } run;
    runSteps([&](TarnApplication& app) {
        // A question the program asks meanwhile is answered with its first button and noted.
        test::windowtest::PopupAnswers popups(app, [&run](const MessagePopupParams& params) {
            run.popups.push_back(params.title().toStdString());
            return 0;
        });
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        run.panelBefore = tourPanelWidth(view);
        PrinterObject* tray = app.services().prepareProject().defaultPrinter();
        const bool packingBefore = tray != nullptr && tray->autoPacking();

        // The whole tour with Next, then Finish.
        test::windowtest::whenWizardShows(app, [&] {
            SettingsWizard& wizard = *app.settingsWizard();
            run.pages = int(wizard.pages().size());
            run.titlesRowHidden = !wizard.showTitlesRow() && !windowtest::itemVisible(view, QStringLiteral("settingsWizardTitles"));
            run.noOwnDimming = !wizard.useDimming();
            // The second bound keeps the index inside TourPageNames if the wizard has more pages
            // than names; the page count itself is checked after the run.
            for (int index = 0; index < run.pages && index < 11; ++index) {
                test::waitFor([&] { return wizard.activePageIndex() == index; }, 3000);
                tourSettle(app);
                // If the page is of another type, no entry is stored, and the size check on the
                // results fails later.
                if (QuickStartPageModel* page = tourActivePage(app))
                    seen[TourPageNames[index]] = tourReadPage(app, view, *page);
                test::saveScreenshot(view.grabWindow(),
                                     std::string("wizards/quickstart-") + TourPageNames[index] + ".png");
                // The last page gets no click on Next: at index 10 of 11 pages the condition is
                // false, and the loop ends for the click on Finish.
                if (index + 1 < run.pages)
                    clickShown(view, QStringLiteral("settingsWizardNext"));
            }
            clickShown(view, QStringLiteral("settingsWizardOk"));
        });
        run.finishResult = app.settingsWizard()->show(quickStartTutorialParams());
        test::windowtest::waitFrames(scene());
        run.panelAfterFinish = tourPanelWidth(view);
        if (RibbonModel* ribbon = app.qmlModels().pageNavModel().ribbon(PageType::Prepare))
            run.toolAfterFinish = ribbon->activeToolName().toStdString();

        // Again, skipped on the page with the temporary object.
        test::windowtest::whenWizardShows(app, [&] {
            SettingsWizard& wizard = *app.settingsWizard();
            // Four clicks on Next, from indexes 0 to 3, lead to index 4, the metadata page. Each
            // click waits for its page first, so that two clicks can't fall on the same one.
            for (int index = 0; index < 4; ++index) {
                test::waitFor([&] { return wizard.activePageIndex() == index; }, 3000);
                test::windowtest::waitForFrames(view);
                clickShown(view, QStringLiteral("settingsWizardNext"));
            }
            test::waitFor([&] { return wizard.activePageIndex() == 4; }, 3000);
            tourSettle(app);
            // Counted before the cancel: only if the object was there does a count of 0 afterwards
            // show that skipping removed it.
            run.objectsWhileOnMetadata = tourTemporaryObjects(app);
            clickShown(view, QStringLiteral("settingsWizardCancel"));
        });
        // This start goes through the application's own entry, which hands back no result here, so
        // the wizard's return code is read afterwards.
        app.onStartQuickStartTutorial();
        run.skipResult = app.settingsWizard()->returnCode();
        test::windowtest::waitFrames(scene());
        run.objectsAfterSkip = tourTemporaryObjects(app);
        run.undoAfterSkip = app.services().undoEngine().canUndo();
        // Fetched anew instead of reusing the pointer taken before the two tours, so the check
        // doesn't depend on that tray object still existing.
        tray = app.services().prepareProject().defaultPrinter();
        run.packingKept = tray != nullptr && tray->autoPacking() == packingBefore;
    });
    // The streamed text is evaluated only when the check fails, that is when the list has an
    // entry, so front() is never called on an empty list.
    EXPECT_TRUE(run.popups.empty()) << run.popups.front();
    EXPECT_EQ(run.pages, 11);
    EXPECT_TRUE(run.titlesRowHidden);
    EXPECT_TRUE(run.noOwnDimming);
    // Stops the test here, because operator[] on the map below would add default entries for
    // missing pages and produce misleading failures.
    ASSERT_EQ(seen.size(), 11u);

    // Each page's window state: page shown, tool, strategy tab and side panel.
    struct Expected {
        const char* page;
        int windowPage;
        const char* tool;
        // Null means that the tab is not checked for this page.
        const char* tab;
        double panelWidth;
    };
    const Expected expected[] = {
        {"open", 0, "", nullptr, 0.0},          {"arrangement", 1, "", nullptr, 0.0},
        {"support", 1, "Area Support", nullptr, 0.0}, {"configurator", 1, "", nullptr, 500.0},
        {"smart", 1, "", "Smart", 500.0},        {"easy", 1, "", "Easy", 500.0},
        {"expert", 1, "", "Default", 500.0},     {"slice", 1, "", nullptr, 500.0},
        {"gcode", 2, "", nullptr, 0.0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.page);
        const TourPageState& state = seen[e.page];
        EXPECT_EQ(state.windowPage, e.windowPage);
        EXPECT_EQ(state.activeTool, e.tool);
        if (e.tab != nullptr)
            EXPECT_EQ(state.strategyTab, e.tab);
        EXPECT_DOUBLE_EQ(state.panelWidth, e.panelWidth);
    }
    // Every page highlights the items it names, where they are, with a frame drawn over each.
    for (const auto& [name, state] : seen) {
        SCOPED_TRACE(name);
        // Needed beside the comparisons below, which would all hold for a page with no items, no
        // rectangles and no frames.
        EXPECT_GT(state.namedItems, 0);
        EXPECT_EQ(state.rects, state.namedItems);
        EXPECT_TRUE(state.rectsMatchItems);
        EXPECT_EQ(state.frames, state.rects);
        EXPECT_GT(state.shadePieces, 0);
        EXPECT_TRUE(state.itemCentreClear);
        EXPECT_TRUE(state.cornerDimmed || name == "open") << "the open button stands in the corner";
    }
    const TourPageState& metadata = seen["metadata"];
    EXPECT_EQ(metadata.temporaryObjects, 1);
    EXPECT_TRUE(metadata.newModelSelected);
    EXPECT_TRUE(metadata.contextMenuShown);
    EXPECT_EQ(metadata.rects, 3);
    EXPECT_EQ(seen["configurator"].temporaryObjects, 0) << "Next removes the temporary object";

    // Finished: the panel as before the tour, no tool left on.
    EXPECT_EQ(run.finishResult, 0);
    EXPECT_DOUBLE_EQ(run.panelAfterFinish, run.panelBefore);
    EXPECT_EQ(run.toolAfterFinish, "");
    // Skipped in the middle: no temporary object, no undo step, the tray as it was.
    EXPECT_EQ(run.objectsWhileOnMetadata, 1);
    EXPECT_EQ(run.skipResult, -1);
    EXPECT_EQ(run.objectsAfterSkip, 0);
    EXPECT_FALSE(run.undoAfterSkip);
    EXPECT_TRUE(run.packingKept);
}

} // namespace
} // namespace quickstarttour
} // namespace tarn::app
