// STL in: the encoding test, the ASCII line reader, the binary reader, and the import road.
#include "FuzzQuiet.h"
#include "FuzzMeshSupport.h"
#include "mesh/io/StlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarn::fuzz::readAndImport<tarn::_STLReader>(data, size, "stl",
                                                [](const glm::vec3&, const glm::vec3&, const glm::vec3&) {});
    return 0;
}
