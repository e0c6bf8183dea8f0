/*
 * Converts reflected objects to and from JSON by walking a class's property table, and holds the
 * number, enumeration and variant conversions that need no template. When writing, each property's
 * stored function fills a value that is filed under the property's name. When reading, each
 * property's name is looked up in the JSON and the value found goes to its stored function. Those
 * functions come back to the readers here for floats, doubles and enumerations.
 */
#include "reflection/PropertyJson.h"

#include <cmath>

#include "core/log.h"
#include "reflection/JsonLimits.h"
#include "reflection/PropertyTableWalk.h"

namespace tarn {

namespace detail {

void logEnumKeyWithoutValue(const char* typeName, const nlohmann::json& value)
{
    log::error("There is no value provided for this enum key: " + std::string(typeName)
               + " - Falling Back to default conversion from " + jsonExcerpt(value));
}

void logEnumJsonError(const char* typeName, const nlohmann::json& value)
{
    log::error("Enum from Json deserialization error: " + std::string(typeName) + " " + jsonExcerpt(value));
}

bool readEnumInteger(const nlohmann::json& json, const EnumEntry* entries, std::size_t count, const char* typeName,
                     long long& value)
{
    if (json.is_string()) {
        if (const EnumEntry* entry = findEnumName(entries, count, json.get_ref<const std::string&>())) {
            value = entry->value;
            return true;
        }
        logEnumKeyWithoutValue(typeName, json);
        // Does not return, so an unknown name never reaches the integer test below.
        throwJsonNotNumber(json);
    }
    // Unsigned JSON numbers pass too: 3 is taken, while 3.0 and true are logged and leave the
    // value unchanged.
    if (json.is_number_integer()) {
        value = json.get<std::int64_t>();
        return true;
    }
    logEnumJsonError(typeName, json);
    return false;
}

float readFloat(const nlohmann::json& json)
{
    // Tested first because readDouble rejects booleans.
    if (json.is_boolean())
        return json.get<bool>() ? 1.0f : 0.0f;
    const double value = readDouble(json);
    // Must come before the cast, which is undefined for a double beyond float's range; 1e39 throws
    // here.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throwJsonOutOfRange("number out of range of a float member", json);
    return static_cast<float>(value);
}

double readDouble(const nlohmann::json& json)
{
    if (!json.is_number())
        throwJsonNotNumber(json);
    return json.get<double>();
}

nlohmann::json jsonByTable(const PropertyTable<ToJsonOperation::Fn>& table, const void* object)
{
    // Starts as null and turns into an object at the first key stored.
    nlohmann::json json;
    // The walk only reads the object.
    forEachProperty(table, const_cast<void*>(object), [&](std::string_view name, ToJsonOperation::Fn write, void* member) {
        nlohmann::json value;
        // Base properties come first, so when a derived class repeats a name its value replaces
        // the base's.
        if (write(member, value))
            json[std::string(name)] = std::move(value);
    });
    return json;
}

void fillByTable(const PropertyTable<FromJsonOperation::Fn>& table, void* object, const nlohmann::json& json)
{
    // Covers the null that jsonByTable gives for an object with nothing to write.
    if (!json.is_object())
        return;
    // A read that throws ends the walk: properties already read keep their new values, later ones
    // stay untouched.
    forEachProperty(table, object, [&](std::string_view name, FromJsonOperation::Fn read, void* member) {
        const auto it = json.find(std::string(name));
        if (it != json.end())
            read(member, *it);
    });
}

} // namespace detail

nlohmann::json toJson(const PropertyVariant& value)
{
    // std::visit would throw on a valueless variant.
    if (value.valueless_by_exception())
        return nullptr;
    return std::visit(
        [](const auto& held) {
            nlohmann::json json;
            detail::memberToJson<std::remove_cvref_t<decltype(held)>, NoPropertyFlags>(&held, json);
            return json;
        },
        value);
}

// The JSON kind alone picks the alternative: 2 becomes an int, 2.0 a float, and null fails in the
// vector branch. Conversion precedes assignment, so a failed read keeps the old value.
void fromJson(const nlohmann::json& json, PropertyVariant& value)
{
    switch (json.type()) {
    case nlohmann::json::value_t::boolean: value = json.get<bool>(); break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: value = detail::readInteger<int>(json); break;
    case nlohmann::json::value_t::string: value = json.get<std::string>(); break;
    case nlohmann::json::value_t::number_float: value = detail::readFloat(json); break;
    default: value = detail::vectorFromJson<glm::vec4>(json); break;
    }
}

} // namespace tarn
