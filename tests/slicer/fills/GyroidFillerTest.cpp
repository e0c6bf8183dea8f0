#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "FillTestSupport.h"
#include "geometry/Path2D.h"
#include "slicer/fills/PatternFillers.h"

namespace tarn::slicer::test {

namespace {

constexpr double fullTurn = 6.283185307179586;

OwnedPaths gyroidIn(glm::vec2 low, glm::vec2 high, float z)
{
    AABBox2T<float> box;
    box.min = low;
    box.max = high;
    return OwnedPaths(GyroidAreaFiller<float>().fillBB(box, 0, z));
}

// The distance from p to the nearest segment of the paths.
float distanceTo(const OwnedPaths& laid, glm::vec2 p)
{
    float nearest = 1e9f;
    for (const Path2D<float>* path : laid.paths)
        for (int i = 1; i < static_cast<int>(path->size()); ++i) {
            const glm::vec2 a = path->pos(i - 1), d = path->pos(i) - a;
            const float t = glm::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f);
            nearest = std::min(nearest, glm::length(a + t * d - p));
        }
    return nearest;
}

} // namespace

// The curves are the gyroid's section at the height: every point of a path (its ends cut at the
// box aside) solves sin X cos Y + sin Y cos Z + sin Z cos X = 0 up to float rounding, at heights
// where the curves run along x and along y.
TEST(GyroidFiller, PathsLieOnTheGyroidSection)
{
    for (const float z : {0.0f, 0.1f, 0.25f, 0.4f, 0.7f}) {
        SCOPED_TRACE(z);
        OwnedPaths laid = gyroidIn({-0.3f, -0.6f}, {1.7f, 1.4f}, z);
        ASSERT_FALSE(laid.paths.empty());
        const double Z = fullTurn * z;
        for (const Path2D<float>* path : laid.paths)
            for (int i = 1; i + 1 < static_cast<int>(path->size()); ++i) {
                const double X = fullTurn * path->pos(i).x, Y = fullTurn * path->pos(i).y;
                EXPECT_NEAR(
                    std::sin(X) * std::cos(Y) + std::sin(Y) * std::cos(Z) + std::sin(Z) * std::cos(X), 0.0, 2e-4);
            }
    }
}

// At z = 0 the even curve passes (0, 0), (0.25, -0.125), (0.5, 0) and (0.75, 0.125), the odd one
// half a unit higher (0, 0.5), (0.25, 0.375), ...; rows alternate half a unit apart and each runs
// the whole width of the box. At z = 0.25 the curves run along y, the even one through x = 0.375,
// 0.25, 0.125 and 0.25 at y = 0, 0.25, 0.5 and 0.75.
TEST(GyroidFiller, WorkedPointsAndDirections)
{
    OwnedPaths flat = gyroidIn({0.0f, -0.25f}, {1.0f, 0.75f}, 0.0f);
    for (const glm::vec2 p : {glm::vec2(0, 0), glm::vec2(0.25f, -0.125f), glm::vec2(0.5f, 0), glm::vec2(0.75f, 0.125f),
             glm::vec2(0, 0.5f), glm::vec2(0.25f, 0.375f), glm::vec2(0.5f, 0.5f), glm::vec2(0.75f, 0.625f)})
        EXPECT_LT(distanceTo(flat, p), 1e-3f) << p.x << "," << p.y;
    ASSERT_EQ(flat.paths.size(), 2u);
    for (const Path2D<float>* path : flat.paths) {
        EXPECT_EQ(path->frontPos().x, 0.0f) << "a section starts exactly at the box";
        EXPECT_EQ(path->backPos().x, 1.0f) << "and ends exactly at it";
    }

    OwnedPaths upright = gyroidIn({0.0f, 0.0f}, {1.0f, 1.0f}, 0.25f);
    for (const glm::vec2 p :
        {glm::vec2(0.375f, 0), glm::vec2(0.25f, 0.25f), glm::vec2(0.125f, 0.5f), glm::vec2(0.25f, 0.75f)})
        EXPECT_LT(distanceTo(upright, p), 1e-3f) << p.x << "," << p.y;
    for (const Path2D<float>* path : upright.paths)
        EXPECT_NEAR(std::fabs(path->backPos().y - path->frontPos().y), 1.0f, 1e-6f) << "runs along y";

    // The direction changes where |sin 2 pi z| = |cos 2 pi z|: at 1/8, and every quarter after.
    // Rows inside the box run from one side of it to the other.
    for (const float z : {0.12f, 0.13f, 0.37f, 0.38f}) {
        SCOPED_TRACE(z);
        OwnedPaths near = gyroidIn({0.0f, 0.0f}, {1.0f, 1.0f}, z);
        int acrossX = 0, acrossY = 0;
        for (const Path2D<float>* path : near.paths) {
            acrossX += path->frontPos().x == 0.0f && path->backPos().x == 1.0f ? 1 : 0;
            acrossY += path->frontPos().y == 0.0f && path->backPos().y == 1.0f ? 1 : 0;
        }
        const bool alongX = z < 0.125f || z > 0.375f;
        EXPECT_GT(alongX ? acrossX : acrossY, 0);
        EXPECT_EQ(alongX ? acrossY : acrossX, 0);
    }
}

// Rows of one parity repeat whole units apart; a row that leaves and re-enters the box gives one
// path per stretch inside, each ending on the box.
TEST(GyroidFiller, RowsRepeatAndAreCutAtTheBox)
{
    OwnedPaths laid = gyroidIn({0.0f, -0.2f}, {2.0f, 1.8f}, 0.0f);
    // Rows at 0 and 1 (even), 0.5 and 1.5 (odd): whole, and shifted copies of each other.
    std::vector<const Path2D<float>*> whole;
    for (const Path2D<float>* path : laid.paths)
        if (path->frontPos().x == 0.0f && path->backPos().x == 2.0f)
            whole.push_back(path);
    ASSERT_EQ(whole.size(), 4u);
    for (std::size_t a = 0; a < whole.size(); ++a)
        for (std::size_t b = a + 1; b < whole.size(); ++b) {
            const float shift = whole[b]->frontPos().y - whole[a]->frontPos().y;
            if (std::fabs(shift - std::round(shift)) > 1e-4f)
                continue;
            ASSERT_EQ(whole[a]->size(), whole[b]->size());
            for (int i = 0; i < static_cast<int>(whole[a]->size()); ++i)
                EXPECT_NEAR(glm::length(whole[b]->pos(i) - whole[a]->pos(i) - glm::vec2(0, shift)), 0.0f, 1e-5f);
        }

    // The odd row round y = -0.5 swings from -0.625 to -0.375: a box from -0.44 up holds only the
    // stretch round its crest at x = 0.75, cut where it enters and leaves.
    OwnedPaths cut = gyroidIn({0.0f, -0.44f}, {1.0f, -0.3f}, 0.0f);
    ASSERT_EQ(cut.paths.size(), 1u);
    EXPECT_LT(distanceTo(cut, {0.75f, -0.375f}), 1e-3f);
    for (const Path2D<float>* path : cut.paths) {
        for (const glm::vec2 end : {path->frontPos(), path->backPos()}) {
            const bool onBox = std::fabs(end.x) < 1e-5f || std::fabs(end.x - 1.0f) < 1e-5f
                || std::fabs(end.y + 0.44f) < 1e-5f || std::fabs(end.y + 0.3f) < 1e-5f;
            EXPECT_TRUE(onBox) << end.x << "," << end.y;
        }
    }
}

} // namespace tarn::slicer::test
