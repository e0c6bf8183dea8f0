/*
 * Builds the rows of the object context menu, decides which are enabled and runs the triggered
 * command. Opening goes through updateItems, which remembers the target, rebuilds the rows for the
 * active project type, asks the selection handler what is possible and activates the combo models;
 * only then is the menu placed and shown. triggerItem maps a row to its action. Most commands go
 * to the project operations, renaming and fitting go to hooks, and each of them hides the menu.
 */
#include "tarnAppCore/qmlModels/ContextMenuModel.h"

#include "core/Assert.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/qmlModels/ContextMenuComboModel.h"

namespace tarn::app {

namespace {

using Action = ContextMenuActionType;

// One object outside the excluded kinds is enough. An empty selection gives false, which disables
// the combo rows that depend on it.
bool holdsKindOtherThan(const ProjectObjectSet& selection, ProjectObjectType excluded)
{
    for (const ProjectObject* object : selection)
        if (!matchesKinds(object->objectType(), excluded))
            return true;
    return false;
}

} // namespace

ContextMenuModel::ContextMenuModel(QObject& parent, ApplicationServices& services)
    : QAbstractListModel(&parent), mServices(services)
{
}

ContextMenuModel::~ContextMenuModel()
{
    clearItems();
}

// The combo models are only referenced, not owned. One that is null is skipped when the menu is
// prepared.
void ContextMenuModel::setComboModels(ContextMenuComboModel* color, ContextMenuComboModel* strategy,
                                      ContextMenuComboModel* role, ContextMenuComboModel* head)
{
    mColorCombo = color;
    mStrategyCombo = strategy;
    mRoleCombo = role;
    mHeadCombo = head;
}

int ContextMenuModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mItems.size());
}

QVariant ContextMenuModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    ContextMenuItem* item = mItems[static_cast<std::size_t>(index.row())];
    if (role == ContextMenuItemRole)
        return QVariant::fromValue(static_cast<QObject*>(item));
    if (role == TypeRole)
        return item->typeInt();
    return {};
}

bool ContextMenuModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

Qt::ItemFlags ContextMenuModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    return Qt::ItemIsEditable;
}

QHash<int, QByteArray> ContextMenuModel::roleNames() const
{
    return {{ContextMenuItemRole, "contextMenuItemRole"}, {TypeRole, "typeRole"}};
}

void ContextMenuModel::setShowContextMenu(bool show)
{
    if (mShowContextMenu == show)
        return;
    mShowContextMenu = show;
    Q_EMIT showContextMenuChanged(show);
}

void ContextMenuModel::setPosition(const QPointF& position)
{
    // QPointF compares with a small tolerance, so a nearly equal position counts as unchanged and
    // sends no signal.
    if (mPosition == position)
        return;
    mPosition = position;
    Q_EMIT positionChanged(position);
}

// The items have no QObject parent, so nothing else deletes them. Views may hold the pointers that
// data() handed out, which is why updateItems calls this inside a model reset.
void ContextMenuModel::clearItems()
{
    for (ContextMenuItem* item : mItems)
        delete item;
    mItems.clear();
}

// Rows are appended in display order, and every project type gets the same first 11, numbered 0 to
// 10. Type 0 adds Color as row 11, type 1 adds Strategy, Role and Head as rows 11 to 13, and any
// other type ends with the separator. All rows start enabled; updateItems sets their real state
// afterwards.
void ContextMenuModel::createMenuItems(int projectType)
{
    const auto button = [this](Action action, const char* text) {
        mItems.push_back(new ContextMenuItem(ContextMenuItemType::Button_CM, action, text, true));
    };
    const auto separator = [this] {
        mItems.push_back(
            new ContextMenuItem(ContextMenuItemType::Separator_CM, Action::ContextMenuActionType_None, "Separator", true));
    };
    const auto combo = [this](ContextMenuItemType type, const char* text) {
        mItems.push_back(new ContextMenuItem(type, Action::ContextMenuActionType_None, text, true));
    };
    button(Action::ContextMenuActionType_Group, "Group selected");
    button(Action::ContextMenuActionType_Ungroup, "Ungroup selected");
    separator();
    button(Action::ContextMenuActionType_Cut, "Cut");
    button(Action::ContextMenuActionType_Copy, "Copy");
    button(Action::ContextMenuActionType_Paste, "Paste");
    separator();
    button(Action::ContextMenuActionType_Rename, "Rename");
    button(Action::ContextMenuActionType_Delete, "Delete");
    button(Action::ContextMenuActionType_FitToScreen, "Fit to screen");
    separator();
    if (projectType == 0) {
        combo(ContextMenuItemType::ObjectColorComboBox, "Color");
    } else if (projectType == 1) {
        combo(ContextMenuItemType::SlicingStrategyComboBox, "Strategy");
        combo(ContextMenuItemType::SlicingRoleComboBox, "Role");
        combo(ContextMenuItemType::PrinterHeadComboBox, "Head");
    }
}

void ContextMenuModel::updateItems(ProjectObject& target)
{
    // Kept beyond this call, because a command triggered later needs the object the menu was
    // opened on.
    mTarget.reset(&target);
    beginResetModel();
    clearItems();
    createMenuItems(mServices.activeProjectType());
    // The items get their indexes before the reset ends, so a view that reads the new rows at once
    // finds them numbered.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->setIndex(createIndex(static_cast<int>(i), 0));
    endResetModel();

    ProjectBase* project = mServices.project();
    // No active project counts as an empty selection, which leaves the combo rows and Fit to
    // screen disabled.
    const ProjectObjectSet selection = project != nullptr ? project->selection(AllKinds) : ProjectObjectSet();
    ProjectSelectionHandler& handler = mServices.selectionHandler();
    // Runs before the four questions below, so that they are answered for the current selection.
    handler.update(false);
    const bool groupable = handler.groupable();
    const bool ungroupable = handler.ungroupable();
    const bool deletable = handler.deletable();
    const bool copyable = handler.copyable();
    // Colour needs an object that is neither a project nor a contour, while strategy, role and
    // head accept contours too. With a single contour selected, colorable is false and settable is
    // true.
    const bool colorable =
        holdsKindOtherThan(selection, ProjectObjectType::Project | ProjectObjectType::ContourContainer
                                          | ProjectObjectType::Contour);
    const bool settable = holdsKindOtherThan(selection, ProjectObjectType::Project);

    for (ContextMenuItem* item : mItems) {
        // Command rows leave through continue; only rows without an action go on to the second
        // switch, where the combo boxes are handled.
        switch (item->actionType()) {
        case Action::ContextMenuActionType_Group:
            item->setEnabled(groupable);
            continue;
        case Action::ContextMenuActionType_Ungroup:
            item->setEnabled(ungroupable);
            continue;
        case Action::ContextMenuActionType_Copy:
            item->setEnabled(copyable);
            continue;
        case Action::ContextMenuActionType_Cut:
            // Cut needs both answers: a selection that can be copied but not deleted leaves Copy
            // enabled and Cut disabled.
            item->setEnabled(deletable && copyable);
            continue;
        case Action::ContextMenuActionType_Paste:
            // Depends on the object the menu was opened on: some object must be found that can
            // receive the paste. onPasteFromClipBoard repeats the same lookup when the command
            // runs.
            item->setEnabled(project != nullptr && handler.pasteTargetFor(*project, &target) != nullptr);
            continue;
        case Action::ContextMenuActionType_Delete:
            item->setEnabled(deletable);
            continue;
        case Action::ContextMenuActionType_Rename:
            // Judged by the target alone, since renaming acts on that one object whatever else is
            // selected.
            item->setEnabled(isTargetRenamable(target));
            continue;
        case Action::ContextMenuActionType_FitToScreen:
            item->setEnabled(canSelectionFitToScreen(selection));
            continue;
        case Action::ContextMenuActionType_None:
            break;
        }
        ContextMenuComboModel* combo = nullptr;
        switch (item->type()) {
        case ContextMenuItemType::ObjectColorComboBox:
            item->setEnabled(colorable);
            combo = mColorCombo;
            break;
        case ContextMenuItemType::SlicingStrategyComboBox:
            item->setEnabled(settable);
            combo = mStrategyCombo;
            break;
        case ContextMenuItemType::SlicingRoleComboBox:
            item->setEnabled(settable);
            combo = mRoleCombo;
            break;
        case ContextMenuItemType::PrinterHeadComboBox:
            item->setEnabled(settable);
            combo = mHeadCombo;
            break;
        case ContextMenuItemType::Button_CM:
        case ContextMenuItemType::Separator_CM:
            break;
        }
        // Done for a disabled row too, so the combo box shows the current value even when it
        // cannot be changed.
        if (combo != nullptr)
            combo->onActivated();
    }
}

void ContextMenuModel::openContextMenu(ProjectObject& target, const QPointF& position)
{
    // The rows are rebuilt before the menu shows, so it does not appear with those of the previous
    // target.
    updateItems(target);
    setPosition(position);
    setShowContextMenu(true);
}

void ContextMenuModel::closeContextMenu()
{
    // Without a target triggerItem returns at once. The commands themselves only hide the menu and
    // leave the target set until this runs.
    mTarget.reset();
    setShowContextMenu(false);
    if (mHooks.setActiveFocus)
        mHooks.setActiveFocus();
}

void ContextMenuModel::onContextMenuClosed()
{
    closeContextMenu();
}

bool ContextMenuModel::isTargetRenamable(const ProjectObject& target)
{
    return !matchesKinds(target.objectType(), ProjectObjectType::Project | ProjectObjectType::Reference);
}

bool ContextMenuModel::canSelectionFitToScreen(const ProjectObjectSet& selection)
{
    // One visible object is enough; an empty selection gives false.
    for (const ProjectObject* object : selection)
        if (object->visible())
            return true;
    return false;
}

// Gives the first match in row order. Separators and combo boxes share the None action, so asking
// for it would give the separator at row 2; findItemByItemType tells those rows apart.
ContextMenuItem* ContextMenuModel::findItemByActionType(ContextMenuActionType action) const
{
    for (ContextMenuItem* item : mItems)
        if (item->actionType() == action)
            return item;
    return nullptr;
}

ContextMenuItem* ContextMenuModel::findItemByItemType(ContextMenuItemType type) const
{
    for (ContextMenuItem* item : mItems)
        if (item->type() == type)
            return item;
    return nullptr;
}

void ContextMenuModel::triggerItem(int index)
{
    // Rows exist only after updateItems, and the target may be gone by the time a click arrives,
    // so both are checked before the row is read.
    if (mTarget.get() == nullptr || index < 0 || index >= rowCount())
        return;
    switch (mItems[static_cast<std::size_t>(index)]->actionType()) {
    case Action::ContextMenuActionType_None:
        return;
    case Action::ContextMenuActionType_Group:
        onGroupSelected();
        return;
    case Action::ContextMenuActionType_Ungroup:
        onUnGroupSelected();
        return;
    case Action::ContextMenuActionType_Cut:
        onCutSelected();
        return;
    case Action::ContextMenuActionType_Copy:
        onCopySelected();
        return;
    case Action::ContextMenuActionType_Paste:
        onPasteFromClipBoard();
        return;
    case Action::ContextMenuActionType_Rename:
        onRenameSelected();
        return;
    case Action::ContextMenuActionType_Delete:
        onDeleteSelected();
        return;
    case Action::ContextMenuActionType_FitToScreen:
        onFitSelectionToScreen();
        return;
    }
    // Each listed action returns above, so this is reached only by a value outside the
    // enumeration.
    reportAssertion("false", "ContextMenuModel::triggerItem() UNHANDLED itemType.");
}

void ContextMenuModel::onGroupSelected()
{
    mServices.projectOperations().groupSelected();
    setShowContextMenu(false);
}

void ContextMenuModel::onUnGroupSelected()
{
    mServices.projectOperations().ungroupSelected();
    setShowContextMenu(false);
}

void ContextMenuModel::onCutSelected()
{
    // The tree view is asked to pause while the project changes. The two calls must stay paired,
    // or the view would be left with a pause request that nothing ends; paste and delete do the
    // same.
    mServices.emitTreeViewRequestPause(true);
    mServices.projectOperations().cutSelectedToClipBoard();
    mServices.emitTreeViewRequestPause(false);
    setShowContextMenu(false);
}

void ContextMenuModel::onCopySelected()
{
    mServices.projectOperations().copySelectedToClipBoard();
    // Updates the existing row directly, without waiting for the next updateItems call.
    if (ContextMenuItem* paste = findItemByActionType(Action::ContextMenuActionType_Paste))
        paste->setEnabled(true);
    setShowContextMenu(false);
}

void ContextMenuModel::onPasteFromClipBoard()
{
    ProjectBase* project = mServices.project();
    // Looked up again from the remembered target, as the project may have changed since the menu
    // opened. It is null when no project is active.
    ProjectObject* receiver =
        project != nullptr ? mServices.selectionHandler().pasteTargetFor(*project, mTarget.get()) : nullptr;
    mServices.emitTreeViewRequestPause(true);
    mServices.projectOperations().pasteFromClipboard(receiver);
    mServices.emitTreeViewRequestPause(false);
    setShowContextMenu(false);
}

void ContextMenuModel::onRenameSelected()
{
    // Read before the menu is hidden: if hiding it leads to closeContextMenu, mTarget is cleared,
    // but this pointer still reaches the hook.
    ProjectObject* target = mTarget.get();
    setShowContextMenu(false);
    if (target != nullptr && mHooks.startRenaming)
        mHooks.startRenaming(*target);
}

void ContextMenuModel::onDeleteSelected()
{
    mServices.emitTreeViewRequestPause(true);
    mServices.projectOperations().removeSelected();
    mServices.emitTreeViewRequestPause(false);
    setShowContextMenu(false);
}

void ContextMenuModel::onFitSelectionToScreen()
{
    // The hook is optional; without it the command only hides the menu.
    if (mHooks.fitSelectionToScreen)
        mHooks.fitSelectionToScreen();
    setShowContextMenu(false);
}

} // namespace tarn::app
