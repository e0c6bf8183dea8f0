/*
 * Builds the three page projects, attaches one of them at a time as the handler's child, and
 * empties or refills them together when a project is started, read or adopted. Page changes go
 * through setActiveProject(), which also moves the application's selection connection to the new
 * page. The paths that replace content either call reset() first or hand the handler to a
 * deserializer, and reading and adopting end in showActivePageOnly(). Name, path and default flag
 * belong to the project as a whole, so reset() drops them with the pages' objects.
 */
#include "tarnAppCore/project/ProjectHandler.h"

#include <exception>

#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectSerialization.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

// Each later page is constructed with a reference to the one before it, so the members must stay
// declared in the order design, prepare, G-code: initialisation follows declaration order, not the
// order written here.
ProjectHandler::ProjectHandler(ApplicationServices& application)
    : ProjectBase(-1), mApplication(application), mDesignProject(new DesignProject(application)),
      mPrepareProject(new PrepareProject(application, *mDesignProject)),
      mGCodeProject(new GCodeProject(application, *mPrepareProject))
{
    mProjects = {mDesignProject, mPrepareProject, mGCodeProject};
    for (ProjectBase* page : mProjects)
        page->setVisible(false);
    // Needs all three pages built, because activation also notifies the G-code page.
    setActiveProject(mDesignProject);
    mProjectChanged.connect<&ApplicationServices::onTarnProjectChanged>(&mApplication);
    mSelectionChanged.connect<&ApplicationServices::onTarnProjectSelectionChanged>(&mApplication);
    for (ProjectBase* page : mProjects)
        page->mProjectChanged.connect<&ApplicationServices::onTarnProjectChanged>(&mApplication);
}

// The signals are disconnected before clear(), so emptying the pages sends nothing through them to
// the application. The pages are then deleted in reverse order of construction, each before the
// page it refers to.
ProjectHandler::~ProjectHandler()
{
    for (ProjectBase* page : mProjects)
        page->mProjectChanged.disconnect<&ApplicationServices::onTarnProjectChanged>(&mApplication);
    mProjectChanged.disconnect<&ApplicationServices::onTarnProjectChanged>(&mApplication);
    mSelectionChanged.disconnect<&ApplicationServices::onTarnProjectSelectionChanged>(&mApplication);
    clear();
    delete mGCodeProject;
    delete mPrepareProject;
    delete mDesignProject;
}

void ProjectHandler::setActiveProject(ProjectBase* project)
{
    // Returning for the page already active keeps its selection signal from being connected a
    // second time.
    if (!onTreeThread("ProjectHandler::setActiveProject") || project == nullptr || project == mActiveProject)
        return;
    if (mActiveProject != nullptr) {
        mActiveProject->setParent(nullptr);
        mActiveProject->setVisible(false);
        mActiveProject->mSelectionChanged.disconnect<&ApplicationServices::onTarnProjectSelectionChanged>(&mApplication);
    }
    mActiveProject = project;
    project->setParent(this);
    project->setVisible(true);
    project->applySelection();
    project->mSelectionChanged.connect<&ApplicationServices::onTarnProjectSelectionChanged>(&mApplication);
    mGCodeProject->onProjectActivated(project);
}

void ProjectHandler::onPageActivated(PageType::Type page)
{
    // The page value is an index into mProjects: 0 design, 1 prepare, 2 G-code. A negative value,
    // or 3 and above, leaves the active page as it is.
    if (page >= 0 && static_cast<std::size_t>(page) < mProjects.size())
        setActiveProject(mProjects[static_cast<std::size_t>(page)]);
}

void ProjectHandler::reset()
{
    if (!onTreeThread("ProjectHandler::reset"))
        return;
    mProjectPath.clear();
    mProjectName.clear();
    mIsProjectNameDefault = true;
    // Emptied from the last page back to the first, against the direction in which the pages refer
    // to each other.
    mGCodeProject->clear();
    mPrepareProject->clear();
    mDesignProject->clear();
    mGCodeProject->setExpanded(true);
    mPrepareProject->setExpanded(true);
    mDesignProject->setExpanded(true);
}

void ProjectHandler::newProject(const std::string& name)
{
    reset();
    // reset() has just emptied the stored name, so a new project called "A" is announced even when
    // the previous one was also "A"; only an empty name passes unannounced.
    setProjectName(name);
    mPrepareProject->createDefaultObjects();
    mGCodeProject->onProjectCreated();
}

void ProjectHandler::setProjectName(const std::string& name)
{
    if (name == mProjectName)
        return;
    mProjectName = name;
    mApplication.emitProjectNameChanged(name);
}

void ProjectHandler::showActivePageOnly()
{
    for (ProjectBase* page : mProjects)
        page->setVisible(page == mActiveProject);
    if (mActiveProject != nullptr)
        mActiveProject->applySelection();
}

void ProjectHandler::deserializeFrom(DeserializerBase& deserializer)
{
    if (!deserializer.deserialize(*this, mApplication.sequenceIdHandler())) {
        reset();
        setProjectName("Default project");
        mPrepareProject->createDefaultObjects();
    }
    showActivePageOnly();
}

bool ProjectHandler::deserializeFromZip(DeserializerBase& deserializer, const std::string& path)
{
    if (path.empty())
        return false;
    try {
        if (!deserializer.deserialize(*this, mApplication.sequenceIdHandler())) {
            spdlog::error("Deserialize Project failed");
            return false;
        }
        showActivePageOnly();
        // Stored only once reading has succeeded, so a failure keeps the previous path.
        mProjectPath = path;
        return true;
    } catch (...) {
        spdlog::error("Deserialize Project failed");
        return false;
    }
}

void ProjectHandler::adoptProject(LoadedProject& loaded, const std::string& path)
{
    if (!onTreeThread("ProjectHandler::adoptProject"))
        return;
    reset();
    const auto moveChildren = [](ProjectBase& from, ProjectBase& to) {
        std::vector<ProjectObject*> children;
        // The children are collected first because setParent() changes the child list that
        // for_each_child() walks.
        from.for_each_child([&](ProjectObject* child) { children.push_back(child); });
        const bool resolving = to.nameResolvingEnabled();
        // Name resolving is off during the move so that objects keep their stored names; the
        // page's previous setting is put back afterwards.
        to.setNameResolvingEnabled(false);
        for (ProjectObject* child : children)
            child->setParent(&to);
        to.setNameResolvingEnabled(resolving);
        to.setExpanded(from.expanded());
    };
    moveChildren(*loaded.design, *mDesignProject);
    PrinterObject* defaultTray = loaded.prepare->defaultPrinter();
    // The loaded page gives up its default tray before the objects move, and the handler's page
    // receives it only once the tray is among its own children.
    loaded.prepare->setDefaultPrinter(nullptr);
    moveChildren(*loaded.prepare, *mPrepareProject);
    mPrepareProject->setDefaultPrinter(defaultTray);
    setProjectName(loaded.name);
    // Name, flag and path are set after reset(), which would otherwise wipe them.
    mIsProjectNameDefault = loaded.nameDefault;
    mProjectPath = path;
    showActivePageOnly();
}

void ProjectHandler::onProjectLoaded()
{
    for (ProjectBase* page : mProjects)
        page->for_self_and_each([](ProjectObject* object) { object->setExpanded(true); });
    mGCodeProject->onProjectLoaded();
}

void ProjectHandler::onSelectedChanged(ProjectObject* object)
{
    ProjectBase::onSelectedChanged(object);
    if (mActiveProject != nullptr)
        mActiveProject->onSelectedChanged(object);
}

void ProjectHandler::clear()
{
    if (!onTreeThread("ProjectHandler::clear"))
        return;
    // The active page is detached before ProjectBase::clear() runs, since the handler owns the
    // pages through its own pointers. With the pointer null, a repeated call skips this step.
    if (mActiveProject != nullptr) {
        mActiveProject->setParent(nullptr);
        mActiveProject->mSelectionChanged.disconnect<&ApplicationServices::onTarnProjectSelectionChanged>(&mApplication);
        mActiveProject = nullptr;
    }
    mGCodeProject->clear();
    mPrepareProject->clear();
    mDesignProject->clear();
    ProjectBase::clear();
}

DynamicArray<ProjectObject*> ProjectHandler::flattenAllProjects() const
{
    DynamicArray<ProjectObject*> result;
    // for_each() leaves out the page itself, unlike for_self_and_each() in onProjectLoaded().
    for (ProjectBase* page : mProjects)
        page->for_each([&](ProjectObject* object) { result.push_back(object); });
    return result;
}

} // namespace tarn::app
