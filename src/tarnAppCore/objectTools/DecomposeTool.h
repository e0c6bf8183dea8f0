#pragma once

#include <vector>

#include "mesh/MeshGraph.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

class ProjectObject;

// Splits every selected plain object with a mesh graph into its connected parts, one undo step
// "Decompose object(s)": an object of several parts becomes a group "<name> group" holding one
// clone per part (role "Contour", identity transform, the part in the object's local coordinates);
// an object of one part keeps its place and takes the decomposer's copy of its mesh (recorded as a
// mesh change, so that earlier steps never meet a graph renumbered behind their back). Groups,
// trays and references are skipped. GUI thread.
class DecomposeTool : public EventTool {
public:
    using EventTool::EventTool;
    void onEvent() override;

    // Gives the object the parts (not owned; read only): no part changes nothing, one part replaces
    // the object's graph, more replace the object by a group of clones. The objects that now hold
    // the parts are appended to `created`.
    static void decomposeObject(TarnApplication& application, const std::vector<MeshGraph<float>*>& parts,
                                ProjectObject& object, std::vector<ProjectObject*>& created);
};

} // namespace tarn::app
