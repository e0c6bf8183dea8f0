#pragma once

#include <list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "reflection/HeterogenousValue.h"

// Declarations of the reflection entry points, for headers that only name them, and a macro that
// compiles them once per reflected type: declare them extern next to the type
// (TARN_EXTERN_REFLECTION(Type)) and instantiate them in one source file that includes
// reflection/Reflection.h (TARN_INSTANTIATE_REFLECTION(Type)). Users of the type then do not
// compile the walks again. Both are used at global namespace scope.
namespace tarn {

template <typename T>
heterogenous_value getProperty(const T& object, std::string_view path);
template <typename T>
bool setProperty(T& object, std::string_view path, const heterogenous_value& value);
template <typename T>
bool propertyEqual(const T& object, std::string_view path, const heterogenous_value& value);
// The property paths of an object in depth-first order, each prefixed with prefix (joined by a
// "."). With leavesOnly a property that has paths inside it is represented by those only, and list
// elements are not listed by themselves. List elements are subscripted by position, keyed-list
// elements and map entries by key; the positions and keys are those of the object's current
// content.
template <typename T>
std::list<std::string> flattenProperties(const T& object, std::string prefix = {}, bool leavesOnly = false);
template <typename T>
nlohmann::json createPropertiesJson(const T& object);
template <typename T>
void fillPropertiesFromJson(T& object, const nlohmann::json& json);

} // namespace tarn

#define TARN_REFLECTION_INSTANCES(Spec, ...)                                                                    \
    namespace tarn {                                                                                            \
    Spec template heterogenous_value getProperty<__VA_ARGS__>(const __VA_ARGS__&, std::string_view);            \
    Spec template bool setProperty<__VA_ARGS__>(__VA_ARGS__&, std::string_view, const heterogenous_value&);     \
    Spec template bool propertyEqual<__VA_ARGS__>(const __VA_ARGS__&, std::string_view,                          \
                                                  const heterogenous_value&);                                   \
    Spec template std::list<std::string> flattenProperties<__VA_ARGS__>(const __VA_ARGS__&, std::string, bool); \
    Spec template nlohmann::json createPropertiesJson<__VA_ARGS__>(const __VA_ARGS__&);                         \
    Spec template void fillPropertiesFromJson<__VA_ARGS__>(__VA_ARGS__&, const nlohmann::json&);                \
    }

#define TARN_EXTERN_REFLECTION(...) TARN_REFLECTION_INSTANCES(extern, __VA_ARGS__)
#define TARN_INSTANTIATE_REFLECTION(...) TARN_REFLECTION_INSTANCES(, __VA_ARGS__)
