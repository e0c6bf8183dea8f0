#pragma once

#include <cstdint>
#include <vector>

#include "render/device/RenderTestSupport.h"

// What the transfer tests share: a CPU model of an image's texels, the byte layout GL packs them
// in, and the round trips through the device's commands.
namespace tarn::_3d::test {

using Bytes = std::vector<uint8_t>;

// The transfer tests' fixture: a device, and lists recorded and submitted at once.
class TransferTest : public DeviceTest {
protected:
    void submit(const std::function<void(RenderCommandList&)>& record) { submitCommands(device(), record); }
};

// The byte the tests fill buffers with before a read, to see what the read left alone.
inline constexpr uint8_t untouched = 0xCD;

// Texels of a box: images (layers, faces or slices) of rows of texels, held tightly.
struct TexelGrid {
    uint32_t texelSize = 4;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t images = 0;
    Bytes bytes;

    // Texels from a seed: every byte differs from its neighbours and between seeds.
    static TexelGrid make(uint32_t texelSize, uint32_t width, uint32_t height, uint32_t images, uint32_t seed);

    uint8_t* texel(uint32_t x, uint32_t y, uint32_t image);
    const uint8_t* texel(uint32_t x, uint32_t y, uint32_t image) const;
    TexelGrid part(uint32_t x, uint32_t y, uint32_t image, uint32_t w, uint32_t h, uint32_t n) const;
    void place(const TexelGrid& part, uint32_t x, uint32_t y, uint32_t image);

    // Laid out as GL packs and unpacks them: rows of rowLength texels from 4-byte boundaries,
    // images of imageHeight rows (0: the grid's own), up to the last texel; the gaps hold fill.
    Bytes packed(uint32_t rowLength = 0, uint32_t imageHeight = 0, uint8_t fill = untouched) const;
};

RenderImageDesc transferImageDesc(RenderImageTypeEnum type, RenderImageFormatEnum format, RenderExtent extent,
    uint32_t levels = 1, uint32_t samples = 1);
RenderHandle<RenderImage> makeImage(GLRenderDevice& device, const RenderImageDesc& desc);

// A buffer of size bytes of fill that transfers read from and write to.
RenderHandle<RenderBuffer> transferBuffer(GLRenderDevice& device, std::size_t size, uint8_t fill = untouched);
// The buffer's bytes, as GL holds them.
Bytes bufferBytes(const RenderBuffer& buffer);

// Uploads the bytes as the region's data, with the strides.
RenderUpdateImageCmd updateImageCmd(RenderImage* image, uint32_t level, RenderOffset offset, RenderExtent extent,
    uint32_t layerBase, uint32_t layerCount, const Bytes& data, uint32_t rowStride = 0, uint32_t colStride = 0);

// Reads the region back through the device into a buffer of size bytes (the read may write all of
// them) and returns the buffer's bytes.
Bytes readRegion(GLRenderDevice& device, RenderImage* image, uint32_t level, RenderOffset offset, RenderExtent extent,
    std::size_t size, uint32_t rowStride = 0, uint32_t colStride = 0);

// The first bytes are the expected ones and the rest were left as they were.
::testing::AssertionResult holdsPacked(const Bytes& actual, const Bytes& expected);

} // namespace tarn::_3d::test
