// OBJ in: the reader on the library's parse, and the import road.
#include "FuzzQuiet.h"
#include "FuzzMeshSupport.h"
#include "mesh/io/ObjReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarn::fuzz::readAndImport<tarn::_OBJReader>(data, size, "obj");
    return 0;
}
