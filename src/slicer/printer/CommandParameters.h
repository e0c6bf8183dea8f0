#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>

#include "slicer/printer/CommandParameter.h"

namespace tarn::slicer {

// The ordered parameters of a command; the writer emits them in this order. A letter may occur
// more than once: lookups take the first occurrence, removal removes every occurrence.
//
// Up to four parameters (a move's X, Y, E and F) are held inside the object itself, so that a
// command and its parameters take one allocation; more move to the heap. Iterators, pointers and
// references stay valid until the list grows past its capacity or loses elements.
class CommandParameters {
public:
    using value_type = CommandParameter;
    using size_type = std::size_t;
    using reference = CommandParameter&;
    using const_reference = const CommandParameter&;
    using iterator = CommandParameter*;
    using const_iterator = const CommandParameter*;

    static constexpr std::uint32_t inlineCapacity = 4;

    CommandParameters() noexcept {}
    CommandParameters(std::initializer_list<CommandParameter> parameters);
    CommandParameters(const CommandParameters& other);
    // Takes the other's parameters; the other is left empty.
    CommandParameters(CommandParameters&& other) noexcept;
    CommandParameters& operator=(const CommandParameters& other);
    CommandParameters& operator=(CommandParameters&& other) noexcept;
    ~CommandParameters();

    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + mSize; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + mSize; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    size_type size() const noexcept { return mSize; }
    bool empty() const noexcept { return mSize == 0; }
    size_type capacity() const noexcept { return mCapacity; }
    // Unchecked access.
    CommandParameter& operator[](size_type index) noexcept { return data()[index]; }
    const CommandParameter& operator[](size_type index) const noexcept { return data()[index]; }
    CommandParameter& front() noexcept { return data()[0]; }
    const CommandParameter& front() const noexcept { return data()[0]; }
    CommandParameter& back() noexcept { return data()[mSize - 1]; }
    const CommandParameter& back() const noexcept { return data()[mSize - 1]; }

    // Room for count parameters without another allocation (never less than the inline room).
    void reserve(size_type count);
    void push_back(const CommandParameter& parameter) { emplace_back(parameter); }
    void push_back(CommandParameter&& parameter) { emplace_back(std::move(parameter)); }
    template <typename... Args>
    CommandParameter& emplace_back(Args&&... args)
    {
        if (mSize == mCapacity) {
            // Made before the storage moves: the arguments may refer to a parameter of this list.
            CommandParameter parameter(std::forward<Args>(args)...);
            grow(size_type{mSize} + 1);
            return *new (data() + mSize++) CommandParameter(std::move(parameter));
        }
        // Counted once made: a construction that throws (a text's allocation) leaves the list as it was.
        CommandParameter* made = new (data() + mSize) CommandParameter(std::forward<Args>(args)...);
        ++mSize;
        return *made;
    }
    // Removes the parameters in [first, last), keeping the order of the others.
    iterator erase(const_iterator first, const_iterator last);
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    void pop_back() noexcept;
    // Removes every parameter; the capacity stays.
    void clear() noexcept;

    // The first parameter with the letter; std::out_of_range ("no such code") when there is none.
    const CommandParameter& get(char letter) const;
    CommandParameter& get(char letter);
    // The first parameter with the letter, or null.
    const CommandParameter* find(char letter) const noexcept;
    CommandParameter* find(char letter) noexcept;
    // Copies the first parameter with the letter into out; false (out unchanged) when none has it.
    bool tryGet(char letter, CommandParameter& out) const;
    bool contains(char letter) const noexcept { return find(letter) != nullptr; }
    // Removes every parameter with the letter, keeping the order of the others.
    bool tryRemove(char letter);
    // The text of the first parameter with the letter when that parameter is a text.
    bool tryGetValue(char letter, std::string& out) const;
    // The letters of all parameters in order (values belong to the G-code writer).
    std::string toString() const;

private:
    bool onHeap() const noexcept { return mCapacity > inlineCapacity; }
    CommandParameter* inlineData() noexcept { return reinterpret_cast<CommandParameter*>(mInline); }
    const CommandParameter* inlineData() const noexcept { return reinterpret_cast<const CommandParameter*>(mInline); }
    CommandParameter* data() noexcept { return onHeap() ? mHeap : inlineData(); }
    const CommandParameter* data() const noexcept { return onHeap() ? mHeap : inlineData(); }
    // Moves the parameters into storage for at least count.
    void grow(size_type count);
    // Destroys the parameters and frees heap storage; the list is then empty with inline room.
    void release() noexcept;
    // Takes the other's parameters into this empty list with inline room.
    void takeFrom(CommandParameters& other) noexcept;

    std::uint32_t mSize = 0;
    std::uint32_t mCapacity = inlineCapacity;
    union {
        alignas(CommandParameter) unsigned char mInline[inlineCapacity * sizeof(CommandParameter)];
        CommandParameter* mHeap;
    };
};

} // namespace tarn::slicer
