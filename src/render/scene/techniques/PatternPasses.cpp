/*
 * Assembles the GLSL and pipeline states of the animated pattern passes. Every fragment stage
 * comes from patternMain, which shades the two colours, normalises the position and evaluates a
 * pattern expression on them; the passes differ in that expression and in how the result is
 * written. The opaque passes take their vertex stage and states from PatternPassBase, while the
 * translucent ones repeat those they need because they derive from DefaultTransparentPass. The
 * GLSL pieces are joined as text, so variable names must agree between the vertex main, the
 * declared outputs and the fragment main.
 */
#include "render/scene/techniques/PatternPasses.h"

#include "render/scene/techniques/PassStates.h"

namespace tarn::_3d {

namespace ps = pass_states;

namespace {

// clipPosition is a GLSL expression, not a statement; it is placed after Position4 is declared and
// may use it. FragPosition is in view space, with the eye at the origin, while AbsolutePosition is
// in world space.
std::string patternVertexShader(const char* clipPosition)
{
    return std::string("void main() {\n"
                       "    vec4 Position4 = vec4(in_Position, 1.0);\n"
                       "    gl_Position = ")
           + clipPosition
           + ";\n"
             "    FragPosition = (ModelViewMatrix * Position4).xyz;\n"
             "    AbsolutePosition = (ModelMatrix * Position4).xyz;\n"
             "    Normal = NormalMatrix * in_Normal;\n"
             "}\n";
}

// This expression reads primary, secondary and p, locals of the main that patternMain writes, so
// it compiles only there.
const char* const stripes = "animated_pattern_stripes(TimeInSeconds, primary, secondary, p, 0.05, PatternDensity, "
                            "PatternNormal.xyz)";

} // namespace

std::string PatternPassBase::patternFunctions()
{
    // The sum in shade is capped per channel: 0.3 ambient plus 0.9 matcap gives 1.0, not 1.2.
    // normalisedPosition divides by the diameter, so with a radius of 10 a point 10 units from
    // BoundingOrigin lies 0.5 away; BoundingRadius must not be zero.
    return "uniform sampler2D TexSampler;\n"
           "vec3 shade(vec3 c, vec3 v, vec3 n) {\n"
           "    return min(ambientLight(c, AmbientLight.rgb) + matcap(c, TexSampler, v, n), vec3(1.0));\n"
           "}\n"
           "vec3 normalisedPosition() { return (AbsolutePosition - BoundingOrigin.xyz) / (BoundingRadius * 2.0); }\n";
}

MeshInfo PatternPassBase::meshInfo() const
{
    return MeshInfo(false, true, false, false);
}

ShaderSource PatternPassBase::vertexShader() const
{
    return patternVertexShader("ModelViewProjectionMatrix * Position4");
}

ShaderInterface PatternPassBase::vertexShaderOutputs() const
{
    return {"vec3 FragPosition", "vec3 AbsolutePosition", "vec3 Normal"};
}

RenderPipelineVertexInputAssemblyStateDesc PatternPassBase::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc PatternPassBase::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc PatternPassBase::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc PatternPassBase::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc PatternPassBase::pipelineDepthStencilStateDesc() const
{
    return ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
}

RenderPipelineColorBlendStateDesc PatternPassBase::pipelineColorBlendStateDesc() const
{
    // Both opaque fragment stages write alpha 1, so this blend yields 1 x colour + 0 x
    // destination, which is the colour itself.
    return ps::alphaBlend();
}

namespace {

// pattern goes in without a semicolon and output with its own. The colours are lit before the
// pattern picks between them, and the view direction is simply the normalised FragPosition because
// the eye is at the origin.
std::string patternMain(const std::string& pattern, const char* output)
{
    return PatternPassBase::patternFunctions()
           + "void main() {\n"
             "    vec3 n = shadingNormal(Normal, FragPosition);\n"
             "    vec3 v = normalize(FragPosition);\n"
             "    vec3 primary = shade(Color.rgb, v, n);\n"
             "    vec3 secondary = shade(SecondaryColor.rgb, v, n);\n"
             "    vec3 p = normalisedPosition();\n"
             "    vec3 color = "
           + pattern + ";\n    " + output + "\n}\n";
}

} // namespace

ShaderSource StripePatternPass::materialUniforms() const
{
    return PatternPassParams::materialUniforms();
}

ShaderSource StripePatternPass::fragmentShader() const
{
    return patternMain(stripes, "FragColor = vec4(color, 1.0);");
}

ShaderSource CubePatternPass::materialUniforms() const
{
    return PatternPassParams::materialUniforms();
}

ShaderSource CubePatternPass::fragmentShader() const
{
    return patternMain("animated_pattern_cubes(TimeInSeconds, primary, secondary, p, 0.05, PatternDensity)",
                       "FragColor = vec4(color, 1.0);");
}

MeshInfo StripedTransparencyPass::meshInfo() const
{
    return MeshInfo(false, true, false, false);
}

ShaderSource StripedTransparencyPass::materialUniforms() const
{
    return PatternPassParams::materialUniforms();
}

ShaderSource StripedTransparencyPass::vertexShader() const
{
    return patternVertexShader("shiftCloserToCamera(ModelViewProjectionMatrix * Position4)");
}

ShaderInterface StripedTransparencyPass::vertexShaderOutputs() const
{
    return {"vec3 FragPosition", "vec3 AbsolutePosition", "vec3 Normal"};
}

ShaderSource StripedTransparencyPass::fragmentShader() const
{
    // Color.a sets the opacity of both stripe colours; SecondaryColor.a is not read.
    return patternMain(stripes, "writeTransparentOutput(vec4(color, Color.a));");
}

RenderPipelineVertexInputAssemblyStateDesc StripedTransparencyPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc StripedTransparencyPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc StripedTransparencyPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc StripedTransparencyPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc StripedTransparencyPass::pipelineDepthStencilStateDesc() const
{
    // Depth is tested but not written, so opaque geometry in front still hides the stripes, yet
    // they do not hide translucent surfaces drawn later behind them.
    return ps::depth(true, false, RenderCompareOpEnum::LessOrEqual);
}

RenderPipelineDepthStencilStateDesc OutlinedStripedTransparencyPass::pipelineDepthStencilStateDesc() const
{
    RenderPipelineDepthStencilStateDesc desc = StripedTransparencyPass::pipelineDepthStencilStateDesc();
    // Only bit 0 changes: a stencil value of 6 becomes 7. Fragments that fail the depth test are
    // marked too.
    ps::markBitZero(desc);
    return desc;
}

} // namespace tarn::_3d
