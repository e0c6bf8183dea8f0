#pragma once

#include <string>

#include <glm/vec3.hpp>

namespace tarn::app::SequenceId {

// Where a strategy, role or object-colour entry comes from.
enum class EntryType : int {
    Factory = 0, // built in; cannot be renamed
    Custom = 1,  // added by the user or found in a strategy setting
};

// How a strategy is edited: by overrides, by the easy panel or by the smart panel.
enum class StrategyType : int {
    Expert = 0,
    Easy = 1,
    Smart = 2,
};

// One entry of the strategy, role or object-colour list. Names are keys, compared byte for byte.
struct Entry {
    std::string name;
    std::string viewName;
    glm::vec3 color{0.0f, 0.0f, 0.0f};
    EntryType type = EntryType::Custom;
    StrategyType strategyType = StrategyType::Expert;
};

} // namespace tarn::app::SequenceId
