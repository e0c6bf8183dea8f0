// A project that nobody changed since it was opened or saved asks nothing: the project of the last
// run, opened again at a start, is not taken for changed by what the program adjusts as it opens
// it, and a save that wrote the active strategy into the file leaves no question that says the
// file holds another one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace {

using windowtest::clickItem;

// What one question showed.
struct Asked {
    QString title;
    QString message;
    int buttons = 0;
};

std::size_t designModels(TarnApplication& app)
{
    std::size_t count = 0;
    app.services().designProject().for_each_child([&count](ProjectObject*) { ++count; });
    return count;
}

// Waits until no project loads and the program has done what it queued.
void waitUntilSettled(TarnApplication& app)
{
    test::waitFor([&app] { return !app.projectLoader().isLoading(); }, 120000);
    windowtest::waitUntilIdle(app);
}

// A first run: the model comes from the command line onto the Prepare page's tray, is saved as the
// project file (the project remembered for the next start), and the program ends. `before` runs
// first, `after` once the file is written.
void saveProjectInARun(const QString& model, const QString& project,
                       const std::function<void(TarnApplication&)>& before,
                       const std::function<void(TarnApplication&)>& after)
{
    setFileDialogHandler([project](const FileDialogRequest&) { return QStringList{project}; });
    windowtest::runWithArguments({model}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            windowtest::answerEveryPopupOfTheRun(app);
            before(app);
            test::waitFor([&] { return designModels(app) == 1 && app.fileOperations().pendingImports().empty(); },
                          120000);
            windowtest::waitUntilIdle(app);
            app.fileOperations().onSaveProjectAs();
            windowtest::waitUntilIdle(app);
            after(app);
            windowtest::quitProgram();
        });
    });
    setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
}

// The shared test model: its tray packs it anew at the start's end, one rounding step off where the
// file holds it.
QString benchy()
{
    return QString::fromStdString(std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf");
}

// The last project opened again at a start: the close question, Ctrl+O (the same file), the close
// question, Ctrl+N and the close question ask nothing but whether to close. The first two close
// questions are cancelled.
TEST(ProgramWindow, TheLastProjectOpenedAgainAtAStartAsksNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString project = folder.filePath(QStringLiteral("benchy.mlp"));
    saveProjectInARun(benchy(), project, [](TarnApplication&) {}, [](TarnApplication&) {});
    ASSERT_TRUE(QFileInfo::exists(project));

    std::vector<Asked> asked;
    int closesToCancel = 2;
    struct {
        bool reopened = false;
        bool openedAgain = false;
        QString newName;
    } seen;
    setFileDialogHandler([project](const FileDialogRequest&) { return QStringList{project}; });
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        // A question about saving is answered "No", the close question with its Cancel while closes
        // are to be cancelled, then with Yes.
        windowtest::onEveryPopup(app, [&app, &asked, &closesToCancel] {
            const MessagePopupParams& params = app.messagePopup().params();
            const int buttons = int(params.buttonTexts().size());
            asked.push_back({params.title(), params.message(), buttons});
            const bool closing = params.title() == QStringLiteral("CLOSE");
            int answer = buttons == 3 ? 1 : 0;
            if (closing && closesToCancel > 0) {
                --closesToCancel;
                answer = buttons - 1;
            }
            clickItem(*app.view(), QStringLiteral("messagePopupButton%1").arg(answer));
        });
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            waitUntilSettled(app);
            seen.reopened = app.hasLoadedProject() && designModels(app) == 1;
            windowtest::settleWindow(view);
            test::saveScreenshot(view.grabWindow(), "projects/last-project-reopened.png");
            clickItem(view, QStringLiteral("windowButton_close"));
            windowtest::waitUntilIdle(app);

            bool loaded = false;
            QObject::connect(&app, &TarnApplication::projectLoaded, &app, [&loaded](bool ok, bool) { loaded = ok; });
            QTest::keyClick(&view, Qt::Key_O, Qt::ControlModifier);
            seen.openedAgain = test::waitFor([&] { return loaded; }, 120000);
            waitUntilSettled(app);
            clickItem(view, QStringLiteral("windowButton_close"));
            windowtest::waitUntilIdle(app);

            QTest::keyClick(&view, Qt::Key_N, Qt::ControlModifier);
            windowtest::waitUntilIdle(app);
            seen.newName = app.projectName();
            clickItem(view, QStringLiteral("windowButton_close"));
        });
    });
    setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen.reopened) << "the start opened the last project";
    EXPECT_TRUE(seen.openedAgain) << "Ctrl+O opened it again";
    EXPECT_EQ(seen.newName, QStringLiteral("New Project"));
    std::string questions;
    for (const Asked& each : asked)
        questions += "\n  " + each.title.toStdString() + ": " + each.message.toStdString();
    ASSERT_EQ(asked.size(), 3u) << "the questions:" << questions;
    for (const Asked& each : asked) {
        EXPECT_EQ(each.title, QStringLiteral("CLOSE")) << "the questions:" << questions;
        EXPECT_EQ(each.buttons, 2) << "the plain close question; the questions:" << questions;
    }
}

// The last project, saved with the strategy "FDM Default", opened again while the person's own
// strategy "Mine" (other values) was active; Mine chosen on the Prepare page, Ctrl+S answered Yes
// to the question that the file's strategy will be overwritten with Mine. A second Ctrl+S saves
// without that question, and after a change the close question only asks whether to save.
TEST(ProgramWindow, ASaveThatWroteTheActiveStrategyIsNotQuestionedAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string model = folder.filePath(QStringLiteral("box.stl")).toStdString();
    test::writeBoxStl(model, 0, 0, 0, 10, 10, 10);
    const QString project = folder.filePath(QStringLiteral("box.mlp"));
    saveProjectInARun(
        QString::fromStdString(model), project,
        [](TarnApplication& app) {
            AppSettings& settings = app.settings();
            SlicerSettingParams mine = settings.slicerSettings.getActSetting();
            for (auto& [name, easy] : mine.easyParamsMap)
                easy.speed = 80.0f;
            settings.slicerSettings.addSetting("Mine", mine, SettingImportOptions::Replace);
        },
        [](TarnApplication& app) { app.settings().setActSetting(AppSettingType::Slicer, "Mine", true); });
    ASSERT_TRUE(QFileInfo::exists(project));

    std::vector<Asked> asked;
    struct {
        std::string activeAtStart;
        bool chose = false;
        int savesWritten = 0;
        bool changed = false;
    } seen;
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        // The save question is answered Yes, the close question's offer to save with No.
        windowtest::onEveryPopup(app, [&app, &asked] {
            const MessagePopupParams& params = app.messagePopup().params();
            const int buttons = int(params.buttonTexts().size());
            asked.push_back({params.title(), params.message(), buttons});
            const int answer = params.title() == QStringLiteral("CLOSE") && buttons == 3 ? 1 : 0;
            clickItem(*app.view(), QStringLiteral("messagePopupButton%1").arg(answer));
        });
        QTimer::singleShot(0, &app, [&] {
            ApplicationView& view = *app.view();
            waitUntilSettled(app);
            seen.activeAtStart = app.settings().actSetting(AppSettingType::Slicer);
            // Mine, chosen in the Prepare page's strategy selector.
            const QString combo = QStringLiteral("slicerProfileCombo");
            if (test::windowtest::clickShown(view, combo)) {
                for (int entry = 0; entry < 10 && !seen.chose; ++entry) {
                    QQuickItem* row =
                        test::windowtest::waitForShown(view, combo + QStringLiteral(".entry%1").arg(entry), {}, 500);
                    if (row != nullptr && test::windowtest::visibleTextWith(row, QStringLiteral("Mine")) == "Mine")
                        seen.chose = test::windowtest::clickOn(view, row);
                }
            }
            test::waitFor([&] { return app.settings().actSetting(AppSettingType::Slicer) == "Mine"; }, 5000);
            windowtest::waitUntilIdle(app);
            QObject::connect(&app.projectLoader(), &ProjectLoader::projectSaved, &app,
                             [&seen](bool written, const QString&) { seen.savesWritten += written ? 1 : 0; });
            QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier);
            windowtest::waitUntilIdle(app);
            QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier);
            windowtest::waitUntilIdle(app);
            // A change: a second tray.
            const std::size_t trays = app.services().prepareProject().printers().size();
            test::windowtest::clickShown(view, QStringLiteral("Prepare.AddTrayTool"));
            seen.changed =
                test::waitFor([&] { return app.services().prepareProject().printers().size() > trays; }, 15000);
            windowtest::waitUntilIdle(app);
            windowtest::settleWindow(view);
            test::saveScreenshot(view.grabWindow(), "projects/strategy-saved-then-changed.png");
            clickItem(view, QStringLiteral("windowButton_close"));
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.activeAtStart, AppSettings::ProjectEmbeddedSettingName) << "the project's strategy came active";
    EXPECT_TRUE(seen.chose) << "Mine was chosen in the selector";
    EXPECT_EQ(seen.savesWritten, 2);
    EXPECT_TRUE(seen.changed);
    std::string questions;
    for (const Asked& each : asked)
        questions += "\n  " + each.title.toStdString() + ": " + each.message.toStdString();
    ASSERT_EQ(asked.size(), 2u) << "the questions:" << questions;
    EXPECT_EQ(asked[0].title, QStringLiteral("SAVE"));
    EXPECT_TRUE(asked[0].message.contains(QStringLiteral("The profile will be overwritten with:<br>Mine")))
        << asked[0].message.toStdString();
    EXPECT_EQ(asked[1].title, QStringLiteral("CLOSE"));
    EXPECT_EQ(asked[1].message, QStringLiteral("Do you want to save your project?")) << "the questions:" << questions;
}

} // namespace
} // namespace tarn::app
