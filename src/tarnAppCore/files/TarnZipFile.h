#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/DynamicArray.h"

struct zip;

namespace tarn::app {

// The program's one zip container on disk (projects, the settings archive, settings packs), over
// libzip. It opens an archive for reading or for writing, creates, removes, renames and reads
// entries, protects new entries with the traditional PKWARE encryption when a password is set and
// deflates them at the chosen level.
//
// Writing is atomic: libzip writes the whole archive beside the file and renames it into place, so
// a failed write (full disk, missing folder) leaves the previous file byte for byte as it was and is
// reported as false. Entries taken over from the file are copied as stored; new entries live in
// memory until the archive is written. Names of new entries are normalised: backslashes become "/",
// leading slashes are dropped and runs of slashes collapse. Lookups take a name as the archive
// stores it (as entries() lists it) or its normal form.
//
// Entries come from outside: an entry is read in chunks and refused once it inflates past the
// entry size limit (whatever size its header declares), so a small crafted file cannot make the
// program hold gigabytes.
//
// Never throws: failures are logged as failed checks beginning "TarnZipFile: " and the operation
// returns false or an empty value. One thread at a time; parallel readers open instances of their
// own.
class TarnZipFile {
public:
    enum class State : std::int32_t {
        None = 0,
        Read = 1,
        Write = 2,
    };
    // The deflate level of new entries: 1 (fastest) to 9.
    using CompressionLevel = int;

    // One entry as the container sees it.
    struct Entry {
        std::string name;
        std::uint64_t size = 0;
        bool encrypted = false;
    };

    explicit TarnZipFile(const std::string& path = {});
    // Closes first, so an archive open for writing is written.
    ~TarnZipFile();
    TarnZipFile(const TarnZipFile&) = delete;
    TarnZipFile& operator=(const TarnZipFile&) = delete;

    // Opens mPath for reading (closing an open archive first, which forgets mPath and mPassword).
    // A file that is no archive is a failed check unless the caller handles it (reportFailure
    // false: only the result tells).
    bool openRead(bool reportFailure = true);
    // Opens mPath for writing: the file's entries are kept unless truncate; a missing file starts an
    // empty archive (the file appears when the archive is written).
    bool openWrite(bool truncate, CompressionLevel level);
    // Writes the archive and opens it again for writing at the same level. False when either failed.
    bool save();
    // Writes the archive (only when open for writing); the archive is released, mPath and the state
    // stay. False, with the state None, when the write failed: the file on disk is unchanged.
    bool saveArchive();
    // Writes the archive when open for writing, then forgets the archive, mPath and mPassword. The
    // result of the write (true when there was nothing to write).
    bool close();
    // Forgets the archive, mPath and mPassword without writing anything: the file stays as it was.
    void discard();

    // How large an entry may inflate by default: far above any real document or mesh of a project.
    static constexpr std::uint64_t DefaultEntrySizeLimit = std::uint64_t(1) << 30;

    // The limit of this container; it stays when archives are opened and closed.
    void setEntrySizeLimit(std::uint64_t bytes) { mEntrySizeLimit = bytes; }
    std::uint64_t entrySizeLimit() const { return mEntrySizeLimit; }
    // The name of the first file entry below the prefix (as entries(prefix, true) lists them), in
    // archive order, whose declared or actual inflated size passes the limit; empty when there is
    // none. Each is inflated once (with the password, where it is protected) and counted, nothing
    // is kept. Entries that cannot be read for other reasons are no concern of this check.
    std::string oversizedEntry(const std::string& prefix = {}) const;

    // Content that is deflated already: raw deflate data (no zlib header or trailer), the pieces
    // joined in order, with the CRC-32 and the size of the bytes it inflates to. Encrypted (see
    // encryptDeflated), the first piece is the cipher's header.
    struct DeflatedContent {
        std::vector<std::string> pieces;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        bool encrypted = false;
    };
    // Encrypts the content in place with the traditional PKWARE method, as a container with that
    // password protects its new entries; any thread, so that large entries are encrypted side by side
    // before the archive is written.
    static void encryptDeflated(DeflatedContent& content, const std::string& password);

    // A new entry holding the content (may be null: an empty entry), deflated and, with a password,
    // encrypted. An existing entry of that name is replaced when replace, else nothing is created.
    // Empty when the archive is not open for writing or the name is not a file name. The content is
    // kept as given (moved in, never copied again) until the archive is written.
    std::shared_ptr<Entry> createEntry(const std::string& name, std::istream* content, bool replace);
    std::shared_ptr<Entry> createEntry(const std::string& name, std::string content, bool replace);
    // As createEntry, for content deflated (and encrypted) beforehand, on other threads, say: the
    // archive's write only copies it (and encrypts it when it is not yet and the container has a
    // password). The entry is the same as one made by createEntry from the inflated bytes. The caller
    // vouches for the CRC and size, which a reader checks, and for encrypting with this container's
    // password; encrypted content is refused by a container without one.
    std::shared_ptr<Entry> createDeflatedEntry(const std::string& name, DeflatedContent content, bool replace);

    // An entry exactly as the archive stores it: its bytes neither inflated nor decrypted, with the
    // CRC-32, inflated size, method and time its header declares. Copied into another archive, it
    // is the same entry byte for byte, whether or not it can be read.
    struct StoredContent {
        std::string bytes;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        // Deflated (true) or stored as it is.
        bool deflated = true;
        // Under the traditional PKWARE method.
        bool encrypted = false;
        std::time_t mtime = 0;
    };
    // The stored form of the entry; false when there is none, it is no deflated or stored entry
    // (other methods, other ciphers), it takes more than limit bytes in the archive or its bytes
    // cannot be read. Entries added since the archive was opened are not read this way.
    bool readStored(const std::string& name, StoredContent& out, std::uint64_t limit) const;
    // A new entry holding the stored form as it is (see createEntry for replace); the archive's
    // write only copies it. An encrypted one needs no password of this container.
    std::shared_ptr<Entry> createStoredEntry(const std::string& name, StoredContent content, bool replace);
    void removeEntry(const std::string& name);
    // Moves the content of from to a new entry to; false when to exists or from cannot be read.
    bool renameEntry(const std::string& from, const std::string& to);
    bool hasEntry(const std::string& name) const;
    std::shared_ptr<Entry> getEntry(const std::string& name) const;
    std::shared_ptr<Entry> getEntry(std::size_t index) const;

    // The decompressed (and decrypted) content of the entry as a stream owned by the container; one
    // stream at a time: asking for another invalidates it. Null when there is no such entry or it
    // cannot be read (wrong password, damaged data).
    std::istream* getDecompressionStream(const std::string& name);
    std::istream* getDecompressionStream(std::size_t index);
    void closeDecompressionStream(const std::string& name);
    void closeDecompressionStream(std::size_t index);
    // Copies the whole content into out; false, logged, when it cannot be read.
    bool decompressEntry(const std::string& name, std::stringstream& out);
    // The whole content, or nothing.
    bool readEntry(const std::string& name, std::string& out) const;
    // Why an entry was read or not.
    enum class ReadResult {
        Read,
        // No such entry, a wrong password or damaged data.
        Unreadable,
        // It inflates past the limit (or its header says it does).
        TooLarge,
        // stop answered true between two chunks.
        Stopped,
    };
    // readEntry that asks stop (when given) between chunks and tells why it did not read.
    ReadResult readEntry(const std::string& name, std::string& out, const std::function<bool()>& stop) const;
    // The inflated size the entry's header declares; 0 when there is no such entry.
    std::uint64_t declaredSize(const std::string& name) const;

    // The full names of the file entries that begin with prefix (its leading slashes ignored), in
    // archive order; when not recursive, only those without a further "/" after the prefix.
    DynamicArray<std::string> entries(const std::string& prefix, bool recursive) const;
    // A folder by the container's rule: ends in "/" or its last part holds no ".".
    static bool isDirectory(const std::string& name);
    // The name as stored: backslashes to "/", no leading slashes, no runs of slashes.
    static std::string normalizeName(const std::string& name);
    std::size_t numEntries() const;
    bool hasEncryptedEntry() const;
    State state() const { return mState; }

    std::string mPath;
    // Given to every new entry and used to read protected entries; assign it after opening.
    std::string mPassword;

private:
    // The libzip index of the live entry of that name.
    bool locate(const std::string& name, std::uint64_t& index) const;
    // Inflates the entry in chunks into out (only counts it when out is null); stops as soon as it
    // passes the limit or stop answers true. A refused entry is logged.
    ReadResult readIndex(std::uint64_t index, std::string* out, const std::function<bool()>& stop = {}) const;
    void releaseArchive();
    bool writeEmptyArchive() const;
    // Gives the added entries their passwords before the archive is written.
    bool encryptAddedEntries(std::string& reason);
    // Adds the held bytes as a new entry (see createEntry).
    struct AddedEntry;
    std::shared_ptr<Entry> addEntry(const std::string& name, AddedEntry added, bool replace);

    zip* mArchive = nullptr;
    State mState = State::None;
    CompressionLevel mCompressionLevel = 1;
    std::uint64_t mEntrySizeLimit = DefaultEntrySizeLimit;
    // An entry added since the archive was opened: libzip cannot read it back, and its password is
    // set only when the archive is written (libzip 1.7 loses the copy of the password of an added
    // entry that is replaced or removed before).
    // The pieces are shared with libzip's source of the entry, which lets go of them when the
    // archive is written or discarded.
    struct AddedEntry {
        std::shared_ptr<const std::vector<std::string>> pieces;
        // The pieces are raw deflate data of size bytes, encrypted under the password when
        // preEncrypted.
        bool deflated = false;
        bool preEncrypted = false;
        // The pieces are the entry's stored form (deflated or not, as deflated says), copied as
        // they are under their own time.
        bool asStored = false;
        std::time_t mtime = 0;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
        std::string password;
    };
    std::map<std::string, AddedEntry> mAdded;
    std::string mCurrentEntry;
    std::unique_ptr<std::istringstream> mCurrentStream;
};

} // namespace tarn::app
