#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

#include "core/Signal.h"

namespace tarn::_3d {

// A rectangle of the window in pixels: x and y of its lower-left corner (GL window coordinates,
// y from the bottom), width and height.
struct ViewportRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec4 vector() const { return {x, y, width, height}; }

    friend bool operator==(const ViewportRect& a, const ViewportRect& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const ViewportRect& a, const ViewportRect& b) { return !(a == b); }
};

// The part of the view a camera draws into. Cameras follow their viewport through changed, which
// fires only when the rectangle really changes (exact comparison, NaN counting as a change).
// `order` decides which cameras' batches are drawn first (the main view 0, the view cube 255);
// `pickEmptySpace` lets a pick that meets nothing in this viewport still report the viewport.
template <typename T>
class Viewport {
public:
    using ChangeSignal = Signal<void(Viewport*)>;

    Viewport() = default;
    Viewport(T x, T y, T width, T height, std::uint8_t order = 0) : mRect{x, y, width, height}, mOrder(order) {}
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    const ViewportRect& rect() const { return mRect; }
    T x() const { return mRect.x; }
    T y() const { return mRect.y; }
    T width() const { return mRect.width; }
    T height() const { return mRect.height; }

    void setRect(const ViewportRect& rect)
    {
        const bool same = rect.x == mRect.x && rect.y == mRect.y && rect.width == mRect.width
                          && rect.height == mRect.height;
        if (same)
            return;
        mRect = rect;
        changed(this);
    }
    void setRect(T x, T y, T width, T height) { setRect(ViewportRect{x, y, width, height}); }

    std::uint8_t order() const { return mOrder; }
    void setOrder(std::uint8_t order) { mOrder = order; }
    bool pickEmptySpace() const { return mPickEmptySpace; }
    void setPickEmptySpace(bool pick) { mPickEmptySpace = pick; }

    ChangeSignal changed;

private:
    ViewportRect mRect;
    std::uint8_t mOrder = 0;
    bool mPickEmptySpace = false;
};

// The order of the view cube's viewport: its batches come after the main view's.
inline constexpr std::uint8_t viewCubeViewportOrder = 255;

} // namespace tarn::_3d
