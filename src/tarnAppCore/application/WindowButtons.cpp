/*
 * Both buttons mirror a state: one a count that is pushed in through setNumNotifications, the
 * other the window's maximised state, which it reads from the view and hears about through
 * signals. Each sets its starting look in its constructor, because later updates come only with a
 * change.
 */
#include "tarnAppCore/application/WindowButtons.h"

#include "tarnAppCore/application/ApplicationView.h"

namespace tarn::app {

AppNotificationButton::AppNotificationButton(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType,
                                             MenuItemType type)
    : PopupMenuItem(parent, popupMenuModel, menuType, type, UIHAlign_Left, false, MenuType_None)
{
    // The count starts at 0 and setNumNotifications(0) returns early, so the button has to be
    // hidden here.
    setVisible(false);
}

void AppNotificationButton::setNumNotifications(int n)
{
    if (n == mNumNotifications)
        return;
    mNumNotifications = n;
    setViewName(QString::number(n));
    setVisible(n != 0);
    // Emitted last, so a receiver already finds the new count, name and visibility.
    Q_EMIT numNotificationsChanged(n);
}

RestoreWindowButton::RestoreWindowButton(QObject& parent, ApplicationView& view, MenuItemType type)
    : MenuItem(parent, type), mView(view)
{
    // Queued like every menu command: the window changes after the click has been handled.
    mConnections[0] =
        connect(this, &MenuItem::clicked, &view, &ApplicationView::restoreMaximizeWindow, Qt::QueuedConnection);
    mConnections[1] = connect(&view, &ApplicationView::windowSizeRestored, this, &RestoreWindowButton::onWindowRestored);
    mConnections[2] =
        connect(&view, &ApplicationView::windowSizeMaximized, this, &RestoreWindowButton::onWindowMaximized);
    mConnections[3] = connect(&view, &QWindow::windowStateChanged, this, &RestoreWindowButton::followWindowState);
    // The signals tell of changes only; a window that is already maximised needs this first
    // reading.
    followWindowState();
}

void RestoreWindowButton::followWindowState()
{
    if (mView.isMaximized())
        onWindowMaximized();
    else
        onWindowRestored();
}

RestoreWindowButton::~RestoreWindowButton()
{
    // Cut here, while the object is still a RestoreWindowButton: the QObject destructor would drop
    // the connections only after this class's members are gone.
    for (const QMetaObject::Connection& connection : mConnections)
        disconnect(connection);
}

void RestoreWindowButton::onWindowRestored()
{
    // Icon and tooltip show what a click will do, not the present state.
    setIcon(QStringLiteral("qrc:/svg/win_max.svg"));
    setTooltip(QStringLiteral("Maximize"));
}

void RestoreWindowButton::onWindowMaximized()
{
    setIcon(QStringLiteral("qrc:/svg/win_normal.svg"));
    setTooltip(QStringLiteral("Restore"));
}

} // namespace tarn::app
