#pragma once

#include <cstddef>
#include <functional>

namespace tarn {

// Idle worker threads that a running work item may borrow for a moment. Whoever runs work items
// (the slicer's worker pool) installs its lender on the thread for the time an item runs.
class WorkLender {
public:
    virtual ~WorkLender() = default;
    // Starts the job at once on an idle worker and returns true; false (the job not taken) when no
    // worker is idle. A job taken always runs to its end without waiting for other work.
    virtual bool tryLend(std::function<void()> job) = 0;
};

// The lender of the calling thread (null: none), and the one installed for the scope of a guard.
WorkLender* currentWorkLender();
class WorkLenderScope {
public:
    explicit WorkLenderScope(WorkLender* lender);
    WorkLenderScope(const WorkLenderScope&) = delete;
    WorkLenderScope& operator=(const WorkLenderScope&) = delete;
    ~WorkLenderScope();

private:
    WorkLender* mPrevious;
};

// Calls body(i) for every i in [0, count), each once, on this thread and on as many borrowed idle
// workers as the thread's lender gives (none: all on this thread, in order). Returns when every
// call has ended; a failure is rethrown after that (the one of the lowest index). The calls must
// not depend on each other's order.
void shareWork(std::size_t count, const std::function<void(std::size_t)>& body);

} // namespace tarn
