#pragma once

#include "render/scene/Transform.h"

namespace tarn::_3d {

// All twelve numbers equal, value by value: a NaN on either side is a difference, so a transform
// holding one always counts as changed.
template <typename T>
bool sameTransform(const Transform<T>& a, const Transform<T>& b)
{
    const auto& ma = a.rotationAndScale();
    const auto& mb = b.rotationAndScale();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            if (!(ma[column][row] == mb[column][row]))
                return false;
    for (int i = 0; i < 3; ++i)
        if (!(a.translation()[i] == b.translation()[i]))
            return false;
    return true;
}

} // namespace tarn::_3d
