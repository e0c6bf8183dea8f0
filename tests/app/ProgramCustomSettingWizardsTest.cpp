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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/ApplicationView.h"
#include "app/FileDialog.h"
#include "app/PrinterInterfaceModel.h"
#include "app/TarnApplication.h"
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

// A data folder of the test's own for as long as it exists.
class CustomWizardsDataFolder {
public:
    CustomWizardsDataFolder()
        : mPrevious(qgetenv("XDG_DATA_HOME")), mHadPrevious(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", mFolder.path().toLocal8Bit());
        // A later start: the first start's wizards are not what this test drives.
        test::seedFinishedFirstStart();
    }
    ~CustomWizardsDataFolder()
    {
        if (mHadPrevious)
            qputenv("XDG_DATA_HOME", mPrevious);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    CustomWizardsDataFolder(const CustomWizardsDataFolder&) = delete;
    CustomWizardsDataFolder& operator=(const CustomWizardsDataFolder&) = delete;
    bool valid() const { return mFolder.isValid(); }

private:
    QTemporaryDir mFolder;
    QByteArray mPrevious;
    bool mHadPrevious;
};

const QString WizardPrinter = QStringLiteral("Window two-head");
const QString WizardFilament = QStringLiteral("Window wizard filament");

void customWizardsSettle(int milliseconds = 250)
{
    QTest::qWait(milliseconds);
}

QQuickItem* customWizardsFindVisible(QQuickItem* item, const QString& name)
{
    if (item == nullptr || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = customWizardsFindVisible(child, name))
            return found;
    return nullptr;
}

// The visible item of that name on the wizard's shown page (or anywhere when global: the lists of
// open combo boxes), once it has a size.
QQuickItem* customWizardsShown(ApplicationView& view, const QString& name, bool global = false, int milliseconds = 5000)
{
    QQuickItem* found = nullptr;
    test::waitFor(
        [&] {
            QQuickItem* root = global ? view.contentItem()
                                      : customWizardsFindVisible(view.contentItem(), QStringLiteral("settingsWizardBox"));
            found = customWizardsFindVisible(root, name);
            return found != nullptr && found->width() > 0;
        },
        milliseconds);
    return found;
}

bool customWizardsClickOn(ApplicationView& view, QQuickItem* item)
{
    if (item == nullptr)
        return false;
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    customWizardsSettle();
    return true;
}

bool customWizardsClick(ApplicationView& view, const QString& name, bool global = false)
{
    return customWizardsClickOn(view, customWizardsShown(view, name, global));
}

bool customWizardsType(ApplicationView& view, const QString& field, const QString& text)
{
    if (!customWizardsClick(view, field))
        return false;
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text)
        QTest::keyClick(&view, character.toLatin1());
    QTest::keyClick(&view, Qt::Key_Return);
    customWizardsSettle(300);
    return true;
}

void customWizardsShot(ApplicationView& view, const std::string& name)
{
    customWizardsSettle(400);
    test::saveScreenshot(view.grabWindow(), "wizards/" + name + ".png");
}

// Runs the steps inside the wizard's own event loop, once it shows.
void customWizardsWhenShown(TarnApplication& app, std::function<void()> steps)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(app.settingsWizard(), &ModalPopupBase::showPopupChanged, &app,
                                   [&app, connection, steps](bool shown) {
                                       if (!shown)
                                           return;
                                       QObject::disconnect(*connection);
                                       QTimer::singleShot(0, &app, steps);
                                   });
}

// The value of an item of the wizard's page of that index.
QVariant customWizardsValue(TarnApplication& app, int page, const QString& item)
{
    const auto& pages = app.settingsWizard()->pages();
    if (page < 0 || page >= int(pages.size()))
        return {};
    PropertyItem* found = pages[std::size_t(page)]->getProperty(item);
    return found != nullptr ? found->value() : QVariant();
}

std::vector<std::string> customWizardsPageNames(TarnApplication& app)
{
    std::vector<std::string> names;
    for (WizardPageModel* page : app.settingsWizard()->pages())
        names.push_back(page->pageName().toStdString());
    return names;
}

bool customWizardsOffers(ChoicesPropertyItem* combo, const QString& name)
{
    return combo != nullptr && combo->enumListModel()->itemByViewName(name.toStdString()) != nullptr;
}

ChoicesPropertyItem* customWizardsCombo(const QVariant& variant)
{
    return qobject_cast<ChoicesPropertyItem*>(variant.value<QObject*>());
}

TEST(ProgramCustomSettingWizards, ThePrinterAndFilamentWizardsMakeSettingsThatShowEverywhereAndSlice)
{
    CustomWizardsDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string cube = (folder.path() + QStringLiteral("/cube.stl")).toStdString();
    test::writeBoxStl(cube, 0, 0, 0, 20, 20, 20);
    setFileDialogHandler([&folder](const FileDialogRequest& request) {
        return QStringList{folder.path() + QLatin1Char('/') + request.selectedFile};
    });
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
    const int status = windowtest::runWithArguments({QString::fromStdString(cube)}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            windowtest::onEveryPopup(app, [&app] {
                const bool close = app.messagePopup().params().title() == QStringLiteral("CLOSE");
                const int answer = close && app.messagePopup().params().buttonTexts().size() == 3 ? 1 : 0;
                app.messagePopup().setReturnCode(answer);
                app.messagePopup().onClosed();
            });
            ApplicationView& view = *app.view();
            view.normalizeWindow();
            view.setGeom(QRect(0, 0, 1280, 900), true);
            windowtest::waitForImportedModels(app);
            app.onOpenSettings();
            test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 3000);
            customWizardsSettle(300);

            // The printer wizard, page by page: a template, two heads and a name, the bed, both
            // heads, the overrides; back to the template list and forward again; Finish.
            customWizardsClick(view, QStringLiteral("settingsTab2"), true);
            bool printerDone = false;
            customWizardsWhenShown(app, [&] {
                if (customWizardsShown(view, QStringLiteral("wizardSelectTemplatePage")) != nullptr) {
                    customWizardsShot(view, "printer-template");
                    customWizardsClick(view, QStringLiteral("settingsWizardNext"), true);
                    customWizardsShown(view, QStringLiteral("wizardPropertyListPage"));
                    customWizardsType(view, QStringLiteral("editBox_NameEdit"), WizardPrinter);
                    if (customWizardsClick(view, QStringLiteral("comboBox_HeadCount")))
                        customWizardsClick(view, QStringLiteral("comboBox_HeadCount.entry1"), true);
                    seen.printerPages = customWizardsPageNames(app);
                    customWizardsShot(view, "printer-printer");
                    const char* later[] = {"printer-bed", "printer-head1", "printer-head2", "printer-overrides"};
                    for (const char* shot : later) {
                        customWizardsClick(view, QStringLiteral("settingsWizardNext"), true);
                        customWizardsShot(view, shot);
                    }
                    for (int i = 0; i < 5; ++i)
                        customWizardsClick(view, QStringLiteral("settingsWizardBack"), true);
                    for (int i = 0; i < 5; ++i)
                        customWizardsClick(view, QStringLiteral("settingsWizardNext"), true);
                    seen.printerPagesAfterBackAndNext = customWizardsPageNames(app);
                    seen.nameAfterBackAndNext = customWizardsValue(app, 1, QStringLiteral("NameEdit")).toString();
                    seen.headsAfterBackAndNext = customWizardsValue(app, 1, QStringLiteral("HeadCount")).toInt();
                    customWizardsClick(view, QStringLiteral("settingsWizardOk"), true);
                }
                printerDone = true;
            });
            customWizardsClick(view, QStringLiteral("settingsStartWizard_printer"), true);
            test::waitFor([&] { return printerDone; }, 60000);
            seen.printerWizardClosed =
                test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsWizard")); }, 5000);
            customWizardsSettle(400);
            const std::string printerName = WizardPrinter.toStdString();
            seen.printerStored = app.settings().printers.hasSetting(printerName);
            if (seen.printerStored) {
                const slicer::FdmPrinter<float>& printer = app.settings().printers.getSettingByName(printerName);
                seen.printerMarked = AppSettings::isWizardCreatedId(printer.id());
                seen.printerHeads = int(printer.heads.size());
            }
            seen.printerActive = app.settings().actSetting(AppSettingType::Printer) == printerName;
            seen.printerRowShown =
                customWizardsShown(view, QStringLiteral("settingRow_printer_") + WizardPrinter, true) != nullptr;
            if (PrinterConfigModel* config = app.printerConfigModel()) {
                seen.printerInConfigurator = customWizardsOffers(config->printerComboItem(), WizardPrinter) &&
                                             config->printerComboItem()->currentText() == WizardPrinter;
                seen.configuratorHeads = int(config->heads().size());
            }
            test::saveScreenshot(view.grabWindow(), "wizards/printer-stored.png");

            // The filament wizard.
            customWizardsClick(view, QStringLiteral("settingsTab3"), true);
            bool filamentDone = false;
            customWizardsWhenShown(app, [&] {
                if (customWizardsShown(view, QStringLiteral("wizardSelectTemplatePage")) != nullptr) {
                    customWizardsShot(view, "filament-template");
                    customWizardsClick(view, QStringLiteral("settingsWizardNext"), true);
                    customWizardsShown(view, QStringLiteral("wizardPropertyListPage"));
                    customWizardsType(view, QStringLiteral("editBox_NameEdit"), WizardFilament);
                    customWizardsShot(view, "filament-filament");
                    customWizardsClick(view, QStringLiteral("settingsWizardNext"), true);
                    customWizardsShot(view, "filament-overrides");
                    customWizardsClick(view, QStringLiteral("settingsWizardBack"), true);
                    customWizardsClick(view, QStringLiteral("settingsWizardBack"), true);
                    customWizardsClick(view, QStringLiteral("settingsWizardNext"), true);
                    customWizardsClick(view, QStringLiteral("settingsWizardNext"), true);
                    seen.filamentNameAfterBackAndNext =
                        customWizardsValue(app, 1, QStringLiteral("NameEdit")).toString();
                    customWizardsClick(view, QStringLiteral("settingsWizardOk"), true);
                }
                filamentDone = true;
            });
            customWizardsClick(view, QStringLiteral("settingsStartWizard_filament"), true);
            test::waitFor([&] { return filamentDone; }, 60000);
            seen.filamentWizardClosed =
                test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsWizard")); }, 5000);
            customWizardsSettle(400);
            const std::string filamentName = WizardFilament.toStdString();
            seen.filamentStored = app.settings().filaments.hasSetting(filamentName) &&
                                  app.settings().isWizardCreatedSetting(AppSettingType::Filament, filamentName);
            seen.filamentActive = app.settings().actSetting(AppSettingType::Filament) == filamentName;
            seen.filamentRowShown =
                customWizardsShown(view, QStringLiteral("settingRow_filament_") + WizardFilament, true) != nullptr;
            if (PrinterConfigModel* config = app.printerConfigModel())
                seen.filamentInConfigurator = customWizardsOffers(customWizardsCombo(config->headFilamentCombo()),
                                                                  WizardFilament);

            customWizardsClick(view, QStringLiteral("settingsDialogClose"), true);
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 3000);
            customWizardsSettle(300);

            // The new printer slices the cube.
            seen.sliced = windowtest::sliceFromPreparePage(app, view);
            if (const PrinterData* record = app.services().gcodeProject().printerHandler().activePrinter()) {
                seen.gcodeForThePrinter = record->printer != nullptr &&
                                          AppSettings::isWizardCreatedId(record->printer->id()) &&
                                          record->printer->heads.size() == 2;
            }
            QSignalSpy exported(&app, &TarnApplication::gcodeExported);
            app.printerInterfaceModel().getUpdatedInterfaceList();
            app.printerInterfaceModel().exportGCode();
            test::waitFor([&] { return exported.count() > 0; }, 120000);
            if (!exported.isEmpty())
                seen.gcodeSize = test::readFile(exported.front().front().toString()).size();
            test::waitFor([&app] { return !app.asyncTaskManager().progressBar().showProgress(); }, 10000);
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.printerPages, (std::vector<std::string>{"Source template", "Printer", "Bed", "Head#1", "Head#2",
                                                           "Parameter Overrides"}));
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
    EXPECT_GT(seen.gcodeSize, 1000u);
}

} // namespace
} // namespace customwizards
} // namespace tarn::app
