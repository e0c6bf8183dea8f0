#pragma once

#include "geometry/EnumFlags.h"

// The bit operations of the parameter enumerations that are sets of bits; an enumeration opts in
// by specialising tarn::enumFlags::isFlagEnum next to its declaration.
namespace tarn::slicer {

using enumFlags::hasAll;
using enumFlags::hasAny;
using enumFlags::operator&;
using enumFlags::operator|;

} // namespace tarn::slicer
