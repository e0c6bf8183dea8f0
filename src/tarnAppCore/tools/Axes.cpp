/*
 * Turns a set of axes into a direction by scaling the sum of their basis vectors to length one.
 */
#include "tarnAppCore/tools/Axes.h"

#include <cmath>

namespace tarn::app {

glm::vec3 toVector3(Axes axes)
{
    const glm::vec3 bits(hasAxis(axes, Axes::X) ? 1.0f : 0.0f, hasAxis(axes, Axes::Y) ? 1.0f : 0.0f,
                         hasAxis(axes, Axes::Z) ? 1.0f : 0.0f);
    const float sum = bits.x + bits.y + bits.z;
    if (sum == 0.0f)
        return glm::vec3(0.0f);
    return bits * (1.0f / std::sqrt(sum));
}

} // namespace tarn::app
