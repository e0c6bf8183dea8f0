#pragma once

class QQuickItem;

namespace tarn::app {

class ApplicationView;

// Where the main window's keyboard goes after a press, so that the keys that act on the scene's
// objects (select, delete, the tools, the pages) act only with the keyboard on the 3D view or on
// what stands for it (the project tree), never after a click on a panel. GUI thread.
namespace scenekeyboard {

// Whether the item is the 3D view, or lies in it or in an item that acts on its objects as the view
// does (ApplicationView::ActsOnSceneProperty: the view's pointer area, the project tree, the
// ribbon).
bool actsOnScene(const QQuickItem* item, const QQuickItem* layer);

// After a press has been delivered to the window's items: a press taken by the 3D view or by an
// item that acts on its objects gives the view the keyboard, unless a text field took it; a press
// taken by anything else (a panel's blank part, a disabled field, a button that takes no
// keyboard) or by nothing leaves the view without it, the keyboard then with the window's own item
// (no field, not the scene).
void afterPress(ApplicationView& view, const QQuickItem* taker);

} // namespace scenekeyboard

} // namespace tarn::app
