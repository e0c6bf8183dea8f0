#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "reflection/ReflectionInstances.h"

// The stored JSON of reflected data comes from outside (settings archives, settings packs,
// projects): a document of the wrong shape must end in a clear error, never in undefined
// behaviour.
namespace tarn::fuzz {

// Parses the input as JSON (nothing more when it is not JSON), reads it into a default object and
// writes the object back out. The reading may refuse the document by throwing: the JSON library's
// exceptions and the thrown texts of the reflection layer are such refusals.
template <typename T>
void readAndWrite(const std::uint8_t* data, std::size_t size)
{
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return;
    T object;
    try {
        fillPropertiesFromJson(object, json);
    } catch (const std::exception&) {
        return;
    } catch (const char*) {
        return;
    } catch (const std::string&) {
        return;
    }
    createPropertiesJson(object).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace tarn::fuzz
