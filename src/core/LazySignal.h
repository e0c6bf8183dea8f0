#pragma once

#include <cstddef>

#include "core/Signal.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARN_LAZY_SIGNAL_DEAD_MARK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARN_LAZY_SIGNAL_DEAD_MARK 1
#endif
#endif
#ifdef TARN_LAZY_SIGNAL_DEAD_MARK
#include <sanitizer/asan_interface.h>
#endif

namespace tarn {

#ifdef TARN_LAZY_SIGNAL_DEAD_MARK
namespace lazysignal {

// Where a destroyed signal's list pointer points under the address sanitizer: memory it reports on
// every access. A signal used after its end (by a listener that a base class's end signal reaches
// after the derived part with this signal is gone, say) is then reported where it is used, also
// where the object's own memory is still allocated and the pointer would otherwise read as null.
constexpr std::size_t DeadMarkSize = 256;
inline void* deadMark()
{
    alignas(std::max_align_t) static unsigned char mark[DeadMarkSize];
    static const bool poisoned = [] {
        ASAN_POISON_MEMORY_REGION(mark, sizeof mark);
        return true;
    }();
    static_cast<void>(poisoned);
    return mark;
}

} // namespace lazysignal
#endif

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
    LazySignal(const LazySignal& other) : mSignal(other.mSignal ? new SignalType(*other.mSignal) : nullptr) {}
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
    ~LazySignal()
    {
        delete mSignal;
#ifdef TARN_LAZY_SIGNAL_DEAD_MARK
        static_assert(sizeof(SignalType) <= lazysignal::DeadMarkSize);
        mSignal = static_cast<SignalType*>(lazysignal::deadMark());
#else
        mSignal = nullptr;
#endif
    }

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
            mSignal = new SignalType();
        return *mSignal;
    }

    // Made on the first connection, owned.
    SignalType* mSignal = nullptr;
};

} // namespace tarn
