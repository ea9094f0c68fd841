#pragma once
#include <cstdint>
#include <vector>

namespace hsc {

// Appends the low 16 bits of v, least significant byte first, as the
// Windows file formats (BMP, ICO, WAV) store their fields.
inline void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Appends v, least significant byte first.
inline void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

// The 32-bit value stored least significant byte first at b.
inline std::uint32_t GetLe32(const std::uint8_t* b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

}  // namespace hsc
