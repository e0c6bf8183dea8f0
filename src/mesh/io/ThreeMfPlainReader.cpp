#include "mesh/io/ThreeMfPlainReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <istream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "mesh/io/XmlSubsetScanner.h"
#include "mesh/io/ZipArchive.h"

namespace tarn {

namespace {

constexpr std::string_view plainContentTypesPart = "[Content_Types].xml";
constexpr std::string_view plainRelationshipsPart = "_rels/.rels";
constexpr std::string_view plainContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view plainRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view plainRelationshipsType = "application/vnd.openxmlformats-package.relationships+xml";
constexpr std::string_view plainModelType = "application/vnd.ms-package.3dmanufacturing-3dmodel+xml";
constexpr std::string_view plainModelRelationship = "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel";
constexpr std::string_view plainCoreNamespace = "http://schemas.microsoft.com/3dmanufacturing/core/2015/02";
// lib3mf refuses coordinates of a larger magnitude.
constexpr float plainLargestCoordinate = 1e9f;
// The text a chunk of a part is read in, and the most a single tag may take.
constexpr std::size_t plainChunkBytes = std::size_t(1) << 18;

// The attributes of one start tag, looked up by name; each known name is taken once, and any
// name left untaken refuses the element.
class PlainAttributes {
public:
    PlainAttributes(const XmlSubsetAttribute* attributes, std::size_t count) : mAttributes(attributes), mCount(count)
    {
    }

    // The value of the attribute, or nullopt when the tag has none of that name.
    std::optional<std::string_view> take(std::string_view name)
    {
        for (std::size_t i = 0; i < mCount; ++i) {
            if (sameXmlName(mAttributes[i].name, name)) {
                ++mTaken;
                return mAttributes[i].value;
            }
        }
        return std::nullopt;
    }
    // Every attribute has been taken (the scanner refuses repeated names).
    bool allTaken() const { return mTaken == mCount; }

private:
    const XmlSubsetAttribute* mAttributes;
    std::size_t mCount;
    std::size_t mTaken = 0;
};

// A number written as plainly as lib3mf reads it the same way: digits only, the whole value.
std::optional<std::uint32_t> plainIndex(std::optional<std::string_view> text)
{
    if (!text || text->empty())
        return std::nullopt;
    // Read digit by digit: the numbers are short, and a general conversion costs several times as
    // much. Anything but digits, or a value beyond 32 bits, is refused.
    std::uint64_t value = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// A short decimal, [-]digits[.digits] with fewer than 2^24 as its digits and at most ten after the
// point, read as the quotient of two floats that both hold their value exactly: one division,
// rounded once, gives the nearest float, as the general conversion does (coordinates are
// written this way, and the general conversion costs several times as much). False, with value
// untouched, for anything else.
bool shortDecimal(std::string_view text, float& value)
{
    static constexpr std::array<float, 11> powersOfTen{1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    constexpr std::uint32_t exactLimit = 1u << 24;
    std::size_t at = 0;
    const bool negative = text[0] == '-';
    if (negative)
        ++at;
    std::uint32_t digits = 0;
    std::size_t whole = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++whole) {
        digits = digits * 10 + static_cast<std::uint32_t>(text[at] - '0');
        if (digits >= exactLimit)
            return false;
    }
    if (whole == 0)
        return false;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++fraction) {
            digits = digits * 10 + static_cast<std::uint32_t>(text[at] - '0');
            if (digits >= exactLimit || fraction + 1 >= powersOfTen.size())
                return false;
        }
        if (fraction == 0)
            return false;
    }
    if (at != text.size())
        return false;
    const float magnitude = static_cast<float>(digits) / powersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

// A coordinate: the whole value a decimal number that rounds to a finite float within lib3mf's
// bound, rounded once to the nearest float as lib3mf's strtof does.
std::optional<float> plainCoordinate(std::optional<std::string_view> text)
{
    if (!text || text->empty())
        return std::nullopt;
    float value = 0.0f;
    if (!shortDecimal(*text, value)) {
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error != std::errc() || end != text->data() + text->size())
            return std::nullopt;
    }
    if (!std::isfinite(value) || std::fabs(value) > plainLargestCoordinate)
        return std::nullopt;
    return value;
}

// [Content_Types].xml: defaults only, those of the relationships and the model part as usual.
class PlainContentTypes : public XmlSubsetHandler {
public:
    bool startElement(std::string_view name, const XmlSubsetAttribute* attributes, std::size_t count) override
    {
        PlainAttributes values(attributes, count);
        if (mDepth++ == 0)
            return name == "Types" && values.take("xmlns") == plainContentTypesNamespace && values.allTaken();
        if (mDepth != 2 || name != "Default")
            return false;
        const auto extension = values.take("Extension");
        const auto type = values.take("ContentType");
        if (!extension || !type || !values.allTaken())
            return false;
        // The package holds no other parts, so the other extensions (pictures, textures) name nothing.
        if (*extension == "rels")
            return *type == plainRelationshipsType && !std::exchange(mRels, true);
        if (*extension == "model")
            return *type == plainModelType && !std::exchange(mModel, true);
        return true;
    }
    bool endElement(std::string_view) override
    {
        --mDepth;
        return true;
    }
    bool complete() const { return mRels && mModel; }

private:
    int mDepth = 0;
    bool mRels = false;
    bool mModel = false;
};

// _rels/.rels: one relationship, to the model part.
class PlainRelationships : public XmlSubsetHandler {
public:
    bool startElement(std::string_view name, const XmlSubsetAttribute* attributes, std::size_t count) override
    {
        PlainAttributes values(attributes, count);
        if (mDepth++ == 0)
            return name == "Relationships" && values.take("xmlns") == plainRelationshipsNamespace && values.allTaken();
        if (mDepth != 2 || name != "Relationship" || !mTarget.empty())
            return false;
        const auto type = values.take("Type");
        const auto target = values.take("Target");
        const auto id = values.take("Id");
        if (!type || !target || !id || id->empty() || !values.allTaken() || *type != plainModelRelationship)
            return false;
        // An absolute part name of a model part.
        if (target->size() < 2 || target->front() != '/' || !target->ends_with(".model"))
            return false;
        mTarget = std::string(target->substr(1));
        return true;
    }
    bool endElement(std::string_view) override
    {
        --mDepth;
        return true;
    }
    // The model part's name inside the archive; empty when there was none.
    const std::string& target() const { return mTarget; }

private:
    int mDepth = 0;
    std::string mTarget;
};

// The model part.
class PlainModelPart : public XmlSubsetHandler {
public:
    bool startElement(std::string_view name, const XmlSubsetAttribute* attributes, std::size_t count) override
    {
        PlainAttributes values(attributes, count);
        switch (mAt) {
        case At::document:
            return name == "model" && modelAttributes(attributes, count) && enter(At::model);
        case At::model:
            return enterOnce(name, "resources", count, mResourcesSeen, At::resources) ||
                   (mResourcesSeen && enterOnce(name, "build", count, mBuildSeen, At::build));
        case At::resources:
            return name == "object" && object(values) && enter(At::object);
        case At::object:
            return enterOnce(name, "mesh", count, mMeshSeen, At::mesh);
        case At::mesh:
            return enterOnce(name, "vertices", count, mVerticesSeen, At::vertices) ||
                   (mVerticesSeen && enterOnce(name, "triangles", count, mTrianglesSeen, At::triangles));
        case At::vertices:
            return name == "vertex" && vertex(values) && enter(At::leaf);
        case At::triangles:
            return name == "triangle" && triangle(values) && enter(At::leaf);
        case At::build:
            return name == "item" && item(values) && enter(At::leaf);
        case At::leaf:
            return false;
        }
        return false;
    }

    bool endElement(std::string_view) override
    {
        // The scanner has matched the names: only what must be complete is checked here.
        const At closing = mAt;
        mAt = mStack[--mDepth];
        switch (closing) {
        case At::model:
            return mBuildSeen;
        case At::object:
            return mMeshSeen;
        case At::mesh:
            // A mesh without triangles is left to lib3mf.
            return mTrianglesSeen && !mModel.objects.back().triangles.empty();
        default:
            return true;
        }
    }

    // The model when the part has been read whole and every object is placed within the limits.
    std::optional<ThreeMfPlainModel> take()
    {
        if (!mBuildSeen || mAt != At::document || mModel.build.empty() ||
            mModel.build.size() > threeMfMaxPlacedMeshes)
            return std::nullopt;
        std::vector<bool> placed(mModel.objects.size(), false);
        std::uint64_t vertices = 0;
        std::uint64_t triangles = 0;
        for (const std::size_t object : mModel.build) {
            placed[object] = true;
            vertices += mModel.objects[object].vertices.size();
            triangles += mModel.objects[object].triangles.size();
        }
        for (const bool reached : placed) {
            if (!reached)
                return std::nullopt;
        }
        if (vertices > threeMfMaxPlacedVertices || triangles > threeMfMaxPlacedTriangles)
            return std::nullopt;
        return std::move(mModel);
    }

private:
    enum class At { document, model, resources, object, mesh, vertices, triangles, build, leaf };

    bool enter(At at)
    {
        if (mDepth + 1 >= mStack.size())
            return false;
        mStack[mDepth++] = mAt;
        mAt = at;
        return true;
    }

    // The child `expected` without attributes, met for the first time.
    bool enterOnce(std::string_view name, std::string_view expected, std::size_t count, bool& seen, At at)
    {
        if (name != expected || seen || count != 0)
            return false;
        seen = true;
        return enter(at);
    }

    bool modelAttributes(const XmlSubsetAttribute* attributes, std::size_t count)
    {
        bool core = false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view name = attributes[i].name;
            const std::string_view value = attributes[i].value;
            if (name == "xmlns") {
                core = value == plainCoreNamespace;
            } else if (name == "unit") {
                if (!threeMfUnitNamedToMillimetres(value))
                    return false;
                mModel.unit = std::string(value);
            } else if (name != "xml:lang" && !name.starts_with("xmlns:")) {
                // requiredextensions and anything else of an extension.
                return false;
            }
        }
        return core;
    }

    bool object(PlainAttributes& values)
    {
        const std::optional<std::uint32_t> id = plainIndex(values.take("id"));
        const auto type = values.take("type");
        values.take("name");
        values.take("partnumber");
        if (!id || *id == 0 || (type && *type != "model") || !values.allTaken())
            return false;
        if (!mObjectIndex.emplace(*id, mModel.objects.size()).second)
            return false;
        mModel.objects.emplace_back();
        mMeshSeen = mVerticesSeen = mTrianglesSeen = false;
        return true;
    }

    bool vertex(PlainAttributes& values)
    {
        const std::optional<float> x = plainCoordinate(values.take("x"));
        const std::optional<float> y = plainCoordinate(values.take("y"));
        const std::optional<float> z = plainCoordinate(values.take("z"));
        if (!x || !y || !z || !values.allTaken() || ++mVertexTotal > threeMfMaxPlacedVertices)
            return false;
        mModel.objects.back().vertices.emplace_back(*x, *y, *z);
        return true;
    }

    bool triangle(PlainAttributes& values)
    {
        const std::optional<std::uint32_t> a = plainIndex(values.take("v1"));
        const std::optional<std::uint32_t> b = plainIndex(values.take("v2"));
        const std::optional<std::uint32_t> c = plainIndex(values.take("v3"));
        ThreeMfMesh& mesh = mModel.objects.back();
        const std::size_t count = mesh.vertices.size();
        // lib3mf refuses a triangle with a repeated corner.
        if (!a || !b || !c || !values.allTaken() || *a >= count || *b >= count || *c >= count || *a == *b ||
            *b == *c || *a == *c || ++mTriangleTotal > threeMfMaxPlacedTriangles)
            return false;
        mesh.triangles.push_back({*a, *b, *c});
        return true;
    }

    bool item(PlainAttributes& values)
    {
        const std::optional<std::uint32_t> id = plainIndex(values.take("objectid"));
        values.take("partnumber");
        if (!id || !values.allTaken())
            return false;
        const auto object = mObjectIndex.find(*id);
        if (object == mObjectIndex.end())
            return false;
        mModel.build.push_back(object->second);
        return true;
    }

    ThreeMfPlainModel mModel;
    std::unordered_map<std::uint32_t, std::size_t> mObjectIndex;
    std::array<At, 12> mStack{};
    std::size_t mDepth = 0;
    At mAt = At::document;
    bool mResourcesSeen = false;
    bool mBuildSeen = false;
    bool mMeshSeen = false;
    bool mVerticesSeen = false;
    bool mTrianglesSeen = false;
    std::uint64_t mVertexTotal = 0;
    std::uint64_t mTriangleTotal = 0;
};

// The chunks of one archive entry, inflated on a thread of its own a few chunks ahead of the
// scanner, so that inflating and scanning the large model part overlap.
class PlainChunks {
public:
    explicit PlainChunks(std::istream& entry) : mEntry(entry), mThread([this] { inflate(); }) {}
    PlainChunks(const PlainChunks&) = delete;
    PlainChunks& operator=(const PlainChunks&) = delete;
    ~PlainChunks()
    {
        {
            const std::lock_guard lock(mMutex);
            mStop = true;
        }
        mChanged.notify_all();
        // mThread, declared last, is joined first.
    }

    // Copies the next chunk to `to` (room for plainChunkBytes) and returns its size: 0 at the end
    // of the entry, -1 when it cannot be read.
    std::streamsize next(char* to)
    {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [this] { return !mFilled.empty(); });
        Chunk chunk = std::move(mFilled.front());
        mFilled.pop_front();
        lock.unlock();
        if (chunk.size > 0)
            std::memcpy(to, chunk.bytes.get(), static_cast<std::size_t>(chunk.size));
        lock.lock();
        mFree.push_back(std::move(chunk.bytes));
        lock.unlock();
        mChanged.notify_all();
        return chunk.size;
    }

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        std::streamsize size = 0;
    };
    static constexpr std::size_t ahead = 3;

    void inflate()
    {
        for (;;) {
            std::unique_ptr<char[]> bytes;
            {
                std::unique_lock lock(mMutex);
                mChanged.wait(lock, [this] { return mStop || mFilled.size() < ahead; });
                if (mStop)
                    return;
                if (!mFree.empty()) {
                    bytes = std::move(mFree.back());
                    mFree.pop_back();
                }
            }
            Chunk chunk{bytes ? std::move(bytes) : std::make_unique_for_overwrite<char[]>(plainChunkBytes), -1};
            try {
                chunk.size = mEntry.rdbuf()->sgetn(chunk.bytes.get(), static_cast<std::streamsize>(plainChunkBytes));
            } catch (const std::runtime_error&) {
                // A damaged entry: the zip reader's failure, passed on as a failed chunk.
                chunk.size = -1;
            }
            const bool done = chunk.size <= 0;
            {
                const std::lock_guard lock(mMutex);
                mFilled.push_back(std::move(chunk));
            }
            mChanged.notify_all();
            if (done)
                return;
        }
    }

    std::istream& mEntry;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Chunk> mFilled;
    std::vector<std::unique_ptr<char[]>> mFree;
    bool mStop = false;
    std::jthread mThread;
};

// What the parts of one package may still inflate to, and whether to stop.
class PlainBudget {
public:
    explicit PlainBudget(const ThreeMfReadBounds* bounds) : mBounds(bounds) {}

    // Before a part is read: what its header declares must fit.
    void declare(std::optional<std::uint64_t> size) const
    {
        if (mBounds != nullptr && size && *size > mBounds->partBytes - mTaken)
            throw ThreeMfReadEnded(ThreeMfReadEnded::Reason::TooLarge, mBounds->partBytes);
    }
    // After each chunk: what came out must fit, and the reader may be told to stop.
    void take(std::uint64_t bytes)
    {
        if (mBounds == nullptr)
            return;
        if (bytes > mBounds->partBytes - mTaken)
            throw ThreeMfReadEnded(ThreeMfReadEnded::Reason::TooLarge, mBounds->partBytes);
        mTaken += bytes;
        if (mBounds->stop && mBounds->stop())
            throw ThreeMfReadEnded(ThreeMfReadEnded::Reason::Stopped, mBounds->partBytes);
    }

private:
    const ThreeMfReadBounds* mBounds;
    std::uint64_t mTaken = 0;
};

// Scans one part of the archive a chunk at a time; false when the part cannot be read whole or
// the scanner refuses it. The large model part is inflated on a thread of its own.
bool scanPlainPart(ZipArchive& archive, std::size_t index, XmlSubsetHandler& handler, bool inflateAhead,
                   PlainBudget& budget)
{
    budget.declare(archive.declaredSize(index));
    const std::shared_ptr<std::istream> entry = archive.openEntry(index, "");
    if (!*entry)
        return false;
    std::optional<PlainChunks> chunks;
    if (inflateAhead)
        chunks.emplace(*entry);
    XmlSubsetScanner scanner(handler);
    // What the scanner left over (a tag cut off at the end of a chunk) stays at the front.
    const auto text = std::make_unique_for_overwrite<char[]>(2 * plainChunkBytes);
    std::size_t kept = 0;
    for (;;) {
        if (kept > plainChunkBytes)
            return false; // one tag longer than a chunk
        const std::streamsize got =
            chunks ? chunks->next(text.get() + kept)
                   : entry->rdbuf()->sgetn(text.get() + kept, static_cast<std::streamsize>(plainChunkBytes));
        if (got < 0)
            return false;
        budget.take(static_cast<std::uint64_t>(got));
        const bool last = got == 0;
        const std::size_t available = kept + static_cast<std::size_t>(got);
        const std::size_t used = scanner.scan(std::string_view(text.get(), available), last);
        if (used == XmlSubsetScanner::refused)
            return false;
        if (last)
            return scanner.finished();
        kept = available - used;
        std::memmove(text.get(), text.get() + used, kept);
    }
}

std::optional<ThreeMfPlainModel> readPlainThreeMfWithin(const void* bytes, std::size_t size,
                                                        const ThreeMfReadBounds* bounds)
{
    PlainBudget budget(bounds);
    try {
        const std::shared_ptr<ZipArchive> archive = ZipArchive::openMemory(bytes, size);
        const auto contentTypes = archive->find(std::string(plainContentTypesPart));
        const auto relationships = archive->find(std::string(plainRelationshipsPart));
        if (archive->entryCount() != 3 || !contentTypes || !relationships)
            return std::nullopt;
        PlainRelationships rels;
        PlainContentTypes types;
        if (!scanPlainPart(*archive, *relationships, rels, false, budget) || rels.target().empty() ||
            !scanPlainPart(*archive, *contentTypes, types, false, budget) || !types.complete())
            return std::nullopt;
        const auto modelPart = archive->find(rels.target());
        if (!modelPart || *modelPart == *contentTypes || *modelPart == *relationships)
            return std::nullopt;
        PlainModelPart model;
        if (!scanPlainPart(*archive, *modelPart, model, true, budget))
            return std::nullopt;
        return model.take();
    } catch (const std::runtime_error&) {
        // Not a zip archive, or a damaged part.
        return std::nullopt;
    }
}

} // namespace

std::optional<ThreeMfPlainModel> readPlainThreeMf(const void* bytes, std::size_t size)
{
    return readPlainThreeMfWithin(bytes, size, nullptr);
}

ThreeMfReadEnded::ThreeMfReadEnded(Reason reason, std::uint64_t limit)
    : mReason(reason),
      mMessage(reason == Reason::TooLarge
                   ? "the 3MF package inflates to more than the limit of " + std::to_string(limit) + " bytes"
                   : std::string("reading the 3MF package was stopped"))
{
}

std::optional<ThreeMfPlainModel> readPlainThreeMf(const void* bytes, std::size_t size, const ThreeMfReadBounds& bounds)
{
    return readPlainThreeMfWithin(bytes, size, &bounds);
}

void checkThreeMfPackageBounds(const void* bytes, std::size_t size, const ThreeMfReadBounds& bounds)
{
    PlainBudget budget(&bounds);
    std::shared_ptr<ZipArchive> archive;
    try {
        archive = ZipArchive::openMemory(bytes, size);
    } catch (const std::runtime_error&) {
        return;
    }
    const auto chunk = std::make_unique_for_overwrite<char[]>(plainChunkBytes);
    for (std::size_t index = 0; index < archive->entryCount(); ++index) {
        budget.declare(archive->declaredSize(index));
        try {
            const std::shared_ptr<std::istream> entry = archive->openEntry(index, "");
            if (!*entry)
                continue;
            for (;;) {
                const std::streamsize got =
                    entry->rdbuf()->sgetn(chunk.get(), static_cast<std::streamsize>(plainChunkBytes));
                if (got <= 0)
                    break;
                budget.take(static_cast<std::uint64_t>(got));
            }
        } catch (const std::runtime_error&) {
            // A damaged part: the reader that comes next gives its own answer.
        }
    }
}

void visitThreeMfPlainModel(const ThreeMfPlainModel& model, const std::function<void(const ThreeMfMesh&)>& visit)
{
    const float scale = threeMfUnitNamedToMillimetres(model.unit).value_or(1.0f);
    ThreeMfMesh placed;
    for (const std::size_t object : model.build) {
        placeThreeMfMesh(model.objects.at(object), scale, placed);
        visit(placed);
    }
}

void visitThreeMfPlainModel(ThreeMfPlainModel&& model, const std::function<void(const ThreeMfMesh&)>& visit)
{
    const float scale = threeMfUnitNamedToMillimetres(model.unit).value_or(1.0f);
    std::vector<std::size_t> placements(model.objects.size(), 0);
    for (const std::size_t object : model.build)
        ++placements.at(object);
    ThreeMfMesh placed;
    for (const std::size_t object : model.build) {
        ThreeMfMesh& stored = model.objects.at(object);
        if (placements[object] != 1) {
            placeThreeMfMesh(stored, scale, placed);
            visit(placed);
            continue;
        }
        placeThreeMfMeshInPlace(stored, scale);
        visit(stored);
        stored = ThreeMfMesh{};
    }
}

} // namespace tarn
