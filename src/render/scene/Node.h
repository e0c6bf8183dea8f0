#pragma once

#include <atomic>
#include <cstdint>

namespace tarn::_3d {

// The common base of what the 3D view registers by identity (models, render meshes, images,
// animations, cameras): a process-wide unique 32-bit id, drawn from one atomic counter that starts
// at 0. Copies and moves draw a new id; ids are never handed out twice in a run (until the counter
// wraps after 2^32 nodes).
class Node {
public:
    static constexpr std::uint32_t invalidUid = 0xFFFFFFFFu;

    Node() : mUid(mInstanceCounter.fetch_add(1, std::memory_order_relaxed)) {}
    Node(const Node&) : Node() {}
    Node(Node&&) noexcept : Node() {}
    // Assignment keeps the target's own id.
    Node& operator=(const Node&) { return *this; }
    Node& operator=(Node&&) noexcept { return *this; }
    virtual ~Node() { mUid = invalidUid; }

    std::uint32_t uid() const { return mUid; }

private:
    std::uint32_t mUid;
    static inline std::atomic<std::uint32_t> mInstanceCounter{0};
};

} // namespace tarn::_3d
