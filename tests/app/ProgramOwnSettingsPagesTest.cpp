// The settings dialog's application, slicer and keyboard pages and the settings wizard in the
// program window: a preference switched, a shortcut taken from another action, a strategy
// duplicated, renamed, reset and deleted while the Prepare page's selector follows, a filament and
// a printer added through the wizard; the edits are still there after closing the program and
// starting it again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include "tarnAppCore/application/ApplicationView.h"
#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/WizardPageModel.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace ownsettingspages {
namespace {

// Runs a real program session from a zero timer inside its event loop, notes outcomes in a struct
// and checks them after the program has exited. The clicks go to the window, while the outcomes
// are read from the settings store, the keyboard handler and the selector's model. Order matters:
// the strategy that is duplicated and renamed is the one then reset, and the copy deleted later is
// made from it. Wizard steps arm a handler first, open the wizard, then wait for a flag or result
// the handler or the wizard leaves. A second session over the same data folder reads the settings
// without opening the dialog.
const std::string MyStrategy = "My strategy";
const std::string MyFilament = "Window filament";

using test::windowtest::clickShown;
using test::windowtest::PopupAnswers;
using test::windowtest::typeIntoShown;
using test::windowtest::waitForFrames;
using test::windowtest::waitForShown;
using test::windowtest::whenWizardShows;

// The names the Prepare page's slicer selector offers, and its current text.
std::vector<std::string> ownPagesSelectorNames(TarnApplication& app, std::string& current)
{
    // Without a page or a selector the list comes back empty and current keeps the text it had, so
    // it is meaningful only beside a list with names.
    std::vector<std::string> names;
    auto* page = app.settingsPage(AppSettingType::Slicer);
    auto* combo = page != nullptr ? qobject_cast<ChoicesPropertyItem*>(
                                        page->actSettingComboVariant().value<QObject*>())
                                  : nullptr;
    if (combo == nullptr)
        return names;
    for (int row = 0; row < combo->enumListModel()->rowCount(); ++row)
        names.push_back(combo->enumListModel()->itemByIndex(row)->viewName.toStdString());
    // Read from the same combo as the names, so a caller can check both that a strategy is offered
    // and that the selector stands on it.
    current = combo->currentText().toStdString();
    return names;
}

// Counts only the bare key: an action bound to Ctrl+F does not hold F here, as its modifiers are
// not 0. An action the handler does not know holds nothing.
bool ownPagesHasKey(const KeyboardHandler& keyboard, TarnActionType type, Qt::Key key)
{
    const TarnAction* action = keyboard.action(type);
    if (action == nullptr)
        return false;
    for (const TarnKeyboardKey& bound : action->keys)
        if (bound.key() == std::uint32_t(key) && bound.modifiers() == 0)
            return true;
    return false;
}

// Shows the wizard once the caller's handler has returned, as a page's button does.
void ownPagesRunWizardLater(TarnApplication& app, WizardShowParams params, int* result)
{
    // The parameters are captured by value because the timer fires after this function has
    // returned. The result is written only when show() comes back, after the wizard's own loop
    // ends, so the pointed-to int must still be alive then.
    QTimer::singleShot(0, &app, [&app, params, result] { *result = app.settingsWizard()->show(params); });
}

// The edits must outlive a restart: the test runs programs of its own, in a data folder of its own.
TEST(ProgramOwnSettingsPages, PreferencesShortcutsStrategiesAndTheWizardEditTheStoreAndKeepTheEdits)
{
    // Declared ahead of both sessions and alive until the test ends, so the second start finds
    // what the first one stored.
    test::LaterStartDataFolder data;
    ASSERT_TRUE(data.valid());
    // Filled by reference from inside the session and read after it. Flags start false, so a step
    // that was never reached fails its expectation.
    struct {
        bool statisticsOff = false;
        bool shortcutMoved = false;
        bool shortcutLeftOld = false;
        bool duplicateInSelector = false;
        bool renameInSelector = false;
        bool resetKept = false;
        bool deleteLeftSelector = false;
        bool filamentAdded = false;
        bool filamentActive = false;
        bool printerAdded = false;
        bool nameKeptOverBackAndNext = false;
        bool cancelMadeNothing = false;
        // Takes the result of the cancelled two-page wizard, not of a confirmed one. -5 means no
        // result yet: the expected results are 0 and -1, so waiting for a change from -5 tells
        // that show() has returned.
        int wizardOk = -5;
        int printerWizard = -5;
        std::string selector;
        std::vector<std::string> steps;
    } seen;
    // Every message popup gets its first button ("Yes" to a reset or a delete, "No" to the close
    // question's save offer).
    std::optional<PopupAnswers> popups;
    // The callback only queues the script and returns; the script itself runs once the program's
    // event loop turns.
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            // Made here and not at the declaration because it needs the running app. It has to be
            // in place before the reset, the delete and the close, which ask questions.
            popups.emplace(app, PopupAnswers::firstButtonButNoToSaving);
            ApplicationView& view = *app.view();
            view.normalizeWindow();
            view.setGeom(QRect(0, 0, 1280, 900), true);
            // A window's new size can arrive after the call that asks for it, so the clicks wait
            // until the view has it.
            test::waitFor([&] { return view.width() == 1280 && view.height() == 900; }, 5000);
            app.onOpenSettings();
            waitForShown(view, QStringLiteral("settingsDialog"));

            // A preference.
            clickShown(view, QStringLiteral("settingsTab0"));
            // The old value is part of the check: a preference already off at the start would make
            // the click prove nothing.
            const bool before = app.settings().generalSettings.statisticsEnabled();
            clickShown(view, QStringLiteral("switch_StatisticsApplication"));
            seen.statisticsOff = before && !app.settings().generalSettings.statisticsEnabled();

            // A shortcut taken from another action: "F" fits the selection to the screen.
            clickShown(view, QStringLiteral("settingsTab6"));
            // Read before the key is reassigned. Losing F counts only if the action held it, so
            // true before and false after gives shortcutLeftOld.
            const bool fitHeldF = ownPagesHasKey(app.keyboardHandler(), TarnActionType::FitSelectionToScreen, Qt::Key_F);
            // The field scrolled into view as a person scrolls the page, then clicked.
            clickShown(view, QStringLiteral("keyInput_Select Move Tool.field"));
            // The key is sent only when the capture dialog is up; otherwise F would go to the
            // window as an ordinary key press.
            if (waitForShown(view, QStringLiteral("keyInputDialog_Select Move Tool.capture"), {}, 3000) != nullptr) {
                QTest::keyPress(&view, Qt::Key_F);
                QTest::keyRelease(&view, Qt::Key_F);
                waitForFrames(view);
                clickShown(view, QStringLiteral("keyInputDialog_Select Move Tool.ok"));
            }
            seen.shortcutMoved = ownPagesHasKey(app.keyboardHandler(), TarnActionType::SelectMoveTool, Qt::Key_F);
            seen.shortcutLeftOld =
                fitHeldF && !ownPagesHasKey(app.keyboardHandler(), TarnActionType::FitSelectionToScreen, Qt::Key_F);

            // A strategy: duplicated, renamed, reset, and a second copy deleted.
            clickShown(view, QStringLiteral("settingsTab1"));
            SettingsPageModel& slicer = *app.settingsPage(AppSettingType::Slicer);
            clickShown(view, QStringLiteral("settingsDuplicate_slicer"));
            // The program picks the copy's name, so it is read from the page instead of being
            // assumed.
            const std::string copy = slicer.editedSettingName();
            std::vector<std::string> names = ownPagesSelectorNames(app, seen.selector);
            seen.duplicateInSelector = !copy.empty() && std::find(names.begin(), names.end(), copy) != names.end() &&
                                       seen.selector == copy;
            typeIntoShown(view, QStringLiteral("editBox_Setting name"), QString::fromStdString(MyStrategy));
            names = ownPagesSelectorNames(app, seen.selector);
            // A rename has three signs: the new name is offered, the copy's old name is gone, and
            // the selector stands on the new one. A second entry left under the old name would
            // fail it.
            seen.renameInSelector = std::find(names.begin(), names.end(), MyStrategy) != names.end() &&
                                    std::find(names.begin(), names.end(), copy) == names.end() &&
                                    seen.selector == MyStrategy;
            clickShown(view, QStringLiteral("settingsReset_slicer"));
            // Waits until the question has come up; checking only for a finished popup cycle could
            // pass before the question had even appeared.
            test::waitFor([&] { return popups->count(QStringLiteral("WARNING!")) > 0; }, 3000);
            // The answered question closes and the reset is done.
            test::waitFor([&] { return !app.messagePopup().cycleRunning(); }, 5000);
            waitForFrames(view);
            // The reset must leave the strategy in the store under its new name and still the
            // active one.
            seen.resetKept = app.settings().slicerSettings.hasSetting(MyStrategy) &&
                             app.settings().actSetting(AppSettingType::Slicer) == MyStrategy;
            clickShown(view, QStringLiteral("settingsDuplicate_slicer"));
            const std::string second = slicer.editedSettingName();
            clickShown(view, QStringLiteral("settingsDelete_slicer"));
            // Waits on the store and not on the popup count, which the reset has already raised
            // above 0 and which would therefore end the wait at once.
            test::waitFor([&] { return !app.settings().slicerSettings.hasSetting(second); }, 3000);
            names = ownPagesSelectorNames(app, seen.selector);
            // The comparison with MyStrategy shows that the duplicate was really made: had that
            // click done nothing, the edited name would still be MyStrategy.
            seen.deleteLeftSelector = second != MyStrategy && !app.settings().slicerSettings.hasSetting(second) &&
                                      std::find(names.begin(), names.end(), second) == names.end();
            // Printed with the four strategy expectations when one fails, as the names are chosen
            // while the program runs.
            seen.steps.push_back("strategies: copy " + copy + ", second " + second + ", selector " + seen.selector);
            test::saveScreenshot(view.grabWindow(), "settings/slicer-edited.png");

            // A filament added through the wizard of the page's add button. The wizard runs its
            // own event loop: what is done in it runs from a timer inside that loop.
            bool filamentDone = false;
            clickShown(view, QStringLiteral("settingsTab3"));
            // Armed before the click, so the handler is already waiting when the wizard opens.
            whenWizardShows(app, [&] {
                if (waitForShown(view, QStringLiteral("wizardAddSettingPage")) != nullptr) {
                    waitForFrames(view, 3);
                    test::saveScreenshot(view.grabWindow(), "settings/wizard-addfilament.png");
                    typeIntoShown(view, QStringLiteral("editBox_NameEdit"), QString::fromStdString(MyFilament));
                    clickShown(view, QStringLiteral("settingsWizardOk"));
                }
                // Set even when the page never showed, so the wait outside ends then instead of
                // running its full 30 seconds.
                filamentDone = true;
            });
            clickShown(view, QStringLiteral("settingsAdd_filament"));
            test::waitFor([&] { return filamentDone; }, 30000);
            // The flag is set right after the OK click, when the wizard may still be closing; the
            // store is read once it is gone.
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsWizard")); }, 3000);
            seen.filamentAdded = app.settings().filaments.hasSetting(MyFilament);
            seen.filamentActive = app.settings().actSetting(AppSettingType::Filament) == MyFilament;
            waitForFrames(view);

            // A printer added through the wizard.
            const std::size_t printers = app.settings().printers.settingNames().size();
            bool printerDone = false;
            whenWizardShows(app, [&] {
                if (waitForShown(view, QStringLiteral("wizardAddSettingPage")) != nullptr) {
                    waitForFrames(view, 3);
                    test::saveScreenshot(view.grabWindow(), "settings/wizard-addprinter.png");
                    clickShown(view, QStringLiteral("settingsWizardOk"));
                }
                printerDone = true;
            });
            // Shown directly and not by a page button, which gives the test show()'s own result.
            // No name is typed, so the check below compares the number of printers: with 3 before,
            // 4 are expected.
            ownPagesRunWizardLater(app, SettingsPageModel::addSettingWizardParams(AppSettingType::Printer),
                                   &seen.printerWizard);
            // Both are needed: the flag says the handler has finished, the result that the
            // wizard's loop has ended.
            test::waitFor([&] { return printerDone && seen.printerWizard != -5; }, 30000);
            waitForFrames(view);
            seen.printerAdded = app.settings().printers.settingNames().size() == printers + 1;

            // Two pages keep what was typed over Next and Back; cancelled, nothing is made.
            WizardShowParams twoPages = SettingsPageModel::addSettingWizardParams(AppSettingType::Filament);
            // The bed's first page is put behind the filament page, which gives the wizard a Next
            // and a Back to click.
            twoPages.pages.push_back(SettingsPageModel::addSettingWizardParams(AppSettingType::Bed).pages.front());
            int twoPagesResult = -5;
            const std::size_t filaments = app.settings().filaments.settingNames().size();
            whenWizardShows(app, [&] {
                if (waitForShown(view, QStringLiteral("settingsWizardNext")) != nullptr) {
                    waitForFrames(view);
                    typeIntoShown(view, QStringLiteral("editBox_NameEdit"), QStringLiteral("Kept name"));
                    clickShown(view, QStringLiteral("settingsWizardNext"));
                    waitForFrames(view);
                    test::saveScreenshot(view.grabWindow(), "settings/wizard-addbed.png");
                    clickShown(view, QStringLiteral("settingsWizardBack"));
                    // The name is read from the first page's model after the way there and back,
                    // not from the text box on screen.
                    auto* first = qobject_cast<NewSettingPageModelBase*>(app.settingsWizard()->pages().front());
                    seen.nameKeptOverBackAndNext = first != nullptr && first->nameEdit() != nullptr &&
                                                   first->nameEdit()->text() == QStringLiteral("Kept name");
                }
                // Outside the check for Next on purpose: the wizard is cancelled even if that
                // button never showed, otherwise show() would not return and the wait below would
                // run out.
                clickShown(view, QStringLiteral("settingsWizardCancel"));
            });
            ownPagesRunWizardLater(app, twoPages, &twoPagesResult);
            test::waitFor([&] { return twoPagesResult != -5; }, 30000);
            seen.wizardOk = twoPagesResult;
            seen.cancelMadeNothing = app.settings().filaments.settingNames().size() == filaments;
            waitForFrames(view);

            clickShown(view, QStringLiteral("settingsDialogClose"));
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 3000);
            waitForFrames(view);
            // Ends the session, so runWithArguments returns and the expectations run. The popup
            // answers decline the offer to save.
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen.statisticsOff);
    EXPECT_TRUE(seen.shortcutMoved);
    EXPECT_TRUE(seen.shortcutLeftOld);
    std::string steps;
    for (const std::string& step : seen.steps)
        steps += step + "\n";
    EXPECT_TRUE(seen.duplicateInSelector) << steps;
    EXPECT_TRUE(seen.renameInSelector) << steps;
    EXPECT_TRUE(seen.resetKept) << steps;
    EXPECT_TRUE(seen.deleteLeftSelector) << steps;
    EXPECT_TRUE(seen.filamentAdded);
    EXPECT_TRUE(seen.filamentActive);
    EXPECT_EQ(seen.printerWizard, 0);
    EXPECT_TRUE(seen.printerAdded);
    EXPECT_TRUE(seen.nameKeptOverBackAndNext);
    EXPECT_EQ(seen.wizardOk, -1);
    EXPECT_TRUE(seen.cancelMadeNothing);

    // Started again in the same data folder.
    struct {
        bool statisticsOff = false;
        bool shortcutKept = false;
        bool strategyKept = false;
        bool filamentKept = false;
    } again;
    const int second = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            // Replaces the answers made for the first session's app with ones for this app, so
            // that closing it is answered too.
            popups.emplace(app, PopupAnswers::firstButtonButNoToSaving);
            // Nothing is clicked in this session: the values are what the program loaded at its
            // start.
            again.statisticsOff = !app.settings().generalSettings.statisticsEnabled();
            again.shortcutKept = ownPagesHasKey(app.keyboardHandler(), TarnActionType::SelectMoveTool, Qt::Key_F);
            again.strategyKept = app.settings().slicerSettings.hasSetting(MyStrategy);
            again.filamentKept = app.settings().filaments.hasSetting(MyFilament);
            app.onCloseClicked();
        });
    });
    // The second session must also end normally, not just show the kept edits.
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(again.statisticsOff);
    EXPECT_TRUE(again.shortcutKept);
    EXPECT_TRUE(again.strategyKept);
    EXPECT_TRUE(again.filamentKept);
}

} // namespace
} // namespace ownsettingspages
} // namespace tarn::app
