#include "reflection/PropertyAccess.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "reflection/PropertyTableWalk.h"

namespace tarn::detail {

namespace {

using AddressFn = void* (*)(void* object);

// Where a path leads from an object of one class, found once by the walk below: the steps from the
// object to the member that the walk hands the rest of the path to (base conversions and member
// addresses, in order), that member's operation, and where its part of the path begins. A path
// passes straight through a member only where the generic walk would do nothing but look up the
// next name in the member's own table (see the tables' `through`); everything else (subscripts,
// pointers, classes with their own access, the last name) is left to the member's operation as
// the generic walk leaves it. No operation: some name along the path names no property; the
// generic walk then runs from the start, with its message.
template <typename Fn>
struct ResolvedPath {
    std::vector<AddressFn> steps;
    Fn operation = nullptr;
    std::size_t leafAt = 0;
};

// findProperty's search, recording the base conversions it passes through.
template <typename Fn>
bool findSlot(const PropertyTable<Fn>& table, std::string_view path, std::vector<AddressFn>& steps,
              const PropertyTable<Fn>*& owner, std::size_t& index)
{
    if (table.base != nullptr) {
        steps.push_back(table.toBase);
        if (findSlot(*table.base, path, steps, owner, index))
            return true;
        steps.pop_back();
    }
    for (std::size_t i = 0; i < table.size; ++i) {
        if (nameMatches(path, table.members[i].name)) {
            owner = &table;
            index = i;
            return true;
        }
    }
    return false;
}

template <typename Fn>
ResolvedPath<Fn> resolvePath(const PropertyTable<Fn>& root, std::string_view path)
{
    ResolvedPath<Fn> resolved;
    const PropertyTable<Fn>* table = &root;
    std::size_t at = 0;
    for (;;) {
        const std::string_view rest = path.substr(at);
        const PropertyTable<Fn>* owner = nullptr;
        std::size_t index = 0;
        if (!findSlot(*table, rest, resolved.steps, owner, index))
            return {};
        resolved.steps.push_back(owner->members[index].address);
        const PropertyTable<Fn>* next = owner->through != nullptr ? owner->through[index] : nullptr;
        const PathComponent component = splitComponent(rest);
        if (next == nullptr || component.hasSubscript || !component.hasDot || component.rest.empty()) {
            resolved.operation = owner->operations[index];
            resolved.leafAt = at;
            return resolved;
        }
        at += static_cast<std::size_t>(component.rest.data() - rest.data());
        table = next;
    }
}

// The paths resolved on this thread, by table and path. Bounded: past the bound it starts afresh
// (paths come from stored files; a program holds a few hundred).
template <typename Fn>
class ResolvedPaths {
public:
    // The resolution of the path from the table; null once the thread's cache is gone (a walk from
    // the destructor of a static object).
    static const ResolvedPath<Fn>* find(const PropertyTable<Fn>& table, std::string_view path)
    {
        if (gone())
            return nullptr;
        thread_local ResolvedPaths cache;
        return &cache.lookUp(table, path);
    }

private:
    static constexpr std::size_t maxEntries = 4096;

    struct Key {
        const void* table;
        std::string path;
    };
    struct KeyView {
        const void* table;
        std::string_view path;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const
        {
            return std::hash<std::string_view>()(key.path) ^ (std::hash<const void*>()(key.table) * 31);
        }
        std::size_t operator()(const Key& key) const { return (*this)(KeyView{key.table, key.path}); }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView view(const Key& key) { return {key.table, key.path}; }
        static KeyView view(const KeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            return view(a).table == view(b).table && view(a).path == view(b).path;
        }
    };

    ~ResolvedPaths() { gone() = true; }
    // Set when the thread's cache is destroyed; trivially destructible, so readable until the
    // thread ends.
    static bool& gone()
    {
        thread_local bool flag = false;
        return flag;
    }

    const ResolvedPath<Fn>& lookUp(const PropertyTable<Fn>& table, std::string_view path)
    {
        // Most paths are asked again and again from the same stored text (a binding's target):
        // a slot by the text's address finds its entry without hashing the text; the entry's own
        // key is compared in full, so a different text at a reused address is never mistaken.
        RecentSlot& recent = mRecent[recentIndex(&table, path)];
        if (recent.entry != nullptr && recent.table == &table && recent.data == path.data()
            && recent.entry->first.path == path)
            return recent.entry->second;
        auto found = mEntries.find(KeyView{&table, path});
        if (found == mEntries.end()) {
            if (mEntries.size() >= maxEntries) {
                mEntries.clear();
                mRecent.fill(RecentSlot{});
            }
            found = mEntries.emplace(Key{&table, std::string(path)}, resolvePath(table, path)).first;
        }
        recent = RecentSlot{&table, path.data(), &*found};
        return found->second;
    }

    using Entries = std::unordered_map<Key, ResolvedPath<Fn>, Hash, Equal>;
    struct RecentSlot {
        const void* table = nullptr;
        const char* data = nullptr;
        const typename Entries::value_type* entry = nullptr;
    };
    static constexpr std::size_t recentSlots = 512;
    static std::size_t recentIndex(const void* table, std::string_view path)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(path.data());
        const auto owner = reinterpret_cast<std::uintptr_t>(table);
        return ((address >> 3) ^ (address >> 12) ^ (owner >> 4) ^ path.size()) % recentSlots;
    }

    Entries mEntries;
    // Entries stay where they are in the map (its nodes do not move) until it is cleared.
    std::array<RecentSlot, recentSlots> mRecent{};
};

template <typename Fn>
void* walkSteps(const ResolvedPath<Fn>& resolved, void* object)
{
    for (const AddressFn step : resolved.steps)
        object = step(object);
    return object;
}

} // namespace

heterogenous_value getByTable(const PropertyTable<GetOperation::Fn>& table, const void* object, std::string_view path)
{
    // The walk only reads the object.
    if (const auto* resolved = ResolvedPaths<GetOperation::Fn>::find(table, path); resolved && resolved->operation) {
        const GetOperation::Fn operation = resolved->operation;
        const std::string_view leaf = path.substr(resolved->leafAt);
        return operation(walkSteps(*resolved, const_cast<void*>(object)), leaf);
    }
    const auto found = findProperty(table, const_cast<void*>(object), path);
    if (found.operation == nullptr)
        return {};
    return found.operation(found.member, path);
}

bool setByTable(const PropertyTable<SetOperation::Fn>& table, void* object, std::string_view path,
                const heterogenous_value& value)
{
    if (const auto* resolved = ResolvedPaths<SetOperation::Fn>::find(table, path); resolved && resolved->operation) {
        const SetOperation::Fn operation = resolved->operation;
        const std::string_view leaf = path.substr(resolved->leafAt);
        return operation(walkSteps(*resolved, object), leaf, value);
    }
    const auto found = findProperty(table, object, path);
    if (found.operation == nullptr) {
        logPropertyNotFound(path);
        return false;
    }
    return found.operation(found.member, path, value);
}

} // namespace tarn::detail
