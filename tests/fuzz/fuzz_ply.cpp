// PLY in: header and body parsing in every format, the transfer checks, and the import road.
#include "FuzzQuiet.h"
#include "FuzzMeshSupport.h"
#include "mesh/io/PlyReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarn::fuzz::readAndImport<tarn::_PLYReader>(data, size, "ply");
    return 0;
}
