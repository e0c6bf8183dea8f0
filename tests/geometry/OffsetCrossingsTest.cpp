/*
 * Tests a quick proof that a set of closed paths neither crosses nor touches, which lets the
 * costlier self-intersection be skipped. One test runs hand-made shapes with known answers. The
 * other generates random loops, asks for the proof first and then runs the joint graph's
 * self-intersection on the same loops, which must cut nothing wherever the proof held.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "PathTestSupport.h"
#include "geometry/JointGraph.h"
#include "geometry/OffsetCrossings.h"

namespace tarn::slicer::test {
namespace {

Path loop(std::initializer_list<vec2> points)
{
    return makePath(points, true);
}

// Copies the pointers into the list type that offsetPathsApart() takes. The paths stay owned by
// the caller and must live through the call.
bool apart(const std::vector<const Path*>& paths)
{
    DynamicArray<const Path*> list;
    for (const Path* p : paths)
        list.push_back(p);
    return offsetPathsApart(list);
}

TEST(OffsetCrossingsTest, ProvesApartOnlyWhatNeitherCrossesNorTouches)
{
    const Path square = loop({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    const Path inner = loop({{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    const Path far = loop({{20, 0}, {20, 1}, {21, 1}});
    const Path bowTie = loop({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    // A fold of an offset: the path runs back across its own last segments.
    const Path folded = loop({{0, 0}, {5, 0}, {5, 5}, {4, -1}, {3, 6}, {0, 6}});
    const Path touchingVertex = loop({{0, 0}, {5, 5}, {10, 0}, {5, 10}, {5, 5}, {0, 10}});
    const Path touchingSquare = loop({{10, 10}, {12, 12}, {12, 10}});
    const Path onEdge = loop({{5, 10}, {6, 12}, {4, 12}});
    const Path straightOn = loop({{0, 0}, {5, 0}, {10, 0}, {10, 10}});
    const Path spike = loop({{0, 0}, {10, 0}, {4, 0}, {4, 5}});
    const Path repeated = loop({{0, 0}, {5, 0}, {5, 0}, {5, 5}});
    const Path sharedEdge = loop({{10, 0}, {10, 10}, {20, 5}});
    // This path lies far from the square, so the refusal in its case comes from its being open,
    // not from any contact.
    Path open = makePath({{30, 0}, {30, 1}, {31, 1}});
    // A closed path of two points encloses nothing and is passed over, so it doesn't spoil the
    // proof although it lies inside the square.
    const Path two = makePath({{3, 3}, {3, 3.5f}}, true);

    struct Case {
        const char* name;
        std::vector<const Path*> paths;
        bool apart;
    };
    // False means "not proven apart", which is weaker than "crossing". A point in the middle of a
    // straight run or an open path gives false too, and the caller then has to do the full work.
    const Case cases[] = {
        {"one square", {&square}, true},
        {"square with a hole", {&square, &inner}, true},
        {"separate loops", {&square, &far}, true},
        {"too short to count", {&square, &two}, true},
        {"crossing itself", {&bowTie}, false},
        {"folded back", {&folded}, false},
        {"touching itself at a vertex", {&touchingVertex}, false},
        {"touching another at a vertex", {&square, &touchingSquare}, false},
        {"a vertex on another's edge", {&square, &onEdge}, false},
        {"a common edge", {&square, &sharedEdge}, false},
        {"three points on a line", {&straightOn}, false},
        {"turning straight back", {&spike}, false},
        {"a point repeated", {&repeated}, false},
        {"an open path", {&square, &open}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(apart(c.paths), c.apart);
    }
}

// What is proven apart is what the repair's self-intersection leaves alone: random small loops,
// many of them crossing themselves or each other, every other round on a coarse grid so that
// touches and common lines are frequent.
TEST(OffsetCrossingsTest, ApartLoopsGiveTheSelfIntersectionNothingToCut)
{
    // The fixed seed repeats the same loops on one toolchain. How the distributions map the
    // engine's numbers is left to the standard library, so other platforms may see other loops.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coordinate(0, 8);
    std::uniform_real_distribution<float> anywhere(0, 8);
    std::uniform_int_distribution<int> count(3, 7);
    int proven = 0;
    int crossing = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<Path> loops;
        // The number of loops cycles through 1 to 3 while the point style alternates, so six
        // rounds cover each pairing. Round 4, for example, gives two loops on the grid, the second
        // shifted by 0.5 in x.
        const int paths = 1 + round % 3;
        for (int p = 0; p < paths; ++p) {
            std::vector<vec2> points;
            const int n = count(rng);
            for (int i = 0; i < n; ++i)
                if (round % 2 == 0)
                    points.emplace_back(static_cast<float>(coordinate(rng)) + 0.5f * static_cast<float>(p),
                                        static_cast<float>(coordinate(rng)));
                else
                    points.emplace_back(anywhere(rng) + 4.0f * static_cast<float>(p), anywhere(rng));
            loops.emplace_back(points.begin(), points.end(), true);
        }
        // Pointers are collected after the vector has stopped growing, since adding a loop may
        // move the earlier ones.
        std::vector<const Path*> list;
        for (const Path& p : loops)
            list.push_back(&p);
        // The verdict comes before the graph is built, because the graph takes the loops by
        // non-const reference.
        const bool isApart = apart(list);
        JointGraph<float> graph;
        for (Path& p : loops)
            graph.add(p, 1);
        const bool cut = graph.selfIntersect(false, {});
        SCOPED_TRACE(round);
        // The check runs one way. Loops that are not proven apart may still need no cut, so
        // nothing is asked of them.
        if (isApart) {
            EXPECT_FALSE(cut);
        }
        proven += isApart ? 1 : 0;
        crossing += cut ? 1 : 0;
    }
    // Both kinds came up.
    EXPECT_GT(proven, 20);
    // Without these lower bounds the test could pass while the proof never held, or while no loops
    // ever crossed.
    EXPECT_GT(crossing, 20);
}

} // namespace
} // namespace tarn::slicer::test
