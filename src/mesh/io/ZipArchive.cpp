#include "mesh/io/ZipArchive.h"

#include <zip.h>

#include <array>
#include <stdexcept>
#include <streambuf>

#include <fmt/format.h>

#include "core/log.h"

namespace tarn {

// Reads one archive entry through libzip, a buffer at a time.
class ZipEntryBuffer : public std::streambuf {
public:
    ZipEntryBuffer(std::shared_ptr<ZipArchive> archive, zip_file_t* file) : mArchive(std::move(archive)), mFile(file)
    {
        setg(mBuffer.data(), mBuffer.data(), mBuffer.data());
    }
    ZipEntryBuffer(const ZipEntryBuffer&) = delete;
    ZipEntryBuffer& operator=(const ZipEntryBuffer&) = delete;
    ~ZipEntryBuffer() override
    {
        // Close the entry first, then let go of the archive.
        if (mFile != nullptr) {
            const std::lock_guard lock(mArchive->mMutex);
            zip_fclose(mFile);
        }
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (mFile == nullptr)
            return traits_type::eof();
        zip_int64_t count = 0;
        {
            const std::lock_guard lock(mArchive->mMutex);
            count = zip_fread(mFile, mBuffer.data(), mBuffer.size());
            if (count < 0) {
                // The istream turns this into badbit: a damaged or wrongly decrypted entry.
                throw std::runtime_error(fmt::format("zip entry read failed: {}", zip_file_strerror(mFile)));
            }
        }
        if (count == 0)
            return traits_type::eof();
        setg(mBuffer.data(), mBuffer.data(), mBuffer.data() + count);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::shared_ptr<ZipArchive> mArchive;
    zip_file_t* mFile;
    std::array<char, 64 * 1024> mBuffer{};
};

namespace {

// An input stream that owns its entry buffer.
class ZipEntryStream : public std::istream {
public:
    explicit ZipEntryStream(std::unique_ptr<ZipEntryBuffer> buffer) : std::istream(buffer.get()), mBuffer(std::move(buffer))
    {
    }
    ~ZipEntryStream() override { rdbuf(nullptr); }

private:
    std::unique_ptr<ZipEntryBuffer> mBuffer;
};

} // namespace

std::shared_ptr<ZipArchive> ZipArchive::openMemory(const void* data, std::size_t size)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (source == nullptr) {
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error(fmt::format("cannot read the zip archive: {}", text));
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error(fmt::format("cannot open the zip archive: {}", text));
    }
    zip_error_fini(&error);
    return std::shared_ptr<ZipArchive>(new ZipArchive(archive));
}

ZipArchive::ZipArchive(zip* archive) : mArchive(archive) {}

ZipArchive::~ZipArchive()
{
    zip_discard(mArchive);
}

std::size_t ZipArchive::entryCount() const
{
    const std::lock_guard lock(mMutex);
    const zip_int64_t count = zip_get_num_entries(mArchive, 0);
    return count < 0 ? 0 : static_cast<std::size_t>(count);
}

std::string ZipArchive::entryName(std::size_t index) const
{
    const std::lock_guard lock(mMutex);
    const char* name = zip_get_name(mArchive, index, ZIP_FL_ENC_GUESS);
    if (name == nullptr)
        throw std::out_of_range(fmt::format("zip archive: no entry {}", index));
    return name;
}

bool ZipArchive::isDirectory(std::size_t index) const
{
    const std::string name = entryName(index);
    return !name.empty() && name.back() == '/';
}

std::optional<std::size_t> ZipArchive::find(const std::string& name) const
{
    const std::lock_guard lock(mMutex);
    const zip_int64_t index = zip_name_locate(mArchive, name.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

std::optional<std::uint64_t> ZipArchive::declaredSize(std::size_t index) const
{
    const std::lock_guard lock(mMutex);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(mArchive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
        return std::nullopt;
    return stat.size;
}

std::shared_ptr<std::istream> ZipArchive::openEntry(std::size_t index, const std::string& password)
{
    zip_file_t* file = nullptr;
    {
        const std::lock_guard lock(mMutex);
        file = zip_fopen_index_encrypted(mArchive, index, 0, password.empty() ? nullptr : password.c_str());
        if (file == nullptr) {
            const char* name = zip_get_name(mArchive, index, ZIP_FL_ENC_GUESS);
            log::error("Cannot open the archive entry {}: {}", name != nullptr ? name : "(none)",
                       zip_strerror(mArchive));
        }
    }
    std::unique_ptr<ZipEntryBuffer> buffer;
    try {
        buffer = std::make_unique<ZipEntryBuffer>(shared_from_this(), file);
    } catch (...) {
        if (file != nullptr) {
            const std::lock_guard lock(mMutex);
            zip_fclose(file);
        }
        throw;
    }
    auto stream = std::make_shared<ZipEntryStream>(std::move(buffer));
    if (file == nullptr)
        stream->setstate(std::ios::failbit);
    return stream;
}

} // namespace tarn
