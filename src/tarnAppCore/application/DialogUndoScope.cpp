/*
 * Keeps the open modal dialogs in a list, each with the stack sizes it may not go below, and
 * answers undo and redo queries by comparing the current sizes with the newest dialog's. Each
 * query and each closing step first runs follow() to refresh the list; in between, a dialog's
 * visibility change removes it.
 */
#include "tarnAppCore/application/DialogUndoScope.h"

#include <algorithm>

#include <QQuickItem>
#include <QQuickWindow>

#include "tarnAppCore/application/ModalDialogs.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::app {

DialogUndoScope::DialogUndoScope(QQuickWindow& window, UndoEngine& engine)
    : mWindow(window)
    , mEngine(engine)
{
    mEngine.pendingGroupClosing.connect<&DialogUndoScope::onStepClosing>(this);
}

DialogUndoScope::~DialogUndoScope()
{
    mEngine.pendingGroupClosing.disconnect<&DialogUndoScope::onStepClosing>(this);
    for (const Scope& scope : mScopes)
        disconnect(scope.hidden);
}

void DialogUndoScope::forgetHidden()
{
    const auto hidden = [](const Scope& scope) { return scope.dialog == nullptr || !scope.dialog->isVisible(); };
    // Erasing a Scope does not end its connection, so that is done first.
    for (const Scope& scope : mScopes)
        if (hidden(scope))
            disconnect(scope.hidden);
    mScopes.erase(std::remove_if(mScopes.begin(), mScopes.end(), hidden), mScopes.end());
}

void DialogUndoScope::follow()
{
    forgetHidden();
    const std::size_t undo = mEngine.undoStack().size();
    const std::size_t redo = mEngine.redoStack().size();
    // Below a floor a stack goes only when it is cleared (a new project).
    for (Scope& scope : mScopes) {
        // A stack cleared from 5 steps lowers a floor of 5 to 0, so the first new step can be
        // undone.
        scope.undoFloor = std::min(scope.undoFloor, undo);
        scope.redoFloor = std::min(scope.redoFloor, redo);
    }
    for (QQuickItem* dialog : modaldialogs::shown(mWindow)) {
        const bool known = std::any_of(
            mScopes.begin(), mScopes.end(), [dialog](const Scope& scope) { return scope.dialog == dialog; });
        if (known)
            continue;
        Scope scope {dialog, undo, redo, {}};
        scope.hidden = connect(dialog, &QQuickItem::visibleChanged, this, &DialogUndoScope::forgetHidden);
        mScopes.push_back(scope);
    }
}

bool DialogUndoScope::dialogOpen()
{
    follow();
    return !mScopes.empty();
}

bool DialogUndoScope::mayUndo()
{
    follow();
    return mScopes.empty() || mEngine.undoStack().size() > mScopes.back().undoFloor;
}

bool DialogUndoScope::mayRedo()
{
    follow();
    return mScopes.empty() || mEngine.redoStack().size() > mScopes.back().redoFloor;
}

void DialogUndoScope::onStepClosing(UndoOperationGroup&)
{
    // Notes a newly opened dialog before the step counts: with floor 5, the size 6 after the push
    // can be undone.
    follow();
    // Whatever redo holds after the push was undone later, so an old floor must not hold it back.
    for (Scope& scope : mScopes)
        scope.redoFloor = 0;
}

} // namespace tarn::app
