#pragma once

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
// held.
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

private:
    bool fail(const char* what, int code);

    std::string mPath;
    std::string mTemporary;
    int mFd = -1;
    bool mCommitted = false;
    std::string mError;
};

} // namespace tarn::slicer
