/*
 * Decides whether a project object may be picked by testing for null, then kinds, then an
 * exclusion list that the other methods edit. List entries are compared by address and not
 * dereferenced here.
 */
#include "tarnAppCore/handlers/ObjectQueryFilter.h"

#include <algorithm>

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

bool ObjectQueryFilter::accepts(const ProjectObject* object) const
{
    if (object == nullptr)
        return false;
    if (!matchesKinds(object->objectType(), mObjectTypeFlag))
        return false;
    // Search by pointer identity: an object excluded twice stays rejected until
    // removeFromExcludedObjects drops both entries.
    return std::find(mExcludedObjects.begin(), mExcludedObjects.end(), object) == mExcludedObjects.end();
}

void ObjectQueryFilter::excludeObject(ProjectObject& object)
{
    mExcludedObjects.push_back(&object);
}

void ObjectQueryFilter::setExcludedObject(ProjectObject& object)
{
    mExcludedObjects.clear();
    mExcludedObjects.push_back(&object);
}

void ObjectQueryFilter::removeFromExcludedObjects(ProjectObject& object)
{
    mExcludedObjects.erase(std::remove(mExcludedObjects.begin(), mExcludedObjects.end(), &object),
                           mExcludedObjects.end());
}

void ObjectQueryFilter::clearExcludedObjects()
{
    mExcludedObjects.clear();
}

} // namespace tarn::app
