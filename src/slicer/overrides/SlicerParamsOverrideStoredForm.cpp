// The stored form of an override: its reflected properties and, beside them, the bindings the
// overrides editor switched off.
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "reflection/JsonLimits.h"
#include "reflection/PropertyJson.h"
#include "slicer/overrides/SlicerParamsOverride.h"

namespace tarn::slicer {

namespace {

// Writer and reader share these keys; renaming one makes entries stored under the old name
// unreadable.
const char* const switchedOffKey = "SwitchedOffBindings";
const char* const positionKey = "Position";
const char* const bindingKey = "Binding";

} // namespace

void SlicerParamsOverride::adjustStoredForm(nlohmann::json& json) const
{
    if (mSwitchedOff.empty())
        return;
    nlohmann::json entries = nlohmann::json::array();
    for (const SwitchedOffBinding& off : mSwitchedOff) {
        nlohmann::json entry = nlohmann::json::object();
        entry[positionKey] = off.position;
        entry[bindingKey] = createPropertiesJson(off.binding);
        entries.push_back(std::move(entry));
    }
    // Added beside what the json already holds, replacing an earlier value under this key. The
    // json must be an object or null, as nlohmann's operator[] throws on other types when given a
    // key.
    json[switchedOffKey] = std::move(entries);
}

void SlicerParamsOverride::readStoredForm(const nlohmann::json& json)
{
    // The reflected properties come first because the fallback position below is the number of
    // bindings they load.
    detail::fillByTable(detail::propertyTable<SlicerParamsOverride, detail::FromJsonOperation>, this, json);
    // Cleared before the early returns, so reading into an override already in use keeps none of
    // its earlier switched-off bindings.
    mSwitchedOff.clear();
    if (!json.is_object())
        return;
    const auto stored = json.find(switchedOffKey);
    if (stored == json.end())
        return;
    if (!stored->is_array()) {
        log::error("The switched-off bindings of a stored override are not a list; they are left out: {}",
                   jsonExcerpt(*stored));
        return;
    }
    for (const nlohmann::json& entry : *stored) {
        const auto binding = entry.is_object() ? entry.find(bindingKey) : entry.end();
        // is_object is tested first, so the iterator is compared and dereferenced only for an
        // entry that can hold keys.
        if (!entry.is_object() || binding == entry.end() || !binding->is_object()) {
            log::error("A switched-off binding of a stored override has no binding; it is left out: {}",
                       jsonExcerpt(entry));
            continue;
        }
        SwitchedOffBinding off;
        // Each entry fills its own fresh object, so one that fails halfway is dropped whole and
        // the loop goes on with the next.
        try {
            fillPropertiesFromJson(off.binding, *binding);
        } catch (const std::exception& error) {
            log::error("A switched-off binding of a stored override cannot be read ({}); it is left out: {}",
                       error.what(), jsonExcerpt(entry));
            continue;
        } catch (...) {
            log::error("A switched-off binding of a stored override cannot be read; it is left out: {}",
                       jsonExcerpt(entry));
            continue;
        }
        // Filling can succeed without giving the binding a target, hence this separate test after
        // it.
        if (off.binding.target() == nullptr) {
            log::error("A switched-off binding of a stored override has no target; it is left out: {}",
                       jsonExcerpt(entry));
            continue;
        }
        // A position that is not a count puts the binding after the override's own when it is
        // switched on.
        const auto position = entry.find(positionKey);
        // With three bindings loaded, a stored 1 gives 1, while a missing position, -1, 2.5 or "2"
        // gives 3. A stored 7 stays 7, as nothing here limits it to the list's size.
        off.position = mBindings.items.size();
        // nlohmann parses non-negative integers as unsigned, but json built in code from a signed
        // int holds a signed number; the second branch accepts that form when it is not negative.
        if (position != entry.end() && position->is_number_unsigned())
            off.position = position->get<std::size_t>();
        else if (position != entry.end() && position->is_number_integer() && position->get<std::int64_t>() >= 0)
            off.position = static_cast<std::size_t>(position->get<std::int64_t>());
        mSwitchedOff.push_back(std::move(off));
    }
}

} // namespace tarn::slicer
