#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "geometry/PathRefPolyBlocks.h"

namespace tarn::slicer::test {
namespace {

namespace blocks = pathRefPolyBlocks;

struct Block {
    unsigned char* data;
    std::size_t size;
    unsigned char fill;
    std::uint32_t place;
};

// Blocks of many sizes, over several chunks and beyond the chunk limit, each filled with its own
// byte.
std::vector<Block> makeBlocks(std::size_t count, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const std::size_t sizes[] = {1, 8, 40, 72, 100, 513, blocks::chunkBlockLimit, blocks::chunkBlockLimit + 1, 20000};
    std::vector<Block> made;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = sizes[rng() % std::size(sizes)];
        std::uint32_t place = 0;
        auto* data = static_cast<unsigned char*>(blocks::allocate(size, place));
        const auto fill = static_cast<unsigned char>(i * 31 + 7);
        std::memset(data, fill, size);
        made.push_back({data, size, fill, place});
    }
    return made;
}

void expectIntact(const std::vector<Block>& made)
{
    for (const Block& b : made) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data) % blocks::blockAlignment, 0u);
        EXPECT_TRUE(std::all_of(b.data, b.data + b.size, [&](unsigned char c) { return c == b.fill; }));
    }
}

TEST(PathRefPolyBlocksTest, BlocksStayApartAcrossChunksAndComeBackInAnyOrder)
{
    // Every block keeps its own bytes while all are out; freed in a shuffled order, then a second
    // round reuses what the first gave back.
    for (std::uint32_t round = 0; round < 2; ++round) {
        std::vector<Block> made = makeBlocks(3000, round + 1);
        expectIntact(made);
        std::shuffle(made.begin(), made.end(), std::mt19937(round + 11));
        // Half go, new ones come between the rest, then all go.
        for (std::size_t i = 0; i < made.size() / 2; ++i)
            blocks::release(made[i].data, made[i].place);
        made.erase(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(made.size() / 2));
        std::vector<Block> more = makeBlocks(1500, round + 21);
        expectIntact(made);
        expectIntact(more);
        for (const Block& b : made)
            blocks::release(b.data, b.place);
        for (const Block& b : more)
            blocks::release(b.data, b.place);
    }
    blocks::release(nullptr, 0);
}

TEST(PathRefPolyBlocksTest, BlocksOutliveTheirThreadAndGoOnAnother)
{
    // Blocks made on threads that have ended are freed here, and blocks made here are freed on
    // other threads at the same time as those threads make and free their own.
    std::vector<Block> fromThreads[3];
    {
        std::vector<std::thread> makers;
        for (std::uint32_t t = 0; t < 3; ++t)
            makers.emplace_back([&, t] { fromThreads[t] = makeBlocks(2000, 100 + t); });
        for (std::thread& m : makers)
            m.join();
    }
    std::vector<Block> here = makeBlocks(3000, 200);
    std::vector<std::thread> freers;
    for (std::uint32_t t = 0; t < 3; ++t) {
        freers.emplace_back([&, t] {
            for (std::size_t i = t; i < here.size(); i += 3)
                blocks::release(here[i].data, here[i].place);
            std::vector<Block> own = makeBlocks(1000, 300 + t);
            expectIntact(own);
            for (const Block& b : own)
                blocks::release(b.data, b.place);
        });
    }
    for (const std::vector<Block>& made : fromThreads)
        expectIntact(made);
    for (const std::vector<Block>& made : fromThreads)
        for (const Block& b : made)
            blocks::release(b.data, b.place);
    for (std::thread& f : freers)
        f.join();
}

} // namespace
} // namespace tarn::slicer::test
