#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "reflection/EnumNames.h"
#include "reflection/Property.h"

namespace tarn::slicer {

// A height interval of the slicing engine: the span of a layer, the thickness span of an area, or
// the band of heights in which a condition or an addresser applies. The default range is empty
// (bottom at the largest float, top at its negative); nothing forces bottom <= top.
template <typename T>
struct HeightRange {
    // Which ends of a range count as inside, as a set of bits. Each bit has a name for "set" and a
    // name for "not set" (0); Regular, Inverted, Partial and Full name common combinations.
    enum ContainmentType : int {
        BottomIncluded = 1,
        BottomExcluded = 0,
        TopIncluded = 2,
        TopExcluded = 0,
        BottomFullContainment = 0,
        // In a range test, the tested range's top is compared with the bottom end.
        BottomPartialContainment = 4,
        TopFullContainment = 0,
        // In a range test, the tested range's bottom is compared with the top end.
        TopPartialContainment = 8,
        Regular = 2,
        Inverted = 1,
        Partial = 12,
        Full = 3,
    };

    TARN_ENUM_NAMES_IN_CLASS(ContainmentType,
        {BottomIncluded, "BottomIncluded"},
        {BottomExcluded, "BottomExcluded"},
        {TopIncluded, "TopIncluded"},
        {TopExcluded, "TopExcluded"},
        {BottomFullContainment, "BottomFullContainment"},
        {BottomPartialContainment, "BottomPartialContainment"},
        {TopFullContainment, "TopFullContainment"},
        {TopPartialContainment, "TopPartialContainment"},
        {Regular, "Regular"},
        {Inverted, "Inverted"},
        {Partial, "Partial"},
        {Full, "Full"})

    T bottom = std::numeric_limits<T>::max();
    T top = std::numeric_limits<T>::lowest();

    HeightRange() = default;
    // Stored as given, without reordering.
    HeightRange(T bottomHeight, T topHeight) : bottom(bottomHeight), top(topHeight) {}

    bool isValid() const { return bottom <= top; }
    // NaN for an invalid range.
    T thickness() const { return isValid() ? top - bottom : std::numeric_limits<T>::quiet_NaN(); }
    T middle() const { return isValid() ? (top + bottom) * T(0.5) : std::numeric_limits<T>::quiet_NaN(); }

    // Whether the height lies strictly inside, or on an end that the containment includes.
    bool contains(T height, ContainmentType containment) const
    {
        return ((containment & BottomIncluded) != 0 && height == bottom)
               || ((containment & TopIncluded) != 0 && height == top) || (bottom < height && height < top);
    }

    // Whether the other range lies inside this one. The partial bits compare the other range's
    // opposite end, so that an overlap is enough.
    bool contains(const HeightRange& other, ContainmentType containment) const
    {
        const T lower = (containment & BottomPartialContainment) != 0 ? other.top : other.bottom;
        const T upper = (containment & TopPartialContainment) != 0 ? other.bottom : other.top;
        const bool bottomPasses = (containment & BottomIncluded) != 0 ? lower >= bottom : lower > bottom;
        const bool topPasses = (containment & TopIncluded) != 0 ? upper <= top : upper < top;
        return bottomPasses && topPasses;
    }

    // "bottom-top", each with four decimals in fixed notation: "0.2000-0.4000".
    std::string to_string() const;

    friend bool operator==(const HeightRange& a, const HeightRange& b) { return a.bottom == b.bottom && a.top == b.top; }

    // Key order of the layer maps: by top, then by bottom.
    friend bool operator<(const HeightRange& a, const HeightRange& b)
    {
        return a.top < b.top || (!(b.top < a.top) && a.bottom < b.bottom);
    }

    TARN_PROPERTIES(HeightRange,
        TARN_PROP(bottom),
        TARN_PROP(top))
};

extern template struct HeightRange<float>;

} // namespace tarn::slicer
