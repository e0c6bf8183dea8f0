/*
 * Holds GLSL fragments as strings and joins them into one header per shader stage, next to
 * fallback shader bodies and two helpers that generate declarations. The fragments build on each
 * other by GLSL name: the lighting functions read Light and ViewMatrix, and the depth shifts read
 * ProjectionMatrix, so the uniform blocks have to come earlier in the joined text. The constants
 * also depend on each other in C++, since namespace-scope strings in one source file are
 * initialised from top to bottom.
 */
#include "render/scene/shaders/ShaderLibrary.h"

namespace tarn::_3d {

// Splits off the first word of each declaration, because an interpolation qualifier has to precede
// "out" or "in". For example "flat uvec2 id" gives the word "flat" and the rest " uvec2 id", hence
// "flat out  uvec2 id;" and "flat in  uvec2 id;", while "vec3 color" becomes "out vec3 color;" and
// "in vec3 color;".
ShaderInterface::ShaderInterface(std::initializer_list<std::string> declarations)
{
    for (const std::string& declaration : declarations) {
        if (declaration.empty())
            continue;
        const std::size_t start = declaration.find_first_not_of(" \t\n");
        const std::size_t end = start == std::string::npos ? std::string::npos
                                                           : declaration.find_first_of(" \t\n", start);
        const std::string word = start == std::string::npos ? std::string()
                                                            : declaration.substr(start, end - start);
        if (word == "flat" || word == "noperspective" || word == "smooth") {
            // The rest keeps its leading whitespace; the npos test is needed because substr(npos)
            // throws std::out_of_range.
            const std::string rest = end == std::string::npos ? std::string() : declaration.substr(end);
            outputs += word + " out " + rest + ";\n";
            inputs += word + " in " + rest + ";\n";
        } else {
            outputs += "out " + declaration + ";\n";
            inputs += "in " + declaration + ";\n";
        }
    }
}

namespace DefaultShaderLibrary {

// The newline at the end closes the directive; without it the uniform declarations would land on
// the #version line.
const std::string version = "\n #version 400 core \n";

// Member order fixes the std140 offsets the uploaded bytes must match. In CameraUniforms,
// CameraPosition starts at 208 and TimeInSeconds fills the four bytes after it at 220; in
// ModelUniforms, NormalMatrix takes three 16-byte columns from 192, which puts ModelID at 240.
const std::string uniforms =
    "struct Light { vec4 Position; vec4 Color; }; "
    "layout(std140) uniform CameraUniforms { mat4 ViewMatrix; mat4 ProjectionMatrix; mat4 ViewProjectionMatrix; "
    "vec4 Viewport; vec3 CameraPosition; float TimeInSeconds; }; "
    "layout(std140) uniform ModelUniforms { mat4 ModelMatrix; mat4 ModelViewMatrix; mat4 ModelViewProjectionMatrix; "
    "mat3 NormalMatrix; uvec2 ModelID; };";

const std::string common =
    " float depthRangeNear() { return gl_DepthRange.diff > 0.0 ? gl_DepthRange.near : 0.0; }"
    " float depthRangeFar() { return gl_DepthRange.diff > 0.0 ? gl_DepthRange.far : 1.0; }"
    " float depthRangeDiff() { return gl_DepthRange.diff > 0.0 ? gl_DepthRange.diff : 1.0; }"
    " vec3 normalToColor(vec3 n) { return n * 0.5 + 0.5; }";

const std::string lighting =
    " float lambert_diffuse(vec3 n, vec3 l) { return max(dot(l, n), 0.0); }"
    " float blinn_specular(vec3 n, vec3 v, vec3 l, float shininess) {"
    " return pow(max(dot(reflect(-l, n), v), 0.0), 32.0); }"
    " vec3 calcLight(in vec3 n, in vec3 v, in Light light, vec3 frag_position, vec3 color, float roughness) {"
    " vec4 p = ViewMatrix * light.Position;"
    " vec3 l = light.Position.w == 1.0 ? normalize(p.xyz - frag_position.xyz) : normalize(p.xyz);"
    " vec3 intensity = light.Color.rgb;"
    " return lambert_diffuse(n, l) * color * intensity + vec3(0.1 * blinn_specular(n, v, l, 1.0 - roughness)); }"
    " vec3 ambientLight(vec3 color, vec3 ambient_light) { return color * ambient_light; }";

// Here v runs from the eye to the surface, the reverse of calcLight. With v = (0, 0, -1) and n =
// (0, 0, 1), w is (0, 0, 1) and m is 4, which samples the texture centre (0.5, 0.5).
const std::string matcap =
    " vec2 matcap_coords(vec3 v, vec3 n) { vec3 w = reflect(v, n);"
    " float m = 2.0 * length(vec3(w.x, w.y, w.z + 1.0)); return vec2(w.x / m + 0.5, 0.5 - w.y / m); }"
    " vec3 matcap(vec3 color, sampler2D matcap_texture, vec3 v, vec3 n) {"
    " return color * texture(matcap_texture, matcap_coords(v, n)).rgb; }";

// Rounding each fract gives 0 or 1, and the parity of the sum picks the colour: (0.2, 0.7, 0.6)
// rounds to 0 + 1 + 1 = 2, so color is used.
const std::string animated_patterns =
    " vec3 animated_pattern_cubes(float time_in_s, vec3 color, vec3 secondary_color, vec3 position,"
    " float speed_factor, float density) { float speed = time_in_s * speed_factor;"
    " vec3 vv = fract(position * density + vec3(speed, -2.0 * speed, 3.0 * speed));"
    " float pattern = mod(floor(vv.x + 0.5) + floor(vv.y + 0.5) + floor(vv.z + 0.5), 2.0);"
    " return mix(color, secondary_color, pattern); }"
    " vec3 animated_pattern_stripes(float time_in_s, vec3 color, vec3 secondary_color, vec3 position,"
    " float speed_factor, float density, vec3 normal) { float speed = time_in_s * speed_factor;"
    " float vv = dot(position, normalize(normal)) * density - speed; float pattern = floor(fract(vv) + 0.5);"
    " return mix(color, secondary_color, pattern); }";

// ProjectionMatrix[2][3] is -1.0 for a perspective projection, where the later division by w
// shrinks the shift: 0.01 at w = 10 moves depth by 0.001. Otherwise the smaller shift applies.
const std::string vertexCommon =
    " vec4 shiftCloserToCamera(vec4 projectedPosition) {"
    " float shift = ProjectionMatrix[2][3] == -1.0 ? 0.01 : 0.00001;"
    " return vec4(projectedPosition.xy, projectedPosition.z - shift, projectedPosition.w); }"
    " vec4 shiftFurtherFromCamera(vec4 projectedPosition) {"
    " float shift = ProjectionMatrix[2][3] == -1.0 ? 0.01 : 0.00001;"
    " return vec4(projectedPosition.xy, projectedPosition.z + shift, projectedPosition.w); }";

// dFdx and dFdy exist in the fragment stage only, which keeps these helpers out of the common
// header.
const std::string fragmentCommon =
    " vec3 normal(vec3 x) { return normalize(cross(dFdx(x), dFdy(x))); }"
    // A zero normal is a flat face's (a mesh drawn without normals): its own normal is the slope of
    // its view position, turned to the side its corners face, and mirrored with a mirroring model.
    " vec3 shadingNormal(vec3 interpolated, vec3 viewPosition) { vec3 face = normal(viewPosition);"
    " if (dot(interpolated, interpolated) > 0.0) return normalize(interpolated);"
    " float turn = determinant(mat3(ModelViewMatrix)) < 0.0 ? -1.0 : 1.0;"
    " return (gl_FrontFacing ? face : -face) * turn; }";

// These joins must stay below the fragments they read, or they would copy strings not yet
// constructed.
const std::string commonHeader = version + uniforms + common;
const std::string vertexHeader = commonHeader + vertexCommon;
const std::string geomertyHeader = commonHeader;
const std::string fragmentHeader = commonHeader + fragmentCommon + lighting + matcap + animated_patterns;

} // namespace DefaultShaderLibrary

namespace DefaultShader {

const std::string commonShaderHeader = DefaultShaderLibrary::commonHeader;
const std::string vertexShaderHeader = DefaultShaderLibrary::vertexHeader;
const std::string geometryShaderHeader = DefaultShaderLibrary::geomertyHeader;
const std::string fragmentShaderHeader = DefaultShaderLibrary::fragmentHeader;

const ShaderSource emptyGeometryShader;
const ShaderInterface emptyGeometryShaderOutputs{""};
const ShaderSource emptyMaterialUniforms;
// Relies on ModelViewProjectionMatrix from the uniform text and on an in_Position input declared
// ahead of it.
const ShaderSource defaultVertexShader =
    "void main() { vec4 Position4 = vec4(in_Position, 1.0); gl_Position = ModelViewProjectionMatrix * Position4; }";
const ShaderSource defaultPerVertexOutputs = "out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };";
const ShaderInterface emptyVertexShaderOutputs{""};
// FragColor is declared by defaultFragmentOutputs, so this body needs that text, or another
// declaration of the name, before it.
const ShaderSource defaultFragmentShader = "void main() { FragColor = vec4(0.5, 0.5, 0.5, 1.0); }";
const ShaderSource defaultFragmentOutputs = "layout(location = 0) out vec4 FragColor;";

ShaderSource wrapMaterialUniforms(const ShaderSource& declarations)
{
    // GLSL does not allow a block without members, so no declarations means no block.
    if (declarations.empty())
        return {};
    std::string text = "layout(std140) uniform MaterialUniforms {\n" + declarations.text;
    // The declarations stand on lines of their own, the closing brace on the next one.
    if (text.back() != '\n')
        text += '\n';
    // Starting on a new line keeps a trailing // comment in the declarations from swallowing the
    // brace.
    text += "};\n";
    return ShaderSource(std::move(text));
}

} // namespace DefaultShader

} // namespace tarn::_3d
