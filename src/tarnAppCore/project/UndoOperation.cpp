/*
 * Implements the shared parts of undo steps: the check for lost targets, the group that plays its
 * members as one step, and the operation that swaps state back and forth. A group runs its members
 * first and then brings back the page it was made on. For releasing, it relies on UndoEngine's
 * static selection, the same one the engine applies to whole stacks.
 */
#include "tarnAppCore/project/UndoOperation.h"

#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::app {

bool UndoOperation::targetsPresent(std::initializer_list<const ProjectObjectGuard*> guards) const
{
    for (const ProjectObjectGuard* guard : guards) {
        // Null entries are skipped; the first lost object ends the check, so a call logs at most
        // one warning.
        if (guard == nullptr || !guard->lost())
            continue;
        spdlog::warn("Undo step \"{}\": the object \"{}\" no longer exists; the step changes nothing",
                     displayName().toStdString(), guard->name());
        return false;
    }
    return true;
}

UndoOperationGroup::UndoOperationGroup(const QString& name, const QString& displayName)
    : mName(name), mDisplayName(displayName)
{
    if (const ApplicationServices* services = ApplicationServices::instance())
        mProjectType = services->activeProjectType();
}

UndoOperationGroup::~UndoOperationGroup()
{
    for (UndoOperation* operation : mOperations)
        delete operation;
}

void UndoOperationGroup::push_back(UndoOperation* operation)
{
    if (operation != nullptr)
        mOperations.push_back(operation);
}

void UndoOperationGroup::setDisplayName(const QString& displayName)
{
    if (displayName == mDisplayName)
        return;
    mDisplayName = displayName;
    Q_EMIT displayNameChanged(mDisplayName);
}

DynamicArray<UndoOperation*> UndoOperationGroup::flattenOperations(bool onlyTargeted, bool onUndoStack) const
{
    return UndoEngine::flattenOperations(mOperations, onlyTargeted, onUndoStack);
}

void UndoOperationGroup::undo()
{
    // Later members may build on earlier ones, so members A, B, C are undone as C, B, A.
    for (auto it = mOperations.container().rbegin(); it != mOperations.container().rend(); ++it)
        (*it)->undo();
    returnToPage();
}

void UndoOperationGroup::redo()
{
    for (UndoOperation* operation : mOperations)
        operation->redo();
    returnToPage();
}

void UndoOperationGroup::returnToPage() const
{
    ApplicationServices* services = ApplicationServices::instance();
    // A group made without application services keeps the type -1 and never switches the page.
    if (services != nullptr && mProjectType >= 0 && services->activeProjectType() != mProjectType)
        services->activateProjectType(mProjectType);
}

void UndoOperationGroup::release(bool onUndoStack)
{
    // The selection expands nested groups and takes at most one operation per target object, so an
    // object touched by several members is not released twice.
    for (UndoOperation* operation : UndoEngine::releasableOperations(mOperations, onUndoStack))
        operation->release(onUndoStack);
}

bool UndoOperationGroup::releasable(bool onUndoStack) const
{
    // One releasable member is enough; an empty group answers false.
    for (UndoOperation* operation : mOperations)
        if (operation->releasable(onUndoStack))
            return true;
    return false;
}

std::string UndoOperationGroup::dumpInfo() const
{
    std::string text;
    for (UndoOperation* operation : mOperations)
        text += operation->dumpInfo();
    return text;
}

void SelfReversingUndoOperation::undo()
{
    // undoAndReverse() does the same swap in both directions, so calls have to alternate, starting
    // with undo. The flag changes only after the swap: during it, true means undoing and false
    // redoing.
    TARN_ASSERT(mUndoSuitable, "");
    undoAndReverse();
    mUndoSuitable = false;
}

void SelfReversingUndoOperation::redo()
{
    TARN_ASSERT_TEXT(!mUndoSuitable, "!mUndoSuitable", "");
    undoAndReverse();
    mUndoSuitable = true;
}

} // namespace tarn::app
