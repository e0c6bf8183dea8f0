#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "slicer/generator/ReadyLayers.h"

namespace tarn::slicer::test {
namespace {

// The reader's view after the layers were marked in the order given: how many leading layers it may
// take from the first not yet taken.
TEST(ReadyLayers, TheReaderTakesOnlyTheLeadingRunOfReadyLayers)
{
    struct Case {
        std::vector<std::size_t> marked;
        std::size_t from;
        std::size_t leading;
    };
    const std::vector<Case> cases{
        {{0}, 0, 1},
        {{1, 2, 0}, 0, 3},
        {{0, 2, 3}, 0, 1},        // layer 1 holds back 2 and 3
        {{0, 2, 3, 1}, 1, 4},     // ... until it comes
        {{0, 0, 0}, 0, 1},        // a layer marked again counts once
        {{0, 9, 1}, 0, 2},        // an index beyond the count changes nothing
        {{4, 3, 2, 1, 0}, 2, 5},
    };
    for (const Case& c : cases) {
        ReadyLayers layers(5);
        for (const std::size_t index : c.marked)
            layers.markReady(index);
        EXPECT_EQ(layers.waitBeyond(c.from), c.leading) << "from " << c.from;
    }
    ReadyLayers none(0);
    EXPECT_EQ(none.waitBeyond(0), 0u);
}

// Layers marked on several threads in a scrambled order reach one reader in order, each once, and a
// reader waiting for a layer that never comes returns when the layers are closed.
TEST(ReadyLayers, LayersMarkedOnOtherThreadsReachTheReaderInOrderAndCloseReleasesIt)
{
    constexpr std::size_t count = 400;
    ReadyLayers layers(count);
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = (i * 7919) % count; // 7919 is prime: every index once
    // A layer's flag is set before it is marked: the reader must never take a layer whose flag
    // is still clear.
    std::vector<std::atomic<bool>> marked(count);
    std::vector<std::thread> markers;
    for (std::size_t part = 0; part < 4; ++part)
        markers.emplace_back([&, part] {
            for (std::size_t i = part; i < count; i += 4) {
                marked[order[i]] = true;
                layers.markReady(order[i]);
            }
        });
    std::size_t early = 0;
    std::size_t next = 0;
    while (next < count) {
        const std::size_t ready = layers.waitBeyond(next);
        ASSERT_GT(ready, next);
        ASSERT_LE(ready, count);
        for (; next < ready; ++next)
            early += marked[next] ? 0 : 1;
    }
    for (std::thread& marker : markers)
        marker.join();
    EXPECT_EQ(early, 0u) << "layers taken before they were marked";

    ReadyLayers stuck(3);
    stuck.markReady(0);
    stuck.markReady(2);
    std::atomic<std::size_t> returned{99};
    std::thread reader([&] { returned = stuck.waitBeyond(1); });
    stuck.close();
    reader.join();
    EXPECT_EQ(returned.load(), 1u) << "a closed reader takes nothing more";
    EXPECT_TRUE(stuck.closed());
    EXPECT_EQ(stuck.waitBeyond(0), 0u);
}

} // namespace
} // namespace tarn::slicer::test
