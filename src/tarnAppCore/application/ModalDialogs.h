#pragma once

#include <QList>

class QQuickItem;
class QQuickWindow;

namespace tarn::app {

// The modal dialogs and popups that stand over the window's own controls: each by the item that
// shows while it is open, in the order they stand beside the window's own item. GUI thread.
namespace modaldialogs {

// An item with this property true shows only while its dialog is open and takes the window's
// clicks meanwhile (the backdrop of the program's own dialogs, ModalBackdrop.qml); a Qt Quick
// Controls popup says the same by its own property of this name.
inline constexpr const char* ModalProperty = "modal";

// The shown items beside the window's own item (ApplicationView::MainWindowItemName) that hold a
// shown item with ModalProperty true, each by that item, and the open popups of the window's
// overlay whose popup is modal, each by its popup item.
QList<QQuickItem*> shown(const QQuickWindow& window);

} // namespace modaldialogs

} // namespace tarn::app
