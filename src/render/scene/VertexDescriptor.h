#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "render/device/RenderFormats.h"

namespace tarn::_3d {

// What one vertex layout means to the passes: the byte size of one element of each attribute,
// the GLSL type that declares it in a shader and the vertex format of the pipeline's input.
class VertexDescriptorBase {
public:
    virtual ~VertexDescriptorBase() = default;

    virtual std::int32_t positionSize() const = 0;
    virtual std::int32_t colourSize() const = 0;
    virtual std::int32_t normalSize() const = 0;
    virtual std::int32_t texSize() const = 0;
    virtual std::int32_t indexSize() const = 0;

    virtual std::string positionGLSLType() const = 0;
    virtual std::string colourGLSLType() const = 0;
    virtual std::string normalGLSLType() const = 0;
    virtual std::string texGLSLType() const = 0;
    virtual std::string indexGLSLType() const = 0;

    virtual RenderVertexFormatEnum positionVertexFormat() const = 0;
    virtual RenderVertexFormatEnum colourVertexFormat() const = 0;
    virtual RenderVertexFormatEnum normalVertexFormat() const = 0;
    virtual RenderVertexFormatEnum texVertexFormat() const = 0;
    virtual RenderVertexFormatEnum indexVertexFormat() const = 0;
};

// The answers for one element type; only the types of the program's layouts have them.
template <typename Element>
struct VertexElementTraits;

template <>
struct VertexElementTraits<std::array<float, 3>> {
    static constexpr std::int32_t size = 12;
    static constexpr const char* glslType = "vec3";
    static constexpr RenderVertexFormatEnum format = RenderVertexFormatEnum::R32G32B32Sfloat;
};

// Read by shaders normalised to 0..1.
template <>
struct VertexElementTraits<std::array<unsigned char, 3>> {
    static constexpr std::int32_t size = 3;
    static constexpr const char* glslType = "vec3";
    static constexpr RenderVertexFormatEnum format = RenderVertexFormatEnum::R8G8B8Unorm;
};

template <>
struct VertexElementTraits<std::array<float, 2>> {
    static constexpr std::int32_t size = 8;
    static constexpr const char* glslType = "vec2";
    static constexpr RenderVertexFormatEnum format = RenderVertexFormatEnum::R32G32Sfloat;
};

template <>
struct VertexElementTraits<std::array<float, 4>> {
    static constexpr std::int32_t size = 16;
    static constexpr const char* glslType = "vec4";
    static constexpr RenderVertexFormatEnum format = RenderVertexFormatEnum::R32G32B32A32Sfloat;
};

template <>
struct VertexElementTraits<unsigned int> {
    static constexpr std::int32_t size = 4;
    static constexpr const char* glslType = "uint";
    static constexpr RenderVertexFormatEnum format = RenderVertexFormatEnum::R32Uint;
};

// A layout of five element types: position, colour, normal, texture coordinate, index.
template <typename Position, typename Colour, typename Normal, typename TexCoord, typename Index>
class VertexDescriptor : public VertexDescriptorBase {
public:
    std::int32_t positionSize() const override { return VertexElementTraits<Position>::size; }
    std::int32_t colourSize() const override { return VertexElementTraits<Colour>::size; }
    std::int32_t normalSize() const override { return VertexElementTraits<Normal>::size; }
    std::int32_t texSize() const override { return VertexElementTraits<TexCoord>::size; }
    std::int32_t indexSize() const override { return VertexElementTraits<Index>::size; }

    std::string positionGLSLType() const override { return VertexElementTraits<Position>::glslType; }
    std::string colourGLSLType() const override { return VertexElementTraits<Colour>::glslType; }
    std::string normalGLSLType() const override { return VertexElementTraits<Normal>::glslType; }
    std::string texGLSLType() const override { return VertexElementTraits<TexCoord>::glslType; }
    std::string indexGLSLType() const override { return VertexElementTraits<Index>::glslType; }

    RenderVertexFormatEnum positionVertexFormat() const override { return VertexElementTraits<Position>::format; }
    RenderVertexFormatEnum colourVertexFormat() const override { return VertexElementTraits<Colour>::format; }
    RenderVertexFormatEnum normalVertexFormat() const override { return VertexElementTraits<Normal>::format; }
    RenderVertexFormatEnum texVertexFormat() const override { return VertexElementTraits<TexCoord>::format; }
    RenderVertexFormatEnum indexVertexFormat() const override { return VertexElementTraits<Index>::format; }
};

// The layout of the model, primitive and overlay meshes.
using StandardVertexDescriptor = VertexDescriptor<std::array<float, 3>, std::array<unsigned char, 3>,
                                                  std::array<float, 3>, std::array<float, 2>, unsigned int>;
// The layout of the G-code meshes and their passes: four-float texture coordinates.
using WideTexCoordVertexDescriptor = VertexDescriptor<std::array<float, 3>, std::array<unsigned char, 3>,
                                                      std::array<float, 3>, std::array<float, 4>, unsigned int>;

} // namespace tarn::_3d
