#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarn::slicer {

// Writes the data to the file at the path as a whole or not at all: into a new temporary file in
// the same folder (named after the target), flushed to the disk, then renamed over the target. On
// any failure (the folder is missing or not writable, the disk is full, a write or the close fails)
// the temporary file is removed, the target keeps what it held, and the result is false with the
// reason in error. The new file gets the usual permissions of a new file (0666 less the umask).
bool writeFileReplacing(const std::string& path, std::string_view data, std::string& error);

// The same for data that comes in pieces: the temporary file is made at construction, every
// piece is written to it as it comes, and commit() flushes it and renames it over the target.
// After the first failure the pieces are dropped and commit() fails with that reason; a writer
// destroyed without a successful commit removes its temporary file, so the target keeps what it
// held. A large file goes to the disk while it is written: once a mebibyte waits, a thread of
// the writer has the system write them out (and waits for that, not the appending thread), so
// that the flush of commit() finds little left; a disk error met on the way fails commit().
class FileReplacement {
public:
    explicit FileReplacement(std::string path);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // False once anything failed (nothing more is written then).
    bool append(std::string_view data);
    bool commit();
    bool failed() const noexcept { return !mError.empty(); }
    const std::string& error() const noexcept { return mError; }

    // What is handed to the disk's write at once, and how much must wait before the writer starts
    // its thread.
    static constexpr std::uint64_t writeBackBytes = std::uint64_t{1} << 20;

private:
    class WriteBack;
    bool fail(const char* what, int code);
    // Ends the write-back thread, if any; the first disk error it met, else 0.
    int stopWriteBack();

    std::string mPath;
    std::string mTemporary;
    int mFd = -1;
    bool mCommitted = false;
    std::string mError;
    // The bytes written so far, and those already handed to the write-back.
    std::uint64_t mWritten = 0;
    std::uint64_t mHandedToDisk = 0;
    // mHandedToDisk once no thread could be started: everything is left to the flush.
    static constexpr std::uint64_t noWriteBack = ~std::uint64_t{0};
    std::unique_ptr<WriteBack> mWriteBack;
};

} // namespace tarn::slicer
