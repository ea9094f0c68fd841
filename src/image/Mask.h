#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hsc {

// An 8-bit grey picture, top-down, one byte a pixel: where a blend takes the
// base (255) or the colour layer (0), and the grades between.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    Mask() = default;
    Mask(int w, int h, std::uint8_t fill)
        : width(w), height(h), values(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    std::uint8_t& At(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t* Row(int y) { return values.data() + static_cast<std::size_t>(y) * width; }
    const std::uint8_t* Row(int y) const { return values.data() + static_cast<std::size_t>(y) * width; }
};

}  // namespace hsc
