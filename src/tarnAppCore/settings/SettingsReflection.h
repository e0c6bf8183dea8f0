#pragma once

#include "reflection/ReflectionInstances.h"

// The reflection entry points of a settings document type whose JSON reading is its own (a member
// that does not read keeps its value and is logged, instead of failing the whole document): the
// reading is an explicit specialization of fillPropertiesFromJson defined by the type's source
// file; the other entry points are the generic ones, declared extern next to the type
// (TARN_EXTERN_SETTINGS_DOCUMENT) and compiled once (TARN_INSTANTIATE_SETTINGS_DOCUMENT, which needs
// reflection/Reflection.h). Used at global namespace scope.
#define TARN_SETTINGS_DOCUMENT_INSTANCES(Spec, ...)                                                             \
    namespace tarn {                                                                                            \
    template <>                                                                                                 \
    void fillPropertiesFromJson<__VA_ARGS__>(__VA_ARGS__&, const nlohmann::json&);                              \
    Spec template heterogenous_value getProperty<__VA_ARGS__>(const __VA_ARGS__&, std::string_view);            \
    Spec template bool setProperty<__VA_ARGS__>(__VA_ARGS__&, std::string_view, const heterogenous_value&);     \
    Spec template bool propertyEqual<__VA_ARGS__>(const __VA_ARGS__&, std::string_view,                          \
                                                  const heterogenous_value&);                                   \
    Spec template std::list<std::string> flattenProperties<__VA_ARGS__>(const __VA_ARGS__&, std::string, bool); \
    Spec template nlohmann::json createPropertiesJson<__VA_ARGS__>(const __VA_ARGS__&);                         \
    }

#define TARN_EXTERN_SETTINGS_DOCUMENT(...) TARN_SETTINGS_DOCUMENT_INSTANCES(extern, __VA_ARGS__)
#define TARN_INSTANTIATE_SETTINGS_DOCUMENT(...) TARN_SETTINGS_DOCUMENT_INSTANCES(, __VA_ARGS__)
