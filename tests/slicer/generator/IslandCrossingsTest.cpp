#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"
#include "geometry/JointGraph.h"
#include "slicer/generator/IslandCrossings.h"

namespace tarn::slicer::test {
namespace {

Poly* outline(std::initializer_list<glm::vec2> points)
{
    return new Poly(Path(DynamicArray<glm::vec2>(points), true));
}

struct Island {
    const char* name;
    std::shared_ptr<Poly> tree;
    // Whether the cheap road may answer (the outline meets itself nowhere, and no point starts
    // or ends two of its segments).
    bool nearby;
};

std::vector<Island> islands()
{
    std::vector<Island> result;
    {
        auto tree = std::make_shared<Poly>();
        Poly* square = outline({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        square->attach(outline({{3, 3}, {7, 3}, {7, 7}, {3, 7}}));
        tree->attach(square);
        result.push_back({"square with a hole", tree, true});
    }
    {
        auto tree = std::make_shared<Poly>();
        tree->attach(outline({{0, 0}, {0, 10}, {2, 10}, {2, 2}, {4, 2}, {4, 10}, {6, 10}, {6, 2}, {8, 2}, {8, 10},
                              {10, 10}, {10, 0}}));
        tree->attach(outline({{11, 0}, {11, 4}, {12, 4}, {12, 0}}));
        result.push_back({"comb and a bar", tree, true});
    }
    {
        // Many segments to a chain: the runs of segments with their boxes.
        const auto circle = [](int points, float radius, bool clockwise) {
            DynamicArray<glm::vec2> ring;
            for (int i = 0; i < points; ++i) {
                const float angle = (clockwise ? -1.0f : 1.0f) * 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
                ring.push_back(glm::vec2(5.0f + radius * std::cos(angle), 5.0f + radius * std::sin(angle)));
            }
            return new Poly(Path(ring, true));
        };
        auto tree = std::make_shared<Poly>();
        Poly* disc = circle(100, 5.0f, true);
        disc->attach(circle(37, 2.5f, false));
        tree->attach(disc);
        result.push_back({"disc with a hole", tree, true});
    }
    {
        // Long spikes: a run of segments reaches far beyond the box of its first points.
        DynamicArray<glm::vec2> spikes;
        for (int i = 0; i < 40; ++i) {
            const float angle = -6.2831853f * static_cast<float>(i) / 40.0f;
            const float radius = i % 2 == 0 ? 5.5f : 0.8f;
            spikes.push_back(glm::vec2(5.0f + radius * std::cos(angle), 5.0f + radius * std::sin(angle)));
        }
        auto tree = std::make_shared<Poly>();
        tree->attach(new Poly(Path(spikes, true)));
        result.push_back({"star of long spikes", tree, true});
    }
    {
        auto tree = std::make_shared<Poly>();
        tree->attach(outline({{0, 0}, {0, 5}, {5, 5}, {5, 0}}));
        tree->attach(outline({{5, 5}, {5, 10}, {10, 10}, {10, 5}}));
        result.push_back({"squares touching at a corner", tree, false});
    }
    {
        auto tree = std::make_shared<Poly>();
        tree->attach(outline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
        result.push_back({"bow tie", tree, false});
    }
    return result;
}

// Travels of one to three segments, their points on a half-unit grid (through corners, along edges
// and across them) or short steps anywhere: the answers must be those of the island's full sweep,
// touching cases included.
TEST(IslandCrossings, AnswersAsTheFullSweepOfTheOutline)
{
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> grid(-4, 26);
    std::uniform_real_distribution<float> anywhere(-2.0f, 13.0f);
    std::uniform_int_distribution<int> segments(1, 3);
    std::uniform_real_distribution<float> step(-1.5f, 1.5f);
    std::bernoulli_distribution onGrid(0.4);
    for (const Island& island : islands()) {
        IslandCrossings crossings(island.tree.get());
        EXPECT_EQ(crossings.answersNearby(), island.nearby) << island.name;
        const JointGraph<float> graph(island.tree.get());
        int crossing = 0;
        for (int trial = 0; trial < 3000; ++trial) {
            Path travel;
            const int count = segments(random) + 1;
            glm::vec2 at(anywhere(random), anywhere(random));
            for (int i = 0; i < count; ++i) {
                if (onGrid(random))
                    at = glm::vec2(static_cast<float>(grid(random)) * 0.5f, static_cast<float>(grid(random)) * 0.5f);
                else if (i > 0)
                    at += glm::vec2(step(random), step(random));
                travel.push_back(at);
            }
            const typename JointGraph<float>::Paths paths{&travel};
            const bool expected = graph.checkSelfIntersection(paths);
            crossing += expected ? 1 : 0;
            ASSERT_EQ(crossings.crosses(travel), expected) << island.name << ", trial " << trial;
        }
        // Both answers come up often.
        EXPECT_GT(crossing, 300) << island.name;
        EXPECT_LT(crossing, 2700) << island.name;
    }
}

// Whether some outline of the tree passes within the distance of the point, by every segment.
bool anyOutlineWithin(const Poly& node, const glm::vec2& p, float distance)
{
    const int n = static_cast<int>(node.contour.size());
    for (int i = 0; n >= 2 && i < n; ++i) {
        const glm::vec2 a = node.contour.pos(i);
        const glm::vec2 d = node.contour.pos(i + 1 < n ? i + 1 : 0) - a;
        const float length = glm::dot(d, d);
        const float t = length > 0.0f ? std::clamp(glm::dot(p - a, d) / length, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 nearest = a + t * d - p;
        if (glm::dot(nearest, nearest) <= distance * distance)
            return true;
    }
    for (const Poly* child : node.children)
        if (anyOutlineWithin(*child, p, distance))
            return true;
    return false;
}

// What leavesBy is to answer, sample by sample: a point of the travel (at the steps it takes)
// outside the island and farther than the tolerance from every outline.
bool leavesByEverySegment(const Poly& island, const Path& travel, float tolerance)
{
    const float step = std::max(tolerance, 0.05f);
    for (int i = 1; i < static_cast<int>(travel.size()); ++i) {
        const glm::vec2 a = travel.pos(i - 1);
        const glm::vec2 b = travel.pos(i);
        const int samples = static_cast<int>(std::ceil(glm::distance(a, b) / step));
        for (int k = 1; k < samples; ++k) {
            const glm::vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(samples));
            if (!anyOutlineWithin(island, p, tolerance) && !island.contains(p, false))
                return true;
        }
    }
    return false;
}

// Travels of one to three short segments from anywhere around the islands, at tolerances from
// none to more than the islands' gaps: the answers are those of a look at every outline segment,
// for islands whose outlines fill several runs of segments and for those that answer by the full
// sweep alike; a tolerance that is no number, or negative, leaves no travel.
TEST(IslandCrossings, LeavingTheIslandAsEverySegmentTells)
{
    std::mt19937 random(20261231);
    std::uniform_real_distribution<float> anywhere(-1.0f, 12.0f);
    std::uniform_real_distribution<float> step(-1.5f, 1.5f);
    std::uniform_int_distribution<int> segments(1, 3);
    for (const Island& island : islands()) {
        IslandCrossings crossings(island.tree.get());
        int leaving = 0;
        int trials = 0;
        for (const float tolerance : {0.0f, 0.05f, 0.3f, 1.2f, 4.0f}) {
            for (int trial = 0; trial < 150; ++trial, ++trials) {
                Path travel;
                glm::vec2 at(anywhere(random), anywhere(random));
                for (int i = 0, count = segments(random) + 1; i < count; ++i, at += glm::vec2(step(random), step(random)))
                    travel.push_back(at);
                const bool expected = leavesByEverySegment(*island.tree, travel, tolerance);
                leaving += expected ? 1 : 0;
                ASSERT_EQ(crossings.leavesBy(travel, tolerance), expected)
                    << island.name << ", tolerance " << tolerance << ", trial " << trial;
            }
        }
        // Travels that leave and travels that stay both come up.
        EXPECT_GT(leaving, trials / 10) << island.name;
        EXPECT_LT(leaving, trials - trials / 10) << island.name;
        Path across;
        across.push_back(glm::vec2(-3.0f, -3.0f));
        across.push_back(glm::vec2(14.0f, 14.0f));
        EXPECT_TRUE(crossings.leavesBy(across, 0.1f)) << island.name;
        EXPECT_FALSE(crossings.leavesBy(across, -1.0f)) << island.name;
        EXPECT_FALSE(crossings.leavesBy(across, std::numeric_limits<float>::quiet_NaN())) << island.name;
    }
}

} // namespace
} // namespace tarn::slicer::test
