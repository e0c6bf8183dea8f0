#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/LinkedList.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::slicer {

// One parameter override of a machine component, kept in its stored form: the JSON object of the
// override (its "Condition", "Bindings" and "Protected") exactly as it was read, written back
// unchanged. The machine components carry their overrides through storage and copies; the override
// classes that evaluate conditions and bindings interpret this form when a slice is configured.
class StoredOverride {
public:
    StoredOverride() = default;
    // From the override's stored form; anything but a JSON object gives an empty override.
    explicit StoredOverride(const nlohmann::json& storedForm);

    nlohmann::json storedForm() const;
    // The stored form as compact JSON text.
    const std::string& text() const { return mText; }
    // Whether the override's condition is a printing-mode condition naming the mode.
    bool namesPrintingMode(const std::string& mode) const;

private:
    std::string mText = "{}";

public:
    // No properties of its own by path: the whole override is read, written and listed as one.
    TARN_PROPERTIES(StoredOverride)
};

// The ordered overrides of one machine component, subscripted by position.
using SlicerOverrides = SubscriptedList<StoredOverride>;

} // namespace tarn::slicer

namespace tarn {

// The stored form of an override is its JSON object itself, not an object of reflected properties.
template <>
nlohmann::json createPropertiesJson<slicer::StoredOverride>(const slicer::StoredOverride& object);
template <>
void fillPropertiesFromJson<slicer::StoredOverride>(slicer::StoredOverride& object, const nlohmann::json& json);

} // namespace tarn
