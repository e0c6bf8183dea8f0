#include "tarnAppCore/settings/NumberedName.h"

#include <charconv>
#include <limits>
#include <regex>

namespace tarn::app {

std::optional<std::string> NumberedName::next(const std::string& candidate)
{
    // A blank, the digits and the closing parenthesis at the very end; the capture holds the digits
    // and the parenthesis.
    static const std::regex suffix(R"( \((\d+\))$)", std::regex::ECMAScript);
    std::string base = candidate;
    std::smatch match;
    if (std::regex_search(candidate, match, suffix)) {
        const std::string digits = match[1].str();
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size() - 1, value);
        if (error != std::errc() || end != digits.data() + digits.size() - 1)
            return std::nullopt;
        mCounter = value;
        base.erase(static_cast<std::size_t>(match.position(0)));
    }
    if (mCounter == std::numeric_limits<int>::max())
        return std::nullopt;
    return base + " (" + std::to_string(mCounter + 1) + ")";
}

} // namespace tarn::app
