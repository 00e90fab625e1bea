#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// Whole-file reads and writes for the world and defaults files. A write goes
// to a temporary file beside the target ("NAME.lif.saving"), which is flushed
// to the device and then renamed over the target, and the folder is flushed
// after the rename: a save that fails half-way (a full disk, a killed
// process, a power loss) leaves the previous file as it was, and a save that
// returned true survives a power loss. The temporary file is locked while it
// is written, so two processes saving one name take turns.

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
bool WriteFileReplacing(const std::filesystem::path& path, const uint8_t* bytes, size_t size);

// Removes the temporary files that killed saves left in `folder` (those no
// running save holds) and returns their paths.
std::vector<std::filesystem::path> RemoveLeftoverSaves(const std::filesystem::path& folder);
