#pragma once

#include "reflection/Property.h"
#include "slicer/machine/StaticScript.h"

namespace tarn::slicer {

// The ten user G-code scripts of a parameter set, each inserted at a fixed place of the output.
// Header-only, so that the parameter set can hold it without linking the machine components.
struct GcodeScripts {
    StaticScript gcodeStart;     // in the header
    StaticScript gcodeEnd;       // in the footer
    StaticScript printerStart;   // in the header
    StaticScript printerEnd;     // in the footer
    StaticScript layerStart;     // at the start of each layer
    StaticScript layerEnd;       // at the end of each layer
    StaticScript areaTypeStart;  // where an area type begins
    StaticScript areaTypeEnd;    // where an area type ends
    StaticScript headChangeFrom; // at a change of head, before the new head is selected
    StaticScript headChangeTo;   // at a change of head, after the new head is selected

    TARN_PROPERTIES(GcodeScripts,
        TARN_PROP(gcodeStart),
        TARN_PROP(gcodeEnd),
        TARN_PROP(printerStart),
        TARN_PROP(printerEnd),
        TARN_PROP(layerStart),
        TARN_PROP(layerEnd),
        TARN_PROP(areaTypeStart),
        TARN_PROP(areaTypeEnd),
        TARN_PROP(headChangeFrom),
        TARN_PROP(headChangeTo))
};

} // namespace tarn::slicer
