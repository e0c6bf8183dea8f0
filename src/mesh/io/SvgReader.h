#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace tarn {

// One subpath of an SVG shape as a list of cubic Bezier points: the start point, then the two
// control points and the end point of each segment (1 + 3n points for n segments). Lines, quadratic
// curves and arcs are converted to cubics. A closed subpath ends at its start point, with a closing
// line only where the drawing did not come back by itself.
struct SvgPath {
    std::vector<glm::vec2> points;
    bool closed = false;
};

// The subpaths of one drawing element (path, rect, circle, ellipse, line, polyline, polygon), in
// drawing order, transformed into image coordinates.
struct SvgShape {
    std::string id;
    std::vector<SvgPath> paths;
};

// A parsed drawing: its shapes in document order and its size, in pixels at 1 dot per inch, with
// y pointing down.
struct SvgImage {
    float width = 0.0f;
    float height = 0.0f;
    std::vector<SvgShape> shapes;
};

// Reads the geometry of SVG documents: the drawing elements with all path commands (absolute and
// relative), nested transforms, length units (converted to pixels at 1 dot per inch), and the root's
// viewBox and preserveAspectRatio (nested svg elements are read as groups). Fill, stroke,
// visibility, styles, text, images and references (use) are not read; elements in defs, symbol,
// clipPath, mask, pattern and marker are skipped.
class SvgReader {
public:
    // Throws std::runtime_error with a message starting "Invalid SVG data" for text that is not
    // well-formed XML with an svg root, and for attributes or path data it cannot parse.
    static std::unique_ptr<SvgImage> parse(std::string_view text);
    // The same for a file; an unreadable file throws the same error.
    static std::unique_ptr<SvgImage> parseFile(const std::string& fileName);
};

} // namespace tarn
