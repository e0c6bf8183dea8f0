/*
 * Turns row-based requests from the tree panel into project changes: selecting, renaming, flagging
 * references, and moving dragged rows or files into groups and trays. Row numbers are resolved
 * against mItems at the moment of the call, so an index is good only until the next rebuild.
 * Hovering, highlighting and the final move share findDropTarget, which keeps the highlighted row
 * and the actual receiver under the same rules. Selection changes go to the project first and are
 * then brought back to the rows by refreshSelection.
 */
#include "tarnAppCore/qmlModels/TreeViewModel.h"

#include <algorithm>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/project/TrayNames.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"

namespace tarn::app {

void TreeViewModel::setSelectedItem(int target)
{
    ProjectObject* object = findByTreeViewIndex(target);
    if (object == nullptr || mProject == nullptr || !object->selectable())
        return;
    mProject->setSelectedObject(object);
    refreshSelection();
}

void TreeViewModel::toggleSelectedItem(int target)
{
    ProjectObject* object = findByTreeViewIndex(target);
    if (object == nullptr || mProject == nullptr || !object->selectable())
        return;
    // Passing the inverse of the current state makes one call serve both adding and removing.
    mProject->addSelectedObject(object, !object->selected());
    refreshSelection();
}

void TreeViewModel::addSelectedItem(int target)
{
    if (findByTreeViewIndex(target) == nullptr || mProject == nullptr)
        return;
    // Selects a contiguous span that covers the target and every row already selected. With rows 2
    // and 5 selected, target 8 gives 2..8 and target 3 gives 2..5; with nothing selected the span
    // is the target alone.
    int first = target;
    int last = target;
    for (int row = 0; row < int(mItems.size()); ++row)
        if (mItems[std::size_t(row)]->projectObject().selected()) {
            first = std::min(first, row);
            last = std::max(last, row);
        }
    for (int row = first; row <= last; ++row) {
        // Rows inside the span that cannot be selected are passed over without ending it.
        ProjectObject& object = mItems[std::size_t(row)]->projectObject();
        if (object.selectable())
            mProject->addSelectedObject(&object, true);
    }
    refreshSelection();
}

int TreeViewModel::countSelected() const
{
    return mProject != nullptr ? int(mProject->selection(AllKinds).size()) : 0;
}

bool TreeViewModel::isSelected(int index) const
{
    // Row 0 is reported as unselected whatever the state of its object.
    if (index == 0)
        return false;
    const ProjectObject* object = findByTreeViewIndex(index);
    return object != nullptr && object->selected();
}

bool TreeViewModel::isSelectionDraggable() const
{
    if (mProject == nullptr)
        return false;
    return mServices.selectionHandler().isSelectionDraggable(mProject->selection(AllKinds));
}

bool TreeViewModel::validateRename(TreeViewItem* item, const QString& name)
{
    // The pointer is compared with the current rows by address before it is dereferenced, because
    // the caller may still hold an item that a rebuild has removed.
    if (item == nullptr || std::find(mItems.begin(), mItems.end(), item) == mItems.end())
        return false;
    const std::string text = name.toStdString();
    const ProjectObject& object = item->projectObject();
    // The trays' models are one name space, beside the neighbours of every page.
    if (text.empty() || ObjectNameGenerator::collidesName(object, text) || anotherModelOnTheTraysShows(object, text))
        return false;
    // Reached only with an accepted name. A refusal returns earlier and leaves the item's rename
    // state alone, so editing can go on.
    item->setName(name);
    item->setRename(false);
    if (mFocusReturn)
        mFocusReturn();
    return true;
}

void TreeViewModel::openContextMenu(int index, double x, double y)
{
    ProjectObject* object = findByTreeViewIndex(index);
    if (object != nullptr && mContextMenuOpener)
        mContextMenuOpener(*object, QPointF(x, y));
}

void TreeViewModel::activateRenaming(ProjectObject& object)
{
    TreeViewItem* item = findByPtr(&object);
    if (item == nullptr || mProject == nullptr)
        return;
    // Renaming narrows the selection to this one object. Its flag is set directly on the object,
    // so the row's signal is emitted by hand; an object that is not selectable is still renamed,
    // with nothing selected.
    mProject->deselectAll();
    if (object.selectable()) {
        object.setSelected(true);
        Q_EMIT item->selectedChanged(true);
    }
    item->setRename(true);
}

void TreeViewModel::toggleRemovedFlag(int target)
{
    ProjectObject* object = findByTreeViewIndex(target);
    if (object == nullptr || object->objectType() != ProjectObjectType::Reference)
        return;
    auto* reference = dynamic_cast<ProjectObjectReference*>(object);
    if (reference == nullptr)
        return;
    // The flag changes before the selection handler updates and the rows are asked to
    // reinitialise, so both work from the new state.
    mServices.prepareProject().applyRemovedFlagTo(*reference, !reference->hasRemovedFlag());
    mServices.selectionHandler().update(false);
    Q_EMIT reinitModel();
}

// Finds the object that would receive a drop on this row, or null when the drop is refused. An
// empty dragged set stands for outside files and skips the checks that depend on where the dragged
// objects are now.
ProjectObject* TreeViewModel::findDropTarget(TreeViewItem& item, const ProjectObjectSet& dragged, bool external)
{
    if (mProject == nullptr)
        return nullptr;
    ProjectObject& rowObject = item.projectObject();
    ProjectObject* rowParent = rowObject.parent();
    for (ProjectObject* object : dragged) {
        if (object == rowParent)
            return nullptr;
        // Hovering over a sibling in the same group is refused while the group counts fewer than 3
        // children: with two children, dragging one over the other does nothing, with three the
        // search goes on.
        if (rowParent != nullptr && rowParent->objectType() == ProjectObjectType::Group && object->parent() == rowParent
            && rowParent->numChildrenOfType(AllKinds, false) < 3)
            return nullptr;
    }
    // Files climb through the same five kinds as dragged rows.
    const ProjectObjectType mask = DropTargetKinds;
    (void)external;
    // The row itself is tried first, then its ancestors, until one has a kind that accepts drops.
    ProjectObject* candidate = &rowObject;
    while (candidate != nullptr && !matchesKinds(candidate->objectType(), mask))
        candidate = candidate->parent();
    if (candidate == nullptr || dragged.contains(candidate))
        return nullptr;
    // The project may choose a receiver other than the candidate, so the remaining checks look at
    // the receiver.
    ProjectObject* receiver = mProject->findSuitableParentInTree(dragged, candidate);
    if (receiver == nullptr)
        return nullptr;
    if (!dragged.empty() && ProjectBase::hasSameParent(dragged, receiver))
        return nullptr;
    // Callers turn the result into a row to highlight, so a receiver without a row counts as no
    // target.
    return findByPtr(receiver) != nullptr ? receiver : nullptr;
}

int TreeViewModel::dropTargetAt(int index, bool externalDrop)
{
    if (index < 0 || index >= int(mItems.size()) || mProject == nullptr)
        return -1;
    const ProjectObjectSet dragged = externalDrop ? ProjectObjectSet{} : mProject->selection(AllKinds);
    return rowOf(findDropTarget(*mItems[std::size_t(index)], dragged, externalDrop));
}

int TreeViewModel::highlightDropTargetAt(int index, bool highlight, bool externalDrop)
{
    const int target = dropTargetAt(index, externalDrop);
    if (target >= 0)
        mItems[std::size_t(target)]->setHighlighted(highlight);
    // The receiver's row may differ from the hovered one, so the caller needs this number to clear
    // the highlight later.
    return target;
}

void TreeViewModel::setHighlighted(int index, bool highlighted)
{
    if (index < 0 || index >= int(mItems.size()))
        return;
    mItems[std::size_t(index)]->setHighlighted(highlighted);
}

void TreeViewModel::moveSelectedItems(int targetIndex)
{
    if (targetIndex < 0 || targetIndex >= int(mItems.size()) || mProject == nullptr)
        return;
    ProjectObject* target = findDropTarget(*mItems[std::size_t(targetIndex)], mProject->selection(AllKinds), false);
    if (target == nullptr)
        return;
    for (TreeViewItem* item : mItems)
        item->setHighlighted(false);
    // Structure signals are disconnected during the move, so its single steps do not each rebuild
    // the rows; pauseUpdate then resumes with one rebuild. The target is looked up beforehand,
    // while the rows still match the index.
    if (!mPaused) {
        mPaused = true;
        connectStructureSignals(false);
    }
    mServices.projectOperations().moveSelected(*target);
    pauseUpdate(false, true);
}

int TreeViewModel::onExternalDropAreaEntered(const QVariant& urls, int enteredIdx)
{
    if (enteredIdx < 0 || enteredIdx >= int(mItems.size()) || !mExternalDrops.entered)
        return -1;
    ProjectObject* target = findDropTarget(*mItems[std::size_t(enteredIdx)], ProjectObjectSet{}, true);
    // The application is asked only once a receiver exists, and its refusal leaves the rows
    // without a highlight.
    if (target == nullptr || !mExternalDrops.entered(urls, target))
        return -1;
    TreeViewItem* item = findByPtr(target);
    if (item == nullptr)
        return -1;
    if (!item->highlighted())
        item->setHighlighted(true);
    return rowOf(target);
}

int TreeViewModel::onExternalDropAreaExited(int exitedIdx)
{
    if (exitedIdx < 0 || exitedIdx >= int(mItems.size()))
        return -1;
    ProjectObject* target = findDropTarget(*mItems[std::size_t(exitedIdx)], ProjectObjectSet{}, true);
    if (target == nullptr)
        return -1;
    if (mExternalDrops.exited)
        mExternalDrops.exited(target);
    // Reports the receiver's row, which may be an ancestor of the row being left; the highlight
    // itself is not changed here.
    return rowOf(target);
}

void TreeViewModel::onExternalDropHandle()
{
    // Highlights are cleared before the callback runs, so the loop over mItems is finished by the
    // time outside code can change the project.
    for (TreeViewItem* item : mItems)
        item->setHighlighted(false);
    if (mExternalDrops.dropped)
        mExternalDrops.dropped();
}

} // namespace tarn::app
