#pragma once

#include <QPointF>

class QObject;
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

} // namespace tarn::app
