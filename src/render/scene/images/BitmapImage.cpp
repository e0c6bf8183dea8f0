/*
 * Converts floating-point colours to four bytes per pixel and hands the block to the image base,
 * choosing a 1D, 2D or 3D type from the dimensions.
 */
#include "render/scene/images/BitmapImage.h"

#include <limits>
#include <new>

namespace tarn::_3d {

namespace {

std::byte channelByte(float channel)
{
    const float scaled = channel * 255.0f;
    // Written as a negated test so that NaN ends up as 0 along with negative values.
    if (!(scaled > 0.0f))
        return std::byte{0};
    if (scaled >= 255.0f)
        return std::byte{255};
    // The fraction is cut off, not rounded: 0.5 gives 127.5 and is stored as 127.
    return std::byte(static_cast<std::uint8_t>(scaled));
}

RenderImageTypeEnum bitmapType(unsigned height, unsigned depth)
{
    // Depth is tested first, so height 1 with depth 2 is still a 3D image.
    if (depth >= 2)
        return RenderImageTypeEnum::Image3d;
    if (height >= 2)
        return RenderImageTypeEnum::Image2d;
    return RenderImageTypeEnum::Image1d;
}

} // namespace

BitmapImage::BitmapImage(const DynamicArray<glm::vec4>& colours, unsigned width, unsigned height, unsigned depth)
{
    // Checked before multiplying, as the byte count must fit 32 bits.
    if (colours.size() > std::numeric_limits<std::uint32_t>::max() / 4)
        throw std::bad_array_new_length();
    const auto size = static_cast<std::uint32_t>(colours.size() * 4);
    auto block = std::make_unique<std::byte[]>(size);
    std::byte* out = block.get();
    for (const glm::vec4& colour : colours) {
        for (int channel = 0; channel < 4; ++channel)
            *out++ = channelByte(colour[channel]);
    }
    assign(width != 0 ? width : 1, height >= 2 ? height : 1, depth != 0 ? depth : 1, bitmapType(height, depth),
           RenderImageFormatEnum::R8G8B8A8Unorm, 4, std::move(block), size);
}

BitmapImage::~BitmapImage() = default;

} // namespace tarn::_3d
