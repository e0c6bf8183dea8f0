#include "core/WorkSharing.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace tarn {

namespace {

thread_local WorkLender* tWorkLender = nullptr;

// What the calls of one shareWork have in common; it lives on the caller's stack, which waits
// until every borrowed worker has let go of it.
struct SharedWork {
    const std::function<void(std::size_t)>* body = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t borrowed = 0;
    std::exception_ptr failure;
    std::size_t failedIndex = 0;

    // Takes indices until none is left (or a call failed) and runs them.
    void drain()
    {
        for (;;) {
            if (failed.load(std::memory_order_relaxed))
                return;
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= count)
                return;
            try {
                (*body)(index);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure || index < failedIndex) {
                    failure = std::current_exception();
                    failedIndex = index;
                }
                failed.store(true, std::memory_order_relaxed);
            }
        }
    }
};

} // namespace

WorkLender* currentWorkLender()
{
    return tWorkLender;
}

WorkLenderScope::WorkLenderScope(WorkLender* lender) : mPrevious(tWorkLender)
{
    tWorkLender = lender;
}

WorkLenderScope::~WorkLenderScope()
{
    tWorkLender = mPrevious;
}

void shareWork(std::size_t count, const std::function<void(std::size_t)>& body)
{
    WorkLender* lender = tWorkLender;
    if (lender == nullptr || count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    SharedWork shared;
    shared.body = &body;
    shared.count = count;
    // One borrowed worker per call beyond the caller's own, as long as idle ones are there.
    for (std::size_t i = 1; i < count; ++i) {
        {
            std::lock_guard lock(shared.mutex);
            ++shared.borrowed;
        }
        const bool lent = lender->tryLend([&shared] {
            shared.drain();
            // Under the lock: the caller may end (and free the shared state) once it sees zero.
            std::lock_guard lock(shared.mutex);
            --shared.borrowed;
            shared.finished.notify_all();
        });
        if (!lent) {
            std::lock_guard lock(shared.mutex);
            --shared.borrowed;
            break;
        }
    }
    shared.drain();
    std::unique_lock lock(shared.mutex);
    shared.finished.wait(lock, [&shared] { return shared.borrowed == 0; });
    if (shared.failure)
        std::rethrow_exception(shared.failure);
}

} // namespace tarn
