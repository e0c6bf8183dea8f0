/*
 * Checks the triangle predicates and the elerp blend on small inputs whose answers can be worked
 * out by hand. Many cases share the unit triangle o, x, y in the plane z = 0 and vary just the
 * normal or the query point, so a changed result points to that one input.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "mesh/ExactPredicates3.h"

namespace tarn {
namespace {

const glm::vec3 o(0, 0, 0), x(1, 0, 0), y(0, 1, 0);

TEST(ExactPredicates3Test, NormalIsTheExactCrossProduct)
{
    EXPECT_EQ(exact_normal23(o, x, y), glm::vec3(0, 0, 1));
    // Floats near 1e7 are spaced 1 apart, so these corners are stored exactly. The edges (1, 2, 3)
    // and (2, 4, 6) are parallel, hence a true zero.
    EXPECT_EQ(exact_normal23(glm::vec3(1e7f, 1e7f, 1e7f), glm::vec3(1e7f + 1, 1e7f + 2, 1e7f + 3),
                             glm::vec3(1e7f + 2, 1e7f + 4, 1e7f + 6)),
              glm::vec3(0.0f));
    // Nearly collinear at a large offset: the exact normal is tiny but not zero.
    const glm::vec3 a(4096.0f, 4096.0f, 0.0f), b(4097.0f, 4097.0f, 0.0f);
    // The next float above 4098 is 2^-11 higher, so z is 1 * (2 + 2^-11) - 1 * 2 = 2^-11.
    const glm::vec3 c(4098.0f, std::nextafter(4098.0f, 5000.0f), 0.0f);
    EXPECT_NE(exact_normal23(a, b, c).z, 0.0f);
}

TEST(ExactPredicates3Test, OrientationAboutANormal)
{
    // Counter-clockwise about the normal gives -1 here, the opposite sign to exact_orient2 below.
    EXPECT_EQ(exact_orient23(o, x, y, glm::vec3(0, 0, 1)), -1.0f);
    EXPECT_EQ(exact_orient23(o, x, y, glm::vec3(0, 0, -1)), 1.0f);
    EXPECT_EQ(exact_orient23(o, x, y, glm::vec3(0, 0, 0)), 0.0f);
}

TEST(ExactPredicates3Test, DominantAxisTiesGoToTheLowerAxis)
{
    EXPECT_EQ(dominantAxis(glm::vec3(1, 1, 0)), 0);
    EXPECT_EQ(dominantAxis(glm::vec3(0, 1, 1)), 1);
    EXPECT_EQ(dominantAxis(glm::vec3(1, 1, 1)), 0);
    EXPECT_EQ(dominantAxis(glm::vec3(0.1f, -0.2f, 0.3f)), 2);
    // With n = (1, 1, 0) the projection uses (y, z): the triangle in the y-z plane.
    EXPECT_LT(exact_orient23(o, y, glm::vec3(0, 0, 1), glm::vec3(1, 1, 0)), 0.0f);
}

TEST(ExactPredicates3Test, PointOnTriangle)
{
    const glm::vec3 up(0, 0, 1);
    struct Case {
        glm::vec3 p;
        bool inside;
    };
    // A point on an edge counts as inside but a corner does not. Height 0.0005 passes and 0.002
    // fails, so the plane tolerance lies between them.
    for (const Case& c : {Case{{0.25f, 0.25f, 0}, true}, Case{{0.5f, 0, 0}, true}, Case{{1, 0, 0}, false},
                          Case{{0.25f, 0.25f, 0.0005f}, true}, Case{{0.25f, 0.25f, 0.002f}, false},
                          Case{{0.75f, 0.75f, 0}, false}})
        EXPECT_EQ(exact_split23(o, x, y, c.p, up), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    EXPECT_FALSE(exact_split23(o, x, y, glm::vec3(0.25f, 0.25f, 0), glm::vec3(0, 0, -1)));
}

TEST(ExactPredicates3Test, DegenerateTriangles)
{
    const glm::vec3 a(0, 0, 0), b(2, 0, 0);
    // With two equal corners the triangle shrinks to the segment from a to b: its middle is
    // accepted, its end is not.
    EXPECT_TRUE(exact_split23(a, b, a, glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)));
    EXPECT_FALSE(exact_split23(a, b, a, glm::vec3(2, 0, 0), glm::vec3(0, 0, 1)));
    EXPECT_FALSE(exact_split23(a, b, a, glm::vec3(1, 0.1f, 0), glm::vec3(0, 0, 1)));
    EXPECT_FALSE(exact_split23(a, a, a, glm::vec3(0, 0, 0), glm::vec3(0, 0, 1)));
}

TEST(ExactPredicates3Test, OrientTwoAndInterpolation)
{
    EXPECT_EQ(exact_orient2(glm::dvec2(0, 0), glm::dvec2(1, 0), glm::dvec2(0, 1)), 1.0);

    const glm::vec3 half = interpolations::elerp(x, y, 0.5f);
    // Halfway between perpendicular unit vectors the weights are sin 45 / sin 90 = 0.7071, where a
    // linear blend would give 0.5.
    EXPECT_NEAR(half.x, 0.7071068f, 1e-6f);
    EXPECT_NEAR(half.y, 0.7071068f, 1e-6f);
    EXPECT_EQ(interpolations::elerp(x, y, 0.0f), x);
    EXPECT_NEAR(glm::distance(interpolations::elerp(x, y, 1.0f), y), 0.0f, 1e-6f);
    // Parallel vectors and a zero vector blend linearly instead of dividing by zero.
    EXPECT_EQ(interpolations::elerp(x, 3.0f * x, 0.5f), 2.0f * x);
    EXPECT_EQ(interpolations::elerp(glm::vec3(0.0f), y, 0.5f), 0.5f * y);
}

} // namespace
} // namespace tarn
