#pragma once

#include <cstdint>

#include "render/device/RenderPipelineStateDescs.h"

// Builders of the pipeline states the catalogue's passes combine; used by the pass sources only.
namespace tarn::_3d::pass_states {

inline RenderPipelineVertexInputAssemblyStateDesc topology(RenderPrimitiveTopologyEnum topology)
{
    RenderPipelineVertexInputAssemblyStateDesc desc;
    desc.topology = topology;
    return desc;
}

inline RenderPipelineTessellationStateDesc tessellation()
{
    RenderPipelineTessellationStateDesc desc;
    desc.patchControlPoints = 3;
    return desc;
}

inline RenderPipelineRasterizationStateDesc rasterization(RenderCullModeFlagsEnum cull, float biasConstant = 0.0f,
                                                          float biasSlope = 0.0f, bool depthClamp = false)
{
    RenderPipelineRasterizationStateDesc desc;
    desc.cullMode = cull;
    desc.depthBiasEnable = biasConstant != 0.0f || biasSlope != 0.0f;
    desc.depthBiasConstantFactor = biasConstant;
    desc.depthBiasSlopeFactor = biasSlope;
    desc.depthClampEnable = depthClamp;
    return desc;
}

inline RenderPipelineMultisampleStateDesc samples(std::uint32_t count)
{
    RenderPipelineMultisampleStateDesc desc;
    desc.rasterizationSamples = count;
    return desc;
}

// Depth test with the compare operation (none when test is false) and depth writes; no stencil.
inline RenderPipelineDepthStencilStateDesc depth(bool test, bool write, RenderCompareOpEnum compare)
{
    RenderPipelineDepthStencilStateDesc desc;
    desc.depthTestEnable = test;
    desc.depthWriteEnable = write;
    desc.depthCompareOp = compare;
    return desc;
}

// The same stencil on both faces: compare, reference, one mask for comparing and writing, and the
// operations on stencil fail, depth fail and pass.
inline void stencil(RenderPipelineDepthStencilStateDesc& desc, RenderCompareOpEnum compare, std::uint32_t reference,
                    std::uint32_t mask, RenderStencilOpEnum fail, RenderStencilOpEnum depthFail, RenderStencilOpEnum pass)
{
    desc.stencilTestEnable = true;
    RenderStencilOpStateDesc face;
    face.compareOp = compare;
    face.reference = reference;
    face.compareMask = mask;
    face.writeMask = mask;
    face.stencilFailOp = fail;
    face.depthFailOp = depthFail;
    face.passOp = pass;
    desc.stencilFront = face;
    desc.stencilBack = face;
}

// Writes stencil bit 0 wherever a fragment is drawn, passing the depth test or not.
inline void markBitZero(RenderPipelineDepthStencilStateDesc& desc)
{
    stencil(desc, RenderCompareOpEnum::Always, 1, 1, RenderStencilOpEnum::Keep, RenderStencilOpEnum::Replace,
            RenderStencilOpEnum::Replace);
}

inline RenderPipelineColorBlendStateDesc blend(bool enable, RenderBlendFactorEnum src, RenderBlendFactorEnum dst,
                                               RenderColorComponentFlagsEnum mask = RenderColorComponentFlagsEnum::All)
{
    RenderPipelineColorBlendStateDesc desc;
    RenderColorBlendAttachmentStateDesc state;
    state.blendEnable = enable;
    state.srcColorBlendFactor = src;
    state.dstColorBlendFactor = dst;
    state.srcAlphaBlendFactor = src;
    state.dstAlphaBlendFactor = dst;
    state.colorWriteMask = mask;
    desc.blendStates = {state};
    return desc;
}

inline RenderPipelineColorBlendStateDesc noBlend()
{
    return blend(false, RenderBlendFactorEnum::One, RenderBlendFactorEnum::Zero);
}

inline RenderPipelineColorBlendStateDesc alphaBlend()
{
    return blend(true, RenderBlendFactorEnum::SrcAlpha, RenderBlendFactorEnum::OneMinusSrcAlpha);
}

} // namespace tarn::_3d::pass_states
