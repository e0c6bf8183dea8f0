#pragma once

#include <tuple>

#include "slicer/paths/PolyId.h"
#include "slicer/paths/SequenceId.h"

namespace tarn::slicer {

// A polygon id within a layer sequence: the key of the thickness maps of addressers and contour
// evaluators. Ordered by the sequence id, then the polygon role, then the type index; names take
// no part.
struct SeqPolyId {
    SequenceId sequenceId;
    PolyId polyId;

    friend bool operator<(const SeqPolyId& a, const SeqPolyId& b)
    {
        if (a.sequenceId < b.sequenceId)
            return true;
        if (b.sequenceId < a.sequenceId)
            return false;
        return std::make_tuple(static_cast<int>(a.polyId.role()), a.polyId.typeIndex())
               < std::make_tuple(static_cast<int>(b.polyId.role()), b.polyId.typeIndex());
    }
};

} // namespace tarn::slicer
