/*
 * Checks how Transform<float> stores rotation, scale and translation, and when it emits its three
 * change signals. The tests set one part, read it back or push a point through apply, and compare
 * with hand-computed values or with the same product built from glm matrices. SignalCounter
 * listens to one transform, so a test can tell a real change from a call that leaves the value as
 * it was. Comparisons go through expectNear where rounding is expected, and use exact counts for
 * signals.
 */
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "render/scene/Transform.h"

namespace tarn::_3d::test {
namespace {

using TransformF = Transform<float>;

// A quarter turn in radians, rounded to float, so sines and cosines of it miss 0 and 1 by a hair
// and need a tolerance.
constexpr float halfPi = 1.5707964f;

// Counts the emissions of the three signals of one transform.
struct SignalCounter {
    // The signals keep the address of this counter, so it has to stay in place, neither moved nor
    // copied, while the transform is being changed.
    explicit SignalCounter(TransformF& transform)
    {
        transform.rotationChanged.connect<&SignalCounter::onRotation>(this);
        transform.scaleChanged.connect<&SignalCounter::onScale>(this);
        transform.translationChanged.connect<&SignalCounter::onTranslation>(this);
    }
    void onRotation(TransformF*) { ++rotation; }
    void onScale(TransformF*) { ++scale; }
    void onTranslation(TransformF*) { ++translation; }

    int rotation = 0;
    int scale = 0;
    int translation = 0;
};

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TransformTest, EulerAnglesRoundTrip)
{
    TransformF transform;
    // A quarter turn about Z carries the X axis onto the Y axis, so (1, 0, 0) must land on (0, 1,
    // 0).
    transform.setRotationEuler({0.0f, 0.0f, halfPi});
    expectNear(transform.apply({1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f});
    expectNear(transform.rotationEuler(), {0.0f, 0.0f, halfPi});

    // X first, then Y, then Z, about the parent axes.
    transform.setRotationEuler({0.3f, -0.7f, 1.1f});
    expectNear(transform.rotationEuler(), {0.3f, -0.7f, 1.1f});
    // Matrix products act from right to left, so the X rotation, which is applied first, stands
    // last.
    const glm::mat4 expected = glm::rotate(glm::mat4(1.0f), 1.1f, glm::vec3(0, 0, 1))
        * glm::rotate(glm::mat4(1.0f), -0.7f, glm::vec3(0, 1, 0)) * glm::rotate(glm::mat4(1.0f), 0.3f, glm::vec3(1, 0, 0));
    expectNear(transform.apply({0.2f, 0.5f, -0.9f}), glm::vec3(expected * glm::vec4(0.2f, 0.5f, -0.9f, 1.0f)));

    // Gimbal lock: Y at +90 degrees, the rotation about the vertical is reported in X.
    transform.setRotationEuler({0.0f, halfPi, 0.4f});
    // With Y at 90 degrees, X and Z turn about the same line and just their difference is fixed. X
    // 0 with Z 0.4 is the same rotation as X -0.4 with Z 0, the form expected here.
    const glm::vec3 locked = transform.rotationEuler();
    EXPECT_NEAR(locked.y, halfPi, 1e-3f);
    EXPECT_EQ(locked.z, 0.0f);
    TransformF again;
    again.setRotationEuler(locked);
    // The angles differ from those that were set, so the two rotations are compared by where they
    // take a point.
    expectNear(again.apply({0.3f, 0.6f, 0.9f}), transform.apply({0.3f, 0.6f, 0.9f}), 1e-3f);
}

TEST(TransformTest, ScaleSignalsAndColumns)
{
    TransformF transform;
    SignalCounter counter(transform);
    // A new transform has scale 1, so setting 1 again must stay silent.
    transform.scaleX(1.0f);
    EXPECT_EQ(counter.scale, 0);
    transform.scaleX(2.0f);
    EXPECT_EQ(counter.scale, 1);
    expectNear(transform.scaling(), {2.0f, 1.0f, 1.0f});

    // The scaleX call above already left (2, 1, 1), so this emits nothing.
    transform.setScaling({2.0f, 1.0f, 1.0f});
    EXPECT_EQ(counter.scale, 1);
    transform.setRotationEuler({0.0f, 0.0f, halfPi});
    // Scaling replaces the old value instead of multiplying it: X becomes 3, not 6. The quarter
    // turn underneath must survive.
    transform.setScaling({3.0f, 4.0f, 5.0f});
    EXPECT_EQ(counter.scale, 2);
    expectNear(transform.scaling(), {3.0f, 4.0f, 5.0f});
    expectNear(transform.rotationEuler(), {0.0f, 0.0f, halfPi});
    // The single emission comes from setRotationEuler; rescaling a rotated transform must not
    // count as a rotation.
    EXPECT_EQ(counter.rotation, 1);
    EXPECT_EQ(counter.translation, 0);
}

TEST(TransformTest, SetRotationComparesWithTheScaledMatrix)
{
    TransformF transform;
    SignalCounter counter(transform);
    transform.setRotation(glm::mat3(1.0f));
    EXPECT_EQ(counter.rotation, 0);
    transform.setScaling({2.0f, 2.0f, 2.0f});
    // The stored matrix is now twice the identity, so the plain identity differs from it and
    // counts as a change, although the direction of the axes is the same. The scale of 2 stays.
    transform.setRotation(glm::mat3(1.0f));
    EXPECT_EQ(counter.rotation, 1);
    expectNear(transform.scaling(), {2.0f, 2.0f, 2.0f});

    // The same matrix again: neither the rotation nor the scale changed.
    transform.setRotationAndScale(transform.rotationAndScale());
    EXPECT_EQ(counter.rotation, 1);
    EXPECT_EQ(counter.scale, 1);
    // A NaN always counts as a change.
    glm::mat3 broken(2.0f);
    broken[0][0] = std::numeric_limits<float>::quiet_NaN();
    // Apart from the NaN this equals the stored matrix, twice the identity, so the NaN alone
    // triggers both signals.
    transform.setRotationAndScale(broken);
    EXPECT_EQ(counter.rotation, 2);
    EXPECT_EQ(counter.scale, 2);
}

TEST(TransformTest, ZeroScaleAxisStaysFinite)
{
    TransformF transform;
    // A zero scale leaves an axis of length 0, from which no direction can be read, and a ratio of
    // new to old scale would be 2 / 0. The axis must still come back finite.
    transform.setScaling({0.0f, 1.0f, 1.0f});
    transform.setScaling({2.0f, 1.0f, 1.0f});
    expectNear(transform.scaling(), {2.0f, 1.0f, 1.0f});
    EXPECT_TRUE(std::isfinite(transform.rotationAndScale()[0][0]));

    transform.setScaling({0.0f, 1.0f, 1.0f});
    // No inverse: the point is only moved back.
    transform.setTranslation({1.0f, 2.0f, 3.0f});
    expectNear(transform.toLocal({1.0f, 2.0f, 3.0f}), {0.0f, 0.0f, 0.0f});
}

TEST(TransformTest, MatrixConstructorApplyAndInverse)
{
    TransformF probe;
    SignalCounter counter(probe);
    // Assignment keeps the connections of the target and emits just for the parts that differ;
    // here rotation and scale are the identity on both sides.
    probe = TransformF(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(counter.translation, 1);
    EXPECT_EQ(counter.rotation, 0);
    EXPECT_EQ(counter.scale, 0);

    // A point is scaled first, then rotated, then moved. The uneven scale makes an inverse that
    // merely transposes the matrix fail.
    const glm::mat4 m = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(4, -1, 2)), 0.8f,
                                               glm::normalize(glm::vec3(1, 2, 3))),
                                   glm::vec3(2.0f, 0.5f, 3.0f));
    const TransformF transform(m);
    const glm::vec3 p(0.3f, -1.2f, 2.5f);
    expectNear(transform.apply(p), glm::vec3(m * glm::vec4(p, 1.0f)));
    expectNear(transform.toLocal(transform.apply(p)), p);
    const glm::mat4 back = transform.matrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(back[c][r], m[c][r], 1e-5f);

    const TransformF child(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    // The child acts first and the outer transform second, so swapping the operands would give
    // another point.
    expectNear(transform.compose(child).apply(p), transform.apply(child.apply(p)));
}

TEST(TransformTest, EqualsBoundsSquaredDistances)
{
    TransformF a;
    TransformF b;
    // The bound applies to squared distances: 0.11 squared is 0.0121, above 0.01, while 0.09
    // squared is 0.0081, below it. A plain distance would reject both.
    b.setTranslation({0.11f, 0.0f, 0.0f});
    EXPECT_FALSE(a.equals(b, 0.01f));
    b.setTranslation({0.09f, 0.0f, 0.0f});
    EXPECT_TRUE(a.equals(b, 0.01f));
    // Turning by 0.2 moves the tips of the X and Y axes by about 0.2 each, squared 0.04, which
    // exceeds the bound.
    b.setRotationEuler({0.0f, 0.0f, 0.2f});
    EXPECT_FALSE(a.equals(b, 0.01f));
}

TEST(TransformTest, RotateAppliesOnTopAndCopiesKeepTheirOwnConnections)
{
    TransformF transform;
    transform.setScaling({2.0f, 2.0f, 2.0f});
    // Two quarter turns add up to a half turn, and the scale of 2 is kept, so (1, 0, 0) ends at
    // (-2, 0, 0).
    transform.rotate({0.0f, 0.0f, halfPi});
    transform.rotate({0.0f, 0.0f, halfPi});
    expectNear(transform.apply({1.0f, 0.0f, 0.0f}), {-2.0f, 0.0f, 0.0f});

    SignalCounter counter(transform);
    TransformF copy(transform);
    // The copy does not inherit the counter, so changing it leaves the count of the source at 0.
    copy.setTranslation({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(counter.translation, 0);
    transform = copy;
    EXPECT_EQ(counter.translation, 1);
    EXPECT_EQ(counter.rotation, 0);
}

} // namespace
} // namespace tarn::_3d::test
