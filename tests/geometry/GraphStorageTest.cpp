#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "PolygonTestSupport.h"
#include "geometry/BlockPool.h"
#include "geometry/InlineBuffer.h"
#include "geometry/SweepLine.h"

namespace tarn::slicer::test {
namespace {

// Every reference sits in the sets of both its joints, each set in the joints' order.
void storageExpectConsistent(const Graph& g)
{
    for (const auto& [pos, joint] : g.joints) {
        EXPECT_TRUE(std::is_sorted(joint->pathRefs.begin(), joint->pathRefs.end(), JointPathRefComparer<float>(joint)));
        for (const Ref* ref : joint->pathRefs) {
            EXPECT_TRUE(ref->startJoint == joint || ref->endJoint == joint);
            EXPECT_EQ(ref->startJoint->pathRefs.indexOf(ref) < ref->startJoint->pathRefs.size(), true);
            EXPECT_EQ(ref->endJoint->pathRefs.indexOf(ref) < ref->endJoint->pathRefs.size(), true);
        }
    }
}

TEST(InlineBufferTest, KeepsItsElementsAcrossTheMoveToTheHeapAndBack)
{
    InlineBuffer<int, 4> buffer;
    for (int i = 0; i < 10; ++i)
        buffer.push_back(i);
    ASSERT_EQ(buffer.size(), 10u);
    buffer[2] = 42;
    // Shrinking below the inline size keeps what was written while on the heap.
    while (buffer.size() > 3)
        buffer.pop_back();
    EXPECT_EQ(std::vector<int>(buffer.begin(), buffer.end()), (std::vector<int>{0, 1, 42}));
    buffer.push_back(7);
    EXPECT_EQ(buffer.back(), 7);
    buffer.clear();
    EXPECT_TRUE(buffer.empty());
    buffer.push_back(5);
    EXPECT_EQ(std::vector<int>(buffer.begin(), buffer.end()), (std::vector<int>{5}));
}

TEST(BlockPoolTest, ReusesFreedBlocksAndNeverHandsOutOneTwice)
{
    struct Item {
        double value[5];
    };
    std::vector<Item*> live;
    {
        BlockPool pool(sizeof(Item));
        for (int i = 0; i < 5000; ++i) {
            auto* item = static_cast<Item*>(pool.allocate());
            std::fill(std::begin(item->value), std::end(item->value), static_cast<double>(i));
            live.push_back(item);
        }
        std::vector<Item*> sorted(live);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        for (std::size_t i = 0; i < live.size(); ++i)
            EXPECT_EQ(live[i]->value[4], static_cast<double>(i));
        // A freed block is handed out again before new memory.
        Item* freed = live[1234];
        pool.deallocate(freed);
        EXPECT_EQ(pool.allocate(), freed);
        for (Item* item : live)
            pool.deallocate(item);
    }
    // A pool made after that one went takes chunks it left and works the same.
    BlockPool again(sizeof(Item));
    std::vector<Item*> more;
    for (int i = 0; i < 3000; ++i) {
        more.push_back(static_cast<Item*>(again.allocate()));
        more.back()->value[0] = i;
    }
    for (int i = 0; i < 3000; ++i)
        EXPECT_EQ(more[static_cast<std::size_t>(i)]->value[0], i);
}

// Blocks follow each other at the block size rounded up to the alignment asked for (never below
// a pointer's, which a free block holds), so that every block is aligned as its object needs.
TEST(BlockPoolTest, BlocksAreSpacedByTheSizeRoundedToTheirAlignment)
{
    const struct {
        std::size_t size;
        std::size_t alignment;
        std::size_t block;
    } cases[] = {
        {104, 8, 104}, {100, 8, 104}, {104, 16, 112}, {4, 4, sizeof(void*)}, {1, 1, sizeof(void*)}, {96, 16, 96},
    };
    for (const auto& c : cases) {
        BlockPool pool(c.size, c.alignment);
        EXPECT_EQ(pool.blockSize(), c.block) << c.size << " aligned to " << c.alignment;
        // The first chunk holds several blocks, one after the other.
        auto* first = static_cast<std::byte*>(pool.allocate());
        auto* second = static_cast<std::byte*>(pool.allocate());
        EXPECT_EQ(static_cast<std::size_t>(second - first), c.block);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % std::max(c.alignment, alignof(void*)), 0u);
        pool.deallocate(second);
        pool.deallocate(first);
    }
}
// Many references around one joint, more than the joint keeps without heap storage.
TEST(JointRefSetTest, ManyReferencesAroundAJointFollowTheComparer)
{
    Graph g;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> angle(0, 2 * pi);
    std::vector<Path> spokes;
    spokes.reserve(40);
    for (int i = 0; i < 24; ++i) {
        const float a = angle(rng);
        spokes.push_back(makePath({{0, 0}, {std::round(100 * std::cos(a)) / 10, std::round(100 * std::sin(a)) / 10}}));
    }
    // Axis directions and a spoke repeated in the same direction (it merges).
    spokes.push_back(makePath({{0, 0}, {0, -3}}));
    spokes.push_back(makePath({{0, 0}, {3, 0}}));
    spokes.push_back(makePath({{0, 0}, {0, 3}}));
    spokes.push_back(makePath({{0, 0}, {-3, 0}}));
    spokes.push_back(makePath({{0, 0}, {0, -6}}));
    for (Path& spoke : spokes)
        g.add(spoke, 1);
    const Joint<float>* centre = g.find(vec2(0, 0));
    ASSERT_NE(centre, nullptr);
    std::vector<Ref*> refs(centre->pathRefs.begin(), centre->pathRefs.end());
    ASSERT_GT(refs.size(), 20u);

    // Sorted exactly as the comparer orders them, no two equivalent.
    const JointPathRefComparer<float> less(centre);
    EXPECT_TRUE(std::is_sorted(refs.begin(), refs.end(), less));
    for (std::size_t i = 0; i + 1 < refs.size(); ++i)
        EXPECT_TRUE(less(refs[i], refs[i + 1]));
    for (std::size_t i = 0; i < refs.size(); ++i) {
        EXPECT_EQ(centre->nextTo(refs[i]), refs[(i + 1) % refs.size()]);
        EXPECT_EQ(centre->pathRefs.count(refs[i]), 1u);
        EXPECT_EQ(*centre->pathRefs.find(refs[i]), refs[i]);
    }
    // The two downward spokes share a stretch: one reference of weight 2 to (0, -3).
    const auto down = std::find_if(refs.begin(), refs.end(), [](const Ref* r) { return r->endJoint->pos == vec2(0, -3); });
    ASSERT_NE(down, refs.end());
    EXPECT_EQ((*down)->weight, 2);
    storageExpectConsistent(g);

    // Erasing keeps the rest in order.
    Joint<float>* joint = g.find(vec2(0, 0));
    for (std::size_t i = 0; i < refs.size(); i += 3)
        joint->erase(refs[i]);
    std::vector<Ref*> rest(joint->pathRefs.begin(), joint->pathRefs.end());
    std::vector<Ref*> expected;
    for (std::size_t i = 0; i < refs.size(); ++i)
        if (i % 3 != 0)
            expected.push_back(refs[i]);
    EXPECT_EQ(rest, expected);
    // Put back so that the graph frees them.
    for (std::size_t i = 0; i < refs.size(); i += 3)
        EXPECT_TRUE(joint->insert(refs[i]));
    EXPECT_EQ(std::vector<Ref*>(joint->pathRefs.begin(), joint->pathRefs.end()), refs);
}

TEST(JointGraphStorageTest, MovedCopiedAndClearedGraphsKeepTheirReferences)
{
    Path a = rectCw(0, 0, 4, 4);
    Path b = rectCw(2, 2, 6, 6);
    Graph first(a);
    first.add(b, 1);
    first.selfIntersect(false, {});
    const std::size_t refs = first.getPathRefs().size();

    Graph moved(std::move(first));
    EXPECT_TRUE(first.joints.empty());
    // The moved-from graph is used again with its own storage.
    first.add(a, 1);
    EXPECT_EQ(first.getPathRefs().size(), 2u);

    Graph copy;
    copy = moved;
    EXPECT_EQ(copy.getPathRefs().size(), refs);
    Graph swapped;
    swapped = std::move(copy);
    EXPECT_EQ(swapped.getPathRefs().size(), refs);
    storageExpectConsistent(swapped);
    storageExpectConsistent(moved);

    moved.clear();
    moved.add(b, 1);
    EXPECT_EQ(moved.getPathRefs().size(), 2u);
    EXPECT_EQ(shapeOf(swapped.toPolygons(0, false)), "+");
}

// A long reference of many segments crossed by bars, several on each segment: the cuts on one
// segment fall on pieces that the cuts of the segment before made in the same pass, which wait to
// be entered and name the piece that carries on after them (a chain of them for the later
// segments). Every piece must end up at its joints once, and the union must cover exactly the
// band and the parts of the bars below it.
TEST(JointGraphStorageTest, PiecesCutAgainInTheirPassCarryOnAlongTheWholeReference)
{
    // The band's lower side zigzags between y = 0 and y = 1 at every multiple of 5 in x; its
    // upper side is y = 5.
    constexpr int teeth = 8;
    const auto lower = [](double x) {
        const int k = std::min(static_cast<int>(x / 5), teeth - 1);
        const double t = (x - 5.0 * k) / 5.0;
        return k % 2 == 0 ? t : 1 - t;
    };
    // The integral of lower over [a, b], exact for a piecewise linear function.
    const auto lowerIntegral = [&](double a, double b) {
        double sum = 0;
        for (double x = a; x < b;) {
            const double next = std::min(b, std::floor(x / 5 + 1) * 5);
            sum += (next - x) * (lower(x) + lower(next)) / 2;
            x = next;
        }
        return sum;
    };
    struct Layout {
        const char* name;
        // The bars' spans in x within each tooth, each from y = -3 to y = 3.
        std::vector<std::pair<float, float>> spans;
        // Bars across every joint of the lower side as well.
        bool acrossJoints;
    };
    const Layout layouts[] = {
        {"two bars a segment", {{1.f, 2.f}, {3.f, 4.f}}, false},
        {"three bars a segment", {{0.5f, 1.25f}, {2.f, 2.75f}, {3.5f, 4.5f}}, false},
        {"bars over the joints too", {{1.f, 2.f}, {2.5f, 3.5f}}, true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::vector<vec2> band{{0, 0}, {0, 5}, {5.0f * teeth, 5}};
        for (int k = teeth; k >= 0; --k)
            band.push_back({5.0f * k, k % 2 == 0 ? 0.f : 1.f});
        band.pop_back();
        // The graph holds the paths it was given, not copies.
        Path bandPath(band.begin(), band.end(), true);
        Graph g(bandPath);
        double area = 5.0 * 5 * teeth - lowerIntegral(0, 5.0 * teeth);
        std::vector<std::pair<float, float>> bars;
        for (int k = 0; k < teeth; ++k) {
            for (const auto& [x0, x1] : layout.spans)
                bars.emplace_back(5.0f * k + x0, 5.0f * k + x1);
            if (layout.acrossJoints && k > 0)
                bars.emplace_back(5.0f * k - 0.25f, 5.0f * k + 0.25f);
        }
        std::vector<Path> barPaths;
        for (const auto& [x0, x1] : bars) {
            barPaths.push_back(rectCw(x0, -3, x1, 3));
            area += 3.0 * (x1 - x0) + lowerIntegral(x0, x1);
        }
        for (Path& bar : barPaths)
            g.add(bar, 1);
        ASSERT_TRUE(g.selfIntersect(false, {}));
        storageExpectConsistent(g);
        const Poly result = g.toPolygons(0, false);
        EXPECT_EQ(shapeOf(result), "+");
        EXPECT_NEAR(netArea(result), area, 1e-3);
    }
}

// 64 segments numbered in creation order.
std::vector<SweepSegment<float>> numberedSegments()
{
    std::vector<SweepSegment<float>> segments(64);
    for (std::size_t i = 0; i < segments.size(); ++i)
        segments[i].id = static_cast<std::uint32_t>(i);
    return segments;
}

// An event at a position of the coordinates, of one of the types, on one of the segments; a
// continuing event ends another one of them.
template <std::size_t Coordinates, std::size_t Types>
SweepEvent<float> randomEvent(std::mt19937& rng, std::vector<SweepSegment<float>>& segments,
                              const float (&coordinates)[Coordinates], const SweepEventType (&types)[Types])
{
    std::uniform_int_distribution<std::size_t> coordinate(0, Coordinates - 1);
    std::uniform_int_distribution<std::size_t> segment(0, segments.size() - 1);
    std::uniform_int_distribution<std::size_t> type(0, Types - 1);
    SweepEvent<float> e;
    e.pos = vec2(coordinates[coordinate(rng)], coordinates[coordinate(rng)]);
    e.type = types[type(rng)];
    e.segment = &segments[segment(rng)];
    e.ending = e.type == SweepEventType::Continue ? &segments[segment(rng)] : nullptr;
    return e;
}

// Events in random order, many repeated, sort as the event order says: by position, type,
// segment and ending segment (in creation order); repeated events go. Long queues take another
// sorting path than short ones; both must agree with the plain order.
TEST(SweepEventQueueTest, OrdersLongAndShortQueuesByTheEventOrder)
{
    std::mt19937 rng(11);
    std::vector<SweepSegment<float>> segments = numberedSegments();
    const float coordinates[] = {-2.5f, -0.0f, 0.0f, 1e-30f, 0.5f, 3.0f, 1e20f};
    const SweepEventType types[] = {SweepEventType::Intersection, SweepEventType::Start, SweepEventType::Continue,
                                    SweepEventType::End};
    for (const std::size_t count : {std::size_t(50), std::size_t(20000)}) {
        SweepEventQueue<float> queue;
        for (std::size_t i = 0; i < count; ++i)
            queue.push(randomEvent(rng, segments, coordinates, types));
        const auto key = [](const SweepEvent<float>& e) {
            return std::make_tuple(e.pos.x, e.pos.y, static_cast<int>(e.type), e.segment ? e.segment->id + 1 : 0,
                                   e.ending ? e.ending->id + 1 : 0);
        };
        std::vector<SweepEvent<float>> expected = queue.container();
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const SweepEvent<float>& a, const SweepEvent<float>& b) { return key(a) < key(b); });
        expected.erase(std::unique(expected.begin(), expected.end(),
                                   [&](const SweepEvent<float>& a, const SweepEvent<float>& b) { return key(a) == key(b); }),
                       expected.end());
        queue.order();
        ASSERT_EQ(queue.container().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(key(queue.container()[i]), key(expected[i])) << "at " << i << " of " << count;
    }
}

// Events given as keys (as a sweep queues the events of references) sort together with events
// given whole into the order that order() gives them all; a key's position reads back as the
// event's position (a zero as +0).
TEST(SweepEventQueueTest, EventsGivenAsKeysSortWithTheOthers)
{
    using Queue = SweepEventQueue<float>;
    std::mt19937 rng(5);
    std::vector<SweepSegment<float>> segments = numberedSegments();
    const float coordinates[] = {-2.5f, -0.0f, 0.0f, 1e-30f, -1e-30f, 0.5f, 3.0f, 1e20f, -1e20f};
    for (const float c : coordinates) {
        const float back = Queue::fromOrderedBits(Queue::orderedBits(c));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(c == 0 ? 0.0f : c)) << c;
    }
    const SweepEventType types[] = {SweepEventType::Start, SweepEventType::Continue, SweepEventType::End};
    for (const std::size_t count : {std::size_t(40), std::size_t(9000)}) {
        Queue all;
        Queue mixed;
        for (std::size_t i = 0; i < count; ++i) {
            const SweepEvent<float> e = randomEvent(rng, segments, coordinates, types);
            all.push(e);
            if (i % 3 == 0)
                mixed.push(e);
            else
                mixed.pushKey(Queue::positionKey(e.pos),
                              Queue::restKey(e.type, e.segment->id + 1, e.ending ? e.ending->id + 1 : 0));
        }
        all.order();
        mixed.orderKeys();
        std::vector<std::pair<std::uint64_t, std::uint64_t>> got;
        for (std::size_t i = 0; i < mixed.arrays().keys.size(); ++i)
            if (!mixed.repeated(i))
                got.emplace_back(mixed.arrays().keys[i].position, mixed.arrays().keys[i].rest);
        ASSERT_EQ(got.size(), all.container().size()) << count;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const SweepEvent<float>& e = all.container()[i];
            const auto want = std::make_pair(Queue::positionKey(e.pos),
                                             Queue::restKey(e.type, e.segment->id + 1, e.ending ? e.ending->id + 1 : 0));
            EXPECT_EQ(got[i], want) << "at " << i << " of " << count;
        }
    }
}

// Queues made of runs in and against the order (as the events along a path come), of every length
// about the shortest run merged, with repeated events at the joins: they sort as the plain order
// says, and repeated events go.
TEST(SweepEventQueueTest, OrdersQueuesOfRunsByTheEventOrder)
{
    std::vector<SweepSegment<float>> segments(8);
    for (std::size_t i = 0; i < segments.size(); ++i)
        segments[i].id = static_cast<std::uint32_t>(i);
    const auto key = [](const SweepEvent<float>& e) {
        return std::make_tuple(e.pos.x, e.pos.y, static_cast<int>(e.type), e.segment ? e.segment->id + 1 : 0,
                               e.ending ? e.ending->id + 1 : 0);
    };
    std::mt19937 rng(5);
    struct Shape {
        const char* name;
        // The x of event i of n.
        float (*x)(std::size_t i, std::size_t n);
    };
    const Shape shapes[] = {
        {"ascending", [](std::size_t i, std::size_t) { return float(i); }},
        {"descending", [](std::size_t i, std::size_t n) { return float(n - i); }},
        {"up and down", [](std::size_t i, std::size_t) { return float(i % 40 < 20 ? i % 40 : 40 - i % 40); }},
        {"constant", [](std::size_t, std::size_t) { return 1.0f; }},
        {"short runs", [](std::size_t i, std::size_t) { return float((i * 7) % 5) + float(i / 50); }},
    };
    for (const Shape& shape : shapes) {
        for (const std::size_t count : {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 100, 4095}) {
            SweepEventQueue<float> queue;
            std::uniform_int_distribution<int> pick(0, 7);
            for (std::size_t i = 0; i < count; ++i) {
                SweepEvent<float> e;
                e.pos = vec2(shape.x(i, count), float(i % 3));
                e.type = i % 4 == 0 ? SweepEventType::Start : SweepEventType::Continue;
                e.segment = &segments[static_cast<std::size_t>(pick(rng))];
                e.ending = e.type == SweepEventType::Continue ? &segments[static_cast<std::size_t>(pick(rng))] : nullptr;
                queue.push(e);
                if (i % 9 == 0)
                    queue.push(e);
            }
            std::vector<SweepEvent<float>> expected = queue.container();
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const SweepEvent<float>& a, const SweepEvent<float>& b) { return key(a) < key(b); });
            expected.erase(std::unique(expected.begin(), expected.end(),
                                       [&](const SweepEvent<float>& a, const SweepEvent<float>& b) { return key(a) == key(b); }),
                           expected.end());
            queue.order();
            ASSERT_EQ(queue.container().size(), expected.size()) << shape.name << ", " << count;
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(key(queue.container()[i]), key(expected[i])) << shape.name << ", " << count << ", at " << i;
        }
    }
}

// Sweeps hand their arrays on to the next sweep of the thread; one made while another runs gets
// arrays of its own. Either way each finds what a fresh sweep finds.
TEST(SweepLineStorageTest, SweepsOneAfterAnotherAndInsideAnotherFindTheSame)
{
    Path a = makePath({{0, 0}, {4, 4}});
    Path b = makePath({{0, 4}, {4, 0}});
    Path c = makePath({{0, 1}, {4, 1}});
    const auto sweepAll = [&]() {
        SweepLine<float> sweep;
        sweep.add(a);
        sweep.add(b);
        sweep.add(c);
        sweep.handleQueueSlowButSteady();
        std::vector<vec2> found;
        for (const auto& entry : sweep.intersections)
            found.push_back(entry.first);
        return found;
    };
    const std::vector<vec2> expected{{1, 1}, {2, 2}, {3, 1}};
    EXPECT_EQ(sweepAll(), expected);
    EXPECT_EQ(sweepAll(), expected);
    {
        SweepLine<float> outer;
        outer.add(a);
        EXPECT_EQ(sweepAll(), expected);
        outer.add(b);
        outer.handleQueueSlowButSteady();
        EXPECT_EQ(outer.intersections.size(), 1u);
    }
    EXPECT_EQ(sweepAll(), expected);
}

} // namespace
} // namespace tarn::slicer::test
