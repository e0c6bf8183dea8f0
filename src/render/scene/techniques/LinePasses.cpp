/*
 * Supplies the GLSL and pipeline states of the line passes. One-pixel lines are rasterised as they
 * are; a wide line goes through drawLine in the shared geometry header, which turns a segment into
 * a screen-space quad, and then through capTest, which rounds its ends in the fragment stage.
 * Wireframes and triangle outlines feed drawLine three edges per triangle. The silhouette outline
 * first leaves out edges on the processor, then tests the two neighbouring faces in the geometry
 * stage. Outlines read stencil bit 0 and the cage sets it, so the marks must be in place before an
 * outline is drawn.
 */
#include "render/scene/techniques/LinePasses.h"

#include <glm/mat4x4.hpp>

#include "render/device/RenderCommandList.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/ecs/RenderComponents.h"
#include "render/scene/meshes/OutlineEdges.h"
#include "render/scene/techniques/PassStates.h"

namespace tarn::_3d {

namespace ps = pass_states;

namespace {

// The geometry header reads LineWidth and the fragment stages read Color, so a renamed member
// breaks the shader text, which the C++ build does not notice.
const char* const wideLineUniforms = "vec4 Color; float LineWidth;";

} // namespace

ShaderSource LinePass::materialUniforms() const
{
    return ColorOnlyPassParams::materialUniforms();
}

ShaderSource LinePass::fragmentShader() const
{
    // With blending off, Color.a is stored as it stands and does not make the line translucent.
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
    // Less drops a line fragment at exactly the stored depth, so of two lines at one depth the
    // first drawn stays.
    return ps::depth(true, true, RenderCompareOpEnum::Less);
}

RenderPipelineColorBlendStateDesc LinePass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

// Wide lines.

std::string WideLinePass::wideLineGeometryShaderHeader()
{
    // Device coordinates span 2 units across the viewport, so an offset of LineWidth / size is
    // half a width in pixels: width 4 in an 800-pixel viewport gives 0.005 units, or 2 pixels. The
    // direction is found in pixels and scaled per axis afterwards, which keeps the quad's corners
    // square in an oblong viewport. With L = 100, capT is 0.02 and t runs from -0.02 to 1.02.
    // Corners are multiplied by w to cancel the later perspective division. EmitVertex leaves
    // outputs undefined, so each corner writes them all. !(L > 0.0) drops zero and NaN lengths.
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

// Fragments with t from 0 to 1 pass untouched; those beyond an end stay only within CapRadius of
// it. With a width of 4, the quad's corner lies about 2.83 pixels from the end and goes, while a
// fragment 1.5 pixels straight beyond the end stays. The text declares p, start and end inside
// main, so it must come before code that uses them, as in CageBackPass, and main must not declare
// them again.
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
    // A single drawLine emits at most four vertices, which is all max_vertices allows for.
    return wideLineGeometryShaderHeader()
           + "layout (lines) in;\n"
             "layout (triangle_strip, max_vertices = 4) out;\n"
             "void main() { drawLine(gl_in[0].gl_Position, gl_in[1].gl_Position); }\n";
}

ShaderInterface WideLinePass::geometryShaderOutputs() const
{
    // Names and types must match what emitCorner writes and capTest reads. t is noperspective
    // because it measures along the line in pixels; perspective interpolation would move the
    // places where it passes 0 and 1 away from the ends. The flat values are equal at all four
    // corners, so it does not matter which vertex supplies them.
    return {"flat float CapRadius", "flat vec2 P0", "flat vec2 P1", "noperspective vec2 P", "noperspective float t"};
}

ShaderSource WideLinePass::fragmentShader() const
{
    // Alpha is fixed at 1 and Color.a is not read.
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
    // LessOrEqual lets a line at exactly the stored depth show, where Less in LinePass would lose
    // it.
    return ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
}

RenderPipelineColorBlendStateDesc WideLinePass::pipelineColorBlendStateDesc() const
{
    return ps::noBlend();
}

// Wireframes and outlines.

namespace {

// One drawLine for each side makes at most 3 x 4 = 12 vertices; a triangle with two coinciding
// corners emits 8. Each call ends its own strip, so the quads are not joined to each other. An
// edge shared by two triangles is emitted by both.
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
    // The shift is made on the clip position, and drawLine carries each end's z and w over to its
    // corners, so the whole width of the line keeps it.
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

ShaderSource TriangleEdgeOutlinePass::geometryShader() const
{
    return triangleEdgesGeometry();
}

RenderPipelineVertexInputAssemblyStateDesc TriangleEdgeOutlinePass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineDepthStencilStateDesc TriangleEdgeOutlinePass::pipelineDepthStencilStateDesc() const
{
    // Depth is neither tested nor written: the outline shows through nearer geometry and hides
    // nothing drawn later by depth.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(false, false, RenderCompareOpEnum::Always);
    // Only bit 0 is compared: a stored 4 passes, since 4 & 1 = 0, and a stored 5 is rejected. No
    // result changes the stencil, so overlapping lines all meet the same mask. OutlinePass
    // inherits this state.
    ps::stencil(desc, RenderCompareOpEnum::NotEqual, 1, 1, RenderStencilOpEnum::Keep, RenderStencilOpEnum::Keep,
                RenderStencilOpEnum::Keep);
    return desc;
}

void OutlinePass::init(RenderDevice* device)
{
    // The fallback first: a failure of the edges' stages still leaves the meshes outlined so.
    try {
        mTriangleEdges.init(device);
    } catch (const RenderError&) {
        // Logged by the pass; the meshes without outline edges go without an outline.
    }
    // The qualified call still works on this object, whose virtual stages are those of
    // OutlinePass, so this is the pipeline for the outline edges. An exception from here leaves
    // init, unlike one from the fallback.
    TriangleEdgeOutlinePass::init(device);
}

// A null mesh gives false. With an outlineEdgeSpan of 300, a component drawing 300 indices from 0
// qualifies; one drawing the first 150 does not, since the edges would also outline the half left
// out.
bool OutlinePass::hasOutlineEdges(const RenderMeshComponent* mesh)
{
    // The edges hold the whole mesh: a part of it is outlined otherwise.
    return mesh != nullptr && mesh->outlineEdgeBuffer != nullptr && mesh->outlineEdgeIndexCount != 0
           && mesh->firstIndex == 0 && mesh->vertexOffset == 0 && mesh->count == mesh->outlineEdgeSpan;
}

// Splits the batch: entities with outline edges are drawn here by this pass's pipeline, the rest
// go to mTriangleEdges. Null entities are dropped in the split, and an empty group causes no
// binding.
void OutlinePass::render(RenderCommandList* list, const RenderBatchKey& key, const std::vector<Entity*>& entities)
{
    if (list == nullptr)
        return;
    std::vector<Entity*> withEdges;
    std::vector<Entity*> withoutEdges;
    for (Entity* entity : entities)
        if (entity != nullptr)
            (hasOutlineEdges(entity->component<RenderMeshComponent>()) ? withEdges : withoutEdges).push_back(entity);
    // Without the edges' pipeline (its stages failed) every mesh is outlined by its triangle edges.
    if (!withEdges.empty() && !bindBatch(list, key))
        withoutEdges.insert(withoutEdges.end(), withEdges.begin(), withEdges.end());
    else
        for (Entity* entity : withEdges) {
            // Not null, because hasOutlineEdges lets only entities with a mesh component into this
            // group.
            const auto* mesh = entity->component<RenderMeshComponent>();
            updateEntity(list, key, entity);
            // Counts indices, not lines: four per edge, so 3 edges give 12. Without
            // outlineGeometry the whole edge buffer is drawn and the geometry stage alone sorts
            // the edges out.
            std::uint32_t lines = mesh->outlineEdgeIndexCount;
            if (mesh->outlineGeometry) {
                // Only the lines that may show in this view reach the geometry stage: written
                // into the front of the edge buffer, for this draw.
                const auto* transform = entity->component<TransformComponent>();
                const glm::mat4 model = transform != nullptr ? composeModelMatrix(*transform) : glm::mat4(1.0f);
                const glm::mat4 viewProjection = key.camera != nullptr ? key.camera->viewProjection : glm::mat4(1.0f);
                mMayShow.clear();
                // The product is formed in single precision and then widened, much as the geometry
                // stage widens ModelViewProjectionMatrix, so that both judge a face from closely
                // matching values.
                outlineLinesThatMayShow(mesh->outlineGeometry->points, mesh->outlineGeometry->lines,
                                        glm::dmat4(viewProjection * model), mMayShow);
                lines = static_cast<std::uint32_t>(mMayShow.size());
                // Leaves before an empty buffer update and an empty draw.
                if (lines == 0)
                    continue;
                // Replaces the front of the mesh's own edge buffer, which afterwards no longer
                // holds the full set; outlineGeometry->lines stays the source each draw selects
                // from. The update must come before the draw that reads it. 12 indices make 48
                // bytes.
                list->updateBuffer({mesh->outlineEdgeBuffer, 0, mMayShow.size() * sizeof(std::uint32_t), mMayShow.data()});
            }
            RenderBuffer* const buffers[4] = {mesh->vertexBuffer, mesh->normalBuffer, mesh->colourBuffer,
                                              mesh->texcrdBuffer};
            const std::int64_t offsets[4] = {0, 0, 0, 0};
            list->bindVertexBuffers({0, 4, buffers, offsets});
            // The edge indices refer to the mesh's own vertices, so its vertex buffers serve
            // unchanged and only the indices are swapped.
            list->bindIndexBuffer({mesh->outlineEdgeBuffer, 1, 0});
            // First index and vertex offset can be 0 because hasOutlineEdges accepts only meshes
            // that start at 0 in both.
            const RenderDrawIndexedArgs args{lines, 1, 0, 0, 0};
            list->drawIndexed({0, 0, 1, &args});
        }
    // Runs after the edge draws, since mTriangleEdges has its own pipeline and those draws rely on
    // the one bound above.
    if (!withoutEdges.empty())
        mTriangleEdges.render(list, key, withoutEdges);
}

ShaderSource OutlinePass::vertexShader() const
{
    // The untransformed position goes along because the geometry stage projects it again in double
    // precision for the face test; gl_Position serves only to draw the line.
    return "void main() {\n"
           "    ModelPosition = in_Position;\n"
           "    gl_Position = ModelViewProjectionMatrix * vec4(in_Position, 1.0);\n"
           "}\n";
}

ShaderInterface OutlinePass::vertexShaderOutputs() const
{
    return {"vec3 ModelPosition"};
}

// The second face is taken with the edge reversed, so two consistently wound faces that turn alike
// give equal signs. For a = (0,0,1), b = (1,0,1), c = (0,1,1), near is 1. With d = (0,-1,1) on the
// other side, far is also 1 and nothing is drawn; with d = (0,0.5,1), folded back over the first
// face, far is -0.5 and the edge is drawn.
ShaderSource OutlinePass::geometryShader() const
{
    // A face's turn in the view is the sign of the determinant of its corners' (x, y, w) clip
    // coordinates, as the rasteriser finds it, also for corners behind the eye. An edge is drawn
    // unless both faces turn the same way; one without area (the missing face of a boundary
    // edge, a face seen edge-on) draws it.
    // The turn is computed in double precision from the corners' model positions and the model's
    // matrix, as p . ((q - p) x (r - p)): its sign holds also for a face small in the view, and
    // outlineLinesThatMayShow leaves out lines by the same value.
    return WideLinePass::wideLineGeometryShaderHeader()
           + "layout (lines_adjacency) in;\n"
             "layout (triangle_strip, max_vertices = 4) out;\n"
             "dvec3 clipXyw(vec3 p) { dvec4 c = dmat4(ModelViewProjectionMatrix) * dvec4(p, 1.0); return c.xyw; }\n"
             "double turn(dvec3 p, dvec3 q, dvec3 r) { return dot(p, cross(q - p, r - p)); }\n"
             "void main() {\n"
             "    dvec3 c = clipXyw(ModelPosition[0]);\n"
             "    dvec3 a = clipXyw(ModelPosition[1]);\n"
             "    dvec3 b = clipXyw(ModelPosition[2]);\n"
             "    dvec3 d = clipXyw(ModelPosition[3]);\n"
             "    double near = turn(a, b, c);\n"
             "    double far = turn(b, a, d);\n"
             "    if ((near > 0.0 && far > 0.0) || (near < 0.0 && far < 0.0))\n"
             "        return;\n"
             "    drawLine(gl_in[1].gl_Position, gl_in[2].gl_Position);\n"
             "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc OutlinePass::pipelineVertexInputAssemblyStateDesc() const
{
    // Each line takes four indices, in the order the geometry stage reads them: opposite corner of
    // one face, both ends of the edge, opposite corner of the other face.
    return ps::topology(RenderPrimitiveTopologyEnum::LineListWithAdjacency);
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
    // Bit 0 is the one the outline passes test, so an outline drawn later is cut away where the
    // cage has marked.
    RenderPipelineDepthStencilStateDesc desc = ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
    ps::markBitZero(desc);
    return desc;
}

ShaderSource CageBackPass::fragmentShader() const
{
    // Each 10-pixel period starts with its gap: a fragment 3 pixels from the start is discarded,
    // one at 7 is drawn, one at 12 is discarded again. p and start come from capTest, which
    // therefore has to stand first.
    return "void main() {\n" + capTest()
           + "    if (mod(distance(p, start), 10.0) < 5.0)\n"
             "        discard;\n"
             "    FragColor = vec4(Color.rgb, 0.5);\n"
             "}\n";
}

RenderPipelineDepthStencilStateDesc CageBackPass::pipelineDepthStencilStateDesc() const
{
    // Greater is the complement of CagePass's LessOrEqual, and both use the same shifted
    // positions, so a fragment falls to one pass or the other. It needs the scene's depth to be
    // there already. Neither depth nor stencil bit 0 is written.
    return ps::depth(true, false, RenderCompareOpEnum::Greater);
}

RenderPipelineColorBlendStateDesc CageBackPass::pipelineColorBlendStateDesc() const
{
    // The 0.5 alpha takes effect only with blending, which the wide-line base has off.
    return ps::alphaBlend();
}

} // namespace tarn::_3d
