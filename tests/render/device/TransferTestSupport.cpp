/*
 * Builds the known texels the transfer tests upload and checks what comes back from the device. A
 * TexelGrid holds the tight CPU copy; part and place move boxes between grids, and packed lays a
 * grid out with row padding and strides. For a read-back, readRegion copies the image region into
 * a buffer prefilled with the untouched byte and fetches the bytes through GL, and holdsPacked
 * compares them with a packed grid. Gaps hold the same byte on both sides by default, so a stray
 * write into one shows as a mismatch.
 */
#include "render/device/TransferTestSupport.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tarn::_3d::test {

TexelGrid TexelGrid::make(uint32_t texelSize, uint32_t width, uint32_t height, uint32_t images, uint32_t seed)
{
    TexelGrid grid{texelSize, width, height, images, {}};
    grid.bytes.resize(std::size_t(texelSize) * width * height * images);
    // The value wraps at 256: seed 6 starts at 6 * 101 + 13 = 619, stored as 107, and goes on with
    // 114 and 121. The step is odd, so the pattern repeats only after 256 bytes.
    for (std::size_t i = 0; i < grid.bytes.size(); ++i)
        grid.bytes[i] = static_cast<uint8_t>(i * 7 + seed * 101 + 13);
    return grid;
}

uint8_t* TexelGrid::texel(uint32_t x, uint32_t y, uint32_t image)
{
    // In a grid 4 wide and 3 high with 4-byte texels, texel (1, 2) of image 1 starts at byte ((1 *
    // 3 + 2) * 4 + 1) * 4 = 84.
    return bytes.data() + ((std::size_t(image) * height + y) * width + x) * texelSize;
}

const uint8_t* TexelGrid::texel(uint32_t x, uint32_t y, uint32_t image) const
{
    return bytes.data() + ((std::size_t(image) * height + y) * width + x) * texelSize;
}

TexelGrid TexelGrid::part(uint32_t x, uint32_t y, uint32_t image, uint32_t w, uint32_t h, uint32_t n) const
{
    TexelGrid result{texelSize, w, h, n, Bytes(std::size_t(texelSize) * w * h * n)};
    for (uint32_t i = 0; i < n; ++i) {
        // The box may be narrower than the grid, so its rows need not touch each other in the
        // source and each is copied alone.
        for (uint32_t r = 0; r < h; ++r)
            std::memcpy(result.texel(0, r, i), texel(x, y + r, image + i), std::size_t(texelSize) * w);
    }
    return result;
}

void TexelGrid::place(const TexelGrid& part, uint32_t x, uint32_t y, uint32_t image)
{
    for (uint32_t i = 0; i < part.images; ++i) {
        // The copy length uses this grid's texelSize for both sides, so the part must have the
        // same one.
        for (uint32_t r = 0; r < part.height; ++r)
            std::memcpy(texel(x, y + r, image + i), part.texel(0, r, i), std::size_t(texelSize) * part.width);
    }
}

Bytes TexelGrid::packed(uint32_t rowLength, uint32_t imageHeight, uint8_t fill) const
{
    // For an empty grid the unsigned images - 1 or height - 1 below would wrap to a huge size.
    if (width == 0 || height == 0 || images == 0)
        return {};
    const std::size_t rowSize = (std::size_t(rowLength != 0 ? rowLength : width) * texelSize + 3) / 4 * 4;
    const std::size_t imageSize = rowSize * (imageHeight != 0 ? imageHeight : height);
    // The last row counts its texels but not its padding: 3 x 2 texels of 3 bytes have rows of 9
    // bytes padded to 12, which makes 12 + 9 = 21.
    Bytes result((images - 1) * imageSize + (height - 1) * rowSize + std::size_t(width) * texelSize, fill);
    for (uint32_t i = 0; i < images; ++i) {
        for (uint32_t r = 0; r < height; ++r)
            std::memcpy(result.data() + i * imageSize + r * rowSize, texel(0, r, i), std::size_t(width) * texelSize);
    }
    return result;
}

RenderImageDesc transferImageDesc(
    RenderImageTypeEnum type, RenderImageFormatEnum format, RenderExtent extent, uint32_t levels, uint32_t samples)
{
    using Usage = RenderImageUsageFlagsEnum;
    RenderImageDesc desc;
    desc.imageType = type;
    desc.format = format;
    desc.extent = extent;
    desc.mipLevels = levels;
    desc.samples = samples;
    desc.usage = Usage::TransferSrcBit | Usage::TransferDstBit | Usage::SampledBit;
    return desc;
}

RenderHandle<RenderImage> makeImage(GLRenderDevice& device, const RenderImageDesc& desc)
{
    RenderHandle<RenderImage> image(device.createImage(desc));
    if (image == nullptr)
        throw std::runtime_error("the test image could not be made");
    return image;
}

RenderHandle<RenderBuffer> transferBuffer(GLRenderDevice& device, std::size_t size, uint8_t fill)
{
    using Usage = RenderBufferUsageFlagsEnum;
    return makeBuffer(device, Usage::TransferSrcBit | Usage::TransferDstBit | Usage::HostVisibleSrcBit,
        Bytes(size, fill));
}

Bytes bufferBytes(const RenderBuffer& buffer)
{
    Bytes bytes(static_cast<std::size_t>(buffer.size()));
    // The copy target leaves the vertex array's index buffer binding alone.
    glBindBuffer(GL_COPY_READ_BUFFER, resource_cast<const GLRenderBuffer*>(&buffer)->glId);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

RenderUpdateImageCmd updateImageCmd(RenderImage* image, uint32_t level, RenderOffset offset, RenderExtent extent,
    uint32_t layerBase, uint32_t layerCount, const Bytes& data, uint32_t rowStride, uint32_t colStride)
{
    // The command points into data, so a temporary vector serves only within the full expression
    // that records the command.
    return {image, level, layerBase, layerCount, offset, extent, data.size(), data.data(), rowStride, colStride};
}

Bytes readRegion(GLRenderDevice& device, RenderImage* image, uint32_t level, RenderOffset offset, RenderExtent extent,
    std::size_t size, uint32_t rowStride, uint32_t colStride)
{
    auto buffer = transferBuffer(device, size);
    submitCommands(device, [&](RenderCommandList& list) {
        list.copyImageToBuffer({image, level, offset, extent, 0, buffer.get(), 0, size, rowStride, colStride});
    });
    return bufferBytes(*buffer);
}

::testing::AssertionResult holdsPacked(const Bytes& actual, const Bytes& expected)
{
    if (actual.size() < expected.size())
        return ::testing::AssertionFailure() << actual.size() << " bytes, fewer than the " << expected.size() << " expected";
    // Runs over actual, not expected, so an empty expected asks that the whole buffer still hold
    // untouched.
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const uint8_t want = i < expected.size() ? expected[i] : untouched;
        if (actual[i] != want) {
            return ::testing::AssertionFailure() << "byte " << i << " is " << int(actual[i]) << ", not " << int(want)
                                                 << (i < expected.size() ? "" : " (past the region)");
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace tarn::_3d::test
