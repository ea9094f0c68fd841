#include "image/JpegFile.h"

#include <algorithm>
#include <stdexcept>

// The encoder is compiled here only, private to this file, without its
// file-writing half.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace hsc {
namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const Image& picture, int quality) {
    if (picture.Empty() || picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        throw std::invalid_argument("empty picture");
    }
    // The encoder reads 0 as "its default" (90), so 0 is sent as its lowest, 1.
    quality = std::clamp(quality, 1, 100);
    std::vector<std::uint8_t> rgb(picture.pixels.size() * 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t p = picture.pixels[i];
        rgb[3 * i] = static_cast<std::uint8_t>(p >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(p);
    }
    std::vector<std::uint8_t> out;
    if (!stbi_write_jpg_to_func(Append, &out, picture.width, picture.height, 3, rgb.data(), quality)) {
        throw std::runtime_error("JPEG encoding failed");
    }
    return out;
}

}  // namespace hsc
