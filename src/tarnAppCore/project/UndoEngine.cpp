#include "tarnAppCore/project/UndoEngine.h"

#include <algorithm>
#include <unordered_set>

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

UndoEngine::UndoEngine(QObject* parent) : QObject(parent)
{
    connect(this, &UndoEngine::signalPrivate_closePendingOperationGroup, this,
            &UndoEngine::onClosePendingOperationGroup, Qt::QueuedConnection);
}

UndoEngine::~UndoEngine()
{
    // An open group is not pushed, but what its operations hold (objects they detached) is
    // released with the undo stack, as the newest step, so that nothing is lost or kept alive.
    if (mPendingGroup != nullptr) {
        if (mPendingGroup->empty())
            delete mPendingGroup;
        else
            mUndoStack.push_back(mPendingGroup);
        mPendingGroup = nullptr;
    }
    clear();
}

UndoOperationGroup* UndoEngine::pendingOperationGroup(const QString& name, const QString& displayName)
{
    if (mPendingGroup != nullptr)
        return mPendingGroup;
    mPendingGroup = new UndoOperationGroup(name, displayName);
    Q_EMIT signalPrivate_closePendingOperationGroup();
    return mPendingGroup;
}

void UndoEngine::setAutoClosePendingOperationGroup(bool autoClose)
{
    if (autoClose == mAutoClose)
        return;
    mAutoClose = autoClose;
    if (mAutoClose)
        Q_EMIT signalPrivate_closePendingOperationGroup();
}

void UndoEngine::onClosePendingOperationGroup()
{
    if (!mAutoClose || mPendingGroup == nullptr)
        return;
    if (!mPendingGroup->empty())
        pendingGroupClosing(*mPendingGroup);
    UndoOperationGroup* group = mPendingGroup;
    mPendingGroup = nullptr;
    if (group->empty())
        delete group;
    else
        addOperation(group);
}

void UndoEngine::addOperation(UndoOperation* operation)
{
    if (operation == nullptr)
        return;
    clearRedo();
    mUndoStack.push_back(operation);
    if (mUndoStack.size() == 1)
        Q_EMIT canUndoChanged(true);
    Q_EMIT undoDisplayNameChanged(undoDisplayName());
}

bool UndoEngine::undo()
{
    onClosePendingOperationGroup();
    if (mUndoStack.empty())
        return false;
    UndoOperation* operation = mUndoStack.back();
    mUndoStack.pop_back();
    if (mUndoStack.empty())
        Q_EMIT canUndoChanged(false);
    mUndoInProgress = true;
    operation->undo();
    mUndoInProgress = false;
    mRedoStack.push_back(operation);
    if (mRedoStack.size() == 1)
        Q_EMIT canRedoChanged(true);
    Q_EMIT undoDisplayNameChanged(undoDisplayName());
    Q_EMIT redoDisplayNameChanged(redoDisplayName());
    return true;
}

bool UndoEngine::redo()
{
    if (mRedoStack.empty())
        return false;
    UndoOperation* operation = mRedoStack.back();
    mRedoStack.pop_back();
    if (mRedoStack.empty())
        Q_EMIT canRedoChanged(false);
    mRedoInProgress = true;
    operation->redo();
    mRedoInProgress = false;
    mUndoStack.push_back(operation);
    if (mUndoStack.size() == 1)
        Q_EMIT canUndoChanged(true);
    Q_EMIT undoDisplayNameChanged(undoDisplayName());
    Q_EMIT redoDisplayNameChanged(redoDisplayName());
    return true;
}

QString UndoEngine::undoDisplayName() const
{
    return mUndoStack.empty() ? QString() : mUndoStack.back()->displayName();
}

QString UndoEngine::redoDisplayName() const
{
    return mRedoStack.empty() ? QString() : mRedoStack.back()->displayName();
}

void UndoEngine::clear()
{
    clearRedo();
    clearUndo();
}

void UndoEngine::clearUndo()
{
    if (mUndoStack.empty())
        return;
    clearStack(mUndoStack, true);
    Q_EMIT canUndoChanged(false);
    Q_EMIT undoDisplayNameChanged(QString());
}

void UndoEngine::clearRedo()
{
    if (mRedoStack.empty())
        return;
    clearStack(mRedoStack, false);
    Q_EMIT canRedoChanged(false);
    Q_EMIT redoDisplayNameChanged(QString());
}

void UndoEngine::clearStack(DynamicArray<UndoOperation*>& stack, bool onUndoStack)
{
    for (UndoOperation* operation : releasableOperations(stack, onUndoStack))
        operation->release(onUndoStack);
    DynamicArray<UndoOperation*> doomed;
    std::swap(doomed, stack);
    for (UndoOperation* operation : doomed)
        delete operation;
}

DynamicArray<UndoOperation*> UndoEngine::flattenOperations(const DynamicArray<UndoOperation*>& operations,
                                                           bool onlyTargeted, bool onUndoStack)
{
    DynamicArray<UndoOperation*> result;
    for (UndoOperation* operation : operations) {
        if (auto* group = dynamic_cast<UndoOperationGroup*>(operation)) {
            result.concatenate(flattenOperations(group->operations(), onlyTargeted, onUndoStack));
            continue;
        }
        if (!onlyTargeted || operation->targetObject() != nullptr)
            result.push_back(operation);
    }
    return result;
}

DynamicArray<UndoOperation*> UndoEngine::releasableOperations(const DynamicArray<UndoOperation*>& operations,
                                                              bool onUndoStack)
{
    // What an object's state is when the stack goes is decided by one operation: on the undo stack
    // the newest one touching the object (every change is in effect), on the redo stack the oldest
    // one (every change is undone). The redo stack holds the most recently undone step last, so
    // both stacks are read from their last step to their first: each step's operations in their
    // own order on the redo stack, in reverse on the undo stack.
    DynamicArray<UndoOperation*> order;
    for (auto step = operations.container().rbegin(); step != operations.container().rend(); ++step) {
        DynamicArray<UndoOperation*> flat = flattenOperations(DynamicArray<UndoOperation*>{*step}, true, onUndoStack);
        if (onUndoStack)
            std::reverse(flat.begin(), flat.end());
        order.concatenate(flat);
    }
    DynamicArray<UndoOperation*> result;
    std::unordered_set<ProjectObject*> decided;
    std::vector<ProjectObject*> taken;
    for (UndoOperation* operation : order) {
        ProjectObject* target = operation->targetObject();
        if (!decided.insert(target).second || !operation->releasable(onUndoStack))
            continue;
        // Releasing an object covers its subtree.
        const bool covered = std::any_of(taken.begin(), taken.end(),
                                         [&](ProjectObject* object) { return object->hasInSubTree(target); });
        if (covered)
            continue;
        result.push_back(operation);
        taken.push_back(target);
    }
    return result;
}

} // namespace tarn::app
