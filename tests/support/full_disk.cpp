/*
 * Mounts a small tmpfs inside the test's own folder, fills it completely, and detaches it before
 * that folder is deleted.
 */
#include "full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

void FullDiskTest::TearDown()
{
    // Has to precede the base TearDown, whose remove_all would otherwise run into a live mount
    // point.
    if (mounted_)
        ::umount2(disk_.c_str(), MNT_DETACH);
    TempDirTest::TearDown();
}

std::string FullDiskTest::MountDisk(const char* size)
{
    disk_ = Dir() / "disk";
    std::filesystem::create_directories(disk_);
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("cannot mount a small tmpfs (") + std::strerror(errno) + "): the full-disk tests need root";
    mounted_ = true;
    return {};
}

void FullDiskTest::FillDisk()
{
    const int fd = ::open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::vector<char> block(4096, 'x');
    // A short write still counts as progress; the loop ends once a write stores nothing.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial block.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}
