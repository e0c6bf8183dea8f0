/*
 * Checks the orient2d and orient3d predicates against the same determinants computed in GMP
 * rationals, where nothing is rounded. Each oracle returns the exact value and the sum of its term
 * magnitudes, and the expect helpers judge a double result by both: the sign must agree and the
 * error must stay within a bound scaled by one of them. The tests move from small hand-checked
 * inputs through random ones to nearly and exactly degenerate ones, where plain double arithmetic
 * loses the sign. Random generators have fixed seeds, so a failure can be repeated.
 */
#include "geometry/Predicates.h"

#include <cmath>
#include <random>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace {

// Half the spacing of doubles just above 1, which is the largest relative error of one rounding to
// nearest; the bounds below are multiples of it.
constexpr double predTestEpsilon = 0x1p-53;

int sign(const mpq_class& value)
{
    return sgn(value);
}

int sign(double value)
{
    // Gives -1, 0 or 1 to match sgn; a NaN fails both comparisons and counts as 0.
    return (value > 0.0) - (value < 0.0);
}

struct ExactDeterminant {
    mpq_class value;
    mpq_class permanent; // sum of the magnitudes of the determinant's terms
};

// Converting a double to a rational is exact, so subtracting c first costs no precision here. For
// (0,0), (1,0), (0,1) the differences give left = 0 * -1 = 0 and right = -1 * 1 = -1, hence value
// 1 and permanent 1.
ExactDeterminant exactOrient2d(const double* a, const double* b, const double* c)
{
    const mpq_class acx = mpq_class(a[0]) - c[0];
    const mpq_class acy = mpq_class(a[1]) - c[1];
    const mpq_class bcx = mpq_class(b[0]) - c[0];
    const mpq_class bcy = mpq_class(b[1]) - c[1];
    const mpq_class left = acx * bcy;
    const mpq_class right = acy * bcx;
    return {left - right, abs(left) + abs(right)};
}

// Expands the determinant along the z differences to d. With a, b, c and below from
// SimpleOrientations all three z differences are 1 and the minors are 0.5, 0.25 and 0.25, which
// sum to 1.
ExactDeterminant exactOrient3d(const double* a, const double* b, const double* c, const double* d)
{
    mpq_class ad[3], bd[3], cd[3];
    for (int i = 0; i < 3; ++i) {
        ad[i] = mpq_class(a[i]) - d[i];
        bd[i] = mpq_class(b[i]) - d[i];
        cd[i] = mpq_class(c[i]) - d[i];
    }
    const mpq_class t1 = bd[0] * cd[1], t2 = cd[0] * bd[1];
    const mpq_class t3 = cd[0] * ad[1], t4 = ad[0] * cd[1];
    const mpq_class t5 = ad[0] * bd[1], t6 = bd[0] * ad[1];
    const mpq_class value = ad[2] * (t1 - t2) + bd[2] * (t3 - t4) + cd[2] * (t5 - t6);
    const mpq_class permanent =
        (abs(t1) + abs(t2)) * abs(ad[2]) + (abs(t3) + abs(t4)) * abs(bd[2]) + (abs(t5) + abs(t6)) * abs(cd[2]);
    return {value, permanent};
}

// The sign is exact and the value lies within the error bound of the adaptive evaluation.
void expectMatches(double result, const ExactDeterminant& exact, const char* what)
{
    ASSERT_EQ(sign(result), sign(exact.value)) << what << ": result " << result << " exact " << exact.value.get_d();
    const mpq_class error = abs(mpq_class(result) - exact.value);
    // The bound scales with the permanent, not the value, so it stays meaningful when large terms
    // cancel; if all terms are zero, the result must be exactly zero.
    EXPECT_LE(error, mpq_class(4.0 * predTestEpsilon) * exact.permanent) << what;
}

// Where the coordinate differences are exact (inputs of float precision) and the determinant is
// small against its terms, the result is the exact determinant correctly rounded up to an ulp.
void expectNearlyExact(double result, const ExactDeterminant& exact, const char* what)
{
    expectMatches(result, exact, what);
    const mpq_class error = abs(mpq_class(result) - exact.value);
    // Relative to the determinant itself, this is far stricter than the bound in expectMatches
    // once the terms cancel, and it allows no error at all when the determinant is zero.
    EXPECT_LE(error, mpq_class(2.0 * predTestEpsilon) * abs(exact.value)) << what;
}

TEST(PredicatesTest, SimpleOrientations)
{
    const double o[2] = {0, 0}, x[2] = {1, 0}, y[2] = {0, 1}, xx[2] = {2, 0};
    EXPECT_EQ(tarn::orient2d(o, x, y), 1.0);
    EXPECT_EQ(tarn::orient2d(o, y, x), -1.0);
    EXPECT_EQ(tarn::orient2d(o, x, xx), 0.0);

    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    // The last point lies outside the triangle but in its plane, and only the plane matters.
    const double below[3] = {0.25, 0.25, -1}, above[3] = {0.25, 0.25, 1}, on[3] = {5, -3, 0};
    EXPECT_EQ(tarn::orient3d(a, b, c, below), 1.0);
    EXPECT_EQ(tarn::orient3d(a, b, c, above), -1.0);
    EXPECT_EQ(tarn::orient3d(a, b, c, on), 0.0);
}

TEST(PredicatesTest, GlmOverloadsAgreeWithPointers)
{
    const glm::dvec2 a(0.1, 0.7), b(3.5, -1.25), c(-2.0, 4.0);
    const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y}, pc[2] = {c.x, c.y};
    EXPECT_EQ(tarn::orient2d(a, b, c), tarn::orient2d(pa, pb, pc));
    const glm::vec2 fa(0.1f, 0.7f), fb(3.5f, -1.25f), fc(-2.0f, 4.0f);
    EXPECT_EQ(tarn::orient2d(fa, fb, fc), tarn::orient2d(glm::dvec2(fa), glm::dvec2(fb), glm::dvec2(fc)));

    const glm::dvec3 p(0.1, 0.2, 0.3), q(1.5, -0.5, 2.0), r(-1.0, 2.0, 0.5), s(0.25, 0.25, -3.0);
    const double pp[3] = {p.x, p.y, p.z}, pq[3] = {q.x, q.y, q.z}, pr[3] = {r.x, r.y, r.z}, ps[3] = {s.x, s.y, s.z};
    EXPECT_EQ(tarn::orient3d(p, q, r, s), tarn::orient3d(pp, pq, pr, ps));
    // Narrowing rounds values such as 0.1, so the expected side widens these floats again instead
    // of using p, q, r and s.
    const glm::vec3 fp(p), fq(q), fr(r), fs(s);
    EXPECT_EQ(tarn::orient3d(fp, fq, fr, fs),
              tarn::orient3d(glm::dvec3(fp), glm::dvec3(fq), glm::dvec3(fr), glm::dvec3(fs)));
}

TEST(PredicatesTest, RandomInputsMatchExactOracle)
{
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 4000; ++i) {
        // One scale per round, from 2^-30 to 2^30, keeps the four points comparable in size while
        // the magnitude of the determinants varies widely between rounds.
        const double scale = std::ldexp(1.0, exponent(random));
        double p[4][3];
        for (auto& point : p)
            for (double& value : point)
                value = coordinate(random) * scale;
        expectMatches(tarn::orient2d(p[0], p[1], p[2]), exactOrient2d(p[0], p[1], p[2]), "random 2d");
        expectMatches(tarn::orient3d(p[0], p[1], p[2], p[3]), exactOrient3d(p[0], p[1], p[2], p[3]), "random 3d");
    }
}

TEST(PredicatesTest, PointsDifferingInTheLastBit)
{
    // A grid of points one ulp apart near (0.5, 0.5) tested against a far line through the
    // origin's diagonal: floating-point evaluation gets many of these signs wrong.
    const double b[2] = {12.0, 12.0}, c[2] = {24.0, 24.0};
    // This is the spacing of doubles from 0.5 up to 1, so each grid coordinate is represented
    // exactly. The 2D determinant is zero just where i equals j.
    const double ulp = std::ldexp(1.0, -53);
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j < 64; ++j) {
            const double a[2] = {0.5 + i * ulp, 0.5 + j * ulp};
            expectMatches(tarn::orient2d(a, b, c), exactOrient2d(a, b, c), "ulp grid 2d");
            // The plane through p, q and r contains the origin and has normal (10, -6, -4), so the
            // offsets give 10i - 6j - 4(i - j) = 6i - 2j. Points with j = 3i, such as i = 1 and j
            // = 3, are exactly coplanar, and their neighbours lie barely to either side.
            const double a3[3] = {a[0], a[1], 0.5 + (i - j) * ulp};
            const double p[3] = {12.0, 12.0, 12.0}, q[3] = {24.0, 24.0, 24.0}, r[3] = {1.0, -3.0, 7.0};
            expectMatches(tarn::orient3d(a3, p, q, r), exactOrient3d(a3, p, q, r), "ulp grid 3d");
        }
    }
}

TEST(PredicatesTest, NearlyCollinearPointsAtLargeOffsets)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float offsets[] = {0.0f, 1e3f, 1e6f, 3e7f};
    for (float offset : offsets) {
        for (int i = 0; i < 500; ++i) {
            // Three points of a line through the offset (float coordinates, the line exact in
            // them), then the last point moved off it by one float ulp.
            const float dx = std::round(unit(random) * 8.0f) * 2.0f, dy = std::round(unit(random) * 8.0f) * 2.0f;
            double p[3][2];
            for (auto& point : p) {
                const float k = std::round(unit(random) * 50.0f);
                // Floats near 3e7 are 2 apart, so the even steps dx and dy keep each point exactly
                // on the line: k = 3 and dx = 6 give 30000018. Repeated k or a zero direction
                // makes points coincide, which still yields zero.
                point[0] = offset + k * dx;
                point[1] = offset + k * dy;
            }
            EXPECT_EQ(tarn::orient2d(p[0], p[1], p[2]), 0.0);
            p[2][1] = std::nextafter(static_cast<float>(p[2][1]), -1e30f);
            expectNearlyExact(tarn::orient2d(p[0], p[1], p[2]), exactOrient2d(p[0], p[1], p[2]), "collinear 2d");

            // Four points of the plane z = x * sx + y * sy near the offset (float coordinates, the
            // plane exact in them), then the last point moved off it by one float ulp.
            const float sx = static_cast<float>(i % 5 - 2) * 0.25f, sy = static_cast<float>(i % 3 - 1) * 0.5f;
            double q[4][3];
            for (auto& point : q) {
                point[0] = std::round(offset + unit(random) * 100.0f);
                point[1] = std::round(offset + unit(random) * 100.0f);
                // The slopes are multiples of a quarter and x and y are whole numbers, so z is
                // exact in double. For i = 0 both slopes are -0.5, and x = 10, y = -4 give z = -3.
                point[2] = point[0] * sx + point[1] * sy;
            }
            EXPECT_EQ(tarn::orient3d(q[0], q[1], q[2], q[3]), 0.0);
            const float moved = std::nextafter(static_cast<float>(q[3][2]), 1e30f);
            q[3][2] = moved;
            expectNearlyExact(tarn::orient3d(q[0], q[1], q[2], q[3]), exactOrient3d(q[0], q[1], q[2], q[3]),
                              "coplanar 3d");
        }
    }
}

TEST(PredicatesTest, NearlyCollinearDoublesNeedTheExactStages)
{
    // Doubles whose differences are not exact: the later stages must correct the rounding of the
    // differences themselves.
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The offset sets how much of the small steps survives. At 1e15 doubles are 0.125 apart, so
    // steps below 0.001 vanish, the points coincide and the answer must be exactly zero; at 1 and
    // 1e8 the rounded points sit slightly off the line or plane.
    for (double offset : {1.0, 1e8, 1e15}) {
        for (int i = 0; i < 500; ++i) {
            const double dx = unit(random), dy = unit(random);
            double p[3][2];
            for (auto& point : p) {
                const double t = unit(random) * 1e-3;
                point[0] = offset + t * dx;
                point[1] = -offset + t * dy;
            }
            expectMatches(tarn::orient2d(p[0], p[1], p[2]), exactOrient2d(p[0], p[1], p[2]), "offset 2d");
            double q[4][3];
            for (auto& point : q) {
                const double u = unit(random) * 1e-3, v = unit(random) * 1e-3;
                point[0] = offset + u;
                point[1] = offset * 0.5 + v;
                point[2] = -offset + u * dx + v * dy;
            }
            expectMatches(tarn::orient3d(q[0], q[1], q[2], q[3]), exactOrient3d(q[0], q[1], q[2], q[3]), "offset 3d");
        }
    }
}

TEST(PredicatesTest, ExactlyDegenerateInputsGiveZero)
{
    // All three satisfy y = 2x, and whole numbers below 2^53 are exact in double, so the points
    // are truly collinear although their products would need more than 53 bits.
    const double a[2] = {1e15 + 1, 2e15 + 2}, b[2] = {1e15 + 3, 2e15 + 6}, c[2] = {1e15 + 7, 2e15 + 14};
    EXPECT_EQ(tarn::orient2d(a, b, c), 0.0);
    const double same[2] = {0.1, 0.3};
    EXPECT_EQ(tarn::orient2d(same, same, c), 0.0);

    const double p[3] = {0.1, 0.2, 0.3}, q[3] = {0.1, 0.2, 0.3}, r[3] = {5, 6, 7}, s[3] = {-1, 4, 2};
    EXPECT_EQ(tarn::orient3d(p, q, r, s), 0.0);
    // Four points of the plane x + y + z = 3e15 at large coordinates.
    const double u[3] = {1e15, 1e15, 1e15}, v[3] = {3e15, 0, 0}, w[3] = {0, 3e15, 0}, x[3] = {1e15 + 2, 1e15 - 5, 1e15 + 3};
    EXPECT_EQ(tarn::orient3d(u, v, w, x), 0.0);
}

} // namespace
