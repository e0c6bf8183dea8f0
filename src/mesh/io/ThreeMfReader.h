#pragma once

#include <string>

#include "mesh/io/MeshCodec.h"

namespace tarn {

// Reads 3MF packages (and, through readAs, anything lib3mf has a reader for) into the callbacks.
// The geometry is delivered as visitThreeMfMeshes (ThreeMfGeometry.h) places it: build items with
// their transforms, in millimetres. lib3mf failures leave read as ELib3MFException.
class _3MFReader : public MeshCodec {
public:
    using MeshCodec::MeshCodec;

    bool read(std::istream& stream) const override;
    // Reads the stream with lib3mf's reader of that class ("3mf" or "stl") and delivers every
    // mesh of the resulting model: per mesh the reserve hint (its vertex and triangle counts), its
    // positions, then its triangles with indices offset by the vertices delivered before it.
    bool readAs(std::istream& stream, const std::string& readerName) const;
};

} // namespace tarn
