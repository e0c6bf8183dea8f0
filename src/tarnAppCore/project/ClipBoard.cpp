/*
 * Owns detached objects through raw pointers and deletes them when they are replaced, cleared or
 * the clipboard is destroyed.
 */
#include "tarnAppCore/project/ClipBoard.h"

#include "tarnAppCore/project/ProjectBase.h"

namespace tarn::app {

ClipBoard::~ClipBoard()
{
    destroyObjects();
}

void ClipBoard::destroyObjects()
{
    // Emptied before the deletes, so code run by a destructor finds no dangling pointers here.
    ProjectObjectSet held = std::move(mObjects);
    mObjects.clear();
    for (ProjectObject* object : held)
        delete object;
}

void ClipBoard::addObjects(const ProjectObjectSet& objects, ProjectBase& source)
{
    // Objects handed in again (the clipboard's own content) are kept, not destroyed.
    ProjectObjectSet incoming = objects;
    // The argument may be the reference returned by container(), hence the copy taken before
    // mObjects is moved from.
    ProjectObjectSet held = std::move(mObjects);
    mObjects = std::move(incoming);
    mSource.reset(&source);
    for (ProjectObject* object : held)
        if (!mObjects.contains(object))
            delete object;
}

void ClipBoard::clear()
{
    destroyObjects();
    mSource.reset();
}

bool ClipBoard::canPaste(const ProjectBase& project) const
{
    return !mObjects.empty() && mSource.get() == &project;
}

ProjectBase* ClipBoard::sourceProject() const
{
    return static_cast<ProjectBase*>(mSource.get());
}

} // namespace tarn::app
