#pragma once

class QQuickItem;

namespace tarn::app {

class ApplicationView;

// Where the main window's keyboard goes after a press, so that the keys that act on the scene's
// objects (select, delete, the tools, the pages) act only with the keyboard on the 3D view or on
// what stands for it (the project tree), never after a click on a panel. GUI thread.
namespace scenekeyboard {

// An item with this property true takes presses but never the keyboard (a button such as SLICE,
// the view cube's strip, the title bar with its page tabs): a press in it leaves the keyboard where
// it was, on the 3D view too.
inline constexpr const char* TakesNoKeyboardProperty = "takesNoKeyboard";

// Whether the item is the 3D view, or lies in it or in an item that acts on its objects as the view
// does (ApplicationView::ActsOnSceneProperty: the view's pointer area, the project tree, the
// ribbon).
bool actsOnScene(const QQuickItem* item, const QQuickItem* layer);

// After a press has been delivered to the window's items: a press taken by the 3D view or by an
// item that acts on its objects gives the view the keyboard, unless a text field took it; a press
// taken by an item that takes no keyboard (TakesNoKeyboardProperty) leaves the keyboard where it
// was; a press taken by anything else (a field, a tab or the blank part of a panel, a disabled
// field) or by nothing leaves the view without it, the keyboard then with the window's own item
// (no field, not the scene).
void afterPress(ApplicationView& view, const QQuickItem* taker);

} // namespace scenekeyboard

} // namespace tarn::app
