// PLY in: header and body parsing in every format, the transfer checks, and the import road.
#include <sstream>

#include "FuzzQuiet.h"
#include "FuzzMeshSupport.h"
#include "mesh/io/PlyReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarn::fuzz::CheckedDelivery delivery;
    const tarn::_PLYReader reader(delivery.reserve(), delivery.position(), delivery.triangle());
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    reader.read(stream);
    tarn::fuzz::importModel(data, size, "ply");
    return 0;
}
