/*
 * Parses a PLY header into elements and properties, records which properties the caller wants,
 * then walks the body once and copies those values into typed byte buffers. The calls must come in
 * that order: requests are resolved against the parsed header, and the body is read with the
 * stream left where the header ended. Each request's buffer is shared between the caller and the
 * parser, and is filled during the body pass. Text and binary bodies go through one reader with a
 * common position, so the walk itself does not depend on the format. Failures are thrown as
 * PlyError.
 */
#include "mesh/io/PlyFile.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <type_traits>

#include <fmt/format.h>

namespace tarn::ply {

namespace {

// Both spellings of each scalar type map to one value, so "uchar" and "uint8" are the same
// afterwards. An unknown name gives INVALID, which the header parser turns into an error.
Type plyTypeFromName(const std::string& name)
{
    static const struct {
        const char* name;
        Type type;
    } names[] = {{"char", Type::INT8},     {"int8", Type::INT8},     {"uchar", Type::UINT8},
                 {"uint8", Type::UINT8},   {"short", Type::INT16},   {"int16", Type::INT16},
                 {"ushort", Type::UINT16}, {"uint16", Type::UINT16}, {"int", Type::INT32},
                 {"int32", Type::INT32},   {"uint", Type::UINT32},   {"uint32", Type::UINT32},
                 {"float", Type::FLOAT32}, {"float32", Type::FLOAT32}, {"double", Type::FLOAT64},
                 {"float64", Type::FLOAT64}};
    for (const auto& entry : names) {
        if (name == entry.name)
            return entry.type;
    }
    return Type::INVALID;
}

// INVALID counts as not an integer, so a list whose length type has an unknown name is refused by
// the same check as one with a float length.
bool plyIsInteger(Type type)
{
    return type != Type::INVALID && type != Type::FLOAT32 && type != Type::FLOAT64;
}

// Splits at whitespace of any kind and drops it, so repeated blanks and the carriage return left
// by a CRLF line end do not reach the words. A blank line gives an empty vector, which has to be
// tested before words[0] is used.
std::vector<std::string> plyWords(const std::string& line)
{
    std::istringstream stream(line);
    return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

// Succeeds only when the whole range is consumed: "12abc" stops at 'a' and is refused. The value
// is written only on success of one of the two attempts. For integers, "3.0" stops the first
// attempt at the dot and passes the second as 3, while "2.5" fails because its truncation is 2,
// and "300" for a UINT8 fails both on range.
template <typename Value>
bool plyParseText(const char* first, const char* last, Value& value)
{
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last)
        return true;
    if constexpr (std::is_integral_v<Value>) {
        // Some writers print integers as "3.0": accept integral numbers that fit.
        double number = 0.0;
        const auto [end2, error2] = std::from_chars(first, last, number);
        if (error2 == std::errc() && end2 == last && std::trunc(number) == number &&
            number >= static_cast<double>(std::numeric_limits<Value>::lowest()) &&
            number <= static_cast<double>(std::numeric_limits<Value>::max())) {
            value = static_cast<Value>(number);
            return true;
        }
    }
    return false;
}

// Reads values from the body kept in memory.
class PlyBodyReader {
public:
    PlyBodyReader(const std::string& body, bool ascii, bool swap) : mBody(body), mAscii(ascii), mSwap(swap) {}

    // Reads one value of the type into out (skips it when out is null); false at the end of the
    // data or for a value that does not fit the type.
    bool value(Type type, std::uint8_t* out)
    {
        // Both ways move the position past the value even when out is null, which is how
        // unrequested properties are skipped without losing the place.
        return mAscii ? textValue(type, out) : binaryValue(type, out);
    }

    // Reads a list length; false when it is missing or negative.
    bool count(Type type, std::uint64_t& count)
    {
        // Eight bytes hold the widest type, and value() fills only the first typeSize(type) of
        // them. The switch then reads them back with the same width.
        std::uint8_t bytes[8] = {};
        if (!value(type, bytes))
            return false;
        switch (type) {
        case Type::INT8: return plySigned<std::int8_t>(bytes, count);
        case Type::UINT8: return plyUnsigned<std::uint8_t>(bytes, count);
        case Type::INT16: return plySigned<std::int16_t>(bytes, count);
        case Type::UINT16: return plyUnsigned<std::uint16_t>(bytes, count);
        case Type::INT32: return plySigned<std::int32_t>(bytes, count);
        case Type::UINT32: return plyUnsigned<std::uint32_t>(bytes, count);
        default: return false;
        }
    }

    // Counts bytes, not values. The position never passes the end of the body, so the subtraction
    // cannot wrap.
    std::size_t remaining() const { return mBody.size() - mPosition; }

private:
    template <typename Value>
    static bool plySigned(const std::uint8_t* bytes, std::uint64_t& count)
    {
        Value value;
        std::memcpy(&value, bytes, sizeof(Value));
        // A negative length has to be caught before the conversion to unsigned, where -1 would
        // become a huge count.
        if (value < 0)
            return false;
        count = static_cast<std::uint64_t>(value);
        return true;
    }

    template <typename Value>
    static bool plyUnsigned(const std::uint8_t* bytes, std::uint64_t& count)
    {
        Value value;
        std::memcpy(&value, bytes, sizeof(Value));
        count = value;
        return true;
    }

    // Leaves the position alone on failure. Size 0 means INVALID and is refused, as a value
    // without bytes would never advance the reader.
    bool binaryValue(Type type, std::uint8_t* out)
    {
        const std::size_t size = typeSize(type);
        if (size == 0 || remaining() < size)
            return false;
        if (out != nullptr) {
            std::memcpy(out, mBody.data() + mPosition, size);
            // Big-endian bytes are turned round in the destination, leaving the body unchanged. On
            // a little-endian host the bytes 00 00 01 00 become 00 01 00 00, which reads as 256.
            if (mSwap)
                std::reverse(out, out + size);
        }
        mPosition += size;
        return true;
    }

    // Takes the next whitespace-separated token, whatever line it is on: line breaks carry no
    // meaning, so an entry may span lines or share one. The cast to unsigned char is required
    // because std::isspace is undefined for negative char values.
    bool textValue(Type type, std::uint8_t* out)
    {
        while (mPosition < mBody.size() && std::isspace(static_cast<unsigned char>(mBody[mPosition])))
            ++mPosition;
        const std::size_t start = mPosition;
        while (mPosition < mBody.size() && !std::isspace(static_cast<unsigned char>(mBody[mPosition])))
            ++mPosition;
        // An empty token means that only whitespace was left, so the data has ended.
        if (start == mPosition)
            return false;
        const char* first = mBody.data() + start;
        const char* last = mBody.data() + mPosition;
        switch (type) {
        case Type::INT8: return store<std::int8_t>(first, last, out);
        case Type::UINT8: return store<std::uint8_t>(first, last, out);
        case Type::INT16: return store<std::int16_t>(first, last, out);
        case Type::UINT16: return store<std::uint16_t>(first, last, out);
        case Type::INT32: return store<std::int32_t>(first, last, out);
        case Type::UINT32: return store<std::uint32_t>(first, last, out);
        case Type::FLOAT32: return store<float>(first, last, out);
        case Type::FLOAT64: return store<double>(first, last, out);
        default: return false;
        }
    }

    // The text is parsed even when out is null, so an invalid value in an unrequested property
    // still fails the read. The copy is by memcpy because out points into a byte buffer with no
    // promise of alignment for Value.
    template <typename Value>
    static bool store(const char* first, const char* last, std::uint8_t* out)
    {
        Value value{};
        if (!plyParseText(first, last, value))
            return false;
        if (out != nullptr)
            std::memcpy(out, &value, sizeof(Value));
        return true;
    }

    // Held by reference: the string must outlive the reader and stay unmodified.
    const std::string& mBody;
    bool mAscii;
    bool mSwap;
    std::size_t mPosition = 0;
};

} // namespace

// The 0 for INVALID is relied on by the binary reader, which treats it as a failure. The same
// sizes serve the header's size check, the buffer allocation and the offsets within the buffers,
// so they must agree with the C++ types the reader stores.
std::size_t typeSize(Type type)
{
    switch (type) {
    case Type::INT8:
    case Type::UINT8: return 1;
    case Type::INT16:
    case Type::UINT16: return 2;
    case Type::INT32:
    case Type::UINT32:
    case Type::FLOAT32: return 4;
    case Type::FLOAT64: return 8;
    default: return 0;
    }
}

void PlyFile::parseHeader(std::istream& stream)
{
    // Requests hold indices into the elements, so the old ones would point at the wrong properties
    // once a new header is parsed.
    mElements.clear();
    mRequests.clear();
    std::string line;
    if (!std::getline(stream, line) || plyWords(line) != std::vector<std::string>{"ply"})
        throw PlyError("not a PLY file: the first line is not \"ply\"");

    bool formatSeen = false;
    bool ended = false;
    while (!ended && std::getline(stream, line)) {
        const std::vector<std::string> words = plyWords(line);
        if (words.empty() || words[0] == "comment" || words[0] == "obj_info")
            continue;
        if (words[0] == "format") {
            if (words.size() != 3 || words[2] != "1.0")
                throw PlyError(fmt::format("unsupported PLY format line: {}", line));
            if (words[1] == "ascii")
                mFormat = Format::ascii;
            else if (words[1] == "binary_little_endian")
                mFormat = Format::binaryLittleEndian;
            else if (words[1] == "binary_big_endian")
                mFormat = Format::binaryBigEndian;
            else
                throw PlyError(fmt::format("unsupported PLY format: {}", words[1]));
            formatSeen = true;
        } else if (words[0] == "element") {
            // The count is parsed in 64 bits and then limited to the 32-bit range, so a larger
            // number is reported as malformed and not cut down. The limit also keeps the products
            // in the size check below small.
            std::uint64_t count = 0;
            if (words.size() != 3 || !plyParseText(words[2].data(), words[2].data() + words[2].size(), count) ||
                count > std::numeric_limits<std::uint32_t>::max())
                throw PlyError(fmt::format("malformed PLY element line: {}", line));
            mElements.push_back({words[1], static_cast<std::size_t>(count), {}});
        } else if (words[0] == "property") {
            // A property belongs to the element line last seen before it, so without one there is
            // nothing to attach it to.
            if (mElements.empty())
                throw PlyError(fmt::format("PLY property before any element: {}", line));
            PlyProperty property;
            if (words.size() == 5 && words[1] == "list") {
                property.isList = true;
                property.listType = plyTypeFromName(words[2]);
                property.type = plyTypeFromName(words[3]);
                property.name = words[4];
                if (!plyIsInteger(property.listType))
                    throw PlyError(fmt::format("PLY list length type must be an integer type: {}", line));
            } else if (words.size() == 3) {
                property.type = plyTypeFromName(words[1]);
                property.name = words[2];
            }
            // Also catches lines with a wrong number of words: neither branch above sets the type
            // then, so it is still INVALID. "property list uchar int" has four words and ends
            // here.
            if (property.type == Type::INVALID)
                throw PlyError(fmt::format("malformed PLY property line: {}", line));
            mElements.back().properties.push_back(property);
        } else if (words[0] == "end_header") {
            ended = true;
        } else {
            throw PlyError(fmt::format("unknown PLY header line: {}", line));
        }
    }
    if (!ended)
        throw PlyError("the PLY header has no end_header line");
    if (!formatSeen)
        throw PlyError("the PLY header has no format line");

    // Measures the body by seeking to the end and back, so the stream has to be seekable. A
    // position that cannot be told is -1 and gives a body size of 0, with which any element that
    // has both properties and entries is refused.
    const std::istream::pos_type start = stream.tellg();
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    stream.seekg(start);
    mBodySize = start >= 0 && end >= start ? static_cast<std::uint64_t>(end - start) : 0;

    // Every entry takes at least one byte per value (ASCII: a digit and a separator), so counts
    // beyond what the body can hold are refused before anything is allocated for them. Entries of
    // an element without properties take no bytes at all: their count is only bounded here.
    std::uint64_t least = 0;
    for (const PlyElement& element : mElements) {
        if (element.properties.empty() && element.count > maxEntriesWithoutProperties)
            throw PlyError(fmt::format("PLY element \"{}\" has no properties but declares {} entries (at most {})",
                                       element.name, element.count, maxEntriesWithoutProperties));
        std::uint64_t perEntry = 0;
        // A list counts only with its length value, because the list itself may be empty. In a
        // binary file, 1000 vertices of three floats need 12 * 1000 = 12000 bytes, so a body of
        // 11999 is refused.
        for (const PlyProperty& property : element.properties)
            perEntry += mFormat == Format::ascii ? 2 : typeSize(property.isList ? property.listType : property.type);
        least += perEntry * element.count;
        // Tested after each element, so the sum is compared before the next product is added and
        // the message names the element at which the body ran out.
        if (least > mBodySize)
            throw PlyError(fmt::format("PLY element \"{}\" declares {} entries, more than the file holds",
                                       element.name, element.count));
    }
}

std::shared_ptr<PlyData> PlyFile::requestProperties(const std::string& element, const std::vector<std::string>& names)
{
    return addRequest(element, names, false);
}

std::shared_ptr<PlyData> PlyFile::requestList(const std::string& element, const std::string& name)
{
    return addRequest(element, {name}, true);
}

// Resolves the names to indices and creates one PlyData shared by all of them. Nothing is recorded
// until every name has passed, so a throw leaves earlier requests as they were.
std::shared_ptr<PlyData> PlyFile::addRequest(const std::string& element, const std::vector<std::string>& names,
                                             bool list)
{
    const auto found = std::find_if(mElements.begin(), mElements.end(),
                                    [&](const PlyElement& candidate) { return candidate.name == element; });
    if (found == mElements.end())
        throw PlyError(fmt::format("the PLY file has no element \"{}\"", element));
    if (names.empty())
        throw PlyError("no PLY property requested");
    auto data = std::make_shared<PlyData>();
    data->count = found->count;
    std::vector<Request> requests;
    for (const std::string& name : names) {
        const auto property = std::find_if(found->properties.begin(), found->properties.end(),
                                           [&](const PlyProperty& candidate) { return candidate.name == name; });
        if (property == found->properties.end())
            throw PlyError(fmt::format("the PLY element \"{}\" has no property \"{}\"", element, name));
        if (property->isList != list)
            throw PlyError(fmt::format("the PLY property \"{}\" is {}a list", name, list ? "not " : ""));
        // The first name sets the type and the others must match it, since one buffer has a single
        // type and stride. Asking for a float "x" together with a double "y" throws.
        if (data->t != Type::INVALID && data->t != property->type)
            throw PlyError(fmt::format("the requested properties of \"{}\" do not share one type", element));
        data->t = property->type;
        requests.push_back({static_cast<std::size_t>(found - mElements.begin()),
                            static_cast<std::size_t>(property - found->properties.begin()), data});
    }
    // Scalar buffers get their full size now, as the header fixes it: 100 entries of three floats
    // take 100 * 3 * 4 = 1200 bytes. Parsing the header has already checked the count against the
    // body size. List buffers start empty and grow during the read, because the lengths are only
    // known from the body.
    if (!list)
        data->buffer.resize(data->count * names.size() * typeSize(data->t));
    mRequests.insert(mRequests.end(), requests.begin(), requests.end());
    return data;
}

void PlyFile::read(std::istream& stream)
{
    // Takes everything from the current position to the end, so the stream must stand at the first
    // body byte. Bytes after the last element are not looked at.
    std::string body{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    PlyBodyReader reader(body, mFormat == Format::ascii, mFormat == Format::binaryBigEndian);

    // Elements follow each other in the body in header order without separators, so those nobody
    // asked for must be read through as well to reach the next.
    for (std::size_t e = 0; e < mElements.size(); ++e) {
        const PlyElement& element = mElements[e];
        // Where each property's values go: the request's buffer and the slot within an entry.
        struct Target {
            // Stays null for a property nobody requested; its values are then parsed and dropped.
            PlyData* data = nullptr;
            std::size_t slot = 0;
            std::size_t stride = 0;
        };
        std::vector<Target> targets(element.properties.size());
        for (const Request& request : mRequests) {
            if (request.element != e)
                continue;
            std::size_t slot = 0;
            std::size_t stride = 0;
            // Requests that share one PlyData belong together: the number of them is the stride,
            // and the number before this one is its slot. For "x", "y", "z" the slots are 0, 1 and
            // 2 and the stride is 3, in request order, even if the file stores the properties in
            // another order.
            for (const Request& other : mRequests) {
                if (other.data == request.data) {
                    if (&other == &request)
                        slot = stride;
                    ++stride;
                }
            }
            targets[request.property] = {request.data.get(), slot, stride};
        }

        // Entries without properties hold nothing to read.
        if (element.properties.empty())
            continue;
        // The largest value stands for "no requested list seen yet", so the first length is taken
        // without a comparison.
        std::size_t listLength = std::numeric_limits<std::size_t>::max();
        for (std::size_t entry = 0; entry < element.count; ++entry) {
            for (std::size_t p = 0; p < element.properties.size(); ++p) {
                const PlyProperty& property = element.properties[p];
                const Target& target = targets[p];
                const std::size_t size = typeSize(property.type);
                // Throws and does not return, so the code after a call to it can rely on the value
                // having been read.
                const auto fail = [&](const char* what) {
                    throw PlyError(fmt::format("PLY element \"{}\" entry {}, property \"{}\": {}", element.name,
                                               entry, property.name, what));
                };
                if (!property.isList) {
                    // Values are interleaved by entry. With three floats, slot 1 of entry 2 starts
                    // at byte (2 * 3 + 1) * 4 = 28.
                    std::uint8_t* out = target.data == nullptr
                                            ? nullptr
                                            : target.data->buffer.data() + (entry * target.stride + target.slot) * size;
                    if (!reader.value(property.type, out))
                        fail("missing or invalid value");
                    continue;
                }
                std::uint64_t items = 0;
                if (!reader.count(property.listType, items))
                    fail("missing or invalid list length");
                // Every item takes at least one byte, so a length above the bytes left cannot be
                // met. Checking it first keeps a corrupt length from growing the buffer; wider
                // items that pass here still fail when the data runs out.
                if (items > reader.remaining())
                    fail("list longer than the data left");
                if (target.data != nullptr) {
                    // The buffer holds the items end to end without their lengths, so the flag is
                    // what tells the caller that entries cannot be found by a fixed step. A face
                    // of 3 corners followed by one of 4 leaves 7 items and sets it, and it is not
                    // reset afterwards.
                    if (listLength != std::numeric_limits<std::size_t>::max() && listLength != items)
                        target.data->ragged = true;
                    listLength = static_cast<std::size_t>(items);
                }
                for (std::uint64_t item = 0; item < items; ++item) {
                    std::uint8_t* out = nullptr;
                    if (target.data != nullptr) {
                        target.data->buffer.resize(target.data->buffer.size() + size);
                        // Taken anew after each resize, since growing may move the buffer and
                        // leave an earlier pointer dangling.
                        out = target.data->buffer.data() + target.data->buffer.size() - size;
                    }
                    if (!reader.value(property.type, out))
                        fail("missing or invalid list item");
                }
            }
        }
    }
}

} // namespace tarn::ply
