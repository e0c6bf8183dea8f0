#include "render/scene/techniques/LinePasses.h"

#include "render/scene/techniques/PassStates.h"

namespace tarn::_3d {

namespace ps = pass_states;

namespace {

const char* const wideLineUniforms = "vec4 Color; float LineWidth;";

} // namespace

ShaderSource LinePass::materialUniforms() const
{
    return ColorOnlyPassParams::materialUniforms();
}

ShaderSource LinePass::fragmentShader() const
{
    return "void main() { FragColor = Color; }";
}

RenderPipelineVertexInputAssemblyStateDesc LinePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::LineList);
}

RenderPipelineTessellationStateDesc LinePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc LinePass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc LinePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc LinePass::pipelineDepthStencilStateDesc() const
{
    return ps::depth(true, true, RenderCompareOpEnum::Less);
}

RenderPipelineColorBlendStateDesc LinePass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

// Wide lines.

std::string WideLinePass::wideLineGeometryShaderHeader()
{
    return "in gl_PerVertex { vec4 gl_Position; float gl_PointSize; } gl_in[];\n"
           "out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };\n"
           "vec2 LineWidthPerViewport = vec2(LineWidth) / Viewport.zw;\n"
           "vec2 ndcToViewport(vec2 p) { return (1.0 + p) / 2.0 * Viewport.zw; }\n"
           "void emitCorner(vec2 corner, vec4 end, float along, vec2 p0, vec2 p1) {\n"
           "    CapRadius = LineWidth / 2.0;\n"
           "    P0 = p0;\n"
           "    P1 = p1;\n"
           "    P = ndcToViewport(corner);\n"
           "    t = along;\n"
           "    gl_Position = vec4(corner * end.w, end.z, end.w);\n"
           "    EmitVertex();\n"
           "}\n"
           "void drawLine(vec4 pos0, vec4 pos1) {\n"
           "    vec2 ndc0 = pos0.xy / pos0.w;\n"
           "    vec2 ndc1 = pos1.xy / pos1.w;\n"
           "    vec2 vp0 = ndcToViewport(ndc0);\n"
           "    vec2 vp1 = ndcToViewport(ndc1);\n"
           "    vec2 v = vp1 - vp0;\n"
           "    float L = length(v);\n"
           "    if (!(L > 0.0))\n"
           "        return;\n"
           "    vec2 u = v / L;\n"
           "    vec2 n = vec2(-u.y, u.x);\n"
           "    vec2 dpn = LineWidthPerViewport * n;\n"
           "    vec2 dpu = LineWidthPerViewport * u;\n"
           "    float capT = (LineWidth / 2.0) / L;\n"
           "    emitCorner(ndc0 + dpn - dpu, pos0, 0.0 - capT, vp0, vp1);\n"
           "    emitCorner(ndc0 - dpn - dpu, pos0, 0.0 - capT, vp0, vp1);\n"
           "    emitCorner(ndc1 + dpn + dpu, pos1, 1.0 + capT, vp0, vp1);\n"
           "    emitCorner(ndc1 - dpn + dpu, pos1, 1.0 + capT, vp0, vp1);\n"
           "    EndPrimitive();\n"
           "}\n";
}

std::string WideLinePass::capTest()
{
    // The end points are in viewport pixels; the viewport's corner brings them to window pixels.
    return "    vec2 p = gl_FragCoord.xy;\n"
           "    vec2 start = P0 + Viewport.xy;\n"
           "    vec2 end = P1 + Viewport.xy;\n"
           "    if (t < 0.0 && distance(p, start) >= CapRadius)\n"
           "        discard;\n"
           "    if (t > 1.0 && distance(p, end) >= CapRadius)\n"
           "        discard;\n";
}

ShaderSource WideLinePass::materialUniforms() const
{
    return wideLineUniforms;
}

ShaderSource WideLinePass::geometryShader() const
{
    return wideLineGeometryShaderHeader()
           + "layout (lines) in;\n"
             "layout (triangle_strip, max_vertices = 4) out;\n"
             "void main() { drawLine(gl_in[0].gl_Position, gl_in[1].gl_Position); }\n";
}

ShaderInterface WideLinePass::geometryShaderOutputs() const
{
    return {"flat float CapRadius", "flat vec2 P0", "flat vec2 P1", "noperspective vec2 P", "noperspective float t"};
}

ShaderSource WideLinePass::fragmentShader() const
{
    return "void main() {\n" + capTest() + "    FragColor = vec4(Color.rgb, 1.0);\n}\n";
}

RenderPipelineVertexInputAssemblyStateDesc WideLinePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::LineList);
}

RenderPipelineTessellationStateDesc WideLinePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc WideLinePass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc WideLinePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc WideLinePass::pipelineDepthStencilStateDesc() const
{
    return ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
}

RenderPipelineColorBlendStateDesc WideLinePass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

// Wireframes and outlines.

namespace {

std::string triangleEdgesGeometry()
{
    return WideLinePass::wideLineGeometryShaderHeader()
           + "layout (triangles) in;\n"
             "layout (triangle_strip, max_vertices = 12) out;\n"
             "void main() {\n"
             "    drawLine(gl_in[0].gl_Position, gl_in[1].gl_Position);\n"
             "    drawLine(gl_in[1].gl_Position, gl_in[2].gl_Position);\n"
             "    drawLine(gl_in[2].gl_Position, gl_in[0].gl_Position);\n"
             "}\n";
}

} // namespace

ShaderSource WireframePass::vertexShader() const
{
    return "void main() { gl_Position = shiftCloserToCamera(ModelViewProjectionMatrix * vec4(in_Position, 1.0)); }";
}

ShaderSource WireframePass::geometryShader() const
{
    return triangleEdgesGeometry();
}

RenderPipelineVertexInputAssemblyStateDesc WireframePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineDepthStencilStateDesc WireframePass::pipelineDepthStencilStateDesc() const
{
    return ps::depth(true, true, RenderCompareOpEnum::Less);
}

ShaderSource OutlinePass::geometryShader() const
{
    return triangleEdgesGeometry();
}

RenderPipelineVertexInputAssemblyStateDesc OutlinePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineDepthStencilStateDesc OutlinePass::pipelineDepthStencilStateDesc() const
{
    RenderPipelineDepthStencilStateDesc desc = ps::depth(false, false, RenderCompareOpEnum::Always);
    ps::stencil(desc, RenderCompareOpEnum::NotEqual, 1, 1, RenderStencilOpEnum::Keep, RenderStencilOpEnum::Keep,
                RenderStencilOpEnum::Keep);
    return desc;
}

// Cages.

ShaderSource CagePass::vertexShader() const
{
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = shiftCloserToCamera(ModelViewProjectionMatrix * Position4);\n"
           "}\n";
}

RenderPipelineDepthStencilStateDesc CagePass::pipelineDepthStencilStateDesc() const
{
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
    ps::markBitZero(desc);
    return desc;
}

ShaderSource CageBackPass::fragmentShader() const
{
    return "void main() {\n" + capTest()
           + "    if (mod(distance(p, start), 10.0) < 5.0)\n"
             "        discard;\n"
             "    FragColor = vec4(Color.rgb, 0.5);\n"
             "}\n";
}

RenderPipelineDepthStencilStateDesc CageBackPass::pipelineDepthStencilStateDesc() const
{
    return ps::depth(true, false, RenderCompareOpEnum::Greater);
}

RenderPipelineColorBlendStateDesc CageBackPass::pipelineColorBlendStateDesc() const
{
    return ps::alphaBlend();
}

} // namespace tarn::_3d
