#include "DriverTestSupport.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/HardwareInfo.h"
#include "core/WorkSharing.h"
#include "slicer/driver/WorkerPool.h"

namespace tarn::test {
namespace {

using Task = Pipeline::Task;

TEST(Semaphore, LimitsAndSlots)
{
    using namespace slicer;
    Semaphore semaphore(2);
    EXPECT_EQ(semaphore.maxTasks(), 2u);
    semaphore.setMaxTasks(0);
    EXPECT_EQ(semaphore.maxTasks(), 2u);
    {
        TaskLimiter first(semaphore);
        TaskLimiter second(semaphore);
        // Both slots are taken: a third limiter would wait until one is given back.
        std::atomic<bool> third{false};
        std::thread waiter([&] {
            TaskLimiter limiter(semaphore);
            third = true;
        });
        // Nothing shows that a thread sleeps inside the semaphore's wait but the time it stays
        // there: a short while gives a limiter that wrongly took a slot the time to say so (a slow
        // machine can only let the check pass, never fail it).
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(third);
        {
            TaskLimiter moved(std::move(first));
        }
        waiter.join();
        EXPECT_TRUE(third);
    }
    // Lowering the limit takes free slots away; raising it gives them back.
    semaphore.setMaxTasks(1);
    EXPECT_EQ(semaphore.maxTasks(), 1u);
    semaphore.setMaxTasks(3);
    TaskLimiter a(semaphore);
    TaskLimiter b(semaphore);
    TaskLimiter c(semaphore);
    EXPECT_EQ(Semaphore(0).maxTasks(), 1u);
}

TEST(Semaphore, ReleasedWorkersEndTheirItemsAndNewOnesStartOnDemand)
{
    using namespace slicer;
    Semaphore semaphore(2);
    std::atomic<int> ran{0};
    std::vector<std::future<void>> outcomes;
    for (int i = 0; i < 5; ++i) {
        WorkerPool::Job job([&ran] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++ran;
        });
        outcomes.push_back(job.get_future());
        semaphore.workers().post(std::move(job));
    }
    // Ending the workers runs what is queued first.
    semaphore.releaseWorkers();
    EXPECT_EQ(ran, 5);
    for (auto& outcome : outcomes)
        EXPECT_NO_THROW(outcome.get());
    semaphore.releaseWorkers();

    // Asked again, the semaphore starts as many workers as its limit, which run new items.
    EXPECT_EQ(semaphore.workers().size(), 2u);
    WorkerPool::Job job([&ran] { ++ran; });
    std::future<void> outcome = job.get_future();
    semaphore.workers().post(std::move(job));
    outcome.get();
    EXPECT_EQ(ran, 6);
}

// A work item may borrow idle workers: a borrowed job takes a free slot like an item (none free:
// not taken) and gives it back when it ends.
TEST(Semaphore, LendsIdleWorkersOnlyForFreeSlots)
{
    using namespace slicer;
    Semaphore semaphore(2);
    {
        TaskLimiter first(semaphore);
        TaskLimiter second(semaphore);
        bool ran = false;
        EXPECT_FALSE(semaphore.tryLend([&ran] { ran = true; }));
        EXPECT_FALSE(ran);
    }
    std::promise<std::thread::id> where;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(semaphore.tryLend([&where, released] {
        where.set_value(std::this_thread::get_id());
        released.wait();
    }));
    EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
    {
        // One slot is held by the borrowed job: one more item fits, a second borrow does not.
        TaskLimiter item(semaphore);
        EXPECT_FALSE(semaphore.tryLend([] {}));
        release.set_value();
    }
    // Its slot comes back when the job ends.
    TaskLimiter a(semaphore);
    TaskLimiter b(semaphore);
}

// Inside a slice task, shared work runs on the task's thread and on idle workers; every share
// runs once.
TEST(SliceTasks, WorkItemsShareWorkWithIdleWorkers)
{
    Pipeline pipeline;
    pipeline.setThreadCount(4);
    std::vector<std::atomic<int>> runs(64);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    pipeline.addSliceTask([&](Task*) {
        shareWork(runs.size(), [&](std::size_t i) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++runs[i];
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
    });
    pipeline.waitForSliceTasks();
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], 1) << i;
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(threads.size(), 1u);
    }
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(SliceTasks, TaskCounts)
{
    const std::pair<long long, std::uint32_t> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {8, 7}, {-5, 1}};
    for (const auto& [processors, count] : cases)
        EXPECT_EQ(Pipeline::defaultTaskCount(processors), count) << processors;

    Pipeline pipeline;
    const std::uint32_t initial = pipeline.maxTaskCount();
    EXPECT_EQ(initial, Pipeline::defaultTaskCount(usableProcessorCount()));
    pipeline.setThreadCount(0);
    EXPECT_EQ(pipeline.maxTaskCount(), initial);
    pipeline.setThreadCount(64);
    EXPECT_EQ(pipeline.maxTaskCount(), std::min<std::uint32_t>(64, std::max(1u, std::thread::hardware_concurrency())));
    pipeline.setMaxThreadCount();
    EXPECT_EQ(pipeline.maxTaskCount(), initial);
}

// A slicer made on a thread bound to one processor runs one work item at a time by default, also
// on a machine with more: the workers it would add could only wait for that processor.
TEST(SliceTasks, DefaultTaskCountFollowsTheProcessorsTheThreadMayUse)
{
    cpu_set_t original;
    CPU_ZERO(&original);
    ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &original))
        ++first;
    ASSERT_LT(first, CPU_SETSIZE);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    std::uint32_t bound = 0;
    std::uint32_t afterMax = 0;
    {
        Pipeline pipeline;
        bound = pipeline.maxTaskCount();
        pipeline.setThreadCount(3);
        pipeline.setMaxThreadCount();
        afterMax = pipeline.maxTaskCount();
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
    EXPECT_EQ(bound, 1u);
    EXPECT_EQ(afterMax, 1u);
    Pipeline unbound;
    EXPECT_EQ(unbound.maxTaskCount(), Pipeline::defaultTaskCount(CPU_COUNT(&original)));
}

TEST(SliceTasks, TasksAreReusedAndStartFromThePipelinesState)
{
    Pipeline pipeline;
    pipeline.emitChangeLayer(Range(0.2f, 0.4f), 3);
    int seen = -1;
    pipeline.addSliceTask([&](Task* task) {
        seen = task->state().layerIndex;
        task->addWarning("from a task");
        task->addWarning("from a task");
    });
    pipeline.waitForSliceTasks();
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(pipeline.sliceTaskCount(), 1u);
    EXPECT_EQ(pipeline.numActiveSliceTasks(), 0u);
    // The warnings a work item records reach the pipeline.
    EXPECT_EQ(pipeline.warnings().at("from a task"), 2u);

    pipeline.emitChangeLayer(Range(0.4f, 0.6f), 4);
    pipeline.addSliceTask([&](Task* task) { seen = task->state().layerIndex; });
    pipeline.waitForSliceTasks();
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(pipeline.sliceTaskCount(), 1u);
    EXPECT_EQ(pipeline.warnings().at("from a task"), 2u);
}

TEST(SliceTasks, FailuresReachTheStage)
{
    {
        Pipeline pipeline;
        pipeline.addSliceTask([](Task*) { throw std::runtime_error("lost layer"); });
        EXPECT_EQ(thrownWhat([&] { pipeline.waitForSliceTasks(); }), "lost layer");
        EXPECT_NO_THROW(pipeline.waitForSliceTasks()); // collected once
    }
    {
        // Two items fail: the later task in list order wins.
        Pipeline pipeline;
        pipeline.setThreadCount(2);
        if (pipeline.maxTaskCount() < 2)
            GTEST_SKIP() << "needs two hardware threads";
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        pipeline.addSliceTask([released](Task*) {
            released.wait();
            throw std::runtime_error("first");
        });
        pipeline.addSliceTask([released](Task*) {
            released.wait();
            throw std::runtime_error("second");
        });
        EXPECT_EQ(pipeline.sliceTaskCount(), 2u);
        EXPECT_EQ(pipeline.numActiveSliceTasks(), 2u);
        release.set_value();
        EXPECT_EQ(thrownWhat([&] { pipeline.waitForSliceTasks(); }), "second");
        EXPECT_EQ(pipeline.numActiveSliceTasks(), 0u);
    }
    {
        // A failed item is found when its task is reused; nothing more starts.
        Pipeline pipeline;
        pipeline.addSliceTask([](Task*) { throw std::runtime_error("early"); });
        while (pipeline.numActiveSliceTasks() != 0)
            std::this_thread::yield();
        bool started = false;
        EXPECT_EQ(thrownWhat([&] { pipeline.addSliceTask([&](Task*) { started = true; }); }), "early");
        pipeline.waitForSliceTasks();
        EXPECT_FALSE(started);
    }
}

TEST(SliceTasks, CancellingAndOrdering)
{
    using namespace slicer;
    {
        Pipeline pipeline;
        pipeline.cancel();
        bool started = false;
        EXPECT_THROW(pipeline.addSliceTask([&](Task*) { started = true; }), SlicerCancelledException);
        EXPECT_FALSE(started);
        EXPECT_EQ(pipeline.sliceTaskCount(), 0u);
        EXPECT_STREQ(SlicerCancelledException().what(), "Slicer cancelled");
    }
    {
        // One slot: the items run one after the other, in the order they were added.
        Pipeline pipeline;
        pipeline.setThreadCount(1);
        std::mutex mutex;
        std::vector<int> order;
        for (int i = 0; i < 6; ++i) {
            pipeline.addSliceTask([&, i](Task*) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                std::lock_guard lock(mutex);
                order.push_back(i);
            });
        }
        pipeline.waitForSliceTasks();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
    {
        // Deleting a task waits for the item still running on it.
        Pipeline pipeline;
        Semaphore semaphore(1);
        std::atomic<bool> finished{false};
        {
            Task task(pipeline, semaphore);
            task.runTask([&](Task*) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                finished = true;
            });
        }
        EXPECT_TRUE(finished);
    }
}

TEST(SliceTasks, TasksCountLayersInThePipelinesTree)
{
    Pipeline pipeline;
    SequenceF& sequence = singleSequence(pipeline.layers(), "Tasks-Tree", 1);
    sequence.addLayer(LayerF(Range(0.0f, 0.2f)));
    sequence.addLayer(LayerF(Range(0.2f, 0.4f)));
    const SequenceId id("Tasks-Tree", 1, "Contour");
    EXPECT_EQ(pipeline.layerSequenceLength(id), std::optional<std::size_t>(2));
    EXPECT_EQ(pipeline.layerSequenceLength(SequenceId("Tasks-Tree", 2, "Contour")), std::nullopt);
    std::optional<std::size_t> fromTask;
    pipeline.addSliceTask([&](Task* task) { fromTask = task->layerSequenceLength(id); });
    pipeline.waitForSliceTasks();
    EXPECT_EQ(fromTask, std::optional<std::size_t>(2));
}

TEST(SliceTasks, WorkItemsRunOnAFewLongLivedThreads)
{
    Pipeline pipeline;
    pipeline.setThreadCount(2);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    int items = 0;
    for (int stage = 0; stage < 3; ++stage) {
        for (int i = 0; i < 100; ++i) {
            pipeline.addSliceTask([&](Task*) {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
                ++items;
            });
        }
        pipeline.waitForSliceTasks();
    }
    EXPECT_EQ(items, 300);
    // Never the slicing thread; at most one worker per slot, whatever the number of items.
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_GE(threads.size(), 1u);
    EXPECT_LE(threads.size(), 2u);

    // A higher limit brings more workers, and all of them can hold an item at once: four items
    // that wait for each other end (they would not with fewer workers than slots).
    pipeline.setThreadCount(4);
    if (pipeline.maxTaskCount() == 4) {
        std::atomic<int> arrived{0};
        for (int i = 0; i < 4; ++i) {
            pipeline.addSliceTask([&](Task*) {
                ++arrived;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (arrived < 4 && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            });
        }
        pipeline.waitForSliceTasks();
        EXPECT_EQ(arrived, 4);
    }
}

TEST(WorkerPool, RunsQueuedJobsBeforeItGoesAndPassesFailures)
{
    using namespace slicer;
    std::vector<std::future<void>> outcomes;
    std::vector<int> order;
    {
        WorkerPool pool;
        pool.reserve(1);
        pool.reserve(1);
        EXPECT_EQ(pool.size(), 1u);
        for (int i = 0; i < 5; ++i) {
            WorkerPool::Job job([&order, i] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                order.push_back(i);
                if (i == 3)
                    throw std::runtime_error("item 3");
            });
            outcomes.push_back(job.get_future());
            pool.post(std::move(job));
        }
    }
    // One worker runs them in the order posted, all of them before the pool is gone.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i) {
        if (i == 3)
            EXPECT_THROW(outcomes[i].get(), std::runtime_error);
        else
            EXPECT_NO_THROW(outcomes[i].get());
    }
}

} // namespace
} // namespace tarn::test
