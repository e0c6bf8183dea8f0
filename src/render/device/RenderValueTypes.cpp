/*
 * Implements comparison and arithmetic for the small value types of the render layer. Extents and
 * offsets work component by component, while versions order by major, then minor, then patch.
 * Compound assignments go through the binary operators, and most derived comparisons go through
 * one base comparison, so a rule changed there changes in its dependants too. Signed arithmetic
 * passes through the wrap helpers to keep overflow defined, and rectangle edges are computed in 64
 * bits.
 */
#include "render/device/RenderValueTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarn::_3d {

namespace {

// Two's-complement arithmetic without signed overflow.
int32_t wrapAdd(int32_t a, int32_t b)
{
    // Unsigned addition is defined modulo 2^32, so 2147483647 + 1 comes back as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Truncating division; the one overflowing case (the smallest value divided by -1) wraps to itself.
int32_t wrapDiv(int32_t a, int32_t b)
{
    // The quotient 2147483648 does not fit in an int32_t, and the plain division would be
    // undefined; 0 - a gives the same answer as division by -1 for every other value.
    if (b == -1)
        return wrapSub(0, a);
    // The divisor must not be 0; neither this helper nor the offset division that calls it checks
    // for that.
    return a / b;
}

// Float to int truncated toward zero, saturating instead of overflowing; NaN gives 0.
int32_t truncToInt(float value)
{
    // Has to come first: NaN fails both range comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    constexpr float upper = 2147483648.0f; // 2^31, the first float above the range
    // Uses >= because 2147483647 has no exact float; the nearest one is 2^31 itself, already out
    // of range.
    if (value >= upper)
        return std::numeric_limits<int32_t>::max();
    // Strictly less, since -2^31 is exactly representable and converts without saturating.
    if (value < -upper)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

bool sameBits(const void* a, const void* b, std::size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

// Maps a signed component to unsigned modulo 2^32, so -1 becomes 4294967295. The mixed offset and
// extent operators rest on this.
uint32_t word(int32_t value)
{
    return static_cast<uint32_t>(value);
}

} // namespace

RenderColor& RenderColor::operator=(float value)
{
    r = g = b = a = value;
    return *this;
}

RenderExtent& RenderExtent::operator=(uint32_t value)
{
    width = height = depth = value;
    return *this;
}

RenderExtent& RenderExtent::operator+=(uint32_t value)
{
    // The right-hand side is a whole RenderExtent, so this picks the copy assignment and not the
    // operator= above that fills the components with one number.
    return *this = *this + value;
}

RenderExtent& RenderExtent::operator-=(uint32_t value)
{
    return *this = *this - value;
}

RenderExtent& RenderExtent::operator*=(uint32_t value)
{
    return *this = *this * value;
}

RenderExtent& RenderExtent::operator/=(uint32_t value)
{
    return *this = *this / value;
}

RenderOffset& RenderOffset::operator=(int32_t value)
{
    x = y = z = value;
    return *this;
}

RenderOffset& RenderOffset::operator+=(int32_t value)
{
    return *this = *this + value;
}

RenderOffset& RenderOffset::operator-=(int32_t value)
{
    return *this = *this - value;
}

RenderOffset& RenderOffset::operator*=(int32_t value)
{
    return *this = *this * value;
}

RenderOffset& RenderOffset::operator/=(int32_t value)
{
    return *this = *this / value;
}

bool operator==(const RenderColor& a, const RenderColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool operator!=(const RenderColor& a, const RenderColor& b)
{
    return !(a == b);
}

bool operator==(const RenderViewport& a, const RenderViewport& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.minDepth == b.minDepth
        && a.maxDepth == b.maxDepth;
}

bool operator!=(const RenderViewport& a, const RenderViewport& b)
{
    return !(a == b);
}

bool operator==(const RenderClearDepthStencilValue& a, const RenderClearDepthStencilValue& b)
{
    return a.depth == b.depth && a.stencil == b.stencil;
}

bool operator!=(const RenderClearDepthStencilValue& a, const RenderClearDepthStencilValue& b)
{
    return !(a == b);
}

bool operator==(const RenderClearValue& a, const RenderClearValue& b)
{
    // Compares the stored bits, whichever member was written. Unlike a float comparison, a NaN
    // equals an identical NaN, and 0.0f differs from -0.0f.
    return sameBits(a.uint32, b.uint32, sizeof(a.uint32));
}

bool operator!=(const RenderClearValue& a, const RenderClearValue& b)
{
    return !(a == b);
}

bool operator==(const RenderAttachmentClear& a, const RenderAttachmentClear& b)
{
    return a.aspectMask == b.aspectMask && a.attachmentIndex == b.attachmentIndex && a.clearValue == b.clearValue;
}

bool operator!=(const RenderAttachmentClear& a, const RenderAttachmentClear& b)
{
    return !(a == b);
}

bool operator==(const RenderRect& a, const RenderRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool operator!=(const RenderRect& a, const RenderRect& b)
{
    return !(a == b);
}

bool operator==(const RenderSwizzleMap& a, const RenderSwizzleMap& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool operator!=(const RenderSwizzleMap& a, const RenderSwizzleMap& b)
{
    return !(a == b);
}

bool operator==(const RenderVersion& a, const RenderVersion& b)
{
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch;
}

bool operator!=(const RenderVersion& a, const RenderVersion& b)
{
    return !(a == b);
}

bool operator<(const RenderVersion& a, const RenderVersion& b)
{
    // The first differing part decides: 4.6.2 is below 4.10.0 because 6 < 10, and the patch
    // numbers are not looked at.
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    return a.patch < b.patch;
}

bool operator<=(const RenderVersion& a, const RenderVersion& b)
{
    // Versions have a total order, so negating the swapped comparison is enough. Extents and
    // offsets do not, which is why their <= is written out in full.
    return !(b < a);
}

bool operator>(const RenderVersion& a, const RenderVersion& b)
{
    return b < a;
}

bool operator>=(const RenderVersion& a, const RenderVersion& b)
{
    return !(a < b);
}

bool operator==(const RenderExtent& a, const RenderExtent& b)
{
    return a.width == b.width && a.height == b.height && a.depth == b.depth;
}

bool operator!=(const RenderExtent& a, const RenderExtent& b)
{
    return !(a == b);
}

bool operator<(const RenderExtent& a, const RenderExtent& b)
{
    // True only if all three components are smaller. Extents 1x5x1 and 2x3x2 are therefore neither
    // < nor >= each other, so !(a < b) does not mean a >= b and this is no ordering for sorted
    // containers.
    return a.width < b.width && a.height < b.height && a.depth < b.depth;
}

bool operator<=(const RenderExtent& a, const RenderExtent& b)
{
    // Wider than "less or equal as a whole": 1x2x1 <= 1x3x1 holds, though the first is neither <
    // nor == the second.
    return a.width <= b.width && a.height <= b.height && a.depth <= b.depth;
}

bool operator>(const RenderExtent& a, const RenderExtent& b)
{
    return b < a;
}

bool operator>=(const RenderExtent& a, const RenderExtent& b)
{
    return b <= a;
}

RenderExtent operator+(const RenderExtent& a, uint32_t value)
{
    return {a.width + value, a.height + value, {a.depth + value}};
}

RenderExtent operator-(const RenderExtent& a, uint32_t value)
{
    // Unsigned and unclamped: taking 1 from a component of 0 gives 4294967295.
    return {a.width - value, a.height - value, {a.depth - value}};
}

RenderExtent operator*(const RenderExtent& a, uint32_t value)
{
    return {a.width * value, a.height * value, {a.depth * value}};
}

RenderExtent operator/(const RenderExtent& a, uint32_t value)
{
    // The value must not be 0, as integer division by zero is undefined.
    return {a.width / value, a.height / value, {a.depth / value}};
}

bool operator==(const RenderOffset& a, const RenderOffset& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool operator!=(const RenderOffset& a, const RenderOffset& b)
{
    return !(a == b);
}

bool operator<(const RenderOffset& a, const RenderOffset& b)
{
    // Component by component, with the same partial order as extents.
    return a.x < b.x && a.y < b.y && a.z < b.z;
}

bool operator<=(const RenderOffset& a, const RenderOffset& b)
{
    return a.x <= b.x && a.y <= b.y && a.z <= b.z;
}

bool operator>(const RenderOffset& a, const RenderOffset& b)
{
    return b < a;
}

bool operator>=(const RenderOffset& a, const RenderOffset& b)
{
    return b <= a;
}

RenderOffset operator+(const RenderOffset& a, int32_t value)
{
    return {wrapAdd(a.x, value), wrapAdd(a.y, value), {wrapAdd(a.z, value)}};
}

RenderOffset operator-(const RenderOffset& a, int32_t value)
{
    return {wrapSub(a.x, value), wrapSub(a.y, value), {wrapSub(a.z, value)}};
}

RenderOffset operator*(const RenderOffset& a, int32_t value)
{
    return {wrapMul(a.x, value), wrapMul(a.y, value), {wrapMul(a.z, value)}};
}

RenderOffset operator/(const RenderOffset& a, int32_t value)
{
    return {wrapDiv(a.x, value), wrapDiv(a.y, value), {wrapDiv(a.z, value)}};
}

RenderOffset operator+(const RenderOffset& a, const RenderExtent& b)
{
    // The sum is formed in unsigned arithmetic and cast back, so negative offsets work: -5 plus a
    // width of 10 gives 5.
    return {static_cast<int32_t>(word(a.x) + b.width), static_cast<int32_t>(word(a.y) + b.height),
        {static_cast<int32_t>(word(a.z) + b.depth)}};
}

RenderOffset operator-(const RenderOffset& a, const RenderExtent& b)
{
    return {static_cast<int32_t>(word(a.x) - b.width), static_cast<int32_t>(word(a.y) - b.height),
        {static_cast<int32_t>(word(a.z) - b.depth)}};
}

bool operator<(const RenderOffset& a, const RenderExtent& b)
{
    // One unsigned comparison covers both ends: a negative component turns into a huge number and
    // fails, so true means 0 <= component < size on each axis.
    return word(a.x) < b.width && word(a.y) < b.height && word(a.z) < b.depth;
}

bool operator<=(const RenderOffset& a, const RenderExtent& b)
{
    return word(a.x) <= b.width && word(a.y) <= b.height && word(a.z) <= b.depth;
}

bool operator>(const RenderOffset& a, const RenderExtent& b)
{
    // The same conversion makes a negative component count as large here: -1 is greater than a
    // width of 100.
    return word(a.x) > b.width && word(a.y) > b.height && word(a.z) > b.depth;
}

bool operator>=(const RenderOffset& a, const RenderExtent& b)
{
    return word(a.x) >= b.width && word(a.y) >= b.height && word(a.z) >= b.depth;
}

bool operator<(const RenderExtent& a, const RenderOffset& b)
{
    // The extent-first forms swap their operands and reuse the offset-first ones, so both
    // directions treat negative components alike.
    return b > a;
}

bool operator<=(const RenderExtent& a, const RenderOffset& b)
{
    return b >= a;
}

bool operator>(const RenderExtent& a, const RenderOffset& b)
{
    return b < a;
}

bool operator>=(const RenderExtent& a, const RenderOffset& b)
{
    return b <= a;
}

namespace {

// Far edges in 64 bits: a rectangle left of or above the origin keeps its place instead of wrapping
// around to the far end of the unsigned range.
int64_t farEdge(int32_t origin, uint32_t size)
{
    // Both operands are widened before adding; mixing int32_t and uint32_t directly would do the
    // sum in unsigned 32 bits. The largest result, 6442450942, fits easily.
    return static_cast<int64_t>(origin) + static_cast<int64_t>(size);
}

uint32_t spanBetween(int64_t from, int64_t to)
{
    // Requires to >= from, since a negative span would convert to a huge size. Both callers ensure
    // this. The upper clamp can matter only for the union, as an intersection is no wider than
    // either input.
    const int64_t span = to - from;
    return span > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                             : static_cast<uint32_t>(span);
}

} // namespace

// The smallest rectangle covering both. An empty rectangle still counts with its position: 5x5 at
// (10, 10) joined with 0x0 at (0, 0) gives 15x15 at (0, 0).
RenderRect operator|(const RenderRect& a, const RenderRect& b)
{
    const int32_t x = std::min(a.x, b.x);
    const int32_t y = std::min(a.y, b.y);
    const int64_t right = std::max(farEdge(a.x, a.width), farEdge(b.x, b.width));
    const int64_t bottom = std::max(farEdge(a.y, a.height), farEdge(b.y, b.height));
    return {x, y, spanBetween(x, right), spanBetween(y, bottom)};
}

RenderRect operator&(const RenderRect& a, const RenderRect& b)
{
    const int32_t x = std::max(a.x, b.x);
    const int32_t y = std::max(a.y, b.y);
    const int64_t right = std::min(farEdge(a.x, a.width), farEdge(b.x, b.width));
    const int64_t bottom = std::min(farEdge(a.y, a.height), farEdge(b.y, b.height));
    // Rectangles that merely touch share no area: x ranges 0 to 10 and 10 to 15 give right = 10
    // and x = 10, so the default rectangle is returned. The check also keeps spanBetween from
    // getting a negative span.
    if (right <= x || bottom <= y)
        return RenderRect::makeDefault();
    return {x, y, spanBetween(x, right), spanBetween(y, bottom)};
}

bool contains(const RenderViewport& viewport, const glm::ivec2& point)
{
    const int32_t x0 = truncToInt(viewport.x);
    const int32_t y0 = truncToInt(viewport.y);
    // The far edge is summed in float and truncated once: x = 0.6 with width 0.6 gives edges 0 and
    // 1, whereas truncating each part first would give 0 and 0.
    const int32_t x1 = truncToInt(viewport.x + viewport.width);
    const int32_t y1 = truncToInt(viewport.y + viewport.height);
    // The product of the distances to the two edges is negative between them and 0 on either one,
    // so both edges count as inside. With edges 0 and 100, point 100 gives -100 * 0 = 0 and is in,
    // while 101 gives -101 * -1 = 101 and is out. The edges may come in either order, as with a
    // negative width or height.
    const bool inX = wrapMul(wrapSub(x0, point.x), wrapSub(x1, point.x)) < 1;
    const bool inY = wrapMul(wrapSub(y0, point.y), wrapSub(y1, point.y)) < 1;
    return inX && inY;
}

} // namespace tarn::_3d
