/*
 * Keeps a reference in step with the object it refers to. Name changes arrive at once through the
 * referred object's signals, while colour setting, mesh and scale are taken over when
 * updateSyncedValues() is called. mReferredScale and mReferredTransform record what was last taken
 * over; comparing them with the referred object's present state shows what changed and lets the
 * reference's own scaling survive. They must therefore be updated only after the change has been
 * applied. A null mReferred turns synchronisation into a no-op.
 */
#include "tarnAppCore/project/ProjectObjectReference.h"

#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "render/scene/SameTransform.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectSerialization.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/project/TrayNames.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// Guards the divisors below: dividing by zero, infinity or a value that is not a number would
// spoil the reference's scale.
bool usableScale(float value)
{
    return std::isfinite(value) && value != 0.0f;
}

} // namespace

// The column lengths give the scale along each axis whatever the rotation. They are never
// negative, so a mirrored axis shows only its size.
glm::vec3 ProjectObjectReference::columnLengths(const _3d::Transform<float>& transform)
{
    const auto& matrix = transform.rotationAndScale();
    return {glm::length(matrix[0]), glm::length(matrix[1]), glm::length(matrix[2])};
}

// Takes over the scale but not the rotation or translation, which belong to the reference.
// Remembering the referred transform at the end means that the first updateSyncedValues() finds no
// change of transform.
ProjectObjectReference::ProjectObjectReference(ProjectObject& referred) : mReferred(&referred)
{
    mReferredScale = columnLengths(referred.transform());
    transform().setScaling(mReferredScale);
    setMesh(referred.mesh());
    setTexture(referred.texture(0), 0);
    setName(referred.name());
    setColorSetting(referred.colorSetting());
    setRole(referred.role());
    setStrategy(referred.strategy());
    setObjectType(ProjectObjectType::Reference);
    connectSignals();
    rememberReferredTransform();
}

ProjectObjectReference::ProjectObjectReference(const ProjectObjectReference& other)
    : ProjectObject(other), mReferred(other.mReferred), mReferredScale(other.mReferredScale),
      mManualCopy(other.mManualCopy), mRemoved(other.mRemoved)
{
    mReferredTransform = other.mReferredTransform;
    // Signal connections are bound to one object's address, so the copy needs its own to hear
    // about renames and deletion.
    connectSignals();
}

// Copies instead of moving: the source is still connected under its own address and stays a
// complete reference until its destructor runs.
ProjectObjectReference::ProjectObjectReference(ProjectObjectReference&& other)
    : ProjectObjectReference(static_cast<const ProjectObjectReference&>(other))
{
}

ProjectObjectReference::~ProjectObjectReference()
{
    // Must come before mReferred is cleared, because the signals are reached through it. A
    // connection left behind would call into a destroyed reference.
    disconnectSignals();
    mReferred = nullptr;
    setParent(nullptr);
}

ProjectObjectReference* ProjectObjectReference::clone() const
{
    auto* copy = new ProjectObjectReference(*this);
    // From here on a rename of the referred object gives this copy a numbered name through
    // nameAsCopy() instead of the plain one.
    copy->mManualCopy = true;
    return copy;
}

ProjectObjectReference* ProjectObjectReference::cloneWithoutChildren() const
{
    // Without a referred object there is nothing to mirror; the copy then stands for nothing but
    // keeps the fields.
    auto* copy = mReferred != nullptr ? new ProjectObjectReference(*mReferred) : nullptr;
    // The constructor needs an object to refer to, so callers get null when there is none.
    if (copy == nullptr)
        return nullptr;
    // Replaces the values that the constructor took from the referred object with this reference's
    // own. The fields set afterwards carry over the followed state, so a change not yet taken over
    // is still pending in the copy.
    copyFields(*this, *copy);
    copy->setObjectType(ProjectObjectType::Reference);
    copy->mReferredTransform = mReferredTransform;
    copy->mReferredScale = mReferredScale;
    copy->mManualCopy = true;
    copy->mRemoved = mRemoved;
    return copy;
}

void ProjectObjectReference::serializeTo(SerializerBase& serializer) const
{
    // The type of *this selects the overload for references, which a call through the base class
    // could not do by itself.
    serializer.serialize(*this);
}

void ProjectObjectReference::deserializeFrom(DeserializerBase& deserializer)
{
    deserializer.deserialize(*this);
}

void ProjectObjectReference::connectSignals()
{
    if (mReferred == nullptr)
        return;
    mReferred->objectDeleted.connect<&ProjectObjectReference::onReferredDeleted>(this);
    mReferred->propertyChanged.connect<&ProjectObjectReference::onReferredPropertyChanged>(this);
}

void ProjectObjectReference::disconnectSignals()
{
    if (mReferred == nullptr)
        return;
    mReferred->objectDeleted.disconnect<&ProjectObjectReference::onReferredDeleted>(this);
    mReferred->propertyChanged.disconnect<&ProjectObjectReference::onReferredPropertyChanged>(this);
}

void ProjectObjectReference::onReferredDeleted(ProjectObject* object)
{
    // Nothing needs disconnecting here, as the signals go away with the object that owns them. The
    // mesh, name and other values taken over stay.
    if (object == mReferred)
        mReferred = nullptr;
}

void ProjectObjectReference::onReferredPropertyChanged(ProjectObject* object, ProjectObjectProperty property)
{
    if (object != mReferred || mReferred == nullptr)
        return;
    // Only a name change, alone or among other properties, is handled here; the rest waits for
    // updateSyncedValues().
    if (property != ProjectObjectProperty::All && !hasProperty(property, ProjectObjectProperty::Name))
        return;
    if (mManualCopy) {
        setName(nameAsCopy());
        return;
    }
    // Stopping on an equal name also keeps the copies on the trays from being renumbered without
    // need.
    if (name() == mReferred->name())
        return;
    setName(mReferred->name());
    // A copy on the trays that showed the name now shown here takes another number.
    if (ProjectBase* page = parentProject(); page != nullptr && page->trayPage() == page)
        giveCopiesOtherNamesThan(*page, *this);
}

// Joins the referred name's prefix to this copy's number: "Box (2)" becomes "Boat (2)" when the
// referred object is renamed "Boat". mReferred must not be null, which the calling handler has
// checked.
std::string ProjectObjectReference::nameAsCopy() const
{
    std::uint64_t own = 0;
    // Only the number is wanted; the old prefix is dropped because the referred name supplies the
    // new one.
    ObjectNameGenerator::breakNameIntoPrefixNumber(name(), own);
    const std::string& referred = mReferred->name();
    std::uint64_t number = 0;
    const std::string prefix = ObjectNameGenerator::breakNameIntoPrefixNumber(referred, number);
    const ProjectBase* page = parentProject();
    const ProjectBase* trayPage = page != nullptr ? page->trayPage() : nullptr;
    std::optional<TrayNames> trays;
    if (trayPage != nullptr)
        trays.emplace(*trayPage);
    if (own == ObjectNameGenerator::noNumber) {
        // A copy whose name holds no number shows the referred name while no other model on the
        // trays does, a model taken off its tray too.
        if (!trays || !trays->shownByAnotherThan(*this, referred))
            return referred;
        // The search starts just above the referred name's number, at 4 for "Boat (3)", or at 1
        // when that name has none.
        own = number == ObjectNameGenerator::noNumber ? 1 : number + 1;
    }
    // The referred name may have taken the copy's number itself: the copy then takes the next.
    if (number != ObjectNameGenerator::noNumber && own <= number)
        own = number + 1;
    if (!trays)
        return ObjectNameGenerator::numberedName(prefix, own);
    // The copy keeps its number unless another model of the trays shows the name; then it takes
    // the next number that none shows.
    return trays->firstFreeName(*this, prefix, own);
}

void ProjectObjectReference::setFollowed(const Followed& followed)
{
    mReferredScale = followed.scale;
    mReferredTransform = followed.transform;
}

// Keeps the ratio between own and followed scale. With a followed scale of 2 and an own scale of
// 3, a referred object that grows to 4 gives 3 * 4 / 2 = 6, still one and a half times its size.
glm::vec3 ProjectObjectReference::ownScaleFor(const glm::vec3& referredScale) const
{
    const glm::vec3 own = columnLengths(transform());
    glm::vec3 scale = own;
    for (int axis = 0; axis < 3; ++axis)
        if (usableScale(mReferredScale[axis]) && std::isfinite(referredScale[axis]))
            scale[axis] = own[axis] * referredScale[axis] / mReferredScale[axis];
    return scale;
}

void ProjectObjectReference::followReferredOutOf(const _3d::Transform<float>& groupTransform)
{
    // Measured before the transform is replaced, since the ratio below needs both lengths.
    const glm::vec3 inside = columnLengths(mReferredTransform);
    mReferredTransform = groupTransform.compose(mReferredTransform);
    const glm::vec3 outside = columnLengths(mReferredTransform);
    // Multiplying, rather than storing the new length, keeps a pending change. If the followed
    // length was 1, the referred object has grown to 1.5 and the group doubles sizes, the followed
    // scale becomes 2 and the object measures 3; the next update still sees the factor 1.5.
    for (int axis = 0; axis < 3; ++axis)
        if (usableScale(inside[axis]) && std::isfinite(outside[axis]))
            mReferredScale[axis] *= outside[axis] / inside[axis];
}

void ProjectObjectReference::rememberReferredTransform()
{
    if (mReferred == nullptr)
        return;
    mReferredTransform.setRotationAndScale(mReferred->transform().rotationAndScale());
    mReferredTransform.setTranslation(mReferred->transform().translation());
}

void ProjectObjectReference::updateSyncedValues()
{
    if (mReferred == nullptr)
        return;
    setColorSetting(mReferred->colorSetting());
    const auto& current = mReferred->transform();
    // A cheap way out for the usual case, which also avoids dropping an unchanged object to the
    // bed again.
    if (mesh() == mReferred->mesh() && _3d::sameTransform(current, mReferredTransform))
        return;
    if (mesh() != mReferred->mesh())
        setMesh(mReferred->mesh());
    updateTransformToReferred();
}

void ProjectObjectReference::updateTransformToReferred()
{
    ProjectObject* up = parent();
    // A reference outside any tree returns before anything is remembered, so the change of
    // transform stays pending until it has a parent.
    if (mReferred == nullptr || up == nullptr)
        return;
    const glm::vec3 newReferred = columnLengths(mReferred->transform());
    // Must be computed while mReferredScale still holds the old value; after the next line the
    // ratio would be 1 and the change of size would be lost.
    const glm::vec3 target = ownScaleFor(newReferred);
    mReferredScale = newReferred;

    if (ProjectBase::isObjectGroup(up)) {
        // A member of a group keeps its place inside the group as on the design page.
        _3d::Transform<float> placed;
        placed.setRotationAndScale(mReferred->transform().rotationAndScale());
        // Puts the reference's own scale in place of the referred one, so tray scaling survives
        // while rotation and position follow the design.
        placed.setScaling(target);
        transform().setRotationAndScale(placed.rotationAndScale());
        transform().setTranslation(mReferred->transform().translation());
    } else {
        transform().setScaling(target);
    }

    // Group members are not dropped one by one, as that would shift them against each other.
    // Otherwise the topmost object below the tray is dropped, not necessarily this one.
    if (!ProjectBase::isObjectInGroup(this, false)) {
        PrinterObject* tray = ManuHelper::trayOf(this);
        if (tray != nullptr && tray->autoDrop()) {
            if (ProjectObject* top = ManuHelper::topBelowTray(this))
                top->dropToBed(nullptr, 0.0f);
        }
    }
    // Comes last, so that the remembered transform stands for changes already applied.
    rememberReferredTransform();
}

AABBox3T<float> ProjectObjectReference::relativeBoundingBox(const _3d::Transform<float>& reference,
                                                           unsigned flags) const
{
    AABBox3T<float> result;
    // The children flag is masked out because the loop below adds the children itself. That way
    // the children of a removed reference still count, while its own mesh does not.
    if (!mRemoved)
        result = Model::relativeBoundingBox(reference, flags & ~unsigned(IncludeChildren));
    if ((flags & IncludeChildren) == 0)
        return result;
    for_each_child([&](ProjectObject* child) {
        const AABBox3T<float> box = child->relativeBoundingBox(reference, flags);
        if (!box.isProper())
            return;
        result.extend(box.min);
        result.extend(box.max);
    });
    return result;
}

ProjectObjectReference* ProjectObjectReference::topParentWithRemovedFlag() const
{
    const ProjectObject* at = this;
    // The chain starts at the nearest object of type Reference, counting this one, as this object
    // may carry another type.
    const ProjectObjectReference* first = nullptr;
    while (at != nullptr) {
        if (at->objectType() == ProjectObjectType::Reference) {
            first = ManuHelper::asReference(at);
            break;
        }
        at = at->parent();
    }
    if (first == nullptr || !first->hasRemovedFlag())
        return nullptr;
    const ProjectObjectReference* top = first;
    // Follows direct parents only and ends at the first that is not a removed reference. If this
    // reference and its parent are removed but the grandparent is not, the parent is the result.
    for (const ProjectObjectReference* up = ManuHelper::asReference(top->parent()); up != nullptr && up->hasRemovedFlag();
         up = ManuHelper::asReference(up->parent()))
        top = up;
    return const_cast<ProjectObjectReference*>(top);
}

bool ProjectObjectReference::hasManualCopyInPathToRoot() const
{
    // Starts at this reference, so a manual copy answers true for itself.
    for (const ProjectObject* at = this; at != nullptr; at = at->parent())
        if (const ProjectObjectReference* reference = ManuHelper::asReference(at); reference && reference->isManualCopy())
            return true;
    return false;
}

} // namespace tarn::app

namespace tarn::app {

void SerializerBase::serialize(const ProjectObjectReference& reference)
{
    // The cast selects the base overload; without it the call would resolve to this same function
    // and recurse without end. The deserializer's cast below serves the same purpose.
    serialize(static_cast<const ProjectObject&>(reference));
}

void DeserializerBase::deserialize(ProjectObjectReference& reference)
{
    deserialize(static_cast<ProjectObject&>(reference));
}

} // namespace tarn::app
