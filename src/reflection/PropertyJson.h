#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "reflection/EnumNames.h"
#include "reflection/Inheritance.h"
#include "reflection/OwningPtr.h"
#include "reflection/Property.h"
#include "reflection/ReflectionMessages.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/SharedMemberTypes.h"

namespace tarn {


// JSON of an enumeration: its name, or the integer when the table has no name for the value.
template <NamedEnum E, bool Reserved = false>
nlohmann::json toJson(const E& value)
{
    if (const char* name = enumName(value))
        return name;
    return static_cast<std::underlying_type_t<E>>(value);
}

namespace detail {

void logEnumKeyWithoutValue(const char* typeName, const nlohmann::json& value);
void logEnumJsonError(const char* typeName, const nlohmann::json& value);
// The integer form of an enumeration read from JSON (see fromJson); false when the value is left
// unchanged.
bool readEnumInteger(const nlohmann::json& json, const EnumEntry* entries, std::size_t count, const char* typeName,
                     long long& value);

} // namespace detail

// Reads an enumeration from a name (the first entry with exactly that name) or an integer (taken as
// it is). A name without an entry logs an error and fails with the JSON library's type error; any
// other kind logs an error and leaves the value unchanged.
template <NamedEnum E, bool Reserved = false>
void fromJson(const nlohmann::json& json, E& value)
{
    constexpr const auto& entries = detail::enumEntries<E>;
    long long read = 0;
    if (detail::readEnumInteger(json, entries.data(), entries.size(), typeid(E).name(), read))
        value = detail::enumFromInteger<E>(read);
}

// {"x": x, "y": y[, "z": z[, "w": w]]} with the components as doubles.
template <glm::length_t L, typename T, glm::qualifier Q>
nlohmann::json toJson(const glm::vec<L, T, Q>& v)
{
    nlohmann::json json = nlohmann::json::object();
    const char* names[] = {"x", "y", "z", "w"};
    for (glm::length_t i = 0; i < L; ++i)
        json[names[i]] = static_cast<double>(v[i]);
    return json;
}

// The general settings' named values.
using PropertyVariant = std::variant<bool, int, float, std::string, glm::vec4>;

nlohmann::json toJson(const PropertyVariant& value);
void fromJson(const nlohmann::json& json, PropertyVariant& value);

namespace detail {

template <typename I>
I readInteger(const nlohmann::json& json)
{
    using Limits = std::numeric_limits<I>;
    switch (json.type()) {
    case nlohmann::json::value_t::number_integer: {
        const auto v = json.get<std::int64_t>();
        if (std::is_signed_v<I> ? (v >= static_cast<std::int64_t>(Limits::min()) && v <= static_cast<std::int64_t>(Limits::max()))
                                : (v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max())))
            return static_cast<I>(v);
        break;
    }
    case nlohmann::json::value_t::number_unsigned: {
        const auto v = json.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(Limits::max()))
            return static_cast<I>(v);
        break;
    }
    case nlohmann::json::value_t::number_float: {
        // Cut toward zero; NaN and values beyond the type are rejected.
        const double v = json.get<double>();
        if (v > static_cast<double>(Limits::min()) - 1.0 && v < static_cast<double>(Limits::max()) + 1.0)
            return static_cast<I>(v);
        break;
    }
    case nlohmann::json::value_t::boolean:
        if constexpr (std::is_signed_v<I>)
            return json.get<bool>() ? 1 : 0;
        [[fallthrough]];
    default:
        throwJsonNotNumber(json);
    }
    throwJsonOutOfRange("number out of range of the member's type", json);
}

float readFloat(const nlohmann::json& json);
double readDouble(const nlohmann::json& json);

template <typename V>
V vectorFromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        throwJsonOperatorIndex(json);
    const char* names[] = {"x", "y", "z", "w"};
    V v{};
    for (int i = 0; i < VecTraits<V>::length; ++i)
        v[i] = readFloat(json.at(names[i]));
    return v;
}

// A new object of the class with this tag, filled from value; null for a tag that names no class.
template <typename Base>
std::unique_ptr<Base> createTagged(const std::string& tag, const nlohmann::json& value)
{
    const InheritanceEntry<Base>* entry = inheritanceOf<Base>().findTag(tag);
    if (entry == nullptr || entry->create == nullptr)
        return nullptr;
    std::unique_ptr<Base> object(entry->create());
    entry->fromJson(*object, value);
    return object;
}

// A new object of the class named by the first key of json, filled from that key's value; null
// for an empty object or a tag that names no class. A value of any other kind (null, an array, a
// number, a text) fails with the JSON library's invalid-iterator error 207; it is checked before
// the first key is taken, so an empty array or null never reaches the library's iterators.
template <typename Base>
std::unique_ptr<Base> readNewPolymorphic(const nlohmann::json& json)
{
    if (!json.is_object())
        throwJsonKeyOfNonObject(json);
    if (json.empty())
        return nullptr;
    const auto first = json.begin();
    return createTagged<Base>(first.key(), first.value());
}

// Calls f with each element of a list's JSON: an array's elements in order, an object's values in
// key order, nothing for null, and any other value as the one element.
template <typename F>
void forEachJsonElement(const nlohmann::json& json, F&& f)
{
    if (json.is_array() || json.is_object()) {
        for (const auto& element : json)
            f(element);
    } else if (!json.is_null()) {
        f(json);
    }
}

// {tag: object's JSON}, or false when the pointer is null (silently) or names no registered class
// (logged; warn adds the writer's warning).
template <typename Base>
bool pointerToJson(const Base* object, nlohmann::json& out, bool warn)
{
    if (object == nullptr)
        return false;
    const bool written = on_inheritedProp<Base>(object, [&](const InheritanceEntry<Base>& entry, const Base& resolved) {
        out = nlohmann::json::object();
        out[entry.tag] = entry.toJson(resolved);
    });
    if (!written && warn)
        logNoInheritedFound(typeid(*object).name());
    return written;
}

// Writes the JSON of the M at address into out; false when it has none (a pointer to nothing or
// to an object of no registered class).
template <typename M, unsigned Flags>
bool memberToJson(const void* address, nlohmann::json& out);

template <typename E>
void appendElementJson(const E& element, nlohmann::json& array)
{
    nlohmann::json value;
    if constexpr (PolyPointer<E>) {
        if (!pointerToJson(rawPointer(element), value, false))
            return;
    } else {
        memberToJson<E, NoPropertyFlags>(&element, value);
    }
    array.push_back(std::move(value));
}

template <typename M, unsigned Flags>
bool memberToJson(const void* address, nlohmann::json& out)
{
    const M& member = *static_cast<const M*>(address);
    if constexpr ((Flags & WholeValueProperty) != 0) {
        out = createPropertiesJson(member);
    } else if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, std::string>) {
        out = member;
    } else if constexpr (std::is_enum_v<M>) {
        static_assert(NamedEnum<M>, "an enumeration stored in JSON needs a name table (TARN_ENUM_NAMES)");
        out = toJson(member);
    } else if constexpr (std::is_floating_point_v<M>) {
        out = static_cast<double>(member);
    } else if constexpr (std::is_arithmetic_v<M>) {
        out = member;
    } else if constexpr (GlmVec<M> || std::is_same_v<M, PropertyVariant>) {
        out = toJson(member);
    } else if constexpr (PolyPointer<M>) {
        return pointerToJson(rawPointer(member), out, true);
    } else if constexpr (KeyedListLike<M> || IndexList<M>) {
        out = nlohmann::json::array();
        for (const auto& element : innerCollection(member))
            appendElementJson(element, out);
    } else if constexpr (MapTraits<M>::isMap) {
        out = nlohmann::json::array();
        for (const auto& [key, value] : member) {
            nlohmann::json entry = nlohmann::json::object();
            memberToJson<typename MapTraits<M>::key_type, NoPropertyFlags>(&key, entry["key"]);
            if constexpr (PolyPointer<typename MapTraits<M>::mapped_type>) {
                nlohmann::json tagged;
                if (!pointerToJson(rawPointer(value), tagged, false))
                    continue;
                entry["type"] = tagged.begin().key();
                entry["value"] = std::move(tagged.begin().value());
            } else {
                memberToJson<typename MapTraits<M>::mapped_type, NoPropertyFlags>(&value, entry["value"]);
            }
            out.push_back(std::move(entry));
        }
    } else {
        static_assert(Reflected<M>, "this member type has no JSON form");
        out = createPropertiesJson(member);
    }
    return true;
}

// Reads the M at address from the JSON value.
template <typename M, unsigned Flags>
void memberFromJson(void* address, const nlohmann::json& json);

// Reads the elements of a list (see forEachJsonElement). The list is replaced only when every
// element has been read; objects made for pointer elements are released when reading fails.
template <bool Owns, typename L>
void readList(L& list, const nlohmann::json& json)
{
    auto& target = innerCollection(list);
    using Collection = std::remove_reference_t<decltype(target)>;
    using E = typename Collection::value_type;
    Collection fresh;
    const auto readOne = [&](const nlohmann::json& value) {
        if constexpr (PolyPointer<E>) {
            // A lenient list reports an element that names no class at all.
            if constexpr (LenientKeyedList<L>) {
                if (value.is_object() && value.empty()) {
                    logEmptyTaggedElement();
                    return;
                }
            }
            auto object = readNewPolymorphic<typename PointerTraits<E>::base>(value);
            if (object) {
                fresh.emplace_back(object.get());
                object.release();
            }
        } else {
            // Value-initialised like E{}; the parentheses call E's own default constructor where
            // braces would spell out every member of an aggregate (recursively) in this function.
            E element = E();
            memberFromJson<E, NoPropertyFlags>(&element, value);
            fresh.push_back(std::move(element));
        }
    };
    try {
        forEachJsonElement(json, readOne);
    } catch (...) {
        if constexpr (std::is_pointer_v<E>) {
            for (E element : fresh)
                delete element;
        }
        throw;
    }
    if constexpr (Owns && std::is_pointer_v<E>) {
        for (E element : target)
            delete element;
    }
    target = std::move(fresh);
}

template <typename M>
void readMap(M& map, const nlohmann::json& json)
{
    using K = typename MapTraits<M>::key_type;
    using V = typename MapTraits<M>::mapped_type;
    M fresh;
    const auto readOne = [&](const nlohmann::json& element) {
        if (!element.is_object())
            throwJsonOperatorIndex(element);
        K key{};
        memberFromJson<K, NoPropertyFlags>(&key, element.at("key"));
        if constexpr (PolyPointer<V>) {
            auto object = createTagged<typename PointerTraits<V>::base>(
                element.at("type").template get_ref<const std::string&>(), element.at("value"));
            if (!object)
                return;
            if constexpr (PointerTraits<V>::owning || PointerTraits<V>::shared) {
                fresh.insert_or_assign(std::move(key), V(object.release()));
            } else {
                auto it = fresh.try_emplace(std::move(key), nullptr).first;
                delete it->second;
                it->second = object.release();
            }
        } else {
            V value = V(); // see readList
            memberFromJson<V, NoPropertyFlags>(&value, element.at("value"));
            fresh.insert_or_assign(std::move(key), std::move(value));
        }
    };
    try {
        forEachJsonElement(json, readOne);
    } catch (...) {
        if constexpr (std::is_pointer_v<V>) {
            for (auto& entry : fresh)
                delete entry.second;
        }
        throw;
    }
    map = std::move(fresh);
}

template <typename M, unsigned Flags>
void memberFromJson(void* address, const nlohmann::json& json)
{
    M& member = *static_cast<M*>(address);
    if constexpr ((Flags & WholeValueProperty) != 0) {
        fillPropertiesFromJson(member, json);
    } else if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, std::string>) {
        member = json.get<M>();
    } else if constexpr (std::is_enum_v<M>) {
        static_assert(NamedEnum<M>, "an enumeration stored in JSON needs a name table (TARN_ENUM_NAMES)");
        fromJson(json, member);
    } else if constexpr (std::is_same_v<M, float>) {
        member = readFloat(json);
    } else if constexpr (std::is_same_v<M, double>) {
        member = readDouble(json);
    } else if constexpr (std::is_integral_v<M>) {
        member = readInteger<M>(json);
    } else if constexpr (GlmVec<M>) {
        member = vectorFromJson<M>(json);
    } else if constexpr (std::is_same_v<M, PropertyVariant>) {
        fromJson(json, member);
    } else if constexpr (PolyPointer<M>) {
        auto object = readNewPolymorphic<typename PointerTraits<M>::base>(json);
        if (!object)
            return;
        if constexpr (PointerTraits<M>::owning || PointerTraits<M>::shared)
            member.reset(object.release());
        else
            member = object.release(); // a plain pointer member does not own: its owner releases the old object
    } else if constexpr (KeyedListLike<M> || IndexList<M>) {
        readList<((Flags & OwnsElementsProperty) != 0) || OwningKeyedList<M>>(member, json);
    } else if constexpr (MapTraits<M>::isMap) {
        readMap(member, json);
    } else {
        static_assert(Reflected<M>, "this member type has no JSON form");
        fillPropertiesFromJson(member, json);
    }
}

struct ToJsonOperation {
    // Writes the member's JSON into out; false when the member has none (see memberToJson).
    using Fn = bool (*)(const void* member, nlohmann::json& out);
    template <typename Property>
    static constexpr Fn of = &memberToJson<typename Property::member_type, Property::flags & WholeValueProperty>;
};

struct FromJsonOperation {
    using Fn = void (*)(void* member, const nlohmann::json& json);
    template <typename Property>
    static constexpr Fn of = &memberFromJson<typename Property::member_type,
                                             Property::flags & (WholeValueProperty | OwnsElementsProperty)>;
};

#define TARN_JSON_OPERATIONS(Spec, M)                                                     \
    Spec template bool memberToJson<M, NoPropertyFlags>(const void*, nlohmann::json&); \
    Spec template void memberFromJson<M, NoPropertyFlags>(void*, const nlohmann::json&);
#define TARN_EXTERN_JSON_OPERATIONS(M) TARN_JSON_OPERATIONS(extern, M)
TARN_SHARED_MEMBER_TYPES(TARN_EXTERN_JSON_OPERATIONS)
#undef TARN_EXTERN_JSON_OPERATIONS

// The object of every property in walk order that has a JSON form, keyed by name; null when none has.
nlohmann::json jsonByTable(const PropertyTable<ToJsonOperation::Fn>& table, const void* object);
// Reads every property whose name is a key of the JSON object; anything but an object reads nothing.
void fillByTable(const PropertyTable<FromJsonOperation::Fn>& table, void* object, const nlohmann::json& json);

} // namespace detail

template <typename T>
nlohmann::json createPropertiesJson(const T& object)
{
    if constexpr (Reflected<T>) {
        nlohmann::json json = detail::jsonByTable(detail::propertyTable<T, detail::ToJsonOperation>, &object);
        // A class may keep a property out of its stored form (a secret held elsewhere).
        if constexpr (requires { object.adjustStoredForm(json); })
            object.adjustStoredForm(json);
        return json;
    } else {
        nlohmann::json json;
        detail::memberToJson<T, NoPropertyFlags>(&object, json);
        return json;
    }
}

template <typename T>
void fillPropertiesFromJson(T& object, const nlohmann::json& json)
{
    if constexpr (requires { object.readStoredForm(json); }) {
        // A class may read its stored form itself (the parameter dictionary confines a failure to
        // the entry that caused it).
        object.readStoredForm(json);
    } else if constexpr (Reflected<T>) {
        detail::fillByTable(detail::propertyTable<T, detail::FromJsonOperation>, &object, json);
        if constexpr (requires { object.deserialized(); })
            object.deserialized();
    } else {
        detail::memberFromJson<T, NoPropertyFlags>(&object, json);
    }
}

} // namespace tarn
