#pragma once

#include <cstddef>
#include <vector>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace tarn::app {

class UndoEngine;
class UndoOperationGroup;

// While a modal dialog or popup stands over the window (modaldialogs::shown), undo and redo act
// only on what was changed in it: undo takes back the steps made since it opened and none older,
// redo brings back only those; the project's own steps wait until it closes. Of dialogs opened one
// over the other the newest rules. A dialog is noted with the stacks' sizes at the first change,
// undo or redo after it opened (before that the stacks are as they were when it opened), and
// forgotten once it hides. GUI thread.
class DialogUndoScope : public QObject {
public:
    DialogUndoScope(QQuickWindow& window, UndoEngine& engine);
    ~DialogUndoScope() override;
    DialogUndoScope(const DialogUndoScope&) = delete;
    DialogUndoScope& operator=(const DialogUndoScope&) = delete;

    // Whether a modal dialog shows.
    bool dialogOpen();
    // Whether an undo, or a redo, would act only within the newest open dialog's changes (always
    // while none is open).
    bool mayUndo();
    bool mayRedo();

private:
    struct Scope {
        QPointer<QQuickItem> dialog;
        // The sizes of the undo and the redo stack that its undo and redo never go below.
        std::size_t undoFloor = 0;
        std::size_t redoFloor = 0;
        QMetaObject::Connection hidden;
    };

    // Forgets the dialogs that hid, notes those that opened.
    void follow();
    void forgetHidden();
    // Before a step is pushed, which empties the redo stack.
    void onStepClosing(UndoOperationGroup& group);

    QQuickWindow& mWindow;
    UndoEngine& mEngine;
    // Oldest first.
    std::vector<Scope> mScopes;
};

} // namespace tarn::app
