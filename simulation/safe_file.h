#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// Whole-file reads and writes for the world and defaults files. A write goes
// to a temporary file beside the target and is renamed over it only when every
// write and the close succeeded, so a save that fails half-way (a full disk, a
// killed process) leaves the previous file as it was.

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
bool WriteFileReplacing(const std::filesystem::path& path, const uint8_t* bytes, size_t size);
