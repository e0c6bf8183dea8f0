/*
 * Groups the fixed-function settings of a draw into value structs, one for each pipeline stage
 * that can be configured, with the enums they use. A caller fills a description field by field,
 * starting from defaults that describe an opaque, single-sampled point list with back-face culling
 * and no depth or stencil test. Some settings work only in pairs across structs: PatchList needs
 * patchControlPoints, and the constant blend factors need blendConstants. The comparison enum
 * comes from the sampler header, so depth, stencil and sampler comparisons share one numbering.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/device/RenderFlags.h"
#include "render/device/RenderFormats.h"
#include "render/device/RenderSampler.h"
#include "render/device/RenderValueTypes.h"

// The descriptions the eight pipeline-state objects are created from. Plain values, numbered as in
// Vulkan; every type has makeDefault() and == / != (floats compare as floats, so a NaN never equals).
namespace tarn::_3d {

// Fixes the size of the viewport and scissor arrays at compile time; how many the driver really
// offers is a separate number, RenderLimits::maxViewports.
inline constexpr uint32_t TARN_MAX_VIEWPORTS = 16;

// Decides how the vertex stream is cut into primitives: 6 vertices give 2 triangles as
// TriangleList but 4 as TriangleStrip or TriangleFan. The adjacency kinds carry extra neighbour
// vertices for a geometry shader, and PatchList is the kind that feeds tessellation.
enum class RenderPrimitiveTopologyEnum : uint32_t {
    PointList = 0,
    LineList = 1,
    LineStrip = 2,
    TriangleList = 3,
    TriangleStrip = 4,
    TriangleFan = 5,
    LineListWithAdjacency = 6,
    LineStripWithAdjacency = 7,
    TriangleListWithAdjacency = 8,
    TriangleStripWithAdjacency = 9,
    PatchList = 10,
};

enum class RenderPolygonModeEnum : uint32_t {
    Fill = 0,
    Line = 1,
    Point = 2,
};

// A bit set in which FrontAndBack is FrontBit | BackBit (1 | 2 = 3). Culling applies to polygons,
// so FrontAndBack drops every triangle while points and lines are still drawn.
enum class RenderCullModeFlagsEnum : uint32_t {
    None = 0,
    FrontBit = 1,
    BackBit = 2,
    FrontAndBack = 3,
};

enum class RenderFrontFaceEnum : uint32_t {
    CounterClockwise = 0,
    Clockwise = 1,
};

// What happens to the stored stencil value. Clamp and wrap differ only at the ends of the range:
// in an 8-bit buffer, incrementing 255 stays at 255 with IncrementAndClamp and becomes 0 with
// IncrementAndWrap. Replace writes the reference value.
enum class RenderStencilOpEnum : uint32_t {
    Keep = 0,
    Zero = 1,
    Replace = 2,
    IncrementAndClamp = 3,
    DecrementAndClamp = 4,
    Invert = 5,
    IncrementAndWrap = 6,
    DecrementAndWrap = 7,
};

// Bitwise operations on source s and destination d. The Reverse forms invert d and the Inverted
// forms invert s: with s = 1100 and d = 1010, AndReverse gives 0100 and AndInverted gives 0010.
enum class RenderLogicOpEnum : uint32_t {
    Clear = 0,
    And = 1,
    AndReverse = 2,
    Copy = 3,
    AndInverted = 4,
    NoOp = 5,
    Xor = 6,
    Or = 7,
    Nor = 8,
    Equivalent = 9,
    Invert = 10,
    OrReverse = 11,
    CopyInverted = 12,
    OrInverted = 13,
    Nand = 14,
    Set = 15,
};

// Multipliers for the source and destination colours. The Constant factors read blendConstants,
// and the Src1 factors read a second colour output of the fragment shader, so they need a shader
// that writes one.
enum class RenderBlendFactorEnum : uint32_t {
    Zero = 0,
    One = 1,
    SrcColor = 2,
    OneMinusSrcColor = 3,
    DstColor = 4,
    OneMinusDstColor = 5,
    SrcAlpha = 6,
    OneMinusSrcAlpha = 7,
    DstAlpha = 8,
    OneMinusDstAlpha = 9,
    ConstantColor = 10,
    OneMinusConstantColor = 11,
    ConstantAlpha = 12,
    OneMinusConstantAlpha = 13,
    SrcAlphaSaturate = 14,
    Src1Color = 15,
    OneMinusSrc1Color = 16,
    Src1Alpha = 17,
    OneMinusSrc1Alpha = 18,
};

// Subtract is source minus destination and ReverseSubtract the opposite, both after the factors
// are applied. Min and Max ignore the factors.
enum class RenderBlendOpEnum : uint32_t {
    Add = 0,
    Subtract = 1,
    ReverseSubtract = 2,
    Min = 3,
    Max = 4,
};

enum class RenderColorComponentFlagsEnum : uint32_t {
    None = 0,
    RBit = 0x1,
    GBit = 0x2,
    BBit = 0x4,
    ABit = 0x8,
    All = 0xF,
};
TARN_RENDER_FLAGS(RenderColorComponentFlagsEnum)

// Instance steps per instance (divisor 1); every other value behaves as Vertex.
enum class RenderVertexInputRateEnum : uint32_t {
    Vertex = 0,
    Instance = 1,
};

// One vertex attribute. The stride and the input rate belong to the binding: all inputs of one
// binding should give the same values.
struct RenderVertexInputDesc {
    // The location of the shader input this attribute feeds.
    uint32_t locationIndex = 0;
    // Attributes interleaved in one buffer share a binding: a 12-byte position at offset 0 and a
    // 12-byte normal at offset 12 both name the same binding with a stride of 24.
    uint32_t bindingIndex = 0;
    // Starts as Undefined, so a default-built attribute does not yet name a data layout.
    RenderVertexFormatEnum format = RenderVertexFormatEnum::Undefined;
    // Byte offset of the attribute inside one element of its binding.
    uint32_t relativeOffset = 0;
    // Bytes from one element to the next; 0 asks for tightly packed elements.
    uint32_t stride = 0;
    RenderVertexInputRateEnum inputRate = RenderVertexInputRateEnum::Vertex;

    static RenderVertexInputDesc makeDefault() { return {}; }
};

struct RenderPipelineVertexInputStateDesc {
    std::vector<RenderVertexInputDesc> inputs;

    static RenderPipelineVertexInputStateDesc makeDefault() { return {}; }
};

// The default topology is PointList, so a description for triangles has to set it explicitly.
struct RenderPipelineVertexInputAssemblyStateDesc {
    bool primitiveRestartEnable = false;
    RenderPrimitiveTopologyEnum topology = RenderPrimitiveTopologyEnum::PointList;

    static RenderPipelineVertexInputAssemblyStateDesc makeDefault() { return {}; }
};

struct RenderPipelineTessellationStateDesc {
    // Vertices per patch; it matters only when the topology is PatchList.
    uint32_t patchControlPoints = 3;

    static RenderPipelineTessellationStateDesc makeDefault() { return {}; }
};

struct RenderPipelineViewportStateDesc {
    // Both arrays are stored inline with no count beside them. Viewport i goes with scissor i.
    std::array<RenderViewport, TARN_MAX_VIEWPORTS> viewports{};
    std::array<RenderRect, TARN_MAX_VIEWPORTS> scissors{};

    // Entry 0 is RenderViewport::makeDefault() (maximum depth 1), entries 1 to 15 and every scissor
    // are all zero. The two arguments have no effect.
    static RenderPipelineViewportStateDesc makeDefault(uint32_t width = 1, uint32_t height = 1);
};

struct RenderPipelineRasterizationStateDesc {
    RenderPolygonModeEnum polygonMode = RenderPolygonModeEnum::Fill;
    // Together with the counter-clockwise front face below, this default makes triangles wound
    // clockwise on screen disappear.
    RenderCullModeFlagsEnum cullMode = RenderCullModeFlagsEnum::BackBit;
    RenderFrontFaceEnum frontFace = RenderFrontFaceEnum::CounterClockwise;
    // Clamps depth to the viewport's range instead of clipping primitives at the near and far
    // planes.
    bool depthClampEnable = false;
    bool rasterizerDiscardEnable = false;
    bool depthBiasEnable = false;
    // The depth offset is this factor times the smallest resolvable depth step, plus the slope
    // factor times the polygon's depth slope. A depthBiasClamp of 0 leaves that sum unlimited.
    float depthBiasConstantFactor = 0.0f;
    float depthBiasSlopeFactor = 0.0f;
    float depthBiasClamp = 0.0f;
    float lineWidth = 1.0f;

    static RenderPipelineRasterizationStateDesc makeDefault() { return {}; }
};

struct RenderPipelineMultisampleStateDesc {
    uint32_t rasterizationSamples = 1;
    // Carried and compared; the OpenGL device never reads it.
    bool reservedFlag = false;
    bool sampleShadingEnable = false;
    bool sampleAlphaToCoverageEnable = false;
    bool sampleAlphaToOneEnable = false;
    // The fraction of samples that must be shaded separately when sampleShadingEnable is set: 0.5
    // with 4 samples asks for at least 2 fragment shader runs per pixel.
    float minSampleShading = 0.0f;
    // Word i covers samples 32i to 32i + 31; an empty list turns the sample mask off.
    std::vector<uint32_t> sampleMask{0xFFFFFFFFu};

    static RenderPipelineMultisampleStateDesc makeDefault() { return {}; }
};

// The test compares (reference & compareMask) with (stored & compareMask), reference on the left.
// One of the three operations then runs: stencilFailOp if this test fails, depthFailOp if it
// passes but the depth test fails, passOp if both pass.
struct RenderStencilOpStateDesc {
    RenderStencilOpEnum stencilFailOp = RenderStencilOpEnum::Keep;
    RenderStencilOpEnum depthFailOp = RenderStencilOpEnum::Keep;
    RenderStencilOpEnum passOp = RenderStencilOpEnum::Keep;
    RenderCompareOpEnum compareOp = RenderCompareOpEnum::Always;
    uint32_t compareMask = 0xFFFFFFFFu;
    uint32_t reference = 0;
    uint32_t writeMask = 0xFFFFFFFFu;

    static RenderStencilOpStateDesc makeDefault() { return {}; }
};

// Note the defaults: depth writes are on while the depth test is off.
struct RenderPipelineDepthStencilStateDesc {
    // Has no effect until depthTestEnable is set, because a disabled depth test also stops depth
    // writes. To write depth unconditionally, enable the test with compareOp Always.
    bool depthWriteEnable = true;
    bool depthTestEnable = false;
    RenderCompareOpEnum depthCompareOp = RenderCompareOpEnum::Less;
    // Tests the depth already stored at the pixel against the two bounds, not the depth of the
    // incoming fragment.
    bool depthBoundsTestEnable = false;
    float minDepthBounds = 0.0f;
    float maxDepthBounds = 1.0f;
    bool stencilTestEnable = false;
    RenderStencilOpStateDesc stencilFront;
    RenderStencilOpStateDesc stencilBack;

    static RenderPipelineDepthStencilStateDesc makeDefault() { return {}; }
};

// The default factors One and Zero with Add return the source unchanged, the same result as
// blending off. With SrcAlpha and OneMinusSrcAlpha, a source of 0.8 at alpha 0.25 over 0.4 gives
// 0.2 + 0.3 = 0.5.
struct RenderColorBlendAttachmentStateDesc {
    bool blendEnable = false;
    RenderBlendOpEnum colorBlendOp = RenderBlendOpEnum::Add;
    RenderBlendFactorEnum srcColorBlendFactor = RenderBlendFactorEnum::One;
    RenderBlendFactorEnum dstColorBlendFactor = RenderBlendFactorEnum::Zero;
    RenderBlendOpEnum alphaBlendOp = RenderBlendOpEnum::Add;
    RenderBlendFactorEnum srcAlphaBlendFactor = RenderBlendFactorEnum::One;
    RenderBlendFactorEnum dstAlphaBlendFactor = RenderBlendFactorEnum::Zero;
    // Applies even when blendEnable is false; a cleared bit keeps that channel of the attachment
    // as it was.
    RenderColorComponentFlagsEnum colorWriteMask = RenderColorComponentFlagsEnum::All;

    static RenderColorBlendAttachmentStateDesc makeDefault() { return {}; }
};

struct RenderPipelineColorBlendStateDesc {
    // While the logic operation is on, it takes the place of blending for the attachments.
    bool logicOpEnable = false;
    RenderLogicOpEnum logicOp = RenderLogicOpEnum::Copy;
    // One constant colour shared by the whole list of attachments.
    RenderColor blendConstants = RenderColor::makeDefault();
    // Entry i describes colour attachment i: at least one, at most the device's colour attachments.
    std::vector<RenderColorBlendAttachmentStateDesc> blendStates{RenderColorBlendAttachmentStateDesc{}};

    static RenderPipelineColorBlendStateDesc makeDefault() { return {}; }
};

bool operator==(const RenderVertexInputDesc& a, const RenderVertexInputDesc& b);
bool operator!=(const RenderVertexInputDesc& a, const RenderVertexInputDesc& b);
bool operator==(const RenderPipelineVertexInputStateDesc& a, const RenderPipelineVertexInputStateDesc& b);
bool operator!=(const RenderPipelineVertexInputStateDesc& a, const RenderPipelineVertexInputStateDesc& b);
bool operator==(const RenderPipelineVertexInputAssemblyStateDesc& a, const RenderPipelineVertexInputAssemblyStateDesc& b);
bool operator!=(const RenderPipelineVertexInputAssemblyStateDesc& a, const RenderPipelineVertexInputAssemblyStateDesc& b);
bool operator==(const RenderPipelineTessellationStateDesc& a, const RenderPipelineTessellationStateDesc& b);
bool operator!=(const RenderPipelineTessellationStateDesc& a, const RenderPipelineTessellationStateDesc& b);
bool operator==(const RenderPipelineViewportStateDesc& a, const RenderPipelineViewportStateDesc& b);
bool operator!=(const RenderPipelineViewportStateDesc& a, const RenderPipelineViewportStateDesc& b);
bool operator==(const RenderPipelineRasterizationStateDesc& a, const RenderPipelineRasterizationStateDesc& b);
bool operator!=(const RenderPipelineRasterizationStateDesc& a, const RenderPipelineRasterizationStateDesc& b);
bool operator==(const RenderPipelineMultisampleStateDesc& a, const RenderPipelineMultisampleStateDesc& b);
bool operator!=(const RenderPipelineMultisampleStateDesc& a, const RenderPipelineMultisampleStateDesc& b);
bool operator==(const RenderStencilOpStateDesc& a, const RenderStencilOpStateDesc& b);
bool operator!=(const RenderStencilOpStateDesc& a, const RenderStencilOpStateDesc& b);
bool operator==(const RenderPipelineDepthStencilStateDesc& a, const RenderPipelineDepthStencilStateDesc& b);
bool operator!=(const RenderPipelineDepthStencilStateDesc& a, const RenderPipelineDepthStencilStateDesc& b);
// Every field takes part.
bool operator==(const RenderColorBlendAttachmentStateDesc& a, const RenderColorBlendAttachmentStateDesc& b);
bool operator!=(const RenderColorBlendAttachmentStateDesc& a, const RenderColorBlendAttachmentStateDesc& b);
bool operator==(const RenderPipelineColorBlendStateDesc& a, const RenderPipelineColorBlendStateDesc& b);
bool operator!=(const RenderPipelineColorBlendStateDesc& a, const RenderPipelineColorBlendStateDesc& b);

} // namespace tarn::_3d
