#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/scene/WriteBuffer.h"
#include "render/scene/params/Light.h"
#include "render/scene/params/PassParams.h"

namespace tarn::_3d {

namespace detail {

[[noreturn]] void throwUnknownParameter(const std::string& name);
[[noreturn]] void throwRepeatedParameter(const std::string& name);

// How an item type sits in a std140 block, and when two values of it differ.
template <typename T>
struct ParamItem;

template <>
struct ParamItem<float> {
    static constexpr std::size_t alignment = 4;
    static void write(std::vector<std::byte>& bytes, float value) { writeBuffer(bytes, value); }
    // A NaN differs from everything, itself included.
    static bool differs(float a, float b) { return !(a == b); }
};

template <>
struct ParamItem<int> {
    static constexpr std::size_t alignment = 4;
    static void write(std::vector<std::byte>& bytes, int value) { writeBuffer(bytes, value); }
    static bool differs(int a, int b) { return a != b; }
};

template <>
struct ParamItem<unsigned int> {
    static constexpr std::size_t alignment = 4;
    static void write(std::vector<std::byte>& bytes, unsigned int value) { writeBuffer(bytes, value); }
    static bool differs(unsigned int a, unsigned int b) { return a != b; }
};

// A GLSL bool takes 4 bytes: the value 0 or 1.
template <>
struct ParamItem<bool> {
    static constexpr std::size_t alignment = 4;
    static void write(std::vector<std::byte>& bytes, bool value) { writeBuffer(bytes, std::uint32_t(value ? 1 : 0)); }
    static bool differs(bool a, bool b) { return a != b; }
};

template <glm::length_t L, typename T>
struct ParamItem<glm::vec<L, T>> {
    // vec2 and uvec2 align to 8, vec3 and vec4 to 16.
    static constexpr std::size_t alignment = L == 2 ? 8 : 16;
    static void write(std::vector<std::byte>& bytes, const glm::vec<L, T>& value) { writeBuffer(bytes, value); }
    static bool differs(const glm::vec<L, T>& a, const glm::vec<L, T>& b)
    {
        for (glm::length_t i = 0; i < L; ++i) {
            if (!(a[i] == b[i]))
                return true;
        }
        return false;
    }
};

// An ivec2: first, then second.
template <>
struct ParamItem<std::pair<int, int>> {
    static constexpr std::size_t alignment = 8;
    static void write(std::vector<std::byte>& bytes, const std::pair<int, int>& value)
    {
        writeBuffer(bytes, value.first, value.second);
    }
    static bool differs(const std::pair<int, int>& a, const std::pair<int, int>& b)
    {
        return a.first != b.first || a.second != b.second;
    }
};

template <>
struct ParamItem<Light> {
    static constexpr std::size_t alignment = 16;
    static void write(std::vector<std::byte>& bytes, const Light& value)
    {
        writeBuffer(bytes, value.position, value.color);
    }
    static bool differs(const Light& a, const Light& b) { return a != b; }
};

// The member type a pointer to a member of C names.
template <typename MemberPointer>
struct MemberOf;
template <typename C, typename M>
struct MemberOf<M C::*> {
    using type = M;
};

} // namespace detail

// Implements PassParams over the static item list of the parameter class X that derives from it:
// X::params, a std::tuple of std::pair{name, &X::member}, in the order of the block's GLSL
// declaration, every name once.
template <typename X>
class PassParamsImpl : public PassParams {
public:
    PassParams* clone() const override { return new X(static_cast<const X&>(*this)); }

    std::vector<std::byte> data() const override
    {
        std::vector<std::byte> bytes;
        for_each_item([&](std::string_view, const auto& value) {
            using Item = detail::ParamItem<std::decay_t<decltype(value)>>;
            while (bytes.size() % Item::alignment != 0)
                bytes.push_back(std::byte{0});
            Item::write(bytes, value);
        });
        return bytes;
    }

    Any get(const std::string& name) const override
    {
        Any value;
        const int matches = read(name, value);
        if (matches == 0)
            detail::throwUnknownParameter(name);
        if (matches > 1)
            detail::throwRepeatedParameter(name);
        return value;
    }

    bool get(const std::string& name, Any& value) const override
    {
        Any found;
        if (read(name, found) == 0)
            return false;
        value = std::move(found);
        return true;
    }

    bool set(const std::string& name, const Any& value) override
    {
        int matches = 0;
        bool changedValue = false;
        X& self = static_cast<X&>(*this);
        visitItems(self, [&](std::string_view itemName, auto& member) {
            if (itemName != name)
                return;
            using Item = std::decay_t<decltype(member)>;
            ++matches;
            // Throws std::bad_any_cast for an empty Any or another type, before anything changes.
            const Item incoming = value.get<Item>();
            if (detail::ParamItem<Item>::differs(incoming, member)) {
                member = incoming;
                changedValue = true;
            }
        });
        if (matches > 1)
            detail::throwRepeatedParameter(name);
        if (changedValue)
            this->announceChange();
        return matches != 0;
    }

    // Calls f(name, member) for item N and every later item, in list order; the name is a
    // std::string_view whose length is known when compiling, so a name of another length is told
    // apart without reading it.
    template <std::size_t N = 0, typename F>
    void for_each_item(F&& f) const
    {
        visitItems<N>(static_cast<const X&>(*this), std::forward<F>(f));
    }

protected:
    PassParamsImpl() = default;
    PassParamsImpl(const PassParamsImpl&) = default;
    PassParamsImpl& operator=(const PassParamsImpl&) = default;

    // Sets one item through set(), so that a typed setter announces a change as set() does.
    template <typename T>
    void setItem(const char* name, const T& value)
    {
        set(name, Any(value));
    }

private:
    template <std::size_t N = 0, typename Self, typename F>
    static void visitItems(Self& self, F&& f)
    {
        constexpr std::size_t count = std::tuple_size_v<std::decay_t<decltype(X::params)>>;
        if constexpr (N < count) {
            constexpr std::string_view itemName(std::get<N>(X::params).first);
            f(itemName, self.*(std::get<N>(X::params).second));
            visitItems<N + 1>(self, std::forward<F>(f));
        }
    }

    // Copies the named item into value; returns how many items carry the name.
    int read(const std::string& name, Any& value) const
    {
        int matches = 0;
        for_each_item([&](std::string_view itemName, const auto& member) {
            if (itemName == name) {
                ++matches;
                value = member;
            }
        });
        return matches;
    }
};

} // namespace tarn::_3d
