#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/WorkSharing.h"

namespace tarn::test {
namespace {

// Lends up to `limit` jobs, each to a thread of its own, joined when the lender goes.
class ThreadLender : public WorkLender {
public:
    explicit ThreadLender(std::size_t limit) : mLimit(limit) {}
    ~ThreadLender() override
    {
        for (std::thread& thread : mThreads)
            thread.join();
    }
    bool tryLend(std::function<void()> job) override
    {
        if (mThreads.size() >= mLimit)
            return false;
        mThreads.emplace_back(std::move(job));
        return true;
    }
    std::size_t lent() const { return mThreads.size(); }

private:
    std::size_t mLimit;
    std::vector<std::thread> mThreads;
};

// Every index runs exactly once, whatever the lender gives: nothing (no lender, or one that
// refuses), fewer helpers than calls, or more.
TEST(WorkSharing, EveryIndexRunsOnceWithAnyNumberOfHelpers)
{
    for (const std::size_t helpers : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
        ThreadLender lender(helpers);
        const WorkLenderScope scope(&lender);
        std::vector<std::atomic<int>> runs(200);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        shareWork(runs.size(), [&](std::size_t i) {
            ++runs[i];
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i], 1) << "index " << i << " with " << helpers << " helpers";
        EXPECT_EQ(lender.lent(), std::min(helpers, runs.size() - 1));
        EXPECT_LE(threads.size(), lender.lent() + 1);
        EXPECT_TRUE(threads.count(std::this_thread::get_id()) == 1 || lender.lent() > 0);
    }
}

// Without a lender the calls run on the caller, in index order; the scope restores the lender
// that was there before it.
TEST(WorkSharing, WithoutLenderCallsRunInOrderOnTheCaller)
{
    EXPECT_EQ(currentWorkLender(), nullptr);
    std::vector<std::size_t> order;
    shareWork(5, [&](std::size_t i) {
        EXPECT_EQ(currentWorkLender(), nullptr);
        order.push_back(i);
    });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    ThreadLender outer(0);
    {
        const WorkLenderScope first(&outer);
        ThreadLender inner(0);
        {
            const WorkLenderScope second(&inner);
            EXPECT_EQ(currentWorkLender(), &inner);
        }
        EXPECT_EQ(currentWorkLender(), &outer);
    }
    EXPECT_EQ(currentWorkLender(), nullptr);
}

// A failing call is rethrown once every started call has ended (none still touches the caller's
// data); of several failures the caller sees the one of the lowest index.
TEST(WorkSharing, FailureIsRethrownAfterEveryCallEnded)
{
    for (const std::size_t helpers : {std::size_t{0}, std::size_t{4}}) {
        ThreadLender lender(helpers);
        const WorkLenderScope scope(&lender);
        std::atomic<int> running{0};
        std::atomic<int> maxAfterThrow{0};
        try {
            shareWork(1, [](std::size_t) { throw std::runtime_error("single"); });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "single");
        }
        try {
            shareWork(8, [&](std::size_t i) {
                ++running;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --running;
                if (i == 0 || i == 5)
                    throw std::runtime_error("failed at " + std::to_string(i));
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& failure) {
            maxAfterThrow = running.load();
            // Index 0 is always taken first, by the caller or a helper, and always fails.
            EXPECT_STREQ(failure.what(), "failed at 0");
        }
        EXPECT_EQ(maxAfterThrow, 0);
    }
}

} // namespace
} // namespace tarn::test
