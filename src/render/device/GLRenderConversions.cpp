/*
 * Turns the device's own enums and flag sets into the constants that GL calls take. Dense enums
 * index a constant table through lookUp, flag sets are tested bit by bit and combined, and the
 * rest go through switches or arithmetic. The functions keep no state and make no GL calls, so
 * their order does not matter. Only the index links a table to its enum, so a table must list its
 * entries in the enum's numeric order.
 */
#include <epoxy/gl.h>

#include "render/device/GLRenderConversions.h"

#include <iterator>

namespace tarn::_3d {

namespace {

using Usage = RenderBufferUsageFlagsEnum;

template <typename Enum, std::size_t N>
GLenum lookUp(Enum value, const GLenum (&table)[N], GLenum outside)
{
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295 and yields the
    // outside value, as does 5 in a table of five. N comes from the array itself, so the bound
    // follows the table when an entry is added.
    const auto index = static_cast<uint32_t>(value);
    return index < N ? table[index] : outside;
}

} // namespace

GLbitfield getGlBufferStorageFlags(RenderBufferUsageFlagsEnum usage)
{
    GLbitfield flags = 0;
    if (hasFlag(usage, Usage::HostTransferDstBit))
        flags |= GL_DYNAMIC_STORAGE_BIT;
    if (hasFlag(usage, Usage::HostVisibleSrcBit))
        flags |= GL_MAP_READ_BIT;
    if (hasFlag(usage, Usage::HostVisibleDstBit))
        flags |= GL_MAP_WRITE_BIT;
    // GL accepts the persistent bit only together with read or write access, and the coherent bit
    // only together with the persistent one, so both depend on hostVisible. HostCoherentAccessBit
    // without a host-visible bit adds nothing.
    const bool hostVisible = hasAny(usage, Usage::HostVisibleSrcBit | Usage::HostVisibleDstBit);
    if (hostVisible)
        flags |= GL_MAP_PERSISTENT_BIT;
    if (hostVisible && hasFlag(usage, Usage::HostCoherentAccessBit))
        flags |= GL_MAP_COHERENT_BIT;
    return flags;
}

GLenum getGlBufferUsageHint(RenderBufferUsageFlagsEnum usage)
{
    const bool gpu = hasAny(usage, renderBufferGpuUsageMask);
    const bool transferDst = hasFlag(usage, Usage::TransferDstBit);
    // GPU use decides first. With it, being a transfer destination outranks host updates: a GPU
    // buffer with both TransferDstBit and HostTransferDstBit gets GL_DYNAMIC_COPY, not
    // GL_DYNAMIC_DRAW. Without it, only TransferDstBit counts.
    if (gpu) {
        if (transferDst)
            return GL_DYNAMIC_COPY;
        return hasFlag(usage, Usage::HostTransferDstBit) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    }
    return transferDst ? GL_DYNAMIC_READ : GL_STATIC_READ;
}

GLbitfield getGlMapMemoryFlagsBits(RenderMapMemoryFlagsEnum flags, bool persistent, bool coherent)
{
    GLbitfield bits = 0;
    if (persistent)
        bits |= GL_MAP_PERSISTENT_BIT;
    // GL refuses a mapping that is both readable and unsynchronised, so asking to read drops the
    // unsynchronised bit. Read and write together therefore give a synchronised mapping whose
    // written ranges still have to be flushed explicitly.
    bits |= hasFlag(flags, RenderMapMemoryFlagsEnum::ReadBit) ? GL_MAP_READ_BIT : GL_MAP_UNSYNCHRONIZED_BIT;
    if (hasFlag(flags, RenderMapMemoryFlagsEnum::WriteBit))
        bits |= GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
    if (coherent)
        bits |= GL_MAP_COHERENT_BIT;
    return bits;
}

GLenum getGlSamplerWrapEnum(RenderSamplerWrapModeEnum mode)
{
    static constexpr GLenum table[] = {
        GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_MIRROR_CLAMP_TO_EDGE};
    return lookUp(mode, table, 0);
}

GLbitfield getGlAspectMaskBits(RenderImageAspectFlagsEnum mask)
{
    GLbitfield bits = 0;
    if (hasFlag(mask, RenderImageAspectFlagsEnum::ColorBit))
        bits |= GL_COLOR_BUFFER_BIT;
    if (hasFlag(mask, RenderImageAspectFlagsEnum::DepthBit))
        bits |= GL_DEPTH_BUFFER_BIT;
    if (hasFlag(mask, RenderImageAspectFlagsEnum::StencilBit))
        bits |= GL_STENCIL_BUFFER_BIT;
    return bits;
}

GLenum getGlMagFilterEnum(RenderSamplerFilterEnum filter)
{
    static constexpr GLenum table[] = {GL_NEAREST, GL_LINEAR};
    return lookUp(filter, table, 0);
}

GLenum getGlMinFilterEnum(RenderSamplerFilterEnum minFilter, RenderSamplerFilterEnum mipFilter, bool mipmaps)
{
    // Every mip filter except Linear counts as nearest, and the mip filter has no effect when
    // mipmaps is false. GL names the filter within a level first: linear with nearest mips is
    // GL_LINEAR_MIPMAP_NEAREST.
    const bool linearMips = mipFilter == RenderSamplerFilterEnum::Linear;
    switch (minFilter) {
    case RenderSamplerFilterEnum::Nearest:
        if (!mipmaps)
            return GL_NEAREST;
        return linearMips ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    case RenderSamplerFilterEnum::Linear:
        if (!mipmaps)
            return GL_LINEAR;
        return linearMips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    default:
        return 0;
    }
}

GLenum getGlCompareOpEnum(RenderCompareOpEnum op)
{
    const auto value = static_cast<uint32_t>(op);
    // GL's eight comparison constants run without a gap from GL_NEVER (0x0200) to GL_ALWAYS
    // (0x0207), so the op is added as an offset: 3 gives 0x0203, GL_LEQUAL. This relies on the
    // enum keeping the same order.
    return value <= 7 ? GL_NEVER + value : 0;
}

GLenum getGlShaderStageEnum(RenderShaderStageFlagsEnum stage)
{
    using Stage = RenderShaderStageFlagsEnum;
    // Takes a single stage; a mask of several stages matches no case and gives 0.
    // getGlShaderStageBits is the one for combinations.
    switch (stage) {
    case Stage::VertexBit: return GL_VERTEX_SHADER;
    case Stage::TessellationControlBit: return GL_TESS_CONTROL_SHADER;
    case Stage::TessellationEvaluationBit: return GL_TESS_EVALUATION_SHADER;
    case Stage::GeometryBit: return GL_GEOMETRY_SHADER;
    case Stage::FragmentBit: return GL_FRAGMENT_SHADER;
    case Stage::ComputeBit: return GL_COMPUTE_SHADER;
    default: return 0;
    }
}

GLbitfield getGlShaderStageBits(RenderShaderStageFlagsEnum stage)
{
    using Stage = RenderShaderStageFlagsEnum;
    GLbitfield bits = 0;
    if (hasFlag(stage, Stage::VertexBit))
        bits |= GL_VERTEX_SHADER_BIT;
    if (hasFlag(stage, Stage::TessellationControlBit))
        bits |= GL_TESS_CONTROL_SHADER_BIT;
    if (hasFlag(stage, Stage::TessellationEvaluationBit))
        bits |= GL_TESS_EVALUATION_SHADER_BIT;
    if (hasFlag(stage, Stage::GeometryBit))
        bits |= GL_GEOMETRY_SHADER_BIT;
    if (hasFlag(stage, Stage::FragmentBit))
        bits |= GL_FRAGMENT_SHADER_BIT;
    if (hasFlag(stage, Stage::ComputeBit))
        bits |= GL_COMPUTE_SHADER_BIT;
    return bits;
}

int getShaderStageSlot(RenderShaderStageFlagsEnum stage)
{
    using Stage = RenderShaderStageFlagsEnum;
    // Vertex and compute share slot 0, so the slot alone does not tell them apart. A mask of
    // several stages gives -1, which callers must rule out before they index with the result.
    switch (stage) {
    case Stage::VertexBit:
    case Stage::ComputeBit: return 0;
    case Stage::TessellationControlBit: return 1;
    case Stage::TessellationEvaluationBit: return 2;
    case Stage::GeometryBit: return 3;
    case Stage::FragmentBit: return 4;
    default: return -1;
    }
}

const char* getShaderStageName(RenderShaderStageFlagsEnum stage)
{
    using Stage = RenderShaderStageFlagsEnum;
    switch (stage) {
    case Stage::VertexBit: return "vertex";
    case Stage::TessellationControlBit: return "tessellation control";
    case Stage::TessellationEvaluationBit: return "tessellation evaluation";
    case Stage::GeometryBit: return "geometry";
    case Stage::FragmentBit: return "fragment";
    case Stage::ComputeBit: return "compute";
    default: return "unknown";
    }
}

GLenum getGlPrimitiveTopology(RenderPrimitiveTopologyEnum topology)
{
    static constexpr GLenum table[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP,
        GL_TRIANGLE_FAN, GL_LINES_ADJACENCY, GL_LINE_STRIP_ADJACENCY, GL_TRIANGLES_ADJACENCY,
        GL_TRIANGLE_STRIP_ADJACENCY, GL_PATCHES};
    return lookUp(topology, table, GL_POINTS);
}

GLenum getGlPolygonMode(RenderPolygonModeEnum mode)
{
    static constexpr GLenum table[] = {GL_FILL, GL_LINE, GL_POINT};
    return lookUp(mode, table, 0);
}

GLenum getGlCullMode(RenderCullModeFlagsEnum mode)
{
    // The index is a bit mask: 1 is front, 2 is back and 3 is both. With neither bit there is no
    // face to name, so 0 stands for no culling as well as for an unknown value.
    static constexpr GLenum table[] = {0, GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
    return lookUp(mode, table, 0);
}

GLenum getGlFrontFace(RenderFrontFaceEnum face)
{
    static constexpr GLenum table[] = {GL_CCW, GL_CW};
    return lookUp(face, table, 0);
}

GLenum getGlStencilOp(RenderStencilOpEnum op)
{
    static constexpr GLenum table[] = {
        GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return lookUp(op, table, 0);
}

GLenum getGlLogicOp(RenderLogicOpEnum op)
{
    static constexpr GLenum table[] = {GL_CLEAR, GL_AND, GL_AND_REVERSE, GL_COPY, GL_AND_INVERTED, GL_NOOP, GL_XOR,
        GL_OR, GL_NOR, GL_EQUIV, GL_INVERT, GL_OR_REVERSE, GL_COPY_INVERTED, GL_OR_INVERTED, GL_NAND, GL_SET};
    return lookUp(op, table, 0);
}

GLenum getGlBlendFactor(RenderBlendFactorEnum factor)
{
    // The last four entries are the dual-source factors, which read the fragment shader's second
    // colour output.
    static constexpr GLenum table[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR,
        GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
        GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA,
        GL_SRC_ALPHA_SATURATE, GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR, GL_SRC1_ALPHA, GL_ONE_MINUS_SRC1_ALPHA};
    return lookUp(factor, table, GL_ZERO);
}

GLenum getGlBlendOp(RenderBlendOpEnum op)
{
    static constexpr GLenum table[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return lookUp(op, table, 0);
}

} // namespace tarn::_3d
