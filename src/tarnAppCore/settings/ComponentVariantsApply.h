#pragma once

#include <string>

#include "slicer/machine/ComponentTemplates.h"

namespace tarn::app {

// Applies the variant of a template whose variantId() is the given id (the first in list order):
// an extruder gets the variant's nozzle diameter, a filament its colour code and colour (not its
// EAN or product id), and out's Id becomes the template's Id, "/" and the variant id. Nothing else
// of out changes: the caller has copied the template into out beforehand. False, with out
// untouched, when the template has no such variant.
bool applyExtruderVariant(const std::string& variantId, const slicer::ExtruderTemplate<float>& source,
                          slicer::Extruder<float>& out);
bool applyFilamentVariant(const std::string& variantId, const slicer::FilamentTemplate<float>& source,
                          slicer::Filament<float>& out);

} // namespace tarn::app
