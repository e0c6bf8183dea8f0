// OBJ in: the reader on the library's parse, and the import road.
#include <sstream>

#include "FuzzQuiet.h"
#include "FuzzMeshSupport.h"
#include "mesh/io/ObjReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarn::fuzz::CheckedDelivery delivery;
    const tarn::_OBJReader reader(delivery.reserve(), delivery.position(), delivery.triangle());
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    reader.read(stream);
    tarn::fuzz::importModel(data, size, "obj");
    return 0;
}
