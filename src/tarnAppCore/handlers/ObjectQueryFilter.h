#pragma once

#include "core/DynamicArray.h"
#include "tarnAppCore/project/ProjectObjectType.h"

namespace tarn::app {

class ProjectObject;

// Whether a project object may be picked by a tool or a picker: every kind bit of the object is
// among the accepted kinds (an object of kind None passes that test) and the object is not
// excluded. The excluded objects are not owned. Copied by value.
class ObjectQueryFilter {
public:
    explicit ObjectQueryFilter(ProjectObjectType typeFlag) : mObjectTypeFlag(typeFlag) {}

    bool accepts(const ProjectObject* object) const;
    // Appends the object (no check for duplicates).
    void excludeObject(ProjectObject& object);
    // The exclusion list becomes exactly this object.
    void setExcludedObject(ProjectObject& object);
    // Removes every entry of the object, keeping the order of the rest.
    void removeFromExcludedObjects(ProjectObject& object);
    // Empties the exclusion list; the accepted kinds stay.
    void clearExcludedObjects();

    ProjectObjectType objectTypeFlag() const { return mObjectTypeFlag; }
    const DynamicArray<ProjectObject*>& excludedObjects() const { return mExcludedObjects; }

private:
    DynamicArray<ProjectObject*> mExcludedObjects;
    ProjectObjectType mObjectTypeFlag;
};

} // namespace tarn::app
