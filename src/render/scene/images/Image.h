#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/Signal.h"
#include "render/device/RenderImage.h"
#include "render/device/RenderSampler.h"
#include "render/scene/Node.h"
#include "render/scene/images/ImageViews.h"

namespace tarn::_3d {

// The texture of the 3D view: pixel data with its size, format and type, one layer view per array
// layer or cube face, each with one level view per mip level, and the sampler it is drawn with.
// The pixels are one block owned by the image, layer after layer, each layer's levels from level 0
// down. Images are read from and written to DDS files (uncompressed 8, 24 and 32 bits, DXT1, DXT3
// and DXT5, cube maps; one mip level). Made and changed on the GUI thread; whoever changes the
// pixels calls update().
class Image : public ImageBase, public Node, public std::enable_shared_from_this<Image> {
public:
    using ImageSignal = Signal<void(Image*)>;

    // Empty: not valid.
    Image();
    Image(const std::string& path, bool flip);
    Image(std::istream& stream, bool flip);
    // The views point into the image's own block: images are shared, never copied.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    // Clears the image, then emits destroyed.
    ~Image() override;

    // Throws std::runtime_error "the file cannot be opened" when the file cannot be read.
    void load(const std::string& path, bool flip);
    // Reads a DDS image, upside down when flip is set. Failures throw std::runtime_error and leave
    // the image without pixels and views (not valid): "not a DDS file", "unknown texture
    // compression '<fourCC>'", "unknow texture format", "Mip-maps in loaded images not supported.",
    // and "truncated DDS file" when the stream ends before the header or the pixels do, or when
    // the header announces more pixel bytes than a 32-bit size holds. The stream need not seek.
    void load(std::istream& stream, bool flip);
    // Writes a DDS file beside the path and moves it into place; std::runtime_error "the file
    // cannot be created" when that fails.
    void save(const std::string& path, bool flip) const;
    // Writes a DDS image; with flip every level upside down (the image is left unchanged).
    void save(std::ostream& stream, bool flip) const;

    void flip() override;
    void write(std::ostream& stream) const override;
    void write(std::ostream& stream, bool flip) const override;
    std::uint32_t index() const override { return 0; }
    // The size; an invalid image logs a failed check first.
    std::uint32_t width() const override;
    std::uint32_t height() const override;
    std::uint32_t depth() const override;
    std::uint8_t components() const override { return mComponents; }
    RenderImageFormatEnum format() const override { return mFormat; }
    bool isCompressed() const override;

    RenderImageTypeEnum type() const { return mType; }
    // Width, height, depth, components and format all non-zero.
    bool isValid() const;
    // Whether a row of width x components bytes is a multiple of 4.
    bool isDwordAligned() const;
    // The levels of layer 0.
    std::uint32_t mipCount() const;
    std::uint32_t layerCount() const { return static_cast<std::uint32_t>(mLayers.size()); }
    // Level i of layer 0, or null (with a failed check) out of range.
    ImageLevelView* level(std::uint32_t i);
    const ImageLevelView* level(std::uint32_t i) const;
    // Layer i, or null (with a failed check) out of range.
    ImageLayerView* layer(std::uint32_t i);
    const ImageLayerView* layer(std::uint32_t i) const;

    // The bytes of the whole block for this image's format: per layer, per level l, the bytes of
    // one level at max(1, size >> l), times max(1, depth >> l); every argument 0 counts as 1.
    // Saturates at the largest 64-bit value.
    std::uint64_t byteCount(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels,
                            std::uint32_t layers) const;
    // The bytes of one compressed or uncompressed level (one slice) of this image's format.
    std::uint64_t sizeDXTC(std::uint32_t width, std::uint32_t height) const;
    std::uint64_t sizeRGB(std::uint32_t width, std::uint32_t height) const;

    // Emits changed: the renderer then uploads the image again.
    void update();
    // No size, format or pixels; two-dimensional.
    void clear();

    const std::string& samplerName() const { return mSamplerName; }
    void setSamplerName(const std::string& name) { mSamplerName = name; }
    // Its mip level count is that of the device image too.
    RenderSamplerDesc& samplerDesc() { return mSamplerDesc; }
    const RenderSamplerDesc& samplerDesc() const { return mSamplerDesc; }

    ImageSignal& changed() { return mChanged; }
    ImageSignal& destroyed() { return mDestroyed; }

    // Bytes per block of a compressed format (8 or 16), 0 for the others.
    static std::uint32_t blockSize(RenderImageFormatEnum format);

protected:
    // Takes the block as the pixels of one layer with one level, with the given description.
    void assign(std::uint32_t width, std::uint32_t height, std::uint32_t depth, RenderImageTypeEnum type,
                RenderImageFormatEnum format, std::uint8_t components, std::unique_ptr<std::byte[]> block,
                std::uint32_t size);

private:
    friend class ImageLevelView;
    friend class ImageLayerView;

    // Makes the layer views over the block, each with one level of levelSize bytes.
    void makeViews(std::uint32_t layers, std::uint32_t levelSize);
    void writeHeader(std::ostream& stream) const;

    std::unique_ptr<std::byte[]> mBlock;
    ImageSignal mChanged;
    ImageSignal mDestroyed;
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    std::uint32_t mDepth = 0;
    RenderImageFormatEnum mFormat = RenderImageFormatEnum::Undefined;
    std::uint8_t mComponents = 0;
    RenderImageTypeEnum mType = RenderImageTypeEnum::Image2d;
    std::vector<ImageLayerView> mLayers;
    std::string mSamplerName = "TexSampler";
    RenderSamplerDesc mSamplerDesc = RenderSamplerDesc::makeDefault();
};

} // namespace tarn::_3d
