/*
 * Owns the services around the project tree and ties their lifetimes together. The constructor
 * publishes the object through a global pointer, builds the services in dependency order and
 * installs its strategy registry; the destructor undoes this while the objects still needed are
 * alive. Page requests go through the optional activator or straight to the project handler, whose
 * active project then answers project(). Notifications arrive as plain calls and leave as signals.
 */
#include "tarnAppCore/project/ApplicationServices.h"

#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/strategies/StrategyRegistry.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {

namespace {
ApplicationServices* gInstance = nullptr;
} // namespace

ApplicationServices::ApplicationServices()
{
    TARN_ASSERT(gInstance == nullptr, "a second services object replaces the first");
    // Set before the services are built, so instance() already answers while their constructors
    // run, although the members created later are still null then.
    gInstance = this;
    mUndoEngine = std::make_unique<UndoEngine>();
    mClipBoard = std::make_unique<ClipBoard>();
    mProjectHandler = std::make_unique<ProjectHandler>(*this);
    mSequenceIdHandler = std::make_unique<SequenceIdHandler>(*this);
    setStrategyRegistry(mSequenceIdHandler.get());
    mProjectOperations = std::make_unique<ProjectOperations>(*mUndoEngine);
    mSelectionHandler = std::make_unique<ProjectSelectionHandler>(nullptr, *mProjectHandler, *mClipBoard);
}

ApplicationServices::~ApplicationServices()
{
    // Only this object's own registry is uninstalled; one that was installed since stays. The
    // pointer must be withdrawn before mSequenceIdHandler is reset, or it would dangle.
    if (strategyRegistry() == mSequenceIdHandler.get())
        setStrategyRegistry(nullptr);
    mSelectionHandler.reset();
    mProjectOperations.reset();
    mSequenceIdHandler.reset();
    // The history (an open step included) holds detached objects that references may point to: it
    // goes while the tree is still there.
    mUndoEngine->setAutoClosePendingOperationGroup(true);
    mUndoEngine->onClosePendingOperationGroup();
    mUndoEngine->clear();
    mClipBoard->clear();
    // The handler was given a reference to this object, through which undoEngine() and clipBoard()
    // dereference their pointers. Both therefore outlive it, though already emptied.
    mProjectHandler.reset();
    mClipBoard.reset();
    mUndoEngine.reset();
    if (gInstance == this)
        gInstance = nullptr;
}

ApplicationServices* ApplicationServices::instance()
{
    return gInstance;
}

ProjectBase* ApplicationServices::project() const
{
    // The handler is null early in construction and once its teardown has begun; callers then get
    // null. The three typed accessors below have no such check and need a live handler.
    return mProjectHandler ? mProjectHandler->activeProject() : nullptr;
}

DesignProject& ApplicationServices::designProject() const
{
    return mProjectHandler->designProject();
}

PrepareProject& ApplicationServices::prepareProject() const
{
    return mProjectHandler->prepareProject();
}

GCodeProject& ApplicationServices::gcodeProject() const
{
    return mProjectHandler->gcodeProject();
}

int ApplicationServices::activeProjectType() const
{
    const ProjectBase* active = project();
    return active != nullptr ? active->projectType() : -1;
}

void ApplicationServices::activateProjectType(int projectType)
{
    // The range is checked on the plain int, before the cast to PageType::Type. The -1 that
    // activeProjectType() gives without a project is thus ignored here.
    if (projectType < PageType::Design || projectType > PageType::GCode)
        return;
    // With an activator set, the project handler is not told from here; the active project changes
    // only when setActivePage() is called.
    if (mPageActivator)
        mPageActivator(static_cast<PageType::Type>(projectType));
    else
        setActivePage(static_cast<PageType::Type>(projectType));
}

void ApplicationServices::setActivePage(PageType::Type page)
{
    if (mProjectHandler)
        mProjectHandler->onPageActivated(page);
}

int ApplicationServices::showGeneralMessagePopup(const QString& title, const QString& text,
                                                 const MessagePopupParams* params)
{
    if (mMessagePopup == nullptr || params == nullptr)
        return -1;
    // The previous setting is put back afterwards instead of plain true, so a caller that had
    // already switched automatic closing off still finds it off after the popup.
    const bool autoClose = mUndoEngine->autoClosePendingOperationGroup();
    mUndoEngine->setAutoClosePendingOperationGroup(false);
    const int answer = mMessagePopup->show(title, text, params);
    mUndoEngine->setAutoClosePendingOperationGroup(autoClose);
    return answer;
}

void ApplicationServices::setProjectName(const std::string& name)
{
    mProjectHandler->setProjectName(name);
    // Cleared after the renaming, so the name ends up as not default whatever the handler's call
    // does with that flag.
    mProjectHandler->setProjectNameDefault(false);
}

void ApplicationServices::onTarnProjectChanged(ProjectBase& project, ProjectObject& object, ProjectObject* oldParent,
                                               ProjectObject* newParent)
{
    projectChanged(project, object, oldParent, newParent);
}

void ApplicationServices::onTarnProjectSelectionChanged(const ProjectBase& project, ProjectObject& object)
{
    projectSelectionChanged(project, object);
}

void ApplicationServices::emitProjectNameChanged(const std::string& name)
{
    projectNameChanged(name);
}

void ApplicationServices::convertStrategy(const std::string& source, const std::string& target,
                                          SequenceId::StrategyType type)
{
    // Calling an empty std::function would throw std::bad_function_call, so a missing converter is
    // logged and the request dropped; the caller gets no result either way.
    if (!mStrategyConverter) {
        spdlog::warn("Strategy {} is not converted into {}: there is no strategy converter", source, target);
        return;
    }
    mStrategyConverter(source, target, type);
}

} // namespace tarn::app
