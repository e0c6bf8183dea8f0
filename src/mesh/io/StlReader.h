#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>

#include "mesh/io/ThreeMfReader.h"

namespace tarn {

// Reads STL, ASCII and binary, handing each facet's three corners to the facet callback (the
// receiver merges equal corners). Binary files are read directly rather than through lib3mf's STL
// reader, which drops degenerate facets and so changes the triangle count.
class _STLReader : public _3MFReader {
public:
    using FacetFunc = std::function<void(const glm::vec3&, const glm::vec3&, const glm::vec3&)>;

    _STLReader(PositionFunc position, TriangleFunc triangle, FacetFunc facet);
    _STLReader(ReserveFunc reserve, PositionFunc position, TriangleFunc triangle, FacetFunc facet);

    // Dispatches by getSTLEncoding: ASCII, binary, or "Unrecognized stl format" and false.
    bool read(std::istream& stream) const override;
    // The binary reader: a capacity hint, then the facets; a coordinate that is not a finite
    // number ends the read with false.
    bool readBinary(std::istream& stream) const;
    // The ASCII line reader. A number that does not convert logs "incorrect vertex format: {}" and
    // ends the read with false; so does a loop that does not hold exactly three vertex lines.
    // Facets delivered before a failure stay delivered.
    bool readAscii(std::istream& stream) const;

    FacetFunc facet_func;
};

// The index of the first non-blank character of the next non-empty line, or -1 (no such line, or
// a line made only of white space).
std::int64_t getnwsline(std::istream& stream, std::string& line);
// The ASCII and binary STL tests; both leave the stream where they found it.
bool isSTLA(std::istream& stream);
bool isSTLB(std::istream& stream);
// 0 ASCII STL, 1 binary STL, 2 neither (or the stream is not in a good state).
int getSTLEncoding(std::istream& stream);

} // namespace tarn
