/*
 * Checks that SVG drawings become flat outlines centred on the origin, and that these are extruded
 * into closed meshes. A drawing is scaled evenly until its longer side runs from -50 to 50, with y
 * turned upwards, so the expected coordinates depend on its proportions and not on its position or
 * units. The extrusions return the mesh with its far and near outlines, which lie towards negative
 * z or around a cylinder or sphere. Other tests cover holes, outline sets that do not match, and
 * failed loads, which must leave earlier outlines in place.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/MeshDecomposer.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshTestSupport.h"
#include "mesh/io/SvgMeshLoader.h"

namespace tarn::test {
namespace {

using Loader = SvgMeshLoader;
using Outlines = Loader::Outlines;
using TransformF = _3d::Transform<float>;

const std::string svgMeshFixtures = std::string(TARN_TEST_DATA_DIR) + "/mesh/svg/";

// Wraps the body in a root element and passes a char pointer, which the loader parses as SVG text;
// a std::string would be taken as a file path.
Loader loaderOf(const std::string& body)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>";
    return Loader(text.data());
}

void expectNear3(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectOutline(const Loader::Outline& outline, const std::vector<glm::vec3>& expected)
{
    // A size mismatch leaves this helper before the loop can index past the end, but the calling
    // test goes on.
    ASSERT_EQ(outline.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear3(outline[i], expected[i]);
    }
}

TEST(SvgMeshLoaderTest, RectanglesFillTheSquare)
{
    // The centre is (8, 9) and the scale 100 / 10, so the corner (3, 4) maps to x = (3 - 8) * 10 =
    // -50 and y = -(4 - 9) * 10 = 50. The outline has four points: the start is not repeated at
    // the end.
    const Loader square = loaderOf("<rect x='3' y='4' width='10' height='10'/>");
    ASSERT_EQ(square.outlines().size(), 1u);
    // y is flipped: the SVG's top edge becomes the outline's upper edge.
    expectOutline(square.outlines()[0], {{-50, 50, 0}, {50, 50, 0}, {50, -50, 0}, {-50, -50, 0}});

    // The longer side sets the scale for both axes: 100 / 20 = 5, so the height of 10 becomes 50,
    // from -25 to 25.
    const Loader wide = loaderOf("<rect width='20' height='10'/>");
    expectOutline(wide.outlines()[0], {{-50, 25, 0}, {50, 25, 0}, {50, -25, 0}, {-50, -25, 0}});
    const Loader tall = loaderOf("<rect width='10' height='20'/>");
    expectOutline(tall.outlines()[0], {{-25, 50, 0}, {25, 50, 0}, {25, -50, 0}, {-25, -50, 0}});

    // A drawing far from the SVG origin lands on the same square.
    const Loader far(svgMeshFixtures + "far_square.svg");
    expectOutline(far.outlines()[0], {{-50, 50, 0}, {50, 50, 0}, {50, -50, 0}, {-50, -50, 0}});
}

TEST(SvgMeshLoaderTest, CircleGivesItsFourArcEnds)
{
    // The outline keeps the ends of the four arcs, not points along them. The second end lies
    // below the centre in the SVG, and so at y = -50 here.
    const Loader circle = loaderOf("<circle cx='7' cy='-2' r='3'/>");
    ASSERT_EQ(circle.outlines().size(), 1u);
    expectOutline(circle.outlines()[0], {{50, 0, 0}, {0, -50, 0}, {-50, 0, 0}, {0, 50, 0}});
}

TEST(SvgMeshLoaderTest, MapToDefaultRange)
{
    const Loader loader = loaderOf("");
    // An empty range, with minimum equal to maximum, returns the value unchanged, as there is no
    // width to divide by.
    EXPECT_EQ(loader.mapToDefaultRange(2.0f, 2.0f, 7.0f), 7.0f);
    EXPECT_EQ(loader.mapToDefaultRange(0.0f, 10.0f, 5.0f), 0.0f);
    EXPECT_EQ(loader.mapToDefaultRange(0.0f, 10.0f, 10.0f), 50.0f);
    EXPECT_TRUE(loader.outlines().empty());
}

TEST(SvgMeshLoaderTest, LinearExtrusionIsAClosedSolid)
{
    const Loader wide = loaderOf("<rect width='20' height='10'/>");
    TransformF moved;
    moved.setTranslation({1.0f, 2.0f, 0.0f});
    // Thickness 2 at distance 10: the near face lies at z = -10 and the far one at -12. The far
    // outlines come before the near ones in the result.
    auto [mesh, far, near] = wide.createLinearExtrudedMesh(2.0f, 10.0f, moved);
    ASSERT_EQ(near.size(), 1u);
    ASSERT_EQ(far.size(), 1u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(near[0][i].z, -10.0f);
        EXPECT_EQ(far[0][i].z, -12.0f);
        EXPECT_EQ(glm::vec2(far[0][i]), glm::vec2(near[0][i]));
    }
    // The transform is applied to the scaled outline: (-50, 25) moved by (1, 2) gives (-49, 27).
    expectNear3(near[0][0], {-49, 27, -10});
    EXPECT_EQ(boundaryHalfedges(*mesh), 0u);
    // The sign of the volume depends on which way the faces are wound, so the size alone is
    // compared.
    EXPECT_NEAR(std::fabs(MeshGraphMeasurements<float>::volume(*mesh)), 100.0f * 50.0f * 2.0f, 1.0f);
    EXPECT_TRUE(mesh->has_vertex_normals());
}

TEST(SvgMeshLoaderTest, ProjectionCylinderAndSphere)
{
    const Loader wide = loaderOf("<rect width='20' height='10'/>");
    const TransformF identity;
    {
        auto [mesh, far, near] = wide.createProjectionExtrudedMesh(2.0f, 10.0f, identity);
        expectNear3(near[0][1], {50, 25, -10});
        // The far corner is the near one scaled by 12 / 10, so the solid widens with distance.
        expectNear3(far[0][1], {60, 30, -12}); // seen from the origin through the near corner
        EXPECT_EQ(boundaryHalfedges(*mesh), 0u);
    }
    {
        // Radius 100 / pi: x = 50 is a quarter of the way round.
        const float radius = 100.0f / 3.14159265f;
        // The circumference is 2 * pi * radius = 200, so the outline's width of 100 covers half of
        // it and its ends, x = -50 and 50, lie opposite each other at z = 0.
        auto [mesh, far, near] = wide.createCylindricalExtrudedMesh(5.0f, radius, identity);
        expectNear3(near[0][1], {radius, 25, 0});
        expectNear3(near[0][0], {-radius, 25, 0});
        // The factor applies to y as well as to the radius: about 1.157, which takes 25 to about
        // 28.9.
        expectNear3(far[0][1], near[0][1] * (5.0f / radius + 1.0f));
        EXPECT_EQ(boundaryHalfedges(*mesh), 0u);
    }
    {
        // The tiny circle marks the drawing's centre without changing its extent. The scale is 50,
        // so its points lie 0.005 from the centre, within the tolerance of 0.01 used below.
        const Loader square = loaderOf("<rect x='-1' y='-1' width='2' height='2'/><circle r='0.0001'/>");
        auto [mesh, far, near] = square.createSphericalExtrudedMesh(1.0f, 200.0f, identity);
        ASSERT_EQ(near.size(), 2u);
        for (const glm::vec3& point : near[1])
            expectNear3(point, {0, 0, -200}, 1e-2f); // the drawing's centre lies on -z
        for (const glm::vec3& point : near[0])
            EXPECT_NEAR(glm::length(point), 200.0f, 1e-3f);
        for (const glm::vec3& point : far[0])
            EXPECT_NEAR(glm::length(point), 201.0f, 1e-3f);
    }
    // The thickness is valid in all three calls; a distance or radius that is zero or negative is
    // what gets refused.
    EXPECT_THROW(wide.createProjectionExtrudedMesh(1.0f, 0.0f, identity), std::invalid_argument);
    EXPECT_THROW(wide.createCylindricalExtrudedMesh(1.0f, -1.0f, identity), std::invalid_argument);
    EXPECT_THROW(wide.createSphericalExtrudedMesh(1.0f, 0.0f, identity), std::invalid_argument);
}

TEST(SvgMeshLoaderTest, HolesBecomeSolidsOfTheirOwn)
{
    const Loader glyph(svgMeshFixtures + "letter_o.svg");
    ASSERT_EQ(glyph.outlines().size(), 2u);
    // The glyph's outer outline is 60 by 100 units: it spans the square's height and 60 % of its width.
    float top = 0.0f, right = 0.0f;
    for (const auto& outline : glyph.outlines())
        for (const glm::vec3& point : outline) {
            top = std::max(top, point.y);
            right = std::max(right, point.x);
        }
    EXPECT_NEAR(top, 50.0f, 1e-3f);
    EXPECT_NEAR(right, 30.0f, 1e-3f);

    auto [mesh, far, near] = glyph.createLinearExtrudedMesh(3.0f, 20.0f, TransformF());
    EXPECT_EQ(boundaryHalfedges(*mesh), 0u);
    // Counts the connected parts. The inner outline is extruded like the outer one instead of
    // being cut out of it, hence two closed solids.
    MeshDecomposer<float> parts(mesh.get());
    parts.separateParts();
    EXPECT_EQ(parts.size(), 2u);
}

TEST(SvgMeshLoaderTest, SolidFromMismatchedSets)
{
    // createSolid works on the outlines passed to it, so an empty drawing will do.
    const Loader loader = loaderOf("");
    Outlines bottom, top;
    Loader::Outline triangle;
    triangle.push_back({0, 0, 0});
    triangle.push_back({1, 0, 0});
    triangle.push_back({0, 1, 0});
    bottom.push_back(triangle);
    // The bottom set already has its copy at z = 0, so raising the points here affects the top
    // outlines alone.
    for (glm::vec3& point : triangle)
        point.z = 1.0f;
    top.push_back(triangle);
    top.push_back(triangle);
    MeshLogCapture log;
    const auto solid = loader.createSolid(bottom, top);
    EXPECT_EQ(log.count("Assertion failed [bottom.size() == top.size()] : "), 1);
    // One prism: two caps of one triangle each and three sides of two. The second top outline has
    // no partner and adds no faces.
    EXPECT_EQ(solid->n_faces(), 8u);
    EXPECT_EQ(boundaryHalfedges(*solid), 0u);

    // Differing numbers of outlines are logged and tolerated, but paired outlines with different
    // point counts, here 4 against 3, throw.
    top[0].push_back({2, 2, 1});
    EXPECT_THROW(loader.createSolid(bottom, top), std::invalid_argument);
}

TEST(SvgMeshLoaderTest, InvalidDataKeepsTheOutlines)
{
    Loader loader = loaderOf("<rect width='1' height='1'/>");
    std::string broken = "<svg><path d='M0 0 Q'/></svg>";
    // The lambdas have different types, so std::function gives the list a common one. The cast on
    // nullptr selects the overload that takes text.
    for (const auto& attempt : {std::function<void()>([&] { loader.load(broken.data()); }),
                                std::function<void()>([&] { loader.load(svgMeshFixtures + "not_svg.xml"); }),
                                std::function<void()>([&] { loader.load(static_cast<char*>(nullptr)); })}) {
        try {
            attempt();
            ADD_FAILURE() << "invalid data loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("Invalid SVG data"), std::string::npos);
        }
        // Checked after every attempt: a failed load must not have cleared or replaced the
        // rectangle loaded at the start.
        EXPECT_EQ(loader.outlines().size(), 1u);
    }
    EXPECT_THROW(loader.loadSvg(nullptr), std::runtime_error);
}

} // namespace
} // namespace tarn::test
