#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

// A file opened and locked for one read-modify-write (the pond, which
// several worlds in separate processes may use at once). The lock is held
// until the object goes away. The standard library has no file locking, so
// this and the durable saves (safe_file.cpp) use the operating system's file
// calls.
class LockedFile {
public:
    enum class Mode {
        ReadShared,       // existing file, shared lock
        UpdateOrCreate,   // created if missing (never truncated), exclusive lock
        TryUpdateOrCreate, // the same, but not waiting for a lock another holds
    };

    LockedFile(const std::filesystem::path& path, Mode mode);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Not open because another (process, or open file) holds the lock now.
    bool HeldElsewhere() const { return heldElsewhere_; }
    // Size in bytes, or -1 on failure.
    int64_t Size() const;
    // Whole reads and writes at an offset; false unless every byte moved.
    bool ReadAt(int64_t offset, void* data, size_t size) const;
    bool WriteAt(int64_t offset, const void* data, size_t size);
    // Cuts the file to `size` bytes (undoes a short append); false on failure.
    bool Truncate(int64_t size);
    // Flushes to the device; false on failure.
    bool Sync();

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};
