#pragma once

#include "core/DynamicArray.h"
#include "tarnAppCore/qmlModels/MenuType.h"

class QObject;

namespace tarn::app {

class MenuItem;
class PopupMenuModel;
class TarnApplication;

// Builds the entries of every menu that is no ribbon: the application menu bar, the popups of its
// buttons, the title bar and the notification popup, each connected to the operation it triggers
// (queued, so it runs after the popup has closed). Menu models regenerate through it, so popups
// show the current recent files, enable states and printer interfaces at every opening.
class MenuItemFactory {
public:
    // The application the entries act on; set before any menu is built.
    static TarnApplication* mTarnAppPtr;
    // Sets the application and makes the menu models build through this factory (null: no more).
    static void install(TarnApplication* application);

    // New entries whose QObject parent is the parent; the caller owns them.
    static DynamicArray<MenuItem*> generateItems(MenuType type, QObject& parent, PopupMenuModel& popupMenuModel);
    static void destroyItems(DynamicArray<MenuItem*>& items);

    static DynamicArray<MenuItem*> createApplicationMenuItems(QObject& parent, PopupMenuModel& popupMenuModel);
    static DynamicArray<MenuItem*> createAboutPopupMenuItems(QObject& parent);
    static DynamicArray<MenuItem*> createLoadPopupMenuItems(QObject& parent);
    static DynamicArray<MenuItem*> createSavePopupMenuItems(QObject& parent);
    static DynamicArray<MenuItem*> createRecentDocumentsPopupMenuItems(QObject& parent);
    static DynamicArray<MenuItem*> createTitleBarMenuMenuItems(QObject& parent, PopupMenuModel& popupMenuModel);
    static DynamicArray<MenuItem*> createAppNotificationPopupMenuItems(QObject& parent);
};

} // namespace tarn::app
