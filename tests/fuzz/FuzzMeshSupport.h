#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

#include <OpenMesh/Core/System/omstream.hh>
#include <glm/vec3.hpp>

#include "mesh/io/Lib3mf.h"
#include "mesh/io/MeshCodec.h"
#include "mesh/io/TopologyRepair.h"

// Shared pieces of the mesh-file harnesses: a receiver that checks what a reader promises, and
// the model import road (load by extension, repair, conversion into a mesh graph).
namespace tarn::fuzz {

// OpenMesh's log streams (the 3MF module reports every read there) write nothing while fuzzing.
inline const bool openMeshQuiet = [] {
    omlog().disable();
    omout().disable();
    omerr().disable();
    return true;
}();

// Counts what a reader delivers and stops the run when a triangle names a vertex that the same
// read has not delivered before it: readers check indices, receivers rely on it.
class CheckedDelivery {
public:
    MeshCodec::ReserveFunc reserve()
    {
        return [](unsigned int, unsigned int) {};
    }
    MeshCodec::PositionFunc position()
    {
        return [this](const glm::vec3&) { ++mPositions; };
    }
    MeshCodec::TriangleFunc triangle()
    {
        return [this](const std::array<unsigned int, 3>& corners) {
            for (const unsigned int corner : corners) {
                if (corner >= mPositions)
                    __builtin_trap();
            }
        };
    }

private:
    std::size_t mPositions = 0;
};

// The input as a file of this process with the extension, for the readers that take a path.
inline std::string writeInput(const std::uint8_t* data, std::size_t size, std::string_view extension)
{
    const std::string path = "/dev/shm/tarn_fuzz_" + std::to_string(::getpid()) + "." + std::string(extension);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    return path;
}

// What model import does with a file: the soup is loaded (lib3mf failures are the one exception
// the load may raise), singular vertices and inconsistently oriented neighbours are split, and
// the soup becomes a mesh graph.
inline void importModel(const std::uint8_t* data, std::size_t size, std::string_view extension)
{
    const std::string path = writeInput(data, size, extension);
    TopologyRepair soup;
    bool loaded = false;
    try {
        loaded = soup.load(path, true);
    } catch (const ELib3MFException&) {
    }
    ::unlink(path.c_str());
    if (!loaded)
        return;
    if (soup.isSingular(manifold_property::vertex))
        soup.split_non_manifold_elements(manifold_property::vertex);
    soup.split_non_oriented_manifold_elements();
    soup.toMeshGraph();
}

// One input through a reader (extra: the reader's further constructor arguments) into a checking
// receiver, then through the import road under the extension.
template <typename Reader, typename... Extra>
void readAndImport(const std::uint8_t* data, std::size_t size, std::string_view extension, Extra&&... extra)
{
    CheckedDelivery delivery;
    const Reader reader(delivery.reserve(), delivery.position(), delivery.triangle(), std::forward<Extra>(extra)...);
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    try {
        reader.read(stream);
    } catch (const ELib3MFException&) {
    }
    importModel(data, size, extension);
}

} // namespace tarn::fuzz
