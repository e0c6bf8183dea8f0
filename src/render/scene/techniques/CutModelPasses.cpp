/*
 * Draws the object's own mesh in two ways: translucent around tool paths, or cut at MaxHeight with
 * a flat cap. The translucent pass adds to the weighted transparency sums and skips pixels marked
 * in stencil bit 7. For the cut, SLSModelPass discards what lies above the height and leaves the
 * parity of the remaining faces in stencil bit 0, which SLSModelCoverPass then reads to fill the
 * opening. The cap therefore relies on the model being drawn first, with the same MaxHeight and
 * the same camera.
 */
#include "render/scene/techniques/CutModelPasses.h"

#include "render/scene/techniques/PassStates.h"

namespace tarn::_3d {

namespace ps = pass_states;

namespace {

// Ambient light plus the matcap texel of the reflected view vector, each channel at most 1.
const char* const cutModelShadeFunction =
    "uniform sampler2D TexSampler;\n"
    "vec3 shade(vec3 c, vec3 v, vec3 n) {\n"
    "    return min(ambientLight(c, AmbientLight.rgb) + matcap(c, TexSampler, v, n), vec3(1.0));\n"
    "}\n";

// The window depth of a view-space point under the current depth range.
const char* const cutModelWindowDepthFunction =
    "float windowDepth(float ndcZ) {\n"
    "    return (depthRangeDiff() * ndcZ + depthRangeNear() + depthRangeFar()) / 2.0;\n"
    "}\n";

} // namespace

// The translucent shape around the tool paths.

MeshInfo GCodeShapePass::meshInfo() const
{
    // The vertex shader reads in_Normal besides in_Position, so the mesh has to bring normals.
    return MeshInfo(false, true, false, false);
}

ShaderSource GCodeShapePass::materialUniforms() const
{
    return ModelPassParams::materialUniforms();
}

ShaderSource GCodeShapePass::vertexShader() const
{
    // FragPosition is in view space, where the eye is the origin, so the fragment shader can
    // normalize it to get the view vector.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewProjectionMatrix * Position4;\n"
           "    FragPosition = (ModelViewMatrix * Position4).xyz;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "}\n";
}

ShaderInterface GCodeShapePass::vertexShaderOutputs() const
{
    return {"vec3 FragPosition", "vec3 Normal"};
}

ShaderSource GCodeShapePass::fragmentShader() const
{
    // The colour goes through writeTransparentOutput, not straight to FragColor, so that
    // overlapping faces add up independently of draw order.
    return std::string(cutModelShadeFunction)
           + "void main() {\n"
             "    vec3 color = shade(Color.rgb, normalize(FragPosition), shadingNormal(Normal, FragPosition));\n"
             "    writeTransparentOutput(vec4(color, Color.a));\n"
             "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc GCodeShapePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc GCodeShapePass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc GCodeShapePass::pipelineRasterizationStateDesc() const
{
    // Without culling, the far side of the translucent shell contributes as well. Both bias terms
    // are negative, which pulls the depth towards the camera.
    return ps::rasterization(RenderCullModeFlagsEnum::None, -1.0f, -1.1f);
}

RenderPipelineMultisampleStateDesc GCodeShapePass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc GCodeShapePass::pipelineDepthStencilStateDesc() const
{
    // Depth is tested but not written: opaque geometry hides the shape, while its own faces must
    // not hide each other or the sums would depend on draw order.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, false, RenderCompareOpEnum::LessOrEqual);
    // Passes where stencil & 128 differs from 128: a stored 129 is rejected, a stored 1 is drawn.
    ps::stencil(desc, RenderCompareOpEnum::NotEqual, 128, 128, RenderStencilOpEnum::Keep, RenderStencilOpEnum::Keep,
                RenderStencilOpEnum::Keep);
    return desc;
}

// The model cut at a height.

MeshInfo SLSModelPass::meshInfo() const
{
    return MeshInfo(false, true, false, false);
}

ShaderSource SLSModelPass::materialUniforms() const
{
    return SLSModelPassParams::materialUniforms();
}

ShaderSource SLSModelPass::vertexShader() const
{
    // Two positions are passed on because they serve different spaces: the world one for the
    // height test, the view one for shading.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewProjectionMatrix * Position4;\n"
           "    FragPosition = (ModelViewMatrix * Position4).xyz;\n"
           "    WorldPosition = (ModelMatrix * Position4).xyz;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "}\n";
}

ShaderInterface SLSModelPass::vertexShaderOutputs() const
{
    return {"vec3 FragPosition", "vec3 WorldPosition", "vec3 Normal"};
}

// The discard also keeps a fragment out of the depth and stencil buffers, and the cap depends on
// that. Take a cube from y = 0 to 20 cut at 10, seen from above: the top face is discarded and
// only the bottom face toggles bit 0, leaving 1. A ray that enters and leaves below the cut
// toggles twice and leaves 0.
ShaderSource SLSModelPass::fragmentShader() const
{
    // The ground is the plane y = 0 with the normal (0, 1, 0).
    return std::string(cutModelShadeFunction)
           + "void main() {\n"
             "    vec3 n = shadingNormal(Normal, FragPosition);\n"
             "    float height = dot(WorldPosition, vec3(0.0, 1.0, 0.0)) - 0.0;\n"
             "    if (height > MaxHeight)\n"
             "        discard;\n"
             "    vec3 color = gl_FrontFacing ? shade(Color.rgb, normalize(FragPosition), n)\n"
             "                                : vec3(0.0);\n"
             "    FragColor = vec4(color, 1.0);\n"
             "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc SLSModelPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc SLSModelPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc SLSModelPass::pipelineRasterizationStateDesc() const
{
    // Back faces have to be drawn: they carry half of the parity count.
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc SLSModelPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc SLSModelPass::pipelineDepthStencilStateDesc() const
{
    // Front faces count down, back faces up, whether the depth test passes or not: with the
    // mask 1 both toggle bit 0 once per drawn fragment.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
    // The operations have to wrap. From 0 a front face gives 255, of which the mask stores only
    // bit 0, so 1; a back face then gives 2, stored as 0. A clamping decrement would stay at 0 and
    // lose the toggle.
    ps::stencil(desc, RenderCompareOpEnum::Always, 1, 1, RenderStencilOpEnum::Keep,
                RenderStencilOpEnum::DecrementAndWrap, RenderStencilOpEnum::DecrementAndWrap);
    // The back face settings are replaced after the shared call, which would otherwise overwrite
    // them.
    desc.stencilBack.depthFailOp = RenderStencilOpEnum::IncrementAndWrap;
    desc.stencilBack.passOp = RenderStencilOpEnum::IncrementAndWrap;
    return desc;
}

RenderPipelineColorBlendStateDesc SLSModelPass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

// The cap over the cut.

MeshInfo SLSModelCoverPass::meshInfo() const
{
    return MeshInfo();
}

ShaderSource SLSModelCoverPass::materialUniforms() const
{
    return SLSModelPassParams::materialUniforms();
}

ShaderSource SLSModelCoverPass::vertexShader() const
{
    // Each corner is unprojected at NDC depth -1 and 1, and the division by w turns the results
    // into view-space points. The ray between them and the cut plane are thus in the same space.
    // Any point of the plane would do for PlanePoint; (0, MaxHeight, 0) is the simplest. The depth
    // set here is a placeholder, since the fragment shader writes gl_FragDepth.
    return "void main() {\n"
           "    vec2 corner = in_Position.xy;\n"
           "    gl_Position = vec4(corner, 1.0, 1.0);\n"
           "    mat4 unproject = inverse(ProjectionMatrix);\n"
           "    vec4 nearPoint = unproject * vec4(corner, -1.0, 1.0);\n"
           "    vec4 farPoint = unproject * vec4(corner, 1.0, 1.0);\n"
           "    nearPoint /= nearPoint.w;\n"
           "    farPoint /= farPoint.w;\n"
           "    PlanePoint = (ViewMatrix * vec4(0.0, MaxHeight, 0.0, 1.0)).xyz;\n"
           "    PlaneNormal = normalize(mat3(ViewMatrix) * vec3(0.0, 1.0, 0.0));\n"
           "    RayPosition = nearPoint.xyz;\n"
           "    RayDirection = normalize(farPoint.xyz - nearPoint.xyz);\n"
           "}\n";
}

// The plane is the same at every corner and needs no interpolation; the ray is interpolated
// linearly across the screen.
ShaderInterface SLSModelCoverPass::vertexShaderOutputs() const
{
    return {"flat vec3 PlanePoint", "flat vec3 PlaneNormal", "noperspective vec3 RayPosition",
            "noperspective vec3 RayDirection"};
}

// Intersects the pixel's ray with the cut plane. A ray starting 10 above the plane and going
// straight down has a distance term of -10 and a facing of -1, so t = 10. ProjectionMatrix[2][3]
// is 0 for an orthographic projection, where a hit behind the ray's start keeps its colour. Under
// a depth range of 0 to 1, NDC -1 maps to 0 and 1 to 1; the clamp holds hits outside the near and
// far planes within the valid range.
ShaderSource SLSModelCoverPass::fragmentShader() const
{
    // A ray along the plane never meets it: nothing is written rather than an endless depth.
    return std::string(cutModelWindowDepthFunction)
           + "void main() {\n"
             "    vec3 direction = normalize(RayDirection);\n"
             "    float facing = dot(direction, PlaneNormal);\n"
             "    if (facing == 0.0)\n"
             "        discard;\n"
             "    float t = dot(PlanePoint - RayPosition, PlaneNormal) / facing;\n"
             "    vec3 hit = RayPosition + direction * t;\n"
             "    bool behind = ProjectionMatrix[2][3] != 0.0 && !(t > 0.0);\n"
             "    FragColor = vec4(Color.rgb, 1.0) * (behind ? 0.0 : 1.0);\n"
             "    vec4 clip = ProjectionMatrix * vec4(hit, 1.0);\n"
             "    gl_FragDepth = clamp(windowDepth(clip.z / clip.w), 0.0, 1.0);\n"
             "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc SLSModelCoverPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleStrip);
}

RenderPipelineTessellationStateDesc SLSModelCoverPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc SLSModelCoverPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc SLSModelCoverPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc SLSModelCoverPass::pipelineDepthStencilStateDesc() const
{
    // The cap is tested against the faces seen through the opening and anything nearer, and writes
    // its depth so that later draws are hidden behind it.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, true, RenderCompareOpEnum::Less);
    // Only an odd count, bit 0 set, lets the cap through; the bit is left unchanged.
    ps::stencil(desc, RenderCompareOpEnum::Equal, 1, 1, RenderStencilOpEnum::Keep, RenderStencilOpEnum::Keep,
                RenderStencilOpEnum::Keep);
    return desc;
}

RenderPipelineColorBlendStateDesc SLSModelCoverPass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

} // namespace tarn::_3d
