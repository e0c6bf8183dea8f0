/*
 * Builds the entries of the application's menus and popups whenever a menu model asks for them.
 * Installing an application stores it in a static pointer and registers the generator, which picks
 * a builder by menu type. Each builder makes new items, sets their state from the application as
 * it is at that moment and connects clicks to the application's objects. Enabled states are a
 * snapshot, except those of undo and redo, which follow the undo engine. The items are handed out
 * as raw pointers, and a list of them can be deleted in one call.
 */
#include "tarnAppCore/application/MenuItemFactory.h"

#include <QFileInfo>

#include "tarnAppCore/application/AboutMenuModel.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/MakerUrls.h"
#include "tarnAppCore/application/PrinterInterfaceModel.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/application/WindowButtons.h"
#include "core/StringUtils.h"
#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/MarkupText.h"
#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/MenuModel.h"
#include "tarnAppCore/qmlModels/PopupMenuItem.h"

namespace tarn::app {

// Null until an application is installed. The factory does not own it.
TarnApplication* MenuItemFactory::mTarnAppPtr = nullptr;

namespace {

using Items = DynamicArray<MenuItem*>;

// Dereferences without a check. The builders that use it are called from generateItems, which
// returns an empty list while no application is installed.
TarnApplication& app()
{
    return *MenuItemFactory::mTarnAppPtr;
}

// The order of the calls is the order of the entries in the list. The item comes back as the base
// type so that setters can be chained; code that needs a derived type keeps its own pointer.
MenuItem* add(Items& items, MenuItem* item)
{
    items.push_back(item);
    return item;
}

// A null icon, object name or tooltip leaves the item as its constructor made it, while the view
// name is set even when empty, as for the buttons that show just an icon. The char texts are read
// as Latin-1, so other characters in them would come out wrong.
MenuItem* button(Items& items, QObject& parent, MenuItemType type, const char* icon, const QString& viewName,
                 const char* objectName = nullptr, const char* tooltip = nullptr)
{
    auto* item = add(items, new MenuItem(parent, type));
    if (icon != nullptr)
        item->setIcon(QString::fromLatin1(icon));
    item->setViewName(viewName);
    if (objectName != nullptr)
        item->setObjectName(QString::fromLatin1(objectName));
    if (tooltip != nullptr)
        item->setTooltip(QString::fromLatin1(tooltip));
    return item;
}

// The type carries the direction: the builders use vertical separators in the application menu's
// row and horizontal ones in the popups.
MenuItem* separator(Items& items, QObject& parent, MenuItemType type)
{
    return add(items, new MenuItem(parent, type));
}

// A button that runs its command on a click and opens its popup (and the side popup, if any) from
// its arrow.
SplitButtonMenuItem* splitButton(Items& items, QObject& parent, PopupMenuModel& popupMenuModel, MenuType popup,
                                 MenuType sidePopup, const char* icon, const char* objectName, const char* tooltip)
{
    // The click is not connected here; the caller does that with the returned item. MenuType_None
    // as the side popup means there is none.
    auto* item = new SplitButtonMenuItem(parent, popupMenuModel, popup, sidePopup);
    item->setIcon(QString::fromLatin1(icon));
    item->setObjectName(QString::fromLatin1(objectName));
    item->setTooltip(QString::fromLatin1(tooltip));
    add(items, item);
    return item;
}

// Queued, so the command runs from the event loop once the item's click handling has returned. A
// command that opens a modal popup or has the menu rebuilt therefore does not run inside the
// signal of the item that was clicked. If the receiver is destroyed before that, Qt drops the
// call.
template <typename Receiver, typename Slot>
void onClick(MenuItem* item, Receiver* receiver, Slot slot)
{
    QObject::connect(item, &MenuItem::clicked, receiver, slot, Qt::QueuedConnection);
}

// No click is connected: the address travels inside the view name, which formattedUrl makes from
// the address and the text to show.
MenuItem* link(Items& items, QObject& parent, const char* icon, const char* address, const char* text,
               const char* tooltip)
{
    auto* item = add(items, new MenuItem(parent, MenuItemType::MenuItem_Url));
    item->setIcon(QString::fromLatin1(icon));
    item->setViewName(QString::fromStdString(formattedUrl(address, text)));
    item->setTooltip(QString::fromLatin1(tooltip));
    return item;
}

// The icon depends on the file type that AppFileUtils finds for the path. Any type other than
// project, model or G-code gives an empty string, so the entry has no icon.
QString recentFileIcon(const std::string& path)
{
    switch (AppFileUtils::fileType(path)) {
    case AppFileUtils::FileType::Project:
        return QStringLiteral("qrc:/svg/treeIcons/Home.svg");
    case AppFileUtils::FileType::Model:
        return QStringLiteral("qrc:/svg/treeIcons/Object.svg");
    case AppFileUtils::FileType::GCode:
        return QStringLiteral("qrc:/svg/treeIcons/Gcode.svg");
    default:
        return {};
    }
}

// Without an active project the answer is false, which turns off the model export.
bool activeProjectHasMeshes()
{
    const ProjectBase* project = app().services().project();
    return project != nullptr && ProjectSelectionHandler::hasAnyExportableMeshes(*project);
}

// Asks the G-code project itself, whichever project is active, so G-code can be exported from
// another page too.
bool gcodeProjectHasGCode()
{
    return ProjectSelectionHandler::hasAnyExportableGCodes(app().services().gcodeProject());
}

} // namespace

// Passing null uninstalls: the pointer is cleared and the menu models get an empty generator.
// Since the application is not owned, this has to happen before it is destroyed, or the next menu
// request would use a dangling pointer.
void MenuItemFactory::install(TarnApplication* application)
{
    // The pointer is set before the generator is registered, so the generator finds the
    // application from its first call on.
    mTarnAppPtr = application;
    if (application == nullptr) {
        MenuModel::setItemGenerator({});
        return;
    }
    MenuModel::setItemGenerator(&MenuItemFactory::generateItems);
}

DynamicArray<MenuItem*> MenuItemFactory::generateItems(MenuType type, QObject& parent, PopupMenuModel& popupMenuModel)
{
    if (mTarnAppPtr == nullptr)
        return {};
    // There is no default case, so a compiler that checks enumeration switches can report a menu
    // type that is not listed. At run time such a type reaches the log line below the switch and
    // gives an empty menu.
    switch (type) {
    case MenuType_ApplicationMenu:
        return createApplicationMenuItems(parent, popupMenuModel);
    case MenuType_AboutPopup:
        return createAboutPopupMenuItems(parent);
    case MenuType_LoadPopup:
        return createLoadPopupMenuItems(parent);
    case MenuType_SavePopup:
        return createSavePopupMenuItems(parent);
    case MenuType_RecentDocumentsPopup:
        return createRecentDocumentsPopupMenuItems(parent);
    case MenuType_TitleBarMenu:
        return createTitleBarMenuMenuItems(parent, popupMenuModel);
    case MenuType_AppNotificationPopup:
        return createAppNotificationPopupMenuItems(parent);
    // These types get no entries from this factory and return before the error is logged.
    case MenuType_None:
    case MenuType_RibbonCheckboxGroup:
    case MenuType_RibbonGroup:
    case MenuType_Ribbon:
        return {};
    }
    log::error("Assertion failed [false] : Unimplemented MenuType.");
    return {};
}

void MenuItemFactory::destroyItems(DynamicArray<MenuItem*>& items)
{
    for (MenuItem* item : items)
        delete item;
    // Emptied so that no deleted pointer stays in the caller's list and a second call does
    // nothing.
    items.clear();
}

DynamicArray<MenuItem*> MenuItemFactory::createApplicationMenuItems(QObject& parent, PopupMenuModel& popupMenuModel)
{
    Items items;
    TarnApplication& application = app();
    AppFileOperations* files = &application.fileOperations();

    // This button opens its popup instead of running a command, so it gets no click connection.
    auto* about = new PopupMenuItem(parent, popupMenuModel, MenuType_AboutPopup, MenuItemType::MenuItem_AppMenuButton,
                                    UIHAlign_Right, true, MenuType_None);
    about->setIcon(QStringLiteral("qrc:/svg/logo.svg"));
    about->setObjectName(QStringLiteral("appMenu.appMenuButton"));
    about->setTooltip(QStringLiteral("About"));
    about->setColorizeEnabled(false);
    add(items, about);

    MenuItem* newProject = button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/new_project.svg",
                                  {}, "appMenu.newProjectButton", "New Project");
    onClick(newProject, &application, &TarnApplication::onNewProject);

    // The click runs the same command as the first entry of the load popup; the arrow opens that
    // popup with the recent files as its side popup.
    SplitButtonMenuItem* open = splitButton(items, parent, popupMenuModel, MenuType_LoadPopup,
                                            MenuType_RecentDocumentsPopup, "qrc:/svg/open_project.svg",
                                            "appMenu.openButton", "Open/import");
    onClick(open, files, &AppFileOperations::onOpenAll);

    SplitButtonMenuItem* save = splitButton(items, parent, popupMenuModel, MenuType_SavePopup, MenuType_None,
                                            "qrc:/svg/save_project.svg", "appMenu.saveButton", "Save/export");
    onClick(save, files, &AppFileOperations::onSave);

    separator(items, parent, MenuItemType::MenuItem_VerticalSeparator);

    UndoEngine& engine = application.services().undoEngine();
    MenuItem* undo = button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/undo.svg", {},
                            "appMenu.undoButton", "Undo");
    // The signal reports changes, so the present state has to be read once here; otherwise a new
    // button would keep its default state until the next change. The item is the receiver, so the
    // connection ends when it is deleted.
    undo->setEnabled(engine.canUndo());
    QObject::connect(&engine, &UndoEngine::canUndoChanged, undo, &MenuItem::setEnabled);
    onClick(undo, &application, &TarnApplication::onUndo);
    MenuItem* redo = button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/redo.svg", {},
                            "appMenu.redoButton", "Redo");
    redo->setEnabled(engine.canRedo());
    QObject::connect(&engine, &UndoEngine::canRedoChanged, redo, &MenuItem::setEnabled);
    onClick(redo, &application, &TarnApplication::onRedo);

    separator(items, parent, MenuItemType::MenuItem_VerticalSeparator);

    MenuItem* settings = button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/settings.svg", {},
                                "appMenu.settingsButton", "Settings");
    onClick(settings, &application, &TarnApplication::onOpenSettings);
    return items;
}

// The entries above the separator run commands, the first two in the about model and the guide in
// the application; those below it are web links.
DynamicArray<MenuItem*> MenuItemFactory::createAboutPopupMenuItems(QObject& parent)
{
    Items items;
    TarnApplication& application = app();
    AboutMenuModel* about = &application.aboutMenuModel();
    MenuItem* info = button(items, parent, MenuItemType::MenuItem_HorizontalButton,
                            "qrc:/svg/information-outline.svg", QStringLiteral("About"), "aboutMenu.about",
                            "About information");
    onClick(info, about, &AboutMenuModel::onClickedAbout);
    MenuItem* updates = button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/sync.svg",
                               QStringLiteral("Check For Updates"), "aboutMenu.checkForUpdates",
                               "Check applicaton updates");
    onClick(updates, about, &AboutMenuModel::onClickedCheckForUpdates);
    MenuItem* guide = button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/bulb.svg",
                             QStringLiteral("Quick Start Guide"), "aboutMenu.quickStartGuide", "Start Quick Start Guide");
    onClick(guide, &application, &TarnApplication::onStartQuickStartTutorial);
    separator(items, parent, MenuItemType::MenuItem_HorizontalSeparator);
    // The link function returns its item, which lets the object name be added here; the other
    // links are given none.
    link(items, parent, "qrc:/svg/help-circle-outline.svg", urls::Help, "Help", "Opens Help page in web browser")
        ->setObjectName(QStringLiteral("aboutMenu.help"));
    link(items, parent, "qrc:/svg/account.svg", urls::Account_Home, "Kestrel Account",
         "Visit your Kestrel account page in web browser");
    link(items, parent, "qrc:/svg/package-variant.svg", urls::MarlowPro_ProductPage, "Marlow Pro Product page",
         "Visit the Marlow Pro product page in web browser");
    link(items, parent, "qrc:/svg/cart.svg", urls::MarlowPro_ShopCollection, "Shop",
         "Visit the Kestrel shop in web browser");
    link(items, parent, "qrc:/svg/forum-outline.svg", urls::Forum, "Forum", "Visit the Kestrel forum in web browser");
    return items;
}

// These entries have no enabled state to compute, as opening and importing depend on nothing in
// the current project.
DynamicArray<MenuItem*> MenuItemFactory::createLoadPopupMenuItems(QObject& parent)
{
    Items items;
    AppFileOperations* files = &app().fileOperations();
    onClick(button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/open_project.svg",
                   QStringLiteral("Open"), "loadMenu.open"),
            files, &AppFileOperations::onOpenAll);
    separator(items, parent, MenuItemType::MenuItem_HorizontalSeparator);
    onClick(button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/open_project.svg",
                   QStringLiteral("Open project"), "loadMenu.openProject"),
            files, &AppFileOperations::onOpenProject);
    onClick(button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/import_model.svg",
                   QStringLiteral("Import model"), "loadMenu.importModel"),
            files, &AppFileOperations::onImportModel);
    onClick(button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/import_model.svg",
                   QStringLiteral("Import G-code"), "loadMenu.importGCode"),
            files, &AppFileOperations::onImportGCode);
    // With three recent files the list ends at the G-code import; from four on, one more separator
    // closes it.
    if (app().recentFiles().recentItems().size() >= 4)
        separator(items, parent, MenuItemType::MenuItem_HorizontalSeparator);
    return items;
}

DynamicArray<MenuItem*> MenuItemFactory::createSavePopupMenuItems(QObject& parent)
{
    Items items;
    TarnApplication& application = app();
    AppFileOperations* files = &application.fileOperations();
    onClick(button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/save_project.svg",
                   QStringLiteral("Save"), "saveMenu.save"),
            files, &AppFileOperations::onSave);
    onClick(button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/save_as_project.svg",
                   QStringLiteral("Save As..."), "saveMenu.saveAs"),
            files, &AppFileOperations::onSaveProjectAs);
    separator(items, parent, MenuItemType::MenuItem_HorizontalSeparator);

    // The interface list is rebuilt first; it also learns whether the shown tray holds G-code,
    // which is what an export writes (the G-code page draws no G-code objects yet).
    PrinterInterfaceModel& interfaces = application.printerInterfaceModel();
    interfaces.updateInterfaceList();
    const bool meshes = activeProjectHasMeshes();
    // Either source of G-code is enough. With G-code but no meshes, for example, Export All and
    // the printer interfaces are enabled while Export model is not.
    const bool gcode = gcodeProjectHasGCode() || interfaces.hasExportableGCode();
    MenuItem* exportAll = button(items, parent, MenuItemType::MenuItem_HorizontalButton, "qrc:/svg/export_model.svg",
                                 QStringLiteral("Export All"), "saveMenu.exportAll");
    exportAll->setEnabled(meshes || gcode);
    onClick(exportAll, files, &AppFileOperations::onExportAll);
    MenuItem* exportSelected = button(items, parent, MenuItemType::MenuItem_HorizontalButton,
                                      "qrc:/svg/export_model.svg", QStringLiteral("Export selected"),
                                      "saveMenu.exportSelected");
    // This depends on the selection alone, not on the two flags above.
    exportSelected->setEnabled(application.services().selectionHandler().exportable());
    onClick(exportSelected, files, &AppFileOperations::onExportSelected);
    MenuItem* exportModel = button(items, parent, MenuItemType::MenuItem_HorizontalButton,
                                   "qrc:/svg/export_model.svg", QStringLiteral("Export model"), "saveMenu.exportModel");
    exportModel->setEnabled(meshes);
    onClick(exportModel, files, &AppFileOperations::onExportModel);
    separator(items, parent, MenuItemType::MenuItem_HorizontalSeparator);

    // One entry for each interface name, from the list refreshed above. An interface named
    // "Folder" is shown as "Folder" and gets the object name "PrinterInterface_Folder". With no
    // interfaces the separator stays the last entry.
    for (const QString& name : interfaces.interfaceList()) {
        auto* item = add(items, new MenuItem(parent, MenuItemType::MenuItem_HorizontalButton));
        item->setIcon(QStringLiteral("qrc:/svg/export_model.svg"));
        item->setViewName(name);
        item->setObjectName(QStringLiteral("PrinterInterface_") + name);
        item->setEnabled(gcode);
        // All interface entries share this handler and no name is bound to the connection; what
        // tells them apart is the view name and object name set on the item.
        onClick(item, &interfaces, &PrinterInterfaceModel::onExportGCode_MenuItemProxy);
    }
    return items;
}

DynamicArray<MenuItem*> MenuItemFactory::createRecentDocumentsPopupMenuItems(QObject& parent)
{
    Items items;
    add(items, new MenuItem(parent, MenuItemType::MenuItem_Text))->setViewName(QStringLiteral("Recent files"));
    separator(items, parent, MenuItemType::MenuItem_HorizontalSeparator);
    const DynamicArray<std::string>& recent = app().recentFiles().recentItems();
    // The placeholder is disabled and has no command. The loop below then adds nothing, so the
    // popup holds the title, the separator and this line.
    if (recent.empty()) {
        MenuItem* none = add(items, new MenuItem(parent, MenuItemType::MenuItem_Text));
        none->setViewName(QStringLiteral("No recent files"));
        none->setEnabled(false);
    }
    for (const std::string& path : recent) {
        const QString full = QString::fromStdString(path);
        auto* item = add(items, new MenuItem(parent, MenuItemType::MenuItem_HorizontalButton));
        // Just the file name is shown: "/models/a/part.stl" reads "part.stl". Files of the same
        // name in different folders are told apart by the tooltip.
        item->setViewName(QFileInfo(full).fileName());
        // The path is outside text and the tooltip markup: it shows as written.
        item->setTooltip(plainTextAsMarkup(full));
        // The object name keeps the full path unescaped, unlike the tooltip. The click connection
        // below binds no path, so the item itself is what carries it.
        item->setObjectName(full);
        item->setIcon(recentFileIcon(path));
        onClick(item, &app().fileOperations(), &AppFileOperations::onOpenRecentFile);
    }
    return items;
}

DynamicArray<MenuItem*> MenuItemFactory::createTitleBarMenuMenuItems(QObject& parent, PopupMenuModel& popupMenuModel)
{
    Items items;
    TarnApplication& application = app();
    auto* notification = new AppNotificationButton(parent, popupMenuModel, MenuType_AppNotificationPopup,
                                                   MenuItemType::MenuItem_AppNotificationButton);
    notification->setIcon(QStringLiteral("qrc:/svg/alert-circle-outline.svg"));
    notification->setViewName(QStringLiteral("1"));
    notification->setTooltip(QStringLiteral("Notifications"));
    notification->setObjectName(QStringLiteral("titleBar.notificationButton"));
    // The signal's value becomes the button's visibility. Nothing sets it at this point, so until
    // the signal comes the button keeps the state its constructor gave it.
    QObject::connect(&application, &TarnApplication::willUpdateOnClose, notification, &MenuItem::setVisible);
    add(items, notification);

    // Icon, text and tooltip are left empty, so the entry is recognised by its type and object
    // name.
    auto* version = add(items, new MenuItem(parent, MenuItemType::MenuItem_AppVersion));
    version->setIcon({});
    version->setViewName({});
    version->setTooltip({});
    version->setObjectName(QStringLiteral("titleBar.appVersion"));

    // The view must exist by the time the title bar menu is built: the restore button below takes
    // it by reference.
    ApplicationView* view = application.view();
    MenuItem* minimize = button(items, parent, MenuItemType::MenuItem_TitleBarButton, "qrc:/svg/win_min.svg", {},
                                "windowButton_minimize", "Minimize");
    onClick(minimize, view, &ApplicationView::minimize);
    // This button receives the view itself, so no click is connected and no icon or tooltip is set
    // here.
    auto* restore = new RestoreWindowButton(parent, *view, MenuItemType::MenuItem_TitleBarButton);
    restore->setObjectName(QStringLiteral("windowButton_maximize"));
    add(items, restore);
    MenuItem* close = button(items, parent, MenuItemType::MenuItem_TitleBarCloseButton, "qrc:/svg/win_close.svg", {},
                             "windowButton_close", "Close");
    // The window's own close request: the question comes after this click has ended.
    onClick(close, view, &ApplicationView::close);
    return items;
}

// The popup of the title bar's notification button: a single line of text without a command.
DynamicArray<MenuItem*> MenuItemFactory::createAppNotificationPopupMenuItems(QObject& parent)
{
    Items items;
    add(items, new MenuItem(parent, MenuItemType::MenuItem_Text))
        ->setViewName(QStringLiteral("Scheduled update will start after closing application"));
    return items;
}

} // namespace tarn::app
