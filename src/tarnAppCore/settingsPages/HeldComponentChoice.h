#pragma once

#include <string>

namespace tarn::app {

class ChoicesPropertyItem;

// Shows in a component selector the entry a printer's component was taken from, as its current and
// default choice. A head keeps its own copy of its filament: when no entry has that name any more
// (the entry was deleted) the selector shows no choice rather than one the head does not hold.
void showHeldComponent(ChoicesPropertyItem& selector, const std::string& instanceId);

} // namespace tarn::app
