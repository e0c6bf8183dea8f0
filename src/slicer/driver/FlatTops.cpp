#include "slicer/driver/FlatTops.h"

#include <memory>
#include <utility>

#include "geometry/PolygonBooleans.h"
#include "geometry/SimpleOffseter.h"

namespace tarn::slicer {

WholeSections separateEndingParts(RoleOutlines& outlines, const RoleOutlines& flatTops, const RoleOutlines& flatBottoms,
                                  float narrowest)
{
    WholeSections parted;
    for (auto& [role, element] : outlines) {
        const std::shared_ptr<Polygon2D<float>> whole = element.contour.polygon;
        const auto found = flatTops.find(role);
        if (!isUsablePolygon(whole) || found == flatTops.end() || !isUsablePolygon(found->second.contour.polygon))
            continue;
        // What ends: the outline under the flat tops, each part of it that a wall could fill (one
        // that shrinking by the narrowest half width leaves something of); thinner ones stay with
        // what goes on.
        Polygon2D<float> under = *whole & *found->second.contour.polygon;
        const auto covered = flatBottoms.find(role);
        if (covered != flatBottoms.end() && isUsablePolygon(covered->second.contour.polygon))
            under = under - *covered->second.contour.polygon;
        Polygon2D<float> ending;
        const Polygon2D<float>::Children pieces = under.children;
        for (Polygon2D<float>* part : pieces) {
            if (part == nullptr)
                continue;
            const std::unique_ptr<Polygon2D<float>> shrunk = offsetCopy(*part, narrowest);
            if (shrunk != nullptr && !isEmptyPolygon(*shrunk))
                ending.attach(part);
        }
        if (isEmptyPolygon(ending))
            continue;
        Polygon2D<float> continuing = *whole - ending;
        if (isEmptyPolygon(continuing))
            continue;
        auto parts = std::make_shared<Polygon2D<float>>();
        for (Polygon2D<float>* tree : {&continuing, &ending}) {
            const Polygon2D<float>::Children children = tree->children;
            for (Polygon2D<float>* child : children)
                if (child != nullptr)
                    parts->attach(child);
        }
        element.contour.polygon = std::move(parts);
        parted.emplace(role, whole);
    }
    return parted;
}

} // namespace tarn::slicer
