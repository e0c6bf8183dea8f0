// 3MF in, read straight from the model part: the input is the model part's XML (packed into a
// package of its own, stored, so that mutations reach the XML) or, when it starts with "PK", the
// whole package. A package the plain reader takes is read by lib3mf too, and the two must give the
// same meshes bit for bit (a difference, or lib3mf refusing what the plain reader took, traps).
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../mesh/io/ThreeMfTestPackage.h"
#include "FuzzQuiet.h"
#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"
#include "mesh/io/ThreeMfPlainReader.h"

namespace {

std::array<std::uint32_t, 3> bitsOf(const glm::vec3& point)
{
    return std::bit_cast<std::array<std::uint32_t, 3>>(point);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string package = input.starts_with("PK") ? input : tarn::test::threeMfPackage(input);
    const std::optional<tarn::ThreeMfPlainModel> plain = tarn::readPlainThreeMf(package.data(), package.size());
    if (!plain)
        return 0;
    std::vector<tarn::ThreeMfMesh> ours;
    tarn::visitThreeMfPlainModel(*plain, [&](const tarn::ThreeMfMesh& mesh) { ours.push_back(mesh); });

    std::vector<tarn::ThreeMfMesh> theirs;
    try {
        std::vector<unsigned char> bytes(package.begin(), package.end());
        tarn::lib3mf::Handle model = tarn::lib3mf::createModel();
        tarn::lib3mf::Handle reader = tarn::lib3mf::queryReader(model, "3mf");
        tarn::lib3mf::readFromBuffer(reader, bytes);
        tarn::visitThreeMfMeshes(model, [&](const tarn::ThreeMfMesh& mesh) { theirs.push_back(mesh); });
    } catch (const tarn::ELib3MFException&) {
        __builtin_trap();
    }
    if (ours.size() != theirs.size())
        __builtin_trap();
    for (std::size_t m = 0; m < ours.size(); ++m) {
        if (ours[m].triangles != theirs[m].triangles || ours[m].vertices.size() != theirs[m].vertices.size())
            __builtin_trap();
        for (std::size_t v = 0; v < ours[m].vertices.size(); ++v) {
            if (bitsOf(ours[m].vertices[v]) != bitsOf(theirs[m].vertices[v]))
                __builtin_trap();
        }
    }
    return 0;
}
