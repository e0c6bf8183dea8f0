/*
 * Chooses the tray that arriving objects belong to and publishes that choice on the prepare
 * project for the length of a scope. The target's own tray comes first, then the tray nearest the
 * drop point, then the one tray holding the selection, and last the project's default.
 */
#include "tarnAppCore/project/ImportArrival.h"

#include <cmath>
#include <limits>

#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// How far the point lies from the tray's bed on the floor; 0 on it.
float floorDistance(const PrinterObject& tray, const glm::vec3& point)
{
    const AABBox3T<float> area = tray.packingArea();
    if (!area.isProper())
        return std::numeric_limits<float>::infinity();
    // The packing area is relative to the tray, so its origin is added. With x from 0 to 200,
    // origin 300 and a point at 550, dx is max(300 - 550, 0, 550 - 200 - 300) = 50. Height is
    // ignored.
    const glm::vec3 origin = tray.absoluteTransform().translation();
    const float dx = std::max({area.min.x + origin.x - point.x, 0.0f, point.x - area.max.x - origin.x});
    const float dz = std::max({area.min.z + origin.z - point.z, 0.0f, point.z - area.max.z - origin.z});
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

PrinterObject* ImportArrival::trayFor(const PrepareProject& prepare, const ProjectObject& target,
                                      const std::optional<glm::vec3>& letGoInView)
{
    if (PrinterObject* own = ManuHelper::trayOf(&target); own != nullptr && own->parentProject() == &prepare)
        return own;
    const DynamicArray<PrinterObject*> trays = prepare.printers();
    if (letGoInView) {
        PrinterObject* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (PrinterObject* tray : trays) {
            const float distance = floorDistance(*tray, *letGoInView);
            // Strictly less: on a tie the earlier tray wins, and a tray without a proper area, at
            // infinity, is never picked.
            if (distance < best) {
                best = distance;
                nearest = tray;
            }
        }
        if (nearest != nullptr)
            return nearest;
    }
    PrinterObject* chosen = nullptr;
    for (ProjectObject* object : prepare.selection(AllKinds)) {
        PrinterObject* tray = ManuHelper::trayOf(object);
        if (tray == nullptr)
            continue;
        // A selection spread over two trays names neither, so the default decides.
        if (chosen != nullptr && chosen != tray)
            return prepare.defaultPrinter();
        chosen = tray;
    }
    return chosen != nullptr ? chosen : prepare.defaultPrinter();
}

ArrivalTrayScope::ArrivalTrayScope(PrepareProject& prepare, PrinterObject* tray,
                                   std::map<const ProjectObject*, glm::vec3> letGo)
    : mPrepare(prepare)
{
    mPrepare.setArrivalTray(tray);
    mPrepare.setLetGoPlaces(std::move(letGo));
}

ArrivalTrayScope::~ArrivalTrayScope()
{
    // Resets to empty, not to the earlier values, so an inner scope would end an outer one's
    // choice too.
    mPrepare.setArrivalTray(nullptr);
    mPrepare.setLetGoPlaces({});
}

} // namespace tarn::app
