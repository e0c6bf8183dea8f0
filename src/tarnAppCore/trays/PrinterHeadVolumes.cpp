/*
 * Turns head descriptors into flat coloured rectangles and keeps the grid settings they share.
 * updateVolumes replaces all rectangles, while updateCenter and showGrid only change technique
 * parameters on the existing ones. Both settings are also stored, so rectangles made later start
 * with the current values.
 */
#include "tarnAppCore/trays/PrinterHeadVolumes.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "tarnAppCore/files/ColorUtils.h"

namespace tarn::app {

namespace {

using PlaneTechnique = _3d::GeneralTechnique<_3d::PlanePass>;

} // namespace

PrinterHeadVolumes::PrinterHeadVolumes() = default;

PrinterHeadVolumes::PrinterHeadVolumes(const PrinterHeadVolumes& other)
    : Model(other), mDescriptors(other.mDescriptors)
{
}

PrinterHeadVolumes* PrinterHeadVolumes::clone() const
{
    return new PrinterHeadVolumes(*this);
}

void PrinterHeadVolumes::updateVolumes(const DynamicArray<HeadVolumeDescriptor>& descriptors)
{
    mDescriptors = descriptors;
    // Deleting a child takes it out of its parent's list, which is what ends this loop; the front
    // is fetched anew each time.
    while (hasChildren())
        delete children().front();
    for (const HeadVolumeDescriptor& head : mDescriptors) {
        addRectangle(head.movementBox, ColorUtils::alphaColorVector(head.color, 0.25f));
        addRectangle(head.printableBox, ColorUtils::alphaColorVector(head.color, 0.5f));
    }
}

void PrinterHeadVolumes::addRectangle(const AABBox3T<float>& box, const glm::vec4& color)
{
    auto* rectangle = new Model();
    // Each rectangle has its own size and so a mesh of its own. A box with x from -100 to 100 and
    // z from -50 to 100 gives a quad of 200 x 150 placed at x = 0, z = 25.
    rectangle->setMesh(
        AssetManager::create<_3d::QuadMesh<float>>(glm::vec2(box.max.x - box.min.x, box.max.z - box.min.z)));
    rectangle->setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);
    const std::shared_ptr<PlaneTechnique> technique = AssetManager::create<PlaneTechnique>();
    technique->set<_3d::PlanePass>("Color", Any(color));
    technique->set<_3d::PlanePass>("Offset", Any(mCenter));
    technique->set<_3d::PlanePass>("GridSize", Any(gridSize()));
    rectangle->setTechnique(technique);
    _3d::Transform<float> placement;
    placement.setRotationEuler({glm::half_pi<float>(), 0.0f, 0.0f});
    // The box's own height is ignored. The 0.001 lifts the rectangle just above the floor logo,
    // which lies at y = 0, so the two do not compete for the same depth.
    placement.setTranslation({(box.min.x + box.max.x) / 2.0f, 0.001f, (box.min.z + box.max.z) / 2.0f});
    rectangle->setTransform(placement);
    rectangle->setParent(this);
}

// Shifts the grid pattern only; the rectangles stay where they are.
void PrinterHeadVolumes::updateCenter(const glm::vec2& centre)
{
    mCenter = centre;
    for (Model* rectangle : children())
        if (const auto& technique = rectangle->technique())
            technique->params().offer("Offset", Any(mCenter));
}

void PrinterHeadVolumes::showGrid(bool show)
{
    // Has to be stored before the loop, because gridSize reads it. A grid size of 0 hides the
    // lines and leaves the coloured areas visible.
    mGridShown = show;
    for (Model* rectangle : children())
        if (const auto& technique = rectangle->technique())
            technique->params().offer("GridSize", Any(gridSize()));
}

} // namespace tarn::app
