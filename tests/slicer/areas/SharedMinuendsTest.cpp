#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Path2D.h"
#include "../../geometry/PolygonTreeAssert.h"
#include "geometry/PolygonBooleans.h"
#include "slicer/areas/SharedMinuends.h"

namespace tarn::test {
namespace {

using Poly = slicer::Polygon2D<float>;
using Path = slicer::Path2D<float>;
using Shared = std::shared_ptr<Poly>;

// A closed square, clockwise seen from above (an outer boundary); reversed, a hole.
Path square(float x, float y, float side, bool hole = false)
{
    std::vector<glm::vec2> points{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
    if (hole)
        points = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    return Path(points.begin(), points.end(), true);
}

Shared rootOf(const std::vector<Path>& outlines)
{
    auto root = std::make_shared<Poly>();
    for (const Path& outline : outlines)
        root->attach(new Poly(outline));
    return root;
}

// Guard outlines around a 3 x 3 grid of objects (one of them a frame with a hole, one a bow tie
// that the kernel cuts), and each object's inner outline taken from them in turn, as the area
// stage takes every object's guard area from the shared outline.
TEST(SharedMinuends, SubtractsAsTheKernelDoes)
{
    std::vector<Path> outlines;
    std::vector<Shared> inners;
    for (int i = 0; i < 9; ++i) {
        const float x = static_cast<float>(i % 3) * 20.0f;
        const float y = static_cast<float>(i / 3) * 20.0f;
        if (i == 4) {
            const std::vector<glm::vec2> tie{{x, y}, {x + 10, y + 10}, {x + 10, y}, {x, y + 10}};
            outlines.emplace_back(tie.begin(), tie.end(), true);
            inners.push_back(rootOf({square(x + 7, y + 4, 2)}));
        } else {
            outlines.push_back(square(x, y, 10));
            inners.push_back(rootOf({square(x + 2, y + 2, 6)}));
        }
    }
    const Shared guard = rootOf(outlines);
    guard->children[2]->attach(new Poly(square(41, 1, 2, true)));
    slicer::SharedMinuends<float> minuends;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < inners.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "object " << i << ", round " << round);
            const Shared difference = minuends.subtract(guard, *inners[i]);
            ASSERT_NE(difference, nullptr);
            EXPECT_TRUE(samePolygonTree(*difference, *guard - *inners[i]));
        }
    }
}

// Near polygons whose boxes meet (an L and a square in its notch, taken from the guard together),
// with objects beside and above them; a polygon of b in both boxes might join the two, and the
// object above starts between them.
TEST(SharedMinuends, TakesNearPolygonsTogether)
{
    const std::vector<glm::vec2> ell{{0, 0}, {0, 10}, {3, 10}, {3, 3}, {10, 3}, {10, 0}};
    std::vector<Path> outlines{Path(ell.begin(), ell.end(), true), square(5, 5, 4), square(20, 0, 10),
                               square(1, 20, 10), square(30, 30, 4)};
    const Shared guard = rootOf(outlines);
    const struct {
        const char* what;
        Shared b;
        bool made;
    } cases[] = {
        {"b inside the L", rootOf({square(1, 1, 1)}), true},
        {"b in the L and the square", rootOf({square(1, 1, 1), square(6, 6, 2)}), false},
        {"b across the L's inner corner", rootOf({square(2, 2, 2)}), false},
    };
    slicer::SharedMinuends<float> minuends;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Shared difference = minuends.subtract(guard, *c.b);
        ASSERT_EQ(difference != nullptr, c.made);
        if (difference) {
            EXPECT_TRUE(samePolygonTree(*difference, *guard - *c.b));
        }
    }
}

TEST(SharedMinuends, LeavesOtherDifferencesToTheKernel)
{
    const Shared two = rootOf({square(0, 0, 10), square(20, 0, 10)});
    const struct {
        const char* what;
        Shared a;
        Shared b;
    } cases[] = {
        {"one polygon", rootOf({square(0, 0, 10)}), rootOf({square(2, 2, 4)})},
        {"b reaching two polygons", two, rootOf({square(5, 2, 20)})},
        {"b starting at the polygon's left side", two, rootOf({square(0, 2, 4)})},
        {"b apart from a", two, rootOf({square(50, 50, 4)})},
        {"polygons whose boxes meet that near one", rootOf({square(0, 0, 10), square(10, 0, 10), square(40, 0, 5)}),
         rootOf({square(2, 2, 4)})},
        {"an empty b", two, std::make_shared<Poly>()},
    };
    slicer::SharedMinuends<float> minuends;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(minuends.subtract(c.a, *c.b), nullptr);
    }
}

} // namespace
} // namespace tarn::test
