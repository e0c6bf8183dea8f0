// The contour creation rules of a strategy as stored in JSON (settings archives, packs, projects):
// read with the rule classes installed, every published path listed and read, written back; the
// written rules must read again into the same JSON.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzQuiet.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/parameters/ContourCreationRules.h"
#include "slicer/rules/ContourRulesRegistration.h"

namespace {

using Rules = tarn::slicer::ContourCreationRules<float>;

// Reads the JSON into the rules; false when the reading refused it (a clear error is thrown).
bool read(Rules& rules, const nlohmann::json& json)
{
    try {
        fillPropertiesFromJson(rules, json);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = [] {
        tarn::slicer::registerContourRules();
        return true;
    }();
    (void)installed;

    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    Rules rules;
    if (!read(rules, json))
        return 0;
    // Every path the rules publish reads without undefined behaviour; a value without a reading
    // (an operator list, say) is refused by an exception.
    for (const std::string& path : flattenOwnProperties(rules, "", true)) {
        try {
            (void)getProperty(rules, path);
        } catch (const std::exception&) {
        }
    }
    const nlohmann::json written = createPropertiesJson(rules);
    written.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    Rules again;
    if (!read(again, written) || createPropertiesJson(again) != written)
        std::abort();
    return 0;
}
