#include "tarnAppCore/settings/NumberedName.h"

#include <charconv>
#include <limits>

namespace tarn::app {

namespace {

// Where the " (digits)" suffix at the very end of the name begins (its blank), or npos. One pass
// back over the digits: names of any length are safe.
std::size_t numberedSuffix(const std::string& name)
{
    if (name.size() < 4 || name.back() != ')')
        return std::string::npos;
    std::size_t firstDigit = name.size() - 1;
    while (firstDigit > 0 && name[firstDigit - 1] >= '0' && name[firstDigit - 1] <= '9')
        --firstDigit;
    if (firstDigit == name.size() - 1 || firstDigit < 2)
        return std::string::npos;
    if (name[firstDigit - 1] != '(' || name[firstDigit - 2] != ' ')
        return std::string::npos;
    return firstDigit - 2;
}

} // namespace

std::optional<std::string> NumberedName::next(const std::string& candidate)
{
    std::string base = candidate;
    if (const std::size_t suffix = numberedSuffix(candidate); suffix != std::string::npos) {
        const char* const first = candidate.data() + suffix + 2;
        const char* const last = candidate.data() + candidate.size() - 1;
        int value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last)
            return std::nullopt;
        mCounter = value;
        base.erase(suffix);
    }
    if (mCounter == std::numeric_limits<int>::max())
        return std::nullopt;
    return base + " (" + std::to_string(mCounter + 1) + ")";
}

} // namespace tarn::app
