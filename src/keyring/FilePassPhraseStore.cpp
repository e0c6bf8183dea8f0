/*
 * Keeps a list of names and pass phrases in one encrypted file and rewrites that file whole on
 * each change. The public calls take the instance's mutex first and then the lock file, exclusive
 * for changes and shared for load. Reading runs from readFile through the header checks, fileKey
 * and decrypt to deserialise; writing goes the opposite way through serialise, fileKey, encrypt
 * and writeFilePrivately. readEntries and writeEntries take no lock themselves, so a new public
 * method must hold both before calling them. The function at the end chooses between this store
 * and the keyring.
 */
#include "keyring/FilePassPhraseStore.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDir>
#include <QStandardPaths>

#include <spdlog/spdlog.h>

#include "keyring/KeyringPassPhraseStore.h"

namespace tarn::keyring {

namespace {

// File layout: magic, key kind (0 key file, 1 master pass phrase), salt, nonce, tag, cipher text.
constexpr char fileMagic[4] = {'T', 'P', 'S', '1'};
constexpr std::size_t saltSize = 16;
constexpr std::size_t nonceSize = 12;
constexpr std::size_t tagSize = 16;
constexpr std::size_t keySize = 32;
// 4 + 1 + 16 + 12 + 16 = 49 bytes. A file of exactly this size is valid and holds an empty list.
constexpr std::size_t headerSize = sizeof(fileMagic) + 1 + saltSize + nonceSize + tagSize;

// Reads errno, so it must run before a close or unlink on the error path can change it.
std::string systemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// An absent file counts as success with missing set and bytes left as they were, so callers must
// test missing before they use bytes. Other failures to open return false with the reason in
// error.
bool readFile(const std::string& path, std::string& bytes, bool& missing, std::string& error)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        if (!missing)
            error = systemError("cannot open", path);
        return missing;
    }
    bytes.clear();
    char chunk[4096];
    while (true) {
        const ssize_t read = ::read(fd, chunk, sizeof(chunk));
        if (read < 0) {
            if (errno == EINTR)
                continue;
            error = systemError("cannot read", path);
            ::close(fd);
            return false;
        }
        if (read == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(read));
    }
    ::close(fd);
    return true;
}

// Written beside the file under a name of its own (two writers never share a temporary file) with
// mode 0600, and renamed into place.
bool writeFilePrivately(const std::string& path, const std::string& bytes, std::string& error)
{
    // mkostemp replaces the six X's in place, so temporary then holds the real name. The suffix
    // has to keep matching the six-character pattern in removeStaleTemporaryFiles. Staying in the
    // same folder also keeps the rename within one file system.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot create", temporary);
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered, so each pass continues from the count already
        // written.
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            error = systemError("cannot write", temporary);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = systemError("cannot write", temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename swaps the name in one step: a reader opens either the whole old content or the
    // whole new content. The sync comes before it so that the final name does not come to stand
    // for data that has not reached the disk.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = systemError("cannot replace", path);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// An advisory lock on the store's lock file, held while the store reads, merges and writes: other
// instances, in this process or in another copy of the program, wait for it. The lock file itself
// is never replaced, unlike the files it guards.
class StoreLock {
public:
    // Blocks until the lock is granted. A failure is reported through error and held(), not by an
    // exception, so callers must check held() before they touch the files.
    StoreLock(const std::string& path, bool exclusive, std::string& error)
    {
        mFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // A reader that may not write the lock file can still lock it, since flock works on a
        // read-only descriptor. A writer gets no such second try.
        if (mFd < 0 && !exclusive)
            mFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (mFd < 0) {
            error = systemError("cannot open the lock file", path);
            return;
        }
        // flock belongs to the open file description, and each StoreLock opens its own, so two
        // instances within one process exclude each other too. Shared holders can read side by
        // side.
        while (::flock(mFd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno == EINTR)
                continue;
            error = systemError("cannot lock", path);
            ::close(mFd);
            mFd = -1;
            return;
        }
    }
    ~StoreLock()
    {
        if (mFd >= 0)
            ::close(mFd); // closing releases the lock
    }
    // A copy would close the same descriptor twice and release the lock early.
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool held() const { return mFd >= 0; }

private:
    int mFd = -1;
};

// Gives an empty string when the generator fails; callers detect this by comparing the size with
// the one they asked for.
std::string randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        return {};
    return bytes;
}

// Four bytes, highest first: 300 is 0x012C and becomes 00 00 01 2C.
void appendLength(std::string& out, std::size_t length)
{
    const auto value = static_cast<std::uint32_t>(length);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Expects position to be at most in.size(), otherwise the unsigned subtraction would wrap. Success
// also guarantees that length bytes follow the new position, so the caller can take them and
// advance without a further check.
bool readLength(const std::string& in, std::size_t& position, std::size_t& length)
{
    if (in.size() - position < 4)
        return false;
    std::uint32_t value = 0;
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended and spoiling the
    // higher bits.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[position + static_cast<std::size_t>(i)]);
    position += 4;
    length = value;
    return in.size() - position >= length;
}

// Length prefixes let keys and values hold any byte, separators and zeros included. The single
// entry "a" with "xy" takes 4 + 1 + 4 + 2 = 11 bytes, and an empty map gives an empty string.
std::string serialise(const std::map<std::string, std::string>& entries)
{
    std::string out;
    for (const auto& [key, value] : entries) {
        appendLength(out, key.size());
        out += key;
        appendLength(out, value.size());
        out += value;
    }
    return out;
}

// May leave the entries read so far in the map when it returns false; readEntries clears them.
bool deserialise(const std::string& in, std::map<std::string, std::string>& entries)
{
    std::size_t position = 0;
    while (position < in.size()) {
        std::size_t length = 0;
        if (!readLength(in, position, length))
            return false;
        std::string key = in.substr(position, length);
        position += length;
        if (!readLength(in, position, length))
            return false;
        entries[std::move(key)] = in.substr(position, length);
        position += length;
    }
    return true;
}

// Frees the context on every return path. Creation can yield null, which encrypt and decrypt test
// before first use.
struct CipherContext {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(context); }
};

// GCM works as a stream, so the cipher text is as long as the plain text and no padding is added.
// The nonce must be new for each call under the same key, because a repeat would break both
// secrecy and authentication.
bool encrypt(const std::string& key, const std::string& nonce, const std::string& plain, std::string& cipher,
             std::string& tag)
{
    CipherContext c;
    int length = 0;
    cipher.assign(plain.size(), '\0');
    tag.assign(tagSize, '\0');
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* nonceBytes = reinterpret_cast<const unsigned char*>(nonce.data());
    // The cipher is chosen first, then the nonce length, and only then are key and nonce set,
    // since the length has to be known when the nonce is loaded.
    if (c.context == nullptr || EVP_EncryptInit_ex(c.context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.context, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(c.context, nullptr, nullptr, keyBytes, nonceBytes) != 1)
        return false;
    if (!plain.empty() &&
        EVP_EncryptUpdate(c.context, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1)
        return false;
    int finalLength = 0;
    // The final step yields no bytes in GCM; the buffer only gives it a valid place to write.
    unsigned char end[16];
    if (EVP_EncryptFinal_ex(c.context, end, &finalLength) != 1)
        return false;
    return EVP_CIPHER_CTX_ctrl(c.context, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), tag.data()) == 1;
}

// The plain text is filled in before the tag has been checked, so its content counts only when
// this returns true. The tag is taken by value because the OpenSSL control call wants a non-const
// pointer.
bool decrypt(const std::string& key, const std::string& nonce, const std::string& cipher, std::string tag,
             std::string& plain)
{
    CipherContext c;
    int length = 0;
    plain.assign(cipher.size(), '\0');
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* nonceBytes = reinterpret_cast<const unsigned char*>(nonce.data());
    if (c.context == nullptr || EVP_DecryptInit_ex(c.context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.context, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize), nullptr) != 1 ||
        EVP_DecryptInit_ex(c.context, nullptr, nullptr, keyBytes, nonceBytes) != 1)
        return false;
    if (!cipher.empty() &&
        EVP_DecryptUpdate(c.context, reinterpret_cast<unsigned char*>(plain.data()), &length,
                          reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size())) != 1)
        return false;
    // The expected tag has to be set before the final call, which does the comparison and fails on
    // a mismatch.
    if (EVP_CIPHER_CTX_ctrl(c.context, EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag.data()) != 1)
        return false;
    int finalLength = 0;
    unsigned char end[16];
    return EVP_DecryptFinal_ex(c.context, end, &finalLength) == 1;
}

// Wipes a copy of key material before it is released.
void wipe(std::string& secret)
{
    // OPENSSL_cleanse is not optimised away as a plain memset could be, and clear() alone would
    // leave the bytes in the buffer.
    if (!secret.empty())
        OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

} // namespace

// Round counts below 1 are raised to 1. The count is not stored in the file, so instances that
// share a folder and a master pass phrase must use the same one to read each other's writes.
FilePassPhraseStore::FilePassPhraseStore(std::string folder, std::string masterPassPhrase, int rounds)
    : mFolder(std::move(folder)), mMasterPassPhrase(std::move(masterPassPhrase)), mRounds(rounds < 1 ? 1 : rounds)
{
    QDir().mkpath(QString::fromStdString(mFolder));
    ::chmod(mFolder.c_str(), S_IRWXU);
}

FilePassPhraseStore::~FilePassPhraseStore()
{
    wipe(mMasterPassPhrase);
}

std::string FilePassPhraseStore::secretsPath() const
{
    return mFolder + "/" + SecretsFileName;
}

std::string FilePassPhraseStore::keyPath() const
{
    return mFolder + "/" + KeyFileName;
}

std::string FilePassPhraseStore::lockPath() const
{
    return mFolder + "/" + LockFileName;
}

bool FilePassPhraseStore::fileKey(const std::string& salt, bool create, std::string& key, std::string& error)
{
    // With a master pass phrase the key file is neither read nor made; the same phrase, salt and
    // rounds give the same key again.
    if (!mMasterPassPhrase.empty()) {
        key.assign(keySize, '\0');
        if (PKCS5_PBKDF2_HMAC(mMasterPassPhrase.data(), static_cast<int>(mMasterPassPhrase.size()),
                              reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                              mRounds, EVP_sha256(), static_cast<int>(keySize),
                              reinterpret_cast<unsigned char*>(key.data())) != 1) {
            error = "the key could not be derived from the master pass phrase";
            return false;
        }
        return true;
    }
    bool missing = false;
    if (!readFile(keyPath(), key, missing, error))
        return false;
    if (!missing) {
        if (key.size() != keySize) {
            error = "the key file " + keyPath() + " is damaged";
            return false;
        }
        return true;
    }
    // Reading passes create as false: a fresh key could not open an existing file, so the missing
    // key file is reported instead.
    if (!create) {
        error = "the key file " + keyPath() + " is missing";
        return false;
    }
    key = randomBytes(keySize);
    if (key.size() != keySize) {
        error = "no random key could be made";
        return false;
    }
    // The new key is on disk before writeEntries encrypts anything with it, so an interruption in
    // between leaves an unused key rather than a list that nobody can open.
    return writeFilePrivately(keyPath(), key, error);
}

// True with an empty map means that nothing has been stored yet, which lets the first store start
// from an empty list. On false the map is empty as well.
bool FilePassPhraseStore::readEntries(Entries& entries, std::string& error)
{
    entries.clear();
    std::string bytes;
    bool missing = false;
    if (!readFile(secretsPath(), bytes, missing, error))
        return false;
    if (missing)
        return true;
    // The size check makes the fixed-size substr calls below stay within the data.
    if (bytes.size() < headerSize || bytes.compare(0, sizeof(fileMagic), fileMagic, sizeof(fileMagic)) != 0) {
        error = "the pass phrase file " + secretsPath() + " is damaged";
        return false;
    }
    const bool masterKeyed = bytes[sizeof(fileMagic)] == 1;
    // Compares the kind in the file with how this instance is set up, so the user learns the cause
    // instead of getting a general decryption failure. Kind 1 with no master pass phrase gives
    // true != false and stops here.
    if (masterKeyed != !mMasterPassPhrase.empty()) {
        error = masterKeyed ? "the pass phrase file is protected by a master pass phrase"
                            : "the pass phrase file is protected by its key file, not by a master pass phrase";
        return false;
    }
    std::size_t position = sizeof(fileMagic) + 1;
    const std::string salt = bytes.substr(position, saltSize);
    position += saltSize;
    const std::string nonce = bytes.substr(position, nonceSize);
    position += nonceSize;
    const std::string tag = bytes.substr(position, tagSize);
    position += tagSize;
    std::string key;
    if (!fileKey(salt, false, key, error))
        return false;
    std::string plain;
    const bool opened = decrypt(key, nonce, bytes.substr(position), tag, plain);
    // Wiped before the result is looked at, so both outcomes are covered.
    wipe(key);
    if (!opened) {
        wipe(plain);
        error = "the pass phrase file cannot be decrypted (another master pass phrase or key, or damage)";
        return false;
    }
    const bool parsed = deserialise(plain, entries);
    wipe(plain);
    if (!parsed) {
        entries.clear();
        error = "the pass phrase file " + secretsPath() + " is damaged";
        return false;
    }
    return true;
}

void FilePassPhraseStore::removeStaleTemporaryFiles() const
{
    // Every writer holds the exclusive lock until its temporary file is renamed or removed, so one
    // found while the lock is held was left by a writer that was killed.
    const QDir folder(QString::fromStdString(mFolder));
    for (const char* file : {SecretsFileName, KeyFileName}) {
        // Matches a name such as passphrases.enc.a1B2c3 but not passphrases.enc itself, which
        // lacks the suffix.
        const QString pattern = QString::fromLatin1(file) + QStringLiteral(".??????");
        for (const QString& stale : folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
            if (::unlink(folder.filePath(stale).toLocal8Bit().constData()) == 0)
                spdlog::warn("Removed the temporary file {} that an interrupted write of the pass phrases left",
                             folder.filePath(stale).toStdString());
        }
    }
}

bool FilePassPhraseStore::writeEntries(const Entries& entries, std::string& error)
{
    removeStaleTemporaryFiles();
    // Salt and nonce are drawn anew for each write. The key file's key stays the same between
    // writes, so there the nonce alone makes each encryption differ. The salt is written even when
    // the key file is used, which keeps the header layout fixed.
    const std::string salt = randomBytes(saltSize);
    const std::string nonce = randomBytes(nonceSize);
    if (salt.size() != saltSize || nonce.size() != nonceSize) {
        error = "no random salt could be made";
        return false;
    }
    std::string key;
    if (!fileKey(salt, true, key, error))
        return false;
    std::string plain = serialise(entries);
    std::string cipher;
    std::string tag;
    const bool sealed = encrypt(key, nonce, plain, cipher, tag);
    wipe(key);
    wipe(plain);
    if (!sealed) {
        error = "the pass phrases could not be encrypted";
        return false;
    }
    std::string bytes(fileMagic, sizeof(fileMagic));
    // Must agree with the branch fileKey took, as readEntries relies on this byte to tell the two
    // kinds apart.
    bytes.push_back(mMasterPassPhrase.empty() ? '\0' : '\1');
    bytes += salt;
    bytes += nonce;
    bytes += tag;
    bytes += cipher;
    return writeFilePrivately(secretsPath(), bytes, error);
}

// Adds the entry or replaces the one under the same key. The exclusive lock spans the read and the
// write; otherwise two instances could read the same list and the later write would drop the
// other's entry. A failed read returns before anything is written.
bool FilePassPhraseStore::store(const std::string& key, const std::string& passPhrase, std::string& error)
{
    std::lock_guard lock(mMutex);
    const StoreLock fileLock(lockPath(), true, error);
    if (!fileLock.held())
        return false;
    Entries entries;
    if (!readEntries(entries, error))
        return false;
    entries[key] = passPhrase;
    const bool written = writeEntries(entries, error);
    for (auto& entry : entries)
        wipe(entry.second);
    return written;
}

// An unknown key gives nullopt and leaves error untouched, so a caller that passes in an empty
// error can tell it from a failure.
std::optional<std::string> FilePassPhraseStore::load(const std::string& key, std::string& error)
{
    std::lock_guard lock(mMutex);
    const StoreLock fileLock(lockPath(), false, error);
    if (!fileLock.held())
        return std::nullopt;
    Entries entries;
    if (!readEntries(entries, error))
        return std::nullopt;
    std::optional<std::string> found;
    if (const auto entry = entries.find(key); entry != entries.end())
        found = entry->second;
    for (auto& entry : entries)
        wipe(entry.second);
    return found;
}

bool FilePassPhraseStore::erase(const std::string& key, std::string& error)
{
    std::lock_guard lock(mMutex);
    const StoreLock fileLock(lockPath(), true, error);
    if (!fileLock.held())
        return false;
    Entries entries;
    if (!readEntries(entries, error))
        return false;
    // Erasing an unknown key succeeds without rewriting the file.
    if (entries.erase(key) == 0)
        return true;
    const bool written = writeEntries(entries, error);
    for (auto& entry : entries)
        wipe(entry.second);
    return written;
}

bool FilePassPhraseStore::changeMasterPassPhrase(const std::string& masterPassPhrase, std::string& error)
{
    std::lock_guard lock(mMutex);
    const StoreLock fileLock(lockPath(), true, error);
    if (!fileLock.held())
        return false;
    Entries entries;
    if (!readEntries(entries, error))
        return false;
    // The swap has to come after readEntries, which opens the file with the old pass phrase, and
    // before writeEntries, which takes both the key and the kind byte from the member.
    std::string previous = mMasterPassPhrase;
    mMasterPassPhrase = masterPassPhrase;
    const bool written = writeEntries(entries, error);
    // On failure the old pass phrase returns, so that this instance can still open the file that
    // was left in place.
    if (!written)
        mMasterPassPhrase = previous;
    wipe(previous);
    for (auto& entry : entries)
        wipe(entry.second);
    return written;
}

void installPassPhraseStoreWithFallback(const std::string& masterPassPhrase)
{
    auto keyring = std::make_shared<KeyringPassPhraseStore>("Marlow Pro");
    std::string error;
    // Only the error decides here, not the value returned: a keyring that answers without having
    // such an entry is still good to use.
    keyring->load("keyring availability probe", error);
    if (error.empty()) {
        slicer::setPassPhraseStore(keyring);
        return;
    }
    const std::string folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
    spdlog::warn("No keyring answers ({}); the pass phrases of the printer interfaces are kept encrypted in {}", error,
                 folder);
    slicer::setPassPhraseStore(std::make_shared<FilePassPhraseStore>(folder, masterPassPhrase));
}

} // namespace tarn::keyring
