/*
 * Builds the GLSL text of a pass's stages and supplies the default pipeline states and the draw
 * call that concrete passes inherit. pipelineStageDescriptors gathers the pieces from the virtual
 * getters and joins them through assembleStage, so overriding one getter changes the text without
 * touching the assembly. The attribute table made from meshInfo feeds both the shader's input
 * declarations and the pipeline's vertex input description, and draw binds the mesh buffers by the
 * same binding numbers. These three have to change together.
 */
#include "render/scene/techniques/RenderPass.h"

#include <initializer_list>
#include <utility>

#include "render/device/RenderCommandList.h"
#include "render/scene/ecs/RenderComponents.h"

namespace tarn::_3d {

namespace {

// An attribute that isn't present still has its entry; the loops over the table skip it, and it
// uses up no location.
struct Attribute {
    bool present;
    const char* name;
    std::uint32_t binding;
    std::string type;
    RenderVertexFormatEnum format;
};

// The attributes in location order: position, normal, colour, texture coordinates. Each keeps its
// own binding, as the mesh component keeps one buffer per attribute.
std::vector<Attribute> attributesOf(const MeshInfo& info)
{
    // The descriptor is dereferenced even when the mesh has positions only, so a meshInfo override
    // must leave it non-null.
    const VertexDescriptorBase& d = *info.descriptor;
    return {
        {info.positions, "in_Position", 0, d.positionGLSLType(), d.positionVertexFormat()},
        {info.normals, "in_Normal", 1, d.normalGLSLType(), d.normalVertexFormat()},
        {info.colors, "in_Color", 2, d.colourGLSLType(), d.colourVertexFormat()},
        {info.texcrds, "in_TexCoord", 3, d.texGLSLType(), d.texVertexFormat()},
    };
}

bool isExtensionLine(const std::string& line)
{
    const std::size_t start = line.find_first_not_of(" \t");
    return start != std::string::npos && line.compare(start, 10, "#extension") == 0;
}

// Writes a stage: the version line, the pass's #extension lines (GLSL compilers refuse them after
// the first declaration), the rest of the header, then the pieces, each but the last followed by
// a newline. What the extension piece holds besides #extension lines stays in its place.
std::string assembleStage(const std::string& header, const ShaderSource& extensions,
                          std::initializer_list<std::string> pieces)
{
    const std::string& version = DefaultShaderLibrary::version;
    std::string directives;
    std::string remainder;
    std::size_t position = 0;
    const std::string& text = extensions.text;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(position, next - position);
        if (isExtensionLine(line)) {
            // A last line may lack its newline; without one added here, the text appended next
            // would run into the directive.
            if (line.back() != '\n')
                line += '\n';
            directives += line;
        } else {
            remainder += line;
        }
        position = next;
    }

    std::string stage;
    // GLSL wants the version directive before anything else, so the extensions go in right behind
    // it rather than in front of the header. A header that doesn't begin with the version text
    // gets them at its very start.
    if (header.compare(0, version.size(), version) == 0)
        stage = version + directives + header.substr(version.size());
    else
        stage = directives + header;
    stage += '\n';
    stage += remainder;
    for (const std::string& piece : pieces) {
        stage += '\n';
        stage += piece;
    }
    return stage;
}

} // namespace

RenderPass::~RenderPass() = default;

MeshInfo RenderPass::meshInfo() const
{
    return MeshInfo();
}

// Locations count the present attributes only. A mesh with positions and colours declares
// in_Position at location 0 and in_Color at location 1, though the colour binding stays 2.
std::string RenderPass::vertexInputs() const
{
    std::string text;
    std::uint32_t location = 0;
    for (const Attribute& attribute : attributesOf(meshInfo())) {
        if (!attribute.present)
            continue;
        text += "layout(location = " + std::to_string(location++) + ") in " + attribute.type + " " + attribute.name
                + ";\n";
    }
    return text;
}

// Counts locations by the same loop as vertexInputs, because the pipeline matches buffers to
// shader inputs by location: if one skipped an attribute that the other keeps, the later inputs
// would read the wrong buffers.
RenderPipelineVertexInputStateDesc RenderPass::pipelineVertexInputStateDesc() const
{
    RenderPipelineVertexInputStateDesc desc;
    std::uint32_t location = 0;
    for (const Attribute& attribute : attributesOf(meshInfo())) {
        if (!attribute.present)
            continue;
        RenderVertexInputDesc input;
        input.locationIndex = location++;
        input.bindingIndex = attribute.binding;
        input.format = attribute.format;
        desc.inputs.push_back(input);
    }
    return desc;
}

std::vector<PassShaderStage> RenderPass::pipelineStageDescriptors() const
{
    const ShaderSource geometry = geometryShader();
    const bool hasGeometry = !geometry.empty();
    const ShaderInterface vertexOutputs = vertexShaderOutputs();
    const ShaderInterface geometryOutputs = geometryShaderOutputs();
    // The fragment stage reads what the stage just before it writes: the geometry outputs when
    // there is a geometry stage, else the vertex outputs.
    const ShaderInterface& lastInterface = hasGeometry ? geometryOutputs : vertexOutputs;
    const std::string material = DefaultShader::wrapMaterialUniforms(materialUniforms()).text;

    std::vector<PassShaderStage> stages;
    stages.push_back({RenderShaderStageFlagsEnum::VertexBit,
                      assembleStage(DefaultShader::vertexShaderHeader, vertexShaderExtensions(),
                                    {material, vertexInputs(), vertexOutputs.outputs,
                                     vertexShaderPerVertexOutputs().text, vertexShader().text})});
    // A geometry shader sees a whole primitive at once, so the vertex interface comes in as arrays
    // with one element per vertex.
    if (hasGeometry)
        stages.push_back({RenderShaderStageFlagsEnum::GeometryBit,
                          assembleStage(DefaultShader::geometryShaderHeader, geometryShaderExtensions(),
                                        {material, convertToGeometryShaderInputs(vertexOutputs.inputs),
                                         geometryOutputs.outputs, geometry.text})});
    stages.push_back({RenderShaderStageFlagsEnum::FragmentBit,
                      assembleStage(DefaultShader::fragmentShaderHeader, fragmentShaderExtensions(),
                                    {material, lastInterface.inputs, fragmentOutputs().text,
                                     fragmentShader().text})});
    return stages;
}

RenderPipelineVertexInputAssemblyStateDesc RenderPass::pipelineVertexInputAssemblyStateDesc() const
{
    // Meshes are triangle lists: the device's all-zero default (points) would draw only their
    // corners.
    RenderPipelineVertexInputAssemblyStateDesc desc = RenderPipelineVertexInputAssemblyStateDesc::makeDefault();
    desc.topology = RenderPrimitiveTopologyEnum::TriangleList;
    return desc;
}

RenderPipelineTessellationStateDesc RenderPass::pipelineTessellationStateDesc() const
{
    return RenderPipelineTessellationStateDesc::makeDefault();
}

RenderPipelineViewportStateDesc RenderPass::pipelineViewportStateDesc() const
{
    // One viewport of maximum depth 1 and one scissor rectangle; the rest zero.
    RenderPipelineViewportStateDesc desc;
    desc.viewports.fill(RenderViewport{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    desc.viewports[0] = RenderViewport::makeDefault();
    desc.scissors.fill(RenderRect::makeDefault());
    return desc;
}

RenderPipelineRasterizationStateDesc RenderPass::pipelineRasterizationStateDesc() const
{
    return RenderPipelineRasterizationStateDesc::makeDefault();
}

RenderPipelineMultisampleStateDesc RenderPass::pipelineMultisampleStateDesc() const
{
    return RenderPipelineMultisampleStateDesc::makeDefault();
}

RenderPipelineDepthStencilStateDesc RenderPass::pipelineDepthStencilStateDesc() const
{
    return RenderPipelineDepthStencilStateDesc::makeDefault();
}

RenderPipelineColorBlendStateDesc RenderPass::pipelineColorBlendStateDesc() const
{
    return RenderPipelineColorBlendStateDesc::makeDefault();
}

void RenderPass::draw(RenderCommandList* list, const RenderMeshComponent* mesh)
{
    if (list == nullptr || mesh == nullptr)
        return;
    // The array index is the binding number given in attributesOf: positions 0, normals 1, colours
    // 2, texture coordinates 3. Changing the order in one place alone would feed the shader the
    // wrong data.
    RenderBuffer* const buffers[4] = {mesh->vertexBuffer, mesh->normalBuffer, mesh->colourBuffer, mesh->texcrdBuffer};
    const std::int64_t offsets[4] = {0, 0, 0, 0};
    list->bindVertexBuffers({0, 4, buffers, offsets});
    if (mesh->indexBuffer != nullptr) {
        list->bindIndexBuffer({mesh->indexBuffer, 1, 0});
        const RenderDrawIndexedArgs args{mesh->count, 1, mesh->firstIndex, mesh->vertexOffset, 0};
        list->drawIndexed({0, 0, 1, &args});
    } else {
        // Without indices, count is a number of vertices and vertexOffset the first one drawn;
        // with indices, count is a number of indices and vertexOffset is added to each index.
        const RenderDrawArgs args{mesh->count, 1, static_cast<std::uint32_t>(mesh->vertexOffset), 0};
        list->draw({0, 0, 1, &args});
    }
}

bool RenderPass::drawsNothingFor(const Entity&, const std::vector<std::byte>&) const
{
    return false;
}

// Puts brackets before each semicolon, so "in vec3 normal;" becomes "in vec3 normal[];". It
// doesn't parse GLSL: semicolons inside an interface block or a comment get brackets too, so the
// text has to consist of plain declarations.
std::string convertToGeometryShaderInputs(std::string text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == ';')
            result += "[];";
        else
            result += c;
    }
    return result;
}

} // namespace tarn::_3d
