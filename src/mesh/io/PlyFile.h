#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A PLY parser: ASCII and binary (little- and big-endian) bodies, the eight scalar types and list
// properties. Requested properties are gathered into typed buffers while the body is read.
namespace tarn::ply {

enum class Type : std::uint8_t { INVALID, INT8, UINT8, INT16, UINT16, INT32, UINT32, FLOAT32, FLOAT64 };

// Bytes of one value of the type; 0 for INVALID.
std::size_t typeSize(Type type);

// A failure to parse or to serve a request; the text says what and where.
class PlyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The values of one request: for every entry of the element, the requested properties in request
// order (or the items of the requested list), each in the file's type, in host byte order.
struct PlyData {
    Type t = Type::INVALID;
    // The number of entries of the element.
    std::size_t count = 0;
    std::vector<std::uint8_t> buffer;
    // List requests: whether entries hold lists of different lengths.
    bool ragged = false;
};

struct PlyProperty {
    std::string name;
    Type type = Type::INVALID;
    bool isList = false;
    Type listType = Type::INVALID;
};

struct PlyElement {
    std::string name;
    std::size_t count = 0;
    std::vector<PlyProperty> properties;
};

class PlyFile {
public:
    // The most entries an element without properties may declare: such entries carry no data, so
    // the body size cannot bound them, and no real file needs more.
    static constexpr std::uint64_t maxEntriesWithoutProperties = 1u << 20;

    // Reads the header from the stream's position; the stream is left at the first body byte.
    // Throws PlyError for a header that is not PLY, is malformed, declares more entries than the
    // rest of the stream can hold, or declares more than maxEntriesWithoutProperties entries of an
    // element without properties.
    void parseHeader(std::istream& stream);

    const std::vector<PlyElement>& elements() const { return mElements; }

    // Asks for scalar properties of one element, which must exist and share one type. Throws
    // PlyError otherwise.
    std::shared_ptr<PlyData> requestProperties(const std::string& element, const std::vector<std::string>& names);
    // Asks for one list property of an element. Throws PlyError when there is none.
    std::shared_ptr<PlyData> requestList(const std::string& element, const std::string& name);

    // Reads the body into the requested buffers. Throws PlyError for a body that ends early or
    // holds a value that does not fit its type.
    void read(std::istream& stream);

private:
    enum class Format { ascii, binaryLittleEndian, binaryBigEndian };

    struct Request {
        std::size_t element;
        std::size_t property;
        std::shared_ptr<PlyData> data;
    };

    std::shared_ptr<PlyData> addRequest(const std::string& element, const std::vector<std::string>& names, bool list);

    Format mFormat = Format::ascii;
    std::vector<PlyElement> mElements;
    std::vector<Request> mRequests;
    std::uint64_t mBodySize = 0;
};

} // namespace tarn::ply
