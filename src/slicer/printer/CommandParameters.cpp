#include "slicer/printer/CommandParameters.h"

#include <algorithm>
#include <stdexcept>

namespace tarn::slicer {

const CommandParameter* CommandParameters::find(char letter) const noexcept
{
    for (const CommandParameter& parameter : container()) {
        if (parameter.letter() == letter)
            return &parameter;
    }
    return nullptr;
}

CommandParameter* CommandParameters::find(char letter) noexcept
{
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
    const CommandParameter* parameter = find(letter);
    if (parameter == nullptr)
        return false;
    out = *parameter;
    return true;
}

bool CommandParameters::tryRemove(char letter)
{
    auto& items = container();
    const auto kept = std::remove_if(items.begin(), items.end(),
                                     [letter](const CommandParameter& parameter) { return parameter.letter() == letter; });
    if (kept == items.end())
        return false;
    items.erase(kept, items.end());
    return true;
}

bool CommandParameters::tryGetValue(char letter, std::string& out) const
{
    const CommandParameter* parameter = find(letter);
    if (parameter == nullptr || !parameter->isText())
        return false;
    out = parameter->text();
    return true;
}

std::string CommandParameters::toString() const
{
    std::string letters;
    for (const CommandParameter& parameter : container())
        letters += parameter.toString("%s");
    return letters;
}

} // namespace tarn::slicer
