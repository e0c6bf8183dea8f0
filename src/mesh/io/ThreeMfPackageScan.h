#pragma once

#include <cstddef>

namespace tarn {

// Looks through the parts of a 3MF package (bytes in memory) before lib3mf reads it, and
// throws ELib3MFException when the build would place more than threeMfMaxPlacedMeshes meshes once
// its components are expanded, or nests components more than 64 deep (a cycle). lib3mf walks
// every placement while it reads a build item, so a few kilobytes of components that place the
// object below them twice, nested deep, would keep it busy for ever. Only parts that mention
// components are parsed; bytes that are not a zip archive are left to lib3mf to refuse.
void checkThreeMfPlacements(const void* bytes, std::size_t size);

} // namespace tarn
