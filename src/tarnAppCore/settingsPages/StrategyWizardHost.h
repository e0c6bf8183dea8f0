#pragma once

#include "tarnAppCore/overridesEditor/OverridesListModel.h"

namespace tarn::app {

class SequenceIdHandler;
class TooltipHandler;

// What the strategy wizard's pages reach of the application: the strategy registry (the new
// name is checked against its strategies), the tooltip panel's handler and what an overrides list
// reads. None of it is owned; a null registry accepts every well-formed name, a null tooltip
// handler shows nothing.
struct StrategyWizardHost {
    SequenceIdHandler* strategies = nullptr;
    TooltipHandler* tooltips = nullptr;
    OverridesEditorContext overridesContext;
};

} // namespace tarn::app
