#pragma once
#include <cstdint>
#include <vector>

#include "image/Image.h"

namespace hsc {

// A picture as palette indices.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint8_t> indices;   // one a pixel, top-down rows
};

// The picture on a palette of at most maxColours (2..256) colours: its own
// colours when it has no more than that, otherwise a median-cut palette
// (boxes of the colour histogram split at the weighted median of their
// longest side, each box giving its weighted mean) with every pixel mapped to
// the nearest palette colour (squared RGB distance, no dithering, so flat
// areas and text stay flat).
IndexedImage ReduceColours(const Image& picture, int maxColours = 256);

// GIF's variable-length LZW of the indices (each below 1 << minCodeSize):
// a clear code first, codes growing from minCodeSize + 1 to 12 bits, a clear
// code whenever the table fills, the end code last; packed least significant
// bit first, without the sub-block framing.
std::vector<std::uint8_t> GifLzwEncode(const std::vector<std::uint8_t>& indices, int minCodeSize);

// A GIF89a file: one image with a global colour table from ReduceColours.
// Throws std::invalid_argument when empty or a side exceeds 65535.
std::vector<std::uint8_t> EncodeGif(const Image& picture);

}  // namespace hsc
