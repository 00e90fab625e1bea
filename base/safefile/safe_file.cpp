#include "safe_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

constexpr const char* kTemporarySuffix = ".saving";

// Closes the descriptor (and so releases its lock) on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool Lock(int fd, int operation)
{
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// True while `path` still names the file open as `fd` (a save that finished,
// or a clean-up, may have renamed or removed it since it was opened).
bool StillNamed(const std::filesystem::path& path, int fd)
{
    struct stat byName {}, byDescriptor {};
    return ::stat(path.c_str(), &byName) == 0 && ::fstat(fd, &byDescriptor) == 0 &&
           byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Makes a rename inside `folder` durable.
void SyncFolder(const std::filesystem::path& folder)
{
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// The temporary file, opened and locked for this save alone. Never
// truncated before the lock is held: another save may be writing it.
int OpenTemporary(const std::filesystem::path& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
            return -1;
        if (!Lock(fd, LOCK_EX)) {
            ::close(fd);
            return -1;
        }
        if (StillNamed(temporary, fd))
            return fd;
        ::close(fd); // renamed or removed while this save waited: start again
    }
    return -1;
}

} // namespace

std::string ReadWholeFile(const std::filesystem::path& path, size_t limit, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    // Not blocking, so that opening a pipe nobody writes returns at once.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        return std::string("cannot be opened (") + std::strerror(errno) + ")";
    if (!S_ISREG(info.st_mode))
        return "is not a regular file (a pipe or a device is not read)";
    const std::string tooLong = "is longer than the " + std::to_string(limit) + " bytes a valid one can be";
    if (static_cast<uint64_t>(info.st_size) > limit)
        return tooLong;
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::string("broke off while read (") + std::strerror(errno) + ")";
        if (got == 0)
            return {};
        if (bytes.size() + static_cast<size_t>(got) > limit) // grew while read
            return tooLong;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

bool WriteFileReplacing(const std::filesystem::path& path, const uint8_t* bytes, size_t size)
{
    std::filesystem::path temporary = path;
    temporary += kTemporarySuffix;
    Descriptor file(OpenTemporary(temporary));
    if (file.get() < 0)
        return false;
    // A leftover of a killed save is reused: truncated, then written whole.
    bool ok = ::ftruncate(file.get(), 0) == 0 && WriteAll(file.get(), bytes, size);
    // On the device before the rename, so the name never points at a file
    // whose contents a power loss could still take away.
    ok = ok && ::fsync(file.get()) == 0;
    std::error_code error;
    if (ok)
        std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The rename itself lives in the folder. A file system that cannot flush
    // a folder still holds the new file, so that is not a failed save.
    SyncFolder(path.parent_path());
    return file.Close();
}

std::string ReplacingNameProblem(const std::filesystem::path& path)
{
    std::filesystem::path temporary = path.filename();
    temporary += kTemporarySuffix;
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t length = temporary.native().size();
    if (limit > 0 && length > static_cast<size_t>(limit))
        return "the name is too long: its temporary file " + temporary.string() + " would have " +
               std::to_string(length) + " bytes, more than the " + std::to_string(limit) +
               " a name may have there";
    return {};
}

std::string RoomProblem(const std::filesystem::path& folder, uint64_t bytes)
{
    struct statvfs disk {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &disk) != 0)
        return {};
    const uint64_t free = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
    if (free >= bytes && free - bytes >= kDiskReserveBytes)
        return {};
    const auto mib = [](uint64_t n) { return std::to_string(n >> 20) + " MiB"; };
    return "the disk holding " + folder.string() + " has " + mib(free) + " free, and " +
           std::to_string(bytes) + " bytes more would leave less than the " + mib(kDiskReserveBytes) +
           " a run keeps free";
}

bool AppendWhole(std::FILE* file, const std::string& bytes)
{
    const int fd = ::fileno(file);
    struct stat before {};
    if (std::fflush(file) != 0 || ::fstat(fd, &before) != 0)
        return false;
    const bool written = WriteAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!written && ::ftruncate(fd, before.st_size) != 0)
        return false; // a file that cannot be cut keeps the part
    return written;
}

bool CloseDurably(std::FILE* file)
{
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    return flushed && closed;
}

std::vector<std::filesystem::path> RemoveLeftoverSaves(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> removed;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != kTemporarySuffix || !entry.is_regular_file(error))
            continue;
        Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        // A save holds its file locked: only a file nobody holds is a leftover.
        if (file.get() < 0 || !Lock(file.get(), LOCK_EX | LOCK_NB) || !StillNamed(path, file.get()))
            continue;
        if (std::filesystem::remove(path, error))
            removed.push_back(path);
    }
    return removed;
}
