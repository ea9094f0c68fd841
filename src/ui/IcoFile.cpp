/*
 * Builds the bytes of a .ico file. MakeIco checks and encodes every image first, as a PNG for size
 * 256 and a BMP with an AND mask otherwise. It then writes the 6-byte header, one 16-byte
 * directory entry per image with its byte count and offset, and the encoded images in the same
 * order. Offsets are a running sum that starts just past the directory.
 */
#include "ui/IcoFile.h"

#include <stdexcept>

#include "image/LittleEndian.h"
#include "image/PngFile.h"

namespace hsc {
namespace {

void CheckImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
    // The product is taken in size_t, so a large width times height cannot overflow int.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
        throw std::invalid_argument("image size does not match its pixels");
    }
}

// The BMP form of an icon image: header, bottom-up BGRA rows, AND mask.
std::vector<std::uint8_t> IconBitmap(const IconImage& img) {
    int n = img.size;
    // Mask rows hold 1 bit per pixel, padded to a multiple of 4 bytes: n = 24 needs 4 bytes, n =
    // 48 needs 8.
    int maskStride = ((n + 31) / 32) * 4;
    std::vector<std::uint8_t> out;
    PutLe32(out, 40);
    PutLe32(out, n);
    PutLe32(out, 2 * n);  // colour rows plus mask rows
    PutLe16(out, 1);
    PutLe16(out, 32);
    PutLe32(out, 0);
    // Image byte size: n = 16 gives 1024 colour bytes plus 64 mask bytes, 1088 in all.
    PutLe32(out, static_cast<std::uint32_t>(n * n * 4 + maskStride * n));
    PutLe32(out, 0), PutLe32(out, 0), PutLe32(out, 0), PutLe32(out, 0);
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; ++x) PutLe32(out, img.pixels[static_cast<std::size_t>(y) * n + x]);
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < n; ++x) {
            // A pixel with alpha 0 sets its mask bit, most significant bit first: x = 9 sets 0x40
            // in byte 1.
            if ((img.pixels[static_cast<std::size_t>(y) * n + x] >> 24) == 0) row[x / 8] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> MakeIco(const std::vector<IconImage>& images) {
    std::vector<std::vector<std::uint8_t>> entries;
    for (const IconImage& img : images) {
        if (img.size < 1 || img.size > 256) throw std::invalid_argument("icon size must be 1 to 256");
        CheckImage(img.size, img.size, img.pixels);
        entries.push_back(img.size == 256 ? EncodePng(256, 256, img.pixels) : IconBitmap(img));
    }
    std::vector<std::uint8_t> out;
    PutLe16(out, 0);
    PutLe16(out, 1);  // icon, not cursor
    PutLe16(out, static_cast<std::uint32_t>(images.size()));
    // The first image starts after the header and the directory, so two images give offset 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The width and height bytes cannot hold 256, so 0 is written for it.
        std::uint8_t dim = static_cast<std::uint8_t>(images[i].size == 256 ? 0 : images[i].size);
        out.push_back(dim);
        out.push_back(dim);
        out.push_back(0);  // no palette
        out.push_back(0);
        PutLe16(out, 1);   // planes
        PutLe16(out, 32);  // bits per pixel
        PutLe32(out, static_cast<std::uint32_t>(entries[i].size()));
        PutLe32(out, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}

}  // namespace hsc
