#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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
// command and its parameters take one allocation; more move to the heap, into a block that also
// holds the list's length and room. Inside the object the list keeps one byte of its own after the
// parameters (33 bytes in all, without alignment, so that a holder's members follow at once): a
// command with its four parameters fills 48 bytes. Iterators, pointers and references stay valid until the list
// grows past its capacity or loses elements.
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
    iterator end() noexcept { return data() + size(); }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    size_type size() const noexcept { return onHeap() ? heapBlock()->size : mInlineSize; }
    bool empty() const noexcept { return size() == 0; }
    size_type capacity() const noexcept { return onHeap() ? heapBlock()->capacity : inlineCapacity; }
    // Unchecked access.
    CommandParameter& operator[](size_type index) noexcept { return data()[index]; }
    const CommandParameter& operator[](size_type index) const noexcept { return data()[index]; }
    CommandParameter& front() noexcept { return data()[0]; }
    const CommandParameter& front() const noexcept { return data()[0]; }
    CommandParameter& back() noexcept { return data()[size() - 1]; }
    const CommandParameter& back() const noexcept { return data()[size() - 1]; }

    // Room for count parameters without another allocation (never less than the inline room).
    void reserve(size_type count);
    void push_back(const CommandParameter& parameter) { emplace_back(parameter); }
    void push_back(CommandParameter&& parameter) { emplace_back(std::move(parameter)); }
    template <typename... Args>
    CommandParameter& emplace_back(Args&&... args)
    {
        const size_type count = size();
        if (count == capacity()) {
            // Made before the storage moves: the arguments may refer to a parameter of this list.
            CommandParameter parameter(std::forward<Args>(args)...);
            grow(count + 1);
            CommandParameter* made = new (data() + count) CommandParameter(std::move(parameter));
            setSize(count + 1);
            return *made;
        }
        // Counted once made: a construction that throws (a text's allocation) leaves the list as it was.
        CommandParameter* made = new (data() + count) CommandParameter(std::forward<Args>(args)...);
        setSize(count + 1);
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
    // The head of the heap block of a list that outgrew the object; the parameters follow it.
    struct HeapBlock {
        std::uint32_t size;
        std::uint32_t capacity;
    };
    static_assert(sizeof(HeapBlock) % alignof(CommandParameter) == 0, "the parameters follow the head aligned");
    // mInlineSize of a list whose parameters live in a heap block (whose address the storage holds).
    static constexpr std::uint8_t onHeapMark = 0xFF;

    bool onHeap() const noexcept { return mInlineSize == onHeapMark; }
    HeapBlock* heapBlock() const noexcept
    {
        HeapBlock* block;
        std::memcpy(&block, mStorage, sizeof block);
        return block;
    }
    static CommandParameter* parametersOf(HeapBlock* block) noexcept
    {
        return reinterpret_cast<CommandParameter*>(block + 1);
    }
    CommandParameter* inlineData() noexcept { return reinterpret_cast<CommandParameter*>(mStorage); }
    const CommandParameter* inlineData() const noexcept { return reinterpret_cast<const CommandParameter*>(mStorage); }
    CommandParameter* data() noexcept { return onHeap() ? parametersOf(heapBlock()) : inlineData(); }
    const CommandParameter* data() const noexcept { return onHeap() ? parametersOf(heapBlock()) : inlineData(); }
    void setSize(size_type count) noexcept
    {
        if (onHeap())
            heapBlock()->size = static_cast<std::uint32_t>(count);
        else
            mInlineSize = static_cast<std::uint8_t>(count);
    }
    // Moves the parameters into storage for at least count.
    void grow(size_type count);
    // Destroys the parameters and frees heap storage; the list is then empty with inline room.
    void release() noexcept;
    // Takes the other's parameters into this empty list with inline room.
    void takeFrom(CommandParameters& other) noexcept;

    // The inline parameters, or the address of the heap block.
    alignas(CommandParameter) unsigned char mStorage[inlineCapacity * sizeof(CommandParameter)];
    // The number of inline parameters, or onHeapMark.
    std::uint8_t mInlineSize = 0;
};

} // namespace tarn::slicer
