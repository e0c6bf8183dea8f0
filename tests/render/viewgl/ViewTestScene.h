#pragma once

#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "mesh/io/TopologyRepair.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/view/GraphicsLayer.h"

// What the view tests draw and where they look at it from.
namespace tarn::_3d::viewtest {

// 3DBenchy as the import makes it: vertices split where the surface is no manifold, the graph built
// inside the mesh.
inline std::shared_ptr<GraphMesh<float>> loadBenchy()
{
    TopologyRepair soup;
    if (!soup.load(std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf", true))
        return nullptr;
    if (soup.isSingular(manifold_property::vertex))
        soup.split_non_manifold_elements(manifold_property::vertex);
    soup.split_non_oriented_manifold_elements();
    auto mesh = std::make_shared<GraphMesh<float>>();
    std::move(soup).toMeshGraph(*mesh->writableGraph());
    return mesh;
}

// Whether the view has every mesh on the device: large ones (Benchy) are built aside first.
inline bool meshesOnDevice(const GraphicsLayer& layer)
{
    return layer.uploadCounts().meshBuildsPending.load() == 0;
}

// Whether the view shows its scene: not the picture it keeps while a large mesh's first frame
// comes in parts.
inline bool showsItsScene(const GraphicsLayer& layer)
{
    return layer.uploadCounts().firstDrawsHeld.load() == 0;
}

// Three radii from the sphere's centre, above a front corner, looking at the centre; the near and
// far planes close around the sphere.
inline void frameSphere(Camera<float>& camera, const BSphere3T<float>& sphere)
{
    const glm::vec3 direction = glm::normalize(glm::vec3(1.0f, 0.8f, 1.2f));
    camera.setPosition(sphere.center + direction * (3.0f * sphere.radius));
    camera.look(-direction, glm::vec3(0, 1, 0));
    camera.setNearPlane(0.5f * sphere.radius);
    camera.setFarPlane(6.0f * sphere.radius);
}

} // namespace tarn::_3d::viewtest
