#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/Container.h"
#include "core/LinkedList.h"

namespace tarn {

// Key selector of elements that know their own key. An element whose key() is not const (it may
// generate the key on first use) is asked through a copy, so the list's element stays untouched.
template <typename T>
struct KeySelector {
    using element_type = T;

    std::string operator()(const T& element) const
    {
        if constexpr (requires(const T& e) { e.key(); })
            return element.key();
        else
            return T(element).key();
    }
};

namespace detail {

template <typename Callable>
struct KeySelectorArgument;

template <typename Class, typename Result, typename Argument>
struct KeySelectorArgument<Result (Class::*)(Argument) const> {
    using type = std::remove_cvref_t<Argument>;
};

template <typename KS>
struct KeySelectorElement {
    using type = typename KeySelectorArgument<decltype(&KS::operator())>::type;
};

template <typename KS>
    requires requires { typename KS::element_type; }
struct KeySelectorElement<KS> {
    using type = typename KS::element_type;
};

} // namespace detail

// The element type of a key selector: its element_type when it names one, otherwise the type its
// const call operator takes.
template <typename KS>
using KeySelectorElementType = typename detail::KeySelectorElement<KS>::type;

// An ordered list of elements that each carry a string key, derived afresh from the element by the
// key selector KS at every lookup. Keys are not stored and need not be unique: lookups return the
// first match from the front. Pointer elements are never deleted by this class.
template <typename KS>
class KeyedList : public IterableContainer<KeyedList<KS>, true, true>,
                  public ModifiableContainer<KeyedList<KS>, SubscriptedList<KeySelectorElementType<KS>>> {
public:
    using key_selector = KS;
    using value_type = KeySelectorElementType<KS>;
    using Inner = SubscriptedList<value_type>;
    using iterator = typename Inner::iterator;
    using const_iterator = typename Inner::const_iterator;

    KeyedList() = default;
    KeyedList(const KeyedList&) = default;
    KeyedList(KeyedList&&) noexcept = default;
    KeyedList& operator=(const KeyedList&) = default;
    KeyedList& operator=(KeyedList&&) noexcept = default;
    ~KeyedList() override = default;

    Inner& container() { return items; }
    const Inner& container() const { return items; }

    // The first element from the front whose key equals the argument exactly, or end().
    iterator find(const std::string& key) { return findIn(items, key); }
    const_iterator find(const std::string& key) const { return findIn(items, key); }

    // The first element whose key equals the argument; std::out_of_range naming the key when none.
    value_type& operator[](const std::string& key) { return elementIn(items, key); }
    const value_type& operator[](const std::string& key) const { return elementIn(items, key); }

    friend bool operator==(const KeyedList& a, const KeyedList& b)
        requires std::equality_comparable<value_type>
    {
        return a.items == b.items;
    }

    // The elements in order; the class's one reflected property, "items".
    Inner items;

private:
    template <typename List>
    static auto findIn(List& list, const std::string& key)
    {
        const KS selector{};
        auto it = list.begin();
        for (; it != list.end(); ++it) {
            if (selector(*it) == key)
                break;
        }
        return it;
    }

    template <typename List>
    static auto& elementIn(List& list, const std::string& key)
    {
        auto it = findIn(list, key);
        if (it == list.end())
            throw std::out_of_range("No element with key \"" + key + "\"");
        return *it;
    }
};

} // namespace tarn
