#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/ProjectBase.h"

namespace tarn::app {

class ApplicationServices;
class DesignProject;
class PrepareProject;
class GCodeProject;
struct LoadedProject;

// The root of the project tree and the owner of the design, prepare and G-code page projects.
// Exactly one page project, the one of the page on screen, is attached under it and visible. It
// keeps the project's name, file path and whether the name is still one the program chose, starts
// new projects, takes a project document, and forwards change and selection signals to the
// application.
class ProjectHandler : public ProjectBase {
public:
    explicit ProjectHandler(ApplicationServices& application);
    ~ProjectHandler() override;

    // Attaches the page project and detaches the previous one; the application's selection
    // receiver follows the attached page.
    void setActiveProject(ProjectBase* project);
    void onPageActivated(PageType::Type page);

    // Empties the pages and forgets name and path (nothing announced).
    void reset();
    // A fresh project: reset, the name announced, and the prepare page's first tray.
    void newProject(const std::string& name);
    // Announces a new name; an equal name changes nothing.
    void setProjectName(const std::string& name);
    void setProjectPath(const std::string& path) { mProjectPath = path; }

    // Reads the project document into the pages; a document that cannot be read leaves a fresh
    // project named "Default project" with its first tray.
    void deserializeFrom(DeserializerBase& deserializer) override;
    // Reads a project file. False for an empty path and when the document cannot be read (the
    // reader reports false or throws; "Deserialize Project failed" is logged): the file is not
    // taken as the project's, so nothing is ever saved over it in its place. True otherwise, with
    // the path stored.
    bool deserializeFromZip(DeserializerBase& deserializer, const std::string& path);
    // Makes the project read from a file the open one: the pages are emptied and take over the
    // loaded pages' objects (names as stored), the default tray, the name and the path; the loaded
    // pages are left empty. The registry is the caller's.
    void adoptProject(LoadedProject& loaded, const std::string& path);
    // Expands every object of every page.
    void onProjectLoaded();

    // The handler's own announcement, then the active page's.
    void onSelectedChanged(ProjectObject* object) override;
    // Detaches the active page and empties every page and the handler.
    void clear() override;

    // Every object below the three page projects, page by page, post-order within each.
    DynamicArray<ProjectObject*> flattenAllProjects() const;

    ProjectBase* activeProject() const { return mActiveProject; }
    DesignProject& designProject() const { return *mDesignProject; }
    PrepareProject& prepareProject() const { return *mPrepareProject; }
    GCodeProject& gcodeProject() const { return *mGCodeProject; }
    const DynamicArray<ProjectBase*>& projects() const { return mProjects; }
    bool isProjectNameDefault() const { return mIsProjectNameDefault; }
    void setProjectNameDefault(bool isDefault) { mIsProjectNameDefault = isDefault; }
    const std::string& projectPath() const { return mProjectPath; }
    const std::string& projectName() const { return mProjectName; }

private:
    void showActivePageOnly();

    ApplicationServices& mApplication;
    ProjectBase* mActiveProject = nullptr;
    DesignProject* mDesignProject;
    PrepareProject* mPrepareProject;
    GCodeProject* mGCodeProject;
    DynamicArray<ProjectBase*> mProjects;
    bool mIsProjectNameDefault = true;
    std::string mProjectPath;
    std::string mProjectName;
};

} // namespace tarn::app
