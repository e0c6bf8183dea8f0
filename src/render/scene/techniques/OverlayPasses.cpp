/*
 * Supplies the GLSL text and fixed pipeline states that draw what surrounds the models: the
 * background, bed grid, cutting plane, pictures, pivots, gizmo handles, angle dial and view cube.
 * The methods hold no state and call no device; each returns a constant description. Within a pass
 * the pieces depend on each other by name and by effect: the attributes meshInfo asks for feed the
 * vertex shader, its outputs feed the fragment shader, and the depth, cull and blend states suit
 * what that shader writes. Translucent passes end in writeTransparentOutput and leave depth
 * unwritten, while the others write FragColor themselves.
 */
#include "render/scene/techniques/OverlayPasses.h"

#include "render/scene/techniques/PassStates.h"

namespace tarn::_3d {

namespace ps = pass_states;

RenderPipelineDepthStencilStateDesc DefaultHUDRenderPass::pipelineDepthStencilStateDesc() const
{
    // Always lets a fragment through whatever depth is stored, yet the test stays switched on,
    // because depth is written only while testing is enabled. Among draws with this state the
    // later one covers the earlier, so their order decides what is seen.
    return ps::depth(true, true, RenderCompareOpEnum::Always);
}

// Background.

ShaderSource EnvironmentPass::vertexShader() const
{
    // The position is taken as clip coordinates, so the camera cannot move the background; z = w =
    // 1 puts it on the far plane. Setting ray.w to 0 turns the unprojected point into a direction,
    // which drops the camera's translation and keeps its rotation. dir is left unnormalised so
    // that it interpolates linearly across the screen; the fragment shader normalises it.
    return "void main() {\n"
           "    vec2 P = in_Position.xy;\n"
           "    gl_Position = vec4(P, 1.0, 1.0);\n"
           "    vec4 ray = inverse(ProjectionMatrix) * vec4(P, 0.0, 1.0);\n"
           "    ray.w = 0.0;\n"
           "    dir = (inverse(ModelViewMatrix) * ray).xyz;\n"
           "}\n";
}

ShaderInterface EnvironmentPass::vertexShaderOutputs() const
{
    // These names must match those the vertex shader assigns and the fragment shader reads; a
    // rename has to be made in all three strings.
    return {"vec3 dir"};
}

ShaderSource EnvironmentPass::fragmentShader() const
{
    // Maps the ray's height from -1..1 to 0..1 and shades by it. Straight down gives g = 0.8; at
    // the horizon latitude is 0.5, g is 0.9 and the colour (0.882, 0.882, 0.9); straight up gives
    // (0.98, 0.98, 1.0).
    return "void main() {\n"
           "    float latitude = normalize(dir).y * 0.5 + 0.5;\n"
           "    float g = mix(0.8, 1.0, smoothstep(0.0, 1.0, latitude));\n"
           "    FragColor = vec4(0.98 * g, 0.98 * g, g, 1.0);\n"
           "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc EnvironmentPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleStrip);
}

RenderPipelineTessellationStateDesc EnvironmentPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc EnvironmentPass::pipelineRasterizationStateDesc() const
{
    // As the vertices are already in clip space, their winding alone decides whether the
    // background shows; a mesh wound the other way would be culled from every view.
    return ps::rasterization(RenderCullModeFlagsEnum::BackBit);
}

RenderPipelineMultisampleStateDesc EnvironmentPass::pipelineMultisampleStateDesc() const
{
    // The sample counts set in this file are all 4; passes that draw into the same multisampled
    // target have to agree, so change them together.
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc EnvironmentPass::pipelineDepthStencilStateDesc() const
{
    // The background lies at depth exactly 1.0, so against a buffer cleared to 1.0 Less would
    // reject it. It writes no depth, and nearer geometry already drawn hides it.
    return ps::depth(true, false, RenderCompareOpEnum::LessOrEqual);
}

RenderPipelineColorBlendStateDesc EnvironmentPass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

// Bed grid.

MeshInfo PlanePass::meshInfo() const
{
    return MeshInfo(false, true, false, false);
}

ShaderSource PlanePass::materialUniforms() const
{
    // GridSize and Offset are in world units. A GridSize of 0 or less turns the checker off, which
    // also avoids the division by it; any Axis other than 0 draws the axis lines.
    return "vec4 Color; vec2 Offset; float GridSize; int Axis;";
}

ShaderSource PlanePass::vertexShader() const
{
    // The world position is passed on because the grid is computed from it: the pattern stays
    // fixed in the world however the plane's own mesh is placed or scaled.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewProjectionMatrix * Position4;\n"
           "    FragPosition = (ModelViewMatrix * Position4).xyz;\n"
           "    WorldFragPosition = (ModelMatrix * Position4).xyz;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "}\n";
}

ShaderInterface PlanePass::vertexShaderOutputs() const
{
    return {"vec3 FragPosition", "vec3 WorldFragPosition", "vec3 Normal"};
}

// checker gives 1 where both coordinates fall in the same half of their cell and 0 where they
// differ. fwidth softens the edges to about a pixel, and the pattern fades out as a cell shrinks
// towards a pixel, which prevents shimmer. Example with GridSize 10 and no offset: at (2.4, 3.4)
// the coarse cell is (0.24, 0.34), same halves, so 1; the fine one is (0.2, 0.7), so 0. c is then
// 0.075 and the colour is scaled by 0.85.
ShaderSource PlanePass::fragmentShader() const
{
    // Alpha grows with the colour's sum, so a black Color shows only the checker squares.
    // ProjectionMatrix[2][3] is 0 for an orthographic projection, so only a perspective view fades
    // with distance, from 7000 to 8000 units. Seen from below, alpha drops to a third. In the axis
    // part d counts pixels from each line: the line along world x is red, the one along z green,
    // and red wins where they cross. The lines replace colour only; alpha stays that of the
    // surface.
    return "float checker(vec2 q, float f) {\n"
           "    vec2 fuzz = fwidth(q) * f;\n"
           "    float fuzzMax = max(fuzz.x, fuzz.y);\n"
           "    vec2 cell = q * f - floor(q * f);\n"
           "    vec2 xy = smoothstep(vec2(0.5), fuzz + vec2(0.5), cell) + (vec2(1.0) - smoothstep(vec2(0.0), fuzz, cell));\n"
           "    float c = xy.x * xy.y + (1.0 - xy.x) * (1.0 - xy.y);\n"
           "    return mix(c, 0.0, smoothstep(0.125, 0.75, fuzzMax));\n"
           "}\n"
           "void main() {\n"
           "    vec2 coord = WorldFragPosition.xz - Offset;\n"
           "    float c = 0.0;\n"
           "    if (GridSize > 0.0)\n"
           "        c = checker(coord / GridSize, 1.0) * 0.05 * 1.5 + checker(coord / GridSize, 5.0) * 0.05;\n"
           "    float alpha = clamp(c + Color.r + Color.g + Color.b, 0.0, 1.0);\n"
           "    if (ProjectionMatrix[2][3] != 0.0)\n"
           "        alpha *= 1.0 - smoothstep(7000.0, 8000.0, distance(CameraPosition, WorldFragPosition));\n"
           "    if (CameraPosition.y < 0.0)\n"
           "        alpha *= 1.0 / 3.0;\n"
           "    vec3 color = Color.rgb * (1.0 - 2.0 * c);\n"
           "    if (Axis != 0) {\n"
           "        vec2 q = coord / 100.0;\n"
           "        vec2 width = fwidth(q);\n"
           "        vec2 d = abs(clamp(q, -1.0, 1.0)) / width;\n"
           "        float red = 1.0 - min(d.y * 0.5, 1.0);\n"
           "        float green = mix(1.0 - min(d.x * 0.5, 1.0), 0.0, red);\n"
           "        float axisAlpha = 1.0 - min(min(d.x, d.y), 1.0);\n"
           "        float fade = 1.0 - smoothstep(0.125, 0.75, max(width.x, width.y));\n"
           "        color = mix(color, vec3(red, green, 0.0) * fade, axisAlpha * fade);\n"
           "    }\n"
           "    writeTransparentOutput(vec4(color, alpha * Color.a));\n"
           "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc PlanePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc PlanePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc PlanePass::pipelineRasterizationStateDesc() const
{
    // Nothing is culled because the plane is also seen from below, a case the fragment shader
    // dims. The negative depth bias brings the grid nearer the camera than a surface in the same
    // plane.
    return ps::rasterization(RenderCullModeFlagsEnum::None, -1.0f, -1.1f);
}

RenderPipelineMultisampleStateDesc PlanePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc PlanePass::pipelineDepthStencilStateDesc() const
{
    // Tested but not written: opaque objects in front hide the grid, while the grid does not block
    // other translucent surfaces behind it.
    return ps::depth(true, false, RenderCompareOpEnum::LessOrEqual);
}

// Cutting plane.

MeshInfo CutPlanePass::meshInfo() const
{
    return MeshInfo(false, true, false, false);
}

ShaderSource CutPlanePass::vertexShader() const
{
    // Vertex keeps the untransformed position, so the line pattern moves and turns with the plane.
    // FragPosition is in world space here, unlike in GizmoPass. ViewDirection holds the camera's
    // position, the same at each vertex; the fragment shader uses only the sign of its y.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = shiftCloserToCamera(ModelViewProjectionMatrix * Position4);\n"
           "    FragPosition = (ModelMatrix * Position4).xyz;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "    ViewDirection = CameraPosition;\n"
           "    Vertex = in_Position;\n"
           "}\n";
}

ShaderInterface CutPlanePass::vertexShaderOutputs() const
{
    return {"vec3 FragPosition", "vec3 Normal", "vec3 ViewDirection", "vec3 Vertex"};
}

ShaderSource CutPlanePass::fragmentShader() const
{
    // The pattern repeats every 4 model units, with bands about 0.8 wide: red across x, green
    // across y, blue between. Vertex (4.4, 2) gives fractions (0.1, 0.5), so red at alpha 0.75;
    // the ground between has 0.5. Alpha is halved where the fragment and the camera lie on
    // opposite sides of y = 0. As a pixel comes to span 4 world units, everything blends into
    // plain blue at alpha 0.5, so that the bands do not flicker.
    return "void main() {\n"
           "    vec3 vv = abs(fract(Vertex * 0.25));\n"
           "    float red = 1.0 - smoothstep(0.09, 0.1, abs(vv.x - 0.1));\n"
           "    float green = 1.0 - smoothstep(0.09, 0.1, abs(vv.y - 0.1));\n"
           "    vec3 color = vec3(red, green, 1.0 - max(red, green));\n"
           "    float alpha = clamp(min(red + green, 1.0) * 0.75, 0.5, 1.0);\n"
           "    if ((FragPosition.y > 0.0) != (ViewDirection.y > 0.0))\n"
           "        alpha *= 0.5;\n"
           "    float fine = clamp(length(fwidth(FragPosition) * 0.25), 0.0, 1.0);\n"
           "    writeTransparentOutput(mix(vec4(color, alpha), vec4(0.0, 0.0, 1.0, 0.5), fine));\n"
           "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc CutPlanePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc CutPlanePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc CutPlanePass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc CutPlanePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc CutPlanePass::pipelineDepthStencilStateDesc() const
{
    // The strict Less relies on shiftCloserToCamera in the vertex shader to win against a surface
    // in the cutting plane; without that shift an equal depth would be rejected.
    return ps::depth(true, false, RenderCompareOpEnum::Less);
}

// Pictures.

MeshInfo TransparentImagePass::meshInfo() const
{
    return MeshInfo(false, false, true, false);
}

ShaderSource TransparentImagePass::materialUniforms() const
{
    return ColorOnlyPassParams::materialUniforms();
}

ShaderSource TransparentImagePass::vertexShader() const
{
    return "void main() {\n"
           "    gl_Position = ModelViewProjectionMatrix * vec4(in_Position, 1.0);\n"
           "    TexCoord = in_TexCoord;\n"
           "}\n";
}

ShaderInterface TransparentImagePass::vertexShaderOutputs() const
{
    return {"vec2 TexCoord"};
}

ShaderSource TransparentImagePass::fragmentShader() const
{
    // The texel goes out with its own alpha, so the image itself decides where the picture is
    // see-through.
    return "uniform sampler2D TexSampler;\n"
           "void main() { writeTransparentOutput(texture(TexSampler, TexCoord)); }\n";
}

RenderPipelineVertexInputAssemblyStateDesc TransparentImagePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc TransparentImagePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc TransparentImagePass::pipelineRasterizationStateDesc() const
{
    // The picture shows from its front only; from behind it vanishes instead of appearing
    // mirrored.
    return ps::rasterization(RenderCullModeFlagsEnum::BackBit);
}

RenderPipelineMultisampleStateDesc TransparentImagePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc TransparentImagePass::pipelineDepthStencilStateDesc() const
{
    return ps::depth(true, false, RenderCompareOpEnum::LessOrEqual);
}

// Pivots.

ShaderSource PivotPass::materialUniforms() const
{
    return ColorOnlyPassParams::materialUniforms();
}

ShaderSource PivotPass::fragmentShader() const
{
    // Flat and unlit; Color comes from the block that materialUniforms declares.
    return "void main() { FragColor = Color; }";
}

RenderPipelineVertexInputAssemblyStateDesc PivotPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc PivotPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc PivotPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc PivotPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc PivotPass::pipelineDepthStencilStateDesc() const
{
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, true, RenderCompareOpEnum::Less);
    // Stencil bit 0 is the mark the outlined model passes use, and the silhouette outline leaves
    // marked pixels out. The mark is added to the finished depth state, so testing and writing
    // depth stay as set above.
    ps::markBitZero(desc);
    return desc;
}

RenderPipelineColorBlendStateDesc PivotPass::pipelineColorBlendStateDesc() const
{
    // Without blending a Color with alpha below 1 still covers what is behind it.
    return ps::noBlend();
}

// Gizmo handles.

MeshInfo GizmoPass::meshInfo() const
{
    return MeshInfo(false, true, true, false);
}

ShaderSource GizmoPass::materialUniforms() const
{
    return "vec4 Color;";
}

ShaderSource GizmoPass::vertexShader() const
{
    // Position and normal are both taken to view space, where the eye is the origin; the fragment
    // shader can therefore use the normalised position as its view ray.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewProjectionMatrix * Position4;\n"
           "    FragPosition = (ModelViewMatrix * Position4).xyz;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "}\n";
}

ShaderInterface GizmoPass::vertexShaderOutputs() const
{
    return {"vec3 FragPosition", "vec3 Normal"};
}

ShaderSource GizmoPass::fragmentShader() const
{
    // Doubling brightens the matcap result and the clamp keeps it in range: 0.3 becomes 0.6, and
    // anything from 0.5 up becomes 1. Alpha is fixed at 1, whatever Color holds.
    return "uniform sampler2D TexSampler;\n"
           "void main() {\n"
           "    vec3 v = normalize(FragPosition);\n"
           "    vec3 n = normalize(Normal);\n"
           "    FragColor = vec4(clamp(matcap(Color.rgb, TexSampler, v, n) * 2.0, 0.0, 1.0), 1.0);\n"
           "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc GizmoPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc GizmoPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc GizmoPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc GizmoPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc GizmoPass::pipelineDepthStencilStateDesc() const
{
    // Handles write depth, so where they overlap the nearer one shows, whatever the order of
    // drawing.
    return ps::depth(true, true, RenderCompareOpEnum::Less);
}

RenderPipelineColorBlendStateDesc GizmoPass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

// Angle dial.

MeshInfo DialerPass::meshInfo() const
{
    return MeshInfo(false, false, true, false);
}

ShaderSource DialerPass::materialUniforms() const
{
    // A fraction of a full turn, despite the name: 0.25 shows a quarter of the dial and 1 the
    // whole.
    return "float Percentage;";
}

ShaderSource DialerPass::vertexShader() const
{
    return "void main() {\n"
           "    gl_Position = ModelViewProjectionMatrix * vec4(in_Position, 1.0);\n"
           "    TexCoord = in_TexCoord;\n"
           "}\n";
}

ShaderInterface DialerPass::vertexShaderOutputs() const
{
    return {"vec2 TexCoord"};
}

ShaderSource DialerPass::fragmentShader() const
{
    // The angle starts near 0 at the middle of the v = 1 edge and grows through u = 1, v = 0 and u
    // = 0, at about a quarter turn each. With Percentage 0.25 the limit is 1.571, so the sector
    // from the v = 1 edge to the u = 1 edge is shown. Fragments beyond the limit, or where the
    // image is fully transparent, are discarded rather than blended: this pass writes depth, and
    // invisible pixels would otherwise hide what is drawn behind them later.
    return "#define TWO_PI 6.283185307179586476925286766559005768\n"
           "#define PI 3.14\n"
           "uniform sampler2D TexSampler;\n"
           "void main() {\n"
           "    vec2 d = vec2(0.5, 0.5) - TexCoord;\n"
           "    float angle = mod(-atan(d.y, d.x) + PI + PI / 2.0, TWO_PI);\n"
           "    vec4 texel = texture(TexSampler, TexCoord);\n"
           "    float shown = angle > TWO_PI * Percentage ? 0.0 : 1.0;\n"
           "    float alpha = texel.a * shown;\n"
           "    if (alpha == 0.0)\n"
           "        discard;\n"
           "    FragColor = vec4(texel.rgb, alpha);\n"
           "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc DialerPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc DialerPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc DialerPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc DialerPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc DialerPass::pipelineDepthStencilStateDesc() const
{
    return ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
}

RenderPipelineColorBlendStateDesc DialerPass::pipelineColorBlendStateDesc() const
{
    // Needed for the image's partly transparent edges, which the shader passes on in alpha.
    return ps::alphaBlend();
}

// View cube.

MeshInfo ViewCubePass::meshInfo() const
{
    // The vertex colour is requested as data: its red channel tells which face a vertex belongs
    // to.
    return MeshInfo(true, true, true, false);
}

ShaderSource ViewCubePass::materialUniforms() const
{
    return ViewCubePassParams::materialUniforms();
}

ShaderSource ViewCubePass::vertexShader() const
{
    // The tolerance is half a byte step, so neighbouring groups cannot both match: for group 3 the
    // parameter is 3 / 255, and group 4 is a whole step away. A HighlightedFace a full step below
    // 0 matches no face.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewProjectionMatrix * Position4;\n"
           "    FragPosition = (ModelMatrix * Position4).xyz;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "    TexCoord = in_TexCoord;\n"
           // The byte the colour came from, not the exact float: the normalised byte and the
           // parameter's group / 255 need not round alike.
           "    Highlighted = abs(in_Color.r - HighlightedFace) < 0.5 / 255.0 ? 1 : 0;\n"
           "}\n";
}

ShaderInterface ViewCubePass::vertexShaderOutputs() const
{
    // GLSL requires integer inputs of a fragment shader to be flat. The value then comes from one
    // vertex of each triangle, so the three vertices should carry the same group.
    return {"vec3 FragPosition", "vec3 Normal", "vec2 TexCoord", "flat int Highlighted"};
}

ShaderSource ViewCubePass::fragmentShader() const
{
    // The mix keeps half the brightness where the diffuse term is 0, so faces turned from the
    // light stay readable. The highlight is added after lighting and clamped: a grey of 0.6
    // becomes (1.0, 0.7, 1.0).
    return "uniform sampler2D TexSampler;\n"
           "void main() {\n"
           "    float brightness = mix(0.5, 1.0, lambert_diffuse(normalize(Normal), normalize(vec3(-0.2, -0.2, 1.0))));\n"
           "    vec3 color = texture(TexSampler, TexCoord).rgb * brightness;\n"
           "    if (Highlighted == 1)\n"
           "        color = clamp(color + vec3(0.5, 0.1, 0.4), 0.0, 1.0);\n"
           "    FragColor = vec4(color, 1.0);\n"
           "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc ViewCubePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc ViewCubePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc ViewCubePass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc ViewCubePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc ViewCubePass::pipelineDepthStencilStateDesc() const
{
    // Back faces are not culled in this pass, so writing and testing depth is what keeps the
    // cube's far sides behind its near ones.
    return ps::depth(true, true, RenderCompareOpEnum::Less);
}

RenderPipelineColorBlendStateDesc ViewCubePass::pipelineColorBlendStateDesc() const
{
    return ps::alphaBlend();
}

} // namespace tarn::_3d
