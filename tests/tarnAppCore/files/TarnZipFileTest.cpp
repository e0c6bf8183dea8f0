#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>


#include "../../reflection/LogCapture.h"
#include "ZipTestSupport.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/files/ZipEncryption.h"

namespace tarn::test {
namespace {

using app::TarnZipFile;
using Names = std::vector<std::string>;

Names names(const DynamicArray<std::string>& list)
{
    return Names(list.begin(), list.end());
}

std::string readBack(TarnZipFile& zip, const std::string& name)
{
    std::stringstream out;
    return zip.decompressEntry(name, out) ? out.str() : std::string("<unreadable>");
}

void makeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                 const std::string& password)
{
    writeZip(path, entries, password);
}

TEST(TarnZipFile, EncryptedEntriesReadBackOnlyWithTheirPassword)
{
    TemporaryFolder folder;
    const std::string path = folder.file("pack.mls");
    const std::string secret = "{\"name\": \"Glass Bed\", \"size\": 210}";
    makeArchive(path, {{"beds/Glass.json", secret}, {"beds/empty.json", ""}}, app::ZipEncryption::SettingsZipPassword);
    // The content is deflated and encrypted: the plain text is nowhere in the file.
    EXPECT_EQ(fileBytes(path).find("Glass Bed"), std::string::npos);

    TarnZipFile zip(path);
    ASSERT_TRUE(zip.openRead());
    EXPECT_EQ(zip.state(), TarnZipFile::State::Read);
    EXPECT_TRUE(zip.hasEncryptedEntry());
    EXPECT_EQ(zip.numEntries(), 2u);
    // Without the password nothing is handed out; a wrong one fails the same way.
    EXPECT_EQ(zip.getDecompressionStream("beds/Glass.json"), nullptr);
    zip.mPassword = app::ZipEncryption::ZipPassword;
    EXPECT_EQ(zip.getDecompressionStream("beds/Glass.json"), nullptr);
    zip.mPassword = app::ZipEncryption::SettingsZipPassword;
    EXPECT_EQ(readBack(zip, "beds/Glass.json"), secret);
    EXPECT_EQ(readBack(zip, "/beds\\empty.json"), "");
    // One stream at a time: asking for an entry again starts it over.
    std::istream* first = zip.getDecompressionStream("beds/Glass.json");
    ASSERT_NE(first, nullptr);
    std::string word;
    *first >> word;
    EXPECT_EQ(word, "{\"name\":");
    std::istream* again = zip.getDecompressionStream("beds/Glass.json");
    *again >> word;
    EXPECT_EQ(word, "{\"name\":");
    EXPECT_EQ(zip.getDecompressionStream("beds/missing.json"), nullptr);
}

TEST(TarnZipFile, PlainEntriesWithoutAPassword)
{
    TemporaryFolder folder;
    const std::string path = folder.file("plain.zip");
    makeArchive(path, {{"a.json", "A"}}, "");
    TarnZipFile zip(path);
    ASSERT_TRUE(zip.openRead());
    EXPECT_FALSE(zip.hasEncryptedEntry());
    EXPECT_EQ(readBack(zip, "a.json"), "A");
}

TEST(TarnZipFile, PasswordDigestsHoldNoZeroByte)
{
    // libzip takes passwords as C strings: a zero byte would cut the password short.
    for (const std::string* password : {&app::ZipEncryption::ZipPassword, &app::ZipEncryption::SettingsZipPassword}) {
        EXPECT_EQ(password->size(), 64u);
        EXPECT_EQ(password->find('\0'), std::string::npos);
    }
    EXPECT_NE(app::ZipEncryption::ZipPassword, app::ZipEncryption::SettingsZipPassword);
}

TEST(TarnZipFile, OpeningForWritingKeepsOrEmptiesTheArchive)
{
    TemporaryFolder folder;
    const std::string path = folder.file("keep.mls");
    makeArchive(path, {{"a.json", "A"}}, "pw");
    {
        TarnZipFile zip(path);
        ASSERT_TRUE(zip.openWrite(false, 1));
        zip.mPassword = "pw";
        ASSERT_TRUE(zip.createEntry("b.json", "B", false));
        // An entry added while open for writing reads back before the archive is written.
        EXPECT_EQ(readBack(zip, "b.json"), "B");
        EXPECT_EQ(readBack(zip, "a.json"), "A");
    }
    TarnZipFile zip(path);
    ASSERT_TRUE(zip.openRead());
    zip.mPassword = "pw";
    EXPECT_EQ(names(zip.entries("", true)), (Names{"a.json", "b.json"}));
    zip.close();

    // truncate: an empty archive, written as a valid file.
    zip.mPath = path;
    ASSERT_TRUE(zip.openWrite(true, 1));
    EXPECT_EQ(zip.numEntries(), 0u);
    ASSERT_TRUE(zip.close());
    zip.mPath = path;
    ASSERT_TRUE(zip.openRead());
    EXPECT_EQ(zip.numEntries(), 0u);
    zip.close();

    // A path that does not exist yet gets an empty archive file.
    zip.mPath = folder.file("new.mls");
    ASSERT_TRUE(zip.openWrite(false, 1));
    ASSERT_TRUE(zip.close());
    zip.mPath = folder.file("new.mls");
    EXPECT_TRUE(zip.openRead());
    zip.close();

    // A file of size 0 opens as an empty archive.
    writeBytes(folder.file("zero.mls"), "");
    zip.mPath = folder.file("zero.mls");
    EXPECT_TRUE(zip.openWrite(false, 1));
    EXPECT_EQ(zip.numEntries(), 0u);
    zip.close();
    // Nothing but the written archives is left in the folder.
    Names left;
    for (const auto& item : std::filesystem::directory_iterator(folder.path()))
        left.push_back(item.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Names{"keep.mls", "new.mls", "zero.mls"}));
}

TEST(TarnZipFile, CreatingReplacingRemovingAndRenamingEntries)
{
    TemporaryFolder folder;
    TarnZipFile zip(folder.file("entries.mls"));
    ASSERT_TRUE(zip.openWrite(true, 9));
    zip.mPassword = "pw";
    auto entry = zip.createEntry("\\\\slicer//a.json", "first", false);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "slicer/a.json");
    EXPECT_TRUE(entry->encrypted);
    // The name is taken: nothing without replace, the new content with it.
    EXPECT_FALSE(zip.createEntry("slicer/a.json", "second", false));
    EXPECT_EQ(readBack(zip, "slicer/a.json"), "first");
    EXPECT_TRUE(zip.createEntry("/slicer/a.json", "second", true));
    EXPECT_EQ(readBack(zip, "slicer/a.json"), "second");
    // A folder name makes no entry.
    EXPECT_FALSE(zip.createEntry("slicer/", "x", false));

    ASSERT_TRUE(zip.createEntry("slicer/b.json", "B", false));
    EXPECT_FALSE(zip.renameEntry("slicer/a.json", "slicer/b.json"));
    EXPECT_FALSE(zip.renameEntry("slicer/missing.json", "slicer/c.json"));
    EXPECT_TRUE(zip.renameEntry("slicer/a.json", "slicer/c.json"));
    EXPECT_FALSE(zip.hasEntry("slicer/a.json"));
    EXPECT_EQ(readBack(zip, "slicer/c.json"), "second");
    zip.removeEntry("slicer/b.json");
    EXPECT_FALSE(zip.getEntry("slicer/b.json"));
    ASSERT_TRUE(zip.save());
    EXPECT_EQ(zip.state(), TarnZipFile::State::Write);
    EXPECT_EQ(names(zip.entries("", true)), (Names{"slicer/c.json"}));
    EXPECT_EQ(readBack(zip, "slicer/c.json"), "second");
}

TEST(TarnZipFile, ListingByPrefix)
{
    TemporaryFolder folder;
    const std::string path = folder.file("list.mls");
    makeArchive(path,
                {{"slicer/x.json", "1"}, {"slicer/sub/y.json", "2"}, {"slicer/readme", "3"}, {"printers/p.json", "4"},
                 {"TarnSettings.json", "5"}},
                "");
    TarnZipFile zip(path);
    ASSERT_TRUE(zip.openRead());
    struct Case {
        std::string prefix;
        bool recursive;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"slicer/", false, {"slicer/x.json"}},
        {"/slicer/", false, {"slicer/x.json"}},
        {"slicer/", true, {"slicer/x.json", "slicer/sub/y.json"}},
        {"", false, {"TarnSettings.json"}},
        {"/", true, {"slicer/x.json", "slicer/sub/y.json", "printers/p.json", "TarnSettings.json"}},
        {"beds/", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(zip.entries(c.prefix, c.recursive)), c.expected) << c.prefix << " " << c.recursive;
    EXPECT_TRUE(TarnZipFile::isDirectory("slicer/readme"));
    EXPECT_TRUE(TarnZipFile::isDirectory("slicer/"));
    EXPECT_FALSE(TarnZipFile::isDirectory("slicer/x.json"));
}

TEST(TarnZipFile, ClosedContainersDoNothingAndForgetTheirPath)
{
    LogCapture log;
    TemporaryFolder folder;
    const std::string path = folder.file("closed.mls");
    makeArchive(path, {{"a.json", "A"}}, "");
    TarnZipFile zip(path);
    EXPECT_FALSE(zip.hasEntry("a.json"));
    EXPECT_FALSE(zip.createEntry("b.json", "B", false));
    EXPECT_EQ(zip.numEntries(), 0u);
    EXPECT_TRUE(zip.entries("", true).empty());
    zip.removeEntry("a.json");
    ASSERT_TRUE(zip.openRead());
    EXPECT_FALSE(zip.createEntry("b.json", "B", false));
    EXPECT_TRUE(zip.close());
    EXPECT_TRUE(zip.mPath.empty());
    EXPECT_FALSE(zip.openRead());
    EXPECT_EQ(log.count("Assertion failed [false] : TarnZipFile: path is empty"), 1);
    zip.mPath = folder.file("missing.mls");
    EXPECT_FALSE(zip.openRead());
    EXPECT_EQ(log.count("TarnZipFile: cannot open zip file for reading: " + folder.file("missing.mls")), 1);
    // Not a zip: refused for reading and for writing without truncate.
    writeBytes(folder.file("text.mls"), "not a zip archive at all");
    zip.mPath = folder.file("text.mls");
    EXPECT_FALSE(zip.openWrite(false, 1));
    EXPECT_EQ(log.count("TarnZipFile: cannot open zip file for writing: "), 1);
    EXPECT_EQ(fileBytes(folder.file("text.mls")), "not a zip archive at all");
}


TEST(TarnZipFile, AFailedWriteLeavesThePreviousFile)
{
    LogCapture log;
    TemporaryFolder folder;
    const std::string path = folder.file("settings.mls");
    makeArchive(path, {{"a.json", "A"}}, "pw");
    const std::string before = fileBytes(path);

    TarnZipFile zip(path);
    ASSERT_TRUE(zip.openWrite(false, 1));
    zip.mPassword = "pw";
    std::string large;
    for (int i = 0; i < 4096; ++i)
        large += std::to_string(i * 7919 % 10007) + ",";
    ASSERT_TRUE(zip.createEntry("b.json", large, false));
    {
        // A full disk, as far as this process can tell.
        FileSizeLimit limit(before.size() + 64);
        EXPECT_FALSE(zip.save());
    }
    EXPECT_EQ(zip.state(), TarnZipFile::State::None);
    EXPECT_EQ(log.count("Assertion failed [false] : TarnZipFile: cannot save zip file: " + path), 1);
    EXPECT_EQ(fileBytes(path), before);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

// Entries are inflated in chunks and refused past the container's limit, whatever size their
// headers declare; the refusal names the entry, and the other entries still read.
TEST(TarnZipFile, EntriesThatInflatePastTheLimitAreRefused)
{
    TemporaryFolder folder;
    const std::string bomb(200 * 1024, 'a');
    struct Case {
        const char* label;
        const char* password;
        // What the headers declare instead of the true size.
        std::optional<std::uint32_t> declared;
    };
    for (const Case& c : {Case{"true size", "", std::nullopt}, Case{"declared small", "", 100u},
                          Case{"declared small, encrypted", "pw", 100u}, Case{"declared empty", "", 0u}}) {
        SCOPED_TRACE(c.label);
        const std::string path = folder.file("bomb.mls");
        makeArchive(path, {{"fine.json", "{}"}, {"beds/bomb.json", bomb}}, c.password);
        if (c.declared)
            declareInflatedSize(path, "beds/bomb.json", *c.declared);
        TarnZipFile zip(path);
        zip.setEntrySizeLimit(64 * 1024);
        ASSERT_TRUE(zip.openRead());
        zip.mPassword = c.password;
        EXPECT_EQ(zip.entrySizeLimit(), 64u * 1024u);
        LogCapture log;
        std::string content = "unchanged";
        EXPECT_FALSE(zip.readEntry("beds/bomb.json", content));
        EXPECT_EQ(content, "unchanged");
        EXPECT_EQ(log.count("TarnZipFile: the entry beds/bomb.json of " + path + " inflates to "), 1);
        EXPECT_EQ(log.count("more than the limit of 65536"), 1);
        EXPECT_EQ(zip.getDecompressionStream("beds/bomb.json"), nullptr);
        EXPECT_EQ(readBack(zip, "fine.json"), "{}");
        EXPECT_EQ(zip.oversizedEntry(), "beds/bomb.json");
        EXPECT_EQ(zip.oversizedEntry("beds/"), "beds/bomb.json");
        EXPECT_EQ(zip.oversizedEntry("slicer/"), "");
        // Under a limit it fits, the entry reads whole: the zip library does not hold the data to
        // the declared size, only the count does.
        zip.setEntrySizeLimit(TarnZipFile::DefaultEntrySizeLimit);
        EXPECT_EQ(zip.oversizedEntry(), "");
        EXPECT_TRUE(zip.readEntry("beds/bomb.json", content));
        EXPECT_EQ(content, bomb);
    }

    // A header that declares more than the limit is refused before anything is inflated.
    const std::string path = folder.file("declared.mls");
    makeArchive(path, {{"big.json", "{}"}}, "");
    declareInflatedSize(path, "big.json", 0xF0000000u);
    TarnZipFile zip(path);
    ASSERT_TRUE(zip.openRead());
    EXPECT_EQ(zip.entrySizeLimit(), TarnZipFile::DefaultEntrySizeLimit);
    LogCapture log;
    std::string content;
    EXPECT_FALSE(zip.readEntry("big.json", content));
    EXPECT_EQ(log.count("the entry big.json of " + path + " inflates to 4026531840 bytes"), 1);
}

// Archives made elsewhere may store names that are not in normal form: every name the listing
// gives is found, described, read and removed as it is; normal forms still find normal entries.
TEST(TarnZipFile, ListedNamesAreFoundAsTheyAreStored)
{
    TemporaryFolder folder;
    const std::string path = folder.file("foreign.mls");
    makeArchive(path, {{"beds/odd.json", "odd"}, {"xbeds/lead.json", "lead"}, {"beds/plain.json", "plain"}}, "pw");
    std::string bytes = fileBytes(path);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"beds/odd.json", "beds\\odd.json"},
                                   {"xbeds/lead.json", "/beds/lead.json"}}) {
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
            bytes.replace(at, from.size(), to);
    }
    writeBytes(path, bytes);

    TarnZipFile zip(path);
    ASSERT_TRUE(zip.openRead());
    zip.mPassword = "pw";
    const Names listed = names(zip.entries("", true));
    EXPECT_EQ(listed, (Names{"beds\\odd.json", "/beds/lead.json", "beds/plain.json"}));
    const std::map<std::string, std::string> contents{
        {"beds\\odd.json", "odd"}, {"/beds/lead.json", "lead"}, {"beds/plain.json", "plain"}};
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(zip.hasEntry(name));
        ASSERT_NE(zip.getEntry(name), nullptr);
        EXPECT_EQ(zip.getEntry(name)->name, name);
        EXPECT_EQ(readBack(zip, name), contents.at(name));
    }
    EXPECT_EQ(readBack(zip, "/beds//plain.json"), "plain");
    EXPECT_FALSE(zip.hasEntry("beds/odd.json"));

    zip.close();
    zip.mPath = path;
    ASSERT_TRUE(zip.openWrite(false, 1));
    zip.mPassword = "pw";
    zip.removeEntry("beds\\odd.json");
    ASSERT_TRUE(zip.close());
    zip.mPath = path;
    ASSERT_TRUE(zip.openRead());
    EXPECT_EQ(names(zip.entries("", true)), (Names{"/beds/lead.json", "beds/plain.json"}));
}

// Entries whose compression or encryption method the zip library does not know are unreadable,
// and refusing them costs no memory (the suite runs with leak detection).
TEST(TarnZipFile, EntriesInMethodsTheLibraryCannotReadAreRefused)
{
    TemporaryFolder folder;
    struct Case {
        const char* label;
        std::uint16_t flags;
        std::uint16_t method;
    };
    // Flags: bit 0 encrypted, bit 6 strong encryption (a method the library does not offer).
    for (const Case& c : {Case{"unknown compression", 0, 0xFFFF}, Case{"strong encryption", 0x41, 8},
                          Case{"both", 0x41, 0xFFFF}}) {
        SCOPED_TRACE(c.label);
        const std::string path = folder.file("methods.mls");
        makeArchive(path, {{"odd.json", "{\"odd\": true}"}, {"fine.json", "{}"}}, "");
        patchZipField(path, "odd.json", 6, 8, c.flags, 2);
        patchZipField(path, "odd.json", 8, 10, c.method, 2);
        TarnZipFile zip(path);
        ASSERT_TRUE(zip.openRead());
        zip.mPassword = "pw";
        std::string content;
        EXPECT_FALSE(zip.readEntry("odd.json", content));
        EXPECT_EQ(zip.getDecompressionStream("odd.json"), nullptr);
        EXPECT_EQ(zip.oversizedEntry(), "");
        EXPECT_EQ(readBack(zip, "fine.json"), "{}");
    }
}

} // namespace
} // namespace tarn::test

namespace tarn::test {
namespace {

// An entry copied as the archive stores it is the same entry in the new archive, byte for byte,
// whether it can be read or not, plain or encrypted, into a container with or without a password.
TEST(TarnZipFile, StoredEntriesCopyByteForByte)
{
    TemporaryFolder folder;
    std::string content;
    for (int i = 0; i < 4000; ++i)
        content += "line " + std::to_string(i * 7919 % 1000) + "\n";
    struct Case {
        const char* label;
        std::string password;
        bool damaged;
        std::string targetPassword;
    };
    for (const Case& c : {Case{"plain", "", false, ""}, Case{"encrypted", "pw", false, "pw"},
                          Case{"encrypted into a plain container", "pw", false, ""},
                          Case{"damaged, encrypted", "pw", true, "pw"}, Case{"damaged, plain", "", true, "other"}}) {
        SCOPED_TRACE(c.label);
        const std::string source = folder.file("source.zip");
        makeArchive(source, {{"a.json", "{}"}, {"17.3mf", content}}, c.password);
        if (c.damaged) {
            std::string bytes = fileBytes(source);
            const std::size_t at = bytes.find("17.3mf") + 6 + 200;
            for (std::size_t i = at; i < at + 8; ++i)
                bytes[i] = char(~bytes[i]);
            writeBytes(source, bytes);
        }
        TarnZipFile from(source);
        ASSERT_TRUE(from.openRead());
        from.mPassword = c.password;
        TarnZipFile::StoredContent stored;
        ASSERT_TRUE(from.readStored("17.3mf", stored, 1 << 20));
        EXPECT_EQ(stored.size, content.size());
        EXPECT_EQ(stored.encrypted, !c.password.empty());
        EXPECT_FALSE(from.readStored("17.3mf", stored, 16)) << "more than the limit in the archive";
        EXPECT_FALSE(from.readStored("missing.3mf", stored, 1 << 20));
        ASSERT_TRUE(from.readStored("17.3mf", stored, 1 << 20));
        std::string read;
        EXPECT_EQ(from.readEntry("17.3mf", read), !c.damaged);

        const std::string target = folder.file("target.zip");
        {
            TarnZipFile to(target);
            ASSERT_TRUE(to.openWrite(true, 1));
            to.mPassword = c.targetPassword;
            ASSERT_TRUE(to.createEntry("b.json", "[]", true));
            ASSERT_TRUE(to.createStoredEntry("17.3mf", stored, true));
            ASSERT_TRUE(to.close());
        }
        TarnZipFile back(target);
        ASSERT_TRUE(back.openRead());
        back.mPassword = c.password;
        TarnZipFile::StoredContent again;
        ASSERT_TRUE(back.readStored("17.3mf", again, 1 << 20));
        EXPECT_EQ(again.bytes, stored.bytes);
        EXPECT_EQ(again.crc, stored.crc);
        EXPECT_EQ(again.size, stored.size);
        EXPECT_EQ(again.encrypted, stored.encrypted);
        std::string copied;
        EXPECT_EQ(back.readEntry("17.3mf", copied), !c.damaged);
        if (!c.damaged)
            EXPECT_EQ(copied, content);
    }
}

} // namespace
} // namespace tarn::test
