/*
 * Answers which space a tray's printer can print in, over all heads or for one head, from boxes
 * that were computed beforehand.
 */
#include "tarnAppCore/trays/PrinterDisplayParams.h"

#include <glm/common.hpp>

#include "core/Assert.h"

namespace tarn::app {

AABBox3T<float> zeroBox()
{
    AABBox3T<float> box;
    box.min = glm::vec3(0.0f);
    box.max = glm::vec3(0.0f);
    return box;
}

AABBox3T<float> PrinterDisplayParams::printableVolume() const
{
    if (heads.empty()) {
        TARN_ASSERT_TEXT(false, "false", "Invalid toolheads");
        return bedBox;
    }
    AABBox3T<float> all;
    for (const HeadVolumeDescriptor& head : heads) {
        const AABBox3T<float>& box = head.printableBox;
        // Both corners enter both bounds, so an inverted box still counts with its extent: x from
        // 120 to 110 widens the result to cover 110..120.
        all.min = glm::min(all.min, glm::min(box.min, box.max));
        all.max = glm::max(all.max, glm::max(box.min, box.max));
    }
    return all;
}

AABBox3T<float> PrinterDisplayParams::printableVolume(int head) const
{
    if (head < 0)
        return printableVolume();
    if (static_cast<std::size_t>(head) < heads.size())
        return heads[static_cast<std::size_t>(head)].printableBox;
    return zeroBox();
}

} // namespace tarn::app
