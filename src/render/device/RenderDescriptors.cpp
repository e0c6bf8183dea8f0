#include "render/device/RenderBuffer.h"
#include "render/device/RenderFence.h"
#include "render/device/RenderFramebuffer.h"
#include "render/device/RenderImage.h"
#include "render/device/RenderPipeline.h"
#include "render/device/RenderSampler.h"
#include "render/device/RenderShader.h"

#include <algorithm>

namespace tarn::_3d {

bool operator==(const RenderBufferDesc& a, const RenderBufferDesc& b)
{
    return a.size == b.size && a.usage == b.usage;
}

bool operator!=(const RenderBufferDesc& a, const RenderBufferDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderFenceDesc& a, const RenderFenceDesc& b)
{
    return a.flags == b.flags;
}

bool operator!=(const RenderFenceDesc& a, const RenderFenceDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderImageDesc& a, const RenderImageDesc& b)
{
    return a.imageType == b.imageType && a.format == b.format && a.defaultAspectMask == b.defaultAspectMask
        && a.extent == b.extent && a.mipLevels == b.mipLevels && a.samples == b.samples && a.flags == b.flags
        && a.usage == b.usage;
}

bool operator!=(const RenderImageDesc& a, const RenderImageDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderFramebufferDesc& a, const RenderFramebufferDesc& b)
{
    return a.extent == b.extent && a.colorAttachments == b.colorAttachments
        && a.depthStencilAttachment == b.depthStencilAttachment;
}

bool operator!=(const RenderFramebufferDesc& a, const RenderFramebufferDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderSamplerDesc& a, const RenderSamplerDesc& b)
{
    return a.minFilter == b.minFilter && a.mipFilter == b.mipFilter && a.magFilter == b.magFilter
        && a.addressModeU == b.addressModeU && a.addressModeV == b.addressModeV && a.addressModeW == b.addressModeW
        && a.mipLodBias == b.mipLodBias && a.mipMinLod == b.mipMinLod && a.mipMaxLod == b.mipMaxLod
        && a.anisotropyEnable == b.anisotropyEnable && a.maxAnisotropy == b.maxAnisotropy
        && a.compareEnable == b.compareEnable && a.compareOp == b.compareOp && a.borderColor == b.borderColor
        && a.unnormalizedCoordinates == b.unnormalizedCoordinates;
}

bool operator!=(const RenderSamplerDesc& a, const RenderSamplerDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderShaderModuleDesc& a, const RenderShaderModuleDesc& b)
{
    return a.stage == b.stage && a.source == b.source;
}

bool operator!=(const RenderShaderModuleDesc& a, const RenderShaderModuleDesc& b)
{
    return !(a == b);
}

RenderPipelineViewportStateDesc RenderPipelineViewportStateDesc::makeDefault(uint32_t, uint32_t)
{
    RenderPipelineViewportStateDesc result;
    result.viewports.fill(RenderViewport{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    result.viewports[0] = RenderViewport::makeDefault();
    result.scissors.fill(RenderRect::makeDefault());
    return result;
}

bool operator==(const RenderVertexInputDesc& a, const RenderVertexInputDesc& b)
{
    return a.locationIndex == b.locationIndex && a.bindingIndex == b.bindingIndex && a.format == b.format
        && a.relativeOffset == b.relativeOffset && a.stride == b.stride && a.inputRate == b.inputRate;
}

bool operator!=(const RenderVertexInputDesc& a, const RenderVertexInputDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderPipelineVertexInputStateDesc& a, const RenderPipelineVertexInputStateDesc& b)
{
    return a.inputs == b.inputs;
}

bool operator!=(const RenderPipelineVertexInputStateDesc& a, const RenderPipelineVertexInputStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderPipelineVertexInputAssemblyStateDesc& a, const RenderPipelineVertexInputAssemblyStateDesc& b)
{
    return a.primitiveRestartEnable == b.primitiveRestartEnable && a.topology == b.topology;
}

bool operator!=(const RenderPipelineVertexInputAssemblyStateDesc& a, const RenderPipelineVertexInputAssemblyStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderPipelineTessellationStateDesc& a, const RenderPipelineTessellationStateDesc& b)
{
    return a.patchControlPoints == b.patchControlPoints;
}

bool operator!=(const RenderPipelineTessellationStateDesc& a, const RenderPipelineTessellationStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderPipelineViewportStateDesc& a, const RenderPipelineViewportStateDesc& b)
{
    return a.viewports == b.viewports && a.scissors == b.scissors;
}

bool operator!=(const RenderPipelineViewportStateDesc& a, const RenderPipelineViewportStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderPipelineRasterizationStateDesc& a, const RenderPipelineRasterizationStateDesc& b)
{
    return a.polygonMode == b.polygonMode && a.cullMode == b.cullMode && a.frontFace == b.frontFace
        && a.depthClampEnable == b.depthClampEnable && a.rasterizerDiscardEnable == b.rasterizerDiscardEnable
        && a.depthBiasEnable == b.depthBiasEnable && a.depthBiasConstantFactor == b.depthBiasConstantFactor
        && a.depthBiasSlopeFactor == b.depthBiasSlopeFactor && a.depthBiasClamp == b.depthBiasClamp
        && a.lineWidth == b.lineWidth;
}

bool operator!=(const RenderPipelineRasterizationStateDesc& a, const RenderPipelineRasterizationStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderPipelineMultisampleStateDesc& a, const RenderPipelineMultisampleStateDesc& b)
{
    return a.rasterizationSamples == b.rasterizationSamples && a.reservedFlag == b.reservedFlag
        && a.sampleShadingEnable == b.sampleShadingEnable
        && a.sampleAlphaToCoverageEnable == b.sampleAlphaToCoverageEnable
        && a.sampleAlphaToOneEnable == b.sampleAlphaToOneEnable && a.minSampleShading == b.minSampleShading
        && a.sampleMask == b.sampleMask;
}

bool operator!=(const RenderPipelineMultisampleStateDesc& a, const RenderPipelineMultisampleStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderStencilOpStateDesc& a, const RenderStencilOpStateDesc& b)
{
    return a.stencilFailOp == b.stencilFailOp && a.depthFailOp == b.depthFailOp && a.passOp == b.passOp
        && a.compareOp == b.compareOp && a.compareMask == b.compareMask && a.reference == b.reference
        && a.writeMask == b.writeMask;
}

bool operator!=(const RenderStencilOpStateDesc& a, const RenderStencilOpStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderPipelineDepthStencilStateDesc& a, const RenderPipelineDepthStencilStateDesc& b)
{
    return a.depthWriteEnable == b.depthWriteEnable && a.depthTestEnable == b.depthTestEnable
        && a.depthCompareOp == b.depthCompareOp && a.depthBoundsTestEnable == b.depthBoundsTestEnable
        && a.minDepthBounds == b.minDepthBounds && a.maxDepthBounds == b.maxDepthBounds
        && a.stencilTestEnable == b.stencilTestEnable && a.stencilFront == b.stencilFront
        && a.stencilBack == b.stencilBack;
}

bool operator!=(const RenderPipelineDepthStencilStateDesc& a, const RenderPipelineDepthStencilStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderColorBlendAttachmentStateDesc& a, const RenderColorBlendAttachmentStateDesc& b)
{
    return a.blendEnable == b.blendEnable && a.colorBlendOp == b.colorBlendOp
        && a.srcColorBlendFactor == b.srcColorBlendFactor && a.dstColorBlendFactor == b.dstColorBlendFactor
        && a.alphaBlendOp == b.alphaBlendOp && a.srcAlphaBlendFactor == b.srcAlphaBlendFactor
        && a.dstAlphaBlendFactor == b.dstAlphaBlendFactor && a.colorWriteMask == b.colorWriteMask;
}

bool operator!=(const RenderColorBlendAttachmentStateDesc& a, const RenderColorBlendAttachmentStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderPipelineColorBlendStateDesc& a, const RenderPipelineColorBlendStateDesc& b)
{
    return a.logicOpEnable == b.logicOpEnable && a.logicOp == b.logicOp && a.blendConstants == b.blendConstants
        && a.blendStates == b.blendStates;
}

bool operator!=(const RenderPipelineColorBlendStateDesc& a, const RenderPipelineColorBlendStateDesc& b)
{
    return !(a == b);
}

bool operator==(const RenderPipelineDesc& a, const RenderPipelineDesc& b)
{
    return a.shaderStages == b.shaderStages && a.vertexInputState == b.vertexInputState
        && a.vertexInputAssemblyState == b.vertexInputAssemblyState && a.tessellationState == b.tessellationState
        && a.viewportState == b.viewportState && a.rasterizationState == b.rasterizationState
        && a.multisampleState == b.multisampleState && a.depthStencilState == b.depthStencilState
        && a.colorBlendState == b.colorBlendState;
}

bool operator!=(const RenderPipelineDesc& a, const RenderPipelineDesc& b)
{
    return !(a == b);
}

RenderShaderStageFlagsEnum RenderPipeline::stagesFlags() const
{
    auto flags = RenderShaderStageFlagsEnum::None;
    const std::size_t count = std::min<std::size_t>(mDesc.shaderStages.size(), 6);
    for (std::size_t i = 0; i < count; ++i) {
        if (mDesc.shaderStages[i] != nullptr)
            flags |= mDesc.shaderStages[i]->stage();
    }
    return flags;
}

} // namespace tarn::_3d
