// The printer and filament wizards in the program window, started from the settings dialog's
// "Start wizard" buttons and driven page by page with the mouse and keyboard: a two-head printer
// and a filament are made, what was typed survives going back to the template list and forward
// again, both show at once in the settings dialog and the printer configurator, and the new printer
// slices a 20 mm cube to G-code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/KeptSettings.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/PrinterConfigModel.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/WizardPageModel.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace customwizards {
namespace {

// Serves as the typed text, as the key the settings are asked for afterwards and as the tail of
// the row's item name, "settingRow_printer_" plus this text, so a change here carries through all
// three.
const QString WizardPrinter = QStringLiteral("Window two-head");
const QString WizardFilament = QStringLiteral("Window wizard filament");

using test::windowtest::clickShown;
using test::windowtest::typeIntoShown;
using test::windowtest::waitForShown;

// The wizard's box, where its shown page is: the dialog under it holds items of the same names.
const QString WizardBox = QStringLiteral("settingsWizardBox");

// Three frames pass before the grab, so that the picture shows the page the last click led to and
// not the one before it. The name becomes a PNG file under "wizards/".
void customWizardsShot(ApplicationView& view, const std::string& name)
{
    test::windowtest::waitForFrames(view, 3);
    test::saveScreenshot(view.grabWindow(), "wizards/" + name + ".png");
}

// The value of an item of the wizard's page of that index.
QVariant customWizardsValue(TarnApplication& app, int page, const QString& item)
{
    // The wizard is used without a null check, so this may be called only while one exists, as in
    // the whenWizardShows callbacks below. An index outside the pages or an unknown item gives an
    // invalid QVariant, which reads as an empty string or 0 and so fails the expectation on it
    // instead of crashing.
    const auto& pages = app.settingsWizard()->pages();
    if (page < 0 || page >= int(pages.size()))
        return {};
    // Page 0 is the template list, so the page with the name and the head count is asked for as
    // page 1.
    PropertyItem* found = pages[std::size_t(page)]->getProperty(item);
    return found != nullptr ? found->value() : QVariant();
}

// Copies the names in page order. The copies stay valid after the wizard has closed, which matters
// because they are compared only when the steps are over.
std::vector<std::string> customWizardsPageNames(TarnApplication& app)
{
    std::vector<std::string> names;
    for (WizardPageModel* page : app.settingsWizard()->pages())
        names.push_back(page->pageName().toStdString());
    return names;
}

// A null combo counts as not offering the name, so the result of customWizardsCombo can be passed
// straight in. The name is looked up among the texts the entries show.
bool customWizardsOffers(ChoicesPropertyItem* combo, const QString& name)
{
    return combo != nullptr && combo->enumListModel()->itemByViewName(name.toStdString()) != nullptr;
}

// Null when the variant holds no QObject or one of another class.
ChoicesPropertyItem* customWizardsCombo(const QVariant& variant)
{
    return qobject_cast<ChoicesPropertyItem*>(variant.value<QObject*>());
}

class ProgramCustomSettingWizards : public test::ProgramWindowTest {};

// The steps only record what they see in one struct, and the expectations follow after runSteps. A
// step that goes wrong therefore doesn't stop the later ones, and a run reports every mismatch
// together. Only the folder check at the top ends the test early.
TEST_F(ProgramCustomSettingWizards, ThePrinterAndFilamentWizardsMakeSettingsThatShowEverywhereAndSlice)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string cube = (folder.path() + QStringLiteral("/cube.stl")).toStdString();
    test::writeBoxStl(cube, 0, 0, 0, 20, 20, 20);
    // Answers a file dialog with the file name it already proposes, moved into the temporary
    // folder. The lambda holds the folder by reference, so the folder has to be declared first and
    // thereby outlive it.
    test::windowtest::FileDialogAnswers dialogs([&folder](const FileDialogRequest& request) {
        return QStringList{folder.path() + QLatin1Char('/') + request.selectedFile};
    });
    // Each default is a value that its expectation rejects: false, 0, or an empty list or name. A
    // step that is skipped or never reached thus fails the test and can't pass unnoticed.
    struct {
        std::vector<std::string> printerPages;
        std::vector<std::string> printerPagesAfterBackAndNext;
        QString nameAfterBackAndNext;
        int headsAfterBackAndNext = 0;
        QString filamentNameAfterBackAndNext;
        int printerWizardClosed = 0;
        int filamentWizardClosed = 0;
        bool printerStored = false;
        bool printerMarked = false;
        int printerHeads = 0;
        bool printerActive = false;
        bool printerRowShown = false;
        bool printerInConfigurator = false;
        int configuratorHeads = 0;
        bool filamentStored = false;
        bool filamentActive = false;
        bool filamentRowShown = false;
        bool filamentInConfigurator = false;
        bool sliced = false;
        bool gcodeForThePrinter = false;
        std::size_t gcodeSize = 0;
    } seen;
    runSteps([&](TarnApplication& app) {
        // The printer and the filament the wizards make go again when the steps end, and the
        // active settings are the ones before.
        test::KeptSettings kept(app.settings());
        test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        importFiles({QString::fromStdString(cube)});
        app.onOpenSettings();
        waitForShown(view, QStringLiteral("settingsDialog"));

        // The printer wizard, page by page: a template, two heads and a name, the bed, both
        // heads, the overrides; back to the template list and forward again; Finish.
        clickShown(view, QStringLiteral("settingsTab2"));
        // Set by the callback and polled after the click that starts the wizard. It is captured by
        // reference, as are the view and the struct.
        bool printerDone = false;
        // The callback is handed over before the start button is clicked, so it is in place
        // whenever the wizard appears.
        test::windowtest::whenWizardShows(app, [&] {
            if (waitForShown(view, QStringLiteral("wizardSelectTemplatePage"), WizardBox) != nullptr) {
                customWizardsShot(view, "printer-template");
                clickShown(view, QStringLiteral("settingsWizardNext"));
                waitForShown(view, QStringLiteral("wizardPropertyListPage"), WizardBox);
                typeIntoShown(view, QStringLiteral("editBox_NameEdit"), WizardPrinter, WizardBox);
                // The entries count from 0, so entry1 is the second one, which stands for two
                // heads: HeadCount is later expected to read 2. The entry is clicked only if the
                // click on the combo box succeeded.
                if (clickShown(view, QStringLiteral("comboBox_HeadCount"), WizardBox))
                    clickShown(view, QStringLiteral("comboBox_HeadCount.entry1"));
                // Read while the Printer page is still showing, so the pages for both heads must
                // exist as soon as the count is chosen, not only after Next.
                seen.printerPages = customWizardsPageNames(app);
                customWizardsShot(view, "printer-printer");
                // One Next for each name: from page 1, the Printer page, four presses lead through
                // pages 2, 3 and 4 to page 5, the overrides.
                const char* later[] = {"printer-bed", "printer-head1", "printer-head2", "printer-overrides"};
                for (const char* shot : later) {
                    clickShown(view, QStringLiteral("settingsWizardNext"));
                    customWizardsShot(view, shot);
                }
                // Six pages make five steps: Back from page 5 to page 0, the template list, then
                // Next to page 5 again. If the number of heads changes, these counts and the list
                // of shots above must change with it.
                for (int i = 0; i < 5; ++i)
                    clickShown(view, QStringLiteral("settingsWizardBack"));
                for (int i = 0; i < 5; ++i)
                    clickShown(view, QStringLiteral("settingsWizardNext"));
                // Taken before Finish, while the wizard still holds its pages.
                seen.printerPagesAfterBackAndNext = customWizardsPageNames(app);
                seen.nameAfterBackAndNext = customWizardsValue(app, 1, QStringLiteral("NameEdit")).toString();
                seen.headsAfterBackAndNext = customWizardsValue(app, 1, QStringLiteral("HeadCount")).toInt();
                clickShown(view, QStringLiteral("settingsWizardOk"));
            }
            // Stands outside the if, so the wait below ends at once even when the template page
            // never showed; the untouched defaults then fail the expectations.
            printerDone = true;
        });
        clickShown(view, QStringLiteral("settingsStartWizard_printer"));
        // The result of the wait isn't used: after a timeout the steps go on, and the fields
        // recorded from here on show what is missing.
        test::waitFor([&] { return printerDone; }, 60000);
        seen.printerWizardClosed =
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsWizard")); }, 5000);
        test::windowtest::waitFrames(scene());
        const std::string printerName = WizardPrinter.toStdString();
        // The lookup by name is made only for a setting that is there. Without it the mark stays
        // false and the head count 0.
        seen.printerStored = app.settings().printers.hasSetting(printerName);
        if (seen.printerStored) {
            const slicer::FdmPrinter<float>& printer = app.settings().printers.getSettingByName(printerName);
            seen.printerMarked = AppSettings::isWizardCreatedId(printer.id());
            seen.printerHeads = int(printer.heads.size());
        }
        seen.printerActive = app.settings().actSetting(AppSettingType::Printer) == printerName;
        seen.printerRowShown =
            waitForShown(view, QStringLiteral("settingRow_printer_") + WizardPrinter) != nullptr;
        if (PrinterConfigModel* config = app.printerConfigModel()) {
            // Being listed isn't enough: the new printer must also be the combo's current entry,
            // in keeping with it being the active setting.
            seen.printerInConfigurator = customWizardsOffers(config->printerComboItem(), WizardPrinter) &&
                                         config->printerComboItem()->currentText() == WizardPrinter;
            seen.configuratorHeads = int(config->heads().size());
        }
        test::saveScreenshot(view.grabWindow(), "wizards/printer-stored.png");

        // The filament wizard.
        clickShown(view, QStringLiteral("settingsTab3"));
        // Same pattern as for the printer: a flag, the callback, then the click on the start
        // button.
        bool filamentDone = false;
        test::windowtest::whenWizardShows(app, [&] {
            if (waitForShown(view, QStringLiteral("wizardSelectTemplatePage"), WizardBox) != nullptr) {
                customWizardsShot(view, "filament-template");
                clickShown(view, QStringLiteral("settingsWizardNext"));
                waitForShown(view, QStringLiteral("wizardPropertyListPage"), WizardBox);
                typeIntoShown(view, QStringLiteral("editBox_NameEdit"), WizardFilament, WizardBox);
                customWizardsShot(view, "filament-filament");
                clickShown(view, QStringLiteral("settingsWizardNext"));
                customWizardsShot(view, "filament-overrides");
                // Here there are only two steps after the template list, so two Backs from the
                // overrides reach it and two Nexts return to the last page for Finish.
                clickShown(view, QStringLiteral("settingsWizardBack"));
                clickShown(view, QStringLiteral("settingsWizardBack"));
                clickShown(view, QStringLiteral("settingsWizardNext"));
                clickShown(view, QStringLiteral("settingsWizardNext"));
                seen.filamentNameAfterBackAndNext =
                    customWizardsValue(app, 1, QStringLiteral("NameEdit")).toString();
                clickShown(view, QStringLiteral("settingsWizardOk"));
            }
            filamentDone = true;
        });
        clickShown(view, QStringLiteral("settingsStartWizard_filament"));
        test::waitFor([&] { return filamentDone; }, 60000);
        seen.filamentWizardClosed =
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsWizard")); }, 5000);
        test::windowtest::waitFrames(scene());
        const std::string filamentName = WizardFilament.toStdString();
        // Both conditions go into one flag, where the printer has two: the filament must exist
        // under its name and carry the mark of a setting made by a wizard.
        seen.filamentStored = app.settings().filaments.hasSetting(filamentName) &&
                              app.settings().isWizardCreatedSetting(AppSettingType::Filament, filamentName);
        seen.filamentActive = app.settings().actSetting(AppSettingType::Filament) == filamentName;
        seen.filamentRowShown =
            waitForShown(view, QStringLiteral("settingRow_filament_") + WizardFilament) != nullptr;
        // Unlike the printer check, this asks only whether the filament is listed, not whether it
        // is the current entry. The combo arrives as a variant and is cast first.
        if (PrinterConfigModel* config = app.printerConfigModel())
            seen.filamentInConfigurator = customWizardsOffers(customWizardsCombo(config->headFilamentCombo()),
                                                              WizardFilament);

        // The dialog is closed and given up to three seconds to vanish, because the next step
        // works on the Prepare page of the same window.
        clickShown(view, QStringLiteral("settingsDialogClose"));
        test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 3000);
        test::windowtest::waitFrames(scene());

        // The new printer slices the cube.
        seen.sliced = windowtest::sliceFromPreparePage(app, view);
        // The record is matched by the wizard mark and the two heads, not by name. No active
        // printer, or a record without one, leaves the flag false.
        if (const PrinterData* record = app.services().gcodeProject().printerHandler().activePrinter()) {
            seen.gcodeForThePrinter = record->printer != nullptr &&
                                      AppSettings::isWizardCreatedId(record->printer->id()) &&
                                      record->printer->heads.size() == 2;
        }
        // An empty path means that there is no file to read. The size then stays 0 and fails the
        // lower bound at the end.
        const QString written = windowtest::exportActiveGCode(app);
        if (!written.isEmpty())
            seen.gcodeSize = test::readFile(written).size();
    });
    // The order counts too: both head pages stand between the bed and the overrides, at indexes 3
    // and 4.
    EXPECT_EQ(seen.printerPages, (std::vector<std::string>{"Source template", "Printer", "Bed", "Head#1", "Head#2",
                                                           "Parameter Overrides"}));
    // Compared with the first list, so going back to the template must neither drop the second
    // head's page nor add one.
    EXPECT_EQ(seen.printerPagesAfterBackAndNext, seen.printerPages);
    EXPECT_EQ(seen.nameAfterBackAndNext, WizardPrinter);
    EXPECT_EQ(seen.headsAfterBackAndNext, 2);
    EXPECT_TRUE(seen.printerWizardClosed);
    EXPECT_TRUE(seen.printerStored);
    EXPECT_TRUE(seen.printerMarked);
    EXPECT_EQ(seen.printerHeads, 2);
    EXPECT_TRUE(seen.printerActive);
    EXPECT_TRUE(seen.printerRowShown);
    EXPECT_TRUE(seen.printerInConfigurator);
    EXPECT_EQ(seen.configuratorHeads, 2);
    EXPECT_EQ(seen.filamentNameAfterBackAndNext, WizardFilament);
    EXPECT_TRUE(seen.filamentWizardClosed);
    EXPECT_TRUE(seen.filamentStored);
    EXPECT_TRUE(seen.filamentActive);
    EXPECT_TRUE(seen.filamentRowShown);
    EXPECT_TRUE(seen.filamentInConfigurator);
    EXPECT_TRUE(seen.sliced);
    EXPECT_TRUE(seen.gcodeForThePrinter);
    // A loose lower bound in bytes that tells real output from an empty or nearly empty file; the
    // G-code's content isn't examined.
    EXPECT_GT(seen.gcodeSize, 1000u);
}

} // namespace
} // namespace customwizards
} // namespace tarn::app
