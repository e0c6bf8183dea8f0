#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "render/device/RenderFormats.h"

namespace tarn::_3d {

// The common face of an image and of its layer and level views: a span of bytes (owned by the
// image, never by this base) with the size, format and type queries of the image it belongs to.
class ImageBase {
public:
    virtual ~ImageBase() = default;

    // Turns the pixels upside down in place.
    virtual void flip() = 0;
    // Writes the bytes as they are.
    virtual void write(std::ostream& stream) const = 0;
    // Writes the bytes upside down when flip is set, leaving them unchanged.
    virtual void write(std::ostream& stream, bool flip) const = 0;
    virtual std::uint32_t index() const = 0;
    virtual std::uint32_t width() const = 0;
    virtual std::uint32_t height() const = 0;
    virtual std::uint32_t depth() const = 0;
    virtual std::uint8_t components() const = 0;
    virtual RenderImageFormatEnum format() const = 0;
    virtual bool isCompressed() const = 0;

    std::byte* data() { return mData; }
    const std::byte* data() const { return mData; }
    std::uint32_t size() const { return mSize; }
    void setData(std::byte* data, std::uint32_t size)
    {
        mData = data;
        mSize = size;
    }

protected:
    ImageBase() = default;
    ImageBase(const ImageBase&) = default;
    ImageBase& operator=(const ImageBase&) = default;

    std::byte* mData = nullptr;
    std::uint32_t mSize = 0;
};

} // namespace tarn::_3d
