#pragma once

#include <string>

namespace tarn::app {

class ProjectObject;

// One model file's import record, handed from the import worker to the GUI thread: the file, the
// project object made of it (detached until it is placed) and the object it was dropped on.
struct ModelImportData {
    std::string path;
    ProjectObject* object = nullptr;
    ProjectObject* parent = nullptr;
    // The unit scale chosen for the model (1 for millimetres).
    float unitScale = 1.0f;
    bool loaded = false;
};

} // namespace tarn::app
