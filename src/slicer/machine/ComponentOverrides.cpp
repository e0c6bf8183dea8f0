#include "slicer/machine/ComponentOverrides.h"

#include <nlohmann/json.hpp>

namespace tarn::slicer {

StoredOverride::StoredOverride(const nlohmann::json& storedForm)
    : mText(storedForm.is_object() ? storedForm.dump() : std::string("{}"))
{
}

nlohmann::json StoredOverride::storedForm() const
{
    return nlohmann::json::parse(mText);
}

bool StoredOverride::namesPrintingMode(const std::string& mode) const
{
    const nlohmann::json form = storedForm();
    const auto condition = form.find("Condition");
    if (condition == form.end() || !condition->is_object() || condition->empty())
        return false;
    // A tagged condition: its one member's key is the condition's kind.
    const auto tagged = condition->begin();
    if (tagged.key() != "PrintingModeEventCondition" || !tagged->is_object())
        return false;
    const auto name = tagged->find("printingMode");
    return name != tagged->end() && name->is_string() && name->get_ref<const std::string&>() == mode;
}

} // namespace tarn::slicer

namespace tarn {

template <>
nlohmann::json createPropertiesJson<slicer::StoredOverride>(const slicer::StoredOverride& object)
{
    return object.storedForm();
}

template <>
void fillPropertiesFromJson<slicer::StoredOverride>(slicer::StoredOverride& object, const nlohmann::json& json)
{
    object = slicer::StoredOverride(json);
}

} // namespace tarn
