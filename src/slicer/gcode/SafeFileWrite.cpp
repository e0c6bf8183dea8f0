#include "slicer/gcode/SafeFileWrite.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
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

// Has the system write the file's ranges out on a thread of its own and waits there until they
// are on the disk: the appending thread only says how far the file is written. The pages of a
// range stay in the file's cache; only their write is started early.
class FileReplacement::WriteBack {
public:
    explicit WriteBack(int fd) : mFd(fd), mThread([this] { run(); }) {}
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;
    ~WriteBack() { stop(); }

    // The file is written up to end: what lies before it may go to the disk.
    void writeUpTo(std::uint64_t end)
    {
        {
            std::lock_guard lock(mMutex);
            mRequested = end;
        }
        mChanged.notify_one();
    }

    // Ends the thread once its running write is done (the rest is left to the flush); the first
    // disk error it met, else 0.
    int stop()
    {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mChanged.notify_one();
        if (mThread.joinable())
            mThread.join();
        return mError;
    }

private:
    void run()
    {
        std::uint64_t done = 0;
        std::unique_lock lock(mMutex);
        for (;;) {
            mChanged.wait(lock, [&] { return mStopping || mRequested > done; });
            if (mStopping)
                return;
            const std::uint64_t end = mRequested;
            lock.unlock();
            const int result = ::sync_file_range(mFd, static_cast<off64_t>(done), static_cast<off64_t>(end - done),
                                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE
                                                      | SYNC_FILE_RANGE_WAIT_AFTER);
            const int code = result == 0 ? 0 : errno;
            lock.lock();
            if (code == EINTR)
                continue;
            // A file system or file that has no such write (a pipe, say) is left to the flush.
            if (code == EINVAL || code == ESPIPE || code == ENOSYS)
                return;
            if (code != 0) {
                mError = code;
                return;
            }
            done = end;
        }
    }

    const int mFd;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::uint64_t mRequested = 0;
    bool mStopping = false;
    // Written by the thread only, read after it ended.
    int mError = 0;
    // Last: it starts once the fields above are made.
    std::thread mThread;
};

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
    stopWriteBack();
    if (mFd >= 0)
        ::close(mFd);
    if (!mCommitted && !mTemporary.empty())
        ::unlink(mTemporary.c_str());
}

int FileReplacement::stopWriteBack()
{
    if (!mWriteBack)
        return 0;
    const int code = mWriteBack->stop();
    mWriteBack.reset();
    return code;
}

bool FileReplacement::fail(const char* what, int code)
{
    stopWriteBack();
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
    mWritten += data.size();
    if (mHandedToDisk != noWriteBack && mWritten - mHandedToDisk >= writeBackBytes) {
        try {
            if (!mWriteBack)
                mWriteBack = std::make_unique<WriteBack>(mFd);
            mWriteBack->writeUpTo(mWritten);
            mHandedToDisk = mWritten;
        } catch (const std::system_error&) {
            // No thread to be had: the flush of commit() writes it all.
            mHandedToDisk = noWriteBack;
        }
    }
    return true;
}

bool FileReplacement::commit()
{
    if (failed() || mCommitted)
        return false;
    if (const int code = stopWriteBack(); code != 0)
        return fail("Cannot write", code);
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
