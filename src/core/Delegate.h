#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace tarn {

template <typename Signature>
class Delegate;

template <typename Signature>
class Signal;

namespace detail {

template <typename MemberPointer>
struct DelegateMember;

template <typename T, typename Result, typename... Args>
struct DelegateMember<Result (T::*)(Args...)> {
    using Class = T;
    using Receiver = T;
    using Signature = void(Args...);
};

template <typename T, typename Result, typename... Args>
struct DelegateMember<Result (T::*)(Args...) noexcept> : DelegateMember<Result (T::*)(Args...)> {};

template <typename T, typename Result, typename... Args>
struct DelegateMember<Result (T::*)(Args...) const> {
    using Class = T;
    using Receiver = const T;
    using Signature = void(Args...);
};

template <typename T, typename Result, typename... Args>
struct DelegateMember<Result (T::*)(Args...) const noexcept> : DelegateMember<Result (T::*)(Args...) const> {};

} // namespace detail

// One observer connection: a receiver and the stub of one of its member functions, fixed at
// compile time. Two delegates are the same connection when both the receiver and the stub are
// equal. The delegate does not own the receiver; the receiver disconnects before it dies or
// outlives the signal.
template <typename... Args>
class Delegate<void(Args...)> {
public:
    using Stub = void (*)(void*, Args...);

    // A delegate calling Method on receiver. Method may be declared in a base class of the
    // receiver's class; a virtual Method reaches the receiver's override.
    template <auto Method, typename T>
    static Delegate create(T* receiver)
    {
        using Member = detail::DelegateMember<decltype(Method)>;
        using Receiver = typename Member::Receiver;
        // Convert to the class that declares Method before erasing the type, so that the stub's
        // cast back is exact also under multiple inheritance.
        Receiver* target = receiver;
        if constexpr (std::is_const_v<Receiver>)
            return Delegate(const_cast<void*>(static_cast<const void*>(target)),
                            &const_method_stub<typename Member::Class, Method>);
        else
            return Delegate(static_cast<void*>(target), &method_stub<typename Member::Class, Method>);
    }

    template <typename T, auto Method>
    static void method_stub(void* receiver, Args... args)
    {
        std::invoke(Method, static_cast<T*>(receiver), std::forward<Args>(args)...);
    }

    template <typename T, auto Method>
    static void const_method_stub(void* receiver, Args... args)
    {
        std::invoke(Method, static_cast<const T*>(receiver), std::forward<Args>(args)...);
    }

    // An empty delegate, bound to nothing: it must be assigned before it is called.
    Delegate() : mObject(nullptr), mStub(nullptr) {}

    // Whether the delegate is bound to a receiver's member.
    explicit operator bool() const { return mStub != nullptr; }

    void operator()(Args... args) const { mStub(mObject, std::forward<Args>(args)...); }

    // The receiver and the stub combined; used for hashing only.
    std::uint64_t key() const
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(mObject))
               ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(mStub));
    }

    bool operator==(const Delegate& other) const = default;

private:
    friend class Signal<void(Args...)>;

    Delegate(void* object, Stub stub) : mObject(object), mStub(stub) {}

    void* mObject;
    Stub mStub;
};

// A delegate of the signature of Method itself: makeDelegate<&Foo::onChanged>(foo).
template <auto Method, typename T>
auto makeDelegate(T* receiver)
{
    using Signature = typename detail::DelegateMember<decltype(Method)>::Signature;
    return Delegate<Signature>::template create<Method>(receiver);
}

} // namespace tarn
