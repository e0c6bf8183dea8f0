#pragma once

#include <climits>
#include <string>
#include <tuple>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "reflection/EnumNames.h"
#include "render/scene/params/PassParamsImpl.h"

namespace tarn::_3d {

// The block of the G-code passes (64 bytes, std140): the active vertex range of the preview's
// layer range, 64 hide bits of segment types, the travel tube radius, the contour band and its
// style, the roundness of bead tops, the world's up direction in view space and a section plane
// (carried in the block, read by no G-code shader).
class GCodePassParams : public PassParamsImpl<GCodePassParams> {
public:
    // How the contour band of a bead is marked.
    enum class ContourStyle : unsigned int {
        None = 0,
        Line = 1,
        Bevel = 2,
    };
    TARN_ENUM_NAMES_IN_CLASS(ContourStyle, {ContourStyle::None, "None"}, {ContourStyle::Line, "Line"},
                             {ContourStyle::Bevel, "Bevel"})

    static std::string materialUniforms()
    {
        return "ivec2 ActiveVertexRange; uvec2 SegHideMask; float TravelRadius; float ContourThickness; "
               "uint ContourStyle; float TopRoundness; vec3 WorldUp; bool SectionEnabled; vec3 SectionNormal; "
               "float SectionDistance;";
    }

    const std::pair<int, int>& activeVertexRange() const { return mActiveVertexRange; }
    const glm::uvec2& segHideMask() const { return mSegHideMask; }
    float travelRadius() const { return mTravelRadius; }
    float contourThickness() const { return mContourThickness; }
    float topRoundness() const { return mTopRoundness; }
    ContourStyle contourStyle() const { return static_cast<ContourStyle>(mContourStyle); }
    const glm::vec3& worldUp() const { return mWorldUp; }
    bool sectionPlaneEnabled() const { return mSectionEnabled; }
    const glm::vec3& sectionPlaneNormal() const { return mSectionNormal; }
    float sectionPlaneDistance() const { return mSectionDistance; }

    void setActiveVertexRange(const std::pair<int, int>& range) { setItem("ActiveVertexRange", range); }
    void setSegHideMask(const glm::uvec2& mask) { setItem("SegHideMask", mask); }
    void setTravelRadius(float radius) { setItem("TravelRadius", radius); }
    void setContourThickness(float thickness) { setItem("ContourThickness", thickness); }
    void setTopRoundness(float roundness) { setItem("TopRoundness", roundness); }
    void setContourStyle(ContourStyle style) { setItem("ContourStyle", static_cast<unsigned int>(style)); }
    void setWorldUp(const glm::vec3& up) { setItem("WorldUp", up); }

    // Sets or clears the hide bit of one segment type (bits 0 to 31 in x, 32 to 63 in y). A bit of
    // 64 or more logs a failed check and acts on bit (bit % 32) of x.
    void setHideBit(unsigned char bit);
    void clearHideBit(unsigned char bit);
    // Every segment active.
    void resetActiveVertexRange() { setActiveVertexRange({0, INT_MAX}); }
    // Switches the section plane on and sets it, one set() per item.
    void setSectionPlane(const glm::vec3& normal, float distance);
    void disableSetctionPlane() { setItem("SectionEnabled", false); }

private:
    std::pair<int, int> mActiveVertexRange{0, INT_MAX};
    glm::uvec2 mSegHideMask{0u, 0u};
    float mTravelRadius = 0.05f;
    float mContourThickness = 0.2f;
    unsigned int mContourStyle = 0;
    float mTopRoundness = 0.0f;
    glm::vec3 mWorldUp{0.0f, 1.0f, 0.0f};
    bool mSectionEnabled = true;
    glm::vec3 mSectionNormal{0.0f, 1.0f, 0.0f};
    float mSectionDistance = 0.0f;

public:
    static constexpr auto params = std::make_tuple(
        std::pair{"ActiveVertexRange", &GCodePassParams::mActiveVertexRange},
        std::pair{"SegHideMask", &GCodePassParams::mSegHideMask},
        std::pair{"TravelRadius", &GCodePassParams::mTravelRadius},
        std::pair{"ContourThickness", &GCodePassParams::mContourThickness},
        std::pair{"ContourStyle", &GCodePassParams::mContourStyle},
        std::pair{"TopRoundness", &GCodePassParams::mTopRoundness}, std::pair{"WorldUp", &GCodePassParams::mWorldUp},
        std::pair{"SectionEnabled", &GCodePassParams::mSectionEnabled},
        std::pair{"SectionNormal", &GCodePassParams::mSectionNormal},
        std::pair{"SectionDistance", &GCodePassParams::mSectionDistance});
};

} // namespace tarn::_3d
