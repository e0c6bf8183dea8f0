/*
 * Checks Signal and its delegates: call order, duplicates, changes made during an emission, copies
 * and stored functions. Observers append their name to a shared Calls list, so one comparison
 * shows who was called and in which order. An observer's reaction runs inside the emission, and
 * that is how the tests disconnect, connect, throw or emit again from within a call. The
 * SignalTest fixture supplies three observers and one signal; the later tests use signals with
 * parameters of their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Signal.h"

namespace tarn {
namespace {

using Calls = std::vector<std::string>;

// An observer whose reaction to the signal is set per test.
struct Observer {
    Observer(Calls& calls, std::string name) : calls(calls), name(std::move(name)) {}
    virtual ~Observer() = default;

    // Records the call before running the reaction, so it still shows up when the reaction throws
    // or disconnects the observer.
    void onEvent()
    {
        calls.push_back(name);
        if (reaction)
            reaction();
    }
    void onOther() { calls.push_back(name + ".other"); }
    virtual void onVirtual() { calls.push_back(name + ".base"); }
    void onConst() const { calls.push_back(name + ".const"); }

    Calls& calls;
    std::string name;
    std::function<void()> reaction;
};

struct DerivedObserver : Observer {
    using Observer::Observer;
    void onVirtual() override { calls.push_back(name + ".derived"); }
};

// A second base in front of Observer, so that the Observer part does not start at the object's
// address.
struct Padding {
    virtual ~Padding() = default;
    long padding[3] = {};
};
// Converting a pointer to this class into an Observer pointer changes the address. A delegate that
// kept the unconverted address would call onEvent on the wrong part of the object.
struct MultiObserver : Padding, Observer {
    using Observer::Observer;
};

using VoidSignal = Signal<void()>;

class SignalTest : public ::testing::Test {
public:
    Calls calls;
    Observer a{calls, "a"};
    Observer b{calls, "b"};
    Observer c{calls, "c"};
    VoidSignal signal;

    void connectAll()
    {
        for (Observer* o : {&a, &b, &c})
            signal.connect<&Observer::onEvent>(o);
    }
    // Clears the list first, so the result holds just the calls of this emission, including nested
    // ones.
    Calls emit()
    {
        calls.clear();
        signal();
        return calls;
    }
};

TEST_F(SignalTest, CallsInConnectionOrderAndIgnoresDuplicates)
{
    EXPECT_TRUE(emit().empty());
    connectAll();
    signal.connect<&Observer::onEvent>(&a);
    // Equal to the delegate connected for b, although it was built separately, so it is ignored as
    // well.
    signal.connect(makeDelegate<&Observer::onEvent>(&b));
    EXPECT_EQ(signal.size(), 3u);
    EXPECT_EQ(emit(), (Calls{"a", "b", "c"}));

    // Same member on another receiver, and another member on the same receiver, are new.
    signal.connect<&Observer::onOther>(&a);
    EXPECT_EQ(emit(), (Calls{"a", "b", "c", "a.other"}));

    signal.disconnect<&Observer::onEvent>(&b);
    // Disconnecting something that is no longer connected has no effect.
    signal.disconnect<&Observer::onEvent>(&b);
    EXPECT_EQ(emit(), (Calls{"a", "c", "a.other"}));
}

TEST_F(SignalTest, DisconnectsDuringAnEmission)
{
    // first is the emission during which b reacts, and second is the following one without a
    // reaction. Together they separate the immediate effect of a change from the lasting one.
    struct Case {
        const char* what;
        std::function<void(SignalTest&)> reactionOfB;
        Calls first;
        Calls second;
    };
    // b sits in the middle, so it can affect a delegate already called, itself, and one still to
    // come. A removed c is skipped at once, while removing a only shows in the next emission.
    const Case cases[] = {
        {"itself", [](SignalTest& t) { t.signal.disconnect<&Observer::onEvent>(&t.b); },
         {"a", "b", "c"}, {"a", "c"}},
        {"the next", [](SignalTest& t) { t.signal.disconnect<&Observer::onEvent>(&t.c); },
         {"a", "b"}, {"a", "b"}},
        {"an earlier one", [](SignalTest& t) { t.signal.disconnect<&Observer::onEvent>(&t.a); },
         {"a", "b", "c"}, {"b", "c"}},
        {"itself and the next", [](SignalTest& t) {
             t.signal.disconnect<&Observer::onEvent>(&t.b);
             t.signal.disconnect<&Observer::onEvent>(&t.c);
         },
         {"a", "b"}, {"a"}},
        {"the next and itself", [](SignalTest& t) {
             // The same two removals in the opposite order must have the same result.
             t.signal.disconnect<&Observer::onEvent>(&t.c);
             t.signal.disconnect<&Observer::onEvent>(&t.b);
         },
         {"a", "b"}, {"a"}},
        {"all by clear", [](SignalTest& t) { t.signal.clear(); }, {"a", "b"}, {}},
        {"connects a new one", [](SignalTest& t) { t.signal.connect<&Observer::onOther>(&t.a); },
         {"a", "b", "c", "a.other"}, {"a", "b", "c", "a.other"}},
        // Renewing a subscription inside an emission keeps it.
        {"renews itself", [](SignalTest& t) {
             // b leaves and returns within its own call. It must keep its place between a and c
             // and not be called a second time.
             t.signal.disconnect<&Observer::onEvent>(&t.b);
             t.signal.connect<&Observer::onEvent>(&t.b);
         },
         {"a", "b", "c"}, {"a", "b", "c"}},
    };
    for (const auto& testCase : cases) {
        // Empties the signal left by the previous case, so that connectAll() restores the order a,
        // b, c.
        signal.clear();
        connectAll();
        b.reaction = [this, &testCase] { testCase.reactionOfB(*this); };
        EXPECT_EQ(emit(), testCase.first) << testCase.what;
        // The reaction holds a reference to the current case, so it is removed before the loop
        // moves on.
        b.reaction = nullptr;
        EXPECT_EQ(emit(), testCase.second) << testCase.what;
        // The size must match as well, so entries removed during the emission may not remain
        // counted.
        EXPECT_EQ(signal.size(), testCase.second.size()) << testCase.what;
    }
}

TEST_F(SignalTest, ThrowingDelegateEndsTheEmissionAndLeavesTheSignalIdle)
{
    connectAll();
    // a is removed while the emission runs, and the exception then ends it before c is reached.
    b.reaction = [this] {
        signal.disconnect<&Observer::onEvent>(&a);
        throw std::runtime_error("handler failed");
    };
    calls.clear();
    EXPECT_THROW(signal(), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    b.reaction = nullptr;
    // The signal must have left its emitting state despite the exception. Only b remains if both
    // this removal and the earlier one of a took effect.
    signal.disconnect<&Observer::onEvent>(&c);
    EXPECT_EQ(emit(), (Calls{"b"}));
}

TEST_F(SignalTest, NestedEmissionCallsEachRemainingDelegate)
{
    connectAll();
    int depth = 0;
    b.reaction = [&] {
        // Only the first call of b emits again; the nested call finds depth at 1 and returns,
        // which ends the recursion.
        if (depth++ == 0) {
            signal.disconnect<&Observer::onEvent>(&c);
            signal();
        }
    };
    // The outer emission calls a and b, and the nested one calls a and b again. c was disconnected
    // before the nested emission, so neither reaches it.
    EXPECT_EQ(emit(), (Calls{"a", "b", "a", "b"}));
    depth = 1;
    EXPECT_EQ(emit(), (Calls{"a", "b"}));
}

TEST_F(SignalTest, ReceiversAreCalledAsTheirOwnClass)
{
    DerivedObserver derived(calls, "d");
    MultiObserver multi(calls, "m");
    // The member is named through the base class, but the call must still reach the override.
    signal.connect<&Observer::onVirtual>(&derived);
    signal.connect<&Observer::onEvent>(&multi);
    signal.connect<&Observer::onConst>(static_cast<const Observer*>(&a));
    EXPECT_EQ(emit(), (Calls{"d.derived", "m", "a.const"}));
    // The receiver is again passed as a MultiObserver, so it must be converted the same way as in
    // connect to find the entry.
    signal.disconnect<&Observer::onEvent>(&multi);
    EXPECT_EQ(emit(), (Calls{"d.derived", "a.const"}));
}

TEST_F(SignalTest, CopiesHaveTheirOwnConnections)
{
    connectAll();
    VoidSignal copy(signal);
    // Each side is changed in turn after the copy, and the other must keep its connections.
    copy.disconnect<&Observer::onEvent>(&a);
    EXPECT_EQ(emit(), (Calls{"a", "b", "c"}));
    calls.clear();
    copy();
    EXPECT_EQ(calls, (Calls{"b", "c"}));

    signal.disconnect<&Observer::onEvent>(&c);
    calls.clear();
    copy();
    EXPECT_EQ(calls, (Calls{"b", "c"}));

    // Assignment replaces the connections and does not merge them: b and c become the a and b of
    // the source.
    copy = signal;
    calls.clear();
    copy();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
}

TEST(SignalFunction, OneStoredFunctionAtATime)
{
    Signal<void(int)> signal;
    std::vector<int> first;
    std::vector<int> second;
    signal.connect(std::function<void(int)>([&](int v) { first.push_back(v); }));
    // A signal holds one stored function at a time, so this second one is ignored until clear()
    // makes room.
    signal.connect(std::function<void(int)>([&](int v) { second.push_back(v); }));
    signal(1);
    EXPECT_EQ(first, std::vector<int>{1});
    EXPECT_TRUE(second.empty());

    signal.clear();
    signal.connect(std::function<void(int)>([&](int v) { second.push_back(v); }));
    signal(2);
    EXPECT_EQ(first, std::vector<int>{1});
    EXPECT_EQ(second, std::vector<int>{2});

    signal.clear();
    // An empty function is accepted on connecting, and the error appears only when the signal is
    // emitted.
    signal.connect(std::function<void(int)>());
    EXPECT_THROW(signal(3), std::bad_function_call);
}

TEST(SignalFunction, FunctionClearingItsOwnSignalStaysAliveUntilItReturns)
{
    Signal<void(std::string)> signal;
    auto state = std::make_shared<std::string>("captured");
    std::string seen;
    signal.connect(std::function<void(std::string)>([&signal, state, &seen](std::string text) {
        // This destroys the signal's hold on the function that is running. The emission must keep
        // it alive until it returns, or reading state on the next line would use a destroyed
        // capture.
        signal.clear();
        seen = *state + " " + text; // the capture is still there after clear()
    }));
    // Drops the test's own reference, so the string now lives only through the capture.
    state.reset();
    signal("once");
    signal("twice");
    EXPECT_EQ(seen, "captured once");
    EXPECT_TRUE(signal.empty());
}

TEST(SignalArguments, ByValueArgumentsAreCopiedPerDelegate)
{
    struct Receiver {
        std::vector<std::string> seen;
        void onText(std::string text)
        {
            // The receiver changes its own copy after recording it. The second receiver and the
            // caller must still see "entry".
            seen.push_back(text);
            text = "changed";
        }
        void onRef(std::string& text) { text += "!"; }
    };
    Receiver first;
    Receiver second;
    Signal<void(std::string)> byValue;
    byValue.connect<&Receiver::onText>(&first);
    byValue.connect<&Receiver::onText>(&second);
    std::string text = "entry";
    byValue(text);
    EXPECT_EQ(first.seen, std::vector<std::string>{"entry"});
    EXPECT_EQ(second.seen, std::vector<std::string>{"entry"});
    EXPECT_EQ(text, "entry");

    Signal<void(std::string&)> byRef;
    byRef.connect<&Receiver::onRef>(&first);
    byRef.connect<&Receiver::onRef>(&second);
    // Both receivers work on the caller's string: the first makes it "entry!" and the second
    // "entry!!".
    byRef(text);
    EXPECT_EQ(text, "entry!!");
}

TEST(SignalDelegates, SameOnlyWhenReceiverAndStubAreEqual)
{
    Calls calls;
    Observer a(calls, "a");
    Observer b(calls, "b");
    auto onEventA = makeDelegate<&Observer::onEvent>(&a);
    EXPECT_EQ(onEventA, makeDelegate<&Observer::onEvent>(&a));
    EXPECT_FALSE(onEventA == makeDelegate<&Observer::onEvent>(&b));
    EXPECT_FALSE(onEventA == makeDelegate<&Observer::onOther>(&a));
    // The key is also equal for delegates made separately, so it can stand for the pair of
    // receiver and member.
    EXPECT_EQ(onEventA.key(), makeDelegate<&Observer::onEvent>(&a).key());
}

} // namespace
} // namespace tarn
