#pragma once
// Writes bytes to a file for the datakit writers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datakit {

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::string* error);

// Little-endian appending, field by field.
void PutU16(std::vector<uint8_t>& out, uint16_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutI32(std::vector<uint8_t>& out, int32_t v);
void PutF32(std::vector<uint8_t>& out, float v);
void PutF64(std::vector<uint8_t>& out, double v);
void PutText(std::vector<uint8_t>& out, const std::string& text);

} // namespace datakit
