#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "slicer/generator/ReleaseThread.h"

namespace tarn::slicer::test {
namespace {

// Jobs run in the order posted on a thread other than the poster's, one that throws is passed
// over, and finish() returns only once every job posted before it has run (and what it captured
// is gone).
TEST(ReleaseThread, RunsEveryJobInOrderBeforeFinishReturns)
{
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    auto captured = std::make_shared<int>(0);
    ReleaseThread releases;
    for (int i = 0; i < 200; ++i) {
        if (i == 50)
            releases.post([] { throw std::runtime_error("a job that fails"); });
        releases.post([i, &mutex, &ran, &threads, held = captured] {
            std::lock_guard lock(mutex);
            ran.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    releases.finish();
    ASSERT_EQ(ran.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    for (const std::thread::id id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(captured.use_count(), 1);
    // A second finish, and the destructor after it, change nothing.
    releases.finish();
}

// A release thread that goes without finish() still runs what was posted.
TEST(ReleaseThread, DestructionRunsThePostedJobs)
{
    int ran = 0;
    {
        ReleaseThread releases;
        for (int i = 0; i < 10; ++i)
            releases.post([&ran] { ++ran; });
    }
    EXPECT_EQ(ran, 10);
}

// With kept failures the first job that throws stops the jobs after it: they are dropped unrun
// (what they captured goes too), failed() tells, and failure() holds what was thrown.
TEST(JobThread, KeptFailureDropsTheLaterJobs)
{
    std::vector<int> ran;
    auto captured = std::make_shared<int>(0);
    JobThread jobs(JobThread::Failures::Keep);
    for (int i = 0; i < 20; ++i) {
        if (i == 5)
            jobs.post([] { throw std::runtime_error("a job that fails"); });
        jobs.post([i, &ran, held = captured] { ran.push_back(i); });
    }
    jobs.finish();
    EXPECT_TRUE(jobs.failed());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(captured.use_count(), 1);
    ASSERT_TRUE(jobs.failure());
    EXPECT_THROW(std::rethrow_exception(jobs.failure()), std::runtime_error);
}

} // namespace
} // namespace tarn::slicer::test
