// 3MF in: the package check, lib3mf's reading, and both walks over the read model: the import
// reader's (build items, components, units, the limits on placed geometry) and the 3MF module's
// (every mesh object as stored). An input that starts like a zip archive ("PK") is taken as the whole
// package; any other input is the model part's XML, which the harness packs into a package of its
// own (stored, not compressed), so that mutations reach the XML reading rather than failing the
// archive's checksums.
#include <sstream>
#include <string>

#include "../mesh/io/ThreeMfTestPackage.h"
#include "FuzzQuiet.h"
#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"

namespace {

// Checks the geometry a walk hands over: every triangle names a vertex of its own mesh.
void checkMesh(const tarn::ThreeMfMesh& mesh)
{
    for (const auto& triangle : mesh.triangles)
        for (const unsigned int corner : triangle)
            if (corner >= mesh.vertices.size())
                __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string package = input.starts_with("PK") ? input : tarn::test::threeMfPackage(input);

    // lib3mf allocates large buffers for every part it parses, which makes a read slow under the
    // sanitizers: the package is read once and both walks run on the one model.
    try {
        tarn::lib3mf::Handle model = tarn::lib3mf::createModel();
        tarn::lib3mf::Handle reader = tarn::lib3mf::queryReader(model, "3mf");
        std::istringstream stream(package);
        tarn::lib3mf::readFromStream(reader, stream);
        try {
            tarn::visitThreeMfMeshes(model, checkMesh);
        } catch (const tarn::ELib3MFException&) {
        }
        tarn::visitThreeMfMeshObjects(model, checkMesh);
    } catch (const tarn::ELib3MFException&) {
    }
    return 0;
}
