#pragma once

#include <memory>

#include "tarnAppCore/project/AttachedProjectObject.h"

namespace tarn::_3d {
template <typename T>
class LateralMesh;
} // namespace tarn::_3d

namespace tarn::app {

class SelectionObject;

// The translucent side-wall preview of a surface selection that a tool moves or embosses: one quad
// per boundary halfedge of the selection, from where the edge is to where the tool would put it.
// It sits beside the selection under the same model and follows the selection's transform. When
// the selection is deleted first, the preview lets go of it and empties.
class LateralObject : public AttachedProjectObject {
public:
    explicit LateralObject(SelectionObject* selection);
    LateralObject(const LateralObject&) = delete;
    ~LateralObject() override;

    _3d::AttachedMesh<float>* attachedMesh() const override;
    const std::shared_ptr<_3d::LateralMesh<float>>& lateralMesh() const { return mLateralMesh; }
    SelectionObject* selectionObject() const { return mSelection; }

    // Follows the selection: attached beside it, its boundary halfedges copied, the transform
    // reset. Null detaches the preview from the tree and empties its mesh.
    void setSelectionObject(SelectionObject* selection);
    void onSelectionTransformChanged(Model* selection);
    void onSelectionDeleted(ProjectObject* selection);
    void clear();

private:
    void follow(bool on);
    void notifyMesh();

    std::shared_ptr<_3d::LateralMesh<float>> mLateralMesh;
    SelectionObject* mSelection = nullptr;
};

} // namespace tarn::app
