/*
 * Translates numeric image and vertex format values into the GL terms for storage, pixel transfer
 * and vertex attributes. Image formats come from a table built at compile time and indexed by
 * value, while vertex formats are worked out by arithmetic on where the value sits in a run of
 * layouts. Both paths answer an unsupported value with an empty record instead of an error, so
 * callers have to test for it. The queries on an image record decide from its stored GL constants
 * alone, so a new table row may also need a case in their switches.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderFormats.h"

#include <array>
#include <type_traits>

// Inside the namespace an unqualified GLenum is the device's own name, while the constants below
// come from the GL header. The build stops here if the two sets of types ever differ.
static_assert(std::is_same_v<tarn::_3d::GLenum, ::GLenum> && std::is_same_v<tarn::_3d::GLuint, ::GLuint>
        && std::is_same_v<tarn::_3d::GLint, ::GLint> && std::is_same_v<tarn::_3d::GLsizei, ::GLsizei>
        && std::is_same_v<tarn::_3d::GLboolean, ::GLboolean> && std::is_same_v<tarn::_3d::GLsync, ::GLsync>,
    "the device's GL type names must be the GL header's types");

namespace tarn::_3d {

namespace {

// Pairs a format value with its record. The value becomes the table index, so the order of the
// rows has no effect on lookups.
struct ImageFormatRow {
    uint32_t value;
    GLRenderImageFormatInfo info;
};

// Every supported image format; the values missing from this table give the all-zero record. 30 and
// the three S3TC block formats are what DDS textures yield.
constexpr ImageFormatRow imageFormatRows[] = {
    {2, {4, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}},
    {4, {3, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}},
    {6, {4, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}},
    {9, {1, GL_R8, GL_RED, GL_UNSIGNED_BYTE}},
    {10, {1, GL_R8_SNORM, GL_RED, GL_BYTE}},
    {13, {1, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE}},
    {14, {1, GL_R8I, GL_RED_INTEGER, GL_BYTE}},
    {16, {2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE}},
    {17, {2, GL_RG8_SNORM, GL_RG, GL_BYTE}},
    {20, {2, GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE}},
    {21, {2, GL_RG8I, GL_RG_INTEGER, GL_BYTE}},
    {23, {3, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE}},
    {24, {3, GL_RGB8_SNORM, GL_RGB, GL_BYTE}},
    {27, {3, GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE}},
    {28, {3, GL_RGB8I, GL_RGB_INTEGER, GL_BYTE}},
    {29, {3, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE}},
    {30, {3, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE}},
    {37, {4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}},
    {38, {4, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE}},
    {41, {4, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE}},
    {42, {4, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE}},
    {43, {4, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE}},
    {44, {4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}},
    {64, {4, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV}},
    {68, {4, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV}},
    {70, {1, GL_R16, GL_RED, GL_UNSIGNED_SHORT}},
    {71, {1, GL_R16_SNORM, GL_RED, GL_SHORT}},
    {74, {1, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT}},
    {75, {1, GL_R16I, GL_RED_INTEGER, GL_SHORT}},
    {76, {1, GL_R16F, GL_RED, GL_HALF_FLOAT}},
    {77, {2, GL_RG16, GL_RG, GL_UNSIGNED_SHORT}},
    {78, {2, GL_RG16_SNORM, GL_RG, GL_SHORT}},
    {81, {2, GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT}},
    {82, {2, GL_RG16I, GL_RG_INTEGER, GL_SHORT}},
    {83, {2, GL_RG16F, GL_RG, GL_HALF_FLOAT}},
    {84, {3, GL_RGB16, GL_RGB, GL_UNSIGNED_SHORT}},
    {85, {3, GL_RGB16_SNORM, GL_RGB, GL_SHORT}},
    {88, {3, GL_RGB16UI, GL_RGB_INTEGER, GL_UNSIGNED_SHORT}},
    {89, {3, GL_RGB16I, GL_RGB_INTEGER, GL_SHORT}},
    {90, {3, GL_RGB16F, GL_RGB, GL_HALF_FLOAT}},
    {91, {4, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT}},
    {92, {4, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT}},
    {95, {4, GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT}},
    {96, {4, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT}},
    {97, {4, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT}},
    {98, {1, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT}},
    {99, {1, GL_R32I, GL_RED_INTEGER, GL_INT}},
    {100, {1, GL_R32F, GL_RED, GL_FLOAT}},
    {101, {2, GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT}},
    {102, {2, GL_RG32I, GL_RG_INTEGER, GL_INT}},
    {103, {2, GL_RG32F, GL_RG, GL_FLOAT}},
    {104, {3, GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT}},
    {105, {3, GL_RGB32I, GL_RGB_INTEGER, GL_INT}},
    {106, {3, GL_RGB32F, GL_RGB, GL_FLOAT}},
    {107, {4, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT}},
    {108, {4, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT}},
    {109, {4, GL_RGBA32F, GL_RGBA, GL_FLOAT}},
    {122, {3, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV}},
    {123, {3, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV}},
    {124, {1, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT}},
    {125, {1, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT}},
    {126, {1, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT}},
    {127, {1, GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE}},
    {129, {2, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8}},
    {130, {2, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV}},
    {133, {4, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0}},
    {135, {4, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0}},
    {137, {4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0}},
};

// One more than the largest value in the rows, 137. It has to grow when a row with a higher value
// is added.
constexpr uint32_t imageFormatCount = 138;

// Spreads the sparse rows over a dense array so that a lookup is a single index. Because it is
// evaluated at compile time, a row value of 138 or more breaks the build instead of writing out of
// bounds. Two rows with the same value would compile, and the later one would win.
constexpr std::array<GLRenderImageFormatInfo, imageFormatCount> makeImageFormatTable()
{
    // The braces zero every record first, so gaps such as 3 or 131 read as unsupported.
    std::array<GLRenderImageFormatInfo, imageFormatCount> table{};
    for (const auto& row : imageFormatRows)
        table[row.value] = row.info;
    return table;
}

constexpr auto imageFormatTable = makeImageFormatTable();

// Lists the unsigned integer formats of the table for clearType. An integer format left out of
// both this list and the signed one would be cleared as float.
bool isIntegerUnsigned(GLenum internalFormat)
{
    switch (internalFormat) {
    case GL_R8UI:
    case GL_RG8UI:
    case GL_RGB8UI:
    case GL_RGBA8UI:
    case GL_RGB10_A2UI:
    case GL_R16UI:
    case GL_RG16UI:
    case GL_RGB16UI:
    case GL_RGBA16UI:
    case GL_R32UI:
    case GL_RG32UI:
    case GL_RGB32UI:
    case GL_RGBA32UI:
        return true;
    default:
        return false;
    }
}

// The signed counterpart, with the same need to follow the table.
bool isIntegerSigned(GLenum internalFormat)
{
    switch (internalFormat) {
    case GL_R8I:
    case GL_RG8I:
    case GL_RGB8I:
    case GL_RGBA8I:
    case GL_R16I:
    case GL_RG16I:
    case GL_RGB16I:
    case GL_RGBA16I:
    case GL_R32I:
    case GL_RG32I:
    case GL_RGB32I:
    case GL_RGBA32I:
        return true;
    default:
        return false;
    }
}

// The vertex rule: the UNORM, SNORM, UINT and SINT forms of the 8- and 16-bit layouts, the SFLOAT
// forms of the 16-, 32- and 64-bit layouts, the UINT and SINT forms of the 32-bit layouts, BGRA8 and
// the packed 10-bit formats.
GLRenderVertexFormatInfo vertexFormatInfo(uint32_t value)
{
    using Info = GLRenderVertexFormatInfo;
    // Gives the component count from the group a value falls in: 16 in the 8-bit run is (16 - 9) /
    // 7 + 1 = 2. The value must not be below first, or the unsigned subtraction wraps.
    const auto channels = [](uint32_t value, uint32_t first, uint32_t groupSize) {
        return static_cast<int32_t>((value - first) / groupSize + 1);
    };
    // The range leaves out 30 to 36, the BGR group, which matches no later case either and ends as
    // the empty record.
    if (value >= 9 && value <= 43 && !(value >= 30 && value <= 36)) {
        // R8 9..15, R8G8 16..22, R8G8B8 23..29, R8G8B8A8 37..43
        const uint32_t first = value < 30 ? 9 : 37;
        // The four-component group does not follow the three-component one directly, so the
        // formula would give (37 - 9) / 7 + 1 = 5 for 37. The count is therefore fixed at 4 there.
        const int32_t size = value < 30 ? channels(value, 9, 7) : 4;
        // The remainder picks the numeric form within a group of seven: 41 gives (41 - 37) % 7 =
        // 4, four unsigned bytes read as integers. Remainders 2, 3 and 6 are unsupported.
        switch ((value - first) % 7) {
        case 0: return {size, GL_UNSIGNED_BYTE, true, Info::Float};
        case 1: return {size, GL_BYTE, true, Info::Float};
        case 4: return {size, GL_UNSIGNED_BYTE, false, Info::Integer};
        case 5: return {size, GL_BYTE, false, Info::Integer};
        default: return {};
        }
    }
    switch (value) {
    // GL accepts GL_BGRA in place of a component count only for normalized attributes, so the flag
    // must stay true in these three cases.
    case 44: return {GL_BGRA, GL_UNSIGNED_BYTE, true, Info::Float};
    case 58: return {GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, true, Info::Float};
    case 59: return {GL_BGRA, GL_INT_2_10_10_10_REV, true, Info::Float};
    case 64: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, true, Info::Float};
    case 65: return {4, GL_INT_2_10_10_10_REV, true, Info::Float};
    case 68: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, false, Info::Integer};
    case 69: return {4, GL_INT_2_10_10_10_REV, false, Info::Integer};
    // GL requires a size of 3 with this packed type. The components are already floats, so there
    // is nothing to normalize.
    case 122: return {3, GL_UNSIGNED_INT_10F_11F_11F_REV, false, Info::Float};
    default: break;
    }
    if (value >= 70 && value <= 97) {
        // R16 70..76 up to R16G16B16A16 91..97
        const int32_t size = channels(value, 70, 7);
        // Unlike the 8-bit groups, remainder 6 is valid here: 83 gives 13 % 7 = 6 and a size of 13
        // / 7 + 1 = 2, two half floats.
        switch ((value - 70) % 7) {
        case 0: return {size, GL_UNSIGNED_SHORT, true, Info::Float};
        case 1: return {size, GL_SHORT, true, Info::Float};
        case 4: return {size, GL_UNSIGNED_SHORT, false, Info::Integer};
        case 5: return {size, GL_SHORT, false, Info::Integer};
        case 6: return {size, GL_HALF_FLOAT, false, Info::Float};
        default: return {};
        }
    }
    if (value >= 98 && value <= 109) {
        // R32 98..100 up to R32G32B32A32 107..109
        const int32_t size = channels(value, 98, 3);
        // Groups of three have no normalized forms: 104 gives remainder 0 and size 3, three
        // unsigned integers.
        switch ((value - 98) % 3) {
        case 0: return {size, GL_UNSIGNED_INT, false, Info::Integer};
        case 1: return {size, GL_INT, false, Info::Integer};
        default: return {size, GL_FLOAT, false, Info::Float};
        }
    }
    // Only the last value of each group of three passes, so 112 is one double and 121 is four. The
    // 64-bit integer forms get the empty record, and Integer64 is never returned.
    if (value >= 110 && value <= 121 && (value - 110) % 3 == 2)
        return {channels(value, 110, 3), GL_DOUBLE, false, Info::Double};
    // The kind of an empty record still reads as Float, so support has to be judged by a nonzero
    // formatSize or externalType.
    return {};
}

} // namespace

// Colour is the default answer, so a new format that is depth, stencil or not attachable must be
// listed explicitly.
GLenum GLRenderImageFormatInfo::attachmentCompatibility() const
{
    switch (internalFormat) {
    case 0:
    case GL_RGB9_E5:
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return 0;
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT32F:
        return GL_DEPTH;
    case GL_STENCIL_INDEX8:
        return GL_STENCIL;
    case GL_DEPTH24_STENCIL8:
    case GL_DEPTH32F_STENCIL8:
        return GL_DEPTH_STENCIL;
    default:
        return GL_COLOR;
    }
}

// Normalized and floating-point colour formats both clear as GL_FLOAT, while GL_RGBA8UI gives
// GL_UNSIGNED_INT.
GLenum GLRenderImageFormatInfo::clearType() const
{
    // Has to come before the attachment test, which yields 0 for this format and would end in 0
    // here.
    if (internalFormat == GL_RGB9_E5)
        return GL_FLOAT;
    if (attachmentCompatibility() != GL_COLOR)
        return 0;
    if (isIntegerUnsigned(internalFormat))
        return GL_UNSIGNED_INT;
    if (isIntegerSigned(internalFormat))
        return GL_INT;
    return GL_FLOAT;
}

bool GLRenderImageFormatInfo::isColorRenderable() const
{
    return attachmentCompatibility() == GL_COLOR;
}

// A combined depth-stencil format counts as depth here and as stencil below, so both queries can
// be true for one format.
bool GLRenderImageFormatInfo::isDepthRenderable() const
{
    const GLenum kind = attachmentCompatibility();
    return kind == GL_DEPTH || kind == GL_DEPTH_STENCIL;
}

bool GLRenderImageFormatInfo::isStencilRenderable() const
{
    const GLenum kind = attachmentCompatibility();
    return kind == GL_STENCIL || kind == GL_DEPTH_STENCIL;
}

// A compressed format is recognised by having storage but no transfer format. The tests for
// nonzero fields keep the empty record of an unsupported format from passing as compressed.
bool GLRenderImageFormatInfo::isCompressed() const
{
    return formatSize != 0 && internalFormat != 0 && externalFormat == 0 && externalType == 0;
}

// Tells which attachment point fits the kind of data, not whether the format can be attached:
// GL_RGB9_E5 gives the first colour point although its attachmentCompatibility is 0. Compressed
// formats give 0 because they have no external format.
GLenum GLRenderImageFormatInfo::imageAspect() const
{
    switch (externalFormat) {
    case 0: return 0;
    case GL_DEPTH_COMPONENT: return GL_DEPTH_ATTACHMENT;
    case GL_STENCIL_INDEX: return GL_STENCIL_ATTACHMENT;
    case GL_DEPTH_STENCIL: return GL_DEPTH_STENCIL_ATTACHMENT;
    default: return GL_COLOR_ATTACHMENT0;
    }
}

uint32_t GLRenderImageFormatInfo::compressedBlockSize() const
{
    switch (internalFormat) {
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT: return 8;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return 16;
    default: return 0;
    }
}

// The bound check keeps values past the table from indexing out of range; they get the same empty
// record as the gaps inside it.
GLRenderImageFormatInfo getGlFormatInfo(RenderImageFormatEnum format)
{
    const auto value = static_cast<uint32_t>(format);
    return value < imageFormatCount ? imageFormatTable[value] : GLRenderImageFormatInfo{};
}

GLRenderVertexFormatInfo getGlFormatInfo(RenderVertexFormatEnum format)
{
    return vertexFormatInfo(static_cast<uint32_t>(format));
}

} // namespace tarn::_3d
