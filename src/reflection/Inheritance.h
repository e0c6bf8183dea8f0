#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "reflection/ReflectionMessages.h"

namespace tarn {

class heterogenous_value;

template <typename Base>
class InheritanceTable;

// One entry of an inheritance list: a class derived from the list's base (or the base itself) and
// its type tag, the class's name in JSON and its key in a TypeKeyedList.
template <typename Derived>
struct TypePropertyImpl {
    using type = Derived;
    const char* tag;
};

template <typename Derived>
constexpr TypePropertyImpl<Derived> inheritedType(const char* tag)
{
    return {tag};
}

// The typed inheritance list of a polymorphic base, declared where the whole list is built (see
// TARN_DEFINE_INHERITANCE): specialize with
//     static constexpr auto entries = std::make_tuple(inheritedType<Derived>("Derived"), ...);
// Every registered class must come before the registered classes it derives from. An entry whose
// class has a list of its own has that list walked before the entry itself.
template <typename Base>
struct InheritanceList {};

// The operations the reflection needs of one registered class, generated from its property list
// when the table is built.
template <typename Base>
struct InheritanceEntry {
    const char* tag = nullptr;
    bool (*matches)(const Base&) = nullptr;
    // A new default-made object, or null for an abstract class.
    Base* (*create)() = nullptr;
    // A new copy of the object as this class (the object matched this entry).
    Base* (*copy)(const Base&) = nullptr;
    heterogenous_value (*get)(const Base&, std::string_view path) = nullptr;
    bool (*set)(Base&, std::string_view path, const heterogenous_value&) = nullptr;
    void (*flatten)(const Base&, const std::string& prefix, bool leavesOnly, std::list<std::string>&) = nullptr;
    nlohmann::json (*toJson)(const Base&) = nullptr;
    void (*fromJson)(Base&, const nlohmann::json&) = nullptr;
    // A list supplied at run time that is walked before this entry, or null.
    const InheritanceTable<Base>* (*nested)() = nullptr;
};

// The inheritance list of a polymorphic base in walk order.
template <typename Base>
class InheritanceTable {
public:
    InheritanceTable() = default;
    explicit InheritanceTable(std::vector<InheritanceEntry<Base>> entries) : mEntries(std::move(entries))
    {
        for (const auto& entry : mEntries)
            mNested = mNested || entry.nested != nullptr;
    }
    // Every table object has an identity of its own for find's memory (see there).
    InheritanceTable(const InheritanceTable& other) : mEntries(other.mEntries), mNested(other.mNested) {}
    InheritanceTable(InheritanceTable&& other) noexcept : mEntries(std::move(other.mEntries)), mNested(other.mNested)
    {
        other.mIdentity = newIdentity();
    }
    InheritanceTable& operator=(const InheritanceTable& other)
    {
        if (this != &other) {
            mEntries = other.mEntries;
            mNested = other.mNested;
            mIdentity = newIdentity();
        }
        return *this;
    }
    InheritanceTable& operator=(InheritanceTable&& other) noexcept
    {
        if (this != &other) {
            mEntries = std::move(other.mEntries);
            mNested = other.mNested;
            mIdentity = newIdentity();
            other.mIdentity = newIdentity();
        }
        return *this;
    }

    // Calls f(entry) for every entry in walk order until f returns true; returns whether it did.
    template <typename F>
    bool walk(F&& f) const
    {
        for (const auto& entry : mEntries) {
            if (entry.nested) {
                if (const InheritanceTable* nested = entry.nested(); nested && nested->walk(f))
                    return true;
            }
            if (f(entry))
                return true;
        }
        return false;
    }

    // The first entry in walk order whose class the object is an instance of, or null. The answer
    // follows from the object's class alone while the table has no lists supplied at run time:
    // each thread then remembers the last answers by table and class, so that reads and writes
    // through pointers to the base do not test the classes one by one every time.
    const InheritanceEntry<Base>* find(const Base& object) const
    {
        if (mNested)
            return findByWalk(object);
        struct Remembered {
            std::uint64_t identity = 0;
            const std::type_info* type = nullptr;
            const InheritanceEntry<Base>* entry = nullptr;
        };
        constexpr std::size_t rememberedCount = 32;
        thread_local std::array<Remembered, rememberedCount> remembered{};
        const std::type_info* type = &typeid(object);
        Remembered& slot = remembered[((reinterpret_cast<std::uintptr_t>(type) >> 4) ^ mIdentity) % rememberedCount];
        if (slot.identity == mIdentity && slot.type == type)
            return slot.entry;
        const InheritanceEntry<Base>* found = findByWalk(object);
        slot = Remembered{mIdentity, type, found};
        return found;
    }

    // The first entry in walk order with exactly this tag, or null.
    const InheritanceEntry<Base>* findTag(std::string_view tag) const
    {
        const InheritanceEntry<Base>* found = nullptr;
        walk([&](const InheritanceEntry<Base>& entry) {
            if (tag != entry.tag)
                return false;
            found = &entry;
            return true;
        });
        return found;
    }

private:
    static std::uint64_t newIdentity()
    {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    const InheritanceEntry<Base>* findByWalk(const Base& object) const
    {
        const InheritanceEntry<Base>* found = nullptr;
        walk([&](const InheritanceEntry<Base>& entry) {
            if (!entry.matches(object))
                return false;
            found = &entry;
            return true;
        });
        return found;
    }

    std::vector<InheritanceEntry<Base>> mEntries;
    // Whether an entry has a list supplied at run time.
    bool mNested = false;
    std::uint64_t mIdentity = newIdentity();
};

// The inheritance table of a base. Declared for a base with TARN_DECLARE_INHERITANCE next to the
// base, defined once with TARN_DEFINE_INHERITANCE; a base without a declaration fails to compile.
template <typename Base>
const InheritanceTable<Base>& inheritanceOf() = delete;

// Calls f(entry) for every entry of Base's list in walk order.
template <typename Base, typename F>
void for_all_inherited(F&& f)
{
    inheritanceOf<Base>().walk([&](const InheritanceEntry<Base>& entry) {
        f(entry);
        return false;
    });
}

namespace detail {

// Calls f(entry, object) with the entry of the first class in walk order that the non-null object
// is an instance of; reports an object of no registered class with noCast.
template <typename Base, typename Object, typename F>
bool dispatchInherited(Object& object, F&& f, void (*noCast)(const char*, const char*))
{
    const InheritanceEntry<Base>* entry = inheritanceOf<Base>().find(object);
    if (entry == nullptr) {
        noCast(typeid(Base).name(), typeid(object).name());
        return false;
    }
    f(*entry, object);
    return true;
}

} // namespace detail

// Calls f(entry, object) at most once, with the entry of the first class in walk order that the
// object is an instance of; returns whether it did. A null pointer and an object of no registered
// class are logged as errors.
template <typename Base, typename Object, typename F>
bool on_inherited(Object* object, F&& f)
{
    if (object == nullptr) {
        detail::logNullInheritance(typeid(Base).name());
        return false;
    }
    return detail::dispatchInherited<Base>(*object, f, &detail::logNoCastOnContainer);
}

// The same for the JSON writer and the type key: a null pointer is skipped silently, an object of
// no registered class logs the error in the writer's words.
template <typename Base, typename Object, typename F>
bool on_inheritedProp(Object* object, F&& f)
{
    return object != nullptr && detail::dispatchInherited<Base>(*object, f, &detail::logNoCast);
}

// The type tag of the object's most derived registered class; empty for a null pointer (silently)
// and for an object of no registered class (with an error).
template <typename Base>
std::string inheritedTypeTag(const Base* object)
{
    std::string tag;
    on_inheritedProp<Base>(object, [&](const InheritanceEntry<Base>& entry, const Base&) { tag = entry.tag; });
    return tag;
}

// A new copy of a polymorphic object of the same dynamic type, owned by the caller: through the
// object's own clone() where the base has one, otherwise through the inheritance list. Null when
// no registered class takes the object (logged).
template <typename Base>
Base* clonePolymorphic(const Base& object)
{
    if constexpr (requires { { object.clone() } -> std::convertible_to<Base*>; }) {
        return object.clone();
    } else {
        Base* copy = nullptr;
        on_inheritedProp<Base>(&object, [&](const InheritanceEntry<Base>& entry, const Base& matched) {
            copy = entry.copy(matched);
        });
        return copy;
    }
}

} // namespace tarn

namespace tarn {

// Flattening lists the path of a member that holds a Base pointer before the paths inside the
// object, also when only leaves are asked for, when this is true for the Base.
template <typename Base>
inline constexpr bool alwaysFlattenHolderPath = false;

} // namespace tarn

// Declares the inheritance table of a polymorphic base; used at global namespace scope, next to the
// base's declaration.
#define TARN_DECLARE_INHERITANCE(...)                                             \
    namespace tarn {                                                              \
    template <>                                                                   \
    const InheritanceTable<__VA_ARGS__>& inheritanceOf<__VA_ARGS__>();            \
    }
