/*
 * Prepares stored JSON for reading into int members without changing the caller's document. A
 * first walk over the listed members only tests them, and if none fails the test the original is
 * handed back uncopied. Otherwise the document is copied into the caller's storage and the same
 * walk clamps the copy.
 */
#include "slicer/parameters/StoredIntegers.h"

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace tarn::slicer {

namespace {

bool storedIntegerOutOfRange(const nlohmann::json& value)
{
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number < lowest || number > highest;
    }
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() > static_cast<std::uint64_t>(highest);
    if (value.is_number_float()) {
        // The reader cuts fractions toward zero, so everything above lowest - 1 and below
        // highest + 1 fits.
        const double number = value.get<double>();
        // 2147483647.5 passes because it is cut to 2147483647, while 2147483648.0 does not. The
        // negated form also counts NaN as out of range, since both comparisons are false for it.
        return !(number > static_cast<double>(lowest) - 1.0 && number < static_cast<double>(highest) + 1.0);
    }
    // Strings, booleans and null are not judged here and stay as stored.
    return false;
}

void clampStoredInteger(nlohmann::json& value, const std::string& member)
{
    if (!storedIntegerOutOfRange(value))
        return;
    const bool negative = value.is_number_integer() ? value.get<std::int64_t>() < 0
                                                    : value.is_number_float() && value.get<double>() < 0.0;
    const int clamped = negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // The warning has to come before the assignment, while value still dumps as the stored number.
    // Without a default logger the clamping still happens.
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn("Stored {} {} is beyond the range of a 32-bit integer; read as {}", member, value.dump(), clamped);
    value = clamped;
}

// Calls f(value, member name) for every listed integer present in the object.
template <typename Json, typename F>
void forEachStoredInteger(Json& object, std::initializer_list<StoredInteger> integers, F&& f)
{
    // Json is deduced as const for the test and as mutable for the clamping, so both walks visit
    // the same members.
    for (const StoredInteger& integer : integers) {
        const auto it = object.find(integer.name);
        if (it == object.end())
            continue;
        if (integer.elementMember == nullptr) {
            f(*it, std::string(integer.name));
            continue;
        }
        if (!it->is_array() && !it->is_object())
            continue;
        // Iterating an object yields its values, so arrays and keyed lists share this loop.
        for (auto& element : *it) {
            if (!element.is_object())
                continue;
            const auto member = element.find(integer.elementMember);
            if (member != element.end())
                f(*member, std::string(integer.name) + "." + integer.elementMember);
        }
    }
}

} // namespace

// The result refers to either json or storage, so both must outlive its use.
const nlohmann::json& clampStoredIntegers(const nlohmann::json& json, std::initializer_list<StoredInteger> integers,
                                          nlohmann::json& storage)
{
    if (!json.is_object())
        return json;
    bool outOfRange = false;
    forEachStoredInteger(json, integers, [&](const nlohmann::json& value, const std::string&) {
        outOfRange = outOfRange || storedIntegerOutOfRange(value);
    });
    if (!outOfRange)
        return json;
    storage = json;
    forEachStoredInteger(storage, integers, clampStoredInteger);
    return storage;
}

} // namespace tarn::slicer
