/*
 * Turns the registry's three entry lists into one JSON document and back. Writing runs
 * serializeEntriesToJson once per list; reading runs deserializeEntriesFromJson, which throws on
 * malformed input and touches no member. deserializeFromJson then adjusts a few entries by name,
 * replaces the three lists together and calls emitListsChanged last. Reading does not mirror
 * writing exactly: view names are rebuilt and entries named "Expert" are left out.
 */
#include <cstdint>

#include <nlohmann/json.hpp>

#include "tarnAppCore/project/SequenceIdHandler.h"

namespace tarn::app {

namespace {

// Writing and reading share these keys, and reading requires all three, so changing one makes
// existing documents throw.
const char* const strategiesKey = "Strategies";
const char* const rolesKey = "Roles";
const char* const objectColorsKey = "ObjectColors";

// An unsigned 8-bit field, 0 when absent; a value that is not a number throws.
std::uint8_t byteField(const nlohmann::json& element, const char* key)
{
    const auto found = element.find(key);
    if (found == element.end())
        return 0;
    if (!found->is_number())
        throw nlohmann::json::type_error::create(302, std::string("\"") + key + "\" must be a number", &*found);
    // The fraction is dropped and the low eight bits are kept: 2.7 gives 2, and so does 258.
    return static_cast<std::uint8_t>(found->get<std::int64_t>());
}

float colorComponent(const nlohmann::json& color, const char* key)
{
    // Unlike in byteField, an absent key throws here, so a colour is either complete or fails the
    // whole read.
    const nlohmann::json& value = color.at(key);
    if (!value.is_number())
        throw nlohmann::json::type_error::create(302, std::string("color \"") + key + "\" must be a number", &value);
    return value.get<float>();
}

} // namespace

nlohmann::json SequenceIdHandler::serializeEntriesToJson(const Entries& entries, bool withColor)
{
    nlohmann::json array = nlohmann::json::array();
    for (const Entry& entry : entries) {
        nlohmann::json element;
        element["name"] = entry.name;
        element["viewName"] = entry.viewName;
        // Going through the 8-bit type keeps the written number within 0 to 255, the range
        // byteField gives back unchanged.
        element["type"] = static_cast<unsigned>(static_cast<std::uint8_t>(entry.type));
        element["strategyType"] = static_cast<unsigned>(static_cast<std::uint8_t>(entry.strategyType));
        if (withColor)
            element["color"] = {{"x", entry.color.x}, {"y", entry.color.y}, {"z", entry.color.z}};
        array.push_back(std::move(element));
    }
    return array;
}

nlohmann::json SequenceIdHandler::serializeToJson() const
{
    nlohmann::json json;
    // Strategies keep their colours: a project brings the colours its user gave them.
    json[strategiesKey] = serializeEntriesToJson(mStrategies, true);
    json[rolesKey] = serializeEntriesToJson(mRoles, false);
    json[objectColorsKey] = serializeEntriesToJson(mObjectColors, true);
    return json;
}

SequenceIdHandler::Entries SequenceIdHandler::deserializeEntriesFromJson(const nlohmann::json& array) const
{
    Entries entries;
    // A null list counts as empty, but the key itself must still be there for the caller's at().
    if (array.is_null())
        return entries;
    // get_ref throws for anything but an array; iterating the value directly would also accept an
    // object or a single number.
    for (const nlohmann::json& element : array.get_ref<const nlohmann::json::array_t&>()) {
        if (!element.is_object())
            throw nlohmann::json::type_error::create(302, "an entry must be an object", &element);
        std::string name;
        if (const auto found = element.find("name"); found != element.end())
            name = found->get<std::string>();
        // Skipped before its other fields are read, so a malformed type or colour in such an entry
        // does not throw.
        if (name == "Expert")
            continue;
        Entry entry;
        entry.name = name;
        // The stored viewName is not read: the name stands in for it until deserializeFromJson
        // renames single roles.
        entry.viewName = name;
        entry.type = static_cast<EntryType>(byteField(element, "type"));
        entry.strategyType = static_cast<StrategyType>(byteField(element, "strategyType"));
        // Roles are written without a colour, so they take the fallback by name when read back.
        if (const auto color = element.find("color"); color != element.end())
            entry.color = glm::vec3(colorComponent(*color, "x"), colorComponent(*color, "y"), colorComponent(*color, "z"));
        else
            entry.color = getStrategyColor(name);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void SequenceIdHandler::deserializeFromJson(const nlohmann::json& json)
{
    // All three lists are read before any is replaced, so a document that fails leaves the
    // registry as it was.
    Entries strategies = deserializeEntriesFromJson(json.at(strategiesKey));
    Entries roles = deserializeEntriesFromJson(json.at(rolesKey));
    Entries objectColors = deserializeEntriesFromJson(json.at(objectColorsKey));
    // For these two names the name decides, whatever strategyType number the document carries.
    for (Entry& entry : strategies) {
        if (entry.name == "Easy")
            entry.strategyType = StrategyType::Easy;
        else if (entry.name == "Smart")
            entry.strategyType = StrategyType::Smart;
    }
    // Only the shown name changes; lookups by the name "Contour" still work, and a "Contour" of
    // another type keeps its view name.
    for (Entry& entry : roles)
        if (entry.name == "Contour" && entry.type == EntryType::Factory)
            entry.viewName = "Perimeter";
    mStrategies = std::move(strategies);
    mRoles = std::move(roles);
    mObjectColors = std::move(objectColors);
    emitListsChanged();
}

} // namespace tarn::app
