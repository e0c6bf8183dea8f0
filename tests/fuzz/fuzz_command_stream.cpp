// Command-list streams: any bytes walked as a recorded stream, every record, array element and data
// byte read by a probe, so that a read outside the stream stops the run.
#include "FuzzQuiet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/support/CommandStreamProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input, so that a byte read past it is a read past the allocation.
    const std::vector<std::byte> stream(reinterpret_cast<const std::byte*>(data),
                                        reinterpret_cast<const std::byte*>(data) + size);
    tarn::test::CommandStreamProbe probe;
    const auto status = tarn::_3d::walkRenderCommandStream(stream.data(), stream.data() + stream.size(), probe);
    if (status.commands != probe.commands || (!status.complete && status.offset >= size))
        __builtin_trap();
    return 0;
}
