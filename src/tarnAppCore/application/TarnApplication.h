#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "tarnAppCore/application/GCodeImportData.h"
#include "core/DynamicArray.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/SettingsUser.h"
#include "tarnAppCore/trays/PrinterObject.h"

class QApplication;
class QKeyEvent;
class QNetworkAccessManager;
class QUrl;
class QVariant;

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
template <typename Printer>
class SlicerImpl;
class PrinterCommands;
} // namespace tarn::slicer

namespace tarn::app {

class AboutMenuModel;
class AppCommandLineParams;
class AppFileOperations;
class AppQmlModels;
class AppSettings;
class ApplicationServices;
class ApplicationView;
class FieldKeyboardReturn;
class FirstModelFrame;
class FirstViewFraming;
class AsyncTaskManager;
class BrushHandler;
class DropHandler;
class DialogUndoScope;
class DropImportCommands;
class GCodeUploads;
class GeneralSettings;
class KeyboardHandler;
class MessagePopupModel;
class Page;
class PointerWatch;
class PrinterInterfaceModel;
class SceneShownWatch;
class PrinterInterfaceURLPopupModel;
struct PrinterData;
struct SettingsPageHost;
class PrinterObject;
class ProjectFileAccess;
class ProjectObject;
struct ProjectPrinterRecord;
class RecentFilesModel;
class ProjectLoader;
class RunningSlicer;
class SceneHandler;
class SelectionHandler;
class SliceRun;
class ProjectSelectionEditing;
class SelectionEditing;
class BindingDataCache;
class OverridesListModel;
class DictionaryValueFormatter;
class SettingsDialog;
class SettingsPageModel;
class PrinterConfigModel;
class PrinterSettingsPageModel;
class SettingsWizard;
class SlicerModeHandler;
class StrategySummaryModel;
class SlicerParameterDictionary;
class SlicerSettingParams;
class TarnTool;
class UpdateHooks;
class ViewSettings;
class UpdateManager;
struct WizardShowParams;

// The one application object. It creates and owns the long-lived objects of the program in a fixed
// order (statistics, working strategy, settings, network access, main window, the project services
// with the undo engine, clipboard and project tree, the message popup, the task manager and the
// parameter dictionary), loads the settings (once more from a fresh folder when the first load
// fails), publishes itself and its window's services to the QML, and runs the closing question,
// the page changes and the everyday edit commands. Everything reaches it through instance().
class TarnApplication : public QObject, public SettingsUser {
    Q_OBJECT
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString projectName READ projectName WRITE setProjectName NOTIFY projectNameChanged)
    Q_PROPERTY(bool isBlocked READ isAppBlocked NOTIFY isAppBlockedChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int activePage READ activePage NOTIFY activePageChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoStateChanged)

public:
    // The settings keys of what the program remembers between runs.
    static constexpr const char* LastProjectPathKey = "Application.LastProjectPath";
    static constexpr const char* LastProjectDirKey = "Application.LastProjectDir";
    static constexpr const char* LastExportModelDirKey = "Application.LastExportModelDir";
    static constexpr const char* LastImportModelDirKey = "Application.LastImportModelDir";
    // The report service's address (empty: reports are never sent).
    static constexpr const char* ReportServiceAddressKey = "Application.ReportServiceAddress";
    // The update service's and the dump service's base addresses (empty: never contacted).
    static constexpr const char* UpdateServiceAddressKey = "Application.UpdateServiceAddress";
    static constexpr const char* DumpServiceAddressKey = "Application.DumpServiceAddress";
    // The largest installer the update check downloads, in MiB (absent: 1024).
    static constexpr const char* InstallerSizeLimitKey = "Application.UpdateInstallerSizeLimitMiB";
    // The user's answer to the one-time question about usage statistics and update checks:
    // absent (not asked), or true or false.
    static constexpr const char* StatisticsConsentKey = "Application.StatisticsConsent";

    // Builds everything in order and loads the settings; an exception (after the retry of the
    // settings) destroys what was built and goes on to the caller.
    explicit TarnApplication(QApplication& application);
    ~TarnApplication() override;
    TarnApplication(const TarnApplication&) = delete;
    TarnApplication& operator=(const TarnApplication&) = delete;

    static TarnApplication& instance() { return *mInstance; }
    static TarnApplication* pInstance() { return mInstance; }

    // Owned objects ------------------------------------------------------------------------------
    AppSettings& settings() const { return *mSettings; }
    AppSettings& slicerSettings() const { return *mSettings; }
    GeneralSettings& generalSettings() const;
    ApplicationView* view() const { return mView; }
    KeyboardHandler& keyboardHandler() const { return *mKeyboardHandler; }
    SceneHandler& sceneHandler() const { return *mSceneHandler; }
    // Hover tint and click selection in the 3D view.
    SelectionHandler& selectionHandler() const { return *mSelectionHandler; }
    // The brush cursor of the brush tools, and the import of files dragged onto the window.
    BrushHandler& brushHandler() const { return *mBrushHandler; }
    DropHandler& dropHandler() const { return *mDropHandler; }
    ApplicationServices& services() const { return *mServices; }
    AsyncTaskManager& asyncTaskManager() const { return *mTaskManager; }
    ProjectLoader& projectLoader() const { return *mProjectLoader; }
    MessagePopupModel& messagePopup() const { return *mMessagePopup; }
    // The QML registration, the root-context properties and the page model.
    AppQmlModels& qmlModels() const { return *mQmlModels; }
    // Null before the interface models are made and after they are gone.
    AppQmlModels* qmlModelsIfAny() const { return mQmlModels; }
    // How the 3D view and the project tree show the project (null once the QML models are gone).
    ViewSettings* viewSettings() const;
    SlicerParameterDictionary& dictionary() const { return *mDictionary; }
    BindingDataCache& bindingDataCache() const { return *mBindingDataCache; }
    // The Prepare page's overrides editor over the working strategy's overrides.
    OverridesListModel* overridesListModel() const { return mOverridesListModel; }
    SlicerSettingParams& slicerSettingParams() const { return *mWorkingStrategy; }
    QApplication& QtApp() const { return mQtApp; }
    UpdateManager& updater() const { return *mUpdater; }
    // The About and update popups' model and the settings dialog's.
    AboutMenuModel& aboutMenuModel() const { return *mAboutMenuModel; }
    SettingsDialog& settingsDialog() const { return *mSettingsDialog; }
    const std::string& appVersion() const { return mAppVersion; }

    // The copy, cut, paste and delete target (not owned; null: those commands do nothing). The
    // application installs its own, backed by the services' project operations.
    void setSelectionEditing(SelectionEditing* editing) { mSelectionEditing = editing; }

    // Settings -----------------------------------------------------------------------------------
    // Loads the settings folder (empty: the application data folder's "settings").
    void loadSettings(const std::string& path);
    bool saveSettings(const std::string& path, bool appSettingsOnly);
    void actualizeSettings(bool flag);
    // Turn an easy (smart) strategy's values into overrides of the expert strategy target, in the
    // working strategy.
    void duplicateEasyStrategy(const std::string& source, const std::string& target);
    void duplicateSmartStrategy(const std::string& source, const std::string& target);
    SlicerModeHandler& slicerModeHandler() const { return *mSlicerModeHandler; }
    // The easy and smart panels and the registry take the working strategy's strategies.
    void discoverStrategies();
    void storeSettings() const override;
    void updateFromSettings() override;
    const std::string& lastProjectPath() const { return mLastProjectPath; }
    const std::string& lastProjectDir() const { return mLastProjectDir; }
    const std::string& lastImportModelDir() const { return mLastImportModelDir; }
    const std::string& lastExportModelDir() const { return mLastExportModelDir; }
    void setLastProjectDir(const std::string& folder) { mLastProjectDir = folder; }
    void setLastImportModelDir(const std::string& folder) { mLastImportModelDir = folder; }
    void setLastExportModelDir(const std::string& folder) { mLastExportModelDir = folder; }

    // Whether the user allowed usage statistics and reports (answered yes and the switch is on).
    bool statisticsConsent() const;
    // Whether automatic update checks are allowed (answered and the switch is on).
    bool autoUpdateConsent() const;
    std::string reportServiceAddress() const;
    std::string updateServiceAddress() const;
    std::string dumpServiceAddress() const;
    // Asks the one-time consent question when a report, update or dump service is configured and
    // it was not answered; true when it was asked.
    bool askStatisticsConsent();

    // Life cycle ---------------------------------------------------------------------------------
    // Restores the window's geometry and shows it; start-up goes on when the first frame comes.
    void startup();
    // The start-up after the window was first drawn: the default project, the command line (its
    // project, else the last project; its models, first G-code and settings packs), then the end
    // of the start-up (at once, or when the started project load reports).
    void handleOnViewShown();
    void handleOnViewShown(const QStringList& arguments);
    // Update checks run only with consent and a configured update service; a newer version is
    // downloaded and, after the event loop, installed (installAnyUpdates).
    void checkAutoUpdates();
    void checkForUpdates();
    // The user asked (the About menu): the service is asked also while automatic updates are off.
    void checkForUpdatesOnRequest();
    void installAnyUpdates();
    // The automatic-update switch of the general settings changed.
    void onGeneralSettings_enableAutoUpdateChanged(const QVariant& value);
    void clear();
    // Deletes the owned objects in a fixed order; a second call does nothing.
    // Builds the G-code page's ribbon and binds its groups to the G-code handler both ways.
    void connectGCodeRibbon();
    void cleanup();
    bool startupFinished() const { return mStartupFinished; }
    // Milliseconds from the process start to the first drawn frame (0 before).
    qint64 startupMilliseconds() const { return mStartupMilliseconds; }

    // Project commands ---------------------------------------------------------------------------
    void newProject(const std::string& name);
    Q_INVOKABLE void onNewProject();
    // Whether closing or replacing the project loses work: a change (an undo step or a new name)
    // since the project was created, loaded or saved, or objects in a project that was never saved.
    bool hasUnsavedChanges() const;
    bool hasLoadedProject() const;
    // Asks whether to save first; false when the asking command must stop.
    bool execUnsavedProjectPopup(const QString& title, const QStringList& buttons, int cancelIndex);
    int showGeneralMessagePopup(const QString& title, const QString& message, const QStringList& buttons,
                                const QString& icon = QString());
    // Saves the project to its own file; false when nothing was written.
    bool saveProject();
    // Saves the project under the path and, on success, remembers it as the last project.
    bool saveAsProject(const std::string& path);
    // Starts loading the project file; false (and nothing changed) when the file does not exist.
    // A load that cannot be started reports projectLoaded(false, autoLoaded) at once.
    bool openProject(const std::string& path, bool autoLoaded);
    // The end of a project load, also of a failed one.
    void onProjectLoaded(bool result, bool autoLoadedProject);
    // The printer the opened project was saved for: an installed one is made active at once; one
    // that is not installed is told once the start-up has ended and no popup, wizard, import or load
    // is under way, with the offer to add it when the program has it among its printers.
    void takeUpProjectPrinter(const ProjectPrinterRecord& printer);
    // Where projects are opened and saved (a build without project files refuses both).
    ProjectFileAccess& projectFileAccess() const { return *mProjectFileAccess; }
    void setProjectFileAccess(std::unique_ptr<ProjectFileAccess> access);
    // The same, under the name the project loader's callers use.
    bool saveProjectAs(const std::string& path) { return saveAsProject(path); }
    // The window's close request: asks its question and ends the program. While a project save
    // runs, the request waits for the save's end (its progress popup stays) and is taken up then.
    Q_INVOKABLE void onCloseClicked();
    void onClosing();
    QString titleText() const;
    QString projectName() const;
    void setProjectName(const QString& name);

    // View and edit commands ---------------------------------------------------------------------
    // Frames the selection (the whole project when nothing is selected; on the G-code page the
    // first visible G-code object) and the trays of the selection (all trays; the whole project
    // on the design page) with the camera.
    void onFitSelectionToScreen();
    // Frames the objects as "Fit selection" frames the selection.
    void fitObjectsToScreen(const DynamicArray<ProjectObject*>& objects);
    // Whether a page's first view after an import or a slice still waits to be framed.
    bool firstViewFramingPending() const;
    // The rectangle that the active page's visible models cover in the 3D view's layer (x, y from
    // the top left): where a panel floating over the view keeps off the print. Empty without
    // models, or where one lies behind the camera.
    Q_INVOKABLE QRectF modelsRectInView() const;
    void onHomePressed();
    // Announces setFocusToActiveTool while a tool is active.
    void onSetFocusToActiveTool();
    Q_INVOKABLE void onUndo();
    Q_INVOKABLE void onRedo();
    Q_INVOKABLE void onCopySelectedToClipBoard();
    Q_INVOKABLE void onCutSelectedToClipBoard();
    Q_INVOKABLE void onPasteSelectedFromClipboard();
    Q_INVOKABLE void onRemoveSelected();
    Q_INVOKABLE void onSelectAll();
    Q_INVOKABLE void onDeselectAll();
    Q_INVOKABLE void onChangePageToDesign();
    Q_INVOKABLE void onChangePageToPrepare();
    Q_INVOKABLE void onChangePageToGCode();
    // Both go through the page model: its page change makes that page's project the active one. A
    // page number outside 0 to 2 is logged and changes nothing.
    Q_INVOKABLE void setActivePageNumber(int page);
    void setActivePage(PageType::Type page);
    Q_INVOKABLE void onUIEscapePressed();
    Q_INVOKABLE void onUIEnterPressed();
    Q_INVOKABLE void setActiveFocus();
    // The window's drop area: a drag of files entering (accepted when it returns true), moving,
    // leaving and dropping. A tree row passes its object as the target.
    Q_INVOKABLE bool onDropAreaEntered(const QVariant& urls);
    bool onDropAreaEntered(const QVariant& urls, ProjectObject* dropTarget);
    Q_INVOKABLE void onDropAreaMoved(float x, float y);
    Q_INVOKABLE void onDropAreaExited();
    void onDropAreaExited(ProjectObject* oldDropTarget);
    Q_INVOKABLE void onDropAreaHandle();
    // Opens a web or mail link (http, https, mailto) in the system's browser; any other link is
    // refused and logged.
    Q_INVOKABLE void openUrl(const QString& url);
    // Where accepted links go instead of the browser (tests); null: the browser.
    void setUrlOpener(std::function<void(const QUrl&)> opener) { mUrlOpener = std::move(opener); }
    // The settings dialog on its general page.
    Q_INVOKABLE void onOpenSettings();
    int activePage() const;
    bool canUndo() const;
    bool canRedo() const;

    // Slicing ------------------------------------------------------------------------------------
    // The name of the one slice task.
    static constexpr const char* SliceTaskName = "Slice async task";
    // Slices every tray of the prepare project in turn on the slice task and hands each tray's
    // printer and commands to the G-code page; the G-code page is shown when all are done and one
    // of them got G-code. The warnings of the trays it did not slice are shown together once the
    // run has ended. Nothing while a slice runs. GUI thread.
    void slice(bool detailedDebug);
    Q_INVOKABLE void emitSlice();
    void onSlice();
    // Hands one tray's result to the G-code page, which takes the printer and the commands over by
    // move (GUI thread, while the slicing thread waits).
    void onSliceTaskFinished(tarn::app::PrinterObject& preparePrinter, tarn::slicer::FdmPrinter<float>& printer,
                             tarn::slicer::PrinterCommands& printerCommands);
    // A tray the slice gave no G-code (nothing to print on it, or refused): its G-code page drops
    // what an earlier slice gave it and carries the note (GUI thread, while the slicing thread
    // waits).
    void onSliceGaveNoGCode(tarn::app::PrinterObject& preparePrinter, tarn::app::PrinterObject::GCodeNote note);
    void onSliceFinished();
    // The automatic supports of the easy and smart strategies that ask for them.
    void autoGenerateSupports();
    void generateSupportFor(const std::string& strategy);
    // Offers, per strategy, to switch per-mesh slicing off for the support and contour meshes when
    // their count exceeds the general limit; false when the user stops the slice. Runs on the slice
    // worker (its questions and the settings it writes go through the GUI thread) or on the GUI
    // thread.
    bool checkAsynchronousSliceCount(slicer::SlicerImpl<slicer::FdmPrinter<float>>& slicer);

    // Files ----------------------------------------------------------------------------------------
    AppFileOperations& fileOperations() const { return *mFileOperations; }
    RecentFilesModel& recentFiles() const { return *mRecentFiles; }
    // Imports one model file on a task of its own ("Import model " and the file's base name); the
    // record reaches onModelImported on the GUI thread. A null parent means the active project
    // (the prepare project when the G-code page is active). Always true.
    bool importModelAsync(const std::string& path, ProjectObject* parent, bool showProgress);
    // The same; the object the import will hand back in its record.
    ProjectObject* startModelImport(const std::string& path, ProjectObject* parent, bool showProgress);
    void onModelImported(const ModelImportData& record);
    // Finishes a complete batch: failed files reported and deleted, repair, unit check, common
    // placement, one undo step, selection. The batch is left with its records (the caller clears).
    void onAllModelsImported(DynamicArray<ModelImportData>& batch, ProjectObject* parent);
    void repairImportedModels(DynamicArray<ModelImportData>& batch);
    // Repairs the records' triangles as decided and makes their meshes on a task of its own (with
    // the progress popup when one of them shows it), turning the event loop until it is through.
    void repairAside(const DynamicArray<ModelImportData*>& waiting, bool split);
    void checkImportedModelsScale(const DynamicArray<ModelImportData*>& loaded);
    // Reads and parses a G-code file on a task; the result reaches onGCodeImported.
    bool importGCodeAsync(const std::string& path, bool unused);
    void onGCodeImported(const GCodeImportData& record);
    // Writes the objects' meshes, each placed by its absolute transform and turned to z-up, into
    // one file chosen by the path's extension. Copies of the meshes and transforms are taken here;
    // false when a task of that name still runs.
    bool exportModelAsync(const DynamicArray<ProjectObject*>& objects, const std::string& path, bool unused);
    void onModelExported(const QString& path);

    // G-code export ---------------------------------------------------------------------------------
    // The G-code page's export targets, the address popup of network uploads and the upload task.
    PrinterInterfaceModel& printerInterfaceModel() const { return *mPrinterInterfaceModel; }
    PrinterInterfaceURLPopupModel& printerAddressPopup() const { return *mPrinterAddressPopup; }
    GCodeUploads& gcodeUploads() const { return *mGCodeUploads; }
    // Sends the G-code of the printer data through the interface of that name of each one's printer
    // (those without it are skipped), with progress and outcome in the progress popup; returns once
    // every upload has started. A folder export announces the written file (gcodeExported).
    void uploadGCodeAsync(const DynamicArray<PrinterData*>& printers, const std::string& interfaceName);
    // A G-code file was written: it goes to the recent files.
    void onGCodeExported(const QString& path);

    // Settings commands ------------------------------------------------------------------------------
    static constexpr const char* SettingsPackVersion = "1.2.0.125";
    // Imports the settings packs and shows one list of what each entry brought.
    void importSettingFiles(const DynamicArray<std::string>& paths);
    // Shows the entries that came with a remark; nothing when none did.
    void showImportSettingWarnings(const std::map<std::string, std::string>& messages);
    // Asks whether a printer brought in by a pack may keep the command it would run.
    bool confirmImportedCommand(const std::string& printerName, const std::string& command);
    void resetSettings();
    void onSettings_actSettingChanged(AppSettingType type, const std::string& name);
    // The active printer setting changed: every G-code printer takes it and the G-code page is
    // counted and coloured again, then the trays are laid out for it.
    void onSettingsPrinterChanged(const slicer::FdmPrinter<float>& printer);
    // The same for the printer page's notices that name a component (and a head).
    void onSettingsPrinterChanged2(const slicer::FdmPrinter<float>& printer, const std::string& name);
    void onSettingsPrinterChanged3(const slicer::FdmPrinter<float>& printer, const std::string& name, int head);
    // The Prepare page's overrides editor, published to QML and following the strategy registry.
    void createOverridesListModel();
    // The prepare page's strategy strip and the object context menu with its combos, published.
    void createObjectContextModels();
    void destroyOverridesListModel();
    // The pages of the settings dialog, published to QML; built after the settings loaded and
    // destroyed before they load again.
    void createSettingsPages();
    void destroySettingsPages();
    void createPrinterPageAndConfigurator(const SettingsPageHost& host);
    // The strategy, preference and shortcut pages, with what they ask of the application.
    void createOwnSettingsPages(SettingsPageHost host);
    // The page of the setting type, or null.
    SettingsPageModel* settingsPage(AppSettingType type) const;
    PrinterSettingsPageModel* printerSettingsPage() const;
    // The printer configurator of the prepare page; null while no settings are loaded.
    PrinterConfigModel* printerConfigModel() const { return mPrinterConfig; }
    SettingsWizard* settingsWizard() const { return mSettingsWizard; }
    // Opens the settings dialog on the type's page with the named setting selected (none: as it was).
    void showSettingsDialogWithSettingSelected(AppSettingType type, const std::string& name);
    // The same for the entry that a component's instance id names (a priority warning's).
    void showSettingsDialogForInstance(AppSettingType type, const std::string& instanceId);
    // Whether the project may be saved without asking: the strategy saved with it is the one it
    // brought, or equal to it.
    bool isSafeToSaveEmbeddedProfile();

    // Wizards ---------------------------------------------------------------------------------------
    void onStartStartupWizard();
    void onStartQuickStartTutorial();
    Q_INVOKABLE void showStrategyWizard();
    void onStartStrategyWizard();
    // What shows a wizard (the settings wizard); without one a launch is only logged.
    void setWizardRunner(std::function<int(const WizardShowParams&)> runner) { mWizardRunner = std::move(runner); }
    const std::function<int(const WizardShowParams&)>& wizardRunner() const { return mWizardRunner; }

    bool isAppBlocked() const { return mBlocked; }
    void setAppBlocked(bool blocked);
    bool active() const { return mActive; }

Q_SIGNALS:
    void titleTextChanged(QString title);
    void projectNameChanged(QString name);
    void projectCreated();
    void projectActivated();
    void treeViewRequestPause(bool pause, bool updateModelOnResume);
    void isAppBlockedChanged(bool blocked);
    void activeChanged(bool active);
    void setFocusToActiveTool();
    void willUpdateOnClose(bool willUpdate);
    void activePageChanged(int page);
    void undoStateChanged();
    // The active tool is to stop: applying (true) or cancelling (false) its change. The tools
    // connect here.
    void stopActiveToolRequested(bool apply);
    // Start-up has finished: the window was shown and the default project exists.
    void startupCompleted();
    // The slice button (queued to slice).
    void signalSlice(bool detailedDebug);
    // One tray is sliced: emitted on the slicing thread, handed over blocking.
    void sliceTaskFinished(tarn::app::PrinterObject& preparePrinter, tarn::slicer::FdmPrinter<float>& printer,
                           tarn::slicer::PrinterCommands& printerCommands);
    // Every tray is sliced.
    void sliceFinished();
    // Import and export results, emitted on the workers and delivered on the GUI thread.
    void modelImported(tarn::app::ModelImportData record);
    void gcodeImported(tarn::app::GCodeImportData record);
    void modelExported(QString path);
    // A G-code upload through a folder interface wrote this file (emitted on the upload's thread).
    void gcodeExported(QString path);
    // A project load ended (also one that could not start).
    void projectLoaded(bool result, bool autoLoaded);
    void showStrategyWizardQueued();

private:
    void initStatistics();
    // What the hover handlers and object pickers reach of the program.
    void installPickingContext();
    std::string textSetting(const char* key) const;
    void createOwnedObjects();
    void loadSettingsWithRetry();
    void publishToQml();
    void connectViewSettings();
    void connectSignals();
    void disconnectProjectSignals();
    void onProjectActivated();
    // The page model's page change: the project of the new page becomes the active project.
    void onPageChanged(Page* previous, Page* next);
    // The design page's first view after an import: the imported objects that are still there,
    // framed; nothing changes where none is.
    void frameFirstDesignView(const DynamicArray<ProjectObject*>& imported);
    // The view was just framed by `frame` on the shown page: a resize frames it so again while the
    // camera stays.
    void keepFraming(std::function<void()> frame);
    void onViewShown();
    void onProjectNameChanged(const std::string& name);
    void onStartupFinished();
    // One message per argument of the command line that named nothing the program could open.
    void showCommandLineProblems(const QStringList& problems);
    // The question or message about the opened project's printer that is not installed; only while
    // that load (the count of takeUpProjectPrinter calls when it was asked for) is the latest and its
    // project is the open one: a project opened or started meanwhile drops it.
    void askForProjectPrinter(std::uint64_t load, const std::string& projectPath, const ProjectPrinterRecord& printer);
    // Whether a question may be shown now: the start-up has ended and no popup, wizard, import,
    // load or progress is under way.
    bool quietForQuestion() const;
    // The start-up from the command line's models on (handleOnViewShown).
    void continueStartupWithTheCommandLine(const AppCommandLineParams& params, QStringList problems);
    void runWizard(const WizardShowParams& params);
    // Hands the settings wizard what the quick start guide's pages reach of the window.
    void installQuickStartHost();
    // Hands the settings wizard what the strategy wizard's pages reach of the application.
    void installStrategyWizardHost();
    // The task manager's name for a new task based on the name: the name itself, or with " (2)",
    // " (3)" ... while that is taken.
    std::string uniqueTaskName(const std::string& name) const;
    void applicationStateChanged(Qt::ApplicationState state);
    void focusScene();
    // The keyboard to the main window's own item: no field has it, nor the 3D view.
    void focusNoField();
    void onFocusChanged(bool hasFocus);
    void applyCameraControlMode();
    void loadSharedSceneImages();
    void stopActiveTool(bool apply);
    // The active tool of the shown page, or null.
    TarnTool* activeTool() const;
    // Before a save: the active tool's work is committed, the tool staying with its panel when it
    // can apply in place, ended with Apply otherwise; the commit is closed into a step at once, so
    // that the save counts it as saved.
    void commitActiveToolWork();
    // A file command fired from a text field: the field lets go of the keyboard (taking or refusing
    // what was typed) to the window, never to the 3D view, and what the active tool queued to commit of it is committed and closed into
    // a step, so that the command finds the value in the project and among the undo steps.
    void leaveFieldForCommand();
    template <typename Step>
    void undoStep(Step step);
    // Leaves the text field that has the keyboard and ends the active tool (not while a dialog
    // stands over the window: the tool behind it is no change of the dialog's); the field, noted
    // in the result, gets the keyboard back once the step is undone or redone (giveBackField).
    FieldKeyboardReturn stopActiveToolForUndo();
    void giveBackField(FieldKeyboardReturn& field);
    // Connects every keyboard action to its command (once; connecting again changes nothing),
    // and takes the connections away before the receivers go.
    void connectKeyboardActions();
    void disconnectKeyboardActions();
    // The project as it is now counts as saved: created, loaded or written.
    void markProjectUnmodified();
    // Whether the project's undo steps or its name differ from when it was last marked unmodified.
    bool projectChangedSinceMark() const;
    // Announces the active settings again, so that what shows them follows (a project was opened,
    // the start-up ends). Their receivers adjust the project to settings it already had (the trays
    // are packed anew for the printer they were packed for, and the packing's rounding moves a
    // model by a fraction of a micrometre): that is no change anybody made, so a project that was
    // unmodified before stays so.
    void announceKeepingProjectUnmodified(const std::function<void()>& announce);
    // After a save: the project's strategy in the settings is the one the file now carries.
    void keepSavedProjectStrategy();
    // Runs a project save, counted as running while it lasts; a close request that came meanwhile
    // is taken up on a later turn of the event loop, once the save's callers are done.
    bool runProjectSave(const std::function<bool()>& save);
    // The close request that waited for a save: the program ends when the save left nothing
    // unsaved, and asks its close question when it did (a failed save).
    void closeAfterSave();
    void endProgram();
    // Runs the function on the GUI thread: at once there, else by a blocking queued call that holds
    // only the calling thread.
    void callOnGuiThread(const std::function<void()>& function);
    bool headAssignmentAccepted();
    // Whether any tray holds a model the slice would take.
    bool anythingToSlice() const;
    // Lets a running slice end (cancelled), serving its calls to the GUI thread meanwhile.
    void stopRunningSlice();
    void onSliceTaskEnded(const QString& taskName);
    void onSliceTaskFailed(const QString& taskName, const QString& message);
    // The warnings of the run so far, as one message, and none left.
    QString takeSliceWarnings();
    friend class SliceRun;

    static TarnApplication* mInstance;

    QApplication& mQtApp;
    std::string mAppVersion;
    std::string mLastProjectPath;
    std::string mLastProjectDir;
    std::string mLastImportModelDir;
    std::string mLastExportModelDir;
    bool mActive = false;
    bool mBlocked = false;
    bool mStartupFinished = false;
    bool mStartupAnnounced = false;
    // While handleOnViewShown runs, and while a project it opened is still loading: the start-up
    // finishes once, after both.
    bool mStartupSequenceRunning = false;
    bool mStartupLoadPending = false;
    // Whether the end of the current start-up ran (it runs once per start).
    bool mStartupEnded = false;
    qint64 mStartupMilliseconds = 0;
    // The undo steps and the name of the project when it was last created, loaded or saved.
    std::size_t mSavedUndoDepth = 0;
    // The serial of the step on top of the undo stack when the project was last saved or loaded.
    std::uint64_t mSavedUndoTop = 0;
    // How many loaded projects' printers were taken up (takeUpProjectPrinter).
    std::uint64_t mProjectPrinterLoads = 0;
    std::string mSavedProjectName;
    // Project saves under way (a save's nested event loop may run a command that saves), and
    // whether a close request came during one of them.
    int mSavesRunning = 0;
    bool mCloseAfterSave = false;

    SlicerSettingParams* mWorkingStrategy = nullptr;
    KeyboardHandler* mKeyboardHandler = nullptr;
    FirstModelFrame* mFirstModelFrame = nullptr;
    SceneShownWatch* mSceneShownWatch = nullptr;
    FirstViewFraming* mFirstViews = nullptr;
    SceneHandler* mSceneHandler = nullptr;
    SelectionHandler* mSelectionHandler = nullptr;
    BrushHandler* mBrushHandler = nullptr;
    DropImportCommands* mDropCommands = nullptr;
    DropHandler* mDropHandler = nullptr;
    AppSettings* mSettings = nullptr;
    QNetworkAccessManager* mNetworkAccessManager = nullptr;
    UpdateManager* mUpdater = nullptr;
    UpdateHooks* mUpdateHooks = nullptr;
    ApplicationView* mView = nullptr;
    PointerWatch* mPointerWatch = nullptr;
    ApplicationServices* mServices = nullptr;
    // While a dialog stands over the window, undo and redo take back only its own changes.
    DialogUndoScope* mDialogUndo = nullptr;
    MessagePopupModel* mMessagePopup = nullptr;
    AppQmlModels* mQmlModels = nullptr;
    SlicerModeHandler* mSlicerModeHandler = nullptr;
    StrategySummaryModel* mStrategySummary = nullptr;
    AsyncTaskManager* mTaskManager = nullptr;
    ProjectLoader* mProjectLoader = nullptr;
    SlicerParameterDictionary* mDictionary = nullptr;
    BindingDataCache* mBindingDataCache = nullptr;
    OverridesListModel* mOverridesListModel = nullptr;
    DictionaryValueFormatter* mValueFormatter = nullptr;
    ProjectSelectionEditing* mProjectEditing = nullptr;
    SelectionEditing* mSelectionEditing = nullptr;
    RecentFilesModel* mRecentFiles = nullptr;
    AppFileOperations* mFileOperations = nullptr;
    PrinterInterfaceModel* mPrinterInterfaceModel = nullptr;
    PrinterInterfaceURLPopupModel* mPrinterAddressPopup = nullptr;
    GCodeUploads* mGCodeUploads = nullptr;
    std::unique_ptr<ProjectFileAccess> mProjectFileAccess;
    std::function<int(const WizardShowParams&)> mWizardRunner;
    std::function<void(const QUrl&)> mUrlOpener;
    AboutMenuModel* mAboutMenuModel = nullptr;
    SettingsDialog* mSettingsDialog = nullptr;
    // The settings dialog's pages by setting type (owned).
    std::map<AppSettingType, SettingsPageModel*> mSettingsPages;
    PrinterConfigModel* mPrinterConfig = nullptr;
    // The settings wizard of the pages' add buttons; built and dropped with the pages.
    SettingsWizard* mSettingsWizard = nullptr;
    QList<QMetaObject::Connection> mConnections;
    // The slicer of the running slice, reached by the progress popup's Cancel.
    std::shared_ptr<RunningSlicer> mRunningSlice;
    // What the running slice tells once it has ended: a warning per tray it did not slice, and
    // whether a tray got G-code (GUI thread). A slice the program stops as it ends tells nobody.
    QStringList mSliceWarnings;
    bool mSliceGaveGCode = false;
    bool mSliceStopped = false;
};

} // namespace tarn::app
