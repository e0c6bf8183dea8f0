/*
 * Routes path access and JSON loading of an iterative operator: what concerns its sub-program goes
 * to the operator list functions, the rest to the generic reflection. The three path functions
 * make the same name test and hand the path on whole, with the property name still in front. JSON
 * loading works key by key on the members instead.
 */
#pragma once

// The path access and stored form of iterative operators: the generic walks, except that the
// sub-program follows the rules of operator programs (ContourOperatorList.h).

#include <nlohmann/json.hpp>

#include "reflection/PathText.h"
#include "reflection/PropertyAccess.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyJson.h"
#include "slicer/contours/ContourOperatorList.h"
#include "slicer/contours/IterativeContourOperator.h"

namespace tarn::slicer {

namespace detail {

// Must stay spelled like the member's property name: the path tests and the JSON key both use it,
// and with another spelling sub-program paths would fall through to the generic walk.
inline constexpr std::string_view iterativeProgramName = "iterativeOperation";

} // namespace detail

template <typename Iterative>
heterogenous_value iterativeGetProperty(const Iterative& op, std::string_view path)
{
    if (tarn::detail::nameMatches(path, detail::iterativeProgramName))
        return getOperatorListProperty(op.iterativeOperation, path);
    return tarn::detail::getReflected(op, path);
}

template <typename Iterative>
bool iterativeSetProperty(Iterative& op, std::string_view path, const heterogenous_value& value)
{
    if (tarn::detail::nameMatches(path, detail::iterativeProgramName))
        return setOperatorListProperty(op.iterativeOperation, path, value);
    return tarn::detail::setReflected(op, path, value);
}

template <typename Iterative>
bool iterativePropertyEqual(const Iterative& op, std::string_view path, const heterogenous_value& value)
{
    if (tarn::detail::nameMatches(path, detail::iterativeProgramName))
        return operatorListPropertyEqual(op.iterativeOperation, path, value);
    return tarn::detail::equalReflected(op, path, value);
}

// The keys in their reflection order; absent keys keep their values.
template <typename Iterative>
void iterativeFromJson(Iterative& op, const nlohmann::json& json)
{
    // A value that is not an object leaves the operator as it was, without an error. With
    // {"usedOperands": 2} only that member changes.
    if (!json.is_object())
        return;
    using tarn::fillPropertiesFromJson;
    // The call is unqualified so that an addresser class with its own fillPropertiesFromJson is
    // read by that one.
    if (const auto it = json.find("rangeAddresser"); it != json.end())
        fillPropertiesFromJson(op.rangeAddresser, *it);
    if (const auto it = json.find("firstOperandRole"); it != json.end())
        tarn::fromJson(*it, op.firstOperandRole);
    if (const auto it = json.find(std::string(detail::iterativeProgramName)); it != json.end())
        readOperatorList(op.iterativeOperation, *it, detail::iterativeProgramName);
    if (const auto it = json.find("usedOperands"); it != json.end())
        op.usedOperands = tarn::detail::readInteger<int>(*it);
}

} // namespace tarn::slicer
