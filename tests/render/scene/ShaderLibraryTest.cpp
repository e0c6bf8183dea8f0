/*
 * Compares the GLSL text and pipeline state that render passes produce with exact expected strings
 * and numbers. The first tests take the building blocks alone: the shared headers, the material
 * uniform wrapper and the in/out declarations derived from one list. The later tests use small
 * concrete passes, whose pipelineStageDescriptors() joins those blocks with the pass's own pieces
 * into one text per stage. Spaces and blank lines count in the whole-string comparisons, so a
 * change to the layout of the generated text fails here even if the shader would compile the same.
 * Texts and descriptors are inspected directly; no device object is created.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/shaders/ShaderLibrary.h"
#include "render/scene/techniques/DefaultRenderPass.h"

namespace tarn::_3d {
namespace {

TEST(ShaderLibrary, HeadersAreTheBlocksInOrder)
{
    using namespace DefaultShaderLibrary;
    EXPECT_EQ(version, "\n #version 400 core \n");
    // The length counts both newlines and the padding spaces: 1 + 1 + 8 + 1 + 3 + 1 + 4 + 1 + 1 =
    // 21. Later checks use this size to cut a header right behind its version line.
    EXPECT_EQ(version.size(), 21u);
    EXPECT_EQ(DefaultShader::commonShaderHeader, version + uniforms + common);
    EXPECT_EQ(DefaultShader::vertexShaderHeader, commonHeader + vertexCommon);
    // The geometry stage adds nothing to the common part, so a geometry shader gets neither
    // calcLight nor shiftCloserToCamera from its header.
    EXPECT_EQ(DefaultShader::geometryShaderHeader, commonHeader);
    EXPECT_EQ(DefaultShader::fragmentShaderHeader, commonHeader + fragmentCommon + lighting + matcap + animated_patterns);
    EXPECT_EQ(uniforms,
              "struct Light { vec4 Position; vec4 Color; }; layout(std140) uniform CameraUniforms { mat4 ViewMatrix; "
              "mat4 ProjectionMatrix; mat4 ViewProjectionMatrix; vec4 Viewport; vec3 CameraPosition; float "
              "TimeInSeconds; }; layout(std140) uniform ModelUniforms { mat4 ModelMatrix; mat4 ModelViewMatrix; mat4 "
              "ModelViewProjectionMatrix; mat3 NormalMatrix; uvec2 ModelID; };");
    // One line of declarations after the version line, in every header.
    for (const std::string* header : {&DefaultShader::vertexShaderHeader, &DefaultShader::fragmentShaderHeader})
        EXPECT_EQ(header->find('\n', version.size()), std::string::npos);
    // Only fragment stages shade; only vertex stages shift depth.
    EXPECT_EQ(DefaultShader::vertexShaderHeader.find("calcLight"), std::string::npos);
    // The searched text stops before the closing parenthesis, so parameters after the light may
    // change without failing this check.
    EXPECT_NE(DefaultShader::fragmentShaderHeader.find("vec3 calcLight(in vec3 n, in vec3 v, in Light light"),
              std::string::npos);
    EXPECT_EQ(DefaultShader::fragmentShaderHeader.find("shiftCloserToCamera"), std::string::npos);
    EXPECT_NE(DefaultShader::vertexShaderHeader.find("vec4 shiftFurtherFromCamera(vec4 projectedPosition)"),
              std::string::npos);
    // The specular exponent is fixed: shininess does not enter it.
    EXPECT_NE(lighting.find("pow(max(dot(reflect(-l, n), v), 0.0), 32.0)"), std::string::npos);
}

TEST(ShaderLibrary, MaterialBlockWrapping)
{
    // An empty piece stays empty instead of becoming a block without members, which GLSL does not
    // accept.
    EXPECT_EQ(DefaultShader::wrapMaterialUniforms(ShaderSource()).text, "");
    // A missing newline after the last member is added, so that the closing brace stands on a line
    // of its own.
    EXPECT_EQ(DefaultShader::wrapMaterialUniforms(ShaderSource("vec4 Color;")).text,
              "layout(std140) uniform MaterialUniforms {\nvec4 Color;\n};\n");
    // Text that already ends in a newline gets no second one, so no blank line appears before the
    // closing brace.
    EXPECT_EQ(DefaultShader::wrapMaterialUniforms(ShaderSource("vec4 Color;\nfloat Width;\n")).text,
              "layout(std140) uniform MaterialUniforms {\nvec4 Color;\nfloat Width;\n};\n");
}

TEST(ShaderLibrary, InterfacesFromDeclarations)
{
    // A row holds one list of declarations and the text expected at both ends: outputs for the
    // stage that writes the values, inputs for the stage that reads them. Deriving both from one
    // list keeps names and types equal, which linking the stages depends on.
    struct Case {
        ShaderInterface interface;
        const char* outputs;
        const char* inputs;
    };
    // A plain declaration gets its direction in front; one that starts with an interpolation
    // qualifier gets it behind the qualifier. So "vec2 A" gives "out vec2 A;" while "flat vec3 P0"
    // gives "flat out  vec3 P0;", where the two spaces are part of the expected text. An empty
    // entry produces no line, so a conditional declaration may be left as an empty string.
    const Case cases[] = {
        {{"vec3 FragPosition", "vec3 Normal"}, "out vec3 FragPosition;\nout vec3 Normal;\n",
         "in vec3 FragPosition;\nin vec3 Normal;\n"},
        {{"noperspective float t"}, "noperspective out  float t;\n", "noperspective in  float t;\n"},
        {{"flat vec3 P0"}, "flat out  vec3 P0;\n", "flat in  vec3 P0;\n"},
        {{"vec2 A", "", "smooth vec4 B"}, "out vec2 A;\nsmooth out  vec4 B;\n", "in vec2 A;\nsmooth in  vec4 B;\n"},
        {{""}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.interface.outputs, c.outputs);
        EXPECT_EQ(c.interface.inputs, c.inputs);
    }
    EXPECT_EQ(convertToGeometryShaderInputs(""), "");
    // A geometry shader sees the vertices of a primitive together, so its inputs are arrays. The
    // brackets go before the semicolon and a qualifier stays in front: "in vec3 A;" becomes "in
    // vec3 A[];".
    EXPECT_EQ(convertToGeometryShaderInputs("in vec3 A;\nflat in  vec3 P0;\n"), "in vec3 A[];\nflat in  vec3 P0[];\n");
}

// A pass that keeps every default but the two a concrete pass must give.
class PlainPass : public DefaultRenderPass {
public:
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<EmptyPassParams>(); }
    std::uint8_t layerId() const override { return 3; }
};

TEST(RenderPassTexts, DefaultPassStagesAreTheHeadersAndDefaults)
{
    PlainPass pass;
    EXPECT_EQ(pass.vertexInputs(), "layout(location = 0) in vec3 in_Position;\n");
    const std::vector<PassShaderStage> stages = pass.pipelineStageDescriptors();
    // Without a geometry shader the list has two entries rather than an empty middle stage. The
    // fatal assertion guards the indexing below.
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].stage, RenderShaderStageFlagsEnum::VertexBit);
    EXPECT_EQ(stages[1].stage, RenderShaderStageFlagsEnum::FragmentBit);
    // Extension lines (none here) stand right after the version line; an empty line each for the
    // extensions' remainder and the material block.
    const std::string& version = DefaultShaderLibrary::version;
    // The header is cut behind the version line to mark where extension lines would go; with none,
    // the two parts join up to the plain header again. The optional pieces are empty too, yet
    // their separating newlines remain, which explains the runs of blank lines.
    EXPECT_EQ(stages[0].text, version + DefaultShader::vertexShaderHeader.substr(version.size())
                                  + "\n\n\nlayout(location = 0) in vec3 in_Position;\n\n\n"
                                    "out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };\n"
                                  + DefaultShader::defaultVertexShader.text);
    // The default fragment shader writes a constant grey and reads no inputs, so it does not
    // depend on what the vertex stage declares.
    EXPECT_EQ(stages[1].text, DefaultShader::fragmentShaderHeader + "\n\n\n\nlayout(location = 0) out vec4 FragColor;\n"
                                  "void main() { FragColor = vec4(0.5, 0.5, 0.5, 1.0); }");
    // The device gets the text's length without its terminating NUL.
    const RenderShaderModuleDesc desc = stages[1].desc();
    EXPECT_EQ(desc.sourceSize, stages[1].text.size());
    EXPECT_EQ(desc.source[desc.sourceSize], '\0');
    EXPECT_EQ(pass.layer(), 3);
    // One input, because the position is present even when a pass asks for no further attributes.
    EXPECT_EQ(pass.pipelineVertexInputStateDesc().inputs.size(), 1u);
    EXPECT_EQ(pass.pipelineVertexInputAssemblyStateDesc().topology, RenderPrimitiveTopologyEnum::TriangleList);
}

template <bool Normals, bool Colors, bool Texcrds>
class LayoutPass : public PlainPass {
public:
    // MeshInfo takes the colour switch before the normal switch, the reverse of the template's
    // order. LayoutPass<true, false, false> therefore calls MeshInfo(false, true, false, false)
    // and means positions with normals. Changing one of the two orders alone would exchange the
    // attributes without a compile error, since both are bool.
    MeshInfo meshInfo() const override { return MeshInfo(Colors, Normals, Texcrds, false); }
};

TEST(RenderPassTexts, AttributesTakeLocationsInOrderAndFixedBindings)
{
    struct Case {
        std::unique_ptr<RenderPass> pass;
        const char* inputs;
        std::vector<std::uint32_t> bindings;
    };
    // Locations are handed out without gaps, while a binding belongs to the kind of attribute:
    // position 0, normal 1, colour 2, texture coordinate 3. With texture coordinates alone,
    // in_TexCoord takes location 1 but keeps binding 3.
    Case cases[] = {
        {std::make_unique<LayoutPass<true, false, false>>(),
         "layout(location = 0) in vec3 in_Position;\nlayout(location = 1) in vec3 in_Normal;\n", {0, 1}},
        {std::make_unique<LayoutPass<true, true, false>>(),
         "layout(location = 0) in vec3 in_Position;\nlayout(location = 1) in vec3 in_Normal;\n"
         "layout(location = 2) in vec3 in_Color;\n",
         {0, 1, 2}},
        {std::make_unique<LayoutPass<false, false, true>>(),
         "layout(location = 0) in vec3 in_Position;\nlayout(location = 1) in vec2 in_TexCoord;\n", {0, 3}},
        {std::make_unique<LayoutPass<true, true, true>>(),
         "layout(location = 0) in vec3 in_Position;\nlayout(location = 1) in vec3 in_Normal;\n"
         "layout(location = 2) in vec3 in_Color;\nlayout(location = 3) in vec2 in_TexCoord;\n",
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pass->vertexInputs(), c.inputs);
        const auto inputs = c.pass->pipelineVertexInputStateDesc().inputs;
        // The loop indexes both lists by the size of one, so a length mismatch has to end the test
        // here.
        ASSERT_EQ(inputs.size(), c.bindings.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // The location equals the entry's index, which ties the descriptor to the
            // layout(location = i) lines of the text.
            EXPECT_EQ(inputs[i].locationIndex, i);
            EXPECT_EQ(inputs[i].bindingIndex, c.bindings[i]);
            EXPECT_EQ(inputs[i].stride, 0u);
        }
    }
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // arguments. With colours as the sole extra, entry 1 is the colour and not the normal.
    EXPECT_EQ((LayoutPass<false, true, false>().pipelineVertexInputStateDesc().inputs[1].format),
              RenderVertexFormatEnum(23));
}

// Fills the optional pieces so that their places in the text can be found. The two interfaces use
// different names, Position and GeometryPosition, so a match in the fragment text tells which
// stage feeds it.
class GeometryPass : public PlainPass {
public:
    ShaderSource materialUniforms() const override { return "vec4 Color;"; }
    ShaderInterface vertexShaderOutputs() const override { return {"vec3 Position", "flat int Id"}; }
    ShaderSource geometryShader() const override { return "void main() {}"; }
    ShaderInterface geometryShaderOutputs() const override { return {"vec3 GeometryPosition"}; }
    ShaderSource fragmentShaderExtensions() const override
    {
        // One piece with two kinds of line: the #extension directive has to move to the top of the
        // shader, the #define does not.
        return "#extension GL_ARB_sample_shading : enable\n#define WIDE 1\n";
    }
};

TEST(RenderPassTexts, GeometryStageSitsBetweenAndFeedsTheFragmentStage)
{
    const std::vector<PassShaderStage> stages = GeometryPass().pipelineStageDescriptors();
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0].stage, RenderShaderStageFlagsEnum::VertexBit);
    EXPECT_EQ(stages[1].stage, RenderShaderStageFlagsEnum::GeometryBit);
    EXPECT_EQ(stages[2].stage, RenderShaderStageFlagsEnum::FragmentBit);
    // The leading newline in the searched text ties the match to the start of a line.
    EXPECT_NE(stages[0].text.find("\nout vec3 Position;\nflat out  int Id;\n"), std::string::npos);
    // What the vertex stage writes, the geometry stage reads as arrays with one element per
    // vertex; its own outputs follow after a blank line.
    EXPECT_NE(stages[1].text.find("\nin vec3 Position[];\nflat in  int Id[];\n\nout vec3 GeometryPosition;\n"),
              std::string::npos);
    EXPECT_NE(stages[2].text.find("\nin vec3 GeometryPosition;\n"), std::string::npos);
    // Once a geometry stage exists, the vertex outputs no longer go to the fragment stage. Id ends
    // at the geometry stage here, because geometryShaderOutputs() does not list it; a pass has to
    // list again whatever its fragment shader reads.
    EXPECT_EQ(stages[2].text.find("in vec3 Position;"), std::string::npos);
    for (const PassShaderStage& stage : stages)
        EXPECT_NE(stage.text.find("layout(std140) uniform MaterialUniforms {\nvec4 Color;\n};\n"), std::string::npos);
    // The #extension line follows the version line at once; the rest of the piece stays in place.
    const std::string& fragment = stages[2].text;
    // rfind with position 0 can match only at the very start, so this is a prefix test. The
    // version text ends in a newline, which puts the directive on its own line. GLSL wants
    // #extension ahead of non-preprocessor text, hence its place before "struct Light", where the
    // uniforms begin.
    EXPECT_EQ(fragment.rfind(DefaultShaderLibrary::version + "#extension GL_ARB_sample_shading : enable\nstruct Light", 0),
              0u);
    EXPECT_NE(fragment.find("animated_pattern_stripes"), std::string::npos);
    // The macro comes after the header's functions, so it can affect the pass's own code but not
    // theirs.
    EXPECT_GT(fragment.find("#define WIDE 1"), fragment.find("animated_pattern_stripes"));
}

class TransparentPass : public DefaultTransparentPass {
public:
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<EmptyPassParams>(); }
    std::uint8_t layerId() const override { return 21; }
};

TEST(RenderPassTexts, TransparentPassWritesWeightedSums)
{
    TransparentPass pass;
    EXPECT_EQ(pass.passType(), PassType::Transparent);
    // With alpha 0.5 and depth 0.9 the product is 3e3 * 0.1 * 0.1 * 0.1 = 3, the weight 1.5, and
    // TransparencyBufferB receives 0.75. At depth 0.99 the product is 0.003, so the floor of 1e-2
    // takes over and the weight is 0.005; distant surfaces thus keep a share in the sums.
    EXPECT_NE(pass.fragmentOutputs().text.find(
                  "float weight = outColor.a * max(1e-2, 3e3 * (1 - gl_FragCoord.z) * (1 - gl_FragCoord.z) * "
                  "(1 - gl_FragCoord.z)); TransparencyBufferA = vec4(outColor.rgb * outColor.a * weight, outColor.a); "
                  "TransparencyBufferB = outColor.a * weight; FragColor = vec4(0.0, 0.0, 0.0, 0.0);"),
              std::string::npos);
    const RenderPipelineColorBlendStateDesc blend = pass.pipelineColorBlendStateDesc();
    ASSERT_EQ(blend.blendStates.size(), 1u);
    const auto& state = blend.blendStates[0];
    EXPECT_TRUE(state.blendEnable);
    // Factors of One on both sides keep a running sum of the weighted colours, whose value does
    // not depend on the order in which surfaces are drawn.
    EXPECT_EQ(state.srcColorBlendFactor, RenderBlendFactorEnum::One);
    EXPECT_EQ(state.dstColorBlendFactor, RenderBlendFactorEnum::One);
    EXPECT_EQ(state.srcAlphaBlendFactor, RenderBlendFactorEnum::Zero);
    EXPECT_EQ(static_cast<int>(state.dstAlphaBlendFactor), 7);
    EXPECT_EQ(blend.logicOp, RenderLogicOpEnum::Copy);
}

TEST(RenderPassTexts, PassTypesAreSingleBits)
{
    TransparentPass transparent;
    PlainPass opaque;
    EXPECT_TRUE(opaque.hasType(PassType::Opaque));
    EXPECT_FALSE(opaque.hasType(PassType::Pick));
    EXPECT_TRUE(transparent.hasType(PassType::Transparent));
    // The value 3 has two bits set. Neither pass accepts it, so combining bits is not a way to ask
    // for one type or another.
    EXPECT_FALSE(transparent.hasType(static_cast<PassType>(3)));
    EXPECT_FALSE(opaque.hasType(static_cast<PassType>(3)));
    const RenderBufferDesc entity = opaque.getRenderBufferDecriptor();
    EXPECT_EQ(entity.size, 240u);
    EXPECT_EQ(static_cast<std::uint32_t>(entity.usage), 0x1010u);
    // Sizes are rounded up to a multiple of 16: 248 becomes 256, 20 becomes 32 and 168 becomes
    // 176, while 240 is a multiple already and stays.
    EXPECT_EQ(uniformBufferSize(240), 240u);
    EXPECT_EQ(uniformBufferSize(248), 256u);
    EXPECT_EQ(uniformBufferSize(20), 32u);
    EXPECT_EQ(uniformBufferSize(4), 16u);
    EXPECT_EQ(uniformBufferSize(168), 176u);
}

} // namespace
} // namespace tarn::_3d
