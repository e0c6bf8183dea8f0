#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include <glm/fwd.hpp>

#include "core/DynamicArray.h"
#include "core/KeyedList.h"
#include "core/LinkedList.h"

namespace tarn {

template <typename Base>
class OwningPtr;

// How a property takes a subscript in a path: none, a position, or a key.
enum class SubscriptKind { None, Index, Key };

namespace detail {

template <typename T>
struct IsDynamicArray : std::false_type {};
template <typename T>
struct IsDynamicArray<DynamicArray<T>> : std::true_type {};

// LinkedList, SubscriptedList and classes derived from them (an override list, for example).
template <typename T>
concept LinkedListLike = requires { typename T::value_type; } && std::is_base_of_v<LinkedList<typename T::value_type>, T>;

template <typename T>
concept KeyedListLike = requires { typename T::key_selector; } && std::is_base_of_v<KeyedList<typename T::key_selector>, T>;

// Keyed lists that own their polymorphic elements (TypeKeyedList and classes derived from it).
template <typename T>
concept OwningKeyedList = KeyedListLike<T> && requires { typename T::owned_base; };

// Keyed lists whose key selector asks that a key or position naming no element reads as nothing
// and fails writes and comparisons with a logged error, instead of throwing std::out_of_range.
template <typename T>
concept LenientKeyedList = KeyedListLike<T> && requires { requires T::key_selector::missingElementIsEmpty; };

template <typename T>
concept IndexList = IsDynamicArray<T>::value || LinkedListLike<T>;

template <typename T>
struct MapTraits {
    static constexpr bool isMap = false;
};
template <typename K, typename V, typename C, typename A>
struct MapTraits<std::map<K, V, C, A>> {
    static constexpr bool isMap = true;
    using key_type = K;
    using mapped_type = V;
};

template <typename T>
concept StringMap = MapTraits<T>::isMap && std::is_same_v<typename MapTraits<T>::key_type, std::string>;
template <typename T>
concept IntMap = MapTraits<T>::isMap && std::is_integral_v<typename MapTraits<T>::key_type>;

template <typename T>
struct IsVariant : std::false_type {};
template <typename... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

template <typename T>
struct VecTraits {
    static constexpr int length = 0;
};
template <glm::length_t L, typename T, glm::qualifier Q>
struct VecTraits<glm::vec<L, T, Q>> {
    static constexpr int length = static_cast<int>(L);
    using value_type = T;
};
template <typename T>
concept GlmVec = VecTraits<T>::length > 0;

// A pointer to a polymorphic base (not owned), an OwningPtr of one or a std::shared_ptr of one;
// resolved through the base's inheritance list. A shared pointer shares its object with every copy
// and with what it is written from; the last holder frees it.
template <typename T>
struct PointerTraits {
    static constexpr bool isPointer = false;
};
template <typename B>
    requires std::is_polymorphic_v<B>
struct PointerTraits<B*> {
    static constexpr bool isPointer = true;
    static constexpr bool owning = false;
    static constexpr bool shared = false;
    using base = B;
};
template <typename B>
struct PointerTraits<OwningPtr<B>> {
    static constexpr bool isPointer = true;
    static constexpr bool owning = true;
    static constexpr bool shared = false;
    using base = B;
};
template <typename B>
    requires std::is_polymorphic_v<B>
struct PointerTraits<std::shared_ptr<B>> {
    static constexpr bool isPointer = true;
    static constexpr bool owning = false;
    static constexpr bool shared = true;
    using base = B;
};
template <typename T>
concept PolyPointer = PointerTraits<T>::isPointer;

template <typename T>
constexpr SubscriptKind subscriptKindOf()
{
    if constexpr (IndexList<T> || IntMap<T>)
        return SubscriptKind::Index;
    else if constexpr (KeyedListLike<T> || StringMap<T>)
        return SubscriptKind::Key;
    else
        return SubscriptKind::None;
}

// The standard collection inside a list type, where the elements live.
template <typename C>
auto& innerCollection(C& list)
{
    if constexpr (KeyedListLike<std::remove_const_t<C>>)
        return list.items.container();
    else
        return list.container();
}

} // namespace detail
} // namespace tarn
