/*
 * Fetches the list "areaTypes" under "generalSettings", merges it into the table held by
 * slicer::PolyId and compares the outcome with the stored order. storedNames lets through only a
 * complete, non-empty list of strings; otherwise it leaves a word in reason, which
 * restorePolygonTypeNames logs.
 */
#include "tarnAppCore/settings/PolygonTypeNames.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "slicer/paths/PolyId.h"

namespace tarn::app {

namespace {

// The stored list, or nothing with the reason when it is missing or not a list of texts.
std::optional<DynamicArray<std::string>> storedNames(const nlohmann::json& appSettings, const char*& reason)
{
    // Set ahead of each group of checks, so that a return leaves the matching word; on success it
    // ends as "empty" and means nothing.
    reason = "missing";
    if (!appSettings.is_object())
        return std::nullopt;
    const auto general = appSettings.find("generalSettings");
    if (general == appSettings.end() || !general->is_object())
        return std::nullopt;
    const auto list = general->find("areaTypes");
    if (list == general->end())
        return std::nullopt;
    reason = "unreadable";
    if (!list->is_array())
        return std::nullopt;
    DynamicArray<std::string> names;
    names.reserve(list->size());
    for (const auto& name : *list) {
        // One element of another kind rejects the whole list.
        if (!name.is_string())
            return std::nullopt;
        names.push_back(name.get<std::string>());
    }
    reason = "empty";
    if (names.empty())
        return std::nullopt;
    return names;
}

} // namespace

DynamicArray<std::string> restorePolygonTypeNames(const nlohmann::json& appSettings)
{
    const char* reason = nullptr;
    const std::optional<DynamicArray<std::string>> names = storedNames(appSettings, reason);
    if (!names) {
        log::info("The stored polygon type names are {}: the polygon type table stays as it is", reason);
        return slicer::PolyId::typeStrings();
    }
    slicer::PolyId::addTypeStrings(*names);
    const DynamicArray<std::string> table = slicer::PolyId::typeStrings();
    // Stored A, C on a table A, B gives A, B, C after the merge: index 1 differs and the warning
    // names "C".
    for (std::size_t i = 0; i < names->size() && i < table.size(); ++i) {
        if ((*names)[i] != table[i]) {
            spdlog::warn("The stored polygon type names differ from the program's from \"{}\" on; the program's "
                         "order is kept",
                         (*names)[i]);
            // One warning is enough, as a single shift can make every later name differ.
            break;
        }
    }
    return table;
}

} // namespace tarn::app
