#pragma once

// The bindable values: path values, linear values, constants, typed values and the registry of
// value classes that polymorphic value properties are read and written through.
#include "reflection/TarnConstValue.h"
#include "reflection/TarnLinearValue.h"
#include "reflection/TarnValue.h"
#include "reflection/TarnValueBase.h"
#include "reflection/TarnValueInheritance.h"
