#include "slicer/gcode/SafeFileWrite.h"

#include <atomic>
#include <cerrno>
#include <cstring>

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

bool writeFileReplacing(const std::string& path, std::string_view data, std::string& error)
{
    error.clear();
    if (path.empty()) {
        error = "No file name";
        return false;
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = temporaryNameFor(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            error = systemError("Cannot create", temporary, errno);
            return false;
        }
    }
    if (fd < 0) {
        error = systemError("Cannot create", temporary, EEXIST);
        return false;
    }
    const auto fail = [&](const char* what, int code) {
        error = systemError(what, temporary, code);
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    };
    const char* next = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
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
    // The data must be on the disk before the name points at it.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail("Cannot flush", errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail("Cannot close", errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        error = systemError("Cannot replace", path, code);
        return false;
    }
    return true;
}

} // namespace tarn::slicer
