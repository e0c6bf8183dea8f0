#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

#include "reflection/MemberKinds.h"

namespace tarn {

// Options of one property.
enum PropertyFlags : unsigned {
    NoPropertyFlags = 0,
    // Stored in JSON in the form of a whole value rather than of a member: a keyed list becomes
    // {"items": [...]} instead of the bare array.
    WholeValueProperty = 1,
    // The property's container owns the polymorphic objects its pointer elements point to:
    // replaced elements are deleted, and elements written from outside are copies.
    OwnsElementsProperty = 2,
    // A subscript that names no element reads as nothing, and a write or comparison through it
    // logs an error and gives false, instead of throwing std::out_of_range.
    LenientSubscriptProperty = 4,
};

// One reflected property: a pointer to a data member of Class and the property's name. The
// subscript kind follows from the member's type.
template <typename Class, typename Member, SubscriptKind Subscript = detail::subscriptKindOf<Member>(),
          unsigned Flags = NoPropertyFlags>
struct PropertyImpl {
    using class_type = Class;
    using member_type = Member;
    static constexpr SubscriptKind subscript = Subscript;
    static constexpr unsigned flags = Flags;

    Member Class::*member;
    std::string_view name;
};

template <unsigned Flags = NoPropertyFlags, typename Class, typename Member>
constexpr auto makeProperty(std::string_view name, Member Class::*member)
{
    return PropertyImpl<Class, Member, detail::subscriptKindOf<Member>(), Flags>{member, name};
}

// A property declared without subscript whatever its member's type: a list or map held this way is
// one value to paths (no element by subscript; written whole, it compares by the type's equality)
// and to flattening.
template <unsigned Flags = NoPropertyFlags, typename Class, typename Member>
constexpr auto makeUnsubscriptedProperty(std::string_view name, Member Class::*member)
{
    return PropertyImpl<Class, Member, SubscriptKind::None, Flags>{member, name};
}

// The properties of one class in declaration order: a light aggregate of one leaf per property,
// so that the list compiles to constant data instead of a std::tuple's deep class hierarchy.
template <std::size_t I, typename Property>
struct PropertyLeaf {
    Property value;
};

template <typename Indices, typename... Properties>
struct PropertyPackImpl;

template <std::size_t... I, typename... Properties>
struct PropertyPackImpl<std::index_sequence<I...>, Properties...> : PropertyLeaf<I, Properties>... {
    static constexpr std::size_t size = sizeof...(Properties);

    // Calls visitor(property) for every property in declaration order.
    template <typename Visitor>
    constexpr void forEach(Visitor&& visitor) const
    {
        (visitor(static_cast<const PropertyLeaf<I, Properties>&>(*this).value), ...);
    }
};

template <typename... Properties>
using PropertyPack = PropertyPackImpl<std::index_sequence_for<Properties...>, Properties...>;

template <typename... Properties>
constexpr PropertyPack<Properties...> makeProperties(const Properties&... properties)
{
    return PropertyPack<Properties...>{{properties}...};
}

// The property list of T. Reflected classes declare theirs with TARN_PROPERTIES; types that cannot
// be changed get one with TARN_PROPERTIES_OF.
template <typename T>
struct PropertyList {
    static constexpr bool reflected = false;
};

template <typename T>
    requires requires { typename T::TarnReflectedSelf; }
struct PropertyList<T> {
    using Self = typename T::TarnReflectedSelf;
    using Base = typename Self::TarnReflectedBase;
    static constexpr bool reflected = true;
    static constexpr const auto& properties = Self::properties;
};

// A keyed list is reflected with its one property "items", the list of its elements.
template <typename T>
    requires(detail::KeyedListLike<T> && !requires { typename T::TarnReflectedSelf; })
struct PropertyList<T> {
    using Base = void;
    static constexpr bool reflected = true;
    static constexpr auto properties = makeProperties(
        makeProperty<(detail::OwningKeyedList<T> ? OwnsElementsProperty : NoPropertyFlags)
                     | (detail::LenientKeyedList<T> ? LenientSubscriptProperty : NoPropertyFlags)>("items", &T::items));
};

template <typename T>
concept Reflected = PropertyList<T>::reflected;

// Calls f(std::integral_constant<std::size_t, I>{}) for I = 0 .. N-1 in increasing order.
template <std::size_t N, typename F>
constexpr void for_sequence(F&& f)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<N>{});
}

// Calls the visitor with every property descriptor of T: those of its reflected base first
// (recursively, the root base first), then T's own in index order.
template <typename T, typename Visitor>
constexpr void for_all_property(Visitor&& visitor)
{
    using List = PropertyList<T>;
    if constexpr (!std::is_void_v<typename List::Base>)
        for_all_property<typename List::Base>(visitor);
    List::properties.forEach(visitor);
}

namespace detail {

// The type-erased property tables that the reflection's operations walk. Every reflected class has
// one list of slots, a slot per property with its name and the address of its member inside an
// object of the class, and every operation (read, write, compare, flatten, to and from JSON) has
// one table per class that pairs the slots with the operation on each member. The operations are
// instantiated once per member type (with its subscript kind and the flags the operation reads)
// and shared by every class that has such a member: a class contributes constant data and one
// tiny address function per property.
struct PropertySlot {
    std::string_view name;
    void* (*address)(void* object);
};

template <typename Fn>
struct PropertyTable {
    // The table of the reflected base, walked before this one; null when there is none.
    const PropertyTable* base = nullptr;
    // The object as its reflected base.
    void* (*toBase)(void* object) = nullptr;
    // The name and member address of each property (not named "slots": Qt takes that word as a macro).
    const PropertySlot* members = nullptr;
    // The operation on the member of each slot.
    const Fn* operations = nullptr;
    std::size_t size = 0;
    // For the operations that follow paths (read and write), per slot: the table of the member's
    // own class when a path passes through the member exactly as through its own table (a name
    // followed by "." and more, onto a reflected class that neither is a pointer nor reads or writes
    // its paths itself); null otherwise, and null for the other operations. Lets a walk that has
    // found its way once go straight to the member a path ends at (see PropertyAccess.cpp).
    const PropertyTable* const* through = nullptr;
};

template <typename T, auto Member>
void* memberAddress(void* object) noexcept
{
    return &(static_cast<T*>(object)->*Member);
}

template <typename T, typename Base>
void* baseAddress(void* object) noexcept
{
    return static_cast<Base*>(static_cast<T*>(object));
}

template <typename T, typename Pack>
struct PropertySlots;

template <typename T, std::size_t... I, typename... Properties>
struct PropertySlots<T, PropertyPackImpl<std::index_sequence<I...>, Properties...>> {
    static constexpr PropertySlot list[] = {
        {static_cast<const PropertyLeaf<I, Properties>&>(PropertyList<T>::properties).value.name,
         &memberAddress<T, static_cast<const PropertyLeaf<I, Properties>&>(PropertyList<T>::properties).value.member>}...};
};

// One operation on the members of a property list. Op names the operation's signature (Op::Fn) and
// picks the operation for a property descriptor (Op::of<Property>); the list depends only on the
// descriptors' types, so classes with members of the same types in the same order share it.
template <typename Op, typename Pack>
struct PropertyOperations;

template <typename Op, typename Indices, typename... Properties>
struct PropertyOperations<Op, PropertyPackImpl<Indices, Properties...>> {
    static constexpr typename Op::Fn operations[] = {Op::template of<Properties>...};
};

// The pass-through tables of one operation that follows paths (Op::through<Property>).
template <typename Op, typename Pack>
struct PropertyThroughTables;

template <typename Op, typename Indices, typename... Properties>
struct PropertyThroughTables<Op, PropertyPackImpl<Indices, Properties...>> {
    static constexpr const PropertyTable<typename Op::Fn>* tables[] = {Op::template through<Properties>...};
};

template <typename Op>
concept PathFollowingOperation = Op::followsPaths;

template <typename T, typename Op>
constexpr PropertyTable<typename Op::Fn> makePropertyTable();

// The table of one operation over T; constant data.
template <typename T, typename Op>
inline constexpr PropertyTable<typename Op::Fn> propertyTable = makePropertyTable<T, Op>();

template <typename T, typename Op>
constexpr PropertyTable<typename Op::Fn> makePropertyTable()
{
    using List = PropertyList<T>;
    using Base = typename List::Base;
    using Pack = std::remove_cvref_t<decltype(List::properties)>;
    PropertyTable<typename Op::Fn> table;
    if constexpr (!std::is_void_v<Base>) {
        table.base = &propertyTable<Base, Op>;
        table.toBase = &baseAddress<T, Base>;
    }
    if constexpr (Pack::size > 0) {
        table.members = PropertySlots<T, Pack>::list;
        table.operations = PropertyOperations<Op, Pack>::operations;
        table.size = Pack::size;
        if constexpr (PathFollowingOperation<Op>)
            table.through = PropertyThroughTables<Op, Pack>::tables;
    }
    return table;
}

} // namespace detail

} // namespace tarn

// Declares the property list of a class, one TARN_PROP per property:
//
//     struct Nozzle {
//         float diameter = 0.4f;
//         std::string name;
//         TARN_PROPERTIES(Nozzle,
//             TARN_PROP(diameter),
//             TARN_PROP(name))
//     };
//
// The order is the order of name matching and of the JSON keys' declaration. A class whose base is
// reflected uses TARN_PROPERTIES_WITH_BASE; the base's properties come first. A base name with a
// comma needs an alias first (using Base = Pair<A, B>;). A class of one source that nothing there
// reads by its properties (a test's helper, say) leaves the table unread: no warning for that.
#define TARN_PROPERTIES(Class, ...)          \
    using TarnReflectedSelf = Class;         \
    using TarnReflectedBase = void;          \
    [[maybe_unused]] static constexpr auto properties = ::tarn::makeProperties(__VA_ARGS__);

#define TARN_PROPERTIES_WITH_BASE(Class, Base, ...) \
    using TarnReflectedSelf = Class;                \
    using TarnReflectedBase = Base;                 \
    [[maybe_unused]] static constexpr auto properties = ::tarn::makeProperties(__VA_ARGS__);

// A property named after its member.
#define TARN_PROP(member) ::tarn::makeProperty(#member, &TarnReflectedSelf::member)
// A property whose name differs from its member's.
#define TARN_PROP_NAMED(name, member) ::tarn::makeProperty(name, &TarnReflectedSelf::member)
// A property with options (PropertyFlags).
#define TARN_PROP_FLAGS(member, flags) ::tarn::makeProperty<flags>(#member, &TarnReflectedSelf::member)
#define TARN_PROP_NAMED_FLAGS(name, member, flags) ::tarn::makeProperty<flags>(name, &TarnReflectedSelf::member)
// A property that takes no subscript even when its member is a list or a map.
#define TARN_PROP_WHOLE_NAMED_FLAGS(name, member, flags) \
    ::tarn::makeUnsubscriptedProperty<flags>(name, &TarnReflectedSelf::member)

// The property list of a type that cannot declare one itself; used at global namespace scope.
#define TARN_PROPERTIES_OF(Type, ...)                                           \
    namespace tarn {                                                            \
    template <>                                                                 \
    struct PropertyList<Type> {                                                 \
        using TarnReflectedSelf = Type;                                         \
        using Base = void;                                                      \
        static constexpr bool reflected = true;                                 \
        static constexpr auto properties = ::tarn::makeProperties(__VA_ARGS__); \
    };                                                                          \
    }
