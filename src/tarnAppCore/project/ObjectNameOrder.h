#pragma once

#include <string_view>

namespace tarn::app {

// Names in the order a person reads them: character by character, but a run of digits in both
// names at one place compares by the number it writes, so that "Box (2)" comes before "Box (10)".
// Names that read as one number alike ("Box (01)", "Box (1)") follow their bytes. Characters
// compare by their bytes; a name before every longer name it begins.
bool nameComesBefore(std::string_view a, std::string_view b);

} // namespace tarn::app
