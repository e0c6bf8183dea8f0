/*
 * Checks that LazySignal works before anything is connected and follows the ordinary signal rules
 * afterwards. Listeners write their name and the received value into a shared Calls list, which
 * the tests compare with the expected order. A listener can also disconnect itself or connect
 * another one while it is being called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LazySignal.h"

namespace tarn {
namespace {

using Calls = std::vector<std::string>;
using LazyVoidSignal = LazySignal<void(int)>;

// The signal pointer must be set before leaveOnCall or addOtherOnCall is switched on, and
// addOtherOnCall needs other as well, since onEvent uses both unchecked.
struct Listener {
    Calls* calls;
    std::string name;
    LazyVoidSignal* signal = nullptr;
    bool leaveOnCall = false;
    bool addOtherOnCall = false;
    Listener* other = nullptr;

    void onEvent(int value)
    {
        calls->push_back(name + std::to_string(value));
        if (leaveOnCall)
            signal->disconnect<&Listener::onEvent>(this);
        if (addOtherOnCall)
            signal->connect<&Listener::onEvent>(other);
    }
};

TEST(LazySignal, AnUnconnectedSignalIsEmptyAndEveryOperationIsHarmless)
{
    LazyVoidSignal signal;
    Calls calls;
    Listener a{&calls, "a"};
    EXPECT_TRUE(signal.empty());
    EXPECT_EQ(signal.size(), 0u);
    signal(1);
    signal.disconnect<&Listener::onEvent>(&a);
    signal.clear();
    // Copying, assigning and calling must all cope with a source that never had a connection.
    LazyVoidSignal copy(signal);
    copy = signal;
    copy(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(copy.empty());
}

// The rules of Signal hold once the list exists: connection order, no duplicates, a delegate
// leaving during the emission and one joining it (called at its end).
TEST(LazySignal, ConnectedSignalFollowsTheSignalRules)
{
    LazyVoidSignal signal;
    Calls calls;
    Listener a{&calls, "a", &signal};
    Listener b{&calls, "b", &signal};
    Listener c{&calls, "c", &signal};
    signal.connect<&Listener::onEvent>(&a);
    signal.connect<&Listener::onEvent>(&b);
    // A delegate built by hand equals the one connect made for the same member and receiver, so
    // the size stays 2.
    signal.connect(makeDelegate<&Listener::onEvent>(&a));
    EXPECT_EQ(signal.size(), 2u);

    b.leaveOnCall = true;
    b.addOtherOnCall = true;
    b.other = &c;
    // b records its call, leaves and adds c. c is still called in this emission with the same
    // value, which gives a1, b1, c1.
    signal(1);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "c1"}));
    calls.clear();
    b.leaveOnCall = b.addOtherOnCall = false;
    signal(2);
    EXPECT_EQ(calls, (Calls{"a2", "c2"}));

    int functionCalls = 0;
    signal.connect([&functionCalls](int) { ++functionCalls; });
    signal.clear();
    signal(3);
    EXPECT_EQ(functionCalls, 0);
    EXPECT_TRUE(signal.empty());
}

TEST(LazySignal, CopiesHaveTheirOwnConnectionsAndAnEmptySourceEmptiesTheTarget)
{
    Calls calls;
    Listener a{&calls, "a"};
    Listener b{&calls, "b"};
    LazyVoidSignal signal;
    signal.connect<&Listener::onEvent>(&a);
    LazyVoidSignal copy(signal);
    copy.connect<&Listener::onEvent>(&b);
    signal(1);
    copy(2);
    EXPECT_EQ(calls, (Calls{"a1", "a2", "b2"}));

    const LazyVoidSignal empty;
    copy = empty;
    EXPECT_TRUE(copy.empty());
    // The target has had no connection of its own yet, so the assignment must give it the source's
    // connections.
    LazyVoidSignal late;
    late = signal;
    calls.clear();
    late(3);
    EXPECT_EQ(calls, (Calls{"a3"}));
}

} // namespace
} // namespace tarn
