#pragma once

#include <cstddef>
#include <string>

#include "core/DynamicArray.h"

namespace tarn::app {

// The question put to the user after an upgrade: which of the entries they changed should be
// re-created from the new factory templates. The application asks with its message popup; tests
// answer with a stub.
class SettingsUpgradeQuestion {
public:
    // The pressed button and the state of every box, one per name offered.
    struct Answer {
        int button = -1;
        DynamicArray<bool> ticked;
    };
    // "Keep my settings" and "Re-create selected only".
    static constexpr int KeepButton = 0;
    static constexpr int RecreateButton = 1;

    virtual ~SettingsUpgradeQuestion() = default;
    // Asks about the entries named (never an empty list); a popup closed without a button answers -1.
    virtual Answer ask(const DynamicArray<std::string>& names) = 0;

    // One flag per name: the boxes' states when "Re-create selected only" was pressed, otherwise
    // all false. A missing box state counts as not ticked.
    static DynamicArray<bool> chosen(const Answer& answer, std::size_t count)
    {
        DynamicArray<bool> flags;
        for (std::size_t i = 0; i < count; ++i)
            flags.push_back(answer.button == RecreateButton && i < answer.ticked.size() && answer.ticked[i]);
        return flags;
    }
};

} // namespace tarn::app
