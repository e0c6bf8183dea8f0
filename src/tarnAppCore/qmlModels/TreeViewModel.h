#pragma once

#include <functional>
#include <string>

#include <QAbstractListModel>
#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectType.h"
#include "tarnAppCore/qmlModels/ObjectColorDisplayMode.h"

namespace tarn::app {

class ApplicationServices;
class ProjectBase;
class TreeViewItem;
class ViewSettings;

// The project tree panel's list model: the object tree of the active project flattened into rows
// (depth first, siblings sorted by kind and name), filtered by the page's kinds, with folding,
// visibility, swatch colours by the view settings' colouring, selection, renaming, the removed flag
// of references and drags into groups and trays. One model serves the three pages and follows the
// active project. Every structural change rebuilds the rows once; bulk operations pause the model
// and resume it with one rebuild. GUI thread only.
class TreeViewModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)

public:
    enum Roles {
        TreeItemRole = Qt::UserRole + 1,
        ExpandedRole,
        IconTypeRole,
        SelectedRole,
        SelectableRole,
        HasShowedChildrenRole,
        RootRole,
    };
    static constexpr ProjectObjectType DesignFilter = ProjectObjectType(921);
    static constexpr ProjectObjectType PrepareFilter = ProjectObjectType(1055);
    static constexpr ProjectObjectType GCodeFilter = ProjectObjectType(3);
    static constexpr ProjectObjectType DropTargetKinds = ProjectObjectType(31);

    TreeViewModel(ApplicationServices& services, ViewSettings& settings);
    ~TreeViewModel() override;

    int itemCount() const { return int(mItems.size()); }
    const DynamicArray<TreeViewItem*>& items() const { return mItems; }
    ProjectBase* project() const { return mProject; }
    bool paused() const { return mPaused; }
    ProjectObjectType kindFilter() const { return mKindFilter; }

    // Life cycle and project signals.
    void onRequestPause(bool pause, bool updateModelOnResume) { pauseUpdate(pause, updateModelOnResume); }
    // A created or loaded project: resumed and rebuilt (the first one is taken as the shown one).
    void onProjectCreated();
    void onProjectLoaded(bool) { onProjectCreated(); }
    // The project operations' pause around a structural edit; resuming rebuilds.
    void onServicesRequestPause(bool pause) { pauseUpdate(pause, true); }
    void onProjectClearStarted();
    void onProjectActivated(ProjectBase* project);
    void onProjectChanged(ProjectBase& project, ProjectObject& object, ProjectObject* oldParent,
                          ProjectObject* newParent);
    void onProjectSelectionChanged(const ProjectBase& project, ProjectObject& object);
    void onProjectNameChanged(const std::string& name);
    void onProjectObjectPropertyChanged(ProjectObject* object, ProjectObjectProperty property);
    void onProjectObjectVisibleChanged(_3d::Model<float>* model);
    // The object's end, said while its own part is still whole (ProjectObject::objectDeleted).
    void onProjectObjectDeleted(ProjectObject* object);
    void onUpdateProjectObjectColorRequest(ProjectObject* object);
    void onObjectColorDisplayModeChanged(ObjectColorDisplayMode mode);
    void updateObjectsColor(const ProjectObjectSet& objects, const QColor& colour);
    // The registry's object-set changes: the rows' swatches (and for roles the icons) follow.
    void onObjectsStrategyChanged(const ProjectObjectSet& objects, const std::string&) { updateObjectsBgColor(objects); }
    void onObjectsColorChanged(const ProjectObjectSet& objects, const std::string&) { updateObjectsBgColor(objects); }
    void onObjectsHeadChanged(const ProjectObjectSet& objects, int) { updateObjectsBgColor(objects); }
    void onObjectsRoleChanged(const ProjectObjectSet& objects, const std::string& role);
    void pauseUpdate(bool pause, bool updateModelOnResume);

    ProjectObject* findByTreeViewIndex(int row) const;
    TreeViewItem* findByPtr(const ProjectObject* object) const;
    bool hasShowableChildren(const ProjectObject& object) const;
    static bool isRoot(const ProjectObject& object);

    // Folding.
    void setExpanded(int row, bool expanded);
    void setHidden(ProjectObject& object, bool hidden);

    // Selection, renaming, the removed flag and drags.
    Q_INVOKABLE void setSelectedItem(int target);
    Q_INVOKABLE void addSelectedItem(int target);
    Q_INVOKABLE void toggleSelectedItem(int target);
    Q_INVOKABLE int countSelected() const;
    Q_INVOKABLE bool isSelected(int index) const;
    Q_INVOKABLE bool isSelectionDraggable() const;
    Q_INVOKABLE bool validateRename(tarn::app::TreeViewItem* item, const QString& name);
    Q_INVOKABLE void toggleRemovedFlag(int target);
    Q_INVOKABLE int dropTargetAt(int index, bool externalDrop);
    Q_INVOKABLE int highlightDropTargetAt(int index, bool highlight, bool externalDrop);
    Q_INVOKABLE void setHighlighted(int index, bool highlighted);
    Q_INVOKABLE void moveSelectedItems(int targetIndex);
    // Files dragged in from outside over a row: the row that would receive them (highlighted) when
    // the application takes them, else -1; leaving a row; dropping.
    Q_INVOKABLE int onExternalDropAreaEntered(const QVariant& urls, int enteredIdx);
    Q_INVOKABLE int onExternalDropAreaExited(int exitedIdx);
    Q_INVOKABLE void onExternalDropHandle();
    // Where dragged files go: the application's drop import (entered answers whether it takes
    // them for that object). Without them files are refused.
    struct ExternalDrops {
        std::function<bool(const QVariant& urls, ProjectObject* target)> entered;
        std::function<void(ProjectObject* target)> exited;
        std::function<void()> dropped;
    };
    void setExternalDrops(ExternalDrops drops) { mExternalDrops = std::move(drops); }
    void activateRenaming(ProjectObject& object);
    // What opens the object context menu at a position in the window (nothing while unset).
    void setContextMenuOpener(std::function<void(ProjectObject&, QPointF)> opener) { mContextMenuOpener = std::move(opener); }
    // The row's object gets the context menu at the window position.
    Q_INVOKABLE void openContextMenu(int index, double x, double y);
    // Where renaming hands the keyboard back (the application's focus); none: nothing.
    void setFocusReturn(std::function<void()> focus) { mFocusReturn = std::move(focus); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    void itemCountChanged();
    void reinitModel();

private:
    void initModel();
    void connectStructureSignals(bool connect);
    void subscribe(ProjectObject& object);
    void unsubscribe(ProjectObject& object);
    void deleteRows();
    void flatten(ProjectObject& object, int indentation);
    int iconTypeFor(const ProjectObject& object) const;
    void refreshSelection();
    void updateTypeFilters();
    void updateObjectsBgColor(const ProjectObjectSet& objects);
    int rowOf(const ProjectObject* object) const;
    ProjectObject* findDropTarget(TreeViewItem& item, const ProjectObjectSet& dragged, bool external);

    ApplicationServices& mServices;
    ViewSettings& mSettings;
    ProjectBase* mProject = nullptr;
    DynamicArray<TreeViewItem*> mItems;
    bool mPaused = false;
    bool mStructureConnected = false;
    ProjectObjectType mKindFilter = ProjectObjectType::None;
    std::function<void()> mFocusReturn;
    ExternalDrops mExternalDrops;
    std::function<void(ProjectObject&, QPointF)> mContextMenuOpener;
    QMetaObject::Connection mReinitConnection;
    QMetaObject::Connection mColoringConnection;
};

} // namespace tarn::app
