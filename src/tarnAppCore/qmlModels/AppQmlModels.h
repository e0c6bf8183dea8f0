#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include "tarnAppCore/qmlModels/ContextMenuModel.h"

class QObject;
class QQmlContext;

namespace tarn::app {

class ApplicationServices;
class MenuModel;
class SceneHandler;
class SelectionInfoModel;
class TreeViewModel;
class StatusNote;
class ViewSettings;
class ObjectContextModels;
class Page;
class PageNavModel;
class PopupMenuModel;
class ProjectSelectionHandler;
class TooltipHandler;

// Makes the application's models visible to the QML interface. Its constructor registers the
// program's QML types and enum namespaces (once per process), publishes every root-context
// property the interface reads (each null until its model exists), creates the page model and
// publishes it. A model is published with publish() and cleared with clear() before it is
// deleted, so that QML bindings see null and never a deleted object; the destructor clears every
// property it published. Owned by the application; GUI thread only.
class AppQmlModels {
public:
    using PageChangeHandler = std::function<void(Page* previous, Page* next)>;

    // The application object is the parent of the models made here; the handler is called for
    // every page change. The shared popup, the title-bar menu, the page model (with the shared
    // application menu and the pages' ribbons; the selection handler, which may be null, drives
    // the ribbons' Group, Ungroup and Delete tools) and the tooltip handler are made and published
    // here; the menus stay empty until fillMenus.
    AppQmlModels(QObject& application, QQmlContext& rootContext, PageChangeHandler onPageChanged,
                 ProjectSelectionHandler* selection = nullptr);
    ~AppQmlModels();
    AppQmlModels(const AppQmlModels&) = delete;
    AppQmlModels& operator=(const AppQmlModels&) = delete;

    // The QML types (module "Tarn" for the 3D view, a module of its own name for the others) and
    // the enum namespaces ("tarn.app." and the enum's name); once per process.
    static void registerQmlTypes();
    // The root-context properties set at construction, in the order they are published.
    static QStringList contextPropertyNames();

    // Sets the root-context property to the object (not owned); the destructor clears it again.
    void publish(const QString& name, QObject* object);
    // Sets the root-context property to null; call it before the published object is deleted.
    void clear(const QString& name);

    PageNavModel& pageNavModel() const { return *mPageNavModel; }
    PopupMenuModel& popupMenuModel() const { return *mPopupMenuModel; }
    MenuModel& titleBarMenuModel() const { return *mTitleBarMenuModel; }
    TooltipHandler& tooltipHandler() const { return *mTooltipHandler; }
    // The status line's note after a file was written ("statusNote").
    StatusNote& statusNote() const { return *mStatusNote; }
    // The models of how the project is shown: the view settings with the menu model (published as
    // "viewSettingsModel"), the project tree model the pages share and the selection size under the
    // view ("selectionInfoModel"). Once; the scene handler may
    // be null.
    void createProjectModels(ApplicationServices& services, SceneHandler* scene);
    // Null until createProjectModels.
    ViewSettings* viewSettings() const { return mViewSettings.get(); }
    TreeViewModel* treeViewModel() const { return mTreeViewModel.get(); }
    SelectionInfoModel* selectionInfoModel() const { return mSelectionInfoModel.get(); }
    // The project is about to be cleared: the selection size and the project tree stop following
    // it (the tree empties) until the next project is created or loaded, so that the objects
    // destroyed one by one rebuild nothing.
    void onProjectClearStarted();
    // Makes and publishes the prepare page's strategy strip and the object context menu with its
    // four combos; they go (cleared first) with this object or with the next call.
    void createObjectContextModels(ApplicationServices& services, ContextMenuModel::Hooks hooks);
    // Null until createObjectContextModels.
    ObjectContextModels* objectContextModels() const { return mObjectContextModels.get(); }
    // Builds the entries of the title bar and of the application menu (once the menu item
    // generator is installed).
    void fillMenus();

private:
    QObject& mApplication;
    QQmlContext& mRootContext;
    std::unique_ptr<PopupMenuModel> mPopupMenuModel;
    std::unique_ptr<MenuModel> mTitleBarMenuModel;
    std::unique_ptr<PageNavModel> mPageNavModel;
    std::unique_ptr<TooltipHandler> mTooltipHandler;
    std::unique_ptr<StatusNote> mStatusNote;
    std::unique_ptr<ViewSettings> mViewSettings;
    std::unique_ptr<TreeViewModel> mTreeViewModel;
    std::unique_ptr<SelectionInfoModel> mSelectionInfoModel;
    std::unique_ptr<ObjectContextModels> mObjectContextModels;
    QMetaObject::Connection mPageChangedConnection;
    QStringList mPublished;
};

} // namespace tarn::app
