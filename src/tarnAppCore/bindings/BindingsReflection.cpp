// The reflection entry points of a binding, compiled once here.
#include "reflection/Reflection.h"
#include "tarnAppCore/bindings/TarnBinding.h"

TARN_INSTANTIATE_REFLECTION(tarn::TarnBinding)
