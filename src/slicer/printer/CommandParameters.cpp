/*
 * Implements a list that keeps a few parameters inside itself and moves them to one heap block
 * when they outgrow it. The inline size byte doubles as the switch: a special mark in it means
 * that the storage bytes hold the address of a block, which then carries size and capacity.
 * Growing, moving and releasing must therefore update the storage and that byte together. Lookups
 * are linear and return the first match, so order matters when a letter repeats.
 */
#include "slicer/printer/CommandParameters.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace tarn::slicer {

static_assert(sizeof(CommandParameter) == 8, "a slice holds millions of parameters");
// With an alignment of 1 the storage may start at any address, which is why the block pointer is
// copied in with memcpy and not written through a pointer.
static_assert(sizeof(CommandParameters) == 33 && alignof(CommandParameters) == 1,
              "the list leaves no padding before its holder's members");

CommandParameters::CommandParameters(std::initializer_list<CommandParameter> parameters)
{
    // Reserving once up front means at most one allocation, however many parameters follow.
    reserve(parameters.size());
    for (const CommandParameter& parameter : parameters)
        emplace_back(parameter);
}

CommandParameters::CommandParameters(const CommandParameters& other)
{
    reserve(other.size());
    for (const CommandParameter& parameter : other)
        emplace_back(parameter);
}

CommandParameters::CommandParameters(CommandParameters&& other) noexcept
{
    takeFrom(other);
}

CommandParameters& CommandParameters::operator=(const CommandParameters& other)
{
    if (this != &other) {
        CommandParameters copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CommandParameters& CommandParameters::operator=(CommandParameters&& other) noexcept
{
    if (this != &other) {
        // takeFrom() overwrites the storage without looking at it, so whatever the list held has
        // to be released first.
        release();
        takeFrom(other);
    }
    return *this;
}

CommandParameters::~CommandParameters()
{
    release();
}

void CommandParameters::release() noexcept
{
    // The parameters go before the block because they live in it. Resetting the inline size
    // afterwards leaves a valid empty list that no longer refers to the freed block.
    clear();
    if (onHeap()) {
        ::operator delete(heapBlock());
        mInlineSize = 0;
    }
}

// Expects this list to hold nothing. A heap block changes hands by its address alone, while inline
// parameters have to be moved one by one.
void CommandParameters::takeFrom(CommandParameters& other) noexcept
{
    if (other.onHeap()) {
        std::memcpy(mStorage, other.mStorage, sizeof(HeapBlock*));
        mInlineSize = onHeapMark;
        // The source becomes an empty inline list, so its destructor does not free the block that
        // now belongs here.
        other.mInlineSize = 0;
        return;
    }
    CommandParameter* source = other.inlineData();
    for (std::uint8_t i = 0; i < other.mInlineSize; ++i)
        new (inlineData() + i) CommandParameter(std::move(source[i]));
    mInlineSize = other.mInlineSize;
    other.clear();
}

void CommandParameters::reserve(size_type count)
{
    if (count > capacity())
        grow(count);
}

void CommandParameters::grow(size_type count)
{
    // The limit keeps the capacity, at most count + 8 when it exceeds count, within the 32 bits of
    // the block header.
    if (count > std::numeric_limits<std::uint32_t>::max() / 2)
        throw std::length_error("Too many command parameters");
    // Doubles small lists but adds no more than 8 spare places to large ones. From capacity 8, a
    // request for 9 gives 16; from 40, a request for 41 gives 49; from 8, a request for 20 gives
    // exactly 20.
    const size_type capacity = std::max<size_type>(count, std::min<size_type>(2 * this->capacity(), count + 8));
    auto* block = static_cast<HeapBlock*>(::operator new(sizeof(HeapBlock) + capacity * sizeof(CommandParameter)));
    const size_type count0 = size();
    block->size = static_cast<std::uint32_t>(count0);
    block->capacity = static_cast<std::uint32_t>(capacity);
    CommandParameter* storage = parametersOf(block);
    CommandParameter* source = data();
    // Nothing has changed up to here, so a failed allocation leaves the list as it was; the moves
    // themselves cannot throw.
    for (size_type i = 0; i < count0; ++i) {
        new (storage + i) CommandParameter(std::move(source[i]));
        source[i].~CommandParameter();
    }
    if (onHeap())
        ::operator delete(heapBlock());
    // For an inline list these bytes held the parameters themselves, so they may be overwritten
    // only now that those are moved out and destroyed.
    std::memcpy(mStorage, &block, sizeof block);
    mInlineSize = onHeapMark;
}

CommandParameters::iterator CommandParameters::erase(const_iterator first, const_iterator last)
{
    CommandParameter* items = data();
    auto* from = const_cast<CommandParameter*>(first);
    auto* to = const_cast<CommandParameter*>(last);
    if (from == to)
        return from;
    CommandParameter* end = items + size();
    // The tail slides down over the gap and the leftover places are destroyed. Erasing places 1
    // and 2 of five moves 3 and 4 into them, destroys the last two and leaves a size of 3. The
    // capacity stays.
    CommandParameter* kept = std::move(to, end, from);
    for (CommandParameter* item = kept; item != end; ++item)
        item->~CommandParameter();
    setSize(static_cast<size_type>(kept - items));
    return from;
}

// The list must not be empty, as the size is reduced without a check.
void CommandParameters::pop_back() noexcept
{
    const size_type count = size() - 1;
    data()[count].~CommandParameter();
    setSize(count);
}

void CommandParameters::clear() noexcept
{
    // Destroy from the last parameter to the first.
    CommandParameter* items = data();
    for (size_type count = size(); count > 0;)
        items[--count].~CommandParameter();
    setSize(0);
}

const CommandParameter* CommandParameters::find(char letter) const noexcept
{
    for (const CommandParameter& parameter : *this) {
        if (parameter.letter() == letter)
            return &parameter;
    }
    return nullptr;
}

CommandParameter* CommandParameters::find(char letter) noexcept
{
    // Casting const away is sound because this overload runs on a list that is not const.
    return const_cast<CommandParameter*>(static_cast<const CommandParameters&>(*this).find(letter));
}

const CommandParameter& CommandParameters::get(char letter) const
{
    if (const CommandParameter* parameter = find(letter))
        return *parameter;
    throw std::out_of_range("no such code");
}

CommandParameter& CommandParameters::get(char letter)
{
    return const_cast<CommandParameter&>(static_cast<const CommandParameters&>(*this).get(letter));
}

bool CommandParameters::tryGet(char letter, CommandParameter& out) const
{
    // On a miss the output keeps its old value.
    const CommandParameter* parameter = find(letter);
    if (parameter == nullptr)
        return false;
    out = *parameter;
    return true;
}

bool CommandParameters::tryRemove(char letter)
{
    // Removes every parameter with the letter, not just the first that find() would return: X, Y,
    // X without X leaves Y.
    const auto kept = std::remove_if(begin(), end(),
                                     [letter](const CommandParameter& parameter) { return parameter.letter() == letter; });
    if (kept == end())
        return false;
    erase(kept, end());
    return true;
}

bool CommandParameters::tryGetValue(char letter, std::string& out) const
{
    const CommandParameter* parameter = find(letter);
    // A number under the letter counts as a miss too, and the output is left alone.
    if (parameter == nullptr || !parameter->isText())
        return false;
    out = parameter->text();
    return true;
}

std::string CommandParameters::toString() const
{
    // Joins the letters without their values: X, Y and F give "XYF", and a NUL letter adds
    // nothing.
    std::string letters;
    for (const CommandParameter& parameter : *this)
        letters += parameter.toString("%s");
    return letters;
}

} // namespace tarn::slicer
