#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/AsyncMessageBus.h"

namespace tarn::_3d {

// Posted once by the view's renderer when the device is ready: what the device reports of itself.
struct GraphicsRendererInitializedInfo {
    std::string vendorName;
    std::string deviceName;
    std::string versionName;
    std::string shadingLanguageVersionName;
};

// Takes every queued message of T off the bus, oldest first, under one hold of its lock. The caller
// handles them after the lock is released, so a receiver may post, or wait for the thread that
// posts, without a deadlock.
template <typename T>
std::vector<T> takeMessages(AsyncMessageBus& bus)
{
    std::vector<T> taken;
    std::lock_guard lock(bus.mutex());
    auto* channel = bus.findChannel<T>();
    if (!channel)
        return taken;
    taken.reserve(channel->size());
    while (!channel->empty())
        taken.push_back(channel->pop_next());
    return taken;
}

} // namespace tarn::_3d
