/*
 * Holds the values that the render passes hand to their shaders, one class per block. Setters go
 * through setItem() with an item's name, and each class lists its names and members in a public
 * tuple called params. Vectors of four come first and smaller items last, so the item offsets
 * equal those of std140 and only the padding at the end is missing. A new item needs a member, an
 * entry in params at the place it has in the GLSL text, and that text itself; nothing here checks
 * that they agree.
 */
#pragma once

#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/scene/params/Light.h"
#include "render/scene/params/PassParamsImpl.h"

// The parameter blocks of the passes, each with its defaults. The item lists follow the GLSL
// declarations of the blocks; every class but the G-code one is laid out without std140 padding.
namespace tarn::_3d {

// Declarations are enough: WideLinePassParams uses its Pass argument only to tell types apart and
// touches no member of it, so this header needs none of the pass headers.
class WideLinePass;
class WideLinePickPass;
class WireframePass;
class OutlinePass;

// The ground grid: tint and opacity, offset of the grid in the xz plane, cell size, axes on or off.
// Declared by its pass as "vec4 Color; vec2 Offset; float GridSize; int Axis;" (32 bytes).
class PlanePassParams : public PassParamsImpl<PlanePassParams> {
public:
    // Refers to the member itself, as the other getters returning references do: it shows later
    // changes and must not outlive the object. Copy the value to keep it.
    const glm::vec4& color() const { return mColor; }
    void setColor(const glm::vec4& color) { setItem("Color", color); }
    const glm::vec2& offset() const { return mOffset; }
    void setOffset(const glm::vec2& offset) { setItem("Offset", offset); }
    float gridSize() const { return mGridSize; }
    void setGridSize(float size) { setItem("GridSize", size); }
    bool axis() const { return mAxis != 0; }
    // Stored as the int the shader declares, so the flag is turned into 1 or 0 here and back into
    // a bool by axis().
    void setAxis(bool axis) { setItem("Axis", axis ? 1 : 0); }

private:
    glm::vec4 mColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 mOffset{0.0f, 0.0f};
    float mGridSize = 100.0f;
    int mAxis = 1;

public:
    // Stands below the members because an initialiser in the class body can name only what is
    // already declared. Tightly packed in this order, the items start at bytes 0, 16, 24 and 28
    // and end at 32.
    static constexpr auto params =
        std::make_tuple(std::pair{"Color", &PlanePassParams::mColor}, std::pair{"Offset", &PlanePassParams::mOffset},
                        std::pair{"GridSize", &PlanePassParams::mGridSize}, std::pair{"Axis", &PlanePassParams::mAxis});
};

// The block of passes without material values (4 bytes, read by no shader).
class EmptyPassParams : public PassParamsImpl<EmptyPassParams> {
private:
    // A placeholder that gives the block one item. It counts 4 bytes, the size of a GLSL bool,
    // although a C++ bool is usually a single byte.
    bool mNothing = false;

public:
    static constexpr auto params = std::make_tuple(std::pair{"Nothing", &EmptyPassParams::mNothing});
};

// The shaded models: ambient light, three lights, colour, the brush highlight (off while its
// radius is 0) and the roughness (168 bytes).
class ModelPassParams : public PassParamsImpl<ModelPassParams> {
public:
    static std::string materialUniforms()
    {
        // Uses the GLSL struct Light without declaring it, so the shader source has to declare it
        // before this text.
        return "vec4 AmbientLight; Light LightSource[3]; vec4 Color; vec4 BrushColor; vec4 BrushPosition; "
               "float BrushRadius; float Roughness;";
    }

    const glm::vec4& ambientLight() const { return mAmbientLight; }
    void setAmbientLight(const glm::vec4& light) { setItem("AmbientLight", light); }
    const Light& light0() const { return mLight0; }
    const Light& light1() const { return mLight1; }
    const Light& light2() const { return mLight2; }
    // Replaces position and colour together. To change one of them, copy light0(), alter the copy
    // and set it again. The name "Light[0]" is the key in params, not the GLSL name, which is
    // LightSource.
    void setLight0(const Light& light) { setItem("Light[0]", light); }
    void setLight1(const Light& light) { setItem("Light[1]", light); }
    void setLight2(const Light& light) { setItem("Light[2]", light); }
    const glm::vec4& color() const { return mColor; }
    void setColor(const glm::vec4& color) { setItem("Color", color); }
    const glm::vec4& brushColor() const { return mBrushColor; }
    void setBrushColor(const glm::vec4& color) { setItem("BrushColor", color); }
    // Returned by value, unlike its neighbours, because the stored vec4 loses its w on the way
    // out; setBrushPosition() puts a w of 1 back.
    glm::vec3 brushPosition() const { return glm::vec3(mBrushPosition); }
    void setBrushPosition(const glm::vec3& position) { setItem("BrushPosition", glm::vec4(position, 1.0f)); }
    float brushRadius() const { return mBrushRadius; }
    void setBrushRadius(float radius) { setItem("BrushRadius", radius); }
    float roughness() const { return mRoughness; }
    void setRoughness(float roughness) { setItem("Roughness", roughness); }

private:
    glm::vec4 mAmbientLight{0.1f, 0.1f, 0.1f, 1.0f};
    // The three default lights are easy to tell apart: red on the x axis, green on y, blue on z,
    // all at distance 100 with w = 0.
    Light mLight0{{100.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};
    Light mLight1{{0.0f, 100.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    Light mLight2{{0.0f, 0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    glm::vec4 mColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 mBrushColor{1.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 mBrushPosition{0.0f, 0.0f, 0.0f, 1.0f};
    float mBrushRadius = 0.0f;
    float mRoughness = 0.0f;

public:
    // The three lights must stay next to each other and in order, as they fill one GLSL array with
    // 32 bytes per element: they start at 16, 48 and 80. Color follows at 112, the brush vectors
    // at 128 and 144, BrushRadius at 160 and Roughness at 164, which gives the end at 168.
    static constexpr auto params = std::make_tuple(
        std::pair{"AmbientLight", &ModelPassParams::mAmbientLight}, std::pair{"Light[0]", &ModelPassParams::mLight0},
        std::pair{"Light[1]", &ModelPassParams::mLight1}, std::pair{"Light[2]", &ModelPassParams::mLight2},
        std::pair{"Color", &ModelPassParams::mColor}, std::pair{"BrushColor", &ModelPassParams::mBrushColor},
        std::pair{"BrushPosition", &ModelPassParams::mBrushPosition},
        std::pair{"BrushRadius", &ModelPassParams::mBrushRadius}, std::pair{"Roughness", &ModelPassParams::mRoughness});
};

// The view cube: its colour and the face to highlight (the red channel of the face's vertex
// colour; -1 matches none) (20 bytes).
class ViewCubePassParams : public PassParamsImpl<ViewCubePassParams> {
public:
    static std::string materialUniforms() { return "vec4 Color; float HighlightedFace;"; }

    const glm::vec4& color() const { return mColor; }
    void setColor(const glm::vec4& color) { setItem("Color", color); }
    float highlightedFace() const { return mHighlightedFace; }
    void setHighlightedFace(float face) { setItem("HighlightedFace", face); }

private:
    glm::vec4 mColor{0.0f, 0.0f, 0.0f, 1.0f};
    float mHighlightedFace = -1.0f;

public:
    // The float follows the colour at byte 16 and the block ends at 20; std140 would round that up
    // to 32.
    static constexpr auto params = std::make_tuple(std::pair{"Color", &ViewCubePassParams::mColor},
                                                   std::pair{"HighlightedFace", &ViewCubePassParams::mHighlightedFace});
};

// Wide lines of a pixel width, one class per wide-line pass type. Declared by the passes as
// "vec4 Color; float LineWidth;" (20 bytes).
template <typename Pass>
class WideLinePassParams : public PassParamsImpl<WideLinePassParams<Pass>> {
private:
    // The base class depends on Pass, so a method added here has to call this->setItem(); the
    // plain name used in the other classes would not be found.
    glm::vec4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mLineWidth = 1.0f;

public:
    // Inside the template the bare class name means the instance for the current Pass, so the
    // member pointers of two pass types are different types and do not mix.
    static constexpr auto params = std::make_tuple(std::pair{"Color", &WideLinePassParams::mColor},
                                                   std::pair{"LineWidth", &WideLinePassParams::mLineWidth});
};

// A single colour (16 bytes).
class ColorOnlyPassParams : public PassParamsImpl<ColorOnlyPassParams> {
public:
    // The text has to declare exactly what params lists, here one vec4.
    static std::string materialUniforms() { return "vec4 Color;"; }

    const glm::vec4& color() const { return mColor; }
    void setColor(const glm::vec4& color) { setItem("Color", color); }

private:
    glm::vec4 mColor{0.0f, 0.0f, 0.0f, 1.0f};

public:
    static constexpr auto params = std::make_tuple(std::pair{"Color", &ColorOnlyPassParams::mColor});
};

// The colour of a gizmo part; declared by its pass as "vec4 Color;" (16 bytes).
class GizmoPassParams : public PassParamsImpl<GizmoPassParams> {
public:
    // The same content as ColorOnlyPassParams but a type of its own, and without a
    // materialUniforms() because its pass holds the declaration.
    const glm::vec4& color() const { return mColor; }
    void setColor(const glm::vec4& color) { setItem("Color", color); }

private:
    glm::vec4 mColor{0.0f, 0.0f, 0.0f, 1.0f};

public:
    static constexpr auto params = std::make_tuple(std::pair{"Color", &GizmoPassParams::mColor});
};

// The filled share of a gizmo's dial; declared by its pass as "float Percentage;" (4 bytes).
class DialerPassParams : public PassParamsImpl<DialerPassParams> {
public:
    float percentage() const { return mPercentage; }
    // Clamped into 0..1 (a NaN passes unchanged).
    void setPercentage(float percentage)
    {
        // Both comparisons are false for a NaN, which is how it gets through. Otherwise -0.25 is
        // stored as 0 and 1.75 as 1, so percentage() may differ from the value passed in.
        float value = 0.0f > percentage ? 0.0f : percentage;
        value = 1.0f < value ? 1.0f : value;
        setItem("Percentage", value);
    }

private:
    float mPercentage = 0.0f;

public:
    static constexpr auto params = std::make_tuple(std::pair{"Percentage", &DialerPassParams::mPercentage});
};

// The model passes that cut at a height: fragments above MaxHeight are discarded or capped
// (136 bytes).
class SLSModelPassParams : public PassParamsImpl<SLSModelPassParams> {
public:
    static std::string materialUniforms()
    {
        // Matches ModelPassParams up to and including Color, the first 128 bytes; after that
        // Roughness takes the place where the other block has BrushColor, so the two blocks are
        // not interchangeable.
        return "vec4 AmbientLight; Light LightSource[3]; vec4 Color; float Roughness; float MaxHeight;";
    }

    const glm::vec4& ambientLight() const { return mAmbientLight; }
    void setAmbientLight(const glm::vec4& light) { setItem("AmbientLight", light); }
    const Light& light0() const { return mLight0; }
    const Light& light1() const { return mLight1; }
    const Light& light2() const { return mLight2; }
    void setLight0(const Light& light) { setItem("Light[0]", light); }
    void setLight1(const Light& light) { setItem("Light[1]", light); }
    void setLight2(const Light& light) { setItem("Light[2]", light); }
    const glm::vec4& color() const { return mColor; }
    void setColor(const glm::vec4& color) { setItem("Color", color); }
    float roughness() const { return mRoughness; }
    void setRoughness(float roughness) { setItem("Roughness", roughness); }

private:
    float maxHeight() const { return mMaxHeight; }
    void setMaxHeight(float height) { setItem("MaxHeight", height); }

    // The defaults down to mRoughness repeat those of ModelPassParams but are separate copies:
    // changing them there does not change them here.
    glm::vec4 mAmbientLight{0.1f, 0.1f, 0.1f, 1.0f};
    Light mLight0{{100.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};
    Light mLight1{{0.0f, 100.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    Light mLight2{{0.0f, 0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    glm::vec4 mColor{0.5f, 0.5f, 0.5f, 1.0f};
    float mRoughness = 0.0f;
    // The largest finite float: no finite height lies above it, so by default the cut removes
    // nothing.
    float mMaxHeight = std::numeric_limits<float>::max();

public:
    // Offsets 0 for the ambient light, 16, 48 and 80 for the lights, 112 for the colour, then 128
    // and 132 for the two floats, ending at 136.
    static constexpr auto params = std::make_tuple(
        std::pair{"AmbientLight", &SLSModelPassParams::mAmbientLight},
        std::pair{"Light[0]", &SLSModelPassParams::mLight0}, std::pair{"Light[1]", &SLSModelPassParams::mLight1},
        std::pair{"Light[2]", &SLSModelPassParams::mLight2}, std::pair{"Color", &SLSModelPassParams::mColor},
        std::pair{"Roughness", &SLSModelPassParams::mRoughness}, std::pair{"MaxHeight", &SLSModelPassParams::mMaxHeight});
};

// The animated two-colour patterns (cubes, stripes) (88 bytes).
class PatternPassParams : public PassParamsImpl<PatternPassParams> {
public:
    static std::string materialUniforms()
    {
        return "vec4 AmbientLight; vec4 Color; vec4 SecondaryColor; vec4 PatternNormal; vec4 BoundingOrigin; "
               "float BoundingRadius; float PatternDensity;";
    }

private:
    glm::vec4 mAmbientLight{0.1f, 0.1f, 0.1f, 1.0f};
    glm::vec4 mColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 mSecondaryColor{0.1f, 0.1f, 0.1f, 1.0f};
    // The normal and the origin are held as vec4 with w = 1, which keeps the five vectors 16 bytes
    // apart; a vec3 would bring in alignment rules that differ between packed and std140 layouts.
    glm::vec4 mPatternNormal{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 mBoundingOrigin{0.0f, 0.0f, 0.0f, 1.0f};
    float mBoundingRadius = 1.0f;
    float mPatternDensity = 10.0f;

public:
    // Five vectors take 80 bytes, the two floats start at 80 and 84, and the block ends at 88.
    static constexpr auto params = std::make_tuple(
        std::pair{"AmbientLight", &PatternPassParams::mAmbientLight}, std::pair{"Color", &PatternPassParams::mColor},
        std::pair{"SecondaryColor", &PatternPassParams::mSecondaryColor},
        std::pair{"PatternNormal", &PatternPassParams::mPatternNormal},
        std::pair{"BoundingOrigin", &PatternPassParams::mBoundingOrigin},
        std::pair{"BoundingRadius", &PatternPassParams::mBoundingRadius},
        std::pair{"PatternDensity", &PatternPassParams::mPatternDensity});
};

// Models with an axis-aligned box cut out of them (48 bytes).
class ExternalModelPassParams : public PassParamsImpl<ExternalModelPassParams> {
public:
    static std::string materialUniforms() { return "vec4 Color; vec4 AABBPosition; vec4 AABBHalfExtent;"; }

    const glm::vec4& color() const { return mColor; }
    void setColor(const glm::vec4& color) { setItem("Color", color); }
    const glm::vec4& aabbPosition() const { return mAABBPosition; }
    // Takes the whole vec4 and leaves w to the caller, unlike setBrushPosition() of
    // ModelPassParams, which fills it in. The defaults are w = 1 for the position and w = 0 for
    // the half extent.
    void setAABBPosition(const glm::vec4& position) { setItem("AABBPosition", position); }
    const glm::vec4& aabbHalfExtent() const { return mAABBHalfExtent; }
    void setAABBHalfExtent(const glm::vec4& extent) { setItem("AABBHalfExtent", extent); }

private:
    glm::vec4 mColor{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 mAABBPosition{0.0f, 0.0f, 0.0f, 1.0f};
    // Half extents of 0 describe a box without volume until the caller sets one.
    glm::vec4 mAABBHalfExtent{0.0f, 0.0f, 0.0f, 0.0f};

public:
    static constexpr auto params =
        std::make_tuple(std::pair{"Color", &ExternalModelPassParams::mColor},
                        std::pair{"AABBPosition", &ExternalModelPassParams::mAABBPosition},
                        std::pair{"AABBHalfExtent", &ExternalModelPassParams::mAABBHalfExtent});
};

} // namespace tarn::_3d
