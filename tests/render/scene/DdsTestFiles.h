#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarn::_3d::test {

// The fields of a DDS file that the reader looks at, with the bytes of the pixels after the header.
struct DdsFile {
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t depth = 0;
    std::uint32_t mipMapCount = 0;
    std::uint32_t pixelFlags = 0x40;
    std::string fourCC;
    std::uint32_t bitCount = 32;
    std::uint32_t redMask = 0xff0000;
    std::uint32_t greenMask = 0xff00;
    std::uint32_t blueMask = 0xff;
    std::uint32_t alphaMask = 0xff000000;
    std::uint32_t caps2 = 0;
    // Written after the header (and after an extension header for "DX10").
    std::vector<std::uint8_t> pixels;

    // Uncompressed, 32 bits (alpha in the top byte) or 24: red in the low byte (red first in
    // memory) or in the third (blue first).
    static DdsFile uncompressed(std::uint32_t bitCount, bool redFirst, std::uint32_t width, std::uint32_t height)
    {
        DdsFile file;
        file.width = width;
        file.height = height;
        file.bitCount = bitCount;
        file.redMask = redFirst ? 0xff : 0xff0000;
        file.blueMask = redFirst ? 0xff0000 : 0xff;
        file.alphaMask = bitCount == 32 ? 0xff000000 : 0;
        return file;
    }

    // Compressed with the given fourCC.
    static DdsFile compressed(const std::string& code, std::uint32_t width, std::uint32_t height)
    {
        DdsFile file;
        file.width = width;
        file.height = height;
        file.pixelFlags = 0x4;
        file.fourCC = code;
        return file;
    }

    // The file's bytes.
    std::string bytes() const
    {
        std::string out = "DDS ";
        std::vector<std::uint8_t> header(124, 0);
        const auto put = [&header](std::size_t offset, std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                header[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        put(0, 124);
        put(4, 0x1007);
        put(8, height);
        put(12, width);
        put(20, depth);
        put(24, mipMapCount);
        put(72, 32);
        put(76, pixelFlags);
        for (std::size_t i = 0; i < fourCC.size() && i < 4; ++i)
            header[80 + i] = static_cast<std::uint8_t>(fourCC[i]);
        put(84, bitCount);
        put(88, redMask);
        put(92, greenMask);
        put(96, blueMask);
        put(100, alphaMask);
        put(104, 0x1000);
        put(108, caps2);
        out.append(header.begin(), header.end());
        if (fourCC == "DX10")
            out.append(20, '\0');
        out.append(pixels.begin(), pixels.end());
        return out;
    }
};

// count bytes counting up from start (wrapping at 256).
inline std::vector<std::uint8_t> countingBytes(std::size_t count, std::uint8_t start = 0)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(start + i);
    return bytes;
}

} // namespace tarn::_3d::test
