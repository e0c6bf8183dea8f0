#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"

namespace tarn::app {

// Takes the polygon type names of the previous run from the application settings document ("appSettings"
// object): names the process-wide type table lacks are appended in their stored order, so that the
// numbering of new types stays that of the previous run; the names the table holds (those the default
// strategies seeded) keep their positions. A missing, empty or unreadable list leaves the table as it
// is (logged). Returns the table's names afterwards.
DynamicArray<std::string> restorePolygonTypeNames(const nlohmann::json& appSettings);

} // namespace tarn::app
