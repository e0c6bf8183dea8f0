#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "mesh/io/SvgReader.h"

namespace tarn::test {
namespace {

const std::string svgFixtures = std::string(TARN_TEST_DATA_DIR) + "/mesh/svg/";

std::string svgDocument(const std::string& body, const std::string& rootAttributes = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes + ">" + body + "</svg>";
}

// The paths of a document that holds one drawing element.
std::vector<SvgPath> svgPaths(const std::string& body, const std::string& rootAttributes = "")
{
    const std::unique_ptr<SvgImage> image = SvgReader::parse(svgDocument(body, rootAttributes));
    EXPECT_EQ(image->shapes.size(), 1u);
    return image->shapes.empty() ? std::vector<SvgPath>() : image->shapes.front().paths;
}

std::vector<SvgPath> svgPathData(const std::string& data)
{
    return svgPaths("<path d=\"" + data + "\"/>");
}

// The end points of the segments (start point included).
std::vector<glm::vec2> svgEnds(const SvgPath& path)
{
    std::vector<glm::vec2> ends;
    for (size_t i = 0; i < path.points.size(); i += 3)
        ends.push_back(path.points[i]);
    return ends;
}

void expectPoint(glm::vec2 actual, glm::vec2 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectPoints(const std::vector<glm::vec2>& actual, const std::vector<glm::vec2>& expected, float tolerance = 1e-4f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        expectPoint(actual[i], expected[i], tolerance);
    }
}

void expectInvalid(const std::string& text, const std::string& detail = "")
{
    try {
        SvgReader::parse(text);
        ADD_FAILURE() << "accepted: " << text;
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("Invalid SVG data", 0), 0u) << message;
        EXPECT_NE(message.find(detail), std::string::npos) << message;
    }
}

TEST(SvgReaderTest, LinesAbsoluteAndRelative)
{
    const std::vector<glm::vec2> expected = {{10, 20}, {30, 20}, {40, 20}, {40, 50}, {10, 20}};
    for (const char* data : {"M10 20 L30 20 H40 V50 Z", "m10,20 l20,0 h10 v30 z", "M10 20 30 20 40 20 40 50z",
                             "m10 20 20 0 10 0 0 30Z"}) {
        SCOPED_TRACE(data);
        const std::vector<SvgPath> paths = svgPathData(data);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_TRUE(paths[0].closed);
        EXPECT_EQ(paths[0].points.size(), 13u);
        expectPoints(svgEnds(paths[0]), expected);
        // A line is a cubic with its control points at the thirds.
        expectPoint(paths[0].points[1], {10.0f + 20.0f / 3.0f, 20.0f});
        expectPoint(paths[0].points[2], {30.0f - 20.0f / 3.0f, 20.0f});
    }
    // Numbers run together as SVG allows: signs and second decimal points start new numbers.
    expectPoints(svgEnds(svgPathData("M0-1L.5.5-2e1,1e1")[0]), {{0, -1}, {0.5f, 0.5f}, {-20, 10}});
}

TEST(SvgReaderTest, CubicAndQuadraticCurvesWithReflections)
{
    const SvgPath cubic = svgPathData("M0 0 C1 2 3 4 5 6 S9 10 11 12")[0];
    expectPoints(cubic.points, {{0, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}});
    EXPECT_FALSE(cubic.closed);
    const SvgPath relative = svgPathData("m0 0 c1 2 3 4 5 6 s4 4 6 6")[0];
    expectPoints(relative.points, cubic.points);
    // S after a non-curve has its first control point on the current point.
    expectPoints(svgPathData("M0 0 L3 0 S4 1 5 0")[0].points,
                 {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {4, 1}, {5, 0}});

    const SvgPath quadratic = svgPathData("M0 0 Q3 3 6 0 T12 0")[0];
    expectPoints(quadratic.points, {{0, 0}, {2, 2}, {4, 2}, {6, 0}, {8, -2}, {10, -2}, {12, 0}});
    expectPoints(svgPathData("m0 0 q3 3 6 0 t6 0")[0].points, quadratic.points);
}

TEST(SvgReaderTest, ArcsBecomeQuarterTurnCubics)
{
    // Half a circle of radius 10 from (0, 0) to (20, 0) with the sweep flag: through (10, -10).
    const std::vector<glm::vec2> half = {{0, 0}, {10, -10}, {20, 0}};
    for (const char* data : {"M0 0 A10 10 0 0 1 20 0", "M0 0 a10,10 0 0120,0", "M0 0 A1 1 0 0 1 20 0"}) {
        SCOPED_TRACE(data);
        const SvgPath arc = svgPathData(data)[0];
        expectPoints(svgEnds(arc), half);
        // The control points of a quarter circle sit at kappa times the radius along the tangents.
        expectPoint(arc.points[1], {0.0f, -5.522847f});
    }
    expectPoints(svgEnds(svgPathData("M0 0 A10 10 0 0 0 20 0")[0]), {{0, 0}, {10, 10}, {20, 0}});
    // The large arc of a circle of radius 10 through two points 10 apart turns 300 degrees: four cubics.
    EXPECT_EQ(svgPathData("M0 0 A10 10 0 1 1 10 0")[0].points.size(), 1u + 3u * 4u);
    // A zero radius draws a line; an arc to its own start draws nothing.
    expectPoints(svgPathData("M0 0 A0 5 0 0 1 8 0")[0].points, {{0, 0}, {8.0f / 3.0f, 0}, {16.0f / 3.0f, 0}, {8, 0}});
    EXPECT_EQ(svgPathData("M0 0 L1 0 A5 5 0 0 1 1 0")[0].points.size(), 4u);
}

TEST(SvgReaderTest, SubpathsAndClosing)
{
    const std::vector<SvgPath> paths = svgPathData("M0 0 L10 0 L10 10 L0 0 Z M20 0 L30 0 l0 10 z l5 5");
    ASSERT_EQ(paths.size(), 3u);
    // A subpath that came back to its start gets no closing line.
    EXPECT_EQ(paths[0].points.size(), 10u);
    EXPECT_TRUE(paths[0].closed);
    EXPECT_EQ(paths[1].points.size(), 10u);
    // Drawing after z goes on from the closed subpath's start.
    expectPoints(svgEnds(paths[2]), {{20, 0}, {25, 5}});
    EXPECT_FALSE(paths[2].closed);
    // A lone moveto draws nothing.
    EXPECT_TRUE(SvgReader::parse(svgDocument("<path d=\"M5 5\"/><path d=\"\"/>"))->shapes.empty());
}

TEST(SvgReaderTest, BasicShapes)
{
    const SvgPath rect = svgPaths("<rect x='1' y='2' width='4' height='3'/>")[0];
    EXPECT_TRUE(rect.closed);
    expectPoints(svgEnds(rect), {{1, 2}, {5, 2}, {5, 5}, {1, 5}, {1, 2}});

    const SvgPath rounded = svgPaths("<rect width='10' height='6' rx='2'/>")[0];
    EXPECT_EQ(rounded.points.size(), 1u + 3u * 8u);
    expectPoint(rounded.points.front(), {2, 0});
    expectPoint(rounded.points[6], {10, 2}); // the first corner arc ends on the right side, ry = rx

    // A circle is four cubic quarter arcs, closed without an extra line.
    const SvgPath circle = svgPaths("<circle cx='5' cy='5' r='2'/>")[0];
    EXPECT_TRUE(circle.closed);
    expectPoints(svgEnds(circle), {{7, 5}, {5, 7}, {3, 5}, {5, 3}, {7, 5}});
    expectPoints(svgEnds(svgPaths("<ellipse cx='0' cy='0' rx='3' ry='1'/>")[0]), {{3, 0}, {0, 1}, {-3, 0}, {0, -1}, {3, 0}});

    const SvgPath line = svgPaths("<line x1='0' y1='0' x2='3' y2='4'/>")[0];
    EXPECT_FALSE(line.closed);
    expectPoints(svgEnds(line), {{0, 0}, {3, 4}});
    const SvgPath polyline = svgPaths("<polyline points='0,0 1,0 1,1'/>")[0];
    EXPECT_FALSE(polyline.closed);
    EXPECT_EQ(polyline.points.size(), 7u);
    const SvgPath polygon = svgPaths("<polygon points='0 0 1 0 1 1'/>")[0];
    EXPECT_TRUE(polygon.closed);
    expectPoints(svgEnds(polygon), {{0, 0}, {1, 0}, {1, 1}, {0, 0}});

    // Empty sizes draw nothing.
    EXPECT_TRUE(SvgReader::parse(svgDocument("<rect width='0' height='3'/><circle r='-1'/>"))->shapes.empty());
}

TEST(SvgReaderTest, NestedTransforms)
{
    const std::string body = "<g transform='translate(10,20)'><g transform='scale(2 3)'>"
                             "<path d='M1 1 L2 1' transform='rotate(90)'/></g></g>";
    // rotate(90) maps (1, 1) to (-1, 1); scale gives (-2, 3); translate gives (8, 23).
    expectPoints(svgEnds(svgPaths(body)[0]), {{8, 23}, {8, 26}});
    expectPoints(svgEnds(svgPaths("<line x2='1' transform='rotate(90 1 0)'/>")[0]), {{1, -1}, {1, 0}});
    expectPoints(svgEnds(svgPaths("<line x2='1' y2='1' transform='matrix(1 0 0 1 5 6) skewX(45)'/>")[0]),
                 {{5, 6}, {7, 7}});
    expectPoints(svgEnds(svgPaths("<line y2='1' transform='skewY(45)translate(1)'/>")[0]), {{1, 1}, {1, 2}});
}

TEST(SvgReaderTest, DeeplyNestedGroupsAreReadWithoutRecursion)
{
    // Tens of thousands of open groups (closed and unclosed): the reader keeps their transforms
    // on a stack of its own, not on the call stack.
    constexpr int depth = 50000;
    std::string open;
    for (int i = 0; i < depth; ++i)
        open += "<g transform='translate(1)'>";
    std::string close;
    for (int i = 0; i < depth; ++i)
        close += "</g>";
    const auto image = SvgReader::parse(svgDocument(open + "<line x2='1'/>" + close));
    ASSERT_EQ(image->shapes.size(), 1u);
    expectPoints(svgEnds(image->shapes[0].paths[0]), {{depth, 0}, {depth + 1, 0}});
    expectInvalid(svgDocument(open + "<line x2='1'/>"));
}

TEST(SvgReaderTest, UnitsAndViewBox)
{
    // Lengths in pixels at one dot per inch.
    expectPoints(svgEnds(svgPaths("<line x1='1in' y1='25.4mm' x2='72pt' y2='2.54cm'/>")[0]), {{1, 1}, {1, 1}});
    expectPoints(svgEnds(svgPaths("<line x2='50%' y2='10%'/>", "viewBox='0 0 200 100'")[0]), {{0, 0}, {100, 10}});

    // The viewBox is scaled onto the image size, uniformly and centred by default.
    const auto image = SvgReader::parse(svgDocument("<line x1='0' y1='0' x2='20' y2='10'/>",
                                                    "width='400' height='100' viewBox='0 0 20 10'"));
    EXPECT_EQ(image->width, 400.0f);
    EXPECT_EQ(image->height, 100.0f);
    expectPoints(svgEnds(image->shapes[0].paths[0]), {{100, 0}, {300, 100}});
    expectPoints(svgEnds(svgPaths("<line x2='20' y2='10'/>", "width='400' height='100' viewBox='0 0 20 10' "
                                                            "preserveAspectRatio='none'")[0]),
                 {{0, 0}, {400, 100}});
    expectPoints(svgEnds(svgPaths("<line x2='20' y2='10'/>", "width='400' height='100' viewBox='0 0 20 10' "
                                                            "preserveAspectRatio='xMinYMax slice'")[0]),
                 {{0, -100}, {400, 100}});
    // Without a viewBox the drawing keeps its own coordinates and reaches as far as it draws.
    const auto bare = SvgReader::parse(svgDocument("<line x1='3' y1='4' x2='13' y2='8'/>"));
    expectPoints(svgEnds(bare->shapes[0].paths[0]), {{3, 4}, {13, 8}});
    EXPECT_EQ(bare->width, 13.0f);
    EXPECT_EQ(bare->height, 8.0f);
}

TEST(SvgReaderTest, SkipsWhatHoldsNoOutline)
{
    const auto image = SvgReader::parse(svgDocument(
        "<title>t</title><defs><rect width='5' height='5'/></defs><symbol><circle r='3'/></symbol>"
        "<text x='1'>A</text><use href='#a'/><a><circle id='kept' r='1'/></a><switch><rect width='1' height='1'/></switch>"));
    ASSERT_EQ(image->shapes.size(), 2u);
    EXPECT_EQ(image->shapes[0].id, "kept");
}

TEST(SvgReaderTest, FixtureWithAHole)
{
    const auto image = SvgReader::parseFile(svgFixtures + "letter_o.svg");
    ASSERT_EQ(image->shapes.size(), 1u);
    EXPECT_EQ(image->shapes[0].id, "glyph");
    ASSERT_EQ(image->shapes[0].paths.size(), 2u);
    // 80mm is 80 / 25.4 pixels at one dot per inch; the viewBox of 80 units spans it.
    const float scale = (80.0f / 25.4f) / 80.0f;
    EXPECT_NEAR(image->width, 80.0f / 25.4f, 1e-5f);
    expectPoint(image->shapes[0].paths[0].points[0], glm::vec2(10 + 2 * 15, 10) * scale, 1e-5f);
    expectPoint(image->shapes[0].paths[1].points[0], glm::vec2(10 + 2 * 15, 10 + 2 * 10) * scale, 1e-5f);
    for (const SvgPath& path : image->shapes[0].paths)
        EXPECT_TRUE(path.closed);
}

TEST(SvgReaderTest, RejectsWhatItCannotParse)
{
    expectInvalid("");
    expectInvalid("this is not xml");
    expectInvalid("<svg><path d='M0 0 L1 1'></svg>", "line");
    expectInvalid("<html/>", "root element");
    expectInvalid(svgDocument("<path d='M0 0 L10'/>"), "a number was expected");
    expectInvalid(svgDocument("<path d='L0 0'/>"), "moveto");
    expectInvalid(svgDocument("<path d='M0 0 X1 1'/>"), "unknown path command");
    expectInvalid(svgDocument("<path d='M0 0 Z 5 5'/>"), "follows no command");
    expectInvalid(svgDocument("<path d='M0 0 A1 1 0 2 1 5 5'/>"), "arc flag");
    expectInvalid(svgDocument("<path d='M0 0 L1e39 0'/>"));
    expectInvalid(svgDocument("<rect width='3furlong' height='1'/>"), "unknown unit");
    expectInvalid(svgDocument("<g transform='spin(3)'><rect width='1' height='1'/></g>"), "unknown transform");
    expectInvalid(svgDocument("<rect width='1' height='1' transform='scale(2'/>"), "closing parenthesis");
    expectInvalid(svgDocument("", "viewBox='0 0 10'"), "viewBox");
    expectInvalid(svgDocument("<line x2='1' transform='scale(1e30) scale(1e30)'/>"), "out of range");
    // Relative steps and reflected control points leave the float range although every number
    // is finite; an arc towards such a point must not reach its angle arithmetic.
    for (const char* data : {"M3e38 0 m3e38 0 a1 1 0 0 1 1 1", "M0 0 m3e38 0 m3e38 0", "M3e38 0 h3e38",
                             "M0 -3e38 v-3e38", "M0 0 C0 0 -3e38 0 3e38 0 S1 1 2 2", "M0 0 Q-3e38 0 3e38 0 T5 5",
                             "M-3e38 0 A1 1 0 0 1 3e38 0 l3e38 0"})
        expectInvalid(svgDocument(std::string("<path d='") + data + "'/>"), "a coordinate is out of range");
    // Arcs and rounded corners between points far apart stay finite or are refused.
    expectInvalid(svgDocument("<rect x='3e38' width='3e38' height='1' rx='1'/>"), "out of range");
    EXPECT_THROW(SvgReader::parseFile(svgFixtures + "missing.svg"), std::runtime_error);
    EXPECT_THROW(SvgReader::parseFile(svgFixtures + "not_svg.xml"), std::runtime_error);
}

} // namespace
} // namespace tarn::test
