#pragma once

#include <vector>

#include "render/scene/images/ImageBase.h"

namespace tarn::_3d {

class Image;
class ImageLayerView;

// One mip level of one layer (all its depth slices) inside the image's block.
class ImageLevelView : public ImageBase {
public:
    ImageLevelView(ImageLayerView* layer, std::uint32_t index) : mLayer(layer), mIndex(index) {}

    Image* image() const;
    ImageLayerView* layer() const { return mLayer; }

    void flip() override;
    void write(std::ostream& stream) const override;
    void write(std::ostream& stream, bool flip) const override;
    std::uint32_t index() const override { return mIndex; }
    // The image's size shifted right by the level, at least 1.
    std::uint32_t width() const override;
    std::uint32_t height() const override;
    std::uint32_t depth() const override;
    std::uint8_t components() const override;
    RenderImageFormatEnum format() const override;
    bool isCompressed() const override;

private:
    friend class Image;
    ImageLayerView* mLayer;
    std::uint32_t mIndex;
};

// One layer (an array layer or a cube face) with its mip levels, inside the image's block.
class ImageLayerView : public ImageBase {
public:
    ImageLayerView(Image* image, std::uint32_t index) : mImage(image), mIndex(index) {}

    Image* image() const { return mImage; }
    std::uint32_t mipCount() const { return static_cast<std::uint32_t>(mLevels.size()); }
    // Unchecked.
    ImageLevelView& operator[](std::uint32_t level) { return mLevels[level]; }
    const ImageLevelView& operator[](std::uint32_t level) const { return mLevels[level]; }

    void flip() override;
    void write(std::ostream& stream) const override;
    void write(std::ostream& stream, bool flip) const override;
    std::uint32_t index() const override { return mIndex; }
    std::uint32_t width() const override;
    std::uint32_t height() const override;
    std::uint32_t depth() const override;
    std::uint8_t components() const override;
    RenderImageFormatEnum format() const override;
    bool isCompressed() const override;

private:
    friend class Image;
    Image* mImage;
    std::uint32_t mIndex;
    std::vector<ImageLevelView> mLevels;
};

} // namespace tarn::_3d
