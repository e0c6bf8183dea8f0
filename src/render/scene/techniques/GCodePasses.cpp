/*
 * Supplies the shader texts and pipeline states from which the base class builds two ways of
 * drawing tool-path segments, one ray-cast per fragment and one built as real geometry. Both start
 * alike: the vertex stage only transforms the point and hands on its attributes, then the geometry
 * stage runs the shared selectSegment and expands a surviving line into triangles. They part in
 * where the shape is made: the capsule pass works in view space and finds surface and depth in the
 * fragment stage, while the prism pass works in world space and leaves depth to the rasterizer.
 * The stages are tied together by names inside strings, so renaming an output or uniform means
 * changing each text that uses it.
 */
#include "render/scene/techniques/GCodePasses.h"

#include "render/scene/techniques/PassStates.h"

namespace tarn::_3d {

namespace ps = pass_states;

namespace {

// Shared by both passes, so one mesh can be drawn by either of them.
MeshInfo segmentMeshInfo()
{
    MeshInfo info(false, false, true, false);
    // The shaders read all four components of in_TexCoord (radius, half height, type bits, colour
    // coordinate), so the texture coordinate has to be the wide one. The type travels as raw
    // integer bits in a float and must reach the shader unconverted: type 3 is the bit pattern 3,
    // not the value 3.0.
    info.descriptor = std::make_unique<WideTexCoordVertexDescriptor>();
    return info;
}

// The geometry stage's start for both passes: the per-vertex blocks, the line input and the
// segment selection. A segment is dropped when its end vertex has a negative (or undefined)
// radius or half height, when its type's bit is set in SegHideMask, or when it is a travel move
// (radius 0) and bit 0 of the first word is set.
const char* const segmentSelection =
    "in gl_PerVertex { vec4 gl_Position; float gl_PointSize; } gl_in[];\n"
    "out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };\n"
    "layout(lines) in;\n"
    "bool selectSegment(out bool travel, out int type) {\n"
    "    vec4 tc = TexCoord[1];\n"
    "    travel = false;\n"
    "    type = 0;\n"
    "    if (!(tc.x >= 0.0) || !(tc.y >= 0.0))\n"
    "        return false;\n"
    "    travel = tc.x == 0.0;\n"
    "    type = floatBitsToInt(tc.z);\n"
    "    uint word = SegHideMask[(type >> 5) & 1];\n"
    "    if (((word >> uint(type & 31)) & 1u) != 0u)\n"
    "        return false;\n"
    "    if (travel && (SegHideMask.x & 1u) != 0u)\n"
    "        return false;\n"
    "    return true;\n"
    "}\n"
    "int segmentActive() {\n"
    "    return Index[0] >= ActiveVertexRange.x && Index[1] < ActiveVertexRange.y ? 1 : 0;\n"
    "}\n"
    "vec3 safeNormalize(vec3 v, vec3 fallback) {\n"
    "    float l = length(v);\n"
    "    return l > 1.0e-20 ? v / l : fallback;\n"
    "}\n";

// Put in front of both fragment texts. The 1D table gives a segment its colour and the 2D texture
// is what matcap shades with.
const char* const segmentSamplers = "uniform sampler1D ColorSampler;\nuniform sampler2D TexSampler;\n";

// The shared geometry text reads these by name as TexCoord[1], Index[0] and Index[1]. Index counts
// vertices, not segments, and the active range excludes its end: with a range of 10 to 20, the
// segment 18-19 is active, but 19-20 is grey because 20 < 20 fails.
ShaderInterface segmentVertexOutputs()
{
    return {"vec4 TexCoord", "flat int Index"};
}

// One state for both passes, so they mark the same stencil bit and occlude each other's kind of
// geometry alike.
RenderPipelineDepthStencilStateDesc segmentDepthStencil()
{
    // With Less, a fragment at exactly the stored depth loses, so the segment drawn first stays.
    // The capsule shader relies on this when it pushes contour fragments slightly back.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, true, RenderCompareOpEnum::Less);
    // Always means that no stored stencil value rejects a fragment. 128 is 1 << 7, the single bit
    // these passes use.
    ps::stencil(desc, RenderCompareOpEnum::Always, 128, 128, RenderStencilOpEnum::Keep, RenderStencilOpEnum::Keep,
                RenderStencilOpEnum::Replace);
    return desc;
}

} // namespace

// Capsules.

MeshInfo GCodePass::meshInfo() const
{
    return segmentMeshInfo();
}

// The block's text comes from the params class rather than being written out here, so both passes
// get the same declarations and the shared selection text compiles in either.
ShaderSource GCodePass::materialUniforms() const
{
    return GCodePassParams::materialUniforms();
}

// Stops at view space, without projection: gl_Position only carries the point to the geometry
// stage, which needs the eye at the origin to aim the quad and projects the corners itself.
ShaderSource GCodePass::vertexShader() const
{
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewMatrix * Position4;\n"
           "    TexCoord = in_TexCoord;\n"
           "    Index = gl_VertexID;\n"
           "}\n";
}

ShaderInterface GCodePass::vertexShaderOutputs() const
{
    return segmentVertexOutputs();
}

// A bead at least as wide as high gets A = h / R: with h = 0.1, R = 0.2 and type 3, A is 0.5 and
// the axis drops by 0.1003, the type's share keeping overlapping types at different heights. A
// narrower bead stays round (A = 1) and drops by 2h - R, so its underside lies 2h below the path.
// A travel keeps its axis on the path. The quad's side vector is perpendicular to both view ray
// and axis; looking straight along the axis it vanishes and the fallback takes over. Corner order
// matters because back faces are culled.
ShaderSource GCodePass::geometryShader() const
{
    // In view space: the axis is lowered along WorldUp so that the flattened top meets the tool
    // path, and a camera-facing quad reaching R beyond both ends covers the capsule.
    return std::string(segmentSelection)
           + "layout(triangle_strip, max_vertices = 4) out;\n"
             "void emitCapsuleCorner(vec3 corner, vec3 p0, vec3 pvec, vec3 rta, int activeFlag) {\n"
             "    P0 = p0;\n"
             "    PVec = pvec;\n"
             "    RTA = rta;\n"
             "    IsActive = activeFlag;\n"
             "    RayPos = corner;\n"
             "    gl_Position = ProjectionMatrix * vec4(corner, 1.0);\n"
             "    EmitVertex();\n"
             "}\n"
             "void main() {\n"
             "    bool travel;\n"
             "    int type;\n"
             "    if (!selectSegment(travel, type))\n"
             "        return;\n"
             "    vec4 tc = TexCoord[1];\n"
             "    float h = tc.y;\n"
             "    float R = tc.x;\n"
             "    float A = 1.0;\n"
             "    vec3 p0 = gl_in[0].gl_Position.xyz;\n"
             "    vec3 p1 = gl_in[1].gl_Position.xyz;\n"
             "    if (travel) {\n"
             "        R = TravelRadius;\n"
             "    } else {\n"
             "        float drop;\n"
             "        if (R < h) {\n"
             "            drop = 2.0 * h - R;\n"
             "        } else {\n"
             "            drop = h + float(type) / 10000.0;\n"
             "            A = h / R;\n"
             "        }\n"
             "        p0 -= WorldUp * drop;\n"
             "        p1 -= WorldUp * drop;\n"
             "    }\n"
             "    if (!(R > 0.0))\n"
             "        return;\n"
             "    vec3 pvec = p1 - p0;\n"
             "    bool orthographic = ProjectionMatrix[3][3] == 1.0;\n"
             "    vec3 ray0 = orthographic ? vec3(0.0, 0.0, -1.0) : p0;\n"
             "    vec3 ray1 = orthographic ? vec3(0.0, 0.0, -1.0) : p1;\n"
             "    vec3 side = orthographic ? vec3(pvec.y, -pvec.x, 0.0) : cross(p0, pvec);\n"
             "    vec3 across = safeNormalize(cross(ray0, vec3(0.0, 1.0, 0.0)), vec3(1.0, 0.0, 0.0));\n"
             "    vec3 dy = R * safeNormalize(side, across);\n"
             "    vec3 start = p0 - R * safeNormalize(cross(dy, ray0), vec3(0.0));\n"
             "    vec3 end = p1 + R * safeNormalize(cross(dy, ray1), vec3(0.0));\n"
             "    vec3 rta = vec3(R, tc.w, A);\n"
             "    int activeFlag = segmentActive();\n"
             "    emitCapsuleCorner(start - dy, p0, pvec, rta, activeFlag);\n"
             "    emitCapsuleCorner(start + dy, p0, pvec, rta, activeFlag);\n"
             "    emitCapsuleCorner(end - dy, p0, pvec, rta, activeFlag);\n"
             "    emitCapsuleCorner(end + dy, p0, pvec, rta, activeFlag);\n"
             "    EndPrimitive();\n"
             "}\n";
}

// The flat values are equal at all four corners, so they reach the fragments exact; only RayPos is
// interpolated, giving each fragment its own point on the quad to cast a ray through. RTA packs
// the radius, the colour coordinate and the flattening ratio A. GLSL leaves outputs undefined
// after EmitVertex, which is why emitCapsuleCorner writes all of them each time.
ShaderInterface GCodePass::geometryShaderOutputs() const
{
    return {"flat vec3 P0", "flat vec3 PVec", "flat vec3 RTA", "flat int IsActive", "vec3 RayPos"};
}

// Solves a*t*t + 2*b*t + c = 0 for the ray against the cylinder and takes the nearer root. With R
// = 1 and a ray square to the axis passing 0.6 beside it, a = 1, b = 0, c = -0.64, so t = -0.8:
// the surface lies 0.8 in front of the quad. A hit beyond an end (tc outside 0 to 1) is solved
// again against that end's sphere. A zero-length segment has no axis, so the first test is already
// a sphere.
ShaderSource GCodePass::fragmentShader() const
{
    // Above the flattening height the hit slides along the ray, down to the plane when
    // TopRoundness is 0 and not at all when it is 1; a hit that leaves the bead is discarded.
    // There r runs from 0 at the rim to 1 at the crest: with A = 0.5 and a normal rising 0.75, r =
    // 0.25 / 0.5 = 0.5. Elsewhere r stays 1, so a ContourThickness up to 1 marks only the rim.
    // Depth must be written and range-checked by hand, since the hit is not on the rasterized
    // quad.
    return std::string(segmentSamplers)
           + "void main() {\n"
             "    float R = RTA.x;\n"
             "    float A = RTA.z;\n"
             "    bool orthographic = ProjectionMatrix[3][3] == 1.0;\n"
             "    vec3 dir = orthographic ? vec3(0.0, 0.0, -1.0) : normalize(RayPos);\n"
             "    float L2 = dot(PVec, PVec);\n"
             "    vec3 axis = L2 > 0.0 ? PVec / sqrt(L2) : vec3(0.0);\n"
             // The infinite cylinder holds both end spheres: a ray that misses it misses all.
             "    vec3 v = dir - axis * dot(dir, axis);\n"
             "    vec3 d = (RayPos - P0) - axis * dot(RayPos - P0, axis);\n"
             "    float a = dot(v, v);\n"
             "    float b = dot(v, d);\n"
             "    float c = dot(d, d) - R * R;\n"
             "    float disc = b * b - a * c;\n"
             "    if (disc < 0.0)\n"
             "        discard;\n"
             "    float tc;\n"
             "    vec3 hit;\n"
             "    if (a > 1.0e-12) {\n"
             "        hit = RayPos + dir * ((-b - sqrt(disc)) / a);\n"
             "        tc = L2 > 0.0 ? dot(hit - P0, PVec) / L2 : 0.0;\n"
             "    } else {\n"
             // Along the axis: the ray meets the end it reaches first.
             "        tc = dot(dir, PVec) > 0.0 ? 0.0 : 1.0;\n"
             "    }\n"
             "    vec3 axisPoint = P0 + PVec * clamp(tc, 0.0, 1.0);\n"
             "    if (tc <= 0.0 || tc >= 1.0) {\n"
             "        vec3 dp = RayPos - axisPoint;\n"
             "        float bs = dot(dir, dp);\n"
             "        float cs = dot(dp, dp) - R * R;\n"
             "        if (bs * bs - cs < 0.0)\n"
             "            discard;\n"
             "        hit = RayPos + dir * (-bs - sqrt(bs * bs - cs));\n"
             "    }\n"
             "    vec3 n = (hit - axisPoint) / R;\n"
             "    float r = 1.0;\n"
             "    if (A < 1.0) {\n"
             "        float above = dot(WorldUp, n) - A;\n"
             "        if (above > 0.0) {\n"
             "            if (TopRoundness < 1.0) {\n"
             // A ray along the flattened top (a level view) never meets it.
             "                float facing = dot(WorldUp, dir);\n"
             "                if (!(abs(facing) > 1.0e-6))\n"
             "                    discard;\n"
             "                float move = R * above * (TopRoundness - 1.0) / facing;\n"
             "                if (!(move >= 0.0))\n"
             "                    discard;\n"
             "                hit += dir * move;\n"
             "                float s = L2 > 0.0 ? clamp(dot(hit - P0, PVec) / L2, 0.0, 1.0) : 0.0;\n"
             "                if (length(hit - (P0 + PVec * s)) > R)\n"
             "                    discard;\n"
             "                n = normalize(mix(WorldUp, n, TopRoundness));\n"
             "            }\n"
             "            r = above / (1.0 - A);\n"
             "        }\n"
             "    }\n"
             "    vec4 clip = ProjectionMatrix * vec4(hit, 1.0);\n"
             "    float z = clip.z / clip.w;\n"
             "    if (z < -1.0 || z > 1.0)\n"
             "        discard;\n"
             "    vec4 color = IsActive != 0 ? texture(ColorSampler, RTA.y) : vec4(0.5, 0.5, 0.5, 1.0);\n"
             "    if (r < ContourThickness) {\n"
             "        if (ContourStyle == 1u)\n"
             "            color = vec4(r);\n"
             "        else if (ContourStyle == 2u)\n"
             "            n *= 10.0;\n"
             "        z += 0.00001;\n"
             "    }\n"
             "    gl_FragDepth = (depthRangeDiff() * z + depthRangeNear() + depthRangeFar()) / 2.0;\n"
             "    FragColor = vec4(matcap(color.rgb, TexSampler, dir, n), color.a);\n"
             "}\n";
}

// A strip makes n points into n - 1 lines, matching "layout(lines) in" in the geometry text. Inner
// points belong to two segments, so attributes are read from the second vertex alone.
RenderPipelineVertexInputAssemblyStateDesc GCodePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::LineStrip);
}

RenderPipelineTessellationStateDesc GCodePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

// The quad is built to face the camera, so culling costs nothing as long as emitCapsuleCorner's
// call order is kept; swapping two corners would turn it away.
RenderPipelineRasterizationStateDesc GCodePass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::BackBit);
}

RenderPipelineMultisampleStateDesc GCodePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc GCodePass::pipelineDepthStencilStateDesc() const
{
    return segmentDepthStencil();
}

// The alpha from the colour table, or r in contour style 1, is written without mixing with what
// lies behind.
RenderPipelineColorBlendStateDesc GCodePass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

// Prisms.

MeshInfo GCodeSimplePass::meshInfo() const
{
    return segmentMeshInfo();
}

ShaderSource GCodeSimplePass::materialUniforms() const
{
    return GCodePassParams::materialUniforms();
}

// Applies the model matrix only, because the geometry stage takes world y as up when it raises
// travels and orients the cross-section; prismVertex then applies view and projection.
ShaderSource GCodeSimplePass::vertexShader() const
{
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelMatrix * Position4;\n"
           "    TexCoord = in_TexCoord;\n"
           "    Index = gl_VertexID;\n"
           "}\n";
}

ShaderInterface GCodeSimplePass::vertexShaderOutputs() const
{
    return segmentVertexOutputs();
}

ShaderSource GCodeSimplePass::geometryShader() const
{
    // In world space: a diamond hanging from the tool path (top vertex on the path), with pointed
    // caps half a width beyond both ends, as one strip.
    return std::string(segmentSelection)
           + "layout(triangle_strip, max_vertices = 21) out;\n"
             "int prismActive = 0;\n"
             "float prismColor = 0.0;\n"
             "void prismVertex(vec3 p, vec3 normal) {\n"
             "    IsActive = prismActive;\n"
             "    TextCoord1D = prismColor;\n"
             "    Normal = NormalMatrix * normal;\n"
             "    FragPos = p;\n"
             "    gl_Position = ViewProjectionMatrix * vec4(p, 1.0);\n"
             "    EmitVertex();\n"
             "}\n"
             "void main() {\n"
             "    bool travel;\n"
             "    int type;\n"
             "    if (!selectSegment(travel, type))\n"
             "        return;\n"
             "    vec4 tc = TexCoord[1];\n"
             "    float h = tc.y;\n"
             "    float R = tc.x;\n"
             "    float A = 1.0;\n"
             "    vec3 S = gl_in[0].gl_Position.xyz;\n"
             "    vec3 E = gl_in[1].gl_Position.xyz;\n"
             "    if (travel) {\n"
             "        S.y += 2.0 * TravelRadius;\n"
             "        E.y += 2.0 * TravelRadius;\n"
             "        R = TravelRadius;\n"
             "    } else if (R >= h) {\n"
             "        A = h / R;\n"
             "    }\n"
             "    if (!(R > 0.0) || !(length(E - S) > 0.0))\n"
             "        return;\n"
             "    float W = R;\n"
             "    float H = A > 1.0 ? R : R * A;\n"
             "    vec3 n = normalize(E - S);\n"
             "    vec3 d = abs(n.y) == 1.0 ? vec3(1.0, 0.0, 0.0)\n"
             "                             : safeNormalize(cross(n, vec3(0.0, 1.0, 0.0)), vec3(1.0, 0.0, 0.0));\n"
             "    vec3 u = cross(d, n);\n"
             "    vec3 D = d * W;\n"
             "    vec3 M = -u * H;\n"
             "    vec3 B = -2.0 * u * H;\n"
             "    vec3 C0 = S - n * W + M;\n"
             "    vec3 C1 = E + n * W + M;\n"
             "    prismActive = segmentActive();\n"
             "    prismColor = tc.w;\n"
             "    prismVertex(C0, -n);\n"
             "    prismVertex(S + D + M, d);\n"
             "    prismVertex(S, u);\n"
             "    prismVertex(E + D + M, d);\n"
             "    prismVertex(E, u);\n"
             "    prismVertex(C1, n);\n"
             "    prismVertex(E, u);\n"
             "    prismVertex(E - D + M, -d);\n"
             "    prismVertex(S, u);\n"
             "    prismVertex(S - D + M, -d);\n"
             "    prismVertex(C0, -n);\n"
             "    prismVertex(S + B, -u);\n"
             "    prismVertex(S + D + M, d);\n"
             "    prismVertex(E + B, -u);\n"
             "    prismVertex(E + D + M, d);\n"
             "    prismVertex(C1, n);\n"
             "    prismVertex(E - D + M, -d);\n"
             "    prismVertex(E + B, -u);\n"
             "    prismVertex(S - D + M, -d);\n"
             "    prismVertex(S + B, -u);\n"
             "    prismVertex(C0, -n);\n"
             "    EndPrimitive();\n"
             "}\n";
}

// Each corner has the same normal wherever the strip visits it, so Normal blends across the edges
// and the diamond shades as if rounded. IsActive and TextCoord1D are set once per segment, before
// the first prismVertex call, and so can be flat.
ShaderInterface GCodeSimplePass::geometryShaderOutputs() const
{
    return {"flat int IsActive", "flat float TextCoord1D", "vec3 Normal", "noperspective vec3 FragPos"};
}

// Normal is normalized again because blending shortens it: halfway between two perpendicular unit
// normals its length is about 0.71. The view direction is taken from the eye to the fragment in
// view space.
ShaderSource GCodeSimplePass::fragmentShader() const
{
    return std::string(segmentSamplers)
           + "void main() {\n"
             "    vec4 color = IsActive != 0 ? texture(ColorSampler, TextCoord1D) : vec4(0.5, 0.5, 0.5, 1.0);\n"
             "    vec3 v = normalize((ViewMatrix * vec4(FragPos, 1.0)).xyz);\n"
             "    FragColor = vec4(matcap(color.rgb, TexSampler, v, normalize(Normal)), color.a);\n"
             "}\n";
}

// The same strip as for the capsules, as the shared selection text takes lines as its input.
RenderPipelineVertexInputAssemblyStateDesc GCodeSimplePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::LineStrip);
}

RenderPipelineTessellationStateDesc GCodeSimplePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

// The prism is closed, so its far side is hidden anyway and can be culled; this depends on the
// strip's vertex order.
RenderPipelineRasterizationStateDesc GCodeSimplePass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::BackBit);
}

RenderPipelineMultisampleStateDesc GCodeSimplePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

// The shader writes no depth of its own here, so the test uses the depth of the prism's real
// faces.
RenderPipelineDepthStencilStateDesc GCodeSimplePass::pipelineDepthStencilStateDesc() const
{
    return segmentDepthStencil();
}

RenderPipelineColorBlendStateDesc GCodeSimplePass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

} // namespace tarn::_3d
