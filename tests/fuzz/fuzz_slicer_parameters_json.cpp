// The stored JSON of a slicing strategy's parameter set: read into a default set, written back.
#include <nlohmann/json.hpp>

#include "FuzzQuiet.h"
#include "FuzzJsonSupport.h"
#include "slicer/parameters/SlicerParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarn::fuzz::readAndWrite<tarn::slicer::SlicerParameters<float>>(data, size);
    return 0;
}
