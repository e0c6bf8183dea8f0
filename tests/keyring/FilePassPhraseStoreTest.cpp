/*
 * Drives the file-backed pass phrase store against real files in temporary folders and inspects
 * the bytes, modes and names it leaves there. The tests move from one store's round trip, through
 * keying by key file or by master pass phrase, to damaged files, threads, rival stores and
 * interrupted writes. A missing entry gives no value and an empty error, while a file that cannot
 * be decrypted gives no value and an error text. Each test makes its own QTemporaryDir, which
 * removes the folder on leaving scope, so nothing carries over between tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>

#include "keyring/FilePassPhraseStore.h"

namespace tarn::keyring::test {
namespace {

// A file that cannot be opened gives an empty string rather than a failure.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives the permission bits alone, with the file type masked off. A result of 0 also stands for a
// failed stat, which the tests read as "no such file".
unsigned modeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 0777) : 0u;
}

TEST(FilePassPhraseStore, KeepsPassPhrasesEncryptedInPrivateFiles)
{
    QTemporaryDir folder;
    // The config folder does not exist yet, so the store has to create it.
    const std::string path = folder.path().toStdString() + "/config";
    // The explicit length of 14 keeps the part after the zero byte. Built from the literal alone,
    // the string would end after 6 bytes and the test would not cover embedded zeros.
    const std::string secret("p\xC3\xA4ss \x00 phrase", 14);
    std::string error;
    {
        FilePassPhraseStore store(path);
        EXPECT_FALSE(store.load("10:Kestrel K1/Upload", error).has_value());
        EXPECT_TRUE(error.empty()) << error;
        ASSERT_TRUE(store.store("10:Kestrel K1/Upload", secret, error)) << error;
        ASSERT_TRUE(store.store("10:Kestrel K1/Other", "second", error)) << error;
        EXPECT_EQ(modeOf(store.secretsPath()), 0600u);
        EXPECT_EQ(modeOf(store.keyPath()), 0600u);
        const std::string file = bytesOf(store.secretsPath());
        // Entry names must be as unreadable as the pass phrases. "phrase" is the part of the
        // secret behind the zero byte.
        EXPECT_EQ(file.find("phrase"), std::string::npos);
        EXPECT_EQ(file.find("Kestrel"), std::string::npos);
    }
    // Another instance (the next start) reads them back; erasing takes one out.
    FilePassPhraseStore store(path);
    EXPECT_EQ(store.load("10:Kestrel K1/Upload", error).value_or("<none>"), secret) << error;
    EXPECT_TRUE(store.erase("10:Kestrel K1/Upload", error)) << error;
    // Erasing an entry that is already gone counts as success.
    EXPECT_TRUE(store.erase("10:Kestrel K1/Upload", error)) << error;
    EXPECT_FALSE(store.load("10:Kestrel K1/Upload", error).has_value());
    EXPECT_EQ(store.load("10:Kestrel K1/Other", error).value_or("<none>"), "second");
}

TEST(FilePassPhraseStore, AMasterPassPhraseKeysTheFileAndOthersCannotOverwriteIt)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString();
    std::string error;
    FilePassPhraseStore keyed(path, "correct horse");
    ASSERT_TRUE(keyed.store("k", "secret", error)) << error;
    // No key file is made when a master pass phrase keys the file.
    EXPECT_EQ(modeOf(keyed.keyPath()), 0u);
    const std::string before = bytesOf(keyed.secretsPath());

    // Both a wrong master pass phrase and none at all must be turned away from a file keyed by
    // another one.
    for (const std::string master : {"wrong horse", ""}) {
        FilePassPhraseStore other(path, master);
        // The string is emptied before each call, so a message found afterwards can only come from
        // that call.
        error.clear();
        EXPECT_FALSE(other.load("k", error).has_value());
        EXPECT_FALSE(error.empty());
        error.clear();
        EXPECT_FALSE(other.store("k", "overwritten", error));
        EXPECT_FALSE(error.empty());
        // The refused write must leave the file byte for byte as it was, not merely still
        // readable.
        EXPECT_EQ(bytesOf(keyed.secretsPath()), before);
    }
    // Changing the master pass phrase re-encrypts what is stored.
    ASSERT_TRUE(keyed.changeMasterPassPhrase("", error)) << error;
    FilePassPhraseStore byKeyFile(path);
    EXPECT_EQ(byKeyFile.load("k", error).value_or("<none>"), "secret") << error;
    EXPECT_EQ(modeOf(byKeyFile.keyPath()), 0600u);
}

TEST(FilePassPhraseStore, ADamagedFileIsReportedAndKept)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString();
    std::string error;
    FilePassPhraseStore store(path);
    ASSERT_TRUE(store.store("k", "secret", error)) << error;
    std::string bytes = bytesOf(store.secretsPath());
    // Flipping one bit always changes the byte, whatever its value, so the file is certain to
    // differ from what was written.
    bytes.back() = static_cast<char>(bytes.back() ^ 0x40);
    // The temporary stream is flushed and closed at the end of this statement, so the load below
    // sees the damaged bytes.
    std::ofstream(store.secretsPath(), std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(store.load("k", error).has_value());
    EXPECT_NE(error.find("cannot be decrypted"), std::string::npos) << error;
    // A write must fail too: replacing the damaged file would destroy whatever might still be
    // recovered from it.
    EXPECT_FALSE(store.store("k", "new", error));
    EXPECT_EQ(bytesOf(store.secretsPath()), bytes);
}

TEST(FilePassPhraseStore, CallsFromSeveralThreadsKeepEveryEntry)
{
    QTemporaryDir folder;
    FilePassPhraseStore store(folder.path().toStdString());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The store is shared by reference, but t is copied because the loop goes on changing it.
        // Each thread has its own error string, as a shared one would be a data race.
        threads.emplace_back([&store, t] {
            std::string error;
            for (int i = 0; i < 5; ++i)
                EXPECT_TRUE(store.store(std::to_string(t) + "/" + std::to_string(i), "pass" + std::to_string(i), error))
                    << error;
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::string error;
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(store.load(std::to_string(t) + "/" + std::to_string(i), error).value_or("<none>"),
                      "pass" + std::to_string(i));
    }
}

// Two running copies of the program share the folder: each holds a store of its own, and neither
// loses what the other wrote. The first writes also race to make the key file.
TEST(FilePassPhraseStore, TwoStoresWritingAtOnceKeepEveryEntry)
{
    // Runs once with a key file and once with a master pass phrase. The files left at the end
    // differ accordingly: three with the key file (entries, key, lock), two without it.
    for (const std::string master : {"", "master"}) {
        SCOPED_TRACE(master.empty() ? "key file" : "master pass phrase");
        QTemporaryDir folder;
        const std::string path = folder.path().toStdString();
        constexpr int perStore = 25;
        std::vector<std::thread> copies;
        for (int copy = 0; copy < 2; ++copy) {
            copies.emplace_back([&path, &master, copy] {
                // Each thread builds its store inside the lambda, so the two share nothing in
                // memory and can only coordinate through the folder.
                FilePassPhraseStore store(path, master, 1);
                std::string error;
                for (int i = 0; i < perStore; ++i)
                    EXPECT_TRUE(store.store(std::to_string(copy) + "/" + std::to_string(i), "pass" + std::to_string(i),
                                            error))
                        << error;
            });
        }
        for (auto& thread : copies)
            thread.join();
        FilePassPhraseStore reader(path, master, 1);
        std::string error;
        // Each comparison adds 1 or 0. A missing entry is an empty optional, which equals no
        // string and so adds 0; with 25 entries from each store the full count is 50.
        int kept = 0;
        for (int copy = 0; copy < 2; ++copy) {
            for (int i = 0; i < perStore; ++i)
                kept += reader.load(std::to_string(copy) + "/" + std::to_string(i), error) == "pass" + std::to_string(i);
        }
        EXPECT_EQ(kept, 2 * perStore) << error;
        // Nothing but the store's own files is left beside them.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), master.empty() ? 3 : 2);
    }
}

// A writer killed between writing its temporary file and renaming it leaves the file behind; the
// next write removes it, and nothing else.
TEST(FilePassPhraseStore, TemporaryFilesOfInterruptedWritesAreRemoved)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString();
    // The empty master pass phrase makes this store use a key file, so passphrases.key belongs in
    // the listing below.
    FilePassPhraseStore store(path, {}, 1);
    std::string error;
    ASSERT_TRUE(store.store("k", "one", error)) << error;
    // Leftovers beside both the entries file and the key file must go, each named after its target
    // plus a six-character suffix.
    for (const char* stale : {"passphrases.enc.a1B2c3", "passphrases.key.Zz9Yy8"})
        std::ofstream(path + "/" + stale) << "left over";
    // Shares the prefix of the store's temporary files but has a shorter suffix, so a cleanup
    // matching on the prefix alone would wrongly delete it.
    std::ofstream(path + "/passphrases.enc.keep") << "not ours";
    ASSERT_TRUE(store.store("k", "two", error)) << error;
    // QDir sorts by name by default, which makes the joined list predictable. Both leftovers are
    // missing from it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).join(","),
              "passphrases.enc,passphrases.enc.keep,passphrases.key,passphrases.lock");
    EXPECT_EQ(store.load("k", error).value_or("<none>"), "two");
}

} // namespace
} // namespace tarn::keyring::test
