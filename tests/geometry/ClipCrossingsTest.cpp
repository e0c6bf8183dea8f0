#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/JointGraphClipCrossings.h"
#include "geometry/Path2D.h"

namespace tarn::slicer::test {
namespace {

using Crossings = intersectDetail::ClipCrossings<float>;
using vec2 = glm::vec2;

std::vector<vec2> between(const Crossings& c, const Path2D<float>* path, int segment, vec2 from, vec2 to)
{
    std::vector<vec2> out;
    c.between(path, segment, from, to, [&out](const vec2& p) { out.push_back(p); });
    return out;
}

TEST(ClipCrossingsTest, ScatteredSegmentsComeBackInPointOrderBetweenTheirEnds)
{
    // Two paths, the crossings of their segments added interleaved (as the pieces of a segment
    // cut into several pieces give them), each piece's own in point order.
    const std::vector<vec2> points{{0, 0}, {10, 0}};
    Path2D<float> a(points.begin(), points.end());
    Path2D<float> b(points.begin(), points.end());
    struct Added {
        Path2D<float>* path;
        int segment;
        vec2 at;
    };
    const std::vector<Added> inOrder{{&a, 1, {1, 0}}, {&a, 1, {3, 0}}, {&a, 1, {6, 0}}, {&a, 1, {7, 0}},
                                     {&b, 1, {1, 5}}, {&b, 1, {2, 5}}, {&b, 2, {4, 1}}};
    const std::vector<std::size_t> scatteredOrder{2, 3, 5, 0, 1, 6, 4};
    for (bool scattered : {false, true}) {
        SCOPED_TRACE(scattered);
        Crossings c;
        for (std::size_t i = 0; i < inOrder.size(); ++i) {
            const Added& added = inOrder[scattered ? scatteredOrder[i] : i];
            c.add(added.path, added.segment, added.at);
        }
        c.seal();
        EXPECT_FALSE(c.empty());
        EXPECT_EQ(between(c, &a, 1, {0, 0}, {10, 0}), (std::vector<vec2>{{1, 0}, {3, 0}, {6, 0}, {7, 0}}));
        // Against point order, and strictly between the ends.
        EXPECT_EQ(between(c, &a, 1, {6, 0}, {1, 0}), (std::vector<vec2>{{3, 0}}));
        EXPECT_EQ(between(c, &a, 1, {7, 0}, {0, 0}), (std::vector<vec2>{{6, 0}, {3, 0}, {1, 0}}));
        EXPECT_EQ(between(c, &b, 1, {0, 5}, {3, 5}), (std::vector<vec2>{{1, 5}, {2, 5}}));
        EXPECT_EQ(between(c, &b, 2, {0, 0}, {9, 9}), (std::vector<vec2>{{4, 1}}));
        // Segments without crossings, and a path without any.
        EXPECT_TRUE(between(c, &a, 2, {0, 0}, {10, 0}).empty());
        EXPECT_TRUE(between(c, &b, 0, {0, 0}, {10, 0}).empty());
        c.clear();
        EXPECT_TRUE(c.empty());
        EXPECT_TRUE(between(c, &a, 1, {0, 0}, {10, 0}).empty());
    }
}

TEST(ClipCrossingsTest, CrossingsAtJointsKeepTheirMarkThroughSealing)
{
    // Crossings at joints (where a clip segment left uncut passes the region's outline) and plain
    // ones on one segment, added in one run in point order or as two pieces with another
    // segment's between them: each comes back with its mark, in either direction, and a walk that
    // asks for the positions alone still gets them all. A joint given with a crossing comes back
    // with it, also once sealing has moved the crossings.
    const std::vector<vec2> points{{0, 0}, {10, 0}};
    const Joint<float> atFive(vec2(5, 0));
    const Joint<float> onB(vec2(3, 3));
    Path2D<float> a(points.begin(), points.end());
    Path2D<float> b(points.begin(), points.end());
    using Marked = std::pair<vec2, bool>;
    const std::vector<Marked> onA{{{1, 0}, false}, {{2, 0}, true}, {{4, 0}, false}, {{5, 0}, true}, {{8, 0}, true}};
    for (bool scattered : {false, true}) {
        SCOPED_TRACE(scattered);
        Crossings c;
        const auto addA = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                if (!onA[i].second)
                    c.add(&a, 1, onA[i].first);
                else
                    c.addAtJoint(&a, 1, onA[i].first, onA[i].first == vec2(5, 0) ? &atFive : nullptr);
        };
        if (scattered) {
            addA(2, 5);
            c.addAtJoint(&b, 1, {3, 3}, &onB);
            addA(0, 2);
        } else {
            c.addAtJoint(&b, 1, {3, 3}, &onB);
            addA(0, 5);
        }
        c.seal();
        const auto marked = [&c](const Path2D<float>* path, vec2 from, vec2 to) {
            std::vector<Marked> out;
            c.between(path, 1, from, to, [&out](const vec2& p, bool atJoint) { out.emplace_back(p, atJoint); });
            return out;
        };
        EXPECT_EQ(marked(&a, {0, 0}, {10, 0}), onA);
        EXPECT_EQ(marked(&a, {5, 0}, {1, 0}), (std::vector<Marked>{{{4, 0}, false}, {{2, 0}, true}}));
        EXPECT_EQ(marked(&b, {0, 0}, {10, 10}), (std::vector<Marked>{{{3, 3}, true}}));
        // Asked again after another segment (the look-up of the last segment is kept).
        EXPECT_EQ(marked(&a, {2, 0}, {8, 0}), (std::vector<Marked>{{{4, 0}, false}, {{5, 0}, true}}));
        EXPECT_EQ(between(c, &a, 1, {0, 0}, {10, 0}), (std::vector<vec2>{{1, 0}, {2, 0}, {4, 0}, {5, 0}, {8, 0}}));
        const auto joints = [&c](const Path2D<float>* path, vec2 from, vec2 to) {
            std::vector<const Joint<float>*> out;
            c.between(path, 1, from, to, [&out](const vec2&, bool, const Joint<float>* at) { out.push_back(at); });
            return out;
        };
        using Joints = std::vector<const Joint<float>*>;
        EXPECT_EQ(joints(&a, {0, 0}, {10, 0}), (Joints{nullptr, nullptr, nullptr, &atFive, nullptr}));
        EXPECT_EQ(joints(&b, {0, 0}, {10, 10}), (Joints{&onB}));
        c.clear();
        EXPECT_TRUE(marked(&a, {0, 0}, {10, 0}).empty());
    }
}

} // namespace
} // namespace tarn::slicer::test
