/*
 * Stores a finished byte vector as a file and builds such vectors up, lowest byte first whatever
 * the machine's own byte order.
 */
#include "file_output.h"

#include <bit>
#include <fstream>

namespace datakit {

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::string* error)
{
    // An existing file is replaced; a missing folder is not created and counts as a failure.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        if (error != nullptr)
            *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutI32(std::vector<uint8_t>& out, int32_t v)
{
    PutU32(out, static_cast<uint32_t>(v));
}

void PutF32(std::vector<uint8_t>& out, float v)
{
    // Copies the bit pattern; a cast would convert the value to an integer.
    PutU32(out, std::bit_cast<uint32_t>(v));
}

void PutF64(std::vector<uint8_t>& out, double v)
{
    const uint64_t u = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    // Neither length nor end mark is added, so callers write a count first where the format needs
    // one.
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace datakit
