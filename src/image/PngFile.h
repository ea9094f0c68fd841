#pragma once
#include <cstdint>
#include <vector>

#include "image/Image.h"

namespace hsc {

// An 8-bit RGBA PNG of top-down pixels (alpha << 24) | (red << 16) |
// (green << 8) | blue with straight alpha, as icons are drawn. Throws
// std::invalid_argument for an empty size or a pixel count that does not match.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels);

// An opaque 8-bit RGB PNG with exactly the picture's pixels (the unused top
// byte of each pixel is ignored). Throws std::invalid_argument when empty.
std::vector<std::uint8_t> EncodePng(const Image& picture);

}  // namespace hsc
