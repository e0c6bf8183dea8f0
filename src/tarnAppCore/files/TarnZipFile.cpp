/*
 * Reads and writes a zip archive through libzip, with deflate, traditional encryption and a size
 * limit on what is read from the file. In the write state, added content waits in mAdded while a
 * libzip source shares the same bytes; the file itself changes only in saveArchive(), reached
 * through save(), close() or the destructor. Until then added entries are read back from mAdded by
 * readHeldEntry(), and all others through libzip in readIndex(). locate() turns names into
 * indexes, and mAdded is keyed by the normalized name. At most one decompression stream is held,
 * for the entry named in mCurrentEntry.
 */
#include "tarnAppCore/files/TarnZipFile.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <fmt/format.h>
#include <zip.h>
#include <zlib.h>

#include "core/Assert.h"
#include "core/log.h"
#include "tarnAppCore/files/TraditionalZipCipher.h"

namespace tarn::app {

namespace {

// Callers go on to return their own failure value after this, so it only reports and does not take
// over the error handling.
void zipFailure(const std::string& message)
{
    reportAssertion("false", "TarnZipFile: " + message);
}

// The end-of-central-directory record of an archive without entries: libzip deletes the file of an
// archive that ends up empty, but an empty pack or project is still a valid file.
constexpr unsigned char emptyZipRecord[22] = {0x50, 0x4b, 0x05, 0x06};

// The data of a new entry as libzip reads it: shared bytes, either as they are (libzip deflates
// them) or deflated already (libzip only encrypts and copies them).
struct HeldZipSource {
    // Shared with the AddedEntry of the same name, so neither side copies the content and either
    // may go first.
    std::shared_ptr<const std::vector<std::string>> pieces;
    // The sum of the piece sizes, cipher header included. It differs from size, which counts the
    // content before compression.
    std::uint64_t stored = 0;
    bool deflated = false;
    bool encrypted = false;
    bool asStored = false;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::time_t mtime = 0;
    // The read position: the piece in turn and the offset within it. Opening the source sets both
    // back to zero.
    std::size_t piece = 0;
    std::size_t offset = 0;
    zip_error_t error{};
};

// Serves libzip's requests for one added entry. It runs mostly while zip_close() writes the
// archive, long after addEntry() has returned, so all it needs has to live in the HeldZipSource.
zip_int64_t heldZipSourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* held = static_cast<HeldZipSource*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Rewinding here lets libzip open and read the same source more than once.
        held->piece = 0;
        held->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        std::uint64_t count = 0;
        // Fills the buffer across piece borders: with pieces of 10 and 20 bytes, a request for 16
        // takes 10 from the first and 6 from the second. An empty piece gives a take of 0 and is
        // stepped over at once. When the pieces run out, the count of 0 tells libzip that the data
        // has ended.
        while (count < length && held->piece < held->pieces->size()) {
            const std::string& piece = (*held->pieces)[held->piece];
            const std::uint64_t left = piece.size() - held->offset;
            const std::uint64_t take = length - count < left ? length - count : left;
            std::memcpy(out + count, piece.data() + held->offset, static_cast<std::size_t>(take));
            count += take;
            held->offset += static_cast<std::size_t>(take);
            if (held->offset == piece.size()) {
                ++held->piece;
                held->offset = 0;
            }
        }
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) {
            zip_error_set(&held->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD |
                      ZIP_STAT_MTIME;
        stat->size = held->size;
        stat->comp_size = held->stored;
        // Naming the method the bytes already have is what keeps libzip from deflating them a
        // second time.
        stat->comp_method = held->deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        stat->encryption_method = held->encrypted ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE;
        stat->mtime = held->mtime;
        // For deflated bytes the CRC-32 of the content has to come from here, since libzip sees
        // only compressed data. For plain content it is left out and libzip computes it.
        if (held->deflated || held->asStored) {
            stat->valid |= ZIP_STAT_CRC;
            stat->crc = held->crc;
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&held->error, data, length);
    case ZIP_SOURCE_FREE:
        // libzip owns the HeldZipSource once the source exists, and this command ends its life;
        // nothing may touch held afterwards.
        zip_error_fini(&held->error);
        delete held;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered, so the source is read from front to back. The list must end with
        // -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&held->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The bytes of an added entry as they were given: the pieces joined, decrypted and inflated as
// needed.
bool readHeldEntry(const std::vector<std::string>& pieces, bool deflated, bool encrypted, std::uint64_t size,
                   std::uint32_t crc, const std::string& password, std::string& out)
{
    std::string joined;
    for (const std::string& piece : pieces)
        joined += piece;
    // Plain pieces are never encrypted in memory: a password on such an entry is applied by libzip
    // at saving, so the joined bytes are the content.
    if (!deflated) {
        out = std::move(joined);
        return true;
    }
    std::size_t start = 0;
    if (encrypted) {
        TraditionalZipCipher cipher(password);
        // The header check has to come before decrypt() on the same cipher object, because in
        // traditional zip encryption the key state runs on from the header into the data.
        if (joined.size() < TraditionalZipCipher::HeaderSize || !cipher.acceptsHeader(joined.data(), crc))
            return false;
        start = TraditionalZipCipher::HeaderSize;
        cipher.decrypt(joined.data() + start, joined.size() - start);
    }
    // One inflate() call handles the whole entry, and zlib counts its input and output in 32 bits.
    if (size > std::numeric_limits<uInt>::max() || joined.size() - start > std::numeric_limits<uInt>::max())
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    std::string content;
    bool whole = false;
    // An allocation failure is caught so that inflateEnd() below still runs; whole then stays
    // false.
    try {
        content.resize(static_cast<std::size_t>(size));
        stream.next_in = reinterpret_cast<Bytef*>(joined.data() + start);
        stream.avail_in = static_cast<uInt>(joined.size() - start);
        stream.next_out = reinterpret_cast<Bytef*>(content.data());
        stream.avail_out = static_cast<uInt>(content.size());
        const int result = inflate(&stream, Z_FINISH);
        // Both conditions together mean exactly size bytes. A longer stream cannot reach its end
        // in the room given, and a shorter one leaves room over.
        whole = result == Z_STREAM_END && stream.avail_out == 0;
    } catch (const std::exception&) {
    }
    inflateEnd(&stream);
    whole = whole && static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(content.data()),
                                                         content.size())) == crc;
    // out is written only after the checksum matches, so a failed read leaves the caller's string
    // as it was.
    if (whole)
        out = std::move(content);
    return whole;
}

} // namespace

TarnZipFile::TarnZipFile(const std::string& path) : mPath(path)
{
}

TarnZipFile::~TarnZipFile()
{
    // Destroying an object in the write state saves its changes. Call discard() first if they are
    // to be dropped.
    close();
}

// Drops everything unsaved. zip_discard() frees the sources of the added entries, and with them
// each HeldZipSource through the callback; the pieces go with their last shared pointer.
void TarnZipFile::releaseArchive()
{
    mCurrentStream.reset();
    mCurrentEntry.clear();
    mAdded.clear();
    if (mArchive != nullptr)
        zip_discard(mArchive);
    mArchive = nullptr;
}

bool TarnZipFile::openRead(bool reportFailure)
{
    if (mState != State::None || mArchive != nullptr)
        close();
    if (mPath.empty()) {
        zipFailure("path is empty");
        return false;
    }
    int error = 0;
    // Opened read-only, and the methods that add, remove or rename entries also check for
    // State::Write.
    mArchive = zip_open(mPath.c_str(), ZIP_RDONLY, &error);
    if (mArchive == nullptr) {
        if (reportFailure)
            zipFailure("cannot open zip file for reading: " + mPath);
        return false;
    }
    mState = State::Read;
    return true;
}

bool TarnZipFile::openWrite(bool truncate, CompressionLevel level)
{
    if (mState != State::None || mArchive != nullptr)
        close();
    if (mPath.empty()) {
        zipFailure("path is empty");
        return false;
    }
    // Levels outside 1 to 9 are pulled to the nearest end: 0 becomes 1 and 12 becomes 9.
    mCompressionLevel = level < 1 ? 1 : (level > 9 ? 9 : level);
    // An empty file holds no archive yet: it starts an empty one, as a missing file does.
    std::error_code sizeError;
    // The error_code overloads do not throw. A failed size query yields the largest value, not 0,
    // so it cannot cause truncation.
    if (std::filesystem::is_regular_file(mPath, sizeError) && std::filesystem::file_size(mPath, sizeError) == 0)
        truncate = true;
    int error = 0;
    // With ZIP_TRUNCATE the old entries are ignored from here on, but the file on disk stays as it
    // is until the archive is saved.
    mArchive = zip_open(mPath.c_str(), ZIP_CREATE | (truncate ? ZIP_TRUNCATE : 0), &error);
    if (mArchive == nullptr) {
        zipFailure("cannot open zip file for writing: " + mPath);
        return false;
    }
    mState = State::Write;
    return true;
}

bool TarnZipFile::writeEmptyArchive() const
{
    // Written beside the file and renamed into place, as libzip does with archives that hold
    // entries.
    const std::string temporary = mPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(emptyZipRecord), sizeof(emptyZipRecord));
        // Buffered bytes may reach the disk only at closing, so the stream is tested again
        // afterwards; a short temporary file must not replace the real one.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, mPath, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// Writes all changes and gives up the archive handle whether or not that works. After success
// mState is still Write while mArchive is null, so the caller has to finish: save() opens the file
// again and close() resets the state. After a failure the state is None and the pending entries
// are gone.
bool TarnZipFile::saveArchive()
{
    if (mArchive == nullptr || mState != State::Write)
        return false;
    mCurrentStream.reset();
    mCurrentEntry.clear();
    bool written = false;
    std::string reason;
    // Deleted entries do not count, so removing the last entry leads here just as saving a new
    // archive without entries does.
    if (numEntries() == 0) {
        zip_discard(mArchive);
        mArchive = nullptr;
        written = writeEmptyArchive();
        if (!written)
            reason = "the empty archive cannot be written";
    } else if (!encryptAddedEntries(reason)) {
        zip_discard(mArchive);
        mArchive = nullptr;
    } else if (zip_close(mArchive) == 0) {
        // A successful zip_close() has freed the archive, so the pointer must not reach
        // zip_discard().
        mArchive = nullptr;
        written = true;
    } else {
        // A failed zip_close() leaves the archive open. Its message belongs to the archive, so it
        // is copied before the discard.
        reason = zip_strerror(mArchive);
        zip_discard(mArchive);
        mArchive = nullptr;
    }
    // Cleared only now, because encryptAddedEntries() takes the names and passwords from it.
    mAdded.clear();
    if (!written) {
        mState = State::None;
        zipFailure("cannot save zip file: " + mPath);
        log::error("TarnZipFile: {}", reason);
    }
    return written;
}

// Runs just before zip_close(). Each entry is encrypted with the password that was set when it was
// added, so a later change of mPassword does not affect entries already waiting.
bool TarnZipFile::encryptAddedEntries(std::string& reason)
{
    for (const auto& [name, added] : mAdded) {
        if (added.password.empty() && !added.preEncrypted)
            continue;
        std::uint64_t index = 0;
        if (!locate(name, index))
            continue;
        // Data encrypted beforehand only needs the method marked: without a password libzip writes it
        // as it is.
        if (zip_file_set_encryption(mArchive, index, ZIP_EM_TRAD_PKWARE,
                                    added.preEncrypted ? nullptr : added.password.c_str()) != 0) {
            reason = "cannot encrypt entry " + name + ": " + zip_strerror(mArchive);
            return false;
        }
    }
    return true;
}

// Saves and carries on in the write state with the same path. Entries added before are then
// ordinary entries of the file: they are read through libzip, with mPassword and under the size
// limit, and no longer from mAdded.
bool TarnZipFile::save()
{
    const CompressionLevel level = mCompressionLevel;
    const std::string password = mPassword;
    if (!saveArchive())
        return false;
    int error = 0;
    // Opened without ZIP_TRUNCATE, so the entries just saved are kept.
    mArchive = zip_open(mPath.c_str(), ZIP_CREATE, &error);
    if (mArchive == nullptr) {
        mState = State::None;
        zipFailure("cannot open zip file for writing: " + mPath);
        return false;
    }
    mCompressionLevel = level;
    mPassword = password;
    mState = State::Write;
    return true;
}

// Leaves the file on disk as it was last saved: releaseArchive() drops the pending changes without
// writing them.
void TarnZipFile::discard()
{
    releaseArchive();
    mPath.clear();
    mPassword.clear();
    mState = State::None;
}

// Returns false only when there were changes to save and saving failed. The path and password are
// cleared in either case.
bool TarnZipFile::close()
{
    bool written = true;
    if (mArchive != nullptr && mState == State::Write)
        written = saveArchive();
    releaseArchive();
    mPath.clear();
    mPassword.clear();
    mState = State::None;
    return written;
}

// Turns backslashes into slashes, and drops leading and repeated ones: "\a//b\c" becomes "a/b/c".
// A slash at the end stays, as in "a/b/", and addEntry() uses it to refuse directory names.
std::string TarnZipFile::normalizeName(const std::string& name)
{
    std::string normalized;
    normalized.reserve(name.size());
    for (char c : name) {
        if (c == '\\')
            c = '/';
        if (c == '/' && (normalized.empty() || normalized.back() == '/'))
            continue;
        normalized.push_back(c);
    }
    return normalized;
}

// Decides by the name alone: a last part without a dot counts as a directory. "docs/a.txt" is a
// file, while "docs/readme" and "v1.2/data" are taken for directories, and entries() leaves them
// out.
bool TarnZipFile::isDirectory(const std::string& name)
{
    if (name.empty() || name.back() == '/')
        return true;
    const std::size_t slash = name.rfind('/');
    const std::size_t lastPart = slash == std::string::npos ? 0 : slash + 1;
    return name.find('.', lastPart) == std::string::npos;
}

bool TarnZipFile::locate(const std::string& name, std::uint64_t& index) const
{
    if (mArchive == nullptr || name.empty())
        return false;
    // A name as the archive stores it (as entries() lists it, backslashes and all) first, then its
    // normal form.
    zip_int64_t found = name.find('\0') == std::string::npos ? zip_name_locate(mArchive, name.c_str(), 0) : -1;
    if (found < 0) {
        const std::string normalized = normalizeName(name);
        // If normalizing changed nothing, the same lookup has already failed.
        if (normalized.empty() || normalized == name)
            return false;
        found = zip_name_locate(mArchive, normalized.c_str(), 0);
    }
    if (found < 0)
        return false;
    // index is set only on success; callers must not use it after a false result.
    index = static_cast<std::uint64_t>(found);
    return true;
}

// Reads from the stream's current position to its end. A null stream makes an empty entry.
std::shared_ptr<TarnZipFile::Entry> TarnZipFile::createEntry(const std::string& name, std::istream* content, bool replace)
{
    std::string bytes;
    if (content != nullptr)
        bytes.assign(std::istreambuf_iterator<char>(*content), std::istreambuf_iterator<char>());
    return createEntry(name, std::move(bytes), replace);
}

std::shared_ptr<TarnZipFile::Entry> TarnZipFile::createEntry(const std::string& name, std::string content, bool replace)
{
    AddedEntry added;
    // Taken before the content is moved away below.
    added.size = content.size();
    auto pieces = std::make_shared<std::vector<std::string>>();
    pieces->push_back(std::move(content));
    added.pieces = std::move(pieces);
    // The password is copied at this moment; encryptAddedEntries() and readHeldEntry() both use
    // this copy.
    added.password = mPassword;
    return addEntry(name, std::move(added), replace);
}

// Encrypts the pieces in place. The cipher is one running stream, so the header must be made first
// and the pieces encrypted in their order, which is also the order they are read in. size and crc
// go on describing the plain content. Without a password, or if already encrypted, nothing
// changes.
void TarnZipFile::encryptDeflated(DeflatedContent& content, const std::string& password)
{
    if (content.encrypted || password.empty())
        return;
    TraditionalZipCipher cipher(password);
    std::string header = cipher.header(content.crc);
    for (std::string& piece : content.pieces)
        cipher.encrypt(piece.data(), piece.size());
    content.pieces.insert(content.pieces.begin(), std::move(header));
    content.encrypted = true;
}

std::shared_ptr<TarnZipFile::Entry> TarnZipFile::createDeflatedEntry(const std::string& name, DeflatedContent content,
                                                                     bool replace)
{
    // Content may arrive encrypted already. It must have been encrypted with mPassword, because
    // that is the password kept for reading the entry back before it is saved.
    if (content.encrypted && mPassword.empty()) {
        zipFailure("an encrypted entry needs a container with a password: " + name);
        return {};
    }
    if (mArchive == nullptr || mState != State::Write)
        return {};
    encryptDeflated(content, mPassword);
    AddedEntry added;
    added.size = content.size;
    added.crc = content.crc;
    added.deflated = true;
    added.preEncrypted = content.encrypted;
    added.password = mPassword;
    added.pieces = std::make_shared<std::vector<std::string>>(std::move(content.pieces));
    return addEntry(name, std::move(added), replace);
}

// Copies an entry's bytes out without inflating or decrypting them, for createStoredEntry() to put
// into another archive. The checksum comes from the archive's directory and is not compared with
// the data here. out changes only on success.
bool TarnZipFile::readStored(const std::string& name, StoredContent& out, std::uint64_t limit) const
{
    std::uint64_t index = 0;
    if (!locate(name, index))
        return false;
    const char* stored = zip_get_name(mArchive, index, 0);
    // An entry added since the last save has no stored form in the file yet.
    if (stored == nullptr || mAdded.count(stored) != 0)
        return false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(mArchive, index, 0, &stat) != 0)
        return false;
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                                ZIP_STAT_ENCRYPTION_METHOD;
    // The limit applies to the compressed size and is checked before any room is allocated for it.
    if ((stat.valid & needed) != needed || stat.comp_size > limit)
        return false;
    const bool encrypted = stat.encryption_method == ZIP_EM_TRAD_PKWARE;
    if (!encrypted && stat.encryption_method != ZIP_EM_NONE)
        return false;
    // An entry stored as it is cannot be copied as stored (the zip library computes its CRC-32
    // afresh): unencrypted, its content is kept; encrypted, it is not.
    const bool deflated = stat.comp_method == ZIP_CM_DEFLATE;
    if (!deflated && (stat.comp_method != ZIP_CM_STORE || encrypted))
        return false;
    // ZIP_FL_ENCRYPTED also implies compressed data, so the bytes come raw and no password is
    // needed.
    zip_file_t* file = zip_fopen_index(mArchive, index, ZIP_FL_ENCRYPTED);
    if (file == nullptr)
        return false;
    StoredContent content;
    bool whole = true;
    // Catches a failed allocation so that the file handle is closed below in every case.
    try {
        content.bytes.resize(static_cast<std::size_t>(stat.comp_size));
        std::uint64_t done = 0;
        while (done < stat.comp_size) {
            const zip_int64_t read = zip_fread(file, content.bytes.data() + done, stat.comp_size - done);
            // zip_fread() may return fewer bytes than asked, hence the loop. Zero before comp_size
            // is reached means the data is cut short.
            if (read <= 0) {
                whole = false;
                break;
            }
            done += static_cast<std::uint64_t>(read);
        }
    } catch (const std::exception&) {
        whole = false;
    }
    zip_fclose(file);
    if (!whole)
        return false;
    content.crc = stat.crc;
    content.size = stat.size;
    content.deflated = deflated;
    content.encrypted = encrypted;
    content.mtime = (stat.valid & ZIP_STAT_MTIME) != 0 ? stat.mtime : std::time(nullptr);
    out = std::move(content);
    return true;
}

// The counterpart of readStored(). Deflated bytes go in unchanged, with their checksum, encryption
// and modification time. Neither branch copies mPassword, so the entry gets no encryption that it
// did not bring along.
std::shared_ptr<TarnZipFile::Entry> TarnZipFile::createStoredEntry(const std::string& name, StoredContent content,
                                                                   bool replace)
{
    if (mArchive == nullptr || mState != State::Write)
        return {};
    if (!content.deflated) {
        // Content kept as it is: the archive deflates it anew.
        AddedEntry added;
        added.size = content.bytes.size();
        added.pieces = std::make_shared<std::vector<std::string>>(1, std::move(content.bytes));
        return addEntry(name, std::move(added), replace);
    }
    AddedEntry added;
    added.size = content.size;
    added.crc = content.crc;
    added.deflated = true;
    added.preEncrypted = content.encrypted;
    added.asStored = true;
    added.mtime = content.mtime;
    added.pieces = std::make_shared<std::vector<std::string>>(1, std::move(content.bytes));
    return addEntry(name, std::move(added), replace);
}

// All the create methods end here. It gives the bytes to libzip as a source and records them in
// mAdded, where they can be read before the archive is saved. Nothing is compressed yet.
std::shared_ptr<TarnZipFile::Entry> TarnZipFile::addEntry(const std::string& name, AddedEntry added, bool replace)
{
    if (mArchive == nullptr || mState != State::Write)
        return {};
    const std::string normalized = normalizeName(name);
    if (normalized.empty() || normalized.back() == '/')
        return {};
    std::uint64_t existing = 0;
    // Without replace, an entry that exists is left alone and the empty result is the only sign;
    // no failure is reported.
    if (!replace && locate(normalized, existing))
        return {};
    // An open stream for this name would go on showing the old content.
    if (mCurrentEntry == normalized) {
        mCurrentStream.reset();
        mCurrentEntry.clear();
    }
    // The source shares the pieces, so libzip reads them in place and they live as long as either
    // side needs them.
    std::uint64_t stored = 0;
    for (const std::string& piece : *added.pieces)
        stored += piece.size();
    auto* held = new HeldZipSource();
    held->pieces = added.pieces;
    held->stored = stored;
    held->deflated = added.deflated;
    held->encrypted = added.preEncrypted;
    held->crc = added.crc;
    held->size = added.size;
    held->asStored = added.asStored;
    held->mtime = added.asStored ? added.mtime : std::time(nullptr);
    zip_error_init(&held->error);
    zip_source_t* source = zip_source_function(mArchive, heldZipSourceCallback, held);
    if (source == nullptr) {
        // Without a source, libzip has not taken held over, so it is freed here by hand.
        zip_error_fini(&held->error);
        delete held;
        zipFailure("cannot create entry: " + normalized);
        return {};
    }
    const zip_int64_t index =
        zip_file_add(mArchive, normalized.c_str(), source, ZIP_FL_ENC_UTF_8 | (replace ? ZIP_FL_OVERWRITE : 0));
    if (index < 0) {
        // zip_file_add() takes the source over only on success. Freeing it also deletes held
        // through the callback, so there must be no delete here.
        zip_source_free(source);
        zipFailure("cannot create entry: " + normalized + " (" + zip_strerror(mArchive) + ")");
        return {};
    }
    // Pieces that are deflated already have this method and are copied; the level matters only for
    // plain content.
    zip_set_file_compression(mArchive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                             static_cast<zip_uint32_t>(mCompressionLevel));
    // libzip takes the password as a C string: a zero byte would end it early.
    TARN_ASSERT(added.password.find('\0') == std::string::npos,
                "TarnZipFile: the password holds a zero byte; only the bytes before it protect the entry");
    auto entry = std::make_shared<Entry>();
    entry->name = normalized;
    entry->size = added.size;
    entry->encrypted = !added.password.empty() || added.preEncrypted;
    // Replacing an entry that was itself just added overwrites its record, so reads show the
    // newest content.
    mAdded[normalized] = std::move(added);
    return entry;
}

// Marks the entry as deleted; the file keeps it until the next save. A missing name is no error.
void TarnZipFile::removeEntry(const std::string& name)
{
    const std::string normalized = normalizeName(name);
    if (mCurrentEntry == normalized) {
        mCurrentStream.reset();
        mCurrentEntry.clear();
    }
    std::uint64_t index = 0;
    // Looked up by the name as given, because an entry of the file may be stored with backslashes,
    // which the normalized name would not match.
    if (mState == State::Write && locate(name, index))
        zip_delete(mArchive, index);
    mAdded.erase(normalized);
}

// Renames by reading the content and adding it under the new name, so it is deflated again, gets a
// new modification time and takes the current mPassword. The old entry goes only once the new one
// exists. Renaming an entry to its own name fails, as the target is already there.
bool TarnZipFile::renameEntry(const std::string& from, const std::string& to)
{
    if (mState != State::Write || hasEntry(to))
        return false;
    std::string content;
    if (!readEntry(from, content))
        return false;
    if (!createEntry(to, std::move(content), false))
        return false;
    removeEntry(from);
    return true;
}

bool TarnZipFile::hasEntry(const std::string& name) const
{
    std::uint64_t index = 0;
    return locate(name, index);
}

std::shared_ptr<TarnZipFile::Entry> TarnZipFile::getEntry(const std::string& name) const
{
    std::uint64_t index = 0;
    if (!locate(name, index))
        return {};
    auto entry = std::make_shared<Entry>();
    const char* stored = zip_get_name(mArchive, index, 0);
    entry->name = stored != nullptr ? std::string(stored) : normalizeName(name);
    // Answered from mAdded first: the password of a waiting entry is not handed to libzip until
    // saving, so libzip would not yet report it as encrypted.
    const auto added = mAdded.find(entry->name);
    if (added != mAdded.end()) {
        entry->size = added->second.size;
        entry->encrypted = !added->second.password.empty() || added->second.preEncrypted;
        return entry;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(mArchive, index, 0, &stat) == 0) {
        // A size the archive does not state is given as 0.
        entry->size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
        entry->encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE;
    }
    return entry;
}

std::shared_ptr<TarnZipFile::Entry> TarnZipFile::getEntry(std::size_t index) const
{
    if (mArchive == nullptr)
        return {};
    // The name is null for an index out of range and for a deleted entry.
    const char* name = zip_get_name(mArchive, index, 0);
    if (name == nullptr)
        return {};
    return getEntry(std::string(name));
}

// Reads one entry, or with a null out only inflates it to see whether it can be read within the
// limit. mArchive must be open; callers get the index from locate(). out is written only when the
// result is Read.
TarnZipFile::ReadResult TarnZipFile::readIndex(std::uint64_t index, std::string* out,
                                               const std::function<bool()>& stop) const
{
    const char* name = zip_get_name(mArchive, index, 0);
    if (name == nullptr)
        return ReadResult::Unreadable;
    const auto added = mAdded.find(name);
    // Entries not yet saved come from memory, and mEntrySizeLimit is not applied to them.
    if (added != mAdded.end()) {
        if (out == nullptr)
            return ReadResult::Read;
        const AddedEntry& held = added->second;
        return readHeldEntry(*held.pieces, held.deflated, held.preEncrypted, held.size, held.crc, held.password, *out)
                   ? ReadResult::Read
                   : ReadResult::Unreadable;
    }
    const auto refuse = [&](const std::string& size) {
        zipFailure(fmt::format("the entry {} of {} inflates to {} bytes, more than the limit of {}; it is not read",
                               name, mPath, size, mEntrySizeLimit));
        return ReadResult::TooLarge;
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool known = zip_stat_index(mArchive, index, 0, &stat) == 0;
    // A declared size over the limit settles the matter without inflating anything.
    if (known && (stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > mEntrySizeLimit)
        return refuse(std::to_string(stat.size));
    const bool encrypted =
        known && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE;
    if (encrypted && mPassword.empty())
        return ReadResult::Unreadable;
    // Refused here, not by opening: libzip 1.7 loses what it allocated when it refuses an entry's
    // encryption method.
    if (encrypted && zip_encryption_method_supported(stat.encryption_method, 0) == 0)
        return ReadResult::Unreadable;
    zip_file_t* file = zip_fopen_index_encrypted(mArchive, index, 0, encrypted ? mPassword.c_str() : nullptr);
    if (file == nullptr)
        return ReadResult::Unreadable;
    std::string content;
    // Room for the declared size (within the limit), so that a large entry is not copied over and
    // over as it grows and keeps no spare room; a lying size only costs room, and room that cannot
    // be had is not taken.
    if (out != nullptr && known && (stat.valid & ZIP_STAT_SIZE) != 0) {
        try {
            content.reserve(static_cast<std::size_t>(stat.size));
        } catch (const std::exception&) {
        }
    }
    std::uint64_t total = 0;
    char chunk[16384];
    ReadResult result = ReadResult::Read;
    for (std::uint64_t chunks = 0;; ++chunks) {
        // Asked before the first chunk and then every 64 chunks, which is once per 1 MiB at most
        // (64 x 16,384 bytes). An empty function means the read cannot be stopped.
        if (stop && chunks % 64 == 0 && stop()) {
            result = ReadResult::Stopped;
            break;
        }
        const zip_int64_t read = zip_fread(file, chunk, sizeof(chunk));
        if (read < 0) {
            result = ReadResult::Unreadable;
            break;
        }
        if (read == 0)
            break;
        // The declared size may lie: what counts is what comes out.
        total += static_cast<std::uint64_t>(read);
        // Checked before the chunk is appended, so content never grows past the limit.
        if (total > mEntrySizeLimit) {
            result = ReadResult::TooLarge;
            break;
        }
        if (out != nullptr)
            content.append(chunk, static_cast<std::size_t>(read));
    }
    // Closing reports a failed checksum (a wrong password that passed the header check).
    if (zip_fclose(file) != 0 && result == ReadResult::Read)
        result = ReadResult::Unreadable;
    if (result == ReadResult::TooLarge)
        return refuse("more than " + std::to_string(mEntrySizeLimit));
    if (result == ReadResult::Read && out != nullptr)
        *out = std::move(content);
    return result;
}

// Inflates the listed entries one after another, keeping none of the data, and returns the first
// that goes over the limit, or an empty string. Entries that cannot be read for other reasons are
// passed over. On a large archive this costs as much as reading it.
std::string TarnZipFile::oversizedEntry(const std::string& prefix) const
{
    for (const std::string& name : entries(prefix, true)) {
        std::uint64_t index = 0;
        if (locate(name, index) && readIndex(index, nullptr) == ReadResult::TooLarge)
            return name;
    }
    return {};
}

// All reasons for failure become false here; the overload with stop tells them apart.
bool TarnZipFile::readEntry(const std::string& name, std::string& out) const
{
    std::uint64_t index = 0;
    if (!locate(name, index))
        return false;
    return readIndex(index, &out) == ReadResult::Read;
}

TarnZipFile::ReadResult TarnZipFile::readEntry(const std::string& name, std::string& out,
                                               const std::function<bool()>& stop) const
{
    std::uint64_t index = 0;
    if (!locate(name, index))
        return ReadResult::Unreadable;
    return readIndex(index, &out, stop);
}

// 0 stands for a missing entry as well as an empty one. For an entry in the file this is the size
// the archive claims, which the data need not match.
std::uint64_t TarnZipFile::declaredSize(const std::string& name) const
{
    const auto entry = getEntry(name);
    return entry != nullptr ? entry->size : 0;
}

// Reads the whole entry into memory and returns a stream over it. The object owns the stream: the
// pointer ends with the next call, with closing, and when the entry is replaced or removed.
std::istream* TarnZipFile::getDecompressionStream(const std::string& name)
{
    mCurrentStream.reset();
    mCurrentEntry.clear();
    std::string content;
    if (!readEntry(name, content))
        return nullptr;
    mCurrentStream = std::make_unique<std::istringstream>(std::move(content));
    // Kept in normal form, so that later comparisons work however the caller writes the slashes.
    mCurrentEntry = normalizeName(name);
    return mCurrentStream.get();
}

std::istream* TarnZipFile::getDecompressionStream(std::size_t index)
{
    if (mArchive == nullptr)
        return nullptr;
    const char* name = zip_get_name(mArchive, index, 0);
    if (name == nullptr)
        return nullptr;
    return getDecompressionStream(std::string(name));
}

void TarnZipFile::closeDecompressionStream(const std::string& name)
{
    // Closing by another name does nothing, so a late call for an earlier entry cannot end the
    // current stream.
    if (mCurrentEntry == normalizeName(name)) {
        mCurrentStream.reset();
        mCurrentEntry.clear();
    }
}

void TarnZipFile::closeDecompressionStream(std::size_t index)
{
    if (mArchive == nullptr)
        return;
    if (const char* name = zip_get_name(mArchive, index, 0))
        closeDecompressionStream(std::string(name));
}

bool TarnZipFile::decompressEntry(const std::string& name, std::stringstream& out)
{
    std::string content;
    if (!readEntry(name, content)) {
        zipFailure(fmt::format("error decompressing entry: {} from path: {}", name, mPath));
        return false;
    }
    // Makes this entry the current stream as well, in place of any earlier one. The text written
    // to out comes from the separate copy read above.
    getDecompressionStream(name);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return true;
}

// Lists names that begin with prefix, compared as plain text: "tex" also finds "textures/a.png"
// when recursive.
DynamicArray<std::string> TarnZipFile::entries(const std::string& prefix, bool recursive) const
{
    DynamicArray<std::string> names;
    if (mArchive == nullptr)
        return names;
    std::size_t start = 0;
    while (start < prefix.size() && prefix[start] == '/')
        ++start;
    const std::string match = prefix.substr(start);
    const zip_int64_t count = zip_get_num_entries(mArchive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(mArchive, static_cast<zip_uint64_t>(i), 0);
        if (raw == nullptr)
            continue;
        const std::string name(raw);
        if (isDirectory(name) || name.compare(0, match.size(), match) != 0)
            continue;
        // Without recursive, no slash may follow the prefix. "a/" gives "a/x.txt" but not
        // "a/b/y.txt", and "a" without its slash gives neither.
        if (recursive || name.find('/', match.size()) == std::string::npos)
            names.push_back(name);
    }
    return names;
}

// Counts the entries that still have a name. libzip's own count goes on including deleted ones,
// which would hide from saveArchive() that the archive has become empty.
std::size_t TarnZipFile::numEntries() const
{
    if (mArchive == nullptr)
        return 0;
    std::size_t live = 0;
    const zip_int64_t count = zip_get_num_entries(mArchive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        live += zip_get_name(mArchive, static_cast<zip_uint64_t>(i), 0) != nullptr ? 1 : 0;
    return live;
}

bool TarnZipFile::hasEncryptedEntry() const
{
    if (mArchive == nullptr)
        return false;
    const zip_int64_t count = zip_get_num_entries(mArchive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(mArchive, static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr)
            continue;
        // Asked through getEntry(), so entries waiting to be encrypted at the next save count too.
        if (const auto entry = getEntry(std::string(name)); entry && entry->encrypted)
            return true;
    }
    return false;
}

} // namespace tarn::app
