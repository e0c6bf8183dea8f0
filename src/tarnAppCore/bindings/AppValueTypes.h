#pragma once

namespace tarn::app {

// Installs the application's value types (the values over the slicer's and the machine's types,
// the computed values) into the list of bindable value types, so that stored bindings, binding
// conditions and dictionary values holding them are read, written, addressed and listed. Call it
// at start-up, before any stored setting is read; calling it again changes nothing.
void installApplicationValueTypes();

} // namespace tarn::app
