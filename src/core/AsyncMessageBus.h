#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "core/TypeId.h"

namespace tarn {

class MessageChannelBase {
public:
    MessageChannelBase() = default;
    MessageChannelBase(const MessageChannelBase&) = default;
    MessageChannelBase& operator=(const MessageChannelBase&) = default;
    virtual ~MessageChannelBase() = default;
    // A new channel of the same type holding copies of the queued messages; owned by the caller.
    virtual MessageChannelBase* clone() const = 0;
};

// The FIFO queue of one message type; messages are copied in and handed out by value.
template <typename T>
class MessageChannel : public MessageChannelBase {
public:
    void push(const T& message) { mQueue.push_back(message); }
    void push(T&& message) { mQueue.push_back(std::move(message)); }
    bool empty() const { return mQueue.empty(); }
    std::size_t size() const { return mQueue.size(); }

    // Removes the oldest message and returns it; std::out_of_range on an empty channel.
    T pop_next()
    {
        if (mQueue.empty())
            throw std::out_of_range("No message to take from an empty channel");
        T message = std::move(mQueue.front());
        mQueue.pop_front();
        return message;
    }

    MessageChannel* clone() const override { return new MessageChannel(*this); }

    std::deque<T>& queue() { return mQueue; }
    const std::deque<T>& queue() const { return mQueue; }

private:
    std::deque<T> mQueue;
};

// Typed message channels from the render thread to the GUI thread: one FIFO channel per message
// type, made on first use, all guarded by one non-recursive mutex. provideChannel and findChannel
// take no lock: their callers hold mutex() around every channel operation. post and drain do
// that locking themselves.
class AsyncMessageBus {
public:
    AsyncMessageBus() = default;
    AsyncMessageBus(const AsyncMessageBus&) = delete;
    AsyncMessageBus& operator=(const AsyncMessageBus&) = delete;
    ~AsyncMessageBus();

    std::mutex& mutex() { return mMutex; }

    // The channel of T, made empty when there is none yet. The caller holds mutex().
    template <typename T>
    MessageChannel<T>& provideChannel()
    {
        auto& channel = mChannels[typeKey<T>()];
        if (!channel)
            channel = std::make_unique<MessageChannel<T>>();
        return static_cast<MessageChannel<T>&>(*channel);
    }

    // The channel of T, or null when nothing of T was ever posted. The caller holds mutex().
    template <typename T>
    MessageChannel<T>* findChannel()
    {
        auto found = mChannels.find(typeKey<T>());
        return found == mChannels.end() ? nullptr : static_cast<MessageChannel<T>*>(found->second.get());
    }

    // Appends a copy of the message to its channel under the lock.
    template <typename T>
    void post(const T& message)
    {
        std::lock_guard lock(mMutex);
        provideChannel<T>().push(message);
    }

    // Under one hold of the lock, hands every queued message of T, oldest first, to the handler;
    // the handler runs while the lock is held and must neither post nor drain on this bus.
    // Returns how many messages were taken.
    template <typename T, typename Handler>
    std::size_t drain(Handler&& handler)
    {
        std::lock_guard lock(mMutex);
        auto* channel = findChannel<T>();
        std::size_t taken = 0;
        while (channel && !channel->empty()) {
            handler(channel->pop_next());
            ++taken;
        }
        return taken;
    }

private:
    std::mutex mMutex;
    std::unordered_map<std::uint64_t, std::unique_ptr<MessageChannelBase>> mChannels;
};

} // namespace tarn
