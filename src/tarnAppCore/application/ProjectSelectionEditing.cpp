#include "tarnAppCore/application/ProjectSelectionEditing.h"

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"

namespace tarn::app {

// The answers are worked out from the selection as it is now, not from the flags the handler last
// announced, so that a command never acts on a stale answer.
bool ProjectSelectionEditing::copyable() const
{
    const ProjectBase* active = mServices.project();
    return active != nullptr && mServices.selectionHandler().isSelectionCopyable(*active, active->selection(AllKinds));
}

bool ProjectSelectionEditing::deletable() const
{
    const ProjectBase* active = mServices.project();
    return active != nullptr && mServices.selectionHandler().isSelectionDeletable(*active, active->selection(AllKinds));
}

void ProjectSelectionEditing::copySelectedToClipBoard()
{
    mServices.projectOperations().copySelectedToClipBoard();
}

void ProjectSelectionEditing::cutSelectedToClipBoard()
{
    mServices.projectOperations().cutSelectedToClipBoard();
}

void ProjectSelectionEditing::pasteSelectedFromClipboard()
{
    mServices.projectOperations().pasteSelectedFromClipboard();
}

void ProjectSelectionEditing::removeSelected()
{
    mServices.projectOperations().removeSelected();
}

} // namespace tarn::app
