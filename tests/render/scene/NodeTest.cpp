#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "render/scene/AssetManager.h"
#include "render/scene/Node.h"

namespace tarn::_3d::test {
namespace {

TEST(NodeTest, IdsAreConsecutiveAndNeverCopied)
{
    Node first;
    Node second;
    EXPECT_EQ(second.uid(), first.uid() + 1);
    const Node copy(first);
    EXPECT_NE(copy.uid(), first.uid());
    Node moved(std::move(second));
    EXPECT_NE(moved.uid(), second.uid());
    Node target;
    const std::uint32_t own = target.uid();
    target = first;
    EXPECT_EQ(target.uid(), own);

    // Destroying a node does not give its id back.
    std::uint32_t gone = 0;
    {
        Node temporary;
        gone = temporary.uid();
    }
    Node next;
    EXPECT_GT(next.uid(), gone);
}

// Render meshes are also made on worker threads: ids stay unique across threads.
TEST(NodeTest, IdsAreUniqueAcrossThreads)
{
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    std::vector<std::vector<std::uint32_t>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&ids, t] {
            for (int i = 0; i < perThread; ++i)
                ids[t].push_back(Node().uid());
        });
    }
    for (auto& worker : workers)
        worker.join();
    std::vector<std::uint32_t> all;
    for (const auto& some : ids)
        all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

struct Counted {
    Counted() { ++made; }
    static inline int made = 0;
};

// The program-wide object: made once, also when many threads ask for it first at the same time.
TEST(AssetManagerTest, TheProgramWideObjectIsMadeOnce)
{
    std::vector<std::thread> workers;
    std::vector<Counted*> seen(8, nullptr);
    for (std::size_t t = 0; t < seen.size(); ++t)
        workers.emplace_back([&seen, t] { seen[t] = AssetManager::get<Counted>().get(); });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(Counted::made, 1);
    for (Counted* object : seen)
        EXPECT_EQ(object, seen[0]);
}

} // namespace
} // namespace tarn::_3d::test
