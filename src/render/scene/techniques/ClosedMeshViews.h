#pragma once

#include <optional>

#include <glm/mat4x4.hpp>

namespace tarn::_3d {

class Entity;
struct CameraComponent;
struct MeshBoxComponent;
struct RenderMeshComponent;

// What a view of a closed mesh needs of its faces: the tests the passes that cull faces ask for
// each entity and camera. A mesh whose faces form closed shells turned outwards hides its faces
// turned away from the camera behind those turned towards it, as long as none of it is cut away.

// An entity's mesh as it is placed, with the box of its points where the entity has one.
struct PlacedMesh {
    const RenderMeshComponent* mesh = nullptr;
    const MeshBoxComponent* box = nullptr;
    glm::mat4 model{1.0f};
};

// The entity's mesh where it is drawn whole, its faces form closed shells turned outwards, and it
// is placed without a mirror (which would turn them inwards); none otherwise.
std::optional<PlacedMesh> closedOutwardsMesh(const Entity& entity);
// No part of the mesh's box lies at or before the camera's near plane: the camera sees none of
// its insides. False without a box.
bool wholeBeyondTheNearPlane(const CameraComponent& camera, const PlacedMesh& placed);
// The camera sees the plane y = height from above.
bool looksDownOn(const CameraComponent& camera, float height);

} // namespace tarn::_3d
