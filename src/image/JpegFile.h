#pragma once
#include <cstdint>
#include <vector>

#include "image/Image.h"

namespace hsc {

// A baseline JPEG (JFIF) of the picture at quality 0..100; lower is smaller
// and coarser. 0 is the coarsest the encoder has (the same as 1), values
// above 100 count as 100. Throws std::invalid_argument when empty.
std::vector<std::uint8_t> EncodeJpeg(const Image& picture, int quality);

}  // namespace hsc
