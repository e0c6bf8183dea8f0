#pragma once

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::_3d {
template <typename T>
class AttachedMesh;
} // namespace tarn::_3d

namespace tarn::app {

// A project object drawn on its parent's own mesh (open contours, surface selections, side-wall
// previews): its render mesh is an attached mesh that reads the parent's mesh graph. While it has
// a parent it follows the parent's mesh changes, so the attached mesh always names the parent's
// current graph mesh (or none when the parent's mesh is not a graph mesh).
class AttachedProjectObject : public ProjectObject {
public:
    AttachedProjectObject() = default;
    // No parent and so no attachment until the copy is attached.
    AttachedProjectObject(const AttachedProjectObject& other) : ProjectObject(other) {}
    // Stops following the parent before the object leaves it.
    ~AttachedProjectObject() override;

    virtual _3d::AttachedMesh<float>* attachedMesh() const = 0;

    // Re-parents, then follows the new parent's mesh and attaches to its graph mesh; detaching
    // (no parent afterwards) detaches the attached mesh too.
    void setParent(Model* parent) override;
    // The parent got another mesh or its mesh changed: the same graph mesh is refreshed, another
    // one (or none) is attached.
    void onParentMeshChanged(Model* parent);

protected:
    explicit AttachedProjectObject(OwnTechnique own) : ProjectObject(own) {}

private:
    void follow(Model* parent, bool on);
};

} // namespace tarn::app
