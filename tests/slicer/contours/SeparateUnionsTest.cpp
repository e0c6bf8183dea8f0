#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec2.hpp>

#include "../../geometry/PolygonTreeAssert.h"
#include "OperatorTestSupport.h"
#include "geometry/PolygonBooleans.h"
#include "slicer/contours/SeparateUnions.h"

namespace tarn::test {
namespace {

using Shared = std::shared_ptr<Poly>;
using Unions = slicer::SeparateUnions<float>;

Path closedPath(std::vector<glm::vec2> points)
{
    return Path(points.begin(), points.end(), true);
}

Poly pairwiseUnion(const DynamicArray<Shared>& polygons)
{
    DynamicArray<Poly*> raw;
    for (const Shared& polygon : polygons)
        raw.push_back(polygon.get());
    return slicer::sum(raw);
}

// A root holding the given outlines.
Shared treeOf(std::vector<Path> outlines)
{
    auto root = std::make_shared<Poly>();
    for (Path& outline : outlines)
        root->attach(new Poly(std::move(outline)));
    return root;
}

// Outlines that the kernel changes when it traces them, and some it keeps, each inside the 10 x 10
// cell at (x, y): a square with a point in the middle of a side (a trace drops it), a bow tie (cut
// where it crosses itself), a frame with a hole, an L with a square in its notch (boxes that meet,
// outlines that do not), and a plain square.
Shared cellShape(int kind, float x, float y)
{
    switch (kind % 5) {
    case 0:
        return treeOf({closedPath({{x, y}, {x, y + 4}, {x, y + 8}, {x + 8, y + 8}, {x + 8, y}})});
    case 1:
        return treeOf({closedPath({{x, y}, {x + 8, y + 8}, {x + 8, y}, {x, y + 8}})});
    case 2: {
        auto root = std::make_shared<Poly>();
        auto* frame = new Poly(squarePath(x, y, 8));
        frame->attach(new Poly(squarePath(x + 2, y + 2, 4, true)));
        root->attach(frame);
        return root;
    }
    case 3:
        return treeOf({closedPath({{x, y}, {x, y + 8}, {x + 2, y + 8}, {x + 2, y + 2}, {x + 8, y + 2}, {x + 8, y}}),
                       squarePath(x + 4, y + 4, 3)});
    default:
        return treeOf({squarePath(x + 1, y + 1, 6)});
    }
}

TEST(SeparateUnions, UnitesAsThePairwiseUnionDoes)
{
    // A 4 x 4 grid of cells: each object's list is the one before it with one more polygon in front,
    // as the outline rules read the objects before them; then the same lists front to back.
    std::vector<Shared> cells;
    for (int i = 0; i < 16; ++i)
        cells.push_back(cellShape(i, static_cast<float>(i % 4) * 12.0f, static_cast<float>(i / 4) * 12.0f));
    Unions unions;
    for (bool nearestFirst : {true, false}) {
        for (std::size_t k = 2; k <= cells.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << k << " polygons, nearest first " << nearestFirst);
            DynamicArray<Shared> list;
            for (std::size_t i = 0; i < k; ++i)
                list.push_back(nearestFirst ? cells[k - 1 - i] : cells[i]);
            const Shared united = unions.unite(list);
            ASSERT_NE(united, nullptr);
            EXPECT_TRUE(samePolygonTree(*united, pairwiseUnion(list)));
            // The result is the caller's own.
            EXPECT_EQ(united.use_count(), 1);
        }
    }
    EXPECT_EQ(unions.size(), cells.size());
}

TEST(SeparateUnions, LeavesListsItCannotBuildToTheCaller)
{
    Unions unions;
    const struct {
        const char* what;
        DynamicArray<Shared> list;
    } cases[] = {
        {"boxes that overlap", {squareTree(0, 0, 4), squareTree(2, 2, 4)}},
        {"boxes that touch", {squareTree(0, 0, 4), squareTree(4, 0, 4)}},
        {"the same polygon twice", [] {
             const Shared square = squareTree(0, 0, 4);
             return DynamicArray<Shared>{square, squareTree(10, 0, 4), square};
         }()},
        {"a single polygon", {squareTree(0, 0, 4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unions.unite(c.list), nullptr);
    }
    // Squares of one operand that touch at a corner: built only as the pairwise union builds them.
    for (const Shared& touching : {treeOf({squarePath(0, 0, 2), squarePath(2, 2, 2)}),
                                   treeOf({squarePath(0, 0, 2), squarePath(2, 0, 2)})}) {
        const DynamicArray<Shared> list{squareTree(10, 0, 4), touching, squareTree(0, 10, 4)};
        if (const Shared united = unions.unite(list)) {
            EXPECT_TRUE(samePolygonTree(*united, pairwiseUnion(list)));
        }
    }
}

TEST(SeparateUnions, DropsTheTracesOfOperandsThatHaveGone)
{
    Unions unions;
    const Shared kept = squareTree(0, 0, 4);
    for (int i = 0; i < 600; ++i) {
        const DynamicArray<Shared> list{squareTree(10, 0, 4), kept};
        const Shared united = unions.unite(list);
        ASSERT_NE(united, nullptr);
        EXPECT_TRUE(samePolygonTree(*united, pairwiseUnion(list)));
    }
    // One entry for the kept square, and at most one sweep interval of gone ones.
    EXPECT_LE(unions.size(), 257u);
}

TEST(SeparateUnions, SharedByTasksGivesTheSameUnions)
{
    std::vector<Shared> cells;
    for (int i = 0; i < 12; ++i)
        cells.push_back(cellShape(i, static_cast<float>(i) * 12.0f, 0.0f));
    std::vector<Poly> expected;
    for (std::size_t k = 2; k <= cells.size(); ++k)
        expected.push_back(pairwiseUnion(DynamicArray<Shared>(cells.rbegin() + static_cast<long>(cells.size() - k), cells.rend())));
    Unions unions;
    std::vector<std::vector<Shared>> results(4);
    std::vector<std::thread> tasks;
    for (std::size_t t = 0; t < results.size(); ++t) {
        tasks.emplace_back([&, t] {
            for (std::size_t k = 2; k <= cells.size(); ++k)
                results[t].push_back(unions.unite(DynamicArray<Shared>(cells.rbegin() + static_cast<long>(cells.size() - k), cells.rend())));
        });
    }
    for (std::thread& task : tasks)
        task.join();
    for (const auto& made : results) {
        ASSERT_EQ(made.size(), expected.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            ASSERT_NE(made[i], nullptr);
            EXPECT_TRUE(samePolygonTree(*made[i], expected[i]));
        }
    }
}

TEST(SeparateUnions, SubtractsOnlyWhatCanMeet)
{
    // b's top-level polygons: one crossing a, one far away, one that meets only the first one's
    // box (taken with it), and with none of them near a.
    const Shared a = treeOf({closedPath({{0, 0}, {0, 6}, {3, 6}, {6, 6}, {6, 0}})});
    const struct {
        const char* what;
        Shared b;
        bool made;
    } cases[] = {
        {"a polygon crossing a and one far away", treeOf({squarePath(4, 4, 4), squarePath(40, 40, 5)}), true},
        {"a chain from a's box", treeOf({squarePath(4, 4, 4), squarePath(7, 9, 2), squarePath(40, 0, 3)}), true},
        {"only polygons away from a, in a box that meets a's",
         treeOf({squarePath(-10, 10, 2), squarePath(10, -10, 2)}), true},
        {"every polygon near a", treeOf({squarePath(4, 4, 4)}), false},
        {"a box that does not meet a's", treeOf({squarePath(40, 40, 5)}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Shared difference = slicer::subtractNear(*a, *c.b);
        ASSERT_EQ(difference != nullptr, c.made);
        if (difference) {
            EXPECT_TRUE(samePolygonTree(*difference, *a - *c.b));
        }
    }
}

} // namespace
} // namespace tarn::test
