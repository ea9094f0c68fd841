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

}  // namespace hsc
