#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "slicer/printer/CommandParameter.h"

namespace tarn::slicer {

// The ordered parameters of a command; the writer emits them in this order. A letter may occur
// more than once: lookups take the first occurrence, removal removes every occurrence.
class CommandParameters : public DynamicArray<CommandParameter> {
public:
    using DynamicArray<CommandParameter>::DynamicArray;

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
};

} // namespace tarn::slicer
