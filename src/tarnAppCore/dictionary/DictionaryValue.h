#pragma once

#include "reflection/TarnValue.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

namespace tarn::app {

// A bindable value at a path inside a parameter dictionary, such as
// "dictionary[layerParams.areaDrawingGroups].visible": a binding can target it like any parameter.
// Its object type is "SlicerParameterDictionary".
using DictionaryValue = TarnValue<SlicerParameterDictionary>;

} // namespace tarn::app

extern template class tarn::TarnValue<tarn::app::SlicerParameterDictionary>;
