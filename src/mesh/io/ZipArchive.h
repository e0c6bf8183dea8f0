#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct zip;

namespace tarn {

// A read-only zip archive over bytes in memory (libzip), with entries read as standard input
// streams, decrypting entries encrypted with the traditional PKWARE method. The bytes are not
// copied: they must outlive the archive. Entry streams read forward only and keep the archive
// alive; reads from several streams are serialised on the archive's lock.
class ZipArchive : public std::enable_shared_from_this<ZipArchive> {
public:
    // Throws std::runtime_error when the bytes are not a zip archive.
    static std::shared_ptr<ZipArchive> openMemory(const void* data, std::size_t size);

    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    std::size_t entryCount() const;
    // The entry's full name inside the archive.
    std::string entryName(std::size_t index) const;
    bool isDirectory(std::size_t index) const;
    // The index of the entry with exactly this name (case-sensitive).
    std::optional<std::size_t> find(const std::string& name) const;
    // The inflated size the entry's header declares, when it declares one.
    std::optional<std::uint64_t> declaredSize(std::size_t index) const;

    // A stream over the entry's decompressed (and, with a password, decrypted) bytes. When the
    // entry cannot be opened (wrong password, damaged entry) the failure is logged and the stream
    // is returned in a failed state; a damaged body shows as a failing read.
    std::shared_ptr<std::istream> openEntry(std::size_t index, const std::string& password);

private:
    explicit ZipArchive(zip* archive);

    zip* mArchive;
    mutable std::mutex mMutex;
    friend class ZipEntryBuffer;
};

} // namespace tarn
