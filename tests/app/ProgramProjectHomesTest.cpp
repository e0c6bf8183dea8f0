// A project saved in one home (data folder) and opened in another slices as it was saved: its
// strategy is the active one there, and its printer, which that home does not have, is added after
// one question. Opened again in the home it was saved in, nothing changes and nothing is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QTimer>
#include <QVector2D>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "app/Program.h"
#include "app/DialogWindowSupport.h"
#include "app/KeptSettings.h"
#include "app/LayerRangeOverride.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/files/ZipEncryption.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/ProjectPrinterRecord.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::projecthomes {
namespace {

using test::windowtest::waitUntil;

const char* const SavedPrinter = "Kestrel Plus";
const QString Strategy = QStringLiteral("Default");
const QString OverrideRow = QStringLiteral("Layer from 2.0 mm to 5.0 mm");
const QString SpeedPath = QStringLiteral("segmentParams.speed");
const QString PrinterQuestion = QStringLiteral("PROJECT PRINTER");

// Every popup answered by a click on its first button, as a person answers it (the close
// question's save offer gets "No"); the titles are kept.
void clickThroughPopups(TarnApplication& app, std::vector<QString>& titles)
{
    windowtest::onEveryPopup(app, [&app, &titles] {
        const MessagePopupParams& params = app.messagePopup().params();
        titles.push_back(params.title());
        if (params.title() == PrinterQuestion)
            test::saveScreenshot(app.view()->grabWindow(), "app/project-printer-question.png");
        const int button = params.title() == QStringLiteral("CLOSE") && params.buttonTexts().size() == 3 ? 1 : 0;
        windowtest::clickItem(*app.view(), QStringLiteral("messagePopupButton%1").arg(button));
    });
}

// The design objects and their references on the trays.
ProjectObjectSet modelsAndReferences(TarnApplication& app)
{
    ProjectObjectSet objects;
    app.services().designProject().for_each_child([&objects](ProjectObject* object) { objects.insert(object); });
    app.services().prepareProject().for_each([&objects](ProjectObject* object) {
        if (object->objectType() == ProjectObjectType::Reference)
            objects.insert(object);
    });
    return objects;
}

std::size_t designObjects(TarnApplication& app)
{
    std::size_t count = 0;
    app.services().designProject().for_each_child([&count](ProjectObject*) { ++count; });
    return count;
}

bool showsOverrideRow(TarnApplication& app)
{
    for (CategoryPropertyItem* row : app.overridesListModel()->container())
        if (row->viewName() == OverrideRow)
            return true;
    return false;
}

// What a program run in a home saw of the opened project.
struct Opened {
    std::vector<QString> popups;
    std::vector<QString> wizards;
    std::string printer;
    std::string strategy;
    bool overrideRow = false;
    std::string gcode;
    bool loaded = false;
};

// Opens the project from the command line, answers what is asked and ends each wizard of a first
// start with its cancel, as a person does who skips them; waits until the project's meshes are
// there and, where a question is expected, until it was asked and its answer taken up, then
// slices. Polled rather than waited for: the question runs an event loop of its own.
Opened openAndSlice(const QString& project, bool questionExpected)
{
    Opened seen;
    setLaunchObserver([&seen](TarnApplication& app) {
        clickThroughPopups(app, seen.popups);
        SettingsWizard* wizard = app.settingsWizard();
        QObject::connect(wizard, &ModalPopupBase::showPopupChanged, &app, [&app, &seen, wizard](bool shown) {
            if (!shown)
                return;
            seen.wizards.push_back(wizard->title());
            QTimer::singleShot(0, &app, [&app, wizard] {
                waitUntil([&] { return windowtest::itemVisible(*app.view(), QStringLiteral("settingsWizardCancel")); },
                          5000);
                windowtest::clickItem(*app.view(), QStringLiteral("settingsWizardCancel"));
                if (!waitUntil([&] { return !wizard->showPopup(); }, 5000))
                    wizard->setReturnCode(-1);
            });
        });
    });
    const int status = windowtest::runWithArguments({project}, [&](TarnApplication& app) {
        const auto ready = [&seen, &app, questionExpected] {
            const bool asked = std::count(seen.popups.begin(), seen.popups.end(), PrinterQuestion) > 0;
            return !app.projectLoader().isLoading() && designObjects(app) == 1 && (asked || !questionExpected) &&
                   windowtest::isIdle(app) && !app.messagePopup().isVisible();
        };
        windowtest::whenReady(app, ready, [&seen, &app, ready] {
            seen.loaded = ready();
            windowtest::waitUntilIdle(app);
            seen.printer = app.settings().actSetting(AppSettingType::Printer);
            seen.strategy = app.settings().actSetting(AppSettingType::Slicer);
            seen.overrideRow = showsOverrideRow(app);
            if (windowtest::sliceFromPreparePage(app, *app.view()))
                seen.gcode = windowtest::activeGCodeText(app);
            windowtest::quitProgram();
        });
    });
    setLaunchObserver(nullptr);
    EXPECT_EQ(status, 0);
    return seen;
}

TEST(ProgramWindow, AProjectOpenedInAnotherHomeSlicesAsSaved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString model = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(model.toStdString(), 0, 0, 0, 12, 12, 7);
    const QString project = folder.filePath(QStringLiteral("proj.mlp"));

    test::LaterStartDataFolder home;
    ASSERT_TRUE(home.valid());
    struct {
        std::vector<QString> popups;
        std::string strategy;
        bool overrideAdded = false;
        std::string gcode;
        bool written = false;
    } saved;
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        clickThroughPopups(app, saved.popups);
        QTimer::singleShot(0, &app, [&] {
            AppSettings& settings = app.settings();
            // The printer added from the program's printers, as the new-printer page adds it.
            const std::string id = settings.printerTemplates.getSettingByName(SavedPrinter).id();
            const std::string printer =
                settings.createInstanceFromTemplate(AppSettingType::Printer, id, "", "", SavedPrinter, true);
            settings.setActSetting(AppSettingType::Printer, printer, true);
            // A strategy of the person's own, active.
            saved.strategy = settings.duplicate(AppSettingType::Slicer, settings.actSetting(AppSettingType::Slicer));
            settings.setActSetting(AppSettingType::Slicer, saved.strategy, true);

            app.fileOperations().importModels({model.toStdString()});
            if (!windowtest::waitForImportedModels(app))
                return windowtest::quitProgram();
            app.services().sequenceIdHandler().setCurrentStrategyAndApply(Strategy.toStdString(),
                                                                          modelsAndReferences(app));
            saved.overrideAdded = test::addLayerRangeOverride(*app.overridesListModel(), Strategy, QVector2D(2.0f, 5.0f),
                                                              SpeedPath, 17.0);
            if (windowtest::sliceFromPreparePage(app, *app.view()))
                saved.gcode = windowtest::activeGCodeText(app);
            saved.written = app.saveAsProject(project.toStdString());
            waitUntil([&] { return app.asyncTaskManager().taskCount() == 0; }, 60000);
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(saved.overrideAdded);
    ASSERT_TRUE(saved.written);
    ASSERT_FALSE(saved.gcode.empty());
    EXPECT_NE(saved.gcode.find(" F1020"), std::string::npos) << "the override's speed is in the saved slice";

    // A first start in a new home, its wizards skipped.
    Opened elsewhere;
    {
        test::FirstStartDataFolder fresh;
        ASSERT_TRUE(fresh.valid());
        elsewhere = openAndSlice(project, true);
    }
    EXPECT_FALSE(elsewhere.wizards.empty()) << "a first start";
    EXPECT_TRUE(elsewhere.loaded);
    EXPECT_EQ(elsewhere.popups, std::vector<QString>{PrinterQuestion}) << "one question, about the printer";
    EXPECT_EQ(elsewhere.printer, SavedPrinter) << "the project's printer, added";
    EXPECT_EQ(elsewhere.strategy, AppSettings::ProjectEmbeddedSettingName);
    EXPECT_TRUE(elsewhere.overrideRow) << "the override shows in the list";
    EXPECT_TRUE(elsewhere.gcode == saved.gcode) << "byte for byte the saved slice";

    // The home it was saved in: the person's own strategy stays, nothing is asked.
    const Opened again = openAndSlice(project, false);
    EXPECT_TRUE(again.loaded);
    EXPECT_TRUE(again.popups.empty());
    EXPECT_EQ(again.printer, SavedPrinter);
    EXPECT_EQ(again.strategy, saved.strategy);
    EXPECT_TRUE(again.overrideRow);
    EXPECT_TRUE(again.gcode == saved.gcode) << "byte for byte the saved slice";
}

// The window tests that need no start of their own share one program.
class ProgramProjectPrinter : public test::ProgramWindowTest {};

// What the window does with a project's printer that is not the active one: one the program cannot
// add is named, as the file spells it; one it can add is offered, and "Keep current printer" keeps
// the active one; an installed one becomes active without a word.
TEST_F(ProgramProjectPrinter, APrinterThatIsNotActiveIsNamedOfferedOrMadeActive)
{
    struct Shown {
        QString title;
        QString message;
        QStringList buttons;
    };
    std::vector<Shown> shown;
    struct {
        std::string active;
        std::vector<std::string> activeAfter;
        std::vector<std::size_t> printersAfter;
        std::size_t printersBefore = 0;
        bool idle = true;
    } seen;
    runSteps([&](TarnApplication& app) {
        test::KeptSettings kept(app.settings());
        AppSettings& settings = app.settings();
        // Each answered by a click on its last button.
        windowtest::onEveryPopup(app, [&] {
            const MessagePopupParams& params = app.messagePopup().params();
            shown.push_back({params.title(), params.message(), params.buttonTexts()});
            windowtest::clickItem(*app.view(), QStringLiteral("messagePopupButton%1").arg(params.buttonTexts().size() - 1));
        });
        seen.active = settings.actSetting(AppSettingType::Printer);
        seen.printersBefore = settings.printers.container().size();
        const auto takeUp = [&](const ProjectPrinterRecord& printer, std::size_t popups) {
            app.takeUpProjectPrinter(printer);
            seen.idle = waitUntil([&] { return shown.size() == popups && windowtest::isIdle(app); }, 20000) && seen.idle;
            windowtest::waitUntilIdle(app);
            seen.activeAfter.push_back(settings.actSetting(AppSettingType::Printer));
            seen.printersAfter.push_back(settings.printers.container().size());
        };
        takeUp({"<i>Workshop</i> special", "Someone Workshop special", "Someone", "Workshop special"}, 1);
        const auto& plus = settings.printerTemplates.getSettingByName(SavedPrinter);
        takeUp({SavedPrinter, plus.id(), plus.manufacturer(), plus.productName()}, 2);
        const std::string spare = settings.createInstanceFromTemplate(AppSettingType::Printer, SavedPrinter, "Spare", true);
        takeUp({spare, plus.id(), plus.manufacturer(), plus.productName()}, 2);
    });
    EXPECT_TRUE(seen.idle);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, PrinterQuestion);
    EXPECT_TRUE(shown[0].message.contains(QStringLiteral("<b>&lt;i&gt;Workshop&lt;/i&gt; special</b>")))
        << shown[0].message.toStdString();
    EXPECT_TRUE(shown[0].message.contains(QStringLiteral("none of the printers the program can add")));
    EXPECT_EQ(shown[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(shown[1].title, PrinterQuestion);
    EXPECT_TRUE(shown[1].message.contains(QStringLiteral("<b>Kestrel Plus</b>, which is not installed here")));
    EXPECT_EQ(shown[1].buttons, (QStringList{QStringLiteral("Add printer"), QStringLiteral("Keep current printer")}));
    EXPECT_EQ(seen.activeAfter, (std::vector<std::string>{seen.active, seen.active, "Spare"}));
    EXPECT_EQ(seen.printersAfter,
              (std::vector<std::size_t>{seen.printersBefore, seen.printersBefore, seen.printersBefore + 1}))
        << "nothing added but the spare printer";
}

// A project file whose mesh entries cannot all be read opens with the objects it could read, yet
// did not load: its printer is not taken up, though installed here. One that names a printer past
// the bound of names is refused whole, with a message that says why, and the open project stays.
TEST_F(ProgramProjectPrinter, OnlyAProjectThatLoadedHasItsPrinterTakenUp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString model = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(model.toStdString(), 0, 0, 0, 12, 12, 7);
    const std::string saved = folder.filePath(QStringLiteral("saved.mlp")).toStdString();
    const std::string damaged = folder.filePath(QStringLiteral("damaged.mlp")).toStdString();
    const std::string overlong = folder.filePath(QStringLiteral("overlong.mlp")).toStdString();
    std::vector<std::pair<QString, QString>> shown;
    struct {
        bool written = false;
        std::string active;
        std::string afterDamaged;
        std::size_t objectsAfterDamaged = 0;
        std::string afterOverlong;
        std::size_t objectsAfterOverlong = 0;
    } seen;
    runSteps([&](TarnApplication& app) {
        test::KeptSettings kept(app.settings());
        AppSettings& settings = app.settings();
        windowtest::onEveryPopup(app, [&] {
            const MessagePopupParams& params = app.messagePopup().params();
            shown.emplace_back(params.title(), params.message());
            windowtest::clickItem(*app.view(), QStringLiteral("messagePopupButton0"));
        });
        // Saved for the printer "Spare", installed here but not active when it is opened.
        seen.active = settings.actSetting(AppSettingType::Printer);
        const std::string spare =
            settings.createInstanceFromTemplate(AppSettingType::Printer, SavedPrinter, "Spare", true);
        settings.setActSetting(AppSettingType::Printer, spare, true);
        if (!importFiles({model}))
            return;
        seen.written = app.saveAsProject(saved) &&
                       waitUntil([&] { return app.asyncTaskManager().taskCount() == 0; }, 60000);
        settings.setActSetting(AppSettingType::Printer, seen.active, true);
        windowtest::waitUntilIdle(app);
        if (!seen.written)
            return;
        // The same file with its mesh entry damaged, and with a printer's name of 256 bytes.
        std::vector<std::pair<std::string, std::string>> entries;
        {
            TarnZipFile zip(saved);
            if (!zip.openRead())
                return;
            zip.mPassword = ZipEncryption::ZipPassword;
            for (const std::string& name : zip.entries("", true)) {
                std::string bytes;
                zip.readEntry(name, bytes);
                entries.emplace_back(name, bytes);
            }
        }
        const auto write = [&entries](const std::string& path, const auto& change) {
            TarnZipFile zip(path);
            bool ok = zip.openWrite(true, 1);
            zip.mPassword = ZipEncryption::ZipPassword;
            for (auto [name, bytes] : entries) {
                change(name, bytes);
                ok = ok && zip.createEntry(name, bytes, true);
            }
            return zip.close() && ok;
        };
        seen.written = write(damaged, [](const std::string& name, std::string& bytes) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".3mf") == 0)
                bytes = "PK not a 3MF package";
        }) && write(overlong, [](const std::string& name, std::string& bytes) {
            if (name != "Project.mlp")
                return;
            nlohmann::json document = nlohmann::json::parse(bytes);
            document["Printer"]["Name"] = std::string(256, 'S');
            bytes = document.dump(2);
        });
        if (!seen.written)
            return;

        const auto open = [&](const std::string& path) {
            app.openProject(path, false);
            waitUntil([&] { return !app.projectLoader().isLoading() && windowtest::isIdle(app); }, 60000);
            windowtest::waitUntilIdle(app);
        };
        open(damaged);
        seen.afterDamaged = settings.actSetting(AppSettingType::Printer);
        seen.objectsAfterDamaged = designObjects(app);
        open(overlong);
        seen.afterOverlong = settings.actSetting(AppSettingType::Printer);
        seen.objectsAfterOverlong = designObjects(app);
    });
    ASSERT_TRUE(seen.written);
    EXPECT_EQ(seen.afterDamaged, seen.active) << "the damaged project's printer was taken up";
    EXPECT_EQ(seen.objectsAfterDamaged, 1u) << "the damaged project is open, without its mesh";
    EXPECT_EQ(seen.afterOverlong, seen.active);
    EXPECT_EQ(seen.objectsAfterOverlong, 1u) << "the damaged project stays open";
    std::vector<std::string> titles;
    for (const auto& [title, message] : shown)
        titles.push_back(title.toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Cannot load project file.", "Cannot load project file."}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].second.contains(QStringLiteral("could not be read"))) << shown[0].second.toStdString();
    EXPECT_TRUE(shown[1].second.contains(QStringLiteral("overlong.mlp"))) << shown[1].second.toStdString();
    EXPECT_TRUE(shown[1].second.contains(QStringLiteral("is longer than 255 bytes"))) << shown[1].second.toStdString();
}

} // namespace
} // namespace tarn::app::projecthomes
