#pragma once

#include <glm/vec3.hpp>

#include "render/scene/Transform.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

// A design object's stand-in on a printer tray. It shares the design object's mesh and texture,
// carries its name, colour setting, role and strategy and follows later changes of its name,
// colour setting, mesh and scale, while its place on the tray (translation and rotation) is its
// own. A manual copy is named from the design object's name with a number of its own, which it
// keeps when that name changes while no other model on the trays shows the name it gives. A reference to a design group holds references to the group's
// members.
//
// The referred object is not owned: the reference forgets it when that object is destroyed, and
// a reference without one is left unchanged by every synchronisation.
class ProjectObjectReference : public ProjectObject {
public:
    explicit ProjectObjectReference(ProjectObject& referred);
    ProjectObjectReference(const ProjectObjectReference& other);
    ProjectObjectReference(ProjectObjectReference&& other);
    ProjectObjectReference& operator=(const ProjectObjectReference&) = delete;
    ~ProjectObjectReference() override;

    // The box of the reference's own mesh (none while removed) and, with IncludeChildren, of its
    // children's boxes that are proper.
    AABBox3T<float> relativeBoundingBox(const _3d::Transform<float>& reference, unsigned flags) const override;
    // A copy made on the prepare page: a manual copy that keeps the removed flag.
    ProjectObjectReference* clone() const override;
    ProjectObjectReference* cloneWithoutChildren() const override;
    void serializeTo(SerializerBase& serializer) const override;
    void deserializeFrom(DeserializerBase& deserializer) override;

    ProjectObject* referredObject() const override { return mReferred; }
    bool hasRemovedFlag() const override { return mRemoved; }
    void setRemovedFlag(bool removed) { mRemoved = removed; }
    bool isManualCopy() const { return mManualCopy; }
    void setManualCopy(bool manualCopy) { mManualCopy = manualCopy; }
    const _3d::Transform<float>& referredTransform() const { return mReferredTransform; }
    const glm::vec3& referredScale() const { return mReferredScale; }
    // For the project reader: the scale as stored.
    void setReferredScale(const glm::vec3& scale) { mReferredScale = scale; }

    // What the reference last took over from the referred object: that object's column lengths
    // and its transform. The reference's own transform is its tray edits on top of that scale, so
    // the history puts the two back together.
    struct Followed {
        glm::vec3 scale{1.0f};
        _3d::Transform<float> transform;
    };
    Followed followed() const { return {mReferredScale, mReferredTransform}; }
    void setFollowed(const Followed& followed);
    // The own scale that keeps the reference's tray edits when the referred object has the given
    // column lengths; an axis whose followed scale is zero or not finite (it may come from a
    // project file) keeps its own scale.
    glm::vec3 ownScaleFor(const glm::vec3& referredScale) const;
    // The referred object left a group, keeping its place: its own transform now includes the
    // group's transform, and so does what the reference followed of it. A change of size that the
    // reference has not taken over yet stays to be taken over.
    void followReferredOutOf(const _3d::Transform<float>& groupTransform);

    void connectSignals();
    void disconnectSignals();
    // Colour setting always; mesh and transform only when the referred object changed since the
    // last synchronisation.
    void updateSyncedValues();
    // Takes over the referred object's change of scale (inside a group its whole transform) and
    // remembers its transform.
    void updateTransformToReferred();

    // The highest reference of the unbroken chain of removed references from this one up; null
    // when this reference is not removed.
    ProjectObjectReference* topParentWithRemovedFlag() const;
    bool hasManualCopyInPathToRoot() const;

    void onReferredDeleted(ProjectObject* object);
    void onReferredPropertyChanged(ProjectObject* object, ProjectObjectProperty property);

    // The lengths of the matrix's three columns.
    static glm::vec3 columnLengths(const _3d::Transform<float>& transform);

private:
    void rememberReferredTransform();
    // The referred object's name with the number of this copy's name ("Box (2)" of a copy of
    // "Box" renamed "Boat" is "Boat (2)"), a number above the referred name's own; the referred
    // name alone when this copy's name holds no number. On the trays, where another model shows
    // that name, the next number that no model there shows.
    std::string nameAsCopy() const;

    ProjectObject* mReferred;
    _3d::Transform<float> mReferredTransform;
    glm::vec3 mReferredScale{1.0f};
    bool mManualCopy = false;
    bool mRemoved = false;
};

} // namespace tarn::app
