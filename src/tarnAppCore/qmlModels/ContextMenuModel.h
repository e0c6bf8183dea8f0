#pragma once

#include <functional>

#include <QAbstractListModel>
#include <QPointF>

#include "core/DynamicArray.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/qmlModels/ContextMenuItem.h"

namespace tarn::app {

class ApplicationServices;
class ContextMenuComboModel;

// The right-click menu of project objects (from the 3D view and the project tree): the object
// commands and, by page, the colour combo (design) or the strategy, role and head combos
// (prepare). Its entries are rebuilt and enabled at every opening from the selection; a command
// runs its operation and closes the menu. GUI thread only.
class ContextMenuModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool showContextMenu READ showContextMenu NOTIFY showContextMenuChanged)
    Q_PROPERTY(QPointF position READ position NOTIFY positionChanged)
public:
    enum Roles { ContextMenuItemRole = Qt::UserRole + 1, TypeRole };

    // What the menu asks of the application besides its services.
    struct Hooks {
        std::function<void()> fitSelectionToScreen;
        std::function<void()> setActiveFocus;
        // Starts renaming the object in the active page's project tree.
        std::function<void(ProjectObject&)> startRenaming;
    };

    ContextMenuModel(QObject& parent, ApplicationServices& services);
    ~ContextMenuModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setHooks(Hooks hooks) { mHooks = std::move(hooks); }
    // The combo models activated when their entries are on the page (none may be null while set).
    void setComboModels(ContextMenuComboModel* color, ContextMenuComboModel* strategy, ContextMenuComboModel* role,
                        ContextMenuComboModel* head);

    bool showContextMenu() const { return mShowContextMenu; }
    void setShowContextMenu(bool show);
    QPointF position() const { return mPosition; }
    void setPosition(const QPointF& position);
    ProjectObject* target() const { return mTarget.get(); }
    const DynamicArray<ContextMenuItem*>& items() const { return mItems; }

    // Rebuilds the entries for the object, moves the menu to the point (window coordinates) and shows it.
    void openContextMenu(ProjectObject& target, const QPointF& position);
    void closeContextMenu();
    void updateItems(ProjectObject& target);

    static bool isTargetRenamable(const ProjectObject& target);
    static bool canSelectionFitToScreen(const ProjectObjectSet& selection);
    ContextMenuItem* findItemByActionType(ContextMenuActionType action) const;
    ContextMenuItem* findItemByItemType(ContextMenuItemType type) const;

    Q_INVOKABLE void triggerItem(int index);
    Q_INVOKABLE void onContextMenuClosed();

    void onGroupSelected();
    void onUnGroupSelected();
    void onCutSelected();
    void onCopySelected();
    void onPasteFromClipBoard();
    void onRenameSelected();
    void onDeleteSelected();
    void onFitSelectionToScreen();

Q_SIGNALS:
    void showContextMenuChanged(bool show);
    void positionChanged(QPointF position);

private:
    void createMenuItems(int projectType);
    void clearItems();

    ApplicationServices& mServices;
    Hooks mHooks;
    ProjectObjectGuard mTarget;
    QPointF mPosition;
    bool mShowContextMenu = false;
    DynamicArray<ContextMenuItem*> mItems;
    ContextMenuComboModel* mColorCombo = nullptr;
    ContextMenuComboModel* mStrategyCombo = nullptr;
    ContextMenuComboModel* mRoleCombo = nullptr;
    ContextMenuComboModel* mHeadCombo = nullptr;
};

} // namespace tarn::app
