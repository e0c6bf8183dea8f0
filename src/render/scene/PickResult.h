#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace tarn::_3d {

template <typename T>
class Model;

// What a pick request stands for. 3 is never used.
enum class MouseBehavior : std::int32_t {
    Press = 1,
    Release = 2,
    DoubleClick = 4,
    HoverEnter = 5,
    HoverLeave = 6,
    HoverMove = 7,
    Move = 8,
    Wheel = 9,
};

// One mouse, hover or wheel event of the view: the button code (left 1, middle 2, right 4, back 8,
// forward 16, all -1, none 0), the point with its origin at the bottom left of the view, and the
// wheel's angle delta in eighths of a degree (0 for anything but a wheel turn).
template <typename T>
struct PickRequest {
    MouseBehavior behavior = MouseBehavior::Press;
    std::int32_t button = 0;
    T x = T(0);
    T y = T(0);
    std::int32_t wheelDelta = 0;
};

// What a pick found under a point of the view: the model and the face (triangle, or segment of a
// line mesh) of its mesh, the world position and normal there, and the world ray through the point.
template <typename T>
struct PickResult {
    bool hit = false;
    Model<T>* model = nullptr;
    std::int32_t group = 0;
    std::uint32_t face = 0;
    glm::vec<3, T> position{T(0)};
    glm::vec<3, T> normal{T(0), T(0), T(1)};
    glm::vec<3, T> rayOrigin{T(0)};
    glm::vec<3, T> rayDirection{T(0), T(0), T(-1)};
};

// What the pick handlers receive: the request, what was found, whether a subscriber has taken the
// event (which ends its way up the tree), and whether the camera's navigation is to leave it alone
// (a gizmo or tool that drags sets both).
template <typename T>
struct PickEvent {
    MouseBehavior behavior = MouseBehavior::Press;
    std::int32_t button = 0;
    T x = T(0);
    T y = T(0);
    std::int32_t wheelDelta = 0;
    PickResult<T> result;
    bool accepted = false;
    bool cameraBlock = false;
};

// One answered request, as the render thread posts it back to the view: the request as it came
// and what was found under it.
struct PickEventCommand {
    PickRequest<float> request;
    PickResult<float> result;
};

} // namespace tarn::_3d
