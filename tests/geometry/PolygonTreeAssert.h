#pragma once

#include <string>

#include <gtest/gtest.h>

#include "geometry/Polygon2D.h"

namespace tarn::test {

// The same tree of the same outlines, point for point, with the same properties and closure; the
// failure names the first polygon that differs by its child indices from the root.
template <typename T>
::testing::AssertionResult samePolygonTree(const slicer::Polygon2D<T>& a, const slicer::Polygon2D<T>& b,
                                           const std::string& where = "root")
{
    if (a.isContour != b.isContour || a.contour.size() != b.contour.size() || a.children.size() != b.children.size()
        || a.contour.propertyFlags() != b.contour.propertyFlags() || a.contour.closed() != b.contour.closed())
        return ::testing::AssertionFailure() << where << ": " << a.contour.size() << " points and "
                                             << a.children.size() << " children against " << b.contour.size()
                                             << " and " << b.children.size();
    for (int i = 0; i < static_cast<int>(a.contour.size()); ++i) {
        if (a.contour.pos(i) != b.contour.pos(i))
            return ::testing::AssertionFailure() << where << ": point " << i << " differs";
    }
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        const auto nested = samePolygonTree(*a.children[i], *b.children[i], where + "/" + std::to_string(i));
        if (!nested)
            return nested;
    }
    return ::testing::AssertionSuccess();
}

} // namespace tarn::test
