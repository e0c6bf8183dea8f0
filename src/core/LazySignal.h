#pragma once

#include <cstddef>
#include <memory>

#include "core/Signal.h"

namespace tarn {

template <typename Signature>
class LazySignal;

// A Signal whose delegate list is made on the first connection. Objects that exist by the
// thousands and are rarely observed (the parameter blocks, fifteen for every model of the scene)
// then carry one pointer per signal instead of a whole delegate list. Connections, emissions and
// copies follow the rules of Signal; once made, the list stays in place until the signal dies, so
// an emission never loses it.
template <typename... Args>
class LazySignal<void(Args...)> {
public:
    using SignalType = Signal<void(Args...)>;
    using DelegateType = typename SignalType::DelegateType;
    using Function = typename SignalType::Function;

    LazySignal() = default;
    LazySignal(const LazySignal& other) : mSignal(other.mSignal ? std::make_unique<SignalType>(*other.mSignal) : nullptr)
    {
    }
    LazySignal& operator=(const LazySignal& other)
    {
        if (this == &other)
            return *this;
        if (other.mSignal)
            list() = *other.mSignal;
        else if (mSignal)
            *mSignal = SignalType();
        return *this;
    }
    ~LazySignal() = default;

    void connect(DelegateType&& delegate) { list().connect(std::move(delegate)); }
    template <auto Method, typename T>
    void connect(T* receiver)
    {
        list().template connect<Method>(receiver);
    }
    void connect(const Function& function) { list().connect(function); }

    void disconnect(const DelegateType& delegate)
    {
        if (mSignal)
            mSignal->disconnect(delegate);
    }
    template <auto Method, typename T>
    void disconnect(T* receiver)
    {
        if (mSignal)
            mSignal->template disconnect<Method>(receiver);
    }

    void clear()
    {
        if (mSignal)
            mSignal->clear();
    }

    void operator()(Args... args)
    {
        if (mSignal)
            (*mSignal)(args...);
    }

    std::size_t size() const { return mSignal ? mSignal->size() : 0; }
    bool empty() const { return size() == 0; }

private:
    SignalType& list()
    {
        if (!mSignal)
            mSignal = std::make_unique<SignalType>();
        return *mSignal;
    }

    std::unique_ptr<SignalType> mSignal;
};

} // namespace tarn
