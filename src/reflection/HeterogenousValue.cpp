/*
 * Finds the text of a held value by asking get for one exact type after another; the first
 * non-null pointer picks the conversion, and nothing is converted between types on the way.
 */
#include "reflection/HeterogenousValue.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "reflection/EnumNames.h"
#include "reflection/ScalarRange.h"

namespace std {

std::string to_string(const tarn::heterogenous_value& value)
{
    if (const auto* b = value.get<bool>())
        return *b ? "1" : "0";
    if (const auto* i = value.get<int>())
        return std::to_string(*i);
    if (const auto* f = value.get<float>())
        return std::to_string(*f);
    if (const auto* d = value.get<double>())
        return std::to_string(*d);
    if (const auto* v2 = value.get<glm::vec2>())
        return std::to_string(*v2);
    if (const auto* v3 = value.get<glm::vec3>())
        return std::to_string(*v3);
    if (const auto* range = value.get<tarn::ScalarRange<float>>())
        return std::to_string(*range);
    if (const auto* text = value.get<std::string>())
        return *text;
    // A value built from a text literal ends here too: it is held as const char*, which the
    // std::string test does not match.
    throw std::bad_any_cast();
}

} // namespace std
