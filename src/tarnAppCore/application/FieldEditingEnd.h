#pragma once

#include <QPointF>
#include <QList>
#include <QPointer>
#include <QStringList>

class QObject;
class QQuickItem;
class QQuickWindow;

namespace tarn::app {

// A press of the window outside the text field that has the keyboard ends the field's editing, as
// the field's own Enter does: the field lets go of the keyboard, so that it takes (or refuses) what
// was typed and no longer takes the wheel or the keys. A press inside a popup that does not hold
// the field (the list that a combo box's field filters) leaves the field the keyboard. Called with
// the press's position in the window before the press is delivered, so that a control under it
// still takes the keyboard. GUI thread.
void endFieldEditingOutside(QQuickWindow& window, QPointF position);

// A field whose text the keyboard edits (a text input or edit that is not read-only): its keys,
// its own undo among them, are its own.
bool editsText(const QObject& object);

// The text field that has the keyboard of the window when a command takes the keyboard away for a
// moment, so that the field takes (or refuses) what was typed before the command acts (an undo from
// the field). Once the command has ended, giveBack hands the keyboard back to the field, or, when
// the command built the field's rows anew, to the field that now stands at its place (the same
// chain of object names up to the window, shown and enabled, and among rows of one name the one at
// the same place), with the cursor where it was and no selection, so that the next key is the
// field's again, as after the field's own undo. Where no field stands at its place (its row
// renamed or gone) the keyboard goes to the nearest item that held the field and still shows: no
// field has it then, and never the 3D view. GUI thread.
class FieldKeyboardReturn {
public:
    // Notes the window's focused text field; none when the keyboard is elsewhere (or no window).
    explicit FieldKeyboardReturn(QQuickWindow* window);

    bool holdsField() const { return !mNames.isEmpty(); }
    // Gives the keyboard back while `holder` (the item the command gave it to) still has it: a
    // popup that the command opened leaves it where it is.
    void giveBack(QQuickItem* holder);

private:
    QQuickItem* successor() const;

    QPointer<QQuickWindow> mWindow;
    QPointer<QQuickItem> mField;
    // The object names from the field up to the window's content item, and the place of each of
    // those items among its siblings of the same name.
    QStringList mNames;
    QList<int> mPlaces;
    // The items that held the field, nearest first.
    QList<QPointer<QQuickItem>> mHolders;
    int mCursor = 0;
};

} // namespace tarn::app
