#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

namespace tarn {
class TopologyRepair;
namespace _3d {
template <typename T>
class GraphMesh;
}
} // namespace tarn

namespace tarn::app {

class ProjectObject;

// One model file's import record, handed from the import worker to the GUI thread: the file, the
// project object made of it (detached until it is placed; the record owns it until its batch is
// finished), the object it is to be placed under and the loaded triangles or the mesh made of them.
// Copies share both, so handing the record across threads copies no mesh.
struct ModelImportData {
    // The path exactly as the import was asked for; the key of the record's batch entry.
    std::string filePath;
    ProjectObject* object = nullptr;
    ProjectObject* parent = nullptr;
    // The loaded triangles with their repair state, while the repair waits for the user's answer;
    // null before the record arrives, after a failed load and once the mesh is made.
    std::shared_ptr<TopologyRepair> repair;
    // The repaired mesh, when the worker could make it (the repair needed no question).
    std::shared_ptr<_3d::GraphMesh<float>> mesh;
    // The box of the loaded triangles, in file units on the scene's axes.
    glm::vec3 sourceMin{0.0f};
    glm::vec3 sourceMax{0.0f};
    // Millimetres per unit of the file (1 unless the unit check chose another unit).
    float scale = 1.0f;
    bool loaded = false;
    // The import shows the progress popup (a dropped file's does not).
    bool showProgress = true;
    // The model lies where the user dropped it (the first model of a drop): its import does not
    // move it to free floor, and the models dropped with it go beside it.
    bool keepsPlace = false;
};

} // namespace tarn::app
