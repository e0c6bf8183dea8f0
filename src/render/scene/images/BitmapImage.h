#pragma once

#include <glm/vec4.hpp>

#include "core/DynamicArray.h"
#include "render/scene/images/Image.h"

namespace tarn::_3d {

// An image made in memory from a list of colours: four 8-bit channels (red, green, blue, alpha;
// format 37) per colour, in list order, as one layer with one level. The G-code preview's colour
// ramp is one: 256 colours as a 256 x 1 x 1 image.
class BitmapImage : public Image {
public:
    // Width and depth 0 count as 1, a height below 2 as 1. The type follows the raw arguments:
    // three-dimensional for a depth of 2 or more, else two-dimensional for a height of 2 or more,
    // else one-dimensional. Each channel becomes channel x 255 truncated, within 0..255 (NaN gives
    // 0). The number of colours is the caller's to match with the size.
    BitmapImage(const DynamicArray<glm::vec4>& colours, unsigned width, unsigned height, unsigned depth);
    ~BitmapImage() override;
};

} // namespace tarn::_3d
