#pragma once

#include <optional>
#include <string>

namespace tarn::app {

// The numbered names of a setting set: "Fine" is followed by "Fine (1)", "Fine (2)" and so on, and
// a name that already ends in " (n)" continues from n ("Fine (7)" gives "Fine (8)"). The counter
// starts at 0 for each add and keeps its value from one step to the next.
class NumberedName {
public:
    // The name after candidate: its " (digits)" suffix, when it has one, sets the counter and is
    // cut off; then " (counter + 1)" is appended. Empty when the suffix's number or the next one
    // does not fit an int.
    std::optional<std::string> next(const std::string& candidate);

private:
    int mCounter = 0;
};

} // namespace tarn::app
