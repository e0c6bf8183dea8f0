/*
 * Changes single hide bits and the section plane of the G-code block. The bit methods work on a
 * copy of the mask and store it whole through setSegHideMask(), so these changes too go through
 * setItem().
 */
#include "render/scene/params/GCodePassParams.h"

#include "core/Assert.h"

namespace tarn::_3d {

namespace {

glm::uvec2 withBit(glm::uvec2 mask, unsigned char bit, bool set)
{
    // Bit 40 selects y and, as 40 % 32 = 8, the flag 256 there.
    unsigned int& word = bit >= 32 && bit < 64 ? mask.y : mask.x;
    const unsigned int flag = 1u << (bit % 32);
    word = set ? (word | flag) : (word & ~flag);
    return mask;
}

} // namespace

void GCodePassParams::setHideBit(unsigned char bit)
{
    TARN_ASSERT(bit < 64, "Trying to hide invalid gcode type mask bit");
    setSegHideMask(withBit(mSegHideMask, bit, true));
}

void GCodePassParams::clearHideBit(unsigned char bit)
{
    TARN_ASSERT(bit < 64, "Trying to unhide invalid gcode type mask bit");
    setSegHideMask(withBit(mSegHideMask, bit, false));
}

void GCodePassParams::setSectionPlane(const glm::vec3& normal, float distance)
{
    setItem("SectionEnabled", true);
    setItem("SectionNormal", normal);
    setItem("SectionDistance", distance);
}

} // namespace tarn::_3d
