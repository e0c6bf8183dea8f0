#pragma once

#include <optional>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "render/scene/Transform.h"
#include "tarnAppCore/project/ProjectObjectReference.h"

namespace tarn::app {

class ProjectObject;

// An object's own transform as the history keeps it, to be put back number for number. The own
// transform of a reference holds the scale it last took over from its design object with the
// reference's own tray edits on top; what it had taken over then is kept with the transform and put
// back with it, so that the next synchronisation takes over only what the design object changed
// since, and the tray edits stay what they were.
class RecordedPlacement {
public:
    RecordedPlacement() = default;
    // The object's own transform now, with what a reference follows now.
    static RecordedPlacement of(const ProjectObject& object);
    // The given transform, with what a reference follows now.
    static RecordedPlacement of(const ProjectObject& object, const _3d::Transform<float>& transform);

    _3d::Transform<float> transform() const;
    // Gives the object this own transform and a reference what it followed with it.
    void applyTo(ProjectObject& object) const;
    // All numbers equal, those a reference followed included.
    bool sameAs(const RecordedPlacement& other) const;

private:
    glm::mat3 mMatrix{1.0f};
    glm::vec3 mTranslation{0.0f};
    std::optional<ProjectObjectReference::Followed> mFollowed;
};

} // namespace tarn::app
