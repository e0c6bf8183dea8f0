#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "core/log.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/Program.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/SelectionEditing.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "render/scene/cameras/CameraControl.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/update/UpdateManager.h"

namespace tarn::app {
namespace {

QString settingsFolder()
{
    return QString::fromStdString(AppFileUtils::appDataPath()) + QStringLiteral("/settings");
}

// A settings folder that cannot be loaded is set aside as "settings.broken-<date-time>" and the
// settings load again from the factory backup.
TEST(ApplicationObject, AFailedFirstLoadSetsTheFolderAsideAndLoadsAgain)
{
    test::prepareProgram();
    QDir(settingsFolder()).removeRecursively();
    // Folders an earlier test of the process set aside (a settings reset does) are not this test's.
    const QDir data(QString::fromStdString(AppFileUtils::appDataPath()));
    for (const QString& earlier : data.entryList({QStringLiteral("settings.broken-*")}, QDir::Dirs))
        QDir(data.filePath(earlier)).removeRecursively();
    // The archive's name taken by a folder: the settings can neither be read nor restored there.
    ASSERT_TRUE(QDir().mkpath(settingsFolder() + QStringLiteral("/mlpro.mls/blocked")));
    test::AllLinesLog log;
    {
        TarnApplication app(test::testApplication());
        EXPECT_EQ(TarnApplication::pInstance(), &app);
        const int failed = log.find("Error when loading settings.");
        const int deleting = log.find("Deleting settings", failed);
        const int loading = log.find("] Loading settings", deleting);
        EXPECT_GE(failed, 0);
        EXPECT_GT(deleting, failed);
        EXPECT_GT(loading, deleting);
        EXPECT_EQ(app.settings().actSetting(AppSettingType::Slicer), "FDM Default");

        app.cleanup();
        app.cleanup();
    }
    EXPECT_EQ(TarnApplication::pInstance(), nullptr);
    const QStringList kept = QDir(QString::fromStdString(AppFileUtils::appDataPath()))
                                 .entryList({QStringLiteral("settings.broken-*")}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QDir(QString::fromStdString(AppFileUtils::appDataPath()) + "/" + kept.first() + "/mlpro.mls/blocked").exists());
    EXPECT_TRUE(QFileInfo(settingsFolder() + QStringLiteral("/mlpro.mls")).isFile());
}

// Records what the copy, cut, paste and delete commands ask of the project operations.
class RecordingEditing : public SelectionEditing {
public:
    bool canCopy = true;
    bool canDelete = true;
    QStringList calls;
    bool copyable() const override { return canCopy; }
    bool deletable() const override { return canDelete; }
    void copySelectedToClipBoard() override { calls << "copy"; }
    void cutSelectedToClipBoard() override { calls << "cut"; }
    void pasteSelectedFromClipboard() override { calls << "paste"; }
    void removeSelected() override { calls << "remove"; }
};

class ApplicationCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
        app->newProject("Default Project");
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    // Answers the next message popup with the button and returns its title.
    static std::shared_ptr<QString> answerNextPopup(int button)
    {
        auto title = std::make_shared<QString>();
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&app->messagePopup(), &ModalPopupBase::showPopupChanged, app,
                                       [title, connection, button](bool shown) {
                                           if (!shown)
                                               return;
                                           QObject::disconnect(*connection);
                                           *title = app->messagePopup().params().title();
                                           QTimer::singleShot(0, app, [button] {
                                               app->messagePopup().setReturnCode(button);
                                               app->messagePopup().onClosed();
                                           });
                                       });
        return title;
    }

    static TarnApplication* app;
};

TarnApplication* ApplicationCommands::app = nullptr;

// The general settings page's camera control mode drives the camera control at once, both ways.
TEST_F(ApplicationCommands, TheGeneralPageCameraControlModeDrivesTheCamera)
{
    SettingsPageModel* general = app->settingsPage(AppSettingType::General);
    ASSERT_NE(general, nullptr);
    PropertyItem* item = general->findPropertyItemByName(QStringLiteral("CameraControlMode"));
    ASSERT_NE(item, nullptr);
    const _3d::CameraControl<float>& control = app->sceneHandler().cameraHandler().cameraControl();
    for (const _3d::CameraControlMode mode :
         {_3d::CameraControlMode::Direct, _3d::CameraControlMode::Smooth, _3d::CameraControlMode::Direct}) {
        item->setValue(QVariant(static_cast<int>(mode)));
        EXPECT_EQ(control.mode(), mode);
        EXPECT_EQ(app->generalSettings().cameraControlMode(), mode);
    }
    item->setValue(QVariant(static_cast<int>(_3d::CameraControlMode::Smooth)));
}

// Cut needs a selection that can be copied and deleted; paste always goes to the operations.
TEST_F(ApplicationCommands, ClipboardCommandsFollowTheSelectionFlags)
{
    struct Case {
        bool copyable;
        bool deletable;
        QStringList calls;
    };
    const Case cases[] = {
        {true, true, {"copy", "cut", "paste", "remove"}},
        {true, false, {"copy", "paste"}},
        {false, true, {"paste", "remove"}},
        {false, false, {"paste"}},
    };
    for (const Case& c : cases) {
        RecordingEditing editing;
        editing.canCopy = c.copyable;
        editing.canDelete = c.deletable;
        app->setSelectionEditing(&editing);
        app->onCopySelectedToClipBoard();
        app->onCutSelectedToClipBoard();
        app->onPasteSelectedFromClipboard();
        app->onRemoveSelected();
        app->setSelectionEditing(nullptr);
        EXPECT_EQ(editing.calls, c.calls) << c.copyable << c.deletable;
    }
    app->onPasteSelectedFromClipboard(); // nothing installed: nothing happens
}

// Undo with an empty stack still applies the active tool and sends no tree pause.
TEST_F(ApplicationCommands, UndoAndRedoWithEmptyStacksOnlyStopTheTool)
{
    ASSERT_FALSE(app->services().undoEngine().canUndo());
    QSignalSpy pause(app, &TarnApplication::treeViewRequestPause);
    QSignalSpy stop(app, &TarnApplication::stopActiveToolRequested);
    app->onUndo();
    app->onRedo();
    EXPECT_EQ(pause.count(), 0);
    ASSERT_EQ(stop.count(), 2);
    EXPECT_TRUE(stop.at(0).at(0).toBool()) << "the tool's change is applied";
}

// The page commands switch the project handler's page, pausing the tree and announcing the page.
// The overrides editor lists the working strategy's overrides and follows the active strategy
// setting: another setting made active rebuilds it over the new working strategy, whose edits reach
// the active setting when the settings are brought up to date.
TEST_F(ApplicationCommands, TheOverridesEditorFollowsTheActiveStrategySetting)
{
    OverridesListModel* model = app->overridesListModel();
    ASSERT_NE(model, nullptr);
    AppSettings& settings = app->settings();
    const std::string original = settings.actSetting(AppSettingType::Slicer);
    const int factoryRows = model->rowCount();
    EXPECT_GT(factoryRows, 0);

    // A second strategy setting with one override of the Default strategy (one of the person's:
    // the program's own rules take no edit).
    SetEntry<SlicerSettingParams> entry = settings.slicerSettings.getSettingSetEntryByName(original);
    entry.name = "Editor strategy";
    SlicerSettingParams& strategy = entry.setting;
    strategy.paramsHandler.overrides().clear();
    slicer::SlicerParamsOverride override;
    override.setCondition(slicer::ObjectEventCondition::strategyEventCondition("Default"));
    override.bindings().items.push_back(
        TarnBinding::createValued<slicer::SlicerParameters<float>>(30.0f, "segmentParams.speed"));
    strategy.paramsHandler.overrides().push_back(override);
    settings.slicerSettings.container()[entry.name] = entry;
    settings.setActSetting(AppSettingType::Slicer, entry.name, true);
    ASSERT_EQ(model->rowCount(), 1);
    PropertyItemListModel& rows = *model->container().front()->propertyItemListModel();
    ASSERT_EQ(rows.rowCount(), 1);
    rows.items().front()->setValue(QVariant(45.0));
    const auto stored = [](const SlicerSettingParams& params) {
        return params.paramsHandler.overrides().front().bindings()["segmentParams.speed"].sourceValue<float>();
    };
    EXPECT_FLOAT_EQ(stored(app->slicerSettingParams()), 45.0f);
    EXPECT_FLOAT_EQ(stored(settings.slicerSettings.getSettingByName(entry.name)), 30.0f);
    app->actualizeSettings(false);
    EXPECT_FLOAT_EQ(stored(settings.slicerSettings.getSettingByName(entry.name)), 45.0f);

    settings.setActSetting(AppSettingType::Slicer, original, true);
    EXPECT_EQ(model->rowCount(), factoryRows);
    settings.slicerSettings.container().erase(entry.name);
}

// A filament chosen for the active printer's head, with nothing else changed, decides the warning
// where its own override wins over the strategy's binding.
TEST_F(ApplicationCommands, AFilamentChosenForTheActivePrinterReevaluatesThePriorityWarnings)
{
    OverridesListModel* model = app->overridesListModel();
    ASSERT_NE(model, nullptr);
    AppSettings& settings = app->settings();
    const std::string original = settings.actSetting(AppSettingType::Slicer);
    const std::string printer = settings.actSetting(AppSettingType::Printer);
    ASSERT_FALSE(printer.empty());
    // A parameter that no factory component overrides.
    const std::string path = "faceSlicerParams.maxExpansionPerLayer";

    SetEntry<SlicerSettingParams> entry = settings.slicerSettings.getSettingSetEntryByName(original);
    entry.name = "Warned strategy";
    entry.setting.paramsHandler.overrides().clear();
    slicer::SlicerParamsOverride override;
    override.setCondition(slicer::TrueCondition());
    override.bindings().items.push_back(TarnBinding::createValued<slicer::SlicerParameters<float>>(0.3f, path));
    entry.setting.paramsHandler.overrides().push_back(override);
    settings.slicerSettings.container()[entry.name] = entry;
    settings.setActSetting(AppSettingType::Slicer, entry.name, true);
    ASSERT_EQ(model->rowCount(), 1);
    PropertyItemListModel& rows = *model->container().front()->propertyItemListModel();
    const auto warning = [&rows] {
        return rows.data(rows.index(0), PropertyItemListModel::OverridePriorityWarningRole)
            .value<OverridePriorityWarning*>();
    };
    ASSERT_EQ(warning(), nullptr);

    // A filament entry that overrides the same parameter, then the head's own filament again.
    const std::string held = settings.printers.getSettingByName(printer).heads[0].filament.instanceId();
    slicer::Filament<float> overriding = settings.printers.getSettingByName(printer).heads[0].filament;
    overriding.overrides().clear();
    overriding.overrides().push_back(override);
    overriding.setEnableOverrides(true);
    settings.addSetting(AppSettingType::Filament, overriding, settings.filaments, "Overriding filament",
                        SettingImportOptions::Replace, false);
    ASSERT_TRUE(settings.setPrinterFilament(printer, 0, "Overriding filament"));
    ASSERT_NE(warning(), nullptr);
    EXPECT_EQ(warning()->settingType(), AppSettingType::Filament);
    EXPECT_FALSE(rows.items().front()->enabled());

    slicer::Filament<float> plain = overriding;
    plain.overrides().clear();
    settings.addSetting(AppSettingType::Filament, plain, settings.filaments, "Plain filament",
                        SettingImportOptions::Replace, false);
    ASSERT_TRUE(settings.setPrinterFilament(printer, 0, "Plain filament"));
    EXPECT_EQ(warning(), nullptr);
    EXPECT_TRUE(rows.items().front()->enabled());

    if (!held.empty() && settings.filaments.hasSetting(held))
        settings.setPrinterFilament(printer, 0, held);
    settings.setActSetting(AppSettingType::Slicer, original, true);
    settings.slicerSettings.container().erase(entry.name);
    settings.deleteSetting(AppSettingType::Filament, "Overriding filament");
    settings.deleteSetting(AppSettingType::Filament, "Plain filament");
}

TEST_F(ApplicationCommands, PageCommandsSwitchTheActiveProject)
{
    QSignalSpy pages(app, &TarnApplication::activePageChanged);
    QSignalSpy pause(app, &TarnApplication::treeViewRequestPause);
    app->onChangePageToGCode();
    EXPECT_EQ(app->activePage(), 2);
    app->onChangePageToDesign();
    EXPECT_EQ(app->activePage(), 0);
    app->onChangePageToPrepare();
    EXPECT_EQ(app->activePage(), 1);
    app->setActivePageNumber(7);
    EXPECT_EQ(app->activePage(), 1);
    EXPECT_EQ(pages.count(), 3);
    EXPECT_EQ(pause.count(), 3);
}

// A fresh default project closes after the simple question; a renamed one asks to save first, and
// Cancel keeps the program open.
TEST_F(ApplicationCommands, TheCloseQuestionDependsOnUnsavedChanges)
{
    app->newProject("Default Project");
    EXPECT_FALSE(app->hasUnsavedChanges());
    QSignalSpy quitting(&test::testApplication(), &QCoreApplication::aboutToQuit);

    auto title = answerNextPopup(1);
    app->onCloseClicked();
    EXPECT_EQ(*title, QStringLiteral("CLOSE"));
    EXPECT_EQ(app->messagePopup().params().message(), QStringLiteral("Do you want to close Marlow Pro?"));
    EXPECT_EQ(app->messagePopup().params().buttonTexts(), (QStringList{"Yes", "Cancel"}));

    app->setProjectName(QStringLiteral("Bracket"));
    EXPECT_EQ(app->projectName(), QStringLiteral("Bracket"));
    EXPECT_TRUE(app->hasUnsavedChanges());
    title = answerNextPopup(2);
    app->onCloseClicked();
    EXPECT_EQ(app->messagePopup().params().message(), QStringLiteral("Do you want to save your project?"));
    EXPECT_EQ(app->messagePopup().params().buttonTexts(), (QStringList{"Yes", "No", "Cancel"}));

    // "No" in the new-project question discards the project and forgets the last project path.
    title = answerNextPopup(1);
    app->onNewProject();
    EXPECT_EQ(*title, QStringLiteral("NEW PROJECT"));
    EXPECT_EQ(app->projectName(), QStringLiteral("New Project"));
    EXPECT_TRUE(app->lastProjectPath().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(quitting.count(), 0);
    EXPECT_EQ(app->titleText(), QStringLiteral("Marlow Pro v1.2.0.125 Beta"));
}

// Nothing is sent, and no update check runs, until the user answered the one-time question; it is
// asked only once a report service is configured.
TEST_F(ApplicationCommands, ConsentIsAskedOnceAndOnlyWithAConfiguredService)
{
    GeneralSettings& general = app->generalSettings();
    general.items().erase(TarnApplication::StatisticsConsentKey);
    general.items().erase(TarnApplication::ReportServiceAddressKey);
    EXPECT_TRUE(general.statisticsEnabled()) << "the stored default";
    EXPECT_FALSE(app->statisticsConsent());
    EXPECT_FALSE(app->autoUpdateConsent());
    EXPECT_FALSE(app->askStatisticsConsent()) << "no service: no question";

    general.items()[TarnApplication::ReportServiceAddressKey] = std::string("https://reports.example");
    auto title = answerNextPopup(0);
    EXPECT_TRUE(app->askStatisticsConsent());
    EXPECT_EQ(*title, QStringLiteral("USAGE STATISTICS"));
    EXPECT_TRUE(app->statisticsConsent());
    EXPECT_TRUE(app->autoUpdateConsent());
    EXPECT_FALSE(app->askStatisticsConsent()) << "asked once";

    general.items()[TarnApplication::StatisticsConsentKey] = false;
    EXPECT_FALSE(app->statisticsConsent());
    general.items().erase(TarnApplication::StatisticsConsentKey);
    general.items().erase(TarnApplication::ReportServiceAddressKey);

    // An update service alone is reason enough to ask.
    general.items()[TarnApplication::UpdateServiceAddressKey] = std::string("https://updates.example");
    title = answerNextPopup(1);
    EXPECT_TRUE(app->askStatisticsConsent());
    EXPECT_FALSE(app->statisticsConsent());
    EXPECT_FALSE(app->autoUpdateConsent());
    general.items().erase(TarnApplication::StatisticsConsentKey);
    general.items().erase(TarnApplication::UpdateServiceAddressKey);
}

// The update check runs only with consent, and without a configured service it sends nothing.
TEST_F(ApplicationCommands, UpdateChecksNeedConsentAndAService)
{
    GeneralSettings& general = app->generalSettings();
    general.items().erase(TarnApplication::UpdateServiceAddressKey);
    general.items().erase(TarnApplication::StatisticsConsentKey);
    QSignalSpy willUpdate(app, &TarnApplication::willUpdateOnClose);
    test::AllLinesLog log;
    app->checkAutoUpdates();
    EXPECT_EQ(log.count("Automatic update checks are off"), 1);

    general.items()[TarnApplication::StatisticsConsentKey] = true;
    general.setEnableAutoUpdate(true);
    app->checkForUpdates();
    EXPECT_EQ(log.count("Update service not configured"), 1);
    EXPECT_FALSE(app->updater().isDownloading());
    // Whether the setting's own change above told it already depends on what an earlier test left:
    // only the change announced here counts.
    willUpdate.clear();
    app->onGeneralSettings_enableAutoUpdateChanged(QVariant(true));
    ASSERT_EQ(willUpdate.count(), 1);
    EXPECT_FALSE(willUpdate.at(0).at(0).toBool()) << "nothing was downloaded";
    app->installAnyUpdates();
    EXPECT_EQ(log.count("Installing update..."), 0);
    general.items().erase(TarnApplication::StatisticsConsentKey);
}

} // namespace
} // namespace tarn::app
