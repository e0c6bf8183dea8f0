#pragma once

// Stands in for the factory strategy's seeding of the polygon type-name table until that function
// is available here; the factory-settings generation calls it as its first step. Once the factory
// strategy provides it, this file goes and its callers call that function instead.
namespace tarn::app::pending {

// Puts the area-type names, in their enumeration order, at the front of the process-wide polygon
// type-name table: entered into an empty table; a table that already begins with them is left as
// it is. A table that other names entered first cannot be reordered without changing indices
// handed out already: it is left alone, the failure is logged and the answer is false.
bool seedPolygonTypeTable();

} // namespace tarn::app::pending
