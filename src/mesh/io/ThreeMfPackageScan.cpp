/*
 * Counts, from the XML alone, how many meshes the build of each part would place, and refuses a
 * package whose count is too high. Each part goes through up to three passes: a streamed search
 * for a word, a full read into memory, and a parse that gathers which object places which. A
 * memoised recursion then turns those lists into a count per build item. Nothing is shared between
 * parts, so ids are resolved, and the limit applied, within one part at a time. Archives or parts
 * that can't be read are passed over, while a refusal leaves the function as an exception.
 */
#include "mesh/io/ThreeMfPackageScan.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <istream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"
#include "mesh/io/ZipArchive.h"

namespace tarn {

namespace {

constexpr std::string_view threeMfCoreNamespace = "http://schemas.microsoft.com/3dmanufacturing/core/2015/02";

// The objects of one model part that place others, and the build items.
struct ThreeMfPartLayout {
    // Keyed by the id of the placing object; a child placed twice is listed twice, since each
    // placement counts.
    std::unordered_map<unsigned int, std::vector<unsigned int>> components;
    std::vector<unsigned int> items;
};

// Whether the part's text mentions components at all. The text is looked through a chunk at a
// time, each chunk beginning with the end of the one before (so that a word split between two
// chunks is found), without keeping it.
bool threeMfMentionsComponents(ZipArchive& archive, std::size_t index)
{
    constexpr std::string_view word = "component";
    const std::shared_ptr<std::istream> entry = archive.openEntry(index, "");
    std::vector<char> chunk(1 << 18);
    std::size_t kept = 0;
    for (;;) {
        // Reading through the buffer lets an exception thrown while inflating reach the caller,
        // where the stream's own read functions would turn it into a state flag.
        const std::streamsize got = entry->rdbuf()->sgetn(chunk.data() + kept, static_cast<std::streamsize>(chunk.size() - kept));
        if (got <= 0)
            return false;
        const std::string_view text(chunk.data(), kept + static_cast<std::size_t>(got));
        if (text.find(word) != std::string_view::npos)
            return true;
        // Eight characters are enough: if one chunk ends in "compo" and the next begins with
        // "nent", the joined text holds the whole word.
        kept = std::min(text.size(), word.size() - 1);
        std::copy(text.end() - static_cast<std::ptrdiff_t>(kept), text.end(), chunk.begin());
    }
}

// The part's whole text.
std::string threeMfPartText(ZipArchive& archive, std::size_t index)
{
    const std::shared_ptr<std::istream> entry = archive.openEntry(index, "");
    return std::string(std::istreambuf_iterator<char>(*entry), std::istreambuf_iterator<char>());
}

unsigned int threeMfIdAttribute(const QXmlStreamReader& xml, const char* name, bool& ok)
{
    // A missing attribute gives an empty value, so ok turns false for it just as for text that is
    // no unsigned number.
    return xml.attributes().value(QLatin1String(name)).toUInt(&ok);
}

ThreeMfPartLayout threeMfLayoutOf(const std::string& text)
{
    ThreeMfPartLayout layout;
    // The bytes are not copied, so text has to outlive the parser.
    const QByteArray bytes = QByteArray::fromRawData(
        text.data(), static_cast<int>(std::min<std::size_t>(text.size(), std::numeric_limits<int>::max())));
    QXmlStreamReader xml(bytes);
    const QString core = QString::fromUtf8(threeMfCoreNamespace.data(), static_cast<int>(threeMfCoreNamespace.size()));
    bool inObject = false;
    unsigned int object = 0;
    // Malformed XML also ends the loop, and what was gathered up to there is still counted.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("object")) {
            inObject = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement || xml.namespaceUri() != core)
            continue;
        const QStringRef name = xml.name();
        bool ok = false;
        if (name == QLatin1String("object")) {
            object = threeMfIdAttribute(xml, "id", ok);
            // Without a readable id there is no key to file components under, so those of this
            // object are skipped.
            inObject = ok;
        } else if (name == QLatin1String("component") && inObject) {
            const unsigned int child = threeMfIdAttribute(xml, "objectid", ok);
            if (ok)
                layout.components[object].push_back(child);
        } else if (name == QLatin1String("item")) {
            const unsigned int placed = threeMfIdAttribute(xml, "objectid", ok);
            if (ok)
                layout.items.push_back(placed);
        }
    }
    return layout;
}

// The meshes one placement of the object expands to; every object is counted once.
std::uint64_t threeMfPlacements(const ThreeMfPartLayout& layout, unsigned int object, int depth,
                                std::unordered_map<unsigned int, std::uint64_t>& known)
{
    if (const auto found = known.find(object); found != known.end())
        return found->second;
    // An object becomes known only after its children are counted, so a cycle never meets a known
    // entry and ends here instead.
    if (depth > threeMfMaxComponentDepth)
        refuseThreeMfNesting(object);
    std::uint64_t count = 1;
    if (const auto placed = layout.components.find(object); placed != layout.components.end()) {
        // An object with components counts only what they place: if 2 places mesh object 1 twice
        // and 3 places 2 twice, the counts are 1, 2 and 4.
        count = 0;
        // Doubling over 64 levels reaches 2^64, which a plain 64-bit sum would wrap to 0 and so
        // let through.
        for (const unsigned int child : placed->second)
            count = threeMfSaturatingAdd(count, threeMfPlacements(layout, child, depth + 1, known));
    }
    known.emplace(object, count);
    return count;
}

} // namespace

void checkThreeMfPlacements(const void* bytes, std::size_t size)
{
    std::shared_ptr<ZipArchive> archive;
    try {
        archive = ZipArchive::openMemory(bytes, size);
    } catch (const std::exception&) {
        return;
    }
    for (std::size_t index = 0; index < archive->entryCount(); ++index) {
        // Any part may be a model part (the package's relationships name it); only the package's
        // own files and pictures are passed over.
        const std::string name = archive->entryName(index);
        if (name == "[Content_Types].xml" || name.ends_with(".rels") || name.ends_with(".png") ||
            name.ends_with(".jpg") || name.ends_with(".jpeg") || name.ends_with("/"))
            continue;
        std::string text;
        try {
            if (!threeMfMentionsComponents(*archive, index))
                continue;
            text = threeMfPartText(*archive, index);
        } catch (const std::exception&) {
            // A damaged part: lib3mf refuses it.
            continue;
        }
        const ThreeMfPartLayout layout = threeMfLayoutOf(text);
        // Shared by all items of the part, so an object placed by many items is expanded once.
        std::unordered_map<unsigned int, std::uint64_t> known;
        std::uint64_t total = 0;
        for (const unsigned int item : layout.items)
            total = threeMfSaturatingAdd(total, threeMfPlacements(layout, item, 0, known));
        // Outside the try blocks above, so that the refusal is not swallowed as a damaged part.
        if (total > threeMfMaxPlacedMeshes)
            refuseThreeMfExpansion("meshes", total, threeMfMaxPlacedMeshes);
    }
}

} // namespace tarn
