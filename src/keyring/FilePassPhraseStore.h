#pragma once

#include <map>
#include <mutex>
#include <string>

#include "slicer/machine/PassPhraseStore.h"

namespace tarn::keyring {

// The pass phrases of the printer interfaces in an encrypted file, for systems without a keyring
// (headless machines, sessions without a secret service). The whole list lives in one file,
// encrypted with AES-256-GCM (OpenSSL), written beside the old one and renamed into place, mode
// 0600. Its key is derived from the user's master pass phrase (PBKDF2-HMAC-SHA256, 600 000 rounds,
// a random salt per write) when the user set one, else it is a random 32-byte key kept in a key file
// of its own (mode 0600) in the same folder. There is never a built-in key.
//
// A file that cannot be decrypted (another master pass phrase, a lost key file, damage) is never
// overwritten: storing and erasing fail with the reason until the user resolves it. Calls may come
// from any thread; one lock serialises them. Several instances (several running copies of the
// program) may share the folder: each reading, merging and writing of the file holds an advisory
// lock on the lock file beside it, and every write goes through a temporary file of its own.
class FilePassPhraseStore : public slicer::PassPhraseStore {
public:
    static constexpr const char* SecretsFileName = "passphrases.enc";
    static constexpr const char* KeyFileName = "passphrases.key";
    static constexpr const char* LockFileName = "passphrases.lock";
    static constexpr int DefaultRounds = 600000;

    // The files live in the folder (created when missing); an empty master pass phrase selects the
    // key file.
    explicit FilePassPhraseStore(std::string folder, std::string masterPassPhrase = {}, int rounds = DefaultRounds);
    ~FilePassPhraseStore() override;
    FilePassPhraseStore(const FilePassPhraseStore&) = delete;
    FilePassPhraseStore& operator=(const FilePassPhraseStore&) = delete;

    bool store(const std::string& key, const std::string& passPhrase, std::string& error) override;
    std::optional<std::string> load(const std::string& key, std::string& error) override;
    bool erase(const std::string& key, std::string& error) override;

    // Re-encrypts the stored pass phrases under a new master pass phrase (empty: the key file).
    bool changeMasterPassPhrase(const std::string& masterPassPhrase, std::string& error);

    std::string secretsPath() const;
    std::string keyPath() const;
    std::string lockPath() const;

private:
    using Entries = std::map<std::string, std::string>;

    // The stored entries; an absent file gives none.
    bool readEntries(Entries& entries, std::string& error);
    // Writes the entries; the exclusive lock must be held.
    bool writeEntries(const Entries& entries, std::string& error);
    // Temporary files of writers that were killed; only while the exclusive lock is held.
    void removeStaleTemporaryFiles() const;
    // The 32-byte key for the salt: derived from the master pass phrase, or the key file's (made
    // when create and there is none).
    bool fileKey(const std::string& salt, bool create, std::string& key, std::string& error);

    std::mutex mMutex;
    std::string mFolder;
    std::string mMasterPassPhrase;
    int mRounds;
};

// The keyring when it answers, else the encrypted file in the application's configuration folder.
void installPassPhraseStoreWithFallback(const std::string& masterPassPhrase = {});

} // namespace tarn::keyring
