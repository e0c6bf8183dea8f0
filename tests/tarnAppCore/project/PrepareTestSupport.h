#pragma once

#include <cmath>
#include <string>

#include "ProjectTestSupport.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::test {

using app::AllKinds;
using app::PrinterObject;
using app::ProjectObjectReference;

// The tree with kinds, flags and places: "name[kind flags x,y,z](children)". Flags: R removed,
// M manual copy, H hidden.
inline std::string treeDump(const ProjectObject& root)
{
    std::string text;
    root.for_each_child([&](ProjectObject* child) {
        const glm::vec3 t = child->transform().translation();
        const glm::vec3 s = ProjectObjectReference::columnLengths(child->transform());
        text += child->name() + "[" + app::ProjectObjectTypeToString(child->objectType());
        if (const ProjectObjectReference* reference = app::ManuHelper::asReference(child)) {
            text += reference->hasRemovedFlag() ? " R" : "";
            text += reference->isManualCopy() ? " M" : "";
        }
        text += child->visible() ? "" : " H";
        auto number = [](float v) { return std::to_string(int(std::lround(v * 10.0f))); };
        text += " " + number(t.x) + "," + number(t.y) + "," + number(t.z) + " s" + number(s.x) + "," + number(s.y)
            + "," + number(s.z) + "](";
        text += treeDump(*child);
        text += ")";
    });
    return text;
}

// A project with the design and prepare pages, the default tray and objects made through the
// project operations, as the program makes them.
class PrepareFixture : public ::testing::Test {
protected:
    PrepareFixture() { prepare.createDefaultObjects(); }
    ~PrepareFixture() override { turnEventLoop(); }

    PrinterObject& defaultTray() { return *prepare.defaultPrinter(); }

    // A design object with a 10 mm cube, added under the parent (the design project when none).
    ProjectObject* addDesignObject(const std::string& name, ProjectObject* parent = nullptr,
                                   const glm::vec3& position = glm::vec3(0.0f))
    {
        ProjectObject* object = makeObject(name);
        object->setMesh(cuboidMesh(10.0f, 10.0f, 10.0f));
        object->transform().setTranslation(position);
        operations.addObjects(ProjectObjectSet{object}, parent != nullptr ? parent : &design, false);
        return object;
    }

    // A design group of the objects, made by the grouping operation.
    ProjectObject* groupDesign(const ProjectObjectSet& members)
    {
        return operations.groupObjects(members, *members.begin());
    }

    // The references to the design object on the tray (any depth), in walk order.
    DynamicArray<ProjectObjectReference*> referencesOn(const ProjectObject& tray, const ProjectObject& designObject)
    {
        return app::ManuHelper::findAllReferencesTo(tray, designObject);
    }

    ProjectObjectReference* onlyReferenceOn(const ProjectObject& tray, const ProjectObject& designObject)
    {
        auto found = referencesOn(tray, designObject);
        EXPECT_EQ(found.size(), 1u) << designObject.name();
        return found.empty() ? nullptr : found[0];
    }

    void showPage(app::PageType::Type page) { services.setActivePage(page); }

    app::ApplicationServices services;
    app::DesignProject& design = services.designProject();
    app::PrepareProject& prepare = services.prepareProject();
    app::ProjectOperations& operations = services.projectOperations();
    app::UndoEngine& engine = services.undoEngine();
};

} // namespace tarn::test
