#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "reflection/HeterogenousValue.h"
#include "reflection/PropertyAccess.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyFlatten.h"

namespace tarn {

template <typename T>
nlohmann::json createPropertiesJson(const T& object);
template <typename T>
void fillPropertiesFromJson(T& object, const nlohmann::json& json);

} // namespace tarn

// The reflection operations over one machine type, declared (Spec = extern) next to the type and
// defined once (Spec empty) in ReflectionInstances.cpp, so that users of the type do not compile
// them again. Used at global namespace scope.
#define TARN_MACHINE_REFLECTION(Spec, ...)                                                                       \
    namespace tarn {                                                                                             \
    Spec template heterogenous_value getProperty<__VA_ARGS__>(const __VA_ARGS__&, std::string_view);             \
    Spec template bool setProperty<__VA_ARGS__>(__VA_ARGS__&, std::string_view, const heterogenous_value&);      \
    Spec template bool propertyEqual<__VA_ARGS__>(const __VA_ARGS__&, std::string_view, const heterogenous_value&); \
    Spec template std::list<std::string> flattenProperties<__VA_ARGS__>(const __VA_ARGS__&, std::string, bool);  \
    Spec template nlohmann::json createPropertiesJson<__VA_ARGS__>(const __VA_ARGS__&);                          \
    Spec template void fillPropertiesFromJson<__VA_ARGS__>(__VA_ARGS__&, const nlohmann::json&);                 \
    }
