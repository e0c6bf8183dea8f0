/*
 * Looks up, creates and deletes the SelectionObject children that hold an object's selected faces.
 * The children themselves are the only record, so every lookup searches them afresh and a deleted
 * selection leaves no entry to update here.
 */
#include "tarnAppCore/surfaceTools/SurfaceSelections.h"

#include <string>
#include <vector>

#include <QGuiApplication>

#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectType.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/surfaceTools/SurfaceManipulatorTool.h"

namespace tarn::app::surfaceselections {

SelectionObject* find(const ProjectObject& object)
{
    // Children can be models of any kind, so the cast picks out the selections; deeper descendants
    // are not searched.
    for (_3d::Model<float>* child : object.children()) {
        if (auto* selection = dynamic_cast<SelectionObject*>(child))
            return selection;
    }
    return nullptr;
}

SelectionObject* create(ProjectObject& object)
{
    auto* selection = new SelectionObject(&object);
    selection->setName("Surface Selection of [" + object.name() + "]");
    selection->setVisible(true);
    selection->setSelected(true);
    return selection;
}

SelectionObject* findOrCreate(ProjectObject& object)
{
    SelectionObject* selection = find(object);
    return selection != nullptr ? selection : create(object);
}

bool isTarget(const ProjectObject* object)
{
    // The null test comes first, so callers may pass the result of a failed pick directly.
    return object != nullptr && object->objectType() == ProjectObjectType::Object;
}

bool shiftHeld(const TarnApplication& application)
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)
           || (application.keyboardHandler().keyModFlags() & Qt::ShiftModifier) != 0;
}

void clearAll(ProjectBase& project)
{
    // Goes before the collecting, so that the list holds no pointer to a selection removed along
    // with such a group. The list names nested selections ahead of the ones above them, so each is
    // deleted before its ancestor.
    project.eraseWithPrefix("_TempGroup_");
    for (SelectionObject* selection : SurfaceManipulatorTool::collectSelectionObjects(project, false))
        delete selection;
}

} // namespace tarn::app::surfaceselections
