#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What F12's screenshots and F11's recordings share: their names (after the
// world, its round and the time, never replacing a file that is there) and
// the PNG files of frames read back from the window.

// The local time as the names carry it: "20260301-120005".
std::string FileTimeText();

// "DefaultWorld-round12000-20260301-120005".
std::string FrameFileStem(const std::string& world, int32_t round, const std::string& time);

// `folder`/`stem` + `extension` (such as ".png", or "" for a folder), or,
// when that is taken, the first free one of "-2", "-3"... after the stem.
std::filesystem::path FreeFramePath(const std::filesystem::path& folder, const std::string& stem,
                                    const std::string& extension);

// Writes `rgb` (`width` x `height` RGB rows from the top) as a PNG file: ""
// when it is whole on disk, else why not (a full disk included).
std::string WriteRgbPng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb);
