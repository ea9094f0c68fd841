#pragma once
// Numbers read out of a file's bytes by the tests that take written files apart.
// Every read is bounds-checked: a file that is too short fails the test instead
// of reading past its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hsc::testing {

inline std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}
inline std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Le16(b, at) | (Le16(b, at + 2) << 16);
}
inline std::uint32_t Be16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (b.at(at) << 8) | b.at(at + 1);
}
inline std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (Be16(b, at) << 16) | Be16(b, at + 2);
}

// A four-character tag (a RIFF or PNG chunk name).
inline std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::string tag;
    for (std::size_t i = 0; i < 4; ++i) tag += static_cast<char>(b.at(at + i));
    return tag;
}

}  // namespace hsc::testing
