#pragma once

#include <nlohmann/json.hpp>

#include "tarnAppCore/settings/versioning/ConversionCondition.h"

// How the version steps write their conditions.
namespace tarn::app::stepConditions {

// Applies to every target.
inline ConversionCondition none()
{
    return ConversionCondition{};
}

// Applies to the entries that meet the conditions.
inline ConversionCondition onEntry(nlohmann::json conditions)
{
    return ConversionCondition{std::move(conditions), nlohmann::json()};
}

// Applies to the targets that meet the conditions.
inline ConversionCondition onTarget(nlohmann::json conditions)
{
    return ConversionCondition{nlohmann::json(), std::move(conditions)};
}

} // namespace tarn::app::stepConditions
