#pragma once

#include <atomic>
#include <memory>

namespace tarn::slicer {

// A report that is made once for an object and all its copies: conditions and values are copied
// into every slice task, and a problem with one of them is reported once, not once per task.
// Copies share the flag; it is safe to test from several threads.
class ReportOnce {
public:
    // True the first time it is asked, for this object and its copies together.
    bool first() const { return !mReported->exchange(true); }

private:
    std::shared_ptr<std::atomic<bool>> mReported = std::make_shared<std::atomic<bool>>(false);
};

} // namespace tarn::slicer
