#include "slicer/parameters/ContourCreationRules.h"

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "reflection/PropertyJson.h"
#include "reflection/ReflectionMessages.h"

namespace tarn::slicer {

template <typename T>
heterogenous_value ContourCreationRules<T>::getByPath(std::string_view path) const
{
    if (path.empty())
        return heterogenous_value(*this);
    log::error("cannot get Property - Virtual ContourCreationRule Property not found: {}", path);
    return {};
}

template <typename T>
bool ContourCreationRules<T>::setByPath(std::string_view path, const heterogenous_value& value)
{
    if (path.empty()) {
        *this = value.ref<ContourCreationRules>();
        return false;
    }
    // No rule publishes the property: there is nothing to write, and nothing differed.
    return true;
}

template <typename T>
bool ContourCreationRules<T>::equalByPath(std::string_view path, const heterogenous_value& value) const
{
    if (path.empty()) {
        value.ref<ContourCreationRules>();
        detail::logNoEqualityOperator(typeid(ContourCreationRules).name());
        return false;
    }
    // A path that no rule publishes compares equal.
    return true;
}

template <typename T>
nlohmann::json ContourCreationRules<T>::toJson() const
{
    nlohmann::json array = nlohmann::json::array();
    for (const std::string& rule : mStoredRules)
        array.push_back(nlohmann::json::parse(rule));
    return array;
}

template <typename T>
void ContourCreationRules<T>::fromJson(const nlohmann::json& json)
{
    DynamicArray<std::string> read;
    detail::forEachJsonElement(json, [&](const nlohmann::json& rule) { read.push_back(rule.dump()); });
    mStoredRules = std::move(read);
}

template class ContourCreationRules<float>;

} // namespace tarn::slicer
