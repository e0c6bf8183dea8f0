#pragma once

#include "geometry/Path2D.h"

namespace tarn::slicer {

// Makes sure the path carries point and segment widths before a processor writes them (paths
// that come without them gain both, at 0).
template <typename T>
inline void requestWidths(Path2D<T>& path)
{
    const PathPropType both = PathPropType::Width | PathPropType::SegmentWidth;
    if (!path.hasProperty(both))
        path.requestProperties(both);
}

} // namespace tarn::slicer
