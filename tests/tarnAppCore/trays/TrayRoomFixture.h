#pragma once

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/FreeFloorRoom.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PopupAnswer.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/trays/PackingUtils.h"

namespace tarn::test {

// Models that arrive on a tray through the project's operations, as the keys and the menus give
// them, with the message popup answered and what it said kept.
class TrayRoomFixture : public LayoutFixture {
protected:
    TrayRoomFixture() { services.setMessagePopup(&popup); }
    ~TrayRoomFixture() override { services.setMessagePopup(nullptr); }

    // A design model with a block of that extent standing on the floor, its reference on the
    // default tray standing at the place on the bed (its middle by default); the reference.
    ProjectObject* modelOnTray(const glm::vec3& extent, const std::string& name = "Part",
                               const glm::vec2& place = glm::vec2(0.0f))
    {
        ProjectObject* model = addBlock(name, nullptr, extent, {0.0f, extent.y / 2.0f, 0.0f});
        operations.addObjects(app::ProjectObjectSet{model}, &services.designProject(), false);
        turnEventLoop();
        const auto references = app::ManuHelper::findAllReferencesTo(tray(), *model);
        if (references.size() != 1) {
            ADD_FAILURE() << references.size() << " references on the tray";
            return nullptr;
        }
        const AABBox3T<float> bed = tray().packingArea();
        references.front()->transform().setTranslation(
            {bed.center().x + place.x, extent.y / 2.0f, bed.center().z + place.y});
        turnEventLoop();
        return references.front();
    }
    // As a slice leaves the tray: it neither packs nor drops.
    void stopPacking(PrinterObject& which)
    {
        which.enableAutoPacking(false);
        which.enableAutoDrop(false);
    }
    void stopPacking() { stopPacking(tray()); }
    void copy(ProjectObject& object)
    {
        prepare.setSelectedObject(&object);
        operations.copySelectedToClipBoard();
    }
    // Control+V: onto the selection, the copy then chosen.
    void paste()
    {
        operations.pasteSelectedFromClipboard();
        turnEventLoop();
    }
    // The models on the tray: the references and objects that hold a mesh, at any depth.
    static std::vector<ProjectObject*> modelsOn(const PrinterObject& on)
    {
        std::vector<ProjectObject*> found;
        on.for_each([&](ProjectObject* object) {
            if (object->mesh() != nullptr
                && (object->objectType() == ProjectObjectType::Reference
                    || object->objectType() == ProjectObjectType::Object))
                found.push_back(object);
        });
        return found;
    }
    std::vector<ProjectObject*> models() { return modelsOn(tray()); }
    // Pairs of the tray's models whose footprints come nearer than the distance, as "a and b" lines.
    static std::string nearerThan(const PrinterObject& on, float distance)
    {
        std::string found;
        const std::vector<ProjectObject*> all = modelsOn(on);
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if (floorGap(worldBox(*all[i]), worldBox(*all[j])) < distance)
                    found += all[i]->name() + " and " + all[j]->name() + "\n";
        return found;
    }
    std::string nearerThan(float distance) { return nearerThan(tray(), distance); }
    // The names of the tray's models that do not lie whole on its bed, one a line.
    static std::string offTheBed(const PrinterObject& on)
    {
        std::string found;
        for (const ProjectObject* object : on.objectsOutsidePrintableVolume())
            found += object->name() + "\n";
        return found;
    }

    // The room that packing keeps between the tray's models.
    float packingGap() { return PrinterObject::packingGap(app::PackingUtils::packableObjectsOf(tray())); }

    app::ProjectOperations& operations = services.projectOperations();
    app::DesignProject& design = services.designProject();
    app::MessagePopupModel popup;
    PopupAnswer answer{popup};
};

} // namespace tarn::test
