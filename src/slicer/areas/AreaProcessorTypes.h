#pragma once

namespace tarn::slicer {

// Registers the twelve area processor classes with the processor lists (lookup order: a class
// before the classes it derives from, each under its class name) and the values over the
// processors and their enumerations with the application's value types. Call it at start-up,
// before strategies are read, written or copied; calling it again does nothing.
void installAreaProcessingTypes();

} // namespace tarn::slicer
