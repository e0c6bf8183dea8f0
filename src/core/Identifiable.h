#pragma once

#include <atomic>
#include <cstdint>

namespace tarn {

// Gives an object a 32-bit id from one process-wide counter that starts at 1 and wraps after its
// largest value. Copies keep the id of their source until setNewUID().
class Identifiable {
public:
    Identifiable() : mUid(acquireUID()) {}

    // The next id; the counter is atomic, so objects may draw ids on several threads.
    static std::uint32_t acquireUID() { return mInstanceCounter.fetch_add(1, std::memory_order_relaxed); }

    std::uint32_t uid() const { return mUid; }
    void setUID(std::uint32_t id) { mUid = id; }
    void setNewUID() { mUid = acquireUID(); }

private:
    std::uint32_t mUid;
    static std::atomic<std::uint32_t> mInstanceCounter;
};

} // namespace tarn
