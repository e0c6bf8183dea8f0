// The first start of the program from an empty data folder, through the real window: the start-up
// wizard shows by itself once, its Finish sets up the printer chosen on its second page (which then
// slices a cube to that printer's G-code), a Finish that cannot make the printer and its Skip change
// nothing, a later start shows no wizard, and a refused project on the command line still leads to
// one wizard. When the quick start guide follows the wizard, it is dismissed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/PrinterInterfaceModel.h"
#include "app/Program.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/StartupWizardPages.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace startupwizard {
namespace {

constexpr const char* StartupTitle = "Startup wizard";
constexpr const char* ChosenTemplate = "Kestrel XL";

QQuickItem* startupFindVisible(QQuickItem* item, const QString& name)
{
    if (item == nullptr || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = startupFindVisible(child, name))
            return found;
    return nullptr;
}

QQuickItem* startupShown(ApplicationView& view, const QString& name, int milliseconds = 30000)
{
    QQuickItem* found = nullptr;
    test::waitFor(
        [&] { return (found = startupFindVisible(view.contentItem(), name)) != nullptr && found->width() > 0; },
        milliseconds);
    return found;
}

QPoint startupCentre(QQuickItem& item)
{
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
}

bool startupClick(ApplicationView& view, const QString& name)
{
    QQuickItem* item = startupShown(view, name);
    if (item == nullptr)
        return false;
    QTest::mouseMove(&view, startupCentre(*item));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, startupCentre(*item));
    windowtest::settleWindow(view);
    return true;
}

void startupShot(ApplicationView& view, const char* page)
{
    windowtest::settleWindow(view);
    test::saveScreenshot(view.grabWindow(), std::string("wizards/startup-") + page + ".png");
}

// The user entries of the four machine kinds, and the four preferences of the wizard's last page.
struct StartupState {
    std::vector<std::string> printers, beds, extruders, filaments;
    bool shaders = false;
    bool startOnPrepare = false;
    float uiScale = 0.0f;
    int camera = -1;

    static StartupState of(AppSettings& settings)
    {
        StartupState state;
        const auto names = [&settings](AppSettingType type) {
            std::vector<std::string> result;
            for (const std::string& name : settings.settingNames(type, false))
                result.push_back(name);
            return result;
        };
        state.printers = names(AppSettingType::Printer);
        state.beds = names(AppSettingType::Bed);
        state.extruders = names(AppSettingType::Extruder);
        state.filaments = names(AppSettingType::Filament);
        state.shaders = settings.generalSettings.useHQGCodeShaders();
        state.startOnPrepare = settings.generalSettings.startOnPrepare();
        state.uiScale = settings.generalSettings.uiScale();
        state.camera = static_cast<int>(settings.generalSettings.cameraControlMode());
        return state;
    }
    bool operator==(const StartupState&) const = default;
};

// Every wizard the program shows, by title; the start-up wizard is handed to `steps` (run inside
// its own event loop), the quick start guide is skipped.
struct StartupWizardWatch {
    std::vector<std::string> titles;

    void attach(TarnApplication& app, std::function<void(TarnApplication&)> steps)
    {
        SettingsWizard* wizard = app.settingsWizard();
        ASSERT_NE(wizard, nullptr);
        QObject::connect(wizard, &ModalPopupBase::showPopupChanged, &app, [this, &app, wizard, steps](bool shown) {
            if (!shown)
                return;
            titles.push_back(wizard->title().toStdString());
            if (wizard->title() == QLatin1String(StartupTitle)) {
                QTimer::singleShot(0, &app, [&app, steps] { steps(app); });
                return;
            }
            // The guide that may follow: its cancel ends it.
            QTimer::singleShot(0, &app, [&app] { startupClick(*app.view(), QStringLiteral("settingsWizardCancel")); });
        });
    }
    int count(const char* title) const { return int(std::count(titles.begin(), titles.end(), std::string(title))); }
};

// Chooses the template on the add-printer page: its maker's group is opened when it is closed.
bool startupChooseTemplate(TarnApplication& app, const std::string& name)
{
    ApplicationView& view = *app.view();
    auto* page = dynamic_cast<NewSettingPageModelBase*>(app.settingsWizard()->findPageByType(WizardPageType_AddPrinter));
    if (page == nullptr || startupShown(view, QStringLiteral("wizardAddSettingPage")) == nullptr)
        return false;
    const QString entry = QStringLiteral("wizardTemplate_") + QString::fromStdString(name);
    if (startupFindVisible(view.contentItem(), entry) == nullptr) {
        SettingsDataObject* node = page->findByDisplayName(QString::fromStdString(name));
        if (node == nullptr || node->parentNode() == nullptr)
            return false;
        startupClick(view, QStringLiteral("wizardManufacturer_") + node->parentNode()->displayName());
    }
    QQuickItem* row = startupShown(view, entry);
    if (row == nullptr)
        return false;
    test::scrollIntoView(*row);
    // The list may still be laid out or scrolled: the row is clicked once it stands still.
    QPoint last(-1, -1);
    const bool still = test::waitFor([&] {
        windowtest::settleWindow(view);
        const QPoint centre = startupCentre(*row);
        const bool same = centre == last;
        last = centre;
        return same;
    }, 10000);
    if (!still)
        return false;
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, last);
    return test::waitFor([&] { return page->selectedName() == QString::fromStdString(name); }, 10000);
}

struct StartupSlice {
    std::string gcode;
    std::string printer;
};

// A 20 mm cube on the default tray, SLICE as the user clicks it, and the exported G-code.
StartupSlice startupSliceCube(TarnApplication& app)
{
    StartupSlice result;
    ApplicationView& view = *app.view();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, windowtest::centreOf(view, QStringLiteral("pageTab1")));
    test::waitFor([&app] { return app.activePage() == 1; }, 10000);
    PrinterObject* tray = app.services().prepareProject().defaultPrinter();
    if (tray == nullptr)
        return result;
    auto* cube = new ProjectObject();
    cube->setName("Cube");
    cube->setRole("Contour");
    cube->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(20.0f, 20.0f, 20.0f))));
    const AABBox3T<float> volume = tray->printableVolume();
    cube->transform().setTranslation(glm::vec3((volume.min.x + volume.max.x) / 2, 10.0f, (volume.min.z + volume.max.z) / 2));
    cube->setParent(tray);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, windowtest::centreOf(view, QStringLiteral("sliceButton")));
    AsyncTaskManager& tasks = app.asyncTaskManager();
    test::waitFor([&tasks] { return tasks.findTask(TarnApplication::SliceTaskName) != nullptr; }, 10000);
    test::waitFor([&tasks] { return tasks.findTask(TarnApplication::SliceTaskName) == nullptr; }, 600000);
    test::waitFor([&app] { return app.activePage() == 2; }, 10000);
    const PrinterData* record = app.services().gcodeProject().printerHandler().activePrinter();
    if (record == nullptr)
        return result;
    result.printer = record->printer->productName();
    const QString exported = windowtest::exportActiveGCode(app);
    if (!exported.isEmpty())
        result.gcode = test::readFile(exported);
    return result;
}

// The largest X and Y the G-code moves to.
std::pair<float, float> startupFarthestMove(const std::string& gcode)
{
    float x = 0.0f;
    float y = 0.0f;
    const std::regex move(R"(^G[01][^\n;]*)", std::regex::multiline);
    const std::regex axis(R"(([XY])(-?[0-9.]+))");
    for (auto line = std::sregex_iterator(gcode.begin(), gcode.end(), move); line != std::sregex_iterator(); ++line) {
        const std::string text = line->str();
        for (auto value = std::sregex_iterator(text.begin(), text.end(), axis); value != std::sregex_iterator(); ++value) {
            const float number = std::stof((*value)[2].str());
            ((*value)[1].str() == "X" ? x : y) = std::max((*value)[1].str() == "X" ? x : y, number);
        }
    }
    return {x, y};
}

// From an empty data folder the wizard shows by itself; the template chosen on its second page,
// the options set on its third and Finish leave that printer active with its bed, extruder and
// filament entries in place of the earlier ones, and a cube sliced next gets that printer's start
// script and stays within its volume. The next start shows no wizard.
TEST(ProgramStartupWizard, TheFirstStartSetsUpTheChosenPrinterAndTheNextStartShowsNoWizard)
{
    test::FirstStartDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir exports;
    ASSERT_TRUE(exports.isValid());
    setFileDialogHandler([&exports](const FileDialogRequest& request) {
        return QStringList{exports.path() + QLatin1Char('/') + request.selectedFile};
    });
    StartupWizardWatch watch;
    struct {
        bool welcome = false;
        bool chosen = false;
        bool options = false;
        bool previewShown = false;
        QStringList previews;
        StartupState before;
        StartupState after;
        std::string active;
        std::string bed;
        std::vector<std::string> heads;
        bool componentsStored = false;
        bool templatesKept = false;
        bool firstStartDone = false;
        StartupSlice slice;
    } seen;
    setLaunchObserver([&](TarnApplication& app) {
        watch.attach(app, [&seen](TarnApplication& running) {
            ApplicationView& view = *running.view();
            seen.before = StartupState::of(running.settings());
            seen.welcome = startupShown(view, QStringLiteral("wizardStartupWelcomePage")) != nullptr;
            startupShot(view, "welcome");
            startupClick(view, QStringLiteral("settingsWizardNext"));
            seen.chosen = startupChooseTemplate(running, ChosenTemplate);
            startupShot(view, "addprinter");
            startupClick(view, QStringLiteral("settingsWizardNext"));
            if (startupShown(view, QStringLiteral("wizardStartupUISettingsPage")) != nullptr) {
                auto* page = dynamic_cast<StartupUISettingsPageModel*>(
                    running.settingsWizard()->findPageByType(WizardPageType_StartupUISettings));
                // The shader switch off, the scale slider to its middle (1.5), as the user clicks them.
                // The shading picture of each state while the pointer rests on the switch.
                startupClick(view, QStringLiteral("switch_UseHQGCodeShaders"));
                startupShot(view, "uisettings-shading-off");
                startupClick(view, QStringLiteral("switch_UseHQGCodeShaders"));
                startupShot(view, "uisettings-shading-on");
                startupClick(view, QStringLiteral("switch_UseHQGCodeShaders"));
                startupClick(view, QStringLiteral("slider_UIScale.handle"));
                QQuickItem* preview = startupShown(view, QStringLiteral("wizardStartupUISettingsPreview"));
                test::waitFor([preview] { return preview != nullptr && preview->opacity() > 0.99; }, 20000);
                seen.previewShown = preview != nullptr && preview->opacity() > 0.99 &&
                                    preview->property("source").toString().endsWith(QLatin1String("ui_scale_1.50.svg"));
                startupShot(view, "uisettings");
                // The scale stepped through its five values by the keyboard while the pointer rests
                // on it: the picture follows each, then the scale goes back to 1.5.
                QTest::keyClick(&view, Qt::Key_Left);
                QTest::keyClick(&view, Qt::Key_Left);
                for (const char* expected : {"1.00", "1.25", "1.50", "1.75", "2.00"}) {
                    if (preview == nullptr)
                        break;
                    const QString name = QStringLiteral("ui_scale_%1.svg").arg(QString::fromLatin1(expected));
                    test::waitFor([&] { return preview->property("source").toString().endsWith(name); }, 20000);
                    seen.previews.push_back(preview->property("source").toString().section(QLatin1Char('/'), -1));
                    QTest::keyClick(&view, Qt::Key_Right);
                }
                for (int step = 0; step < 2; ++step)
                    QTest::keyClick(&view, Qt::Key_Left);
                windowtest::settleWindow(view);
                seen.options = page != nullptr && page->useHQGCodeShadersItem()->value().toBool() == false &&
                               qFuzzyCompare(page->uiScaleItem()->value().toFloat(), 1.5f);
            }
            startupClick(view, QStringLiteral("settingsWizardOk"));
        });
    });
    const int first = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        AppSettings& settings = app.settings();
        seen.after = StartupState::of(settings);
        seen.active = settings.actSetting(AppSettingType::Printer);
        if (settings.printers.hasSetting(seen.active)) {
            const AppSettings::Printer& printer = settings.printers.getSettingByName(seen.active);
            seen.bed = printer.bed.instanceId();
            bool stored = settings.beds.hasSetting(seen.bed);
            for (const auto& head : printer.heads) {
                seen.heads.push_back(head.extruder.instanceId() + " / " + head.filament.instanceId());
                stored = stored && settings.extruders.hasSetting(head.extruder.instanceId()) &&
                         settings.filaments.hasSetting(head.filament.instanceId());
            }
            seen.componentsStored = stored && !printer.heads.empty();
        }
        seen.templatesKept = settings.printerTemplates.hasSetting(ChosenTemplate) &&
                             settings.printerTemplates.hasSetting("Kestrel Rill");
        const auto found = settings.generalSettings.items().find("Application.firstStartup");
        seen.firstStartDone = found != settings.generalSettings.items().end() &&
                              found->second == GeneralSettings::Item(false);
        seen.slice = startupSliceCube(app);
        windowtest::quitProgram();
    });
    setLaunchObserver(nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(watch.count(StartupTitle), 1) << "the wizard shows once, by itself";
    EXPECT_TRUE(seen.welcome);
    EXPECT_TRUE(seen.chosen);
    EXPECT_TRUE(seen.options);
    EXPECT_TRUE(seen.previewShown) << "the hovered scale shows its picture";
    EXPECT_EQ(seen.previews, (QStringList{QStringLiteral("ui_scale_1.00.svg"), QStringLiteral("ui_scale_1.25.svg"),
                                          QStringLiteral("ui_scale_1.50.svg"), QStringLiteral("ui_scale_1.75.svg"),
                                          QStringLiteral("ui_scale_2.00.svg")}));
    EXPECT_EQ(seen.active, ChosenTemplate);
    EXPECT_EQ(seen.after.printers, std::vector<std::string>{ChosenTemplate}) << "the earlier printers are gone";
    EXPECT_TRUE(seen.componentsStored) << seen.bed;
    EXPECT_EQ(seen.after.beds.size(), 1u);
    for (const std::string& bed : seen.before.beds)
        if (bed != seen.bed)
            EXPECT_EQ(std::count(seen.after.beds.begin(), seen.after.beds.end(), bed), 0) << bed;
    EXPECT_TRUE(seen.templatesKept);
    EXPECT_FALSE(seen.after.shaders);
    EXPECT_FLOAT_EQ(seen.after.uiScale, 1.5f);
    EXPECT_TRUE(seen.firstStartDone);
    EXPECT_EQ(seen.slice.printer, ChosenTemplate);
    EXPECT_NE(seen.slice.gcode.find(std::string(";Default mode slice for ") + ChosenTemplate),
              std::string::npos) << seen.slice.gcode.substr(0, 400);
    const auto [x, y] = startupFarthestMove(seen.slice.gcode);
    EXPECT_GT(x, 0.0f);
    EXPECT_LE(x, 320.0f) << "within the chosen printer's volume";
    EXPECT_LE(y, 210.0f);

    // The second start: neither wizard.
    StartupWizardWatch again;
    std::string activeAgain;
    setLaunchObserver([&again](TarnApplication& app) { again.attach(app, [](TarnApplication&) {}); });
    const int second = windowtest::runWithArguments({}, [&activeAgain](TarnApplication& app) {
        activeAgain = app.settings().actSetting(AppSettingType::Printer);
        windowtest::quitProgram();
    });
    setLaunchObserver(nullptr);
    setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(again.titles.empty()) << again.titles.front();
    EXPECT_EQ(activeAgain, ChosenTemplate);
}

// A Finish whose printer cannot be made (its template is gone meanwhile) leaves the settings
// archive byte for byte and the settings in memory as they were, tells why on the page and keeps
// the wizard open; its Skip then changes nothing either.
TEST(ProgramStartupWizard, AFailedFinishAndSkipChangeNothing)
{
    test::FirstStartDataFolder data;
    ASSERT_TRUE(data.valid());
    StartupWizardWatch watch;
    struct {
        StartupState before;
        StartupState afterFailure;
        StartupState afterSkip;
        std::string archiveBefore;
        std::string archiveAfterFailure;
        QString message;
        bool wizardStayed = false;
        bool chosen = false;
    } seen;
    setLaunchObserver([&](TarnApplication& app) {
        watch.attach(app, [&seen, &data](TarnApplication& running) {
            ApplicationView& view = *running.view();
            seen.before = StartupState::of(running.settings());
            startupShown(view, QStringLiteral("wizardStartupWelcomePage"));
            startupClick(view, QStringLiteral("settingsWizardNext"));
            seen.chosen = startupChooseTemplate(running, ChosenTemplate);
            // The template goes while the page still names it.
            std::string ignored;
            running.settings().printerTemplates.deleteSetting(ChosenTemplate, ignored);
            startupClick(view, QStringLiteral("settingsWizardNext"));
            seen.archiveBefore = test::readFile(QString::fromStdString(data.settingsArchive()));
            startupClick(view, QStringLiteral("settingsWizardOk"));
            if (QQuickItem* failure = startupShown(view, QStringLiteral("wizardStartupFailure")))
                seen.message = failure->property("text").toString();
            startupShot(view, "finish-refused");
            seen.archiveAfterFailure = test::readFile(QString::fromStdString(data.settingsArchive()));
            seen.afterFailure = StartupState::of(running.settings());
            seen.wizardStayed = startupShown(view, QStringLiteral("wizardStartupUISettingsPage"), 2000) != nullptr;
            startupClick(view, QStringLiteral("settingsWizardCancel"));
        });
    });
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        seen.afterSkip = StartupState::of(app.settings());
        windowtest::quitProgram();
    });
    setLaunchObserver(nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(watch.count(StartupTitle), 1);
    EXPECT_TRUE(seen.chosen);
    EXPECT_FALSE(seen.archiveBefore.empty());
    EXPECT_TRUE(seen.archiveAfterFailure == seen.archiveBefore) << "the archive is byte-identical";
    EXPECT_TRUE(seen.afterFailure == seen.before);
    EXPECT_TRUE(seen.message.contains(QString::fromLatin1(ChosenTemplate))) << seen.message.toStdString();
    EXPECT_TRUE(seen.wizardStayed);
    EXPECT_TRUE(seen.afterSkip == seen.before) << "Skip changes nothing";
}

// A project named on the command line that cannot be read still ends the start-up with the
// wizard, shown once.
TEST(ProgramStartupWizard, ARefusedProjectOnTheCommandLineShowsTheWizardOnce)
{
    test::FirstStartDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString project = folder.filePath(QStringLiteral("broken.mlp"));
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a project");
    }
    StartupWizardWatch watch;
    int messages = 0;
    setLaunchObserver([&](TarnApplication& app) {
        windowtest::onEveryPopup(app, [&app, &messages] {
            ++messages;
            startupClick(*app.view(), QStringLiteral("messagePopupButton0"));
        });
        watch.attach(app, [](TarnApplication& running) {
            startupShown(*running.view(), QStringLiteral("wizardStartupWelcomePage"));
            startupClick(*running.view(), QStringLiteral("settingsWizardCancel"));
        });
    });
    bool started = false;
    const int status = windowtest::runWithArguments({project}, [&](TarnApplication& app) {
        started = true;
        // A late report of the refused load finishes nothing a second time.
        windowtest::whenReady(app, [&app] { return windowtest::isIdle(app) && !app.messagePopup().isVisible(); },
                              [] { windowtest::quitProgram(); });
    });
    setLaunchObserver(nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(watch.count(StartupTitle), 1);
}

} // namespace
} // namespace startupwizard
} // namespace tarn::app
