/*
 * Captures an object's transform as a plain matrix and translation, plus the followed state when
 * the object is a reference, and later writes both back or compares two such records.
 */
#include "tarnAppCore/project/RecordedPlacement.h"

#include "render/scene/SameTransform.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

RecordedPlacement RecordedPlacement::of(const ProjectObject& object)
{
    return of(object, object.transform());
}

RecordedPlacement RecordedPlacement::of(const ProjectObject& object, const _3d::Transform<float>& transform)
{
    RecordedPlacement placement;
    placement.mMatrix = transform.rotationAndScale();
    placement.mTranslation = transform.translation();
    if (const ProjectObjectReference* reference = ManuHelper::asReference(&object))
        placement.mFollowed = reference->followed();
    return placement;
}

_3d::Transform<float> RecordedPlacement::transform() const
{
    _3d::Transform<float> stored;
    stored.setRotationAndScale(mMatrix);
    stored.setTranslation(mTranslation);
    return stored;
}

void RecordedPlacement::applyTo(ProjectObject& object) const
{
    object.setTransform(transform());
    // Empty when the record was taken from an object that is not a reference; the transform alone
    // is then the whole placement.
    if (!mFollowed)
        return;
    if (ProjectObjectReference* reference = ManuHelper::asReference(&object))
        reference->setFollowed(*mFollowed);
}

bool RecordedPlacement::sameAs(const RecordedPlacement& other) const
{
    // A record with followed state never equals one without, even when the transforms match.
    if (!_3d::sameTransform(transform(), other.transform()) || mFollowed.has_value() != other.mFollowed.has_value())
        return false;
    if (!mFollowed)
        return true;
    // Compared exactly per axis; the negated equality makes a NaN scale count as different.
    for (int axis = 0; axis < 3; ++axis)
        if (!(mFollowed->scale[axis] == other.mFollowed->scale[axis]))
            return false;
    return _3d::sameTransform(mFollowed->transform, other.mFollowed->transform);
}

} // namespace tarn::app
