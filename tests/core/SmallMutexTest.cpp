#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "core/SmallMutex.h"

namespace tarn::test {
namespace {

// Threads that take turns on one counter, with long and short holds, never lose an increment;
// a held mutex refuses try_lock and a free one grants it.
TEST(SmallMutex, ExcludesAndWakesItsWaiters)
{
    static_assert(sizeof(SmallMutex) == 4);
    SmallMutex mutex;
    long counter = 0;
    constexpr int threads = 8;
    constexpr int rounds = 20000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                std::lock_guard lock(mutex);
                const long seen = counter;
                // Now and then a long hold, so that others go to sleep on the word.
                if ((i + t) % 1000 == 0)
                    std::this_thread::yield();
                counter = seen + 1;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(counter, static_cast<long>(threads) * rounds);

    ASSERT_TRUE(mutex.try_lock());
    std::thread other([&] { EXPECT_FALSE(mutex.try_lock()); });
    other.join();
    mutex.unlock();
    std::thread again([&] {
        EXPECT_TRUE(mutex.try_lock());
        mutex.unlock();
    });
    again.join();
}

} // namespace
} // namespace tarn::test
