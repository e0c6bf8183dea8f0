/*
 * Draws models into five images that hold identifiers and geometry instead of shaded colour:
 * model, primitive index, depth, normal and group. updateEntity puts the model's address into the
 * entity buffer, and the fragment stages copy it to each covered pixel as ModelID. The wide line
 * pass writes the same five outputs but widens each segment in a geometry stage, which must hand
 * the segment's index on itself. The outputs, their locations and the blend states have to stay in
 * step.
 */
#include "render/scene/techniques/PickPasses.h"

#include <cstdint>
#include <string>

#include "render/device/RenderCommandList.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/ecs/ECSEngine.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/PassStates.h"

namespace tarn::_3d {

namespace ps = pass_states;

MeshInfo PickPass::meshInfo() const
{
    return MeshInfo(true, false, false, false);
}

// The vertex colour carries a group identifier here, not a colour to show.
ShaderSource PickPass::vertexShader() const
{
    return "void main() {\n"
           "    vec4 Position4 = vec4(in_Position, 1.0);\n"
           "    gl_Position = ModelViewProjectionMatrix * Position4;\n"
           "    WorldPosition = (ModelMatrix * Position4).xyz;\n"
           "    GroupID = in_Color.xyz;\n"
           "}\n";
}

ShaderInterface PickPass::vertexShaderOutputs() const
{
    // GroupID is flat so that it reaches the fragments exactly; interpolating between corners with
    // 0 and 1 would produce values belonging to no group.
    return {"vec3 WorldPosition", "flat vec3 GroupID"};
}

ShaderSource PickPass::fragmentShader() const
{
    // gl_PrimitiveID counts the triangles of a draw from 0. The normal is derived from the world
    // position, so the mesh needs no normals.
    return "void main() {\n"
           "    ModelColor = ModelID;\n"
           "    FaceColor = uint(gl_PrimitiveID);\n"
           "    DepthColor = gl_FragCoord.z;\n"
           "    NormalColor = normalToColor(normal(WorldPosition));\n"
           "    GroupColor = GroupID;\n"
           "}\n";
}

ShaderSource PickPass::fragmentOutputs() const
{
    return "layout(location = 0) out uvec2 ModelColor; layout(location = 1) out uint FaceColor; "
           "layout(location = 2) out float DepthColor; layout(location = 3) out vec3 NormalColor; "
           "layout(location = 4) out vec3 GroupColor;";
}

RenderPipelineVertexInputAssemblyStateDesc PickPass::pipelineVertexInputAssemblyStateDesc() const
{
    return ps::topology(RenderPrimitiveTopologyEnum::TriangleList);
}

RenderPipelineTessellationStateDesc PickPass::pipelineTessellationStateDesc() const
{
    return ps::tessellation();
}

RenderPipelineRasterizationStateDesc PickPass::pipelineRasterizationStateDesc() const
{
    return ps::rasterization(RenderCullModeFlagsEnum::None);
}

RenderPipelineMultisampleStateDesc PickPass::pipelineMultisampleStateDesc() const
{
    // One sample per pixel keeps identifiers whole: averaging triangles 4 and 8 would name
    // triangle 6.
    return ps::samples(1);
}

RenderPipelineDepthStencilStateDesc PickPass::pipelineDepthStencilStateDesc() const
{
    return ps::depth(true, true, RenderCompareOpEnum::LessOrEqual);
}

RenderPipelineColorBlendStateDesc PickPass::pipelineColorBlendStateDesc() const
{
    // One unblended state per pick image: integer images cannot be blended at all.
    RenderPipelineColorBlendStateDesc desc = ps::noBlend();
    // noBlend gives one state, so this appends four copies; the count must equal the outputs
    // declared in fragmentOutputs.
    desc.blendStates.resize(5, desc.blendStates.front());
    return desc;
}

RenderBufferDesc PickPass::getRenderBufferDecriptor() const
{
    RenderBufferDesc desc = DefaultRenderPass::getRenderBufferDecriptor();
    // The buffer must have room for the 8 bytes that updateEntity writes at modelIdOffset.
    desc.size = entityBufferSize;
    return desc;
}

void PickPass::updateEntity(RenderCommandList* list, const RenderBatchKey& key, Entity* entity)
{
    // The base update runs first and is called even when the checks below end this one early.
    DefaultRenderPass::updateEntity(list, key, entity);
    if (list == nullptr || entity == nullptr || mEntityBuffer == nullptr)
        return;
    const auto* picking = entity->component<PickingComponent>();
    // The address as a little-endian 64-bit value: x the low word, y the high word.
    const std::uint64_t address =
        picking != nullptr ? static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(picking->model)) : 0;
    // An address of 0x712345678 gives x = 0x12345678 and y = 0x7. An entity without a
    // PickingComponent gets 0 in both words. As the identifier is a raw address, a value read back
    // from the image is usable only while that model still exists.
    const std::uint32_t words[2] = {static_cast<std::uint32_t>(address & 0xFFFFFFFFu),
                                    static_cast<std::uint32_t>(address >> 32)};
    list->updateBuffer({mEntityBuffer, modelIdOffset, sizeof(words), words});
}

// Wide lines.

ShaderSource WideLinePickPass::materialUniforms() const
{
    return "vec4 Color; float LineWidth;";
}

ShaderSource WideLinePickPass::vertexShader() const
{
    return "void main() { gl_Position = ModelViewProjectionMatrix * vec4(in_Position, 1.0); }";
}

ShaderInterface WideLinePickPass::vertexShaderOutputs() const
{
    return DefaultShader::emptyVertexShaderOutputs;
}

ShaderSource WideLinePickPass::geometryShader() const
{
    // Outputs are undefined after each EmitVertex, so every corner writes the segment's index.
    std::string header = WideLinePass::wideLineGeometryShaderHeader();
    const std::string emit = "    EmitVertex();\n";
    // The match is on exact text, indentation and newline included, and only the first occurrence
    // is edited; without a match the header stays as it is. A change to how WideLinePass spells
    // its emit line therefore affects this pass.
    const std::size_t at = header.find(emit);
    if (at != std::string::npos)
        header.insert(at, "    PrimitiveID = gl_PrimitiveIDIn;\n");
    // Four vertices make one segment's quad as a strip of two triangles. Both carry the same
    // PrimitiveID, so any pixel of segment 7 reports 7.
    return header
           + "layout (lines) in;\n"
             "layout (triangle_strip, max_vertices = 4) out;\n"
             "void main() { drawLine(gl_in[0].gl_Position, gl_in[1].gl_Position); }\n";
}

ShaderInterface WideLinePickPass::geometryShaderOutputs() const
{
    // These must match what the shared header and the capTest text use. PrimitiveID is an integer,
    // which GLSL requires to be flat.
    return {"flat float CapRadius", "flat vec2 P0",          "flat vec2 P1", "noperspective vec2 P",
            "noperspective float t", "flat int PrimitiveID"};
}

ShaderSource WideLinePickPass::fragmentShader() const
{
    // FaceColor takes the index passed on by the geometry stage, since the built-in one is
    // undefined in the fragment stage unless a geometry shader writes it. Lines read no vertex
    // colour, hence the constant group.
    return "void main() {\n" + WideLinePass::capTest()
           + "    ModelColor = ModelID;\n"
             "    FaceColor = uint(PrimitiveID);\n"
             "    DepthColor = gl_FragCoord.z;\n"
             // Encoded as the triangles' normals are, so that the decoder gives (0, 0, 1) back.
             "    NormalColor = normalToColor(vec3(0.0, 0.0, 1.0));\n"
             "    GroupColor = vec3(0.0, 0.0, 0.0);\n"
             "}\n";
}

RenderPipelineVertexInputAssemblyStateDesc WideLinePickPass::pipelineVertexInputAssemblyStateDesc() const
{
    // The geometry stage takes lines as input, so the topology must supply vertex pairs: 6
    // vertices make 3 separate segments.
    return ps::topology(RenderPrimitiveTopologyEnum::LineList);
}

} // namespace tarn::_3d
