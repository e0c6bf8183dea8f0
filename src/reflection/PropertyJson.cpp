#include "reflection/PropertyJson.h"

#include <cmath>

#include "core/log.h"

namespace tarn {

namespace detail {

void logEnumKeyWithoutValue(const char* typeName, const nlohmann::json& value)
{
    log::error("There is no value provided for this enum key: " + std::string(typeName)
               + " - Falling Back to default conversion from " + value.dump());
}

void logEnumJsonError(const char* typeName, const nlohmann::json& value)
{
    log::error("Enum from Json deserialization error: " + std::string(typeName) + " " + value.dump());
}

float readFloat(const nlohmann::json& json)
{
    if (json.is_boolean())
        return json.get<bool>() ? 1.0f : 0.0f;
    const double value = readDouble(json);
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

} // namespace detail

nlohmann::json toJson(const PropertyVariant& value)
{
    if (value.valueless_by_exception())
        return nullptr;
    return std::visit(
        [](const auto& held) {
            nlohmann::json json;
            detail::memberToJson<NoPropertyFlags>(held, json);
            return json;
        },
        value);
}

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
