/*
 * Answers size and format queries for views over an image's bytes, and flips or writes those
 * bytes. A level view reaches the image through its layer and shrinks the size by its index, while
 * a layer view reports the image's full size. Both hold raw pointers upwards, so a layer must stay
 * at its address while its levels are in use.
 */
#include "render/scene/images/ImageViews.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "render/scene/images/Image.h"
#include "render/scene/images/ImageFlip.h"

namespace tarn::_3d {

namespace {

// Shifting a 32-bit value by 32 or more is undefined, hence the guard. A 256 x 64 image at level 7
// gives 2 x 1: 64 >> 7 is 0, raised to 1.
std::uint32_t shifted(std::uint32_t value, std::uint32_t level)
{
    return std::max<std::uint32_t>(1, level < 32 ? value >> level : 0);
}

void writeBytes(std::ostream& stream, const std::byte* data, std::uint32_t size)
{
    if (size != 0)
        stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

Image* ImageLevelView::image() const
{
    return mLayer->image();
}

std::uint32_t ImageLevelView::width() const
{
    return shifted(image()->mWidth, mIndex);
}

std::uint32_t ImageLevelView::height() const
{
    return shifted(image()->mHeight, mIndex);
}

std::uint32_t ImageLevelView::depth() const
{
    return shifted(image()->mDepth, mIndex);
}

std::uint8_t ImageLevelView::components() const
{
    return image()->mComponents;
}

RenderImageFormatEnum ImageLevelView::format() const
{
    return image()->mFormat;
}

bool ImageLevelView::isCompressed() const
{
    return image()->isCompressed();
}

void ImageLevelView::flip()
{
    detail::flipLevelBytes(mData, mSize, width(), height(), depth(), format());
}

void ImageLevelView::write(std::ostream& stream) const
{
    writeBytes(stream, mData, mSize);
}

void ImageLevelView::write(std::ostream& stream, bool flip) const
{
    if (!flip) {
        write(stream);
        return;
    }
    // The flip works on a copy, so the image's own bytes stay as they are.
    std::vector<std::byte> copy(mData, mData + mSize);
    detail::flipLevelBytes(copy.data(), mSize, width(), height(), depth(), format());
    writeBytes(stream, copy.data(), mSize);
}

std::uint32_t ImageLayerView::width() const
{
    return mImage->mWidth;
}

std::uint32_t ImageLayerView::height() const
{
    return mImage->mHeight;
}

std::uint32_t ImageLayerView::depth() const
{
    return mImage->mDepth;
}

std::uint8_t ImageLayerView::components() const
{
    return mImage->mComponents;
}

RenderImageFormatEnum ImageLayerView::format() const
{
    return mImage->mFormat;
}

bool ImageLayerView::isCompressed() const
{
    return mImage->isCompressed();
}

void ImageLayerView::flip()
{
    // Goes level by level because the rows to swap depend on the level's own height.
    for (ImageLevelView& level : mLevels)
        level.flip();
}

void ImageLayerView::write(std::ostream& stream) const
{
    writeBytes(stream, mData, mSize);
}

void ImageLayerView::write(std::ostream& stream, bool flip) const
{
    // A layer without levels writes nothing here; the plain write puts out mSize bytes in one
    // piece.
    for (const ImageLevelView& level : mLevels)
        level.write(stream, flip);
}

} // namespace tarn::_3d
