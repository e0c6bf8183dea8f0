// DDS in: the header checks, the size checks before allocating, the pixel reads from seekable and
// forward-only streams, flipping, and writing the image back.
#include "FuzzQuiet.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "render/scene/images/Image.h"

namespace {

// A stream that can only be read forward, as the asset archive's entries are.
class ForwardOnlyBuffer : public std::streambuf {
public:
    ForwardOnlyBuffer(const char* data, std::size_t size)
    {
        char* start = const_cast<char*>(data);
        setg(start, start, start + size);
    }
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Loads the bytes; what loads must be whole and must read back from what it writes.
void loadAndWrite(std::istream& stream, bool flip)
{
    tarn::_3d::Image image;
    try {
        image.load(stream, flip);
    } catch (const std::runtime_error&) {
        check(!image.isValid() && image.data() == nullptr && image.layerCount() == 0);
        return;
    }
    check(image.isValid());
    const std::uint32_t layers = image.type() == tarn::_3d::RenderImageTypeEnum::ImageCube ? 6 : 1;
    check(image.layerCount() == layers);
    check(image.size() == image.byteCount(image.width(), image.height(), image.depth(), 1, layers));

    std::ostringstream out;
    image.save(out, flip);
    std::istringstream again(out.str());
    tarn::_3d::Image back;
    back.load(again, flip);
    check(back.size() == image.size() && back.format() == image.format());
    check(std::memcmp(back.data(), image.data(), image.size()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream seekable(bytes);
    loadAndWrite(seekable, false);
    ForwardOnlyBuffer buffer(bytes.data(), bytes.size());
    std::istream forwardOnly(&buffer);
    loadAndWrite(forwardOnly, true);
    return 0;
}
