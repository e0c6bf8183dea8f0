#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

// The small plain values the render device's descriptors, commands and queries are built from.
// All fields are 32 bits wide, in the order declared, with nothing between them: command lists
// copy these values byte for byte.
namespace tarn::_3d {

struct RenderColor {
    float r;
    float g;
    float b;
    float a;

    static RenderColor makeDefault() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // Sets all four components.
    RenderColor& operator=(float value);
};

struct RenderClearDepthStencilValue {
    float depth;
    uint32_t stencil;
};

// 16 bytes read as one of three arrays of four. A depth-stencil clear reads the depth from
// float32[0] and the stencil from int32[1].
union RenderClearValue {
    float float32[4];
    int32_t int32[4];
    uint32_t uint32[4];
};

struct RenderAttachmentClear {
    uint32_t aspectMask; // RenderImageAspectFlagsEnum bits
    uint32_t attachmentIndex;
    RenderClearValue clearValue;
};

// The third word is the depth of 3D images and the layer count of arrays, layered images and
// framebuffers.
struct RenderExtent {
    uint32_t width;
    uint32_t height;
    union {
        uint32_t depth;
        uint32_t layers;
    };

    static RenderExtent makeDefault() { return {1, 1, {1}}; }

    // Componentwise with an unsigned scalar; wraps modulo 2^32.
    RenderExtent& operator=(uint32_t value);
    RenderExtent& operator+=(uint32_t value);
    RenderExtent& operator-=(uint32_t value);
    RenderExtent& operator*=(uint32_t value);
    // The divisor must not be 0.
    RenderExtent& operator/=(uint32_t value);
};

// The third word is the z of 3D images and the array layer otherwise.
struct RenderOffset {
    int32_t x;
    int32_t y;
    union {
        int32_t z;
        int32_t layer;
    };

    static RenderOffset makeDefault() { return {0, 0, {0}}; }

    // Componentwise with a signed scalar, in two's-complement wrap-around; division truncates
    // toward zero and must not be by 0.
    RenderOffset& operator=(int32_t value);
    RenderOffset& operator+=(int32_t value);
    RenderOffset& operator-=(int32_t value);
    RenderOffset& operator*=(int32_t value);
    RenderOffset& operator/=(int32_t value);
};

struct RenderRect {
    int32_t x;
    int32_t y;
    uint32_t width;
    uint32_t height;

    static RenderRect makeDefault() { return {0, 0, 0, 0}; }
};

struct RenderVersion {
    uint32_t major;
    uint32_t minor;
    uint32_t patch;
};

struct RenderViewport {
    float x;
    float y;
    float width;
    float height;
    float minDepth;
    float maxDepth;

    static RenderViewport makeDefault() { return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}; }
};

// Component selectors; 0 selects the component itself.
struct RenderSwizzleMap {
    uint32_t r;
    uint32_t g;
    uint32_t b;
    uint32_t a;

    static RenderSwizzleMap makeDefault() { return {0, 0, 0, 0}; }
};

// Colours and viewports compare as floats (a NaN is never equal, 0.0 equals -0.0).
bool operator==(const RenderColor& a, const RenderColor& b);
bool operator!=(const RenderColor& a, const RenderColor& b);
bool operator==(const RenderViewport& a, const RenderViewport& b);
bool operator!=(const RenderViewport& a, const RenderViewport& b);
bool operator==(const RenderClearDepthStencilValue& a, const RenderClearDepthStencilValue& b);
bool operator!=(const RenderClearDepthStencilValue& a, const RenderClearDepthStencilValue& b);

// The others compare bit for bit, word by word.
bool operator==(const RenderClearValue& a, const RenderClearValue& b);
bool operator!=(const RenderClearValue& a, const RenderClearValue& b);
bool operator==(const RenderAttachmentClear& a, const RenderAttachmentClear& b);
bool operator!=(const RenderAttachmentClear& a, const RenderAttachmentClear& b);
bool operator==(const RenderRect& a, const RenderRect& b);
bool operator!=(const RenderRect& a, const RenderRect& b);
bool operator==(const RenderSwizzleMap& a, const RenderSwizzleMap& b);
bool operator!=(const RenderSwizzleMap& a, const RenderSwizzleMap& b);
bool operator==(const RenderVersion& a, const RenderVersion& b);
bool operator!=(const RenderVersion& a, const RenderVersion& b);

// Versions order by major, minor, patch.
bool operator<(const RenderVersion& a, const RenderVersion& b);
bool operator<=(const RenderVersion& a, const RenderVersion& b);
bool operator>(const RenderVersion& a, const RenderVersion& b);
bool operator>=(const RenderVersion& a, const RenderVersion& b);

// Extents order componentwise: a < b only when all three words of a are below those of b, so
// !(a < b) does not imply a >= b.
bool operator==(const RenderExtent& a, const RenderExtent& b);
bool operator!=(const RenderExtent& a, const RenderExtent& b);
bool operator<(const RenderExtent& a, const RenderExtent& b);
bool operator<=(const RenderExtent& a, const RenderExtent& b);
bool operator>(const RenderExtent& a, const RenderExtent& b);
bool operator>=(const RenderExtent& a, const RenderExtent& b);
RenderExtent operator+(const RenderExtent& a, uint32_t value);
RenderExtent operator-(const RenderExtent& a, uint32_t value);
RenderExtent operator*(const RenderExtent& a, uint32_t value);
RenderExtent operator/(const RenderExtent& a, uint32_t value);

// Offsets order componentwise, signed among themselves.
bool operator==(const RenderOffset& a, const RenderOffset& b);
bool operator!=(const RenderOffset& a, const RenderOffset& b);
bool operator<(const RenderOffset& a, const RenderOffset& b);
bool operator<=(const RenderOffset& a, const RenderOffset& b);
bool operator>(const RenderOffset& a, const RenderOffset& b);
bool operator>=(const RenderOffset& a, const RenderOffset& b);
RenderOffset operator+(const RenderOffset& a, int32_t value);
RenderOffset operator-(const RenderOffset& a, int32_t value);
RenderOffset operator*(const RenderOffset& a, int32_t value);
RenderOffset operator/(const RenderOffset& a, int32_t value);
RenderOffset operator+(const RenderOffset& a, const RenderExtent& b);
RenderOffset operator-(const RenderOffset& a, const RenderExtent& b);

// Between an offset and an extent all words compare unsigned, the offset's reinterpreted: a
// negative offset word is greater than every extent word.
bool operator<(const RenderOffset& a, const RenderExtent& b);
bool operator<=(const RenderOffset& a, const RenderExtent& b);
bool operator>(const RenderOffset& a, const RenderExtent& b);
bool operator>=(const RenderOffset& a, const RenderExtent& b);
bool operator<(const RenderExtent& a, const RenderOffset& b);
bool operator<=(const RenderExtent& a, const RenderOffset& b);
bool operator>(const RenderExtent& a, const RenderOffset& b);
bool operator>=(const RenderExtent& a, const RenderOffset& b);

// Bounding rectangle and intersection. The far edges x + width and y + height are exact (a rectangle
// left of the origin stays there; a width past the unsigned range saturates); touching rectangles
// intersect to the all-zero rectangle.
RenderRect operator|(const RenderRect& a, const RenderRect& b);
RenderRect operator&(const RenderRect& a, const RenderRect& b);

// Whether the point lies in the viewport, both edges included, in either order of the edges (a
// negative width or height works). The edges are the viewport's corners truncated toward zero.
bool contains(const RenderViewport& viewport, const glm::ivec2& point);

} // namespace tarn::_3d
