/*
 * Builds, connects and takes down the parts of the application, and carries the window, project,
 * edit and undo commands between them. The constructor makes the objects in the order of their
 * dependencies, loads the settings, then publishes to QML and connects the signals; startup() sets
 * up the scene and shows the window. Page changes go through the page model and come back to
 * onPageChanged(), which informs the services. Many callbacks test members for null, because
 * cleanup() deletes and clears them one after the other. Whether the project is modified is found
 * by comparing the undo stack with a stored mark.
 */
#include "tarnAppCore/application/TarnApplication.h"

#include <exception>

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSysInfo>
#include <QUrl>

#include "tarnAppCore/application/AboutMenuModel.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/DialogUndoScope.h"
#include "tarnAppCore/application/FirstModelFrame.h"
#include "tarnAppCore/application/SceneShownWatch.h"
#include "tarnAppCore/application/FirstViewFraming.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/GCodeUploads.h"
#include "tarnAppCore/application/PointerWatch.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"
#include "tarnAppCore/application/PrinterInterfaceModel.h"
#include "tarnAppCore/application/PrinterInterfaceURLPopupModel.h"
#include "tarnAppCore/application/ProgramStatistics.h"
#include "tarnAppCore/application/ProgramVersion.h"
#include "tarnAppCore/application/FieldEditingEnd.h"
#include "tarnAppCore/application/RibbonPageEntries.h"
#include "tarnAppCore/application/ProjectFileAccess.h"
#include "tarnAppCore/application/ProjectSelectionEditing.h"
#include "tarnAppCore/application/MenuItemFactory.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/SettingsDialog.h"
#include "tarnAppCore/application/SliceRun.h"
#include "tarnAppCore/application/SelectionEditing.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/StartupTiming.h"
#include "tarnAppCore/application/StartupProgress.h"
#include "core/HardwareInfo.h"
#include "core/log.h"
#include "mesh/io/AssetLoader.h"
#include "render/scene/images/Image.h"
#include "render/view/GraphicsLayer.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "tarnAppCore/dictionary/DictionaryEditorHelper.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/DictionaryEditorItems.h"
#include "tarnAppCore/dictionaryItems/DictionaryValueFormatter.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/qmlModels/SelectionInfoModel.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"
#include "tarnAppCore/qmlModels/BindingDataCache.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/files/ColorUtils.h"
#include "tarnAppCore/application/DropImportCommands.h"
#include "tarnAppCore/handlers/BrushHandler.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/DropHandler.h"
#include "tarnAppCore/handlers/PickingContext.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/ObjectContextModels.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/SlicerModeHandler.h"
#include "tarnAppCore/qmlModels/StrategySummaryModel.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/RibbonModelDataProvider.h"
#include "tarnAppCore/tools/TarnTool.h"
#include "tarnAppCore/tools/ToolApplyMode.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/tasks/ProgressReport.h"
#include "tarnAppCore/update/UpdateHooks.h"
#include "tarnAppCore/update/UpdateManager.h"

namespace tarn::app {

// Set at the beginning of the constructor and cleared when the construction fails or the object is
// destroyed, so it never points to an application that is gone.
TarnApplication* TarnApplication::mInstance = nullptr;

namespace {

constexpr const char* QuestionIcon = "qrc:/svg/help-circle-outline.svg";
// Kinds whose presence counts as work to save: references, groups, objects, support areas and
// support volumes.
constexpr auto UnsavedKinds = ProjectObjectType(3100);

// A stable id of this machine that does not reveal the system's own id.
std::string machineId()
{
    // Qt gives an empty id where the system offers none. The host name then takes its place, and
    // in that case renaming the machine changes the id.
    QByteArray source = QSysInfo::machineUniqueId();
    if (source.isEmpty())
        source = QSysInfo::machineHostName().toUtf8();
    // The fixed text hashed first makes the result differ from a plain hash of the same system id.
    // It must stay as it is: any change to it gives every machine a new id. The result is 64
    // hexadecimal characters.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("Marlow Pro machine id 1"));
    hash.addData(source);
    return hash.result().toHex().toStdString();
}

// The folder that loadSettings() and saveSettings() use when they are given an empty path.
std::string settingsFolder()
{
    return AppFileUtils::appDataPath() + "/settings";
}

} // namespace

TarnApplication::TarnApplication(QApplication& application)
    : QObject(&application), mQtApp(application), mAppVersion(ProgramVersionText)
{
    // Set before the members are made, so that code running during their creation can already
    // reach the application.
    mInstance = this;
    log::info("Application - initStatistics");
    initStatistics();
    log::info("Application - creation");
    try {
        createOwnedObjects();
        StartupProgress::showMessage(QStringLiteral("Loading settings"));
        // The duration is the difference of two readings: 400 ms before and 1900 ms after the load
        // are stored as 1500 ms. A second attempt inside the call is part of it.
        const std::int64_t settingsStart = StartupTiming::sinceProcessStart();
        loadSettingsWithRetry();
        StartupTiming::setSettingsMilliseconds(StartupTiming::sinceProcessStart() - settingsStart);
    } catch (...) {
        // A constructor that throws gets no destructor call, so what has been made so far is
        // deleted here before the exception goes on to the caller.
        log::info("Application - cleanup");
        cleanup();
        log::info("Application - cleanup finished");
        mInstance = nullptr;
        throw;
    }
    // Queued connections copy their arguments by way of Qt's meta type system, which has to know
    // these types by the names used in the signals.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<ProgressReport>("ProgressReport");
    qRegisterMetaType<ModelImportData>("tarn::app::ModelImportData");
    qRegisterMetaType<GCodeImportData>("tarn::app::GCodeImportData");
    publishToQml();
    // Connected after the settings load, so what the load itself changes does not reach the
    // handlers of this class.
    connectSignals();
    log::info("Application - creation finished");
}

// The order matters. A running slice ends first, the signals are cut before the project data is
// cleared, the window geometry is stored while the view still exists, and cleanup() deletes the
// members last.
TarnApplication::~TarnApplication()
{
    stopRunningSlice();
    // Only the connections with this object's own handlers are kept in the list. The other Qt
    // connections end when their sender or receiver is deleted.
    for (const QMetaObject::Connection& connection : mConnections)
        disconnect(connection);
    // This signal and projectNameChanged below are not Qt signals, so the loop above does not
    // reach them and they are disconnected by name.
    if (mSettings != nullptr)
        mSettings->actSettingChanged.disconnect<&TarnApplication::onSettings_actSettingChanged>(this);
    if (mServices != nullptr) {
        mServices->projectNameChanged.disconnect<&TarnApplication::onProjectNameChanged>(this);
        clear();
    }
    if (mView != nullptr)
        mView->storeViewGeometry();
    cleanup();
    if (mInstance == this)
        mInstance = nullptr;
}

void TarnApplication::initStatistics()
{
    ProgramStatistics& statistics = ProgramStatistics::instance();
    statistics.set(ProgramStatistics::MachineID, machineId());
    statistics.set(ProgramStatistics::OperationSystem, QSysInfo::productType().toStdString());
    statistics.set(ProgramStatistics::OperationSystemVersion, QSysInfo::productVersion().toStdString());
    statistics.set(ProgramStatistics::ProgramVersion, mAppVersion);
    const CPUInfo cpu;
    statistics.set(ProgramStatistics::CPUVendor, cpu.vendor());
    statistics.set(ProgramStatistics::CPUModel, cpu.brand());
    statistics.set(ProgramStatistics::CPUBaseFrequency, cpu.baseFrequency());
    statistics.set(ProgramStatistics::CPUMaxFrequency, cpu.maxFrequency());
    statistics.set(ProgramStatistics::CPUPhysicalCores, cpu.physicalCores());
    statistics.set(ProgramStatistics::CPULogicalCores, cpu.logicalCores());
    // Shifting right by 20 bits divides by 1048576: 17179869184 becomes 16384.
    statistics.set(ProgramStatistics::RAMSizeMegabytes, static_cast<int>(MemoryInfo::ram_size() >> 20));
}

// Makes the members with plain new; cleanup() deletes them. The order follows the constructors:
// what is passed by reference, such as the view, the services or the dictionary, has to exist
// before the object that takes it. The functions handed out here run later and look the members up
// when called, so several of them test for null. A new member belongs after everything it is
// given, and its deletion in cleanup() has to be placed with the same care.
void TarnApplication::createOwnedObjects()
{
    mWorkingStrategy = new SlicerSettingParams();
    mKeyboardHandler = new KeyboardHandler();
    mSettings = new AppSettings();
    // Made before the settings load, which fills it.
    mRecentFiles = new RecentFilesModel();
    // The loader is found again later by a dynamic_cast of mSettings->archive(), in the load, the
    // retry and the save.
    SettingsLoader& loader = installSettingsLoader(*mSettings);
    // A printer of a settings pack keeps a command it would run only when the user confirms it.
    loader.setCommandConfirmation([this](const std::string& printerName, const std::string& command) {
        // Without the services there is no popup to ask with, and the answer is no.
        return mServices != nullptr && confirmImportedCommand(printerName, command);
    });
    // SettingsUser works on these general settings from here on. cleanup() takes the store back
    // before deleting them, but only if it is still this one.
    SettingsUser::setStore(&mSettings->generalSettings);
    mNetworkAccessManager = new QNetworkAccessManager();
    mUpdater = new UpdateManager(*mNetworkAccessManager);
    // The preferences are put together at each call, so a changed consent, address or limit counts
    // from the next query on without the hooks being told. If the settings are gone, the defaults
    // are returned.
    mUpdateHooks = new UpdateHooks(*mUpdater, mAppVersion, [this] {
        UpdatePreferences preferences;
        if (mSettings == nullptr)
            return preferences;
        preferences.autoUpdate = autoUpdateConsent();
        preferences.statistics = statisticsConsent();
        preferences.serviceAddress = QString::fromStdString(updateServiceAddress());
        preferences.machineId = QString::fromStdString(machineId());
        const auto& items = mSettings->generalSettings.items();
        const auto limit = items.find(InstallerSizeLimitKey);
        // A missing item, a value of another type, zero and a negative number all leave the
        // default limit in place. A stored 200 gives 200 << 20 = 209715200 bytes. The number is
        // widened to qint64 before the shift, as 2048 and more would overflow an int.
        const int* mebibytes = limit != items.end() ? std::get_if<int>(&limit->second) : nullptr;
        if (mebibytes != nullptr && *mebibytes > 0)
            preferences.installerSizeLimit = qint64(*mebibytes) << 20;
        return preferences;
    });
    mView = new ApplicationView(false);
    mSceneHandler = new SceneHandler(*mView, *mKeyboardHandler);
    mFirstModelFrame = new FirstModelFrame(this);
    mSceneShownWatch = new SceneShownWatch(this);
    // The first function gives the free part of the view, or an empty rectangle without a scene.
    // The second gives the camera as eight numbers: three for the position, four for the rotation
    // with w first, and the field of view. An empty list means that there is no scene handler.
    mFirstViews = new FirstViewFraming(
        mView, [this] { return mSceneHandler != nullptr ? mSceneHandler->cameraHandler().freeViewRect() : QRectF(); },
        [this] {
            if (mSceneHandler == nullptr)
                return std::vector<float>();
            const _3d::Camera<float>& camera = mSceneHandler->cameraHandler().camera();
            const glm::vec3 position = camera.position();
            const glm::quat rotation = camera.rotation();
            return std::vector<float>{position.x, position.y, position.z, rotation.w, rotation.x, rotation.y,
                                      rotation.z, camera.fieldOfView()};
        },
        this);
    // The view counts as busy while the scene layer holds back first draws. A relaxed read is
    // enough, because only the counter's own value is used and no other data is ordered by it.
    mFirstViews->setViewBusy([this] {
        const _3d::GraphicsLayer* layer = mView != nullptr ? mView->sceneLayer() : nullptr;
        return layer != nullptr && layer->uploadCounts().firstDrawsHeld.load(std::memory_order_relaxed) > 0;
    });
    mServices = new ApplicationServices();
    mServices->setSettings(mSettings);
    mDialogUndo = new DialogUndoScope(*mView, mServices->undoEngine());
    // The G-code passes follow the scene camera's up axis.
    mServices->gcodeProject().handler().setCamera(&mSceneHandler->cameraHandler().camera());
    // The section gizmo draws in the scene's view.
    mServices->gcodeProject().handler().setGizmoScene(mSceneHandler);
    // The project is fetched at each call instead of being stored, since it changes with the
    // active page and goes with the services.
    mSelectionHandler =
        new SelectionHandler(*mKeyboardHandler, [this] { return mServices != nullptr ? mServices->project() : nullptr; });
    installPickingContext();
    mMessagePopup = new MessagePopupModel(this);
    mServices->setMessagePopup(mMessagePopup);
    mProjectEditing = new ProjectSelectionEditing(*mServices);
    mSelectionEditing = mProjectEditing;
    mTaskManager = new AsyncTaskManager(this);
    mProjectLoader = new ProjectLoader(*mServices, *mTaskManager, this);
    mProjectLoader->setWorkingStrategy(mWorkingStrategy);
    mFileOperations = new AppFileOperations(*this, this);
    mBrushHandler = new BrushHandler([this] { return mView != nullptr ? mView->sceneLayer() : nullptr; });
    mDropCommands = new DropImportCommands(*this);
    mDropHandler = new DropHandler(*mDropCommands, this);
    mPrinterInterfaceModel = new PrinterInterfaceModel(*this, this);
    mPrinterAddressPopup = new PrinterInterfaceURLPopupModel(this);
    // After the view and the project services, before the settings load; the QML loads later.
    mQmlModels = new AppQmlModels(*this, *mView->rootContext(),
                                  [this](Page* previous, Page* next) { onPageChanged(previous, next); },
                                  &mServices->selectionHandler());
    mQmlModels->createProjectModels(*mServices, mSceneHandler);
    connectViewSettings();
    // The easy and smart panels edit the working strategy, as the slices and renames do.
    mServices->setWorkingStrategy(mWorkingStrategy);
    // A type other than easy and smart passes both branches, and nothing is converted.
    mServices->setStrategyConverter(
        [this](const std::string& source, const std::string& target, SequenceId::StrategyType type) {
            if (type == SequenceId::StrategyType::Easy)
                duplicateEasyStrategy(source, target);
            else if (type == SequenceId::StrategyType::Smart)
                duplicateSmartStrategy(source, target);
        });
    mSlicerModeHandler = new SlicerModeHandler(this, *mWorkingStrategy, mServices->sequenceIdHandler());
    // The handler is the context object of both connections, so they end when cleanup() deletes it
    // and the lambdas cannot run on a null member afterwards.
    connect(this, &TarnApplication::projectCreated, mSlicerModeHandler, [this] { mSlicerModeHandler->onProjectCreated(); });
    connect(this, &TarnApplication::projectLoaded, mSlicerModeHandler, [this] { mSlicerModeHandler->onProjectLoaded(); });
    mQmlModels->publish(QStringLiteral("slicerModeHandler"), mSlicerModeHandler);
    // A page for which ribbon() gives null is skipped.
    for (PageType::Type page : {PageType::Design, PageType::Prepare, PageType::GCode})
        if (RibbonModel* ribbon = mQmlModels->pageNavModel().ribbon(page)) {
            ribbon->setFocusHandler([this] { focusScene(); });
            // A tool's panel shows in a frame of its own, before the scene's frame with the tool.
            ribbon->setToolStartHandler([this] {
                if (_3d::GraphicsLayer* layer = mView != nullptr ? mView->sceneLayer() : nullptr)
                    layer->holdSceneUntilWindowFrame();
            });
        }
    connectGCodeRibbon();
    installRibbonPageEntries(*this);
    mAboutMenuModel = new AboutMenuModel(*this, *mUpdater);
    mAboutMenuModel->setCopyright(QStringLiteral("Copyright © 2019-2026 Kestrel. All rights reserved."));
    mSettingsDialog = new SettingsDialog(*this);
    MenuItemFactory::install(this);
    mQmlModels->fillMenus();
    createObjectContextModels();
    // The project tree's own page changes (an undo step returning to its page) take the same road.
    mServices->setPageActivator([this](PageType::Type page) { setActivePage(page); });
    mGCodeUploads = new GCodeUploads(*this, mTaskManager->progressBar());
    mProjectFileAccess = makeLoaderProjectFileAccess(*mProjectLoader);
    mDictionary = new SlicerParameterDictionary();
    mBindingDataCache = new BindingDataCache(*mDictionary, *mSettings, *mWorkingStrategy);
    createOverridesListModel();
    // The text items show their values as the dictionary formats them.
    mValueFormatter = new DictionaryValueFormatter(*mDictionary);
    // A right click on a parameter row edits its entry of this dictionary.
    DictionaryEditorHelper::setFactory(
        [this](QObject* owner) { return createDictionaryEditorItems(*mDictionary, owner); });
    mStrategySummary = new StrategySummaryModel(
        *mSlicerModeHandler, mServices->sequenceIdHandler(),
        StrategyStatsSources{mSettings, &mServices->prepareProject(), mWorkingStrategy, mDictionary}, this);
    // The strategy that is current now is passed by hand, because a model made this late has heard
    // no earlier announcement of it.
    mStrategySummary->onSelectedTabNameChanged(QString::fromStdString(mServices->sequenceIdHandler().currentStrategy()));
    // An edit of the overrides changes the statistics.
    mOverridesListModel->bindingsChanged.connect<&StrategySummaryModel::requestUpdate>(mStrategySummary);
    // An undone edit of the strategy list put the working strategy back: its panels and its
    // overrides are shown anew.
    mServices->strategySettingRestored.connect([this] {
        if (mSlicerModeHandler != nullptr && mWorkingStrategy != nullptr)
            mSlicerModeHandler->discoverStrategies(*mWorkingStrategy);
        if (mOverridesListModel != nullptr)
            mOverridesListModel->rebuild();
        if (mStrategySummary != nullptr)
            mStrategySummary->requestUpdate();
    });
    mQmlModels->publish(QStringLiteral("slicerStrategySummaryModel"), mStrategySummary);
}

// Tries the load twice. After a first failure of whatever kind the stored settings are deleted and
// the load runs again; a second failure is not caught here and ends the construction of the
// application. An exception from any step of loadSettings() therefore costs the user the stored
// settings, so a failure that the program can live with has to be caught inside that method, as is
// done for the binding trees.
void TarnApplication::loadSettingsWithRetry()
{
    try {
        loadSettings({});
        return;
    } catch (const std::exception& error) {
        log::info("Error when loading settings.");
        log::info("The settings could not be loaded: {}", error.what());
    } catch (const char* text) {
        // A thrown const char* may be null, and then an empty text is logged in its place.
        log::info("Error when loading settings.");
        log::info("The settings could not be loaded: {}", text != nullptr ? text : "");
    } catch (...) {
        log::info("Error when loading settings.");
    }
    log::info("Deleting settings");
    // Without a loader nothing is deleted, and the second loadSettings() throws its error about
    // the missing loader.
    if (auto* loader = dynamic_cast<SettingsLoader*>(mSettings->archive()))
        loader->deleteSettings(settingsFolder());
    log::info("Loading settings");
    loadSettings({});
}

// Replaces the settings and sets up again what depends on them. Pages and override items are
// dropped before the data they point into is replaced. Then the working strategy is taken from the
// active slicer setting, and the strategy panels, dictionary, binding trees, overrides list and
// shortcuts follow in that order. An empty path means the default folder. It can be called before
// as well as after the overrides list exists.
void TarnApplication::loadSettings(const std::string& path)
{
    log::info("loadSettings /(1)");
    log::info("loadSettings /(2)");
    const std::string folder = path.empty() ? settingsFolder() : path;
    auto* loader = dynamic_cast<SettingsLoader*>(mSettings->archive());
    if (loader == nullptr)
        throw std::logic_error("The settings have no loader");
    // The pages' items point into the entries that the load replaces.
    destroySettingsPages();
    loader->loadSettings(mAppVersion, folder);
    log::info("loadSettings /(Slicer Items)");
    // The editor's items point into the working strategy's overrides, which are replaced.
    if (mOverridesListModel != nullptr)
        mOverridesListModel->clear();
    // The assignment copies into the existing object, so the pointers and references that the
    // services, the loader and the models hold to the working strategy stay valid. Without an
    // active slicer setting it keeps the values it has.
    if (mSettings->slicerSettings.hasActSetting())
        *mWorkingStrategy = mSettings->slicerSettings.getActSetting();
    discoverStrategies();
    log::info("loadSettings /(Dictionary)");
    // The dictionary walks the parameters it is given and hands them back as they were.
    mDictionary->init(mWorkingStrategy->paramsHandler.baseParameters());
    // The G-code legend names the segment types by the dictionary's area type labels.
    mServices->gcodeProject().handler().legendModel().setSegmentTypeLabels(mDictionary->areaTypeLabels());
    // The binding trees cost the overrides editor its choices, never the user's settings.
    try {
        mBindingDataCache->init();
    } catch (const std::exception& error) {
        log::error("The binding trees cannot be built: {}", error.what());
    }
    // Filled again only after the dictionary and the binding trees have been built, as the list
    // was given both in its context.
    if (mOverridesListModel != nullptr) {
        mOverridesListModel->reset();
        mOverridesListModel->init(mWorkingStrategy->paramsHandler.overrides(), nullptr, nullptr);
    }
    log::info("loadSettings /(Shortcuts)");
    // Settings written before the keyboard bindings were kept get the factory ones.
    if (mSettings->keyboardSettings.settings.empty())
        mSettings->keyboardSettings.settings = KeyboardHandler::createDefaultSettings();
    mKeyboardHandler->setSettings(mSettings->keyboardSettings);
    connectKeyboardActions();
    // The general settings page takes this over once it exists.
    applyCameraControlMode();
    // The pages destroyed before the load are made anew, now on the entries that replaced the old
    // ones.
    createSettingsPages();
    log::info("loadSettings /(Notify)");
    log::info("loadSettings finished");
}

// Brings the settings up to date and then writes them; an empty path means the default folder. The
// result is false without a loader, otherwise it is what the loader reports. With appSettingsOnly
// the edits of the working strategy are not taken into the active strategy setting first.
bool TarnApplication::saveSettings(const std::string& path, bool appSettingsOnly)
{
    actualizeSettings(appSettingsOnly);
    auto* loader = dynamic_cast<SettingsLoader*>(mSettings->archive());
    if (loader == nullptr)
        return false;
    return loader->saveSettings(mAppVersion, path.empty() ? settingsFolder() : path, appSettingsOnly);
}

void TarnApplication::actualizeSettings(bool appSettingsOnly)
{
    // The bindings in use, with the edits of the keyboard settings page, are the handler's.
    if (mKeyboardHandler != nullptr && mSettings != nullptr)
        mSettings->keyboardSettings.settings = mKeyboardHandler->actions();
    if (appSettingsOnly || mWorkingStrategy == nullptr)
        return;
    // The working strategy, which the overrides editor edits in place (the parameters slices use
    // and saved projects embed), goes back into the active strategy setting.
    SettingSet<SlicerSettingParams>& strategies = mSettings->slicerSettings;
    // Nothing is written back when no strategy setting is active or when the active one already
    // equals the working strategy, so an unchanged setting is not touched.
    if (!strategies.hasActSetting() || strategies.settingsEqual(strategies.getActSetting(), *mWorkingStrategy))
        return;
    if (mOverridesListModel != nullptr)
        mOverridesListModel->actualizeSlicerSetting(strategies.getActSetting(), true);
    else
        strategies.getActSetting() = *mWorkingStrategy;
}

// Makes the overrides editor and connects it to the strategy registry and the settings. Every
// registry and settings connection made here has its counterpart in destroyOverridesListModel();
// one added only here would leave a signal calling a deleted model. The two Qt connections to
// projectCreated and projectLoaded end by themselves with the model.
void TarnApplication::createOverridesListModel()
{
    OverridesEditorContext context;
    context.dictionary = mDictionary;
    context.bindingDataCache = mBindingDataCache;
    context.settings = mSettings;
    context.liveStrategy = mWorkingStrategy;
    context.showMessage = [this](const QString& title, const QString& text) {
        showGeneralMessagePopup(title, text, {QStringLiteral("OK")});
    };
    context.openSettings = [this](AppSettingType type, const std::string& instanceId) {
        showSettingsDialogForInstance(type, instanceId);
    };
    // The Prepare page's editor: its edits are undo steps, its bindings have eyes.
    context.undoEngine = &mServices->undoEngine();
    context.bindingSwitches = true;
    mOverridesListModel = new OverridesListModel(nullptr, Overrides::Panel, std::move(context));
    SequenceIdHandler& registry = mServices->sequenceIdHandler();
    registry.strategiesChanged.connect<&OverridesListModel::onStrategiesChanged>(mOverridesListModel);
    registry.strategyAdded.connect<&OverridesListModel::onStrategyAdded>(mOverridesListModel);
    registry.strategyRenamed.connect<&OverridesListModel::onStrategyRenamed>(mOverridesListModel);
    registry.strategyRemoved.connect<&OverridesListModel::onStrategyRemoved>(mOverridesListModel);
    // A printer's bed, extruders and filaments decide the warnings where they override a binding.
    mSettings->printerBedChanged.connect<&OverridesListModel::onSettings_printerBedChanged>(mOverridesListModel);
    mSettings->printerExtruderChanged.connect<&OverridesListModel::onSettings_printerExtruderChanged>(
        mOverridesListModel);
    mSettings->printerFilamentChanged.connect<&OverridesListModel::onSettings_printerFilamentChanged>(
        mOverridesListModel);
    connect(this, &TarnApplication::projectCreated, mOverridesListModel, &OverridesListModel::onProjectCreated);
    connect(this, &TarnApplication::projectLoaded, mOverridesListModel, &OverridesListModel::onProjectLoaded);
    mQmlModels->publish(QStringLiteral("slicerParamsOverridesListModel"), mOverridesListModel);
}

// QML loses the name first, then the registry and settings signals are cut, and the model is
// deleted last, so none of these can reach it afterwards. A second call does nothing.
void TarnApplication::destroyOverridesListModel()
{
    if (mOverridesListModel == nullptr)
        return;
    if (mQmlModels != nullptr)
        mQmlModels->clear(QStringLiteral("slicerParamsOverridesListModel"));
    // The services and the settings are tested separately, as either may be missing when this runs
    // after a failed construction.
    if (mServices != nullptr) {
        SequenceIdHandler& registry = mServices->sequenceIdHandler();
        registry.strategiesChanged.disconnect<&OverridesListModel::onStrategiesChanged>(mOverridesListModel);
        registry.strategyAdded.disconnect<&OverridesListModel::onStrategyAdded>(mOverridesListModel);
        registry.strategyRenamed.disconnect<&OverridesListModel::onStrategyRenamed>(mOverridesListModel);
        registry.strategyRemoved.disconnect<&OverridesListModel::onStrategyRemoved>(mOverridesListModel);
    }
    if (mSettings != nullptr) {
        mSettings->printerBedChanged.disconnect<&OverridesListModel::onSettings_printerBedChanged>(mOverridesListModel);
        mSettings->printerExtruderChanged.disconnect<&OverridesListModel::onSettings_printerExtruderChanged>(
            mOverridesListModel);
        mSettings->printerFilamentChanged.disconnect<&OverridesListModel::onSettings_printerFilamentChanged>(
            mOverridesListModel);
    }
    delete mOverridesListModel;
    mOverridesListModel = nullptr;
}

void TarnApplication::discoverStrategies()
{
    // The panels are bound into the working strategy's values: rebuilt whenever it is replaced.
    mSlicerModeHandler->discoverStrategies(*mWorkingStrategy);
    mServices->sequenceIdHandler().discoverStrategies(*mWorkingStrategy);
}

// The counterpart of updateFromSettings(). Both have to use the same key for the same member, or a
// path is stored that is never read back.
void TarnApplication::storeSettings() const
{
    settingsStore(LastProjectPathKey, mLastProjectPath);
    settingsStore(LastProjectDirKey, mLastProjectDir);
    settingsStore(LastExportModelDirKey, mLastExportModelDir);
    settingsStore(LastImportModelDirKey, mLastImportModelDir);
}

void TarnApplication::updateFromSettings()
{
    mLastProjectPath = settingsGet(LastProjectPathKey, mLastProjectPath);
    mLastProjectDir = settingsGet(LastProjectDirKey, mLastProjectDir);
    mLastExportModelDir = settingsGet(LastExportModelDirKey, mLastExportModelDir);
    mLastImportModelDir = settingsGet(LastImportModelDirKey, mLastImportModelDir);
}

// The reference points into mSettings and is valid until cleanup() deletes it.
GeneralSettings& TarnApplication::generalSettings() const
{
    return mSettings->generalSettings;
}

// Needs both a stored yes and the statistics switch in the general settings. A missing item or one
// of another type counts as no consent.
bool TarnApplication::statisticsConsent() const
{
    const auto& items = mSettings->generalSettings.items();
    const auto answer = items.find(StatisticsConsentKey);
    const bool* given = answer != items.end() ? std::get_if<bool>(&answer->second) : nullptr;
    return given != nullptr && *given && mSettings->generalSettings.statisticsEnabled();
}

// Here the consent item only tells whether the question has been answered; the auto update switch
// decides the rest. A stored no with the switch turned on later gives true, while a missing answer
// gives false whatever the switch says.
bool TarnApplication::autoUpdateConsent() const
{
    const auto& items = mSettings->generalSettings.items();
    const auto answer = items.find(StatisticsConsentKey);
    const bool answered = answer != items.end() && std::holds_alternative<bool>(answer->second);
    return answered && mSettings->generalSettings.enableAutoUpdate();
}

// A missing key and a value of another type both give an empty string, so callers need to test
// only for empty.
std::string TarnApplication::textSetting(const char* key) const
{
    const auto& items = mSettings->generalSettings.items();
    const auto found = items.find(key);
    const std::string* text = found != items.end() ? std::get_if<std::string>(&found->second) : nullptr;
    return text != nullptr ? *text : std::string();
}

std::string TarnApplication::reportServiceAddress() const
{
    return textSetting(ReportServiceAddressKey);
}

std::string TarnApplication::updateServiceAddress() const
{
    return textSetting(UpdateServiceAddressKey);
}

std::string TarnApplication::dumpServiceAddress() const
{
    return textSetting(DumpServiceAddressKey);
}

// Returns true only if the question was shown. It is left out when none of the three service
// addresses is set, and when a yes or no is already stored.
bool TarnApplication::askStatisticsConsent()
{
    if (reportServiceAddress().empty() && updateServiceAddress().empty() && dumpServiceAddress().empty())
        return false;
    const auto& items = mSettings->generalSettings.items();
    const auto answer = items.find(StatisticsConsentKey);
    if (answer != items.end() && std::holds_alternative<bool>(answer->second))
        return false;
    const int pressed = showGeneralMessagePopup(
        QStringLiteral("USAGE STATISTICS"),
        QStringLiteral("May Marlow Pro send anonymous usage statistics and crash reports, and check for updates?"
                       "<br><br>You can change this at any time in the general settings."),
        {QStringLiteral("Yes"), QStringLiteral("No")}, QLatin1String(QuestionIcon));
    // Only the first button is a yes. Closing the popup without pressing a button is stored as a
    // no, so the question does not come back after that either.
    const bool allowed = pressed == 0;
    // One answer sets three things: the stored consent and the switches for statistics and
    // automatic updates. They are written at once, without waiting for the program to close, and
    // the strategy edits stay out of this save.
    mSettings->generalSettings.items()[StatisticsConsentKey] = allowed;
    mSettings->generalSettings.setStatisticsEnabled(allowed);
    mSettings->generalSettings.setEnableAutoUpdate(allowed);
    saveSettings({}, true);
    return true;
}

// Qt calls the slots of a signal in the order in which they were connected, so the order of the
// lines here is the order in which the models react: view settings, then tree, then selection
// info.
void TarnApplication::connectViewSettings()
{
    ViewSettings* settings = mQmlModels->viewSettings();
    connect(this, &TarnApplication::projectActivated, settings,
            [this, settings] { settings->onProjectActivated(mServices->project()); });
    connect(this, &TarnApplication::projectCreated, settings, [settings] { settings->onProjectCreated(); });
    // The view settings treat a loaded project like a new one and do not get the result of the
    // load, while the tree and the selection info receive it.
    connect(this, &TarnApplication::projectLoaded, settings, [settings] { settings->onProjectCreated(); });
    // Not a Qt connection: cleanup() cuts it by hand before the models and the scene handler are
    // deleted.
    mSceneHandler->cameraHandler().cameraUnderWorldPlaneChanged.connect<&ViewSettings::onCameraUnderWorldPlaneChanged>(
        settings);
    // The tree after the view settings, so that its rows take the page's colours.
    TreeViewModel* tree = mQmlModels->treeViewModel();
    connect(this, &TarnApplication::projectActivated, tree, [this, tree] { tree->onProjectActivated(mServices->project()); });
    connect(this, &TarnApplication::projectCreated, tree, [tree] { tree->onProjectCreated(); });
    connect(this, &TarnApplication::projectLoaded, tree, [tree](bool result, bool) { tree->onProjectLoaded(result); });
    connect(this, &TarnApplication::treeViewRequestPause, tree, &TreeViewModel::onRequestPause);
    tree->setFocusReturn([this] { setActiveFocus(); });
    tree->setExternalDrops({[this](const QVariant& urls, ProjectObject* target) { return onDropAreaEntered(urls, target); },
                            [this](ProjectObject* target) { onDropAreaExited(target); },
                            [this] { onDropAreaHandle(); }});
    SelectionInfoModel* selectionInfo = mQmlModels->selectionInfoModel();
    connect(this, &TarnApplication::projectCreated, selectionInfo, [selectionInfo] { selectionInfo->onProjectCreated(); });
    connect(this, &TarnApplication::projectLoaded, selectionInfo,
            [selectionInfo](bool result, bool) { selectionInfo->onProjectLoaded(result); });
    connect(this, &TarnApplication::projectActivated, selectionInfo, [selectionInfo] { selectionInfo->onProjectActivated(); });
}

// Gives null before the models are made and after cleanup() has deleted them, so callers have to
// test the result.
ViewSettings* TarnApplication::viewSettings() const
{
    return mQmlModels != nullptr ? mQmlModels->viewSettings() : nullptr;
}

// QML finds these objects by the names given here, so renaming one breaks the pages that use it
// without any compile error. Setting a context property does not hand over ownership: the objects
// remain for cleanup() or their parent to delete.
void TarnApplication::publishToQml()
{
    QQmlContext* context = mView->rootContext();
    context->setContextProperty(QStringLiteral("tarnApplication"), this);
    context->setContextProperty(QStringLiteral("applicationView"), mView);
    context->setContextProperty(QStringLiteral("asyncTaskProgressBar"), &mTaskManager->progressBar());
    context->setContextProperty(QStringLiteral("undoEngine"), &mServices->undoEngine());
    mQmlModels->publish(QStringLiteral("cameraHandler"), &mSceneHandler->cameraHandler());
    // Where the pointer is over the window, whichever item takes its hover.
    if (mPointerWatch == nullptr)
        mPointerWatch = new PointerWatch(*mView, this);
    mQmlModels->publish(QStringLiteral("pointerWatch"), mPointerWatch);
    mQmlModels->publish(QStringLiteral("messagePopupModel"), mMessagePopup);
    mQmlModels->publish(QStringLiteral("printerInterfaceModel"), mPrinterInterfaceModel);
    mQmlModels->publish(QStringLiteral("printerInterfaceURLPopupModel"), mPrinterAddressPopup);
    mQmlModels->publish(QStringLiteral("gcodeHandler"), &mServices->gcodeProject().handler());
    mQmlModels->publish(QStringLiteral("aboutMenuModel"), mAboutMenuModel);
    mQmlModels->publish(QStringLiteral("appSettingsDialog"), mSettingsDialog);
}

void TarnApplication::connectSignals()
{
    // The queued connections let the emitting call return first, so a popup, a start-up step or a
    // slice does not run inside the view's own event handling. The blocking queued one for
    // sliceTaskFinished makes the emitting thread wait until the slot has run; emitted from the
    // thread of this object it would wait for itself forever.
    mConnections << connect(&mQtApp, &QCoreApplication::aboutToQuit, this, &TarnApplication::onClosing)
                 << connect(&mQtApp, &QGuiApplication::applicationStateChanged, this,
                            &TarnApplication::applicationStateChanged)
                 << connect(mView, &ApplicationView::windowShown, this, &TarnApplication::onViewShown,
                            Qt::QueuedConnection)
                 << connect(mView, &ApplicationView::closeRequested, this, &TarnApplication::onCloseClicked,
                            Qt::QueuedConnection)
                 << connect(mView, &ApplicationView::onKeyPressEvent, this,
                            [this](QKeyEvent* event) { mKeyboardHandler->onKeyPressEvent(event); })
                 << connect(mView, &ApplicationView::onKeyReleaseEvent, this,
                            [this](QKeyEvent* event) { mKeyboardHandler->onKeyReleaseEvent(event); })
                 << connect(mView, &ApplicationView::onFocusChanged, this, &TarnApplication::onFocusChanged)
                 << connect(mView, &ApplicationView::onWindowFocusChanged, this,
                            [this](bool hasFocus) { mKeyboardHandler->setWindowFocus(hasFocus); })
                 << connect(mView, &ApplicationView::onTextFieldFocusChanged, this,
                            [this](bool hasFocus) { mKeyboardHandler->setTextFieldFocus(hasFocus); })
                 << connect(mView, &ApplicationView::onUndoFieldFocusChanged, this,
                            [this](bool hasFocus) { mKeyboardHandler->setUndoFieldFocus(hasFocus); })
                 << connect(&mServices->undoEngine(), &UndoEngine::canUndoChanged, this,
                            &TarnApplication::undoStateChanged)
                 << connect(&mServices->undoEngine(), &UndoEngine::canRedoChanged, this,
                            &TarnApplication::undoStateChanged)
                 << connect(mUpdateHooks, &UpdateHooks::willUpdateOnClose, this,
                            &TarnApplication::willUpdateOnClose)
                 << connect(this, &TarnApplication::projectActivated, this, &TarnApplication::onProjectActivated)
                 << connect(this, &TarnApplication::projectCreated, &mServices->selectionHandler(),
                            &ProjectSelectionHandler::onProjectLoaded)
                 << connect(this, &TarnApplication::signalSlice, this, &TarnApplication::slice, Qt::QueuedConnection)
                 << connect(this, &TarnApplication::sliceTaskFinished, this, &TarnApplication::onSliceTaskFinished,
                            Qt::BlockingQueuedConnection)
                 << connect(this, &TarnApplication::sliceFinished, this, &TarnApplication::onSliceFinished)
                 << connect(mTaskManager, &AsyncTaskManager::sTaskDone, this,
                            [this](const QString& name, double) { onSliceTaskEnded(name); })
                 << connect(mTaskManager, &AsyncTaskManager::sTaskError, this, &TarnApplication::onSliceTaskFailed)
                 << connect(mTaskManager, &AsyncTaskManager::sTaskError, this,
                            [this](const QString& name, const QString& message) {
                                // The name is all that tells an export from other tasks here, so
                                // the name of an export task has to keep this prefix for its
                                // failure to be shown.
                                if (!name.startsWith(QLatin1String("Export model ")))
                                    return;
                                // After the progress popup has closed.
                                QMetaObject::invokeMethod(
                                    this,
                                    [this, message] {
                                        // Popup texts are HTML, in which a < or & of the error
                                        // message would be read as markup; hence the escaping.
                                        showGeneralMessagePopup(QStringLiteral("EXPORT FAILED"), message.toHtmlEscaped(),
                                                                {QStringLiteral("OK")});
                                    },
                                    Qt::QueuedConnection);
                            })
                 << connect(this, &TarnApplication::gcodeExported, this, &TarnApplication::onGCodeExported)
                 << connect(this, &TarnApplication::modelImported, this, &TarnApplication::onModelImported)
                 << connect(this, &TarnApplication::gcodeImported, this, &TarnApplication::onGCodeImported)
                 << connect(this, &TarnApplication::modelExported, this, &TarnApplication::onModelExported)
                 << connect(this, &TarnApplication::projectLoaded, this, &TarnApplication::onProjectLoaded)
                 << connect(this, &TarnApplication::showStrategyWizardQueued, this,
                            &TarnApplication::onStartStrategyWizard, Qt::QueuedConnection)
                 << connect(mProjectLoader, &ProjectLoader::projectLoaded, this, &TarnApplication::projectLoaded)
                 << connect(mProjectLoader, &ProjectLoader::projectSettingsImported, this,
                            &TarnApplication::showImportSettingWarnings);
    // These three signals are not Qt signals and are missing from mConnections. The destructor
    // cuts the first two, disconnectProjectSignals() the third.
    mSettings->actSettingChanged.connect<&TarnApplication::onSettings_actSettingChanged>(this);
    mServices->projectNameChanged.connect<&TarnApplication::onProjectNameChanged>(this);
    mServices->projectSelectionChanged.connect<&ProjectSelectionHandler::onSelectionChanged>(
        &mServices->selectionHandler());
}

// The selection capabilities stop listening before the services go: the project tree announces
// selection changes while it is taken down.
void TarnApplication::disconnectProjectSignals()
{
    // cleanup() gets here after a failed construction too, when the connection has not been made
    // yet, so the disconnect has to accept that.
    mServices->projectSelectionChanged.disconnect<&ProjectSelectionHandler::onSelectionChanged>(
        &mServices->selectionHandler());
}

// A page came on screen: the prepare page takes over the design page's selection, then the
// selection capabilities are announced afresh for the new page.
void TarnApplication::onProjectActivated()
{
    if (mServices == nullptr)
        return;
    // Read once, so that the three receivers are told of the same project.
    ProjectBase* active = mServices->project();
    mServices->prepareProject().onProjectActivated(active);
    mServices->selectionHandler().onProjectActivated(active);
    mSceneHandler->onProjectActivated(active);
}

void TarnApplication::onFocusChanged(bool hasFocus)
{
    mKeyboardHandler->setFocus(hasFocus);
}

void TarnApplication::applyCameraControlMode()
{
    if (mSceneHandler != nullptr && mSettings != nullptr)
        mSceneHandler->cameraHandler().applyCameraControlMode(mSettings->generalSettings.cameraControlMode());
}

void TarnApplication::onProjectNameChanged(const std::string& name)
{
    Q_EMIT projectNameChanged(QString::fromStdString(name));
    Q_EMIT titleTextChanged(titleText());
}

// The images that project objects and trays share (the shading image among them) are read before
// the first frame, so that no model is first drawn with an image still empty.
void TarnApplication::loadSharedSceneImages()
{
    // A failed load is logged, whether it is reported as false or as an exception, and the start
    // goes on without the images.
    try {
        if (!AssetLoader::loadAllAssetsByCategory<_3d::Image>("Printer", "images"))
            log::error("Could not load all assets of {}", "Printer");
    } catch (const std::exception& error) {
        log::error("Could not load the assets of the category \"{}\" ({}): {}", "Printer", "images", error.what());
    }
}

// Layer, project and mouse ray are functions that look the members up when called, so the context
// can be installed before there is a scene to pick in. The selection and keyboard handlers are
// stored as plain pointers, which is why cleanup() uninstalls the context before it deletes either
// of them. Without a scene handler the mouse ray is a default line.
void TarnApplication::installPickingContext()
{
    PickingContext context;
    context.layer = [this] { return mView != nullptr ? mView->sceneLayer() : nullptr; };
    context.project = [this] { return mServices != nullptr ? mServices->project() : nullptr; };
    context.mouseRay = [this](const glm::vec2& point) {
        return mSceneHandler != nullptr ? mSceneHandler->cameraHandler().mouseRay(point) : Line3T<float, false>();
    };
    context.selection = mSelectionHandler;
    context.keyboard = mKeyboardHandler;
    PickingContext::install(std::move(context));
}

// The second half of the start, for the time after the construction. Images, scene, selection and
// page are prepared first and the window is shown last, so that its first frame finds a page with
// a scene behind it.
void TarnApplication::startup()
{
    log::info("Application - startup");
    loadSharedSceneImages();
    mSceneHandler->setupScene(mServices->projectHandler(), mView->sceneLayer());
    // Before any tool, so that tools taking clicks over pause it rather than race it.
    mSelectionHandler->subscribe(mView->sceneLayer());
    mSelectionHandler->setContextMenuOpener([this](ProjectObject& object, float x, float y) {
        // Picks count y from the bottom of the view, the menu stands in top-down coordinates.
        const glm::vec2 at = mSceneHandler->cameraHandler().screenPointFlipY({x, y});
        if (ObjectContextModels* models = mQmlModels != nullptr ? mQmlModels->objectContextModels() : nullptr)
            models->contextMenu().openContextMenu(object, QPointF(at.x, at.y));
    });
    mSceneHandler->onProjectActivated(mServices->project());
    // This goes the usual way through the page model, so the services and the listeners learn of
    // the first page as they do of any later one.
    setActivePage(mSettings->generalSettings.startOnPrepare() ? PageType::Prepare : PageType::Design);
    // Restored before show(), or the window would appear in one place and then jump to another.
    mView->restoreViewGeometry();
    mView->setTitle(QString::fromUtf8(ApplicationName));
    mView->show();
    log::info("Application - startup finished");
}

void TarnApplication::onViewShown()
{
    // The window may report itself shown more than once; the start-up runs once.
    if (mStartupFinished || mStartupMilliseconds != 0)
        return;
    // The stored time is also the mark that the window has been shown: being other than zero, it
    // makes the check above return at the next report.
    mStartupMilliseconds = StartupTiming::sinceProcessStart();
    log::info("Window shown {} ms after the start (settings {} ms, QML {} ms)", mStartupMilliseconds,
              StartupTiming::settingsMilliseconds(), StartupTiming::qmlMilliseconds());
    StartupProgress::close();
    // On a later turn, so that the window finishes painting first.
    QMetaObject::invokeMethod(this, qOverload<>(&TarnApplication::handleOnViewShown), Qt::QueuedConnection);
}

void TarnApplication::checkAutoUpdates()
{
    mUpdateHooks->checkAutoUpdates();
}

void TarnApplication::checkForUpdates()
{
    mUpdateHooks->checkForUpdates();
}

void TarnApplication::checkForUpdatesOnRequest()
{
    mUpdateHooks->checkForUpdatesOnRequest();
}

void TarnApplication::onGeneralSettings_enableAutoUpdateChanged(const QVariant& value)
{
    mUpdateHooks->onEnableAutoUpdateChanged(value.toBool());
}

void TarnApplication::installAnyUpdates()
{
    mUpdateHooks->installAnyUpdates();
}

// Drops what hangs on the current project: pending first views, clipboard, undo history, strategy
// registry and imported settings. The project tree itself stays. newProject() has it replaced
// right afterwards, and at the end of the program it goes with the services. Both services and
// settings must still exist.
void TarnApplication::clear()
{
    // A first view wished for the project that goes is not framed in the next one.
    if (mFirstViews != nullptr)
        mFirstViews->cancel();
    // The models hear of it before the data is cleared, while what they show is still there.
    if (mQmlModels != nullptr)
        mQmlModels->onProjectClearStarted();
    mServices->clipBoard().clear();
    mServices->undoEngine().clear();
    mServices->sequenceIdHandler().clear();
    mSettings->clearProjectImportedSettings();
}

// Joins the ribbon of the G-code page and the G-code handler. Without that ribbon nothing is
// connected, and the data provider gets no handler.
void TarnApplication::connectGCodeRibbon()
{
    GCodeHandler& handler = mServices->gcodeProject().handler();
    RibbonModel* ribbon = mQmlModels->pageNavModel().ribbon(PageType::GCode);
    if (ribbon == nullptr)
        return;
    // The provider is given the handler before the entries are built, and the groups are looked up
    // only after that.
    RibbonModelDataProvider::setGCodeHandler(&handler);
    ribbon->buildEntries();
    if (RibbonGroupModel* coloring = ribbon->ribbonGroupModelByCategory(QStringLiteral("Coloring")))
        connect(coloring, &MenuGroupModel::checkedRadioButtonChanged, &handler,
                [&handler](int index) { handler.onColoringRadioSelectionChanged(index); });
    if (RibbonGroupModel* printers = ribbon->ribbonGroupModelByCategory(QStringLiteral("Printers"))) {
        // The printer group is connected in both directions: pressing a button selects the printer
        // in the handler, and a printer selected by the handler checks its button.
        connect(printers, &MenuGroupModel::checkedRadioButtonChanged, &handler,
                [&handler](int index) { handler.onPrinterRadioSelectionChanged(index); });
        connect(&handler, &GCodeHandler::signal_selectedPrinterChanged, printers,
                [printers](int index) { printers->setCheckedRadioButton(index); });
    }
    handler.setUIReferences(ribbon);
}

// Deletes the members in an order set by who uses whom, and sets each pointer to null so that
// callbacks still arriving find it gone. It runs at the end of the destructor and also after a
// failed construction, when some members have not been made. Calls through a member are therefore
// guarded, while delete accepts null as it is. Whoever moves a line has to check which of the
// remaining objects still hold a pointer or reference to the one deleted.
void TarnApplication::cleanup()
{
    disconnectKeyboardActions();
    // Uploads still running are cancelled and waited for while the popup they report to exists.
    delete mGCodeUploads;
    mGCodeUploads = nullptr;
    // The QML sees null before any model it was shown goes.
    if (mServices != nullptr)
        mServices->setPageActivator(nullptr);
    destroySettingsPages();
    destroyOverridesListModel();
    // The handler lets go of the ribbon before the QML models, through which it was found, are
    // deleted.
    if (mServices != nullptr)
        mServices->gcodeProject().handler().setUIReferences(nullptr);
    RibbonModelDataProvider::setGCodeHandler(nullptr);
    uninstallRibbonPageEntries();
    if (mQmlModels != nullptr && mQmlModels->viewSettings() != nullptr && mSceneHandler != nullptr)
        mSceneHandler->cameraHandler().cameraUnderWorldPlaneChanged.disconnect<&ViewSettings::onCameraUnderWorldPlaneChanged>(
            mQmlModels->viewSettings());
    delete mQmlModels;
    mQmlModels = nullptr;
    // Its panels are bound into the working strategy and it listens to the registry.
    if (mOverridesListModel != nullptr && mStrategySummary != nullptr)
        mOverridesListModel->bindingsChanged.disconnect<&StrategySummaryModel::requestUpdate>(mStrategySummary);
    delete mStrategySummary;
    mStrategySummary = nullptr;
    delete mSlicerModeHandler;
    mSlicerModeHandler = nullptr;
    // The services live on for a while after this point. They must not keep a converter that
    // captures this object, nor a pointer to a strategy that is about to go.
    if (mServices != nullptr) {
        mServices->setStrategyConverter(nullptr);
        mServices->setWorkingStrategy(nullptr);
    }
    // A factory that points to another application is left alone.
    if (MenuItemFactory::mTarnAppPtr == this)
        MenuItemFactory::install(nullptr);
    delete mSettingsDialog;
    mSettingsDialog = nullptr;
    delete mAboutMenuModel;
    mAboutMenuModel = nullptr;
    delete mPrinterInterfaceModel;
    mPrinterInterfaceModel = nullptr;
    delete mPrinterAddressPopup;
    mPrinterAddressPopup = nullptr;
    // The loader was made with references to the services and the task manager, so it goes before
    // both.
    delete mProjectLoader;
    mProjectLoader = nullptr;
    delete mTaskManager;
    mTaskManager = nullptr;
    // After the tasks: no import of a dropped file reaches it any more.
    delete mDropHandler;
    mDropHandler = nullptr;
    delete mDropCommands;
    mDropCommands = nullptr;
    delete mBrushHandler;
    mBrushHandler = nullptr;
    // The pending import batch holds objects that no project owns.
    delete mFileOperations;
    mFileOperations = nullptr;
    mProjectFileAccess.reset();
    if (mServices != nullptr) {
        mServices->setMessagePopup(nullptr);
        disconnectProjectSignals();
    }
    delete mMessagePopup;
    mMessagePopup = nullptr;
    // Cleared only if it still points to the object deleted next; an editing object put in its
    // place is not touched.
    if (mSelectionEditing == mProjectEditing)
        mSelectionEditing = nullptr;
    delete mProjectEditing;
    mProjectEditing = nullptr;
    // It watches the hovered object, which goes with the project tree.
    PickingContext::uninstall();
    delete mSelectionHandler;
    mSelectionHandler = nullptr;
    delete mDialogUndo;
    mDialogUndo = nullptr;
    // The project tree goes here. Selection, editing and undo objects made with the services are
    // gone by now, while the scene handler and its camera still exist, because the G-code handler
    // inside the services holds pointers to both.
    delete mServices;
    mServices = nullptr;
    delete mFirstModelFrame;
    mFirstModelFrame = nullptr;
    delete mFirstViews;
    mFirstViews = nullptr;
    // It was made with the view and the keyboard handler, so it is deleted before either of them.
    delete mSceneHandler;
    mSceneHandler = nullptr;
    delete mView;
    mView = nullptr;
    // Hooks, updater and network manager go in the reverse order of their creation, since each was
    // made with a reference to the next.
    delete mUpdateHooks;
    mUpdateHooks = nullptr;
    delete mUpdater;
    mUpdater = nullptr;
    delete mNetworkAccessManager;
    mNetworkAccessManager = nullptr;
    if (mSettings != nullptr && SettingsUser::store() == &mSettings->generalSettings)
        SettingsUser::setStore(nullptr);
    delete mSettings;
    mSettings = nullptr;
    delete mRecentFiles;
    mRecentFiles = nullptr;
    delete mValueFormatter;
    mValueFormatter = nullptr;
    delete mBindingDataCache;
    mBindingDataCache = nullptr;
    // The factory's function uses mDictionary, so it is replaced by an empty one before the
    // dictionary is deleted.
    DictionaryEditorHelper::setFactory({});
    delete mDictionary;
    mDictionary = nullptr;
    delete mWorkingStrategy;
    mWorkingStrategy = nullptr;
    delete mKeyboardHandler;
    mKeyboardHandler = nullptr;
}

// Project commands ------------------------------------------------------------------------------

void TarnApplication::newProject(const std::string& name)
{
    // Takes the current project down and puts a new one in its place without asking;
    // onNewProject() is the command that asks about unsaved work first.
    stopActiveTool(true);
    // What the tool committed as it ended is a step of the project that goes, never of the new one.
    mServices->undoEngine().closePendingOperationGroup();
    // Edits of the working strategy are written back to the active setting before clear() drops
    // the settings that came with the project.
    actualizeSettings(false);
    clear();
    mServices->projectHandler().newProject(name);
    // Marked before projectCreated goes out, so an undo step added by one of its receivers counts
    // as a change.
    markProjectUnmodified();
    ColorUtils::reset();
    Q_EMIT projectCreated();
    Q_EMIT activePageChanged(activePage());
}

void TarnApplication::onNewProject()
{
    // Cancel and a popup closed without an answer keep the project. No goes on without saving, and
    // Yes goes on only if the save succeeded.
    if (hasUnsavedChanges() &&
        !execUnsavedProjectPopup(QStringLiteral("NEW PROJECT"),
                                 {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}, 2))
        return;
    newProject("New Project");
    mLastProjectPath.clear();
}

bool TarnApplication::hasUnsavedChanges() const
{
    // What the active tool shows but has not committed is work that its end or a save commits.
    if (const TarnTool* tool = activeTool(); tool != nullptr && tool->holdsUncommittedWork())
        return true;
    if (projectChangedSinceMark())
        return true;
    // Work that was never written anywhere is work to save.
    const ProjectHandler& handler = mServices->projectHandler();
    // For a project without a path the undo mark is not enough: it also counts as unsaved if it
    // has a name of its own or if either page holds an object of the kinds above. Once there is a
    // path, the tool and the mark decide alone.
    return handler.projectPath().empty() &&
           (!handler.isProjectNameDefault() || handler.designProject().hasObjectOfType(UnsavedKinds, true) ||
            handler.prepareProject().hasObjectOfType(UnsavedKinds, true));
}

// Depth alone would miss a change. If the project was saved with 5 steps, an undo and a new edit
// give 5 steps again, but the top one now has another serial. Undoing back to the saved step makes
// depth and serial match, and the project counts as unmodified again. A pending group with content
// is a change that is not on the stack yet, and the project name is compared as well.
bool TarnApplication::projectChangedSinceMark() const
{
    const UndoEngine& undo = mServices->undoEngine();
    const DynamicArray<UndoOperation*>& steps = undo.undoStack();
    const std::uint64_t top = steps.empty() ? 0 : steps.back()->serial();
    return steps.size() != mSavedUndoDepth || top != mSavedUndoTop ||
           (undo.pendingGroup() != nullptr && !undo.pendingGroup()->empty()) ||
           mServices->projectHandler().projectName() != mSavedProjectName;
}

// Stores what projectChangedSinceMark() compares with; an empty stack gives depth 0 and serial 0
// in both. An open operation group is not part of the mark and would count as a change straight
// away, so callers close it before.
void TarnApplication::markProjectUnmodified()
{
    const DynamicArray<UndoOperation*>& steps = mServices->undoEngine().undoStack();
    mSavedUndoDepth = steps.size();
    mSavedUndoTop = steps.empty() ? 0 : steps.back()->serial();
    mSavedProjectName = mServices->projectHandler().projectName();
}

// Lets the receivers of an announcement adjust the project without making an unmodified one look
// modified. The state is read before the announcement, because afterwards the receivers' own steps
// could not be told from the user's. A project that already had changes stays modified, and its
// open group is left as it is.
void TarnApplication::announceKeepingProjectUnmodified(const std::function<void()>& announce)
{
    const bool unmodified = !projectChangedSinceMark();
    announce();
    if (!unmodified)
        return;
    // What the receivers adjusted is closed into a step of its own, which the project as it now
    // counts as saved holds.
    mServices->undoEngine().closePendingOperationGroup();
    markProjectUnmodified();
}

bool TarnApplication::hasLoadedProject() const
{
    return !mServices->projectHandler().projectPath().empty();
}

// Tells whether the asking command may go on. Button 0 saves and returns the result of the save.
// The cancel index and -1, a popup closed without a button, give false. Another button goes on
// without saving. Callers therefore have to put the saving answer first and pass the index that
// matches their Cancel button.
bool TarnApplication::execUnsavedProjectPopup(const QString& title, const QStringList& buttons, int cancelIndex)
{
    QString message = QStringLiteral("Do you want to save your project?");
    if (!isSafeToSaveEmbeddedProfile()) {
        // The name of the active setting is text chosen by the user and is escaped below, because
        // the message around it is HTML.
        const std::string active = mSettings->actSetting(AppSettingType::Slicer);
        message = QStringLiteral("Your project file contains a slicer profile, but the active setting is different."
                                 "<br><br>The profile will be overwritten with:<br>") +
                  QString::fromStdString(active).toHtmlEscaped() +
                  QStringLiteral("<br><br>Do you want to save your project?");
    }
    const int pressed = showGeneralMessagePopup(title, message, buttons, QLatin1String(QuestionIcon));
    if (pressed == -1 || pressed == cancelIndex)
        return false;
    // A save that fails or is cancelled keeps the asking command from going on: nothing the user
    // asked to keep is lost.
    if (pressed == 0)
        return mFileOperations->saveProject();
    return true;
}

// Returns the index of the pressed button in the order of the given texts, or -1 without one. The
// call comes back only with the answer, so the parameters can live on the stack. An empty icon
// text leaves the icon of the parameters at its default.
int TarnApplication::showGeneralMessagePopup(const QString& title, const QString& message,
                                             const QStringList& buttons, const QString& icon)
{
    MessagePopupParams params;
    params.setButtonTexts(buttons);
    if (!icon.isEmpty())
        params.setIcon(icon);
    return mServices->showGeneralMessagePopup(title, message, &params);
}

void TarnApplication::onCloseClicked()
{
    // A close asked for twice may still be queued while the program ends: the window's last events
    // are handled after the project has gone.
    if (mServices == nullptr)
        return;
    // A close during a save would end the save's event loop (a quit ends every loop of the
    // thread) and ask about saving while the file is being written: the request waits instead.
    if (mSavesRunning > 0) {
        // Several requests during one save are remembered as a single one, and only the first is
        // logged.
        if (!mCloseAfterSave)
            log::info("The program closes once the project save has ended");
        mCloseAfterSave = true;
        return;
    }
    if (hasUnsavedChanges()) {
        if (!execUnsavedProjectPopup(QStringLiteral("CLOSE"),
                                     {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}, 2))
            return;
    } else {
        // With nothing to save a plain question is asked, and only its first button ends the
        // program; closing the popup counts as a cancel.
        const int pressed = showGeneralMessagePopup(
            QStringLiteral("CLOSE"), QStringLiteral("Do you want to close %1?").arg(QString::fromUtf8(ApplicationName)),
            {QStringLiteral("Yes"), QStringLiteral("Cancel")}, QLatin1String(QuestionIcon));
        if (pressed != 0)
            return;
    }
    endProgram();
}

void TarnApplication::closeAfterSave()
{
    // The command that saved (the close question answered Yes) has ended the program already.
    if (mMessagePopup->fastClose())
        return;
    // The save failed or was refused: the work is still unsaved, so the question decides.
    if (hasUnsavedChanges()) {
        // This puts the question only when no save is running any more. During a save
        // onCloseClicked() would merely note the request again.
        onCloseClicked();
        return;
    }
    log::info("The project save has ended: the program closes");
    endProgram();
}

void TarnApplication::endProgram()
{
    // Set before quit(), because closeAfterSave() reads it to find out that the program is already
    // ending and then asks nothing more.
    mMessagePopup->setFastClose(true);
    QCoreApplication::quit();
}

// Runs on aboutToQuit, while the members still exist. The scene timer stops first, then the tool
// commits its work, and the save comes last so that it takes along what the tool and the overrides
// editor changed.
void TarnApplication::onClosing()
{
    log::info("Closing application...");
    if (_3d::GraphicsLayer* layer = mView != nullptr ? mView->sceneLayer() : nullptr)
        layer->stopTimer();
    stopActiveTool(true);
    saveSettings({}, false);
}

QString TarnApplication::titleText() const
{
    return QString::fromStdString(programTitle());
}

QString TarnApplication::projectName() const
{
    return QString::fromStdString(mServices->projectHandler().projectName());
}

void TarnApplication::setProjectName(const QString& name)
{
    mServices->setProjectName(name.toStdString());
}

// View and edit commands ------------------------------------------------------------------------

void TarnApplication::stopActiveTool(bool apply)
{
    // The signal goes out even when no tool is active, so every receiver can stop what it runs
    // itself. After it the page model ends the ribbon's tool, applying its work or cancelling it.
    Q_EMIT stopActiveToolRequested(apply);
    if (mQmlModels != nullptr)
        mQmlModels->pageNavModel().stopActiveTool(apply ? ToolApplyMode::Apply : ToolApplyMode::Cancel);
}

// Null when the models are gone, when no tool button is active, and when the active button has no
// tool; callers have to test for it.
TarnTool* TarnApplication::activeTool() const
{
    const RibbonToolButton* button = mQmlModels != nullptr ? mQmlModels->pageNavModel().activeToolButton() : nullptr;
    return button != nullptr ? button->tool() : nullptr;
}

// Commits what the active tool holds and lets the tool go on if applyInPlace() succeeds. Otherwise
// the tool is stopped with its work applied. Without a tool the stop request is still sent, for
// those who listen to the signal. Closing the group afterwards makes the commit an undo step of
// its own instead of leaving it open for the next edit.
void TarnApplication::commitActiveToolWork()
{
    TarnTool* tool = activeTool();
    if (tool == nullptr || !tool->applyInPlace())
        stopActiveTool(true);
    mServices->undoEngine().closePendingOperationGroup();
}

void TarnApplication::focusScene()
{
    if (mView == nullptr)
        return;
    // forceActiveFocus() also gives the focus to the enclosing focus scopes, which setting the
    // focus of the item alone would not do; without it the keys might not reach the scene.
    if (QQuickItem* layer = mView->graphicsLayer())
        layer->forceActiveFocus(Qt::ActiveWindowFocusReason);
}

void TarnApplication::focusNoField()
{
    if (mView != nullptr)
        mView->giveKeyboardToWindow();
}

// Runs one undo or redo between a pause and a resume of the tree view. Both ways out have to send
// the resume, the exception included, or the tree would stay paused.
template <typename Step>
void TarnApplication::undoStep(Step step)
{
    UndoEngine& engine = mServices->undoEngine();
    Q_EMIT treeViewRequestPause(true, true);
    try {
        step(engine);
    } catch (...) {
        Q_EMIT treeViewRequestPause(false, true);
        throw;
    }
    Q_EMIT treeViewRequestPause(false, true);
}

// Prepares an undo or redo and returns the text field that had the keyboard. The caller keeps the
// object during the step and passes it to giveBackField() afterwards. With an undo dialog open the
// active tool is left running.
FieldKeyboardReturn TarnApplication::stopActiveToolForUndo()
{
    // A field being typed into is left first, as a click elsewhere leaves it: what it takes is an
    // edit of its own, which an undo then takes back, instead of a value typed after the fact
    // into rows that the undo builds anew.
    FieldKeyboardReturn field(mView);
    if (field.holdsField())
        focusNoField();
    // A tool that commits its work when it stops opens a group: closed at once, the commit is a
    // step of its own, so an undo takes back exactly it and a redo finds the redo stack emptied
    // by it, never applying an older entry over the fresh change.
    if (!mDialogUndo->dialogOpen())
        stopActiveTool(true);
    // This also happens when an open dialog kept the tool running, so that edits still in a group
    // become a step that can be undone.
    mServices->undoEngine().closePendingOperationGroup();
    return field;
}

// The field that undid or redid keeps the keyboard: the next key is typing in it, never a command
// of the 3D view on the selection or the page.
void TarnApplication::giveBackField(FieldKeyboardReturn& field)
{
    if (mView != nullptr)
        field.giveBack(mView->windowKeyboardItem());
}

void TarnApplication::onUndo()
{
    // Leaving the field and ending the tool can add steps of their own, so canUndo() is asked only
    // after this. With an empty stack and a tool that commits on ending, the undo takes back
    // exactly that commit.
    FieldKeyboardReturn field = stopActiveToolForUndo();
    if (mServices->undoEngine().canUndo() && mDialogUndo->mayUndo())
        undoStep([](UndoEngine& engine) { engine.undo(); });
    giveBackField(field);
}

void TarnApplication::onRedo()
{
    // If this preparation committed a new step, nothing is left to redo, and the command ends with
    // that commit.
    FieldKeyboardReturn field = stopActiveToolForUndo();
    if (mServices->undoEngine().canRedo() && mDialogUndo->mayRedo())
        undoStep([](UndoEngine& engine) { engine.redo(); });
    giveBackField(field);
}

void TarnApplication::onCopySelectedToClipBoard()
{
    if (mSelectionEditing != nullptr && mSelectionEditing->copyable())
        mSelectionEditing->copySelectedToClipBoard();
}

void TarnApplication::onCutSelectedToClipBoard()
{
    // A cut needs both abilities. A selection that can be copied but not deleted is left alone
    // instead of being merely copied.
    if (mSelectionEditing != nullptr && mSelectionEditing->copyable() && mSelectionEditing->deletable())
        mSelectionEditing->cutSelectedToClipBoard();
}

void TarnApplication::onPasteSelectedFromClipboard()
{
    if (mSelectionEditing != nullptr)
        mSelectionEditing->pasteSelectedFromClipboard();
}

void TarnApplication::onRemoveSelected()
{
    if (mSelectionEditing != nullptr && mSelectionEditing->deletable())
        mSelectionEditing->removeSelected();
}

void TarnApplication::onSelectAll()
{
    // This is the project of the active page, so the objects of the other pages keep their
    // selection; it may be null.
    if (ProjectBase* project = mServices->project())
        project->selectAll();
}

void TarnApplication::onDeselectAll()
{
    if (ProjectBase* project = mServices->project())
        project->deselectAll();
}

void TarnApplication::onChangePageToDesign()
{
    setActivePage(PageType::Design);
}

void TarnApplication::onChangePageToPrepare()
{
    setActivePage(PageType::Prepare);
}

void TarnApplication::onChangePageToGCode()
{
    setActivePage(PageType::GCode);
}

// Only asks the page model for the change. The model reports back to onPageChanged(), which
// informs the services, so that the two do not drift apart.
void TarnApplication::setActivePageNumber(int page)
{
    if (mQmlModels != nullptr)
        mQmlModels->pageNavModel().activatePage(page);
}

void TarnApplication::setActivePage(PageType::Type page)
{
    setActivePageNumber(page);
}

// The services switch first, because the receivers of projectActivated ask them for the active
// project and would otherwise get that of the previous page. The scene takes the focus after all
// receivers have run, and the first view of the page is asked for last. A change to no page is
// ignored.
void TarnApplication::onPageChanged(Page*, Page* next)
{
    if (next == nullptr)
        return;
    Q_EMIT treeViewRequestPause(true, true);
    mServices->setActivePage(next->pageType());
    Q_EMIT projectActivated();
    Q_EMIT activePageChanged(activePage());
    focusScene();
    if (mFirstViews != nullptr)
        mFirstViews->onPageShown(next->pageType());
}

// Gives -1 while there are no services, that is before they are made and after cleanup().
int TarnApplication::activePage() const
{
    return mServices != nullptr ? mServices->activeProjectType() : -1;
}

// QML can ask before the services exist or after they are gone; the answer is then false, as it is
// for canRedo().
bool TarnApplication::canUndo() const
{
    return mServices != nullptr && mServices->undoEngine().canUndo();
}

bool TarnApplication::canRedo() const
{
    return mServices != nullptr && mServices->undoEngine().canRedo();
}

// Escape cancels the active tool, while Enter in the next method applies it. Both give the
// keyboard back to the scene, so that the next key is a command again.
void TarnApplication::onUIEscapePressed()
{
    stopActiveTool(false);
    focusScene();
}

void TarnApplication::onUIEnterPressed()
{
    stopActiveTool(true);
    focusScene();
}

void TarnApplication::setActiveFocus()
{
    focusScene();
}

void TarnApplication::openUrl(const QString& url)
{
    // fromUserInput() completes incomplete input: a bare host name becomes an http link and passes
    // the check below, while an absolute file path becomes a file link and is refused.
    const QUrl link = QUrl::fromUserInput(url);
    // Only web and mail links leave the program; anything else could start a local program.
    if (link.scheme() != QLatin1String("https") && link.scheme() != QLatin1String("http") &&
        link.scheme() != QLatin1String("mailto")) {
        log::info("Link not opened: {}", url.toStdString());
        return;
    }
    // An opener that has been set takes the place of the desktop's, but gets only links that
    // passed the check of the scheme.
    if (mUrlOpener)
        mUrlOpener(link);
    else
        QDesktopServices::openUrl(link);
}

void TarnApplication::onOpenSettings()
{
    mSettingsDialog->setShowDialog(true, AppSettingType::General);
}

// Calls are not counted: a single false lifts the block, however many calls asked for it.
// Repeating the present state sends no signal.
void TarnApplication::setAppBlocked(bool blocked)
{
    if (mBlocked == blocked)
        return;
    mBlocked = blocked;
    Q_EMIT isAppBlockedChanged(blocked);
}

// Qt's application states are reduced to active or not, so a change from inactive to hidden, for
// instance, is not announced.
void TarnApplication::applicationStateChanged(Qt::ApplicationState state)
{
    const bool nowActive = state == Qt::ApplicationActive;
    if (nowActive == mActive)
        return;
    mActive = nowActive;
    Q_EMIT activeChanged(nowActive);
}

} // namespace tarn::app
