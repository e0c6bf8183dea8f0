#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// The shader library: the texts every GLSL stage of the renderer starts with (version line,
// camera and per-entity uniform blocks, utility functions) and the defaults of a pass's pieces.
// All texts are constants, made once before any pass asks for them; any thread may read them.
namespace tarn::_3d {

// A piece of GLSL; an empty text means the piece is absent.
struct ShaderSource {
    std::string text;

    ShaderSource() = default;
    ShaderSource(std::string source) : text(std::move(source)) {}
    ShaderSource(const char* source) : text(source) {}

    bool empty() const { return text.empty(); }
};

// The declarations that connect one stage to the next, as the producing stage writes them
// ("out ...;") and as the consuming one reads them ("in ...;"), one line each. An interpolation
// qualifier (flat, noperspective, smooth) stays in front.
struct ShaderInterface {
    std::string outputs;
    std::string inputs;

    ShaderInterface(std::initializer_list<std::string> declarations);
};

namespace DefaultShaderLibrary {
extern const std::string version;
extern const std::string uniforms;
extern const std::string common;
extern const std::string lighting;
extern const std::string matcap;
extern const std::string animated_patterns;
extern const std::string vertexCommon;
extern const std::string fragmentCommon;

extern const std::string commonHeader;
extern const std::string vertexHeader;
extern const std::string geomertyHeader;
extern const std::string fragmentHeader;
} // namespace DefaultShaderLibrary

namespace DefaultShader {
extern const std::string commonShaderHeader;
extern const std::string vertexShaderHeader;
extern const std::string geometryShaderHeader;
extern const std::string fragmentShaderHeader;

extern const ShaderSource emptyGeometryShader;
extern const ShaderInterface emptyGeometryShaderOutputs;
extern const ShaderSource emptyMaterialUniforms;
extern const ShaderSource defaultVertexShader;
extern const ShaderSource defaultPerVertexOutputs;
extern const ShaderInterface emptyVertexShaderOutputs;
extern const ShaderSource defaultFragmentShader;
extern const ShaderSource defaultFragmentOutputs;

// The pass's material declarations as the MaterialUniforms block (std140, binding 2); empty for
// no declarations.
ShaderSource wrapMaterialUniforms(const ShaderSource& declarations);
} // namespace DefaultShader

} // namespace tarn::_3d
