// A project's strategy, unlocked for editing, lives as long as its project: a program killed while
// it was unlocked leaves nothing of it to the next start, which lists only the person's own
// strategies and has the person's own active, and a project opened there makes its own strategy
// active again. The killed program is a process of its own (this test executable, running the
// helper test below), killed as a crash or a power cut ends it; the next start is another one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector2D>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "app/LayerRangeOverride.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "support/SanitizerReports.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settingsPages/SlicerSettingsPageModel.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace {

using test::windowtest::waitUntil;

// Set for the helper test in the process that is killed: the project it saves and the file it
// writes, with the name of the person's own strategy, once it is ready to be killed.
const char* const ProjectVariable = "TARN_KILLED_RUN_PROJECT";
const char* const ReadyVariable = "TARN_KILLED_RUN_READY";

const std::string Locked = AppSettings::ProjectEmbeddedSettingName;
const std::string Unlocked = AppSettings::UnlockedProjectEmbeddedSettingName;

// Opens the project as the File menu does and waits until it is loaded and the program is idle.
bool openProject(TarnApplication& app, const QString& project)
{
    if (!app.openProject(project.toStdString(), false))
        return false;
    const bool loaded = waitUntil([&app] { return !app.projectLoader().isLoading(); }, 60000);
    windowtest::waitUntilIdle(app);
    return loaded;
}

// Unlocks the active project's strategy for editing as the prepare page's strategy row does: its
// lock icon, clicked. The lock is set through the strategy page's model first, the one way there
// is to set it. Whether the strategy is active under its unlocked name afterwards.
bool unlockThroughTheStrategyRow(TarnApplication& app, const char* screenshot)
{
    auto* page = dynamic_cast<SlicerSettingsPageModel*>(app.settingsPage(AppSettingType::Slicer));
    if (page == nullptr)
        return false;
    page->setActSettingLocked(true);
    ApplicationView& view = *app.view();
    test::windowtest::clickAt(view, windowtest::centreOf(view, QStringLiteral("pageTab%1").arg(PageType::Prepare)));
    const QString button = QStringLiteral("slicerProfileSettingsButton");
    if (!waitUntil([&] { return app.activePage() == PageType::Prepare && windowtest::itemVisible(view, button); },
                   15000))
        return false;
    windowtest::settleWindow(view);
    windowtest::clickItem(view, button);
    const bool unlocked =
        waitUntil([&] { return app.settings().actSetting(AppSettingType::Slicer) == Unlocked; }, 10000);
    windowtest::settleWindow(view);
    test::saveScreenshot(view.grabWindow(), screenshot);
    return unlocked && !page->actSettingLocked();
}

bool holdsAProjectStrategy(const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return AppSettings::isProjectStrategyName(name);
    });
}

// The documents under "slicer/" in the settings archive and the active strategy it names.
struct StoredStrategies {
    std::vector<std::string> files;
    std::string active;
};

StoredStrategies storedStrategies(const std::string& archive)
{
    StoredStrategies stored;
    TarnZipFile zip(archive);
    if (!zip.openRead())
        return stored;
    zip.mPassword = SettingsLoader::ZipPassword;
    for (const std::string& name : zip.entries("slicer/", true))
        stored.files.push_back(name);
    std::string document;
    if (zip.readEntry("TarnSettings.json", document)) {
        const nlohmann::json parsed = nlohmann::json::parse(document, nullptr, false);
        const nlohmann::json::json_pointer active("/appSettings/slicerSettings/actSetting");
        if (parsed.contains(active) && parsed.at(active).is_string())
            stored.active = parsed.at(active).get<std::string>();
    }
    return stored;
}

bool namesAProjectStrategyFile(const std::vector<std::string>& files)
{
    return std::any_of(files.begin(), files.end(), [](const std::string& file) {
        return file == "slicer/" + Locked + ".json" || file == "slicer/" + Unlocked + ".json";
    });
}

// The helper run in the process that is killed (skipped everywhere else): a project saved with the
// strategy of the start, a strategy of the person's own made active, the project opened again (its
// strategy takes the place of the person's own), unlocked through the window and the settings
// saved. Then it reports and waits to be killed.
TEST(ProgramRun, KilledProcessWithAProjectStrategyUnlocked)
{
    const QString project = qEnvironmentVariable(ProjectVariable);
    const QString ready = qEnvironmentVariable(ReadyVariable);
    if (project.isEmpty() || ready.isEmpty())
        GTEST_SKIP() << "the process that the test below kills";
    std::string failed = "the program did not start";
    windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            windowtest::answerEveryPopupOfTheRun(app);
            AppSettings& settings = app.settings();
            failed = "the project was not saved";
            if (!app.saveAsProject(project.toStdString()))
                return windowtest::quitProgram();
            // The person's own strategy: the start's, duplicated, with a speed of its own on a few
            // layers, stored.
            const std::string own =
                settings.duplicate(AppSettingType::Slicer, settings.actSetting(AppSettingType::Slicer));
            settings.setActSetting(AppSettingType::Slicer, own, true);
            failed = "the person's own strategy was not changed";
            if (!test::addLayerRangeOverride(*app.overridesListModel(), QStringLiteral("Default"),
                                             QVector2D(2.0f, 5.0f), QStringLiteral("segmentParams.speed"), 17.0) ||
                !app.saveSettings({}, false))
                return windowtest::quitProgram();
            failed = "the project's strategy did not become active";
            if (!openProject(app, project) || settings.actSetting(AppSettingType::Slicer) != Locked)
                return windowtest::quitProgram();
            failed = "the project's strategy was not unlocked";
            if (!unlockThroughTheStrategyRow(app, "app/killed-run-unlocked.png"))
                return windowtest::quitProgram();
            failed = "the settings were not saved";
            if (!app.saveSettings({}, false))
                return windowtest::quitProgram();
            QFile report(ready);
            failed = "the report was not written";
            if (!report.open(QIODevice::WriteOnly) || report.write(own.c_str()) != static_cast<qint64>(own.size()))
                return windowtest::quitProgram();
            report.close();
            failed.clear();
            // The test kills the process long before; this only ends one whose test is gone.
            QTimer::singleShot(300000, &app, [] { windowtest::quitProgram(); });
        });
    });
    EXPECT_EQ(failed, "") << "the helper run ended before it was killed";
}

TEST(ProgramRun, AProjectStrategyUnlockedWhenTheProgramIsKilledIsGoneAtTheNextStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString project = folder.filePath(QStringLiteral("unlocked.mlp"));
    const QString ready = folder.filePath(QStringLiteral("ready.txt"));
    test::LaterStartDataFolder home;
    ASSERT_TRUE(home.valid());

    // The run that is killed: this executable, in a home of the same data folder.
    QProcess killed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* sharding : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "TARN_SHARD_BY_TEST", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(sharding));
    environment.insert(QString::fromLatin1(ProjectVariable), project);
    environment.insert(QString::fromLatin1(ReadyVariable), ready);
    killed.setProcessEnvironment(environment);
    killed.setProcessChannelMode(QProcess::MergedChannels);
    killed.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                 {QStringLiteral("--gtest_filter=ProgramRun.KilledProcessWithAProjectStrategyUnlocked")});
    ASSERT_TRUE(killed.waitForStarted(10000));
    QByteArray output;
    for (int waited = 0; waited < 480 && killed.state() == QProcess::Running && !QFileInfo::exists(ready); ++waited) {
        killed.waitForFinished(500);
        output += killed.readAll();
    }
    const bool readyToKill = killed.state() == QProcess::Running && QFileInfo::exists(ready);
    killed.kill();
    killed.waitForFinished(30000);
    output += killed.readAll();
    ASSERT_TRUE(readyToKill) << output.toStdString();
    EXPECT_EQ(test::sanitizerReport(output.toStdString()), "");
    const std::string own = test::readFile(ready);
    ASSERT_FALSE(own.empty());
    // What the killed program left in the home: its strategies and the active one it named.
    const StoredStrategies left = storedStrategies(home.settingsArchive());
    EXPECT_FALSE(namesAProjectStrategyFile(left.files)) << "a project's strategy has no file in the settings";
    EXPECT_EQ(left.active, own);
    // The project's file moved on: the next start opens no project of its own accord.
    const QString moved = folder.filePath(QStringLiteral("moved.mlp"));
    ASSERT_TRUE(QFile::rename(project, moved));

    struct {
        std::vector<std::string> strategiesAtStart;
        std::string activeAtStart;
        bool opened = false;
        std::string activeWithTheProject;
        bool unlockedAgain = false;
    } next;
    const int status = windowtest::runWithArguments({}, [&next, &moved](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&next, &moved, &app] {
            windowtest::answerEveryPopupOfTheRun(app);
            windowtest::waitUntilIdle(app);
            const DynamicArray<std::string> names = app.settings().settingNames(AppSettingType::Slicer, false);
            next.strategiesAtStart.assign(names.begin(), names.end());
            next.activeAtStart = app.settings().actSetting(AppSettingType::Slicer);
            next.opened = openProject(app, moved);
            next.activeWithTheProject = app.settings().actSetting(AppSettingType::Slicer);
            // The project's strategy unlocks again here, and a clean end leaves nothing of it either.
            if (next.activeWithTheProject == Locked)
                next.unlockedAgain = unlockThroughTheStrategyRow(app, "app/next-start-unlocked.png");
            windowtest::quitProgram();
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(holdsAProjectStrategy(next.strategiesAtStart)) << testing::PrintToString(next.strategiesAtStart);
    EXPECT_NE(std::find(next.strategiesAtStart.begin(), next.strategiesAtStart.end(), own),
              next.strategiesAtStart.end());
    EXPECT_EQ(next.activeAtStart, own) << "the person's own strategy";
    EXPECT_TRUE(next.opened);
    EXPECT_EQ(next.activeWithTheProject, Locked) << "the project's strategy, as in a fresh start";
    EXPECT_TRUE(next.unlockedAgain);
    const StoredStrategies ended = storedStrategies(home.settingsArchive());
    EXPECT_FALSE(namesAProjectStrategyFile(ended.files)) << testing::PrintToString(ended.files);
    EXPECT_EQ(ended.active, own);
}

} // namespace
} // namespace tarn::app
