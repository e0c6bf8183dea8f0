#pragma once

#include <atomic>
#include <cstddef>
#include <stdexcept>

namespace tarn::_3d {

// Small run-time ids per family of types: 0, 1, 2, ... in the order in which the types are first
// asked for, so nothing may depend on the numbers. The component family (0) has at most 64 ids, the
// bits of an entity's mask. Safe from any thread.
template <int Family>
class TypeIndexer {
public:
    static constexpr std::size_t maxTypes = 64;

    // The counter's next value; the counter counts every request, also refused ones.
    static std::size_t nextTypeID() { return sCounter.fetch_add(1, std::memory_order_relaxed); }

    // T's id, fixed on T's first request. Past the 64th type the request throws std::out_of_range
    // and T stays without an id (a later request tries again).
    template <typename T>
    static std::size_t get()
    {
        static const std::size_t id = checkedNext();
        return id;
    }

private:
    static std::size_t checkedNext()
    {
        const std::size_t id = nextTypeID();
        if (id >= maxTypes)
            throw std::out_of_range("The number of maximum component types are exceeded!");
        return id;
    }

    static inline std::atomic<std::size_t> sCounter{0};
};

using ComponentTypeIndexer = TypeIndexer<0>;

} // namespace tarn::_3d
