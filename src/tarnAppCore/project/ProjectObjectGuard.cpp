/*
 * Holds a project object's pointer and clears it when objectDeleted arrives. The connection is
 * bound to the guard's own address, so a copy makes its own through reset, and the destructor
 * removes it.
 */
#include "tarnAppCore/project/ProjectObjectGuard.h"

namespace tarn::app {

ProjectObjectGuard::ProjectObjectGuard(ProjectObject* object)
{
    reset(object);
}

ProjectObjectGuard::ProjectObjectGuard(const ProjectObjectGuard& other)
{
    *this = other;
}

ProjectObjectGuard& ProjectObjectGuard::operator=(const ProjectObjectGuard& other)
{
    if (this == &other)
        return *this;
    // reset clears the name and the lost flag, so both are copied after it.
    reset(other.mObject);
    mLastName = other.mLastName;
    mLost = other.mLost;
    return *this;
}

ProjectObjectGuard::~ProjectObjectGuard()
{
    reset(nullptr);
}

void ProjectObjectGuard::reset(ProjectObject* object)
{
    // A lost guard already holds null, so reset(nullptr) has to go on to clear the loss.
    if (object == mObject && !mLost)
        return;
    if (mObject != nullptr)
        mObject->objectDeleted.disconnect<&ProjectObjectGuard::onObjectDeleted>(this);
    mObject = object;
    mLost = false;
    mLastName.clear();
    if (mObject != nullptr)
        mObject->objectDeleted.connect<&ProjectObjectGuard::onObjectDeleted>(this);
}

std::string ProjectObjectGuard::name() const
{
    return mObject != nullptr ? mObject->name() : mLastName;
}

void ProjectObjectGuard::onObjectDeleted(ProjectObject* object)
{
    if (object != mObject)
        return;
    // The object is still whole here: it announces its end before its parts go.
    mLastName = object->name();
    // With null here, a later reset or the destructor leaves the dead object's signal alone.
    mObject = nullptr;
    mLost = true;
}

} // namespace tarn::app
