#include <cmath>
#include <random>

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

} // namespace
} // namespace tarn::slicer::test
