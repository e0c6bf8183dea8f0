#pragma once

#include "reflection/EnumNames.h"

namespace tarn::slicer {

// How freely the tool-path planner may order and reverse the elements that one node of its tree
// holds.
enum class DrawingOrder : int {
    Fixed = 0,
    FreelyRevertible = 1,
    FixedReverted = 2,
    Optimizable = 3,
    Circulatable = 4,
};

TARN_ENUM_NAMES(DrawingOrder,
    {DrawingOrder::Optimizable, "Optimizable"},
    {DrawingOrder::Fixed, "Fixed"},
    {DrawingOrder::FreelyRevertible, "FreelyRevertible"},
    {DrawingOrder::FixedReverted, "FixedReverted"},
    {DrawingOrder::Circulatable, "Circulatable"})

} // namespace tarn::slicer
