#pragma once

namespace tarn::_3d {

class Entity;
struct CameraComponent;

// What a view of a closed mesh needs of its faces: the tests the passes that cull faces ask for
// each entity and camera. A mesh whose faces form closed shells turned outwards hides its faces
// turned away from the camera behind those turned towards it, as long as none of it is cut away.

// The entity's mesh is drawn whole, its faces form closed shells turned outwards, and it is
// placed without a mirror (which would turn them inwards).
bool drawnAsClosedOutwards(const Entity& entity);
// No part of the entity's mesh lies at or before the camera's near plane: the camera sees none
// of its insides.
bool wholeBeyondTheNearPlane(const CameraComponent& camera, const Entity& entity);
// The camera sees the plane y = height from above.
bool looksDownOn(const CameraComponent& camera, float height);

} // namespace tarn::_3d
