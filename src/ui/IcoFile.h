#pragma once
#include <cstdint>
#include <vector>

#include "image/PngFile.h"  // EncodePng: icon tools write sheets with it too

namespace hsc {

// One square picture for an icon file; pixels as DrawIcon gives them
// (top-down, (alpha << 24) | (red << 16) | (green << 8) | blue, straight alpha).
struct IconImage {
    int size;
    std::vector<std::uint32_t> pixels;
};

// A .ico file holding the images in the given order: sizes up to 255 as
// 32-bit BMP entries with an AND mask, 256 as a PNG entry (as the shell
// expects for the large size). Throws std::invalid_argument for a size
// outside 1..256 or a pixel count that does not match.
std::vector<std::uint8_t> MakeIco(const std::vector<IconImage>& images);

}  // namespace hsc
