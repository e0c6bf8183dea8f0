/*
 * Keeps an image's description, its one pixel block and the views into that block in step. New
 * pixels come in through assign or load; both clear the image, store the description and the
 * block, point the inherited span at it and have makeViews cut it into layers. The size sums work
 * from the stored format and components, so these must be set before byteCount is asked. Neither
 * assign nor load calls update().
 */
#include "render/scene/images/Image.h"

#include <algorithm>
#include <limits>
#include <ostream>

#include "core/Assert.h"
#include "render/scene/images/ImageFlip.h"

namespace tarn::_3d {

namespace {

constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();

// An overflow gives the largest value rather than a wrapped small one, so that a comparison with a
// limit still refuses it. A saturated factor stays saturated unless the other one is 0.
std::uint64_t times(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? saturated : product;
}

std::uint64_t plus(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? saturated : sum;
}

// A 32-bit value must not be shifted by 32 or more, so such levels count as 0 before the lower
// bound applies: 256 at level 3 gives 32, 5 at level 3 gives 0 and so 1.
std::uint32_t atLevel(std::uint32_t value, std::uint32_t level)
{
    return std::max<std::uint32_t>(1, level < 32 ? value >> level : 0);
}

} // namespace

Image::Image() = default;

// When load throws, the constructor does not finish, so ~Image does not run and destroyed is not
// emitted.
Image::Image(const std::string& path, bool flip)
{
    load(path, flip);
}

Image::Image(std::istream& stream, bool flip)
{
    load(stream, flip);
}

Image::~Image()
{
    clear();
    // Listeners get an image that is already empty and for which shared_from_this() no longer
    // works; the pointer serves to identify it.
    mDestroyed(this);
}

// After a load that failed past the header the sizes are still set; the undefined format and the
// zero components then make the image invalid.
bool Image::isValid() const
{
    return mWidth != 0 && mHeight != 0 && mDepth != 0 && mComponents != 0
        && mFormat != RenderImageFormatEnum::Undefined;
}

std::uint32_t Image::width() const
{
    TARN_ASSERT(isValid(), "");
    return mWidth;
}

std::uint32_t Image::height() const
{
    TARN_ASSERT(isValid(), "");
    return mHeight;
}

std::uint32_t Image::depth() const
{
    TARN_ASSERT(isValid(), "");
    return mDepth;
}

bool Image::isCompressed() const
{
    return detail::isCompressedFormat(mFormat);
}

bool Image::isDwordAligned() const
{
    TARN_ASSERT(isValid(), "");
    return (std::uint64_t(mWidth) * mComponents) % 4 == 0;
}

std::uint32_t Image::mipCount() const
{
    if (!TARN_ASSERT(!mLayers.empty(), ""))
        return 0;
    return mLayers[0].mipCount();
}

ImageLevelView* Image::level(std::uint32_t i)
{
    return const_cast<ImageLevelView*>(static_cast<const Image*>(this)->level(i));
}

const ImageLevelView* Image::level(std::uint32_t i) const
{
    TARN_ASSERT(isValid(), "");
    if (!TARN_ASSERT(!mLayers.empty(), ""))
        return nullptr;
    if (!TARN_ASSERT(i < mLayers[0].mipCount(), ""))
        return nullptr;
    return &mLayers[0].mLevels[i];
}

ImageLayerView* Image::layer(std::uint32_t i)
{
    return const_cast<ImageLayerView*>(static_cast<const Image*>(this)->layer(i));
}

const ImageLayerView* Image::layer(std::uint32_t i) const
{
    TARN_ASSERT(isValid(), "");
    if (!TARN_ASSERT(i < mLayers.size(), ""))
        return nullptr;
    return &mLayers[i];
}

std::uint32_t Image::blockSize(RenderImageFormatEnum format)
{
    return detail::compressedBlockSize(format);
}

std::uint64_t Image::sizeDXTC(std::uint32_t width, std::uint32_t height) const
{
    // Partly covered 4 x 4 blocks count whole: 10 x 6 pixels take 3 x 2 blocks, 48 bytes at 8
    // bytes a block. Widening before adding 3 keeps sizes near the 32-bit limit from wrapping.
    const std::uint64_t blocks = times((std::uint64_t(width) + 3) / 4, (std::uint64_t(height) + 3) / 4);
    return times(blocks, blockSize(mFormat));
}

std::uint64_t Image::sizeRGB(std::uint32_t width, std::uint32_t height) const
{
    return times(times(width, height), mComponents);
}

std::uint64_t Image::byteCount(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels,
                               std::uint32_t layers) const
{
    width = std::max<std::uint32_t>(1, width);
    height = std::max<std::uint32_t>(1, height);
    depth = std::max<std::uint32_t>(1, depth);
    levels = std::max<std::uint32_t>(1, levels);
    layers = std::max<std::uint32_t>(1, layers);
    std::uint64_t layerBytes = 0;
    for (std::uint32_t l = 0; l < levels && layerBytes != saturated; ++l) {
        const std::uint32_t w = atLevel(width, l);
        const std::uint32_t h = atLevel(height, l);
        const std::uint64_t levelBytes = isCompressed() ? sizeDXTC(w, h) : sizeRGB(w, h);
        layerBytes = plus(layerBytes, times(levelBytes, atLevel(depth, l)));
    }
    return times(layerBytes, layers);
}

void Image::update()
{
    mChanged(this);
}

void Image::clear()
{
    mWidth = 0;
    mHeight = 0;
    mDepth = 0;
    mFormat = RenderImageFormatEnum::Undefined;
    mComponents = 0;
    mType = RenderImageTypeEnum::Image2d;
    // The views go before the block they point into. The sampler settings and the listeners of the
    // signals are kept.
    mLayers.clear();
    mBlock.reset();
    setData(nullptr, 0);
}

void Image::makeViews(std::uint32_t layers, std::uint32_t levelSize)
{
    mLayers.clear();
    // Reserved: the level views point at their layer views, which must not move.
    mLayers.reserve(layers);
    for (std::uint32_t i = 0; i < layers; ++i) {
        // The offset is worked out in std::size_t, not in 32 bits. With 1024 bytes a layer, layer
        // 2 starts at byte 2048.
        std::byte* start = mData + std::size_t(i) * levelSize;
        ImageLayerView& layer = mLayers.emplace_back(this, i);
        layer.setData(start, levelSize);
        ImageLevelView& level = layer.mLevels.emplace_back(&layer, 0);
        level.setData(start, levelSize);
    }
}

void Image::assign(std::uint32_t width, std::uint32_t height, std::uint32_t depth, RenderImageTypeEnum type,
                   RenderImageFormatEnum format, std::uint8_t components, std::unique_ptr<std::byte[]> block,
                   std::uint32_t size)
{
    clear();
    mWidth = width;
    mHeight = height;
    mDepth = depth;
    mType = type;
    mFormat = format;
    mComponents = components;
    mBlock = std::move(block);
    // makeViews cuts up mData, so the span has to be set first.
    setData(mBlock.get(), size);
    makeViews(1, size);
}

void Image::flip()
{
    for (ImageLayerView& layer : mLayers)
        layer.flip();
}

void Image::write(std::ostream& stream) const
{
    if (mSize != 0)
        stream.write(reinterpret_cast<const char*>(mData), static_cast<std::streamsize>(mSize));
}

void Image::write(std::ostream& stream, bool flip) const
{
    if (!flip) {
        write(stream);
        return;
    }
    for (const ImageLayerView& layer : mLayers)
        layer.write(stream, true);
}

} // namespace tarn::_3d
