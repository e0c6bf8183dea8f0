#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "mesh/AABBox3.h"
#include "mesh/MeshGraph.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/trays/TraySliceInput.h"

namespace tarn::test::windowtest {

// A footprint on the floor (x and z; the scene's y is up).
struct Footprint {
    std::string name;
    float minX, minZ, maxX, maxZ;
};

inline Footprint footprintOf(const std::string& name, const AABBox3T<float>& box)
{
    return {name, box.min.x, box.min.z, box.max.x, box.max.z};
}

// The footprints that share floor, as "a and b" lines; empty when each lies on floor of its own.
inline std::string overlapsAmong(const std::vector<Footprint>& footprints)
{
    std::string found;
    for (std::size_t i = 0; i < footprints.size(); ++i)
        for (std::size_t j = i + 1; j < footprints.size(); ++j) {
            const Footprint& a = footprints[i];
            const Footprint& b = footprints[j];
            if (a.minX < b.maxX && b.minX < a.maxX && a.minZ < b.maxZ && b.minZ < a.maxZ)
                found += a.name + " and " + b.name + "\n";
        }
    return found;
}

// The footprints of what the tray prints: each printed object's mesh where its slice places it.
inline std::vector<Footprint> printedFootprints(const app::PrinterObject& tray)
{
    std::vector<Footprint> footprints;
    const std::shared_ptr<const app::TraySnapshot> snapshot = tray.sliceSnapshot();
    for (const app::TrayObjectSnapshot& object : snapshot->objects()) {
        if (object.mesh == nullptr || object.role != "Contour")
            continue;
        AABBox3T<float> box;
        for (const auto vertex : object.mesh->vertices()) {
            const auto& point = object.mesh->point(vertex);
            box.extend(glm::vec3(object.placement * glm::vec4(point[0], point[1], point[2], 1.0f)));
        }
        footprints.push_back(footprintOf(object.name, box));
    }
    return footprints;
}

// The models the tray prints, at any depth: its references and objects that hold a mesh and print
// the model's outline, without those taken off the tray.
inline std::vector<app::ProjectObject*> printedModelsOn(const app::PrinterObject& tray)
{
    std::vector<app::ProjectObject*> models;
    tray.for_each([&](app::ProjectObject* object) {
        if (object->mesh() != nullptr && object->role() == "Contour" && !object->hasRemovedFlag()
            && (object->objectType() == app::ProjectObjectType::Reference
                || object->objectType() == app::ProjectObjectType::Object))
            models.push_back(object);
    });
    return models;
}

// What every tray prints lies apart and inside its bed, each model on its own; the trays' faults
// as lines, empty when there are none.
inline std::string printFaults(const app::PrepareProject& prepare)
{
    std::string faults;
    for (app::PrinterObject* each : prepare.printers()) {
        const std::vector<Footprint> printed = printedFootprints(*each);
        const std::size_t models = printedModelsOn(*each).size();
        if (printed.size() != models)
            faults += each->name() + " prints " + std::to_string(printed.size()) + " of " + std::to_string(models)
                + " models\n";
        const std::string overlaps = overlapsAmong(printed);
        if (!overlaps.empty())
            faults += each->name() + " prints " + std::to_string(std::count(overlaps.begin(), overlaps.end(), '\n'))
                + " pairs on one another, first " + overlaps.substr(0, overlaps.find('\n') + 1);
        for (const app::ProjectObject* outside : each->objectsOutsidePrintableVolume())
            faults += outside->name() + " lies outside the bed of " + each->name() + "\n";
    }
    return faults;
}

} // namespace tarn::test::windowtest
