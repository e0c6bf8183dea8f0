/*
 * Checks the bus's promises: one channel per message type, delivery in posting order, and
 * destruction of undelivered messages with the bus. Messages go in through post() and come out
 * through drain(), which hands them to a callback and returns how many there were; the channel
 * tests look beneath that, holding the bus's mutex while they do.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/AsyncMessageBus.h"

namespace tarn {
namespace {

struct InitInfo {
    std::string vendor;
};

struct PickCommand {
    int request = 0;
    const void* model = nullptr;
};

// Counts its live copies, to see queued messages destroyed with the bus.
struct Counted {
    explicit Counted(int* live) : live(live) { ++*live; }
    Counted(const Counted& other) : live(other.live) { ++*live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --*live; }
    int* live;
};

TEST(AsyncMessageBus, ChannelsAppearOnFirstPostOnly)
{
    AsyncMessageBus bus;
    // Draining a type that was not posted gives 0 and, as the checks below show, creates no
    // channel.
    EXPECT_EQ(bus.drain<InitInfo>([](InitInfo) { ADD_FAILURE(); }), 0u);
    {
        std::lock_guard lock(bus.mutex());
        EXPECT_EQ(bus.findChannel<InitInfo>(), nullptr);
        EXPECT_EQ(bus.findChannel<PickCommand>(), nullptr);
    }
    bus.post(InitInfo{"vendor"});
    std::lock_guard lock(bus.mutex());
    ASSERT_NE(bus.findChannel<InitInfo>(), nullptr);
    EXPECT_EQ(bus.findChannel<InitInfo>()->size(), 1u);
    EXPECT_EQ(bus.findChannel<PickCommand>(), nullptr);
    EXPECT_EQ(&bus.provideChannel<InitInfo>(), bus.findChannel<InitInfo>());
}

TEST(AsyncMessageBus, DrainsEachTypeInPostingOrder)
{
    AsyncMessageBus bus;
    for (int i = 1; i <= 3; ++i)
        bus.post(PickCommand{i, nullptr});
    bus.post(InitInfo{"gl"});

    std::vector<int> delivered;
    // The InitInfo queued after the three commands is neither delivered nor dropped here; it waits
    // for its own drain.
    EXPECT_EQ(bus.drain<PickCommand>([&](const PickCommand& c) { delivered.push_back(c.request); }), 3u);
    EXPECT_EQ(delivered, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bus.drain<PickCommand>([&](const PickCommand&) { ADD_FAILURE(); }), 0u);

    std::string vendor;
    bus.drain<InitInfo>([&](InitInfo info) { vendor = info.vendor; });
    EXPECT_EQ(vendor, "gl");
}

TEST(AsyncMessageBus, ChannelPopAndClone)
{
    MessageChannel<int> channel;
    EXPECT_THROW(channel.pop_next(), std::out_of_range);
    channel.push(1);
    channel.push(2);
    // clone() hands over ownership of an independent queue: popping 1 from the original leaves 1
    // and 2 in the copy.
    std::unique_ptr<MessageChannelBase> copy(channel.clone());
    EXPECT_EQ(channel.pop_next(), 1);
    auto& typed = static_cast<MessageChannel<int>&>(*copy);
    EXPECT_EQ(typed.pop_next(), 1);
    EXPECT_EQ(typed.pop_next(), 2);
    EXPECT_TRUE(typed.empty());
    EXPECT_EQ(channel.size(), 1u);
}

TEST(AsyncMessageBus, QueuedMessagesDieWithTheBus)
{
    int live = 0;
    {
        AsyncMessageBus bus;
        bus.post(Counted(&live));
        bus.post(Counted(&live));
        // The temporaries have died by now, so the two live objects are the queued ones.
        EXPECT_EQ(live, 2);
    }
    EXPECT_EQ(live, 0);
}

TEST(AsyncMessageBus, PostsFromAnotherThreadArriveInOrder)
{
    AsyncMessageBus bus;
    constexpr int count = 2000;
    std::thread producer([&] {
        for (int i = 0; i < count; ++i)
            bus.post(PickCommand{i, nullptr});
    });
    std::vector<int> delivered;
    // Drains while the producer is still posting, so the messages may arrive split over many
    // batches.
    while (delivered.size() < static_cast<std::size_t>(count)) {
        bus.drain<PickCommand>([&](const PickCommand& c) { delivered.push_back(c.request); });
        std::this_thread::yield();
    }
    // Joined before the assertions, since a failing ASSERT returns at once and destroying a
    // joinable thread ends the process.
    producer.join();
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(delivered[static_cast<std::size_t>(i)], i);
}

} // namespace
} // namespace tarn
