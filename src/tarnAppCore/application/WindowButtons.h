#pragma once

#include <QMetaObject>

#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/PopupMenuItem.h"

namespace tarn::app {

class ApplicationView;

// The title bar's notification button: hidden while there is nothing to tell; it opens the
// notification popup at its place.
class AppNotificationButton : public PopupMenuItem {
    Q_OBJECT

public:
    AppNotificationButton(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType, MenuItemType type);

    int numNotifications() const { return mNumNotifications; }
    // Shows the number as the view name; visible exactly while it is not 0.
    void setNumNotifications(int n);
    Q_INVOKABLE void click(QPointF clickPos, QPointF parentSize) { PopupMenuItem::click(clickPos, parentSize, true); }

Q_SIGNALS:
    void numNotificationsChanged(int numNotifications);

private:
    int mNumNotifications = 0;
};

// The maximise and restore button: a click switches the window, and its icon and tooltip follow
// the window's state, also when the state changes without the button (the desktop, a restored
// geometry).
class RestoreWindowButton : public MenuItem {
    Q_OBJECT

public:
    RestoreWindowButton(QObject& parent, ApplicationView& view, MenuItemType type);
    ~RestoreWindowButton() override;

    void onWindowRestored();
    void onWindowMaximized();

private:
    void followWindowState();

    ApplicationView& mView;
    QMetaObject::Connection mConnections[4];
};

} // namespace tarn::app
