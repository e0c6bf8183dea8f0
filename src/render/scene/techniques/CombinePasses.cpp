/*
 * Supplies the shaders and fixed pipeline states of passes that resolve or tint whole pixels. The
 * transparency resolve divides the summed colours by their summed weights and blends the result
 * over the picture. The shadow volume passes work as a pair through stencil bit 1: the first flips
 * it per volume face and writes no colour, the second paints where it is still set. The stencil
 * pass therefore has to be drawn before the colour pass.
 */
#include "render/scene/techniques/CombinePasses.h"

#include "render/scene/techniques/PassStates.h"

namespace tarn::_3d {

namespace ps = pass_states;

ShaderSource TransparencyCombinePass::materialUniforms() const
{
    return ModelPassParams::materialUniforms();
}

ShaderSource TransparencyCombinePass::vertexShader() const
{
    // The quad's corners are already in clip space, so no matrix is applied.
    return "void main() { gl_Position = vec4(in_Position, 1.0); }";
}

ShaderSource TransparencyCombinePass::fragmentShader() const
{
    // Dividing cancels the weights: a single fragment of colour c, alpha a and weight w left c * a
    // * w and a * w, which gives c again. Where nothing was drawn the sums are 0, and the lower
    // clamp avoids 0 / 0. r is the share of the picture that still shows through.
    return "uniform sampler2D TransparencyBufferA;\n"
           "uniform sampler2D TransparencyBufferB;\n"
           "void main() {\n"
           "    ivec2 texel = ivec2(gl_FragCoord.xy);\n"
           "    vec4 accum = texelFetch(TransparencyBufferA, texel, 0);\n"
           "    float r = accum.a;\n"
           "    float weights = texelFetch(TransparencyBufferB, texel, 0).r;\n"
           "    FragColor = vec4(accum.rgb / clamp(weights, 1e-4, 5e4), r);\n"
           "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc TransparencyCombinePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleStrip);
}

RenderPipelineTessellationStateDesc TransparencyCombinePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc TransparencyCombinePass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc TransparencyCombinePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc TransparencyCombinePass::pipelineDepthStencilStateDesc() const
{
    return ps::depth(false, false, RenderCompareOpEnum::Always);
}

// The factors are swapped against usual alpha blending because the shader's alpha is r, not
// coverage: with r = 0.75 the result is 0.25 of the average plus 0.75 of the picture.
RenderPipelineColorBlendStateDesc TransparencyCombinePass::pipelineColorBlendStateDesc() const
{
    // Only the colour is blended: the picture stays opaque. Blending the alpha channel the same way
    // would leave r(1 - r) + r there, and the view would show through wherever translucent surfaces
    // were drawn.
    return ps::blend(true, RenderBlendFactorEnum::OneMinusSrcAlpha, RenderBlendFactorEnum::SrcAlpha,
                     RenderColorComponentFlagsEnum::RBit | RenderColorComponentFlagsEnum::GBit
                         | RenderColorComponentFlagsEnum::BBit);
}

// Shadow volumes.

ShaderSource ShadowVolumeStencilPass::fragmentShader() const
{
    return "void main() { FragColor = vec4(1.0); }";
}

RenderPipelineVertexInputAssemblyStateDesc ShadowVolumeStencilPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc ShadowVolumeStencilPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc ShadowVolumeStencilPass::pipelineRasterizationStateDesc() const
{
    // Front and back faces both have to reach the stencil test, or the parity would be wrong.
    return ps::rasterization(RenderCullModeFlagsEnum::None, 0.0f, 0.0f, true);
}

RenderPipelineMultisampleStateDesc ShadowVolumeStencilPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc ShadowVolumeStencilPass::pipelineDepthStencilStateDesc() const
{
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, false, RenderCompareOpEnum::Less);
    // The mask 2 confines the flip to bit 1, and only a failed depth test flips. A surface inside
    // the volume has one face behind it, so the bit ends at 1; one in front of the volume has two,
    // so it returns to 0; one beyond it has none.
    ps::stencil(desc, RenderCompareOpEnum::Always, 0, 2, RenderStencilOpEnum::Keep, RenderStencilOpEnum::Invert,
                RenderStencilOpEnum::Keep);
    return desc;
}

RenderPipelineColorBlendStateDesc ShadowVolumeStencilPass::pipelineColorBlendStateDesc() const
{
    return ps::blend(false, RenderBlendFactorEnum::One, RenderBlendFactorEnum::Zero, RenderColorComponentFlagsEnum::None);
}

ShaderSource ShadowVolumeColorPass::vertexShader() const
{
    return "void main() { gl_Position = vec4(in_Position, 1.0); }";
}

ShaderSource ShadowVolumeColorPass::fragmentShader() const
{
    return "void main() { FragColor = vec4(0.2, 0.0, 0.1, 1.0); }";
}

RenderPipelineVertexInputAssemblyStateDesc ShadowVolumeColorPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleStrip);
}

RenderPipelineTessellationStateDesc ShadowVolumeColorPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc ShadowVolumeColorPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc ShadowVolumeColorPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc ShadowVolumeColorPass::pipelineDepthStencilStateDesc() const
{
    // Depth plays no part here: the quad would otherwise compete with the surface it tints.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(false, false, RenderCompareOpEnum::Always);
    // Passes where stencil & 2 is not 0: a stored 3 is painted, a stored 1 is not. Keep leaves the
    // bit set after painting.
    ps::stencil(desc, RenderCompareOpEnum::NotEqual, 0, 2, RenderStencilOpEnum::Keep, RenderStencilOpEnum::Keep,
                RenderStencilOpEnum::Keep);
    return desc;
}

RenderPipelineColorBlendStateDesc ShadowVolumeColorPass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

} // namespace tarn::_3d
