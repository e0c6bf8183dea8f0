#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tarnAppCore/files/TarnZipFile.h"

namespace tarn::app {

// Deflates bytes in parts that several threads can compress at the same time and that join into one
// raw deflate stream, as a zip entry holds it. Every part but the last ends with a sync flush (the
// stream stays open and ends on a byte boundary) and starts with the 32 KB before it as its
// dictionary, so the joined stream inflates in one go and comes out nearly as small as one made in
// one piece. The CRC-32 of the bytes is taken part by part on the way.
class PartedDeflate {
public:
    static constexpr std::size_t DefaultPartSize = std::size_t(1) << 20;

    // Takes the bytes over; level 1 (fastest) to 9.
    PartedDeflate(std::string bytes, int level, std::size_t partSize = DefaultPartSize);
    // Takes over a block of size bytes.
    PartedDeflate(std::unique_ptr<char[]> bytes, std::size_t size, int level, std::size_t partSize = DefaultPartSize);
    // Borrows the bytes, which must stay until finish().
    PartedDeflate(std::string_view bytes, int level, std::size_t partSize = DefaultPartSize);

    // At least one: empty bytes make one empty part.
    std::size_t partCount() const { return mParts.size(); }
    // Compresses one part. Any thread; each part once, parts at the same time on different threads.
    // Throws std::runtime_error when zlib fails, std::bad_alloc without memory.
    void compressPart(std::size_t index);
    // The stream (the compressed parts as its pieces) with the CRC-32 and size of the bytes, once
    // every part is compressed; the bytes are let go.
    TarnZipFile::DeflatedContent finish();

private:
    struct Part {
        std::string data;
        std::uint32_t crc = 0;
        bool done = false;
    };

    void splitIntoParts(std::size_t partSize);

    std::string mOwned;
    std::unique_ptr<char[]> mOwnedBlock;
    std::string_view mBytes;
    int mLevel = 1;
    std::size_t mPartSize = DefaultPartSize;
    std::vector<Part> mParts;
};

} // namespace tarn::app
