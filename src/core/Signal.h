#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Assert.h"
#include "core/Delegate.h"

namespace tarn {

// The synchronous observer signal: emitting it calls the connected delegates one after the other,
// in connection order, on the emitting thread. Delegates may connect and disconnect (themselves or
// others) and clear the signal while it emits: a delegate disconnected during an emission is not
// called afterwards in it, one connected during it is called at its end. No lock is taken; a
// signal and its receivers belong to one thread at a time.
template <typename... Args>
class Signal<void(Args...)> {
public:
    using DelegateType = Delegate<void(Args...)>;
    using Function = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal& other) { copyFrom(other); }
    Signal& operator=(const Signal& other)
    {
        // Replacing the delegates of a running emission would pull the list out from under it.
        if (this == &other || !TARN_ASSERT(mEmitting == 0, "signal assigned while it emits"))
            return *this;
        mDelegates.clear();
        mDelegateMap.clear();
        mFunctions.clear();
        copyFrom(other);
        return *this;
    }
    ~Signal() = default;

    // Appends the delegate unless an equal one is connected already. Connecting again a delegate
    // whose disconnection is pending in the running emission keeps it connected, in its place.
    void connect(DelegateType&& delegate)
    {
        auto found = mDelegateMap.find(delegate);
        if (found == mDelegateMap.end()) {
            mDelegates.push_back(Entry{delegate, false});
            mDelegateMap.emplace(delegate, std::prev(mDelegates.end()));
            return;
        }
        auto position = found->second;
        if (position->removing) {
            position->removing = false;
            mRemoveQueue.erase(std::find(mRemoveQueue.begin(), mRemoveQueue.end(), position));
        }
    }

    template <auto Method, typename T>
    void connect(T* receiver)
    {
        connect(DelegateType::template create<Method>(receiver));
    }

    // Removes the equal delegate; while emitting, the removal takes place when the running
    // delegate returns, and the removed delegate is not called any more.
    void disconnect(const DelegateType& delegate)
    {
        auto found = mDelegateMap.find(delegate);
        if (found == mDelegateMap.end())
            return;
        if (mEmitting == 0) {
            mDelegates.erase(found->second);
            mDelegateMap.erase(found);
        } else {
            queueRemoval(found->second);
        }
    }

    template <auto Method, typename T>
    void disconnect(T* receiver)
    {
        disconnect(DelegateType::template create<Method>(receiver));
    }

    // Stores a copy of the function and connects it, unless a function is stored already (then
    // nothing happens). Such a connection ends only with clear() or the signal's destruction.
    void connect(const Function& function)
    {
        if (!mFunctions.empty())
            return;
        auto stored = std::make_shared<Function>(function);
        mFunctions.push_back(stored);
        connect(DelegateType::template create<&Function::operator()>(stored.get()));
    }

    // Removes every delegate and releases the stored functions. While emitting, no further
    // delegate of the emission is called, and a stored function that is running stays alive
    // until it returns.
    void clear()
    {
        if (mEmitting == 0) {
            mDelegates.clear();
            mDelegateMap.clear();
            mFunctions.clear();
            return;
        }
        for (auto position = mDelegates.begin(); position != mDelegates.end(); ++position)
            queueRemoval(position);
        mReleasedFunctions.insert(mReleasedFunctions.end(), mFunctions.begin(), mFunctions.end());
        mFunctions.clear();
    }

    void operator()(Args... args)
    {
        EmissionScope scope(*this);
        auto current = mDelegates.begin();
        while (current != mDelegates.end()) {
            if (current->removing) {
                ++current;
                continue;
            }
            current->delegate(args...);
            // Removals asked for during the call take effect now; inside a nested emission they
            // wait for the outermost one, whose walk still stands on its own current entry.
            if (mEmitting == 1 && !mRemoveQueue.empty())
                current = applyRemovals(current);
            else
                ++current;
        }
    }

    std::size_t size() const { return mDelegates.size() - mRemoveQueue.size(); }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        DelegateType delegate;
        bool removing;
    };
    using Position = typename std::list<Entry>::iterator;

    struct DelegateHash {
        std::size_t operator()(const DelegateType& delegate) const
        {
            return std::hash<std::uint64_t>{}(delegate.key());
        }
    };

    // Counts the emission depth; on the way out (also by an exception) the outermost emission
    // applies what is still queued.
    class EmissionScope {
    public:
        explicit EmissionScope(Signal& signal) : mSignal(signal) { ++mSignal.mEmitting; }
        ~EmissionScope()
        {
            if (mSignal.mEmitting == 1)
                mSignal.applyRemovals(mSignal.mDelegates.end());
            --mSignal.mEmitting;
        }
        EmissionScope(const EmissionScope&) = delete;
        EmissionScope& operator=(const EmissionScope&) = delete;

    private:
        Signal& mSignal;
    };

    void copyFrom(const Signal& other)
    {
        for (const auto& entry : other.mDelegates) {
            if (entry.removing)
                continue;
            mDelegates.push_back(Entry{entry.delegate, false});
            mDelegateMap.emplace(entry.delegate, std::prev(mDelegates.end()));
        }
        mFunctions = other.mFunctions;
    }

    void queueRemoval(Position position)
    {
        if (position->removing)
            return;
        position->removing = true;
        mRemoveQueue.push_back(position);
    }

    // Unlinks the queued entries in queue order and returns the position after current, which
    // is never one of the unlinked entries.
    Position applyRemovals(Position current)
    {
        bool advanced = false;
        for (auto position : mRemoveQueue) {
            mDelegateMap.erase(position->delegate);
            if (position == current) {
                ++current;
                advanced = true;
            }
            mDelegates.erase(position);
        }
        mRemoveQueue.clear();
        mReleasedFunctions.clear();
        if (!advanced && current != mDelegates.end())
            ++current;
        return current;
    }

    std::list<Entry> mDelegates;
    std::unordered_map<DelegateType, Position, DelegateHash> mDelegateMap;
    int mEmitting = 0;
    std::vector<Position> mRemoveQueue;
    std::vector<std::shared_ptr<Function>> mFunctions;
    // Functions released by clear() during an emission, kept alive until the running delegate
    // returns.
    std::vector<std::shared_ptr<Function>> mReleasedFunctions;
};

} // namespace tarn
