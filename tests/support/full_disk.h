#pragma once
#include "temp_dir.h"

#include <filesystem>
#include <string>

// A test with a small file system of its own: a tmpfs of a given size mounted
// at Dir()/disk, which the test may fill to its last byte. Mounting needs
// root (the tests run as root here and in CI); where it is refused the test
// skips and says why.
class FullDiskTest : public TempDirTest {
protected:
    void TearDown() override;

    // "" when a tmpfs of `size` ("64k") is mounted at Dir()/disk, else why not.
    std::string MountDisk(const char* size);
    // Takes every free byte of the disk.
    void FillDisk();
    const std::filesystem::path& Disk() const { return disk_; }

private:
    std::filesystem::path disk_;
    bool mounted_ = false;
};
