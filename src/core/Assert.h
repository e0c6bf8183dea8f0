#pragma once

#include <string_view>

namespace tarn {

// Logs a failed consistency check at error level as "Assertion failed [<condition>] : <message>".
// Consistency checks never stop the program; the caller goes on with its fallback.
void reportAssertion(std::string_view condition, std::string_view message = {});

} // namespace tarn

// Evaluates to the truth of the condition; when it is false the failure is logged first, so
// callers can write `if (!TARN_ASSERT(x != nullptr, "no target")) return fallback;`.
#define TARN_ASSERT(condition, message) \
    (static_cast<bool>(condition) ? true : (::tarn::reportAssertion(#condition, message), false))

// The same, with the condition text given explicitly where the logged text must differ from the
// expression written in the code.
#define TARN_ASSERT_TEXT(condition, conditionText, message) \
    (static_cast<bool>(condition) ? true : (::tarn::reportAssertion(conditionText, message), false))
