/*
 * Supplies the shaders and pipeline states of the passes that draw whole models: lit opaque ones,
 * translucent ones, a colourless mask for outlines, a tint on what lies outside a box, and a
 * flattened shadow. Several passes reuse another's text or state and change one thing, such as the
 * depth shift or a stencil mark. ModelPass and ModelShadowPass also prepare a culling pipeline in
 * init, which render uses for entities whose mesh and view allow it. Stencil bits carry state
 * between draws: bit 0 marks pixels for the outlines, bit 2 marks pixels already darkened by a
 * shadow.
 */
#include "render/scene/techniques/ModelPasses.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <glm/mat4x4.hpp>

#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/techniques/ClosedMeshViews.h"
#include "render/scene/techniques/PassStates.h"

namespace tarn::_3d {

namespace ps = pass_states;

namespace {

// Ambient light plus the matcap texel of the reflected view vector, each channel at most 1.
const char* const shadeFunction =
    "uniform sampler2D TexSampler;\n"
    "vec3 shade(vec3 c, vec3 v, vec3 n) {\n"
    "    return min(ambientLight(c, AmbientLight.rgb) + matcap(c, TexSampler, v, n), vec3(1.0));\n"
    "}\n";

MeshInfo positionsAndNormals()
{
    return MeshInfo(false, true, false, false);
}

// The height of the plane the shadow is flattened onto.
constexpr float shadowPlaneY = -0.01f;

// A float as a shader's literal, whatever the process's number locale ("-0.01", never "-0,010000").
std::string shaderFloat(float value)
{
    char text[32];
    // Without a format or precision, to_chars gives the shortest text that reads back as the same
    // float, so -0.01f becomes -0.01 and not a long decimal expansion.
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    std::string literal(text, error == std::errc() ? end : text);
    // A whole number comes out without a point: 2 gives "2", an integer literal in GLSL, and
    // becomes "2.0". A text with an exponent, such as 1e-05, is a float literal already and stays
    // as it is.
    if (literal.find_first_of(".e") == std::string::npos)
        literal += ".0";
    return literal;
}

// The batch's camera sees none of the entity's faces turned away from it.
bool backFacesHidden(const RenderBatchKey& key, const Entity& entity)
{
    // Without a camera nothing can be shown about the view, so both sides are drawn.
    if (key.camera == nullptr)
        return false;
    const auto placed = closedOutwardsMesh(entity);
    // Both conditions are needed: an open mesh shows its back faces through its holes, and a
    // closed one cut by the near plane shows them through the cut. A false answer costs only
    // speed, a wrong true would lose the red back faces.
    return placed && wholeBeyondTheNearPlane(*key.camera, *placed);
}

// The entity's shadow, as the batch's camera sees it, is drawn whole by its faces turned up.
bool upFacesCastTheShadow(const RenderBatchKey& key, const Entity& entity)
{
    // A line straight down through a closed mesh meets as many faces turned up as turned down, so
    // once flattened the upper ones alone cover the whole shadow. Seen from below the plane, the
    // flattened faces would show their other side and be culled.
    return key.camera != nullptr && looksDownOn(*key.camera, shadowPlaneY) && closedOutwardsMesh(entity);
}

} // namespace

// Opaque models.

MeshInfo ModelPass::meshInfo() const
{
    return positionsAndNormals();
}

ShaderSource ModelPass::materialUniforms() const
{
    return ModelPassParams::materialUniforms();
}

ShaderSource ModelPass::vertexShader() const
{
    // FragPosition is in view space here, unlike in TransparentModelPass. WorldFragPosition is
    // left unwritten while BrushRadius is 0; the fragment stage reads it under the same condition,
    // and the two tests must stay alike.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewProjectionMatrix * Position4;\n"
           "    FragPosition = (ModelViewMatrix * Position4).xyz;\n"
           "    if (BrushRadius != 0.0)\n"
           "        WorldFragPosition = (ModelMatrix * Position4).xyz;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "}\n";
}

ShaderInterface ModelPass::vertexShaderOutputs() const
{
    return {"vec3 FragPosition", "vec3 WorldFragPosition", "vec3 Normal"};
}

ShaderSource ModelPass::fragmentShader() const
{
    // Back faces are painted red in place of Color. The brush adds its colour where the distance
    // is below BrushRadius: with a radius of 5, a fragment at 4.9 is tinted and one at 5 is not,
    // since step gives 1 from the edge on. The tint is added after shade has limited the channels
    // to 1, so the sum can exceed it.
    return std::string(shadeFunction)
           + "void main() {\n"
             "    vec3 n = shadingNormal(Normal, FragPosition);\n"
             "    vec3 v = normalize(FragPosition);\n"
             "    vec3 base = gl_FrontFacing ? Color.rgb : vec3(1.0, 0.0, 0.0);\n"
             "    vec3 color = shade(base, v, n);\n"
             "    if (BrushRadius != 0.0) {\n"
             "        float brushDistance = length(WorldFragPosition - BrushPosition.xyz);\n"
             "        color += BrushColor.rgb * (1.0 - step(BrushRadius, brushDistance)) * BrushColor.a;\n"
             "    }\n"
             "    FragColor = vec4(color, 1.0);\n"
             "}\n";
}

void ModelPass::init(RenderDevice* device)
{
    // The pass's own pipeline culls nothing; this adds one that drops back faces, for render to
    // use where backFacesHidden holds.
    initWithCullingVariant(device, RenderCullModeFlagsEnum::BackBit);
}

void ModelPass::render(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities)
{
    // Back faces may be culled only where they cannot be seen, because the fragment stage shows
    // them in red; the predicate is asked with the batch's camera. init must have made the variant
    // first.
    renderWithVariant(list, key, entities, variant(0), &backFacesHidden);
}

RenderPipelineVertexInputAssemblyStateDesc ModelPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc ModelPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc ModelPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc ModelPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc ModelPass::pipelineDepthStencilStateDesc() const
{
    return ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
}

RenderPipelineColorBlendStateDesc ModelPass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

const void* ModelPass::depthStage() const
{
    // Only the address counts, as an identity; the value is not read. BedModelPass returns the
    // address of its own static because its vertex stage shifts the depth, so its depths are not
    // those of ModelPass. A subclass that changes gl_Position needs a tag of its own too.
    static const char tag = 0;
    return &tag;
}

const void* BedModelPass::depthStage() const
{
    static const char tag = 0;
    return &tag;
}

ShaderSource BedModelPass::vertexShader() const
{
    // Differs from ModelPass's stage only in the shift of gl_Position, which lets a model face
    // lying in the plane of the bed win the depth test. The positions for lighting and brush stay
    // unshifted.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = shiftFurtherFromCamera(ModelViewProjectionMatrix * Position4);\n"
           "    FragPosition = (ModelViewMatrix * Position4).xyz;\n"
           "    if (BrushRadius != 0.0)\n"
           "        WorldFragPosition = (ModelMatrix * Position4).xyz;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "}\n";
}

RenderPipelineDepthStencilStateDesc OutlinedModelPass::pipelineDepthStencilStateDesc() const
{
    // Starting from ModelPass's state keeps depth test and write the same, so only the mark for
    // the outline passes is added.
    RenderPipelineDepthStencilStateDesc desc = ModelPass::pipelineDepthStencilStateDesc();
    ps::markBitZero(desc);
    return desc;
}

// Translucent models.

MeshInfo TransparentModelPass::meshInfo() const
{
    return positionsAndNormals();
}

ShaderSource TransparentModelPass::materialUniforms() const
{
    return ModelPassParams::materialUniforms();
}

ShaderSource TransparentModelPass::vertexShader() const
{
    // FragPosition is in world space and FragViewPosition in view space: the first serves the
    // height test, the second the lighting. ViewDirection holds the camera's position, the same at
    // every vertex, and not a direction.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = shiftCloserToCamera(ModelViewProjectionMatrix * Position4);\n"
           "    FragPosition = (ModelMatrix * Position4).xyz;\n"
           "    FragViewPosition = (ModelViewMatrix * Position4).xyz;\n"
           "    ViewDirection = CameraPosition;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "}\n";
}

ShaderInterface TransparentModelPass::vertexShaderOutputs() const
{
    return {"vec3 FragPosition", "vec3 FragViewPosition", "vec3 ViewDirection", "vec3 Normal"};
}

ShaderSource TransparentModelPass::fragmentShader() const
{
    // Alpha is halved when fragment and camera are on different sides of the plane y = 0: with
    // Color.a = 0.6 and the camera at y = 100, a fragment at y = -2 gets 0.3 and one at y = 2
    // keeps 0.6. A height of exactly 0 counts as below. Back faces get the same colour as front
    // faces here.
    return std::string(shadeFunction)
           + "void main() {\n"
             "    vec3 n = shadingNormal(Normal, FragViewPosition);\n"
             "    vec3 v = normalize(FragViewPosition);\n"
             "    vec3 color = shade(Color.rgb, v, n);\n"
             "    float alpha = Color.a;\n"
             "    if ((FragPosition.y > 0.0) != (ViewDirection.y > 0.0))\n"
             "        alpha *= 0.5;\n"
             "    writeTransparentOutput(vec4(color, alpha));\n"
             "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc TransparentModelPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc TransparentModelPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc TransparentModelPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc TransparentModelPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc TransparentModelPass::pipelineDepthStencilStateDesc() const
{
    // Depth is tested but not written, so a translucent surface is hidden by opaque ones in front
    // yet does not hide another translucent one behind it.
    return ps::depth(true, false, RenderCompareOpEnum::LessOrEqual);
}

RenderPipelineRasterizationStateDesc BiasedTransparentModelPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None, -1.0f, 0.0f);
}

ShaderSource BuildVolumePass::vertexShader() const
{
    // Writes the same outputs as TransparentModelPass's stage and leaves out only the shift
    // towards the camera, so the volume gets no advantage over models touching it.
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewProjectionMatrix * Position4;\n"
           "    FragPosition = (ModelMatrix * Position4).xyz;\n"
           "    FragViewPosition = (ModelViewMatrix * Position4).xyz;\n"
           "    ViewDirection = CameraPosition;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "}\n";
}

RenderPipelineRasterizationStateDesc BuildVolumePass::pipelineRasterizationStateDesc() const
{
    // Drops the faces turned away, so a wall shows from one side only.
    return ps::rasterization(RenderCullModeFlagsEnum::BackBit);
}

RenderPipelineDepthStencilStateDesc OutlinedTransparentModelPass::pipelineDepthStencilStateDesc() const
{
    // Unlike TransparentModelPass this writes depth, so the model's nearer surface hides farther
    // ones drawn after it.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
    ps::markBitZero(desc);
    return desc;
}

// The outline's mask.

ShaderSource OutlineMaskPass::fragmentShader() const
{
    // The value does not matter, since the blend state masks out all colour channels; the pass
    // exists for its stencil mark.
    return "void main() { FragColor = vec4(1.0); }";
}

RenderPipelineVertexInputAssemblyStateDesc OutlineMaskPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc OutlineMaskPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc OutlineMaskPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc OutlineMaskPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc OutlineMaskPass::pipelineDepthStencilStateDesc() const
{
    // The mark goes in whether the depth test passes or not, as the outlined passes make it.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, false, RenderCompareOpEnum::LessOrEqual);
    ps::markBitZero(desc);
    return desc;
}

RenderPipelineColorBlendStateDesc OutlineMaskPass::pipelineColorBlendStateDesc() const
{
    // With no channel enabled the colour target stays as it was, and since depth is not written
    // either, the stencil mark is all that remains of the draw.
    return ps::blend(false, RenderBlendFactorEnum::One, RenderBlendFactorEnum::Zero, RenderColorComponentFlagsEnum::None);
}

// Outside the print head's reach.

MeshInfo ExternalModelPass::meshInfo() const
{
    return positionsAndNormals();
}

// Tells whether every fragment of the entity would come out with alpha 0, so that the draw makes
// no difference. It may answer false when unsure, which costs a needless draw, but a wrong true
// would lose a visible tint.
bool ExternalModelPass::drawsNothingFor(const Entity& entity, const std::vector<std::byte>& block) const
{
    // The block's std140 image: Color, AABBPosition, AABBHalfExtent, one vec4 each.
    const auto* box = entity.component<MeshBoxComponent>();
    const auto* transform = entity.component<TransformComponent>();
    // Three vec4 of 16 bytes make the 48 that the copies below reach into; a shorter block, or an
    // entity without box or transform, is drawn.
    if (box == nullptr || transform == nullptr || block.size() < 48)
        return false;
    glm::vec4 centre;
    glm::vec4 half;
    // Copied rather than cast, because a byte vector holds no glm::vec4 objects to point at. Color
    // fills bytes 0 to 15, so the centre starts at 16 and the half extent at 32.
    std::memcpy(&centre, block.data() + 16, sizeof(centre));
    std::memcpy(&half, block.data() + 32, sizeof(half));
    // The fragment stage leaves a point untinted while |p - centre| < half + 1e-4 on every axis.
    // The corners of the mesh box, placed as the vertex stage places the points, hold every
    // fragment between them; the slack covers the rounding of both placements (a few units in the
    // last place of the coordinates).
    const glm::mat4 model = composeModelMatrix(*transform);
    // The bits of the counter pick min or max per axis: corner 5 is binary 101, so max x, min y,
    // max z. Testing the corners is enough because the limit is itself a box: if all eight lie
    // within it, so does everything between them.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? box->max.x : box->min.x, (corner & 2) ? box->max.y : box->min.y,
                              (corner & 4) ? box->max.z : box->min.z);
        const glm::vec3 world(model * glm::vec4(local, 1.0f));
        for (int axis = 0; axis < 3; ++axis) {
            // The same tolerance as the 100e-6 in the fragment stage; the two must change
            // together.
            const float reach = half[axis] + 1e-4f;
            const float magnitude = std::max({std::abs(world[axis]), std::abs(centre[axis]), half[axis]});
            // Grows with the coordinates, as float rounding does. At a magnitude of 100 it is
            // about 0.00005, so a corner exactly at half = 100 still counts as inside. At 250 it
            // is about 0.00012, more than the tolerance, so a corner exactly at the limit counts
            // as outside and the entity is drawn.
            const float slack = 4.0f * std::numeric_limits<float>::epsilon() * magnitude;
            const float distance = std::abs(world[axis] - centre[axis]);
            // Written as a negated comparison so that a NaN in the box, matrix or block also ends
            // in false, and the entity is drawn.
            if (!(distance < reach - slack))
                return false;
        }
    }
    return true;
}

ShaderSource ExternalModelPass::materialUniforms() const
{
    return ExternalModelPassParams::materialUniforms();
}

ShaderSource ExternalModelPass::vertexShader() const
{
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewProjectionMatrix * Position4;\n"
           "    WorldFragPosition = (ModelMatrix * Position4).xyz;\n"
           "    Normal = NormalMatrix * in_Normal;\n"
           "}\n";
}

ShaderInterface ExternalModelPass::vertexShaderOutputs() const
{
    return {"vec3 WorldFragPosition", "vec3 Normal"};
}

ShaderSource ExternalModelPass::fragmentShader() const
{
    // A fragment is left untinted only if it is inside on all three axes. With a half extent of
    // 100 around 0, (50, 99, 100) gets alpha 0, while (50, 99, 101) gets Color.a for its z alone.
    // drawsNothingFor repeats this test on the processor and has to agree with it.
    return "bvec3 isInLimit(vec3 distanceToCentre, vec3 halfExtent, float tolerance) {\n"
           "    return lessThan(distanceToCentre, halfExtent + vec3(tolerance));\n"
           "}\n"
           "void main() {\n"
           "    vec3 dl1 = abs(WorldFragPosition - AABBPosition.xyz);\n"
           "    float alpha = all(isInLimit(dl1, AABBHalfExtent.xyz, 100e-6)) ? 0.0 : Color.a;\n"
           "    writeTransparentOutput(vec4(Color.rgb, alpha));\n"
           "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc ExternalModelPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc ExternalModelPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc ExternalModelPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc ExternalModelPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc ExternalModelPass::pipelineDepthStencilStateDesc() const
{
    // Always passes, so the tint also shows through geometry in front of the model; depth stays
    // unchanged.
    return ps::depth(true, false, RenderCompareOpEnum::Always);
}

// The shadow on the bed.

void ModelShadowPass::init(RenderDevice* device)
{
    // Adds the back-face culling pipeline that render uses for meshes whose upward faces give the
    // whole shadow.
    initWithCullingVariant(device, RenderCullModeFlagsEnum::BackBit);
}

void ModelShadowPass::render(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities)
{
    // Each sample is darkened once, by the same colour: the order of the draws does not show.
    renderWithVariant(list, key, entities, variant(0), &upFacesCastTheShadow);
}

ShaderSource ModelShadowPass::vertexShader() const
{
    // The height is saved before y is overwritten. In the other order OriginalWorldY would be
    // -0.01 everywhere and the fragment stage would discard the whole shadow.
    return "void main() {\n"
           "    vec4 worldPosition = ModelMatrix * vec4(in_Position, 1.0);\n"
           "    OriginalWorldY = worldPosition.y;\n"
           "    worldPosition.y = "
           + shaderFloat(shadowPlaneY) + ";\n"
           "    gl_Position = ViewProjectionMatrix * worldPosition;\n"
           "}\n";
}

ShaderInterface ModelShadowPass::vertexShaderOutputs() const
{
    return {"float OriginalWorldY"};
}

ShaderSource ModelShadowPass::fragmentShader() const
{
    // The part of the model below y = 0 casts no shadow. The test is made per fragment on the
    // interpolated height, so a triangle reaching from y = -2 to y = 6 is cut along the line where
    // its original height is 0 and not dropped whole.
    return "void main() {\n"
           "    if (OriginalWorldY < 0.0)\n"
           "        discard;\n"
           "    writeTransparentOutput(vec4(0.0, 0.0, 0.0, 0.4));\n"
           "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc ModelShadowPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc ModelShadowPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc ModelShadowPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc ModelShadowPass::pipelineMultisampleStateDesc() const
{
    return ps::samples(4);
}

RenderPipelineDepthStencilStateDesc ModelShadowPass::pipelineDepthStencilStateDesc() const
{
    // Depth is tested only: the shadow is hidden by nearer geometry but leaves no depth of its own
    // on the plane.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, false, RenderCompareOpEnum::LessOrEqual);
    // The first fragment to pass sets the value 4, and later ones at that sample fail NotEqual, so
    // overlapping triangles darken it once. Without this, two layers of alpha 0.4 would leave 0.6
    // x 0.6 = 0.36 of the light in place of 0.6. Discarded or hidden fragments set nothing, so a
    // later one can still draw there.
    ps::stencil(desc, RenderCompareOpEnum::NotEqual, 4, 4, RenderStencilOpEnum::Keep, RenderStencilOpEnum::Keep,
                RenderStencilOpEnum::Replace);
    return desc;
}

} // namespace tarn::_3d
