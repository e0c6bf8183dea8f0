#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "core/Signal.h"
#include "tarnAppCore/project/ObjectViewOptions.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/strategies/SequenceIdEntry.h"

namespace tarn::app {

class AppSettings;
class ClipBoard;
class DesignProject;
class GCodeProject;
class MessagePopupModel;
class MessagePopupParams;
class PrepareProject;
class ProjectBase;
class ProjectOperations;
class ProjectSelectionHandler;
class ProjectHandler;
class ProjectObject;
class SequenceIdHandler;
class SlicerSettingParams;
class UndoEngine;

// The application's services that the project tree reaches: the undo engine, the clipboard, the
// project handler with its page projects, the strategy registry (installed as the registry every
// slice job reads), the settings, the message popup and how the 3D view colours objects. It
// receives the project's change, selection and name notifications and re-announces them. One
// exists at a time (instance()); tests build their own, and the application will own it.
class ApplicationServices {
public:
    // Made in this order: undo engine, clipboard, project handler, registry, project operations,
    // selection capabilities.
    ApplicationServices();
    ApplicationServices(const ApplicationServices&) = delete;
    ApplicationServices& operator=(const ApplicationServices&) = delete;
    // Destroyed in the reverse order; the registry is uninstalled first.
    ~ApplicationServices();

    // The services object that exists, or null.
    static ApplicationServices* instance();

    UndoEngine& undoEngine() const { return *mUndoEngine; }
    ClipBoard& clipBoard() const { return *mClipBoard; }
    ProjectHandler& projectHandler() const { return *mProjectHandler; }
    SequenceIdHandler& sequenceIdHandler() const { return *mSequenceIdHandler; }
    ProjectOperations& projectOperations() const { return *mProjectOperations; }
    ProjectSelectionHandler& selectionHandler() const { return *mSelectionHandler; }
    // The page project on screen (null only while the handler is cleared).
    ProjectBase* project() const;
    DesignProject& designProject() const;
    PrepareProject& prepareProject() const;
    GCodeProject& gcodeProject() const;

    // The type of the page project on screen, -1 without one.
    int activeProjectType() const;
    // Shows the page of that project type (0 to 2; other values change nothing), through the page
    // activator when one is set.
    void activateProjectType(int projectType);
    // Makes the page's project the active project.
    void setActivePage(PageType::Type page);
    // What switches the window's page (the application's page model); null: the project alone.
    void setPageActivator(std::function<void(PageType::Type)> activator) { mPageActivator = std::move(activator); }

    // The settings, not owned; null until set.
    AppSettings* settings() const { return mSettings; }
    void setSettings(AppSettings* settings) { mSettings = settings; }

    // The strategy setting that slices use (the working copy of the active one), not owned; null
    // until set. Renaming, erasing and duplicating strategies edit its overrides.
    SlicerSettingParams* workingStrategy() const { return mWorkingStrategy; }
    void setWorkingStrategy(SlicerSettingParams* strategy) { mWorkingStrategy = strategy; }

    // Turns an easy or smart strategy's values into overrides of an expert strategy of another
    // name (the application's conversion); without one set, nothing is converted (logged).
    using StrategyConverter =
        std::function<void(const std::string& source, const std::string& target, SequenceId::StrategyType type)>;
    void setStrategyConverter(StrategyConverter converter) { mStrategyConverter = std::move(converter); }
    void convertStrategy(const std::string& source, const std::string& target, SequenceId::StrategyType type);

    // What decides how the 3D view shows objects and trays (the view settings), not owned; null:
    // objects show their design colours and trays keep their switches.
    const ObjectViewOptions* viewOptions() const { return mViewOptions; }
    void setViewOptions(const ObjectViewOptions* options) { mViewOptions = options; }
    bool canApplyDesignColors() const { return mViewOptions == nullptr || mViewOptions->canApplyDesignColors(); }
    bool canApplyStrategyColors() const { return mViewOptions != nullptr && mViewOptions->canApplyStrategyColors(); }
    bool canApplyHeadColors() const { return mViewOptions != nullptr && mViewOptions->canApplyHeadColors(); }
    // The trays of the active project take the view's bed, body and grid switches.
    void applyPrinterSettings() const
    {
        if (mViewOptions != nullptr)
            mViewOptions->applyPrinterSettings();
    }

    // The message popup, not owned; null until set.
    void setMessagePopup(MessagePopupModel* popup) { mMessagePopup = popup; }
    MessagePopupModel* messagePopup() const { return mMessagePopup; }
    // Shows a modal message and answers the pressed button's index; -1 when dismissed or when no
    // popup or no params are there. The undo engine's pending group stays open meanwhile.
    int showGeneralMessagePopup(const QString& title, const QString& text, const MessagePopupParams* params);

    // The user's (or a command's) name for the project: announced, and no longer a default one.
    void setProjectName(const std::string& name);

    // Receivers of the project handler's notifications.
    void onTarnProjectChanged(ProjectBase& project, ProjectObject& object, ProjectObject* oldParent,
                              ProjectObject* newParent);
    void onTarnProjectSelectionChanged(const ProjectBase& project, ProjectObject& object);
    void emitProjectNameChanged(const std::string& name);
    // The project tree view stops (true) and resumes (false) updating around a structural edit.
    void emitTreeViewRequestPause(bool pause) { treeViewRequestPause(pause); }
    // Asks for the settings to be written to their default place (the settings loader answers).
    void saveSettings() { settingsSaveRequested(); }

    Signal<void(ProjectBase&, ProjectObject&, ProjectObject*, ProjectObject*)> projectChanged;
    Signal<void(const ProjectBase&, ProjectObject&)> projectSelectionChanged;
    Signal<void(const std::string&)> projectNameChanged;
    Signal<void(bool)> treeViewRequestPause;
    Signal<void()> settingsSaveRequested;
    // An undo or redo put back the strategy setting that slices use: what shows it shows it anew.
    Signal<void()> strategySettingRestored;

private:
    std::unique_ptr<UndoEngine> mUndoEngine;
    std::unique_ptr<ClipBoard> mClipBoard;
    std::unique_ptr<ProjectHandler> mProjectHandler;
    std::unique_ptr<SequenceIdHandler> mSequenceIdHandler;
    std::unique_ptr<ProjectOperations> mProjectOperations;
    std::unique_ptr<ProjectSelectionHandler> mSelectionHandler;
    AppSettings* mSettings = nullptr;
    SlicerSettingParams* mWorkingStrategy = nullptr;
    MessagePopupModel* mMessagePopup = nullptr;
    const ObjectViewOptions* mViewOptions = nullptr;
    std::function<void(PageType::Type)> mPageActivator;
    StrategyConverter mStrategyConverter;
};

} // namespace tarn::app
