#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "reflection/HeterogenousValue.h"

// Reflected classes that hold an operator program as a property (a contour rule's `operators`, an
// iterative operator's `iterativeOperation`): their path access and stored form are the generic
// ones, except that every property of type ContourOperatorList follows the rules of operator
// programs (ContourOperatorList.h). The class declares it with TARN_PROGRAM_HOLDER inside its body;
// the definitions are in ProgramHolderReflection.h, which the source files that read, write or
// store such a class include. The declaration is found for exactly that class: a class derived from
// a holder declares it again.
namespace tarn::slicer {

template <typename Holder>
heterogenous_value programHolderGetProperty(const Holder& holder, std::string_view path);
template <typename Holder>
bool programHolderSetProperty(Holder& holder, std::string_view path, const heterogenous_value& value);
template <typename Holder>
bool programHolderPropertyEqual(const Holder& holder, std::string_view path, const heterogenous_value& value);
template <typename Holder>
void programHolderFromJson(Holder& holder, const nlohmann::json& json);

} // namespace tarn::slicer

// The holder's own path access and JSON reading, found by argument-dependent lookup from every walk
// of the reflection.
#define TARN_PROGRAM_HOLDER(Class)                                                                          \
    friend ::tarn::heterogenous_value getProperty(const Class& holder, std::string_view path)                \
    {                                                                                                       \
        return ::tarn::slicer::programHolderGetProperty(holder, path);                                      \
    }                                                                                                       \
    friend bool setProperty(Class& holder, std::string_view path, const ::tarn::heterogenous_value& value)   \
    {                                                                                                       \
        return ::tarn::slicer::programHolderSetProperty(holder, path, value);                               \
    }                                                                                                       \
    friend bool propertyEqual(const Class& holder, std::string_view path, const ::tarn::heterogenous_value& value) \
    {                                                                                                       \
        return ::tarn::slicer::programHolderPropertyEqual(holder, path, value);                             \
    }                                                                                                       \
    friend void fillPropertiesFromJson(Class& holder, const nlohmann::json& json)                           \
    {                                                                                                       \
        ::tarn::slicer::programHolderFromJson(holder, json);                                                \
    }
