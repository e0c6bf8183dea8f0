/*
 * Compresses a block of bytes part by part and joins the results into one raw deflate stream with
 * its size and CRC-32. A constructor fixes the view of the bytes and the number of parts. After
 * that compressPart() changes nothing in the object but its own slot in mParts, which is why calls
 * for different parts need no lock. finish() has to wait for all of them, since it moves the parts
 * out and releases the bytes.
 */
#include "tarnAppCore/files/PartedDeflate.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include <zlib.h>

namespace tarn::app {

namespace {

// How much of what comes before a part primes its dictionary: the whole deflate window.
constexpr std::size_t partedDeflateWindow = std::size_t(1) << 15;

} // namespace

PartedDeflate::PartedDeflate(std::string bytes, int level, std::size_t partSize)
    : mOwned(std::move(bytes)), mBytes(mOwned), mLevel(std::clamp(level, 1, 9))
{
    splitIntoParts(partSize);
}

PartedDeflate::PartedDeflate(std::unique_ptr<char[]> bytes, std::size_t size, int level, std::size_t partSize)
    : mOwnedBlock(std::move(bytes)), mBytes(mOwnedBlock.get(), size), mLevel(std::clamp(level, 1, 9))
{
    splitIntoParts(partSize);
}

PartedDeflate::PartedDeflate(std::string_view bytes, int level, std::size_t partSize)
    : mBytes(bytes), mLevel(std::clamp(level, 1, 9))
{
    splitIntoParts(partSize);
}

void PartedDeflate::splitIntoParts(std::size_t partSize)
{
    // zlib counts a single call's input in 32 bits.
    mPartSize = std::clamp<std::size_t>(partSize, 1, std::numeric_limits<uInt>::max() / 2);
    // Rounds up: 2,500 bytes in parts of 1,000 give (2,500 + 999) / 1,000 = 3 parts, the last one
    // of 500 bytes.
    const std::size_t count = std::max<std::size_t>(1, (mBytes.size() + mPartSize - 1) / mPartSize);
    mParts.resize(count);
}

void PartedDeflate::compressPart(std::size_t index)
{
    // An index out of range ends here too, and so does a call after finish(), which empties
    // mParts.
    if (index >= mParts.size() || mParts[index].done)
        throw std::runtime_error("a deflate part is compressed twice");
    const std::size_t begin = std::min(index * mPartSize, mBytes.size());
    const std::size_t end = std::min(begin + mPartSize, mBytes.size());
    const bool last = index + 1 == mParts.size();
    const auto* input = reinterpret_cast<const Bytef*>(mBytes.data());

    z_stream stream{};
    // Negative window bits select raw deflate. A zlib header or checksum around each part would
    // break the joined stream.
    if (deflateInit2(&stream, mLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("the deflate stream cannot be started");
    struct StreamEnd {
        z_stream& stream;
        ~StreamEnd() { deflateEnd(&stream); }
    } streamEnd{stream};
    // When the joined stream is inflated, these bytes are still in the window as earlier output,
    // so references back into them resolve. With parts of 1,000 bytes, part 2 is primed with the
    // 2,000 bytes before it.
    if (begin > 0) {
        const std::size_t window = std::min(begin, partedDeflateWindow);
        if (deflateSetDictionary(&stream, input + begin - window, static_cast<uInt>(window)) != Z_OK)
            throw std::runtime_error("the deflate dictionary cannot be set");
    }
    // Room for the worst case and the flush marker, so one call compresses the whole part. The room
    // stays with the thread for its next part: fresh pages for every part would cost more than the
    // copy of what was written.
    const std::size_t room = deflateBound(&stream, static_cast<uLong>(end - begin)) + 16;
    thread_local std::unique_ptr<Bytef[]> output;
    thread_local std::size_t outputRoom = 0;
    if (outputRoom < room) {
        output.reset();
        output.reset(new Bytef[room]);
        outputRoom = room;
    }
    stream.next_in = const_cast<Bytef*>(input + begin);
    stream.avail_in = static_cast<uInt>(end - begin);
    stream.next_out = output.get();
    stream.avail_out = static_cast<uInt>(room);
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A sync flush is known to be complete only if output room is left over; with a full buffer
    // zlib could still hold pending bytes.
    const bool whole = last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0);
    if (!whole)
        throw std::runtime_error("a part cannot be deflated");

    Part& part = mParts[index];
    part.data.assign(reinterpret_cast<const char*>(output.get()), room - stream.avail_out);
    part.crc = static_cast<std::uint32_t>(crc32_z(0, input + begin, end - begin));
    // Set last, so a part that threw on the way stays undone and finish() refuses to join the
    // stream.
    part.done = true;
}

TarnZipFile::DeflatedContent PartedDeflate::finish()
{
    for (const Part& part : mParts)
        if (!part.done)
            throw std::runtime_error("a deflate part was not compressed");
    TarnZipFile::DeflatedContent content;
    content.pieces.reserve(mParts.size());
    uLong crc = 0;
    for (std::size_t i = 0; i < mParts.size(); ++i) {
        const std::size_t begin = std::min(i * mPartSize, mBytes.size());
        const std::size_t end = std::min(begin + mPartSize, mBytes.size());
        // Combining needs the uncompressed length of the second block, so the bounds are worked
        // out just as in compressPart().
        crc = i == 0 ? mParts[i].crc : crc32_combine(crc, mParts[i].crc, static_cast<z_off_t>(end - begin));
        content.pieces.push_back(std::move(mParts[i].data));
    }
    content.crc = static_cast<std::uint32_t>(crc);
    content.size = mBytes.size();
    mParts.clear();
    mBytes = {};
    mOwned = std::string();
    mOwnedBlock.reset();
    return content;
}

} // namespace tarn::app
