/*
 * Holds the helpers that the project tests share: building named objects and simple meshes,
 * turning the Qt event loop, reducing trees and sets to lists of names, and recording the signals
 * of a project. The lists and records identify objects by name alone, so tests that use them need
 * distinct names.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "../../core/LogCapture.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::test {

using app::ProjectBase;
using app::ProjectObject;
using app::ProjectObjectSet;
using app::ProjectObjectType;

// One turn of the event loop: the undo engine closes its pending group.
inline void turnEventLoop()
{
    // Delivers events already posted, then handles whatever else is waiting. Neither call blocks
    // until new events arrive, but a QCoreApplication has to exist.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

inline std::shared_ptr<_3d::GraphMesh<float>> cuboidMesh(float width, float length, float height)
{
    return std::make_shared<_3d::GraphMesh<float>>(
        std::move(*PrimitiveFactory<float>::createCuboid(width, length, height)));
}

// A new object of the kind, named, attached under the parent when one is given.
inline ProjectObject* makeObject(const std::string& name, ProjectObject* parent = nullptr,
                                 ProjectObjectType kind = ProjectObjectType::Object)
{
    auto* object = new ProjectObject();
    object->setName(name);
    object->setObjectType(kind);
    // Attaching comes last so that listeners see the finished object; ProjectLog, for one, reads
    // the name when the change is announced. Without a parent the caller has to see to the
    // object's deletion.
    if (parent != nullptr)
        object->setParent(parent);
    return object;
}

// A prepare-side reference standing for another object.
class TestReference : public ProjectObject {
public:
    explicit TestReference(ProjectObject* referred) : mReferred(referred)
    {
        setObjectType(ProjectObjectType::Reference);
    }
    ProjectObject* referredObject() const override { return mReferred; }
    bool hasRemovedFlag() const override { return mRemoved; }
    void setRemoved(bool removed) { mRemoved = removed; }

private:
    // Neither copied nor deleted here, so the referred object has to outlive any use made of this
    // reference.
    ProjectObject* mReferred;
    bool mRemoved = false;
};

// Names of the objects in walk order.
inline std::vector<std::string> walkedNames(const ProjectObject& root)
{
    std::vector<std::string> names;
    root.for_each([&](ProjectObject* object) { names.push_back(object->name()); });
    return names;
}

// The names come in the set's own iteration order, which need not be the order of insertion or of
// the tree.
inline std::vector<std::string> namesOf(const ProjectObjectSet& objects)
{
    std::vector<std::string> names;
    for (ProjectObject* object : objects)
        names.push_back(object->name());
    return names;
}

// Records what a project announces.
class ProjectLog {
public:
    // The signals keep pointers to this log until the destructor disconnects them, so the project
    // has to outlive the log.
    explicit ProjectLog(ProjectBase& project) : mProject(project)
    {
        project.mProjectChanged.connect<&ProjectLog::onChanged>(this);
        project.mSelectionChanged.connect<&ProjectLog::onSelection>(this);
    }
    ~ProjectLog()
    {
        mProject.mProjectChanged.disconnect<&ProjectLog::onChanged>(this);
        mProject.mSelectionChanged.disconnect<&ProjectLog::onSelection>(this);
    }
    // A copy would never have been connected, yet its destructor would still disconnect.
    ProjectLog(const ProjectLog&) = delete;
    ProjectLog& operator=(const ProjectLog&) = delete;

    void onChanged(ProjectBase&, ProjectObject& object, ProjectObject* oldParent, ProjectObject* newParent)
    {
        // A missing parent is written as a dash: attaching Part under Group gives "Part: - ->
        // Group", and detaching it gives "Part: Group -> -".
        changes.push_back(object.name() + ": " + (oldParent ? oldParent->name() : "-") + " -> "
                          + (newParent ? newParent->name() : "-"));
    }
    void onSelection(const ProjectBase&, ProjectObject& object) { selections.push_back(object.name()); }

    std::vector<std::string> changes;
    std::vector<std::string> selections;

private:
    ProjectBase& mProject;
};

} // namespace tarn::test
