#pragma once

namespace tarn::app {

// Which entries a menu model holds: the menu item factory fills the application menu, the popups
// of its buttons, the title bar and the notification popup; the ribbon models fill their own.
enum MenuType : int {
    MenuType_None = -1,
    MenuType_ApplicationMenu = 0,
    MenuType_AboutPopup = 1,
    MenuType_LoadPopup = 2,
    MenuType_SavePopup = 3,
    MenuType_RecentDocumentsPopup = 4,
    MenuType_TitleBarMenu = 5,
    MenuType_AppNotificationPopup = 8,
    MenuType_RibbonCheckboxGroup = 9,
    MenuType_RibbonGroup = 10,
    MenuType_Ribbon = 11,
};

} // namespace tarn::app
