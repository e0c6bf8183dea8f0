#include "tarnAppCore/project/DesignProject.h"

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::app {

DesignProject::DesignProject(ApplicationServices& application) : ProjectBase(0), mApplication(application)
{
    setName(defaultName);
}

void DesignProject::clear()
{
    ProjectBase::clear();
    setName(defaultName);
}

void DesignProject::addObjects(const ProjectObjectSet& objects, ProjectObject* target)
{
    if (target == nullptr)
        return;
    if (target->objectType() == ProjectObjectType::Object) {
        ProjectObject* up = target->parent();
        if (up == nullptr)
            return;
        mApplication.projectOperations().addObjects(objects, up, false);
        // Beside a member of a group the objects join that group: grouping them with the member
        // again would nest one group deeper with every paste onto the last copy.
        if (!isObjectGroup(up))
            mApplication.projectOperations().groupObjects(objects, target);
        return;
    }
    UndoOperationGroup* group = mApplication.undoEngine().pendingOperationGroup(QString(), QString());
    for (ProjectObject* object : objects) {
        ProjectObject* from = object->parent();
        if (from == target)
            continue;
        object->setParentKeepAbsoluteTransform(target);
        group->push_back(new MoveUndoOperation(object, from, target, true));
    }
}

} // namespace tarn::app
