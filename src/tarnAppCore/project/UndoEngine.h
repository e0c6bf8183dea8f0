#pragma once

#include <QObject>
#include <QString>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

// The undo and redo stacks of the project. Changes are not pushed one by one: whoever changes the
// project asks for the pending group and appends to it; the group is closed, and pushed as one
// step when it holds anything, once control returns to the event loop. So everything done in
// answer to one user action is undone and redone together. GUI thread only.
class UndoEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString undoDisplayName READ undoDisplayName NOTIFY undoDisplayNameChanged)
    Q_PROPERTY(QString redoDisplayName READ redoDisplayName NOTIFY redoDisplayNameChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canredo READ canRedo NOTIFY canRedoChanged)
public:
    explicit UndoEngine(QObject* parent = nullptr);
    // Clears both stacks; an open group is not pushed, but what it holds is released with the
    // undo stack.
    ~UndoEngine() override;

    // The open group, whatever names are passed; otherwise a new group with these names, closed
    // after the current event-loop turn.
    UndoOperationGroup* pendingOperationGroup(const QString& name, const QString& displayName);
    UndoOperationGroup* pendingGroup() const { return mPendingGroup; }
    // Off: the open group stays open across event-loop turns (modal popups run their own loops).
    // Turned on again, the group closes on the next turn.
    void setAutoClosePendingOperationGroup(bool autoClose);
    bool autoClosePendingOperationGroup() const { return mAutoClose; }
    // Closes the open group now, as the next event-loop turn would (nothing while auto-close is
    // off). Undo and redo call it after stopping the active tool, whose commit is then a step of
    // its own.
    void closePendingOperationGroup() { onClosePendingOperationGroup(); }

    bool undo();
    bool redo();
    bool canUndo() const { return !mUndoStack.empty(); }
    bool canRedo() const { return !mRedoStack.empty(); }
    QString undoDisplayName() const;
    QString redoDisplayName() const;
    bool isOperationInProgress() const { return mUndoInProgress || mRedoInProgress; }
    const DynamicArray<UndoOperation*>& undoStack() const { return mUndoStack; }
    const DynamicArray<UndoOperation*>& redoStack() const { return mRedoStack; }

    void clear();
    // Release what the stack's operations hold (each object once) and delete them.
    void clearUndo();
    void clearRedo();
    // Pushes a closed operation, emptying the redo stack.
    void addOperation(UndoOperation* operation);

    // Groups expanded into their members, in order; with onlyTargeted, operations without a
    // target object are left out.
    static DynamicArray<UndoOperation*> flattenOperations(const DynamicArray<UndoOperation*>& operations,
                                                          bool onlyTargeted, bool onUndoStack);
    // The operations whose holdings may be released when the stack goes, each object once: for
    // every object the operation that decides its state (the newest on the undo stack, the oldest
    // on the redo stack) when that one is releasable, and none whose object lies in the subtree of
    // an object already taken.
    static DynamicArray<UndoOperation*> releasableOperations(const DynamicArray<UndoOperation*>& operations,
                                                             bool onUndoStack);

    // Raised with the pending group when it is about to be closed and pushed, while it is still the
    // pending group: what a receiver records joins the same step.
    Signal<void(UndoOperationGroup&)> pendingGroupClosing;

public Q_SLOTS:
    void onClosePendingOperationGroup();

Q_SIGNALS:
    void undoDisplayNameChanged(QString name);
    void redoDisplayNameChanged(QString name);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void signalPrivate_closePendingOperationGroup();

private:
    void clearStack(DynamicArray<UndoOperation*>& stack, bool onUndoStack);

    UndoOperationGroup* mPendingGroup = nullptr;
    DynamicArray<UndoOperation*> mUndoStack;
    DynamicArray<UndoOperation*> mRedoStack;
    bool mUndoInProgress = false;
    bool mRedoInProgress = false;
    bool mAutoClose = true;
};

} // namespace tarn::app
