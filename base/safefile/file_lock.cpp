/*
 * Opens a file and takes its flock in the constructor, so callers check IsOpen before relying on
 * the rest; the destructor closes the descriptor, which ends the lock. ReadAt and WriteAt pass
 * their own offset, leave the file position alone and loop until every byte has moved.
 */
#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

LockedFile::LockedFile(const std::filesystem::path& path, Mode mode)
{
    const int flags = mode == Mode::ReadShared ? O_RDONLY : (O_RDWR | O_CREAT);
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return;
    const int lock = mode == Mode::ReadShared          ? LOCK_SH
                     : mode == Mode::TryUpdateOrCreate ? (LOCK_EX | LOCK_NB)
                                                       : LOCK_EX;
    int result = 0;
    do {
        result = ::flock(fd_, lock);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Taken before close, which may change errno; EWOULDBLOCK arises when LOCK_NB meets a
        // conflicting lock on another open file.
        heldElsewhere_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
}

LockedFile::~LockedFile()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

int64_t LockedFile::Size() const
{
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

bool LockedFile::ReadAt(int64_t offset, void* data, size_t size) const
{
    auto* at = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = ::pread(fd_, at, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended first; bytes read so far stay in the buffer.
        if (got <= 0)
            return false;
        at += got;
        offset += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool LockedFile::WriteAt(int64_t offset, const void* data, size_t size)
{
    const auto* at = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t put = ::pwrite(fd_, at, size, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        // A short write resumes where it stopped: 4 of 10 bytes put leaves 6 to write at offset +
        // 4.
        at += put;
        offset += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool LockedFile::Truncate(int64_t size)
{
    return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool LockedFile::Sync()
{
    return fd_ >= 0 && ::fsync(fd_) == 0;
}
