// SVG in: the document and path-data reader, the outlines fitted into the design range, and a
// linear extrusion of them into a solid.
#include <stdexcept>
#include <string>

#include "FuzzQuiet.h"
#include "mesh/io/SvgMeshLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The loader reads a text up to its end mark.
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const tarn::SvgMeshLoader loader(text.data());
        loader.createLinearExtrudedMesh(5.0f, 10.0f, tarn::_3d::Transform<float>());
    } catch (const std::runtime_error&) {
    }
    return 0;
}
