// The start-up after the window was first drawn (the default project, the files of the command
// line, the project of the last run), its end (settings upgrade, first-start wizards, the active
// settings announced), and opening projects.

#include <string>
#include <variant>

#include <QCoreApplication>
#include <QTimer>

#include "tarnAppCore/application/AppCommandLineParams.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/ProjectFileAccess.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/SceneShownWatch.h"
#include "tarnAppCore/application/SettingsConverterDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/ObjectContextModels.h"
#include "tarnAppCore/application/WizardParams.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "core/log.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"

namespace tarn::app {

namespace {

constexpr const char* FirstStartupKey = "Application.firstStartup";
// How often the start-up looks again whether the command line's messages may be shown.
constexpr int CommandLineProblemsDelayMs = 200;

} // namespace

void TarnApplication::handleOnViewShown()
{
    handleOnViewShown(QCoreApplication::arguments());
}

void TarnApplication::handleOnViewShown(const QStringList& arguments)
{
    // The start-up runs on a later turn than the window's showing: an application cleaned up in
    // between has nothing left to start.
    if (mServices == nullptr) {
        log::info("The start-up does not run: the application has already been cleaned up");
        return;
    }
    // Loads that end while this runs (a refused file ends at once) leave the finish to its end; a
    // load still running then finishes the start-up when it ends.
    mStartupSequenceRunning = true;
    mStartupEnded = false;
    newProject("Default Project");
    // The first view frames the bed at the size the window shows with, beside the panels.
    onHomePressed();
    AppCommandLineParams params;
    params.parseCmdLineParams(arguments);

    // What the command line asked for in vain, told once the start-up is done.
    QStringList problems;
    for (const std::string& argument : params.unknownArguments())
        problems.push_back(QString::fromStdString(AppCommandLineParams::unknownArgumentMessage(argument)).toHtmlEscaped());

    bool loaded = false;
    const std::string& project = params.projectFilePath();
    if (!project.empty()) {
        log::info("Command line project argument: {}", project);
        if (AppFileUtils::fileExists(project)) {
            log::info("Command line project argument file exists.");
            mStartupLoadPending = true;
            loaded = openProject(project, true);
            mStartupLoadPending = loaded && mStartupLoadPending;
            if (!loaded)
                log::info("Cannot load command line project argument.");
        } else {
            problems.push_back(QStringLiteral("The project file cannot be found, so it was not opened:<br><br>") +
                               QString::fromStdString(project).toHtmlEscaped());
        }
    }
    if (!loaded && params.models().empty() && !mLastProjectPath.empty() &&
        AppFileUtils::fileExists(mLastProjectPath)) {
        const std::string last = mLastProjectPath;
        log::info("Loading last project file: {}", last);
        mStartupLoadPending = true;
        loaded = openProject(last, true);
        mStartupLoadPending = loaded && mStartupLoadPending;
        if (loaded)
            log::info("Last project file loaded successfully");
        else
            spdlog::warn("Cannot load last project file. Creating new project.");
    }
    // With models to import, the rest waits until the window shows the new project's bed: the
    // import's popup and its blur then come in a window frame of their own rather than in the
    // bed's first one, which the GUI thread waits for whole on a software rasteriser.
    if (!params.models().empty() && mView != nullptr && mView->isExposed() && mView->sceneLayer() != nullptr) {
        mSceneShownWatch->wait(mView, mView->sceneLayer(),
                               [this, params, problems] { continueStartupWithTheCommandLine(params, problems); });
        return;
    }
    continueStartupWithTheCommandLine(params, problems);
}

void TarnApplication::continueStartupWithTheCommandLine(const AppCommandLineParams& params, QStringList problems)
{
    if (mServices == nullptr) {
        log::info("The start-up does not go on: the application has already been cleaned up");
        return;
    }
    if (!params.models().empty()) {
        log::info("Command line model arguments found.");
        for (const std::string& model : params.models())
            log::info("Model argument: {}", model);
        mFileOperations->importModels(params.models());
    }
    if (!params.gcodes().empty()) {
        log::info("Command line g-code arguments found.");
        for (const std::string& gcode : params.gcodes())
            log::info("G-code argument: {}", gcode);
        importGCodeAsync(params.gcodes().front(), false);
    }
    importSettingFiles(params.settings());
    askStatisticsConsent();
    mStartupSequenceRunning = false;
    if (!problems.isEmpty())
        QMetaObject::invokeMethod(this, [this, problems] { showCommandLineProblems(problems); }, Qt::QueuedConnection);
    if (!mStartupLoadPending)
        onStartupFinished();
}

void TarnApplication::showCommandLineProblems(const QStringList& problems)
{
    // The imports the command line started come first: their questions must not meet a message
    // that is still open (one popup at a time).
    // A popup that is still closing counts too: a message asked for meanwhile would not be shown.
    if (!mFileOperations->pendingImports().empty() || mMessagePopup->showPopup() || mMessagePopup->isVisible() ||
        mMessagePopup->cycleRunning() || mTaskManager->progressBar().showProgress()) {
        QTimer::singleShot(CommandLineProblemsDelayMs, this, [this, problems] { showCommandLineProblems(problems); });
        return;
    }
    for (const QString& problem : problems)
        showGeneralMessagePopup(QStringLiteral("COMMAND LINE"), problem, {QStringLiteral("OK")});
}

bool TarnApplication::openProject(const std::string& path, bool autoLoaded)
{
    if (!AppFileUtils::fileExists(path))
        return false;
    stopActiveTool(true);
    // What the tool committed as it ended is a step of the project that goes, never of the loaded one.
    mServices->undoEngine().closePendingOperationGroup();
    actualizeSettings(false);
    // The tree leaves the 3D view while the loader rebuilds it; the end of the load brings it back.
    if (_3d::GraphicsLayer* layer = mView->sceneLayer())
        layer->remove(&mServices->projectHandler(), 0);
    // The strategy strip rebuilds nothing while the objects arrive; the end of the load resumes it.
    if (ObjectContextModels* models = mQmlModels != nullptr ? mQmlModels->objectContextModels() : nullptr)
        models->strategyTabs().onProjectStartedLoading();
    const bool ok = mProjectFileAccess->startLoadingAsync(path, autoLoaded);
    if (!ok) {
        // The project on screen stays as it was; the path is not remembered.
        // The access reported the failed load itself (projectLoaded false).
        log::error("Open project failed. Path: {}", path);
        return false;
    }
    // The loader has replaced the project (and cleared the undo steps and the clipboard).
    Q_EMIT projectCreated();
    Q_EMIT activePageChanged(activePage());
    mLastProjectPath = path;
    mLastProjectDir = AppFileUtils::folderPath(path);
    mRecentFiles->addFilePath(path);
    return true;
}

void TarnApplication::onProjectLoaded(bool result, bool autoLoadedProject)
{
    for (ProjectObject* object : mServices->designProject().flatten())
        object->hideContoursOverLimit();
    if (_3d::GraphicsLayer* layer = mView->sceneLayer(); layer != nullptr && !layer->has(&mServices->projectHandler()))
        layer->add(&mServices->projectHandler(), 0);
    mServices->projectHandler().onProjectLoaded();
    mServices->selectionHandler().onProjectLoaded();
    // The printer of a project that did not load (a refused file leaves the open project, and a
    // question still to come about its printer, as they were) is not taken up.
    if (result)
        markProjectUnmodified();
    announceKeepingProjectUnmodified([this, result, autoLoadedProject] {
        if (result)
            takeUpProjectPrinter(mProjectLoader->projectPrinter());
        if (!autoLoadedProject) {
            mSettings->actSettingChanged(AppSettingType::Slicer, mSettings->actSetting(AppSettingType::Slicer));
            mSettings->actSettingChanged(AppSettingType::Printer, mSettings->actSetting(AppSettingType::Printer));
        }
    });
    if (autoLoadedProject) {
        mStartupLoadPending = false;
        if (!mStartupSequenceRunning)
            onStartupFinished();
    }
    // Whatever the result: what could be read is on the prepare page.
    if (mServices->activeProjectType() == PageType::GCode)
        setActivePage(PageType::Prepare);
    focusScene();
}

bool TarnApplication::saveProject()
{
    return runProjectSave([this] {
        commitActiveToolWork();
        mServices->prepareProject().updateProject();
        if (!mProjectFileAccess->save())
            return false;
        keepSavedProjectStrategy();
        markProjectUnmodified();
        return true;
    });
}

bool TarnApplication::saveAsProject(const std::string& path)
{
    return runProjectSave([this, &path] {
        commitActiveToolWork();
        mServices->prepareProject().updateProject();
        if (!mProjectFileAccess->saveAs(path))
            return false;
        mLastProjectPath = path;
        mLastProjectDir = AppFileUtils::folderPath(path);
        mServices->projectHandler().setProjectPath(path);
        mRecentFiles->addFilePath(path);
        keepSavedProjectStrategy();
        markProjectUnmodified();
        return true;
    });
}

bool TarnApplication::runProjectSave(const std::function<bool()>& save)
{
    struct Running {
        TarnApplication& app;
        explicit Running(TarnApplication& application) : app(application) { ++app.mSavesRunning; }
        ~Running()
        {
            if (--app.mSavesRunning > 0 || !app.mCloseAfterSave)
                return;
            app.mCloseAfterSave = false;
            // After the command that saved has finished (a Save As that failed gives the project
            // its name back, a close question answered Yes ends the program itself).
            QMetaObject::invokeMethod(&app, &TarnApplication::closeAfterSave, Qt::QueuedConnection);
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(*this);
    return save();
}

void TarnApplication::setProjectFileAccess(std::unique_ptr<ProjectFileAccess> access)
{
    mProjectFileAccess = access != nullptr ? std::move(access) : makeLoaderProjectFileAccess(*mProjectLoader);
}

void TarnApplication::onStartupFinished()
{
    // Once per start, after the command line's project, models, G-code and packs were started: a
    // load that reports more than once does not ask, save or run the wizards again.
    if (mStartupEnded)
        return;
    mStartupEnded = true;
    mStartupFinished = true;
    if (auto* loader = dynamic_cast<SettingsLoader*>(mSettings->archive())) {
        SettingsConverterDialog dialog(*mServices);
        loader->setUpgradeQuestion(&dialog);
        const bool recreated = loader->askUserSettingsUpgrade(mAppVersion);
        loader->setUpgradeQuestion(nullptr);
        if (loader->templatesOutdated() || recreated || loader->upgradeMarkerChanged())
            saveSettings({}, false);
    }
    auto& items = mSettings->generalSettings.items();
    const auto found = items.find(FirstStartupKey);
    const bool* stored = found != items.end() ? std::get_if<bool>(&found->second) : nullptr;
    if (stored == nullptr)
        spdlog::warn("General settings item not found in the store: {}, using default value", FirstStartupKey);
    const bool firstStart = stored == nullptr || *stored;
    if (firstStart && !mStartupAnnounced) {
        if (mWizardRunner) {
            auto* loader = dynamic_cast<SettingsLoader*>(mSettings->archive());
            if (loader != nullptr && loader->restoredFromBackup())
                onStartStartupWizard();
            onStartQuickStartTutorial();
            items[FirstStartupKey] = false;
            saveSettings({}, false);
        } else {
            // Without the settings wizard the first start is kept for the next run that has it.
            log::info("The first-start wizards are not available in this build");
        }
    }
    announceKeepingProjectUnmodified([this] {
        for (const AppSettingType type : {AppSettingType::Slicer, AppSettingType::Printer, AppSettingType::Bed,
                                          AppSettingType::Extruder, AppSettingType::Filament})
            mSettings->actSettingChanged(type, mSettings->actSetting(type));
    });
    focusScene();
    log::info("Startup finished");
    if (mStartupAnnounced)
        return;
    mStartupAnnounced = true;
    Q_EMIT startupCompleted();
}

// Wizards ----------------------------------------------------------------------------------------

void TarnApplication::runWizard(const WizardShowParams& params)
{
    if (!mWizardRunner) {
        log::info("The wizard \"{}\" is not available in this build", params.title);
        return;
    }
    mWizardRunner(params);
}

void TarnApplication::onStartStartupWizard()
{
    runWizard(startupWizardParams());
}

void TarnApplication::onStartQuickStartTutorial()
{
    runWizard(quickStartTutorialParams());
}

void TarnApplication::showStrategyWizard()
{
    Q_EMIT showStrategyWizardQueued();
}

void TarnApplication::onStartStrategyWizard()
{
    runWizard(strategyWizardParams());
}

} // namespace tarn::app
