#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "mesh/io/SvgReader.h"

namespace tarn {

// Collects the subpaths of one SVG shape as cubic Bezier point lists. A subpath starts with
// moveTo; drawing without one starts at the current point. Subpaths without a segment are dropped.
class SvgPathBuilder {
public:
    void moveTo(glm::vec2 point);
    void lineTo(glm::vec2 point);
    void cubicTo(glm::vec2 control1, glm::vec2 control2, glm::vec2 point);
    void quadTo(glm::vec2 control, glm::vec2 point);
    // The elliptical arc of the SVG path command, as cubics of at most a quarter turn each.
    void arcTo(glm::vec2 radii, float rotationDegrees, bool largeArc, bool sweep, glm::vec2 point);
    // Closes the subpath with a line back to its start (unless it ends there already); drawing
    // goes on from the start point.
    void close();

    glm::vec2 current() const { return mCurrent; }
    // Ends the open subpath and hands over all subpaths.
    std::vector<SvgPath> finish();

private:
    void begin();
    void flush(bool closed);

    std::vector<SvgPath> mPaths;
    std::vector<glm::vec2> mPoints;
    glm::vec2 mCurrent{0.0f};
};

// Draws the path data of a path element's "d" attribute into the builder. Throws
// std::runtime_error "Invalid SVG data: ..." for data that does not follow the path grammar.
void parseSvgPathData(std::string_view data, SvgPathBuilder& builder);

} // namespace tarn
