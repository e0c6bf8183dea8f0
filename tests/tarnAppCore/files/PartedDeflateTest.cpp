/*
 * Checks that content deflated in separate parts becomes one valid deflate stream, and that a zip
 * container takes such content as a ready entry. The parts of a PartedDeflate can be compressed in
 * any order and on several threads, but each exactly once and all before finish, which hands over
 * the pieces with the CRC and size of the plain bytes. That content can be encrypted away from the
 * container and is then moved into it. The tests inflate with zlib directly, so the result is
 * judged by an independent reader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "ZipTestSupport.h"
#include "tarnAppCore/files/PartedDeflate.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/files/ZipEncryption.h"

namespace tarn::test {
namespace {

using app::PartedDeflate;
using app::TarnZipFile;

// Inflates raw deflate data in one stream; "<broken>" when the stream does not end exactly there.
std::string partedInflateWhole(const std::string& deflated)
{
    // Zeroed, so that zlib uses its own allocation functions.
    z_stream stream{};
    // Negative window bits mean raw deflate, without the zlib header and trailer, as zip entries
    // store it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return "<broken>";
    std::string out;
    char chunk[4096];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    int result = Z_OK;
    // Runs until the stream ends or fails. Input that stops too early ends the loop as well:
    // inflate can make no progress and returns Z_BUF_ERROR.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        // The last round seldom fills the chunk, so only the bytes really written are taken.
        out.append(chunk, sizeof(chunk) - stream.avail_out);
    }
    // Bytes left over count as broken too. This catches a part other than the last that closes the
    // stream, since the rest would never be read.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? out : std::string("<broken>");
}

std::string partedJoined(const TarnZipFile::DeflatedContent& content)
{
    std::string joined;
    for (const std::string& piece : content.pieces)
        joined += piece;
    return joined;
}

std::uint32_t partedCrcOf(const std::string& bytes)
{
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Text like a mesh part: repeats far apart (across parts), numbers that vary.
std::string partedMeshLikeText(std::size_t vertices)
{
    // Fixed seeds give the same content on every run, so a size limit cannot fail by chance.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    std::string text = "<vertices>\n";
    for (std::size_t i = 0; i < vertices; ++i)
        text += "<vertex x=\"" + std::to_string(coordinate(random)) + "\" y=\"" + std::to_string(coordinate(random)) +
                "\" z=\"" + std::to_string(coordinate(random)) + "\"/>\n";
    return text + "</vertices>\n";
}

// Bytes without repeats, for which deflate finds nothing to shorten.
std::string partedRandomBytes(std::size_t size)
{
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST(PartedDeflate, PartsCompressedInAnyOrderOnAnyThreadJoinIntoOneStreamOfTheBytes)
{
    const std::string text = partedMeshLikeText(3000);
    // The part count is the size divided by the part size, rounded up: 200000 bytes in parts of
    // 30000 make 7. Empty input still has one part, because even an empty stream needs its closing
    // block. Parts of 5000 bytes are far smaller than deflate's window of 32 KB, so the text
    // before a part can span several earlier parts.
    const struct {
        const char* what;
        std::string bytes;
        std::size_t partSize;
        int level;
        std::size_t parts;
    } cases[] = {
        {"empty", "", 64, 1, 1},
        {"one byte", "x", 64, 1, 1},
        {"exactly one part", std::string(64, 'a'), 64, 1, 1},
        {"one byte over a part", std::string(65, 'a'), 64, 1, 2},
        {"text in many small parts", text, 1000, 1, (text.size() + 999) / 1000},
        {"text in parts smaller than the window", text, 5000, 9, (text.size() + 4999) / 5000},
        {"text in one part", text, text.size() + 1, 1, 1},
        {"bytes that do not compress", partedRandomBytes(200000), 30000, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PartedDeflate deflate(std::string(c.bytes), c.level, c.partSize);
        ASSERT_EQ(deflate.partCount(), c.parts);
        // Back to front, half on other threads.
        std::vector<std::thread> threads;
        // The test comes before the decrement, so the unsigned index runs down to 0 without
        // wrapping. The last part is started first, so no part can depend on the output of an
        // earlier one.
        for (std::size_t i = deflate.partCount(); i-- > 0;) {
            if (i % 2 == 0)
                threads.emplace_back([&deflate, i] { deflate.compressPart(i); });
            else
                deflate.compressPart(i);
        }
        // All parts have to be done before finish, which refuses to run otherwise.
        for (std::thread& thread : threads)
            thread.join();
        const TarnZipFile::DeflatedContent content = deflate.finish();
        EXPECT_EQ(partedInflateWhole(partedJoined(content)), c.bytes);
        // CRC and size describe the plain bytes, as a zip entry records them, not the deflated
        // ones.
        EXPECT_EQ(content.crc, partedCrcOf(c.bytes));
        EXPECT_EQ(content.size, c.bytes.size());
    }
}

TEST(PartedDeflate, PartsPrimedWithTheBytesBeforeThemCompressAlmostAsWellAsOnePiece)
{
    const std::string text = partedMeshLikeText(20000);
    const auto deflatedSize = [&](std::size_t partSize) {
        // Passes only a view; the text outlives the object.
        PartedDeflate deflate(std::string_view(text), 1, partSize);
        for (std::size_t i = 0; i < deflate.partCount(); ++i)
            deflate.compressPart(i);
        return double(partedJoined(deflate.finish()).size());
    };
    // A part size equal to the text's length gives a single part, the best size to compare with.
    const double whole = deflatedSize(text.size());
    const double parted = deflatedSize(64 * 1024);
    // Parts may cost at most 2 percent: for 500000 bytes in one piece, less than 510000. Starting
    // each part without the bytes before it would lose the repeats across the boundary.
    EXPECT_LT(parted, whole * 1.02) << "one piece " << whole << ", parts " << parted;
}

TEST(PartedDeflate, UnfinishedOrRepeatedPartsAreRefused)
{
    // 100 bytes in parts of 40 make three parts with the indexes 0 to 2, so 3 is the first one out
    // of range.
    PartedDeflate deflate(std::string(100, 'a'), 1, 40);
    deflate.compressPart(0);
    EXPECT_THROW(deflate.compressPart(0), std::runtime_error);
    EXPECT_THROW(deflate.compressPart(3), std::runtime_error);
    // Parts 1 and 2 are still open, so there is no whole stream to hand over.
    EXPECT_THROW(deflate.finish(), std::runtime_error);
}

// Small parts, so that longer texts really are joined from several pieces.
TarnZipFile::DeflatedContent partedDeflatedBytes(const std::string& bytes)
{
    PartedDeflate deflate(std::string_view(bytes), 1, 4096);
    for (std::size_t i = 0; i < deflate.partCount(); ++i)
        deflate.compressPart(i);
    return deflate.finish();
}

// An entry deflated (and encrypted) beforehand is the same entry as one the container deflates and
// encrypts: with and without a password, read back before and after the archive is written, beside
// entries of both kinds.
TEST(TarnZipFile, EntriesDeflatedBeforehandReadBackAsTheirBytes)
{
    const std::string text = partedMeshLikeText(2000);
    const std::string password = app::ZipEncryption::ZipPassword;
    const struct {
        const char* what;
        std::string password;
        bool encryptBeforehand;
    } cases[] = {
        {"plain", "", false},
        {"encrypted by the container", password, false},
        {"encrypted beforehand on another thread", password, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const std::string path = folder.file("project.mlp");
        {
            TarnZipFile zip(path);
            ASSERT_TRUE(zip.openWrite(true, 1));
            // Set before the first entry is made, because the entries take their encryption from
            // it.
            zip.mPassword = c.password;
            ASSERT_TRUE(zip.createEntry("Project.mlp", std::string("{}"), true));
            TarnZipFile::DeflatedContent content = partedDeflatedBytes(text);
            TarnZipFile::DeflatedContent empty = partedDeflatedBytes("");
            if (c.encryptBeforehand) {
                // Encrypting needs only the content and the password, not the container, so it can
                // run on another thread. The join comes first because the contents are moved into
                // the container below.
                std::thread([&] {
                    TarnZipFile::encryptDeflated(content, c.password);
                    TarnZipFile::encryptDeflated(empty, c.password);
                }).join();
                ASSERT_TRUE(content.encrypted);
            }
            const auto entry = zip.createDeflatedEntry("1.3mf", std::move(content), true);
            ASSERT_TRUE(entry);
            // The entry reports the plain size, not the deflated one.
            EXPECT_EQ(entry->size, text.size());
            EXPECT_EQ(entry->encrypted, !c.password.empty());
            ASSERT_TRUE(zip.createDeflatedEntry("empty.3mf", std::move(empty), true));
            std::string added;
            // Reads back while the container is still open for writing.
            ASSERT_TRUE(zip.readEntry("1.3mf", added));
            EXPECT_EQ(added, text);
            EXPECT_EQ(zip.getEntry("1.3mf")->size, text.size());
            ASSERT_TRUE(zip.close());
        }
        // Compressed, and with a password not readable in the file.
        EXPECT_LT(fileBytes(path).size(), text.size() / 2);
        if (!c.password.empty()) {
            EXPECT_EQ(fileBytes(path).find("<vertex"), std::string::npos);
        }

        // A new container on the same path, after the first has been closed and destroyed, so this
        // reads what is really in the file.
        TarnZipFile zip(path);
        ASSERT_TRUE(zip.openRead());
        std::string read;
        if (!c.password.empty()) {
            // A missing or wrong password must give false, and must not spoil the later read with
            // the right one.
            EXPECT_FALSE(zip.readEntry("1.3mf", read)) << "read without the password";
            zip.mPassword = app::ZipEncryption::SettingsZipPassword;
            EXPECT_FALSE(zip.readEntry("1.3mf", read)) << "read with another password";
        }
        zip.mPassword = c.password;
        EXPECT_EQ(zip.hasEncryptedEntry(), !c.password.empty());
        ASSERT_TRUE(zip.readEntry("1.3mf", read));
        EXPECT_EQ(read, text);
        // The string still holds the long text, so this also shows that reading an empty entry
        // clears it.
        ASSERT_TRUE(zip.readEntry("empty.3mf", read));
        EXPECT_EQ(read, "");
        ASSERT_TRUE(zip.readEntry("Project.mlp", read));
        EXPECT_EQ(read, "{}");
    }
}

// Content encrypted beforehand cannot go into a container that has no password to mark it with.
TEST(TarnZipFile, EncryptedContentNeedsAContainerWithAPassword)
{
    TemporaryFolder folder;
    TarnZipFile zip(folder.file("plain.zip"));
    ASSERT_TRUE(zip.openWrite(true, 1));
    TarnZipFile::DeflatedContent content = partedDeflatedBytes("text");
    TarnZipFile::encryptDeflated(content, app::ZipEncryption::ZipPassword);
    // The container's password was never set, so the call returns false.
    EXPECT_FALSE(zip.createDeflatedEntry("a.txt", std::move(content), true));
    // The refusal leaves no half-made entry behind.
    EXPECT_FALSE(zip.hasEntry("a.txt"));
}

// The container trusts the CRC and size it is given; a reader checks them, so a wrong one shows.
TEST(TarnZipFile, AnEntryDeflatedBeforehandWithAWrongChecksumDoesNotReadBack)
{
    const std::string text = partedMeshLikeText(500);
    TemporaryFolder folder;
    const std::string path = folder.file("project.mlp");
    {
        TarnZipFile zip(path);
        ASSERT_TRUE(zip.openWrite(true, 1));
        TarnZipFile::DeflatedContent content = partedDeflatedBytes(text);
        // Flipping one bit is sure to give a different checksum, whatever the right one is.
        content.crc ^= 1u;
        // Writing still succeeds; the mismatch comes out only when the entry is read.
        ASSERT_TRUE(zip.createDeflatedEntry("1.3mf", std::move(content), true));
        ASSERT_TRUE(zip.close());
    }
    TarnZipFile zip(path);
    ASSERT_TRUE(zip.openRead());
    std::string read;
    EXPECT_FALSE(zip.readEntry("1.3mf", read));
}

} // namespace
} // namespace tarn::test
