#pragma once

#include <vector>

#include "mesh/MeshGraph.h"

namespace tarn::app {

class ProjectObject;
class TarnApplication;

// Puts the parts of a split mesh (in the object's own coordinates) in the place of the object. No
// part changes nothing. One part becomes the object's graph (the same render mesh, changed in
// place). Several parts replace the object, undoably, by a group named after it with " group"
// appended that stands where the object stood, holding one copy of the object (without its
// children) per part. The objects that now hold the parts are appended to `created`. GUI thread.
void replaceObjectByParts(TarnApplication& application, const std::vector<MeshGraph<float>*>& parts,
                          ProjectObject& object, std::vector<ProjectObject*>& created);

} // namespace tarn::app
