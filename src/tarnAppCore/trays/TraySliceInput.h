#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/DynamicArray.h"
#include "slicer/driver/GraphMeshFwd.h"
#include "slicer/driver/SliceMesh.h"
#include "tarnAppCore/project/ProjectObjectType.h"

namespace tarn::app {

class PrinterObject;

// One object of a tray as its slice reads it. The mesh is a read-only share of the graph the object
// showed when the snapshot was taken (one share per distinct graph): an edit of the object's mesh
// afterwards gives the mesh a copy of its own and leaves this one as it was. Null for an object
// without one.
struct TrayObjectSnapshot {
    std::string name;
    ProjectObjectType kind = ProjectObjectType::Object;
    std::string role;
    std::string strategy;
    int head = -1;
    bool visible = true;
    bool removed = false;
    // Column-major: the absolute rotation and scale, the absolute translation minus the tray's.
    glm::mat4 placement{1.0f};
    std::shared_ptr<const slicer::GraphMesh> mesh;
};

// What the slice of one tray reads, taken on the GUI thread: the objects below the tray that can
// reach the slice (depth first, each after its own descendants), the highest head of the active
// printer and the current strategy. Nothing in it points into the project tree, so the tree may
// change while a worker builds the slice input from it.
class TraySnapshot {
public:
    // GUI thread. Objects whose head the printer does not have, hidden objects (other than
    // modifiers) and removed references are not taken. An object whose placement is not finite, or
    // whose mesh is empty or has coordinates that are not finite, is left out with an error naming
    // it (logged and kept in errors()).
    static std::shared_ptr<const TraySnapshot> take(const PrinterObject& tray, std::size_t headCount,
                                                    const std::string& currentStrategy);

    const std::vector<TrayObjectSnapshot>& objects() const { return mObjects; }
    int maxHead() const { return mMaxHead; }
    const std::string& currentStrategy() const { return mCurrentStrategy; }
    const std::vector<std::string>& errors() const { return mErrors; }

private:
    std::vector<TrayObjectSnapshot> mObjects;
    int mMaxHead = -1;
    std::string mCurrentStrategy;
    std::vector<std::string> mErrors;
};

// The slice input of one tray: per strategy name (byte order) the records the slicer processes
// under it. Printed objects ("Contour") and support parts ("Support", one record per connected
// shell, owning its mesh) are numbered from 1 per strategy in tree order ("Top Trim" objects take
// index 0 but count); modifiers and pillars follow as records that skip face slicing, carrying the
// index of the object they modify. The records point into the snapshot's meshes, so the input
// keeps the snapshot; it is moved, never copied (copied records would not own their parts).
struct TraySliceInput {
    using SliceMeshes = std::map<std::string, DynamicArray<slicer::SliceMesh<float>>>;

    TraySliceInput() = default;
    TraySliceInput(const TraySliceInput&) = delete;
    TraySliceInput& operator=(const TraySliceInput&) = delete;
    TraySliceInput(TraySliceInput&&) noexcept = default;
    TraySliceInput& operator=(TraySliceInput&&) noexcept = default;
    ~TraySliceInput() = default;

    // Any thread: reads the snapshot only.
    static TraySliceInput build(std::shared_ptr<const TraySnapshot> snapshot);

    // Whether a record is sliced for its own faces (a printed object or a support part): without
    // one the slice has nothing to print, as modifiers and pillars only change what others print.
    bool printsAnything() const;
    // The names of the snapshot's objects that are sliced for their own faces, in tree order.
    std::vector<std::string> printedObjectNames() const;

    // Hands the parts this input owns over to the records given, copies of this input's records
    // (same strategies, each list in the same order; a copy owns nothing): every copy of an owning
    // record that points to the same mesh takes the ownership, so that the slice whose records
    // they are may let go of the part once it has read it. Records without a copy keep theirs.
    void handOverOwnedMeshes(SliceMeshes& copies);

    // Declared first, so that the records are destroyed before the meshes they point into.
    std::shared_ptr<const TraySnapshot> snapshot;
    SliceMeshes meshes;
};

} // namespace tarn::app
