/*
 * Keeps two connections: one to the window's focus changes for as long as the object lives, and
 * one, moved by each change, to the visibility of the item that has the keyboard.
 */
#include "tarnAppCore/application/HiddenFocusReturn.h"

#include <QQuickItem>

#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/SceneKeyboard.h"

namespace tarn::app {

HiddenFocusReturn::HiddenFocusReturn(ApplicationView& view) : mView(view)
{
    mFocus = connect(&view, &QQuickWindow::activeFocusItemChanged, this, &HiddenFocusReturn::follow);
    follow();
}

HiddenFocusReturn::~HiddenFocusReturn()
{
    disconnect(mFocus);
    disconnect(mVisibility);
}

void HiddenFocusReturn::follow()
{
    // The previous item's connection goes first, so hiding an item that lost the keyboard earlier
    // calls nothing.
    disconnect(mVisibility);
    mWatched = mView.activeFocusItem();
    // The window's content item holds the keyboard while no item has it; it never hides.
    if (mWatched != nullptr && mWatched != mView.contentItem())
        mVisibility = connect(mWatched.data(), &QQuickItem::visibleChanged, this, &HiddenFocusReturn::onVisibleChanged);
}

void HiddenFocusReturn::onVisibleChanged()
{
    QQuickItem* hidden = mWatched.data();
    // An item that became visible, or one hidden after the focus moved on, needs no hand-over.
    if (hidden == nullptr || hidden->isVisible() || mView.activeFocusItem() != hidden)
        return;
    QQuickItem* layer = mView.graphicsLayer();
    if (layer != nullptr && (!mView.inMainWindow(hidden) || scenekeyboard::actsOnScene(hidden, layer)))
        layer->forceActiveFocus(Qt::OtherFocusReason);
    else
        mView.giveKeyboardToWindow();
}

} // namespace tarn::app
