#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Whole-file reads and writes for the world and defaults files. A write goes
// to a temporary file beside the target ("NAME.lif.saving"), which is flushed
// to the device and then renamed over the target, and the folder is flushed
// after the rename: a save that fails half-way (a full disk, a killed
// process, a power loss) leaves the previous file as it was, and a save that
// returned true survives a power loss. The temporary file is locked while it
// is written, so two processes saving one name take turns.

// Reads a whole regular file of at most `limit` bytes: "" when it did, else
// why not. A pipe or a device is refused unread, so an endless input neither
// hangs the reader nor fills its memory.
std::string ReadWholeFile(const std::filesystem::path& path, size_t limit, std::vector<uint8_t>& bytes);
bool WriteFileReplacing(const std::filesystem::path& path, const uint8_t* bytes, size_t size);

// "" when `path` and the temporary name WriteFileReplacing writes beside it
// both fit the file system's limit on a name, else why not: a run checks
// this before its first round rather than failing at its last.
std::string ReplacingNameProblem(const std::filesystem::path& path);

// What a run keeps free on the disk it adds files to: a session's world that
// would leave less is not saved, and the experiment stops there, so no
// parameters fill a disk unattended.
constexpr uint64_t kDiskReserveBytes = uint64_t{64} << 20;
// "" when `bytes` more in `folder` leave its file system at least
// kDiskReserveBytes free (or its free space cannot be known), else why not.
std::string RoomProblem(const std::filesystem::path& folder, uint64_t bytes);

// Adds `bytes` at the end of a file open for appending (through its
// descriptor, so nothing waits in the stream's buffer). A write that cannot
// complete is cut back, so the file ends where it did; false then.
bool AppendWhole(std::FILE* file, const std::string& bytes);

// Flushes a file written in pieces to the device and closes it; false when
// any of that failed (the file is closed either way). A file grown beside its
// name and renamed into place goes through this before the rename.
bool CloseDurably(std::FILE* file);

// Removes the temporary files that killed saves left in `folder` (those no
// running save holds) and returns their paths.
std::vector<std::filesystem::path> RemoveLeftoverSaves(const std::filesystem::path& folder);
