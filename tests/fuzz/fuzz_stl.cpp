// STL in: the encoding test, the ASCII line reader, binary STL through lib3mf, and the import road.
#include <sstream>

#include "FuzzQuiet.h"
#include "FuzzMeshSupport.h"
#include "mesh/io/StlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarn::fuzz::CheckedDelivery delivery;
    const tarn::_STLReader reader(delivery.reserve(), delivery.position(), delivery.triangle(),
                                  [](const glm::vec3&, const glm::vec3&, const glm::vec3&) {});
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    try {
        reader.read(stream);
    } catch (const tarn::ELib3MFException&) {
    }
    tarn::fuzz::importModel(data, size, "stl");
    return 0;
}
