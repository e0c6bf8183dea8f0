#include "slicer/gcode/SafeFileWrite.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace tarn::slicer {

namespace {

std::string systemError(const char* what, const std::string& path, int code)
{
    return std::string(what) + " " + path + ": " + std::strerror(code);
}

// A name beside the target that no other writer of this process or another one uses.
std::string temporaryNameFor(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

} // namespace

FileReplacement::FileReplacement(std::string path) : mPath(std::move(path))
{
    if (mPath.empty()) {
        mError = "No file name";
        return;
    }
    for (int attempt = 0; attempt < 16 && mFd < 0; ++attempt) {
        mTemporary = temporaryNameFor(mPath);
        mFd = ::open(mTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (mFd < 0 && errno != EEXIST) {
            mError = systemError("Cannot create", mTemporary, errno);
            mTemporary.clear();
            return;
        }
    }
    if (mFd < 0) {
        mError = systemError("Cannot create", mTemporary, EEXIST);
        mTemporary.clear();
    }
}

FileReplacement::~FileReplacement()
{
    if (mFd >= 0)
        ::close(mFd);
    if (!mCommitted && !mTemporary.empty())
        ::unlink(mTemporary.c_str());
}

bool FileReplacement::fail(const char* what, int code)
{
    mError = systemError(what, mTemporary, code);
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    ::unlink(mTemporary.c_str());
    mTemporary.clear();
    return false;
}

bool FileReplacement::append(std::string_view data)
{
    if (failed() || mCommitted)
        return false;
    const char* next = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(mFd, next, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail("Cannot write", errno);
        }
        if (written == 0)
            return fail("Cannot write", EIO);
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FileReplacement::commit()
{
    if (failed() || mCommitted)
        return false;
    // The data must be on the disk before the name points at it.
    if (::fsync(mFd) != 0 && errno != EINVAL && errno != EROFS)
        return fail("Cannot flush", errno);
    const int closed = ::close(mFd);
    mFd = -1;
    if (closed != 0)
        return fail("Cannot close", errno);
    if (::rename(mTemporary.c_str(), mPath.c_str()) != 0) {
        const int code = errno;
        ::unlink(mTemporary.c_str());
        mTemporary.clear();
        mError = systemError("Cannot replace", mPath, code);
        return false;
    }
    mCommitted = true;
    return true;
}

bool writeFileReplacing(const std::string& path, std::string_view data, std::string& error)
{
    FileReplacement file(path);
    const bool written = file.append(data) && file.commit();
    error = file.error();
    return written;
}

} // namespace tarn::slicer
