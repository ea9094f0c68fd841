#include "image/BmpFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "image/LittleEndian.h"

namespace hsc {
namespace {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
constexpr std::uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40;
constexpr std::int32_t kPixelsPerMetre96Dpi = 3780;

std::uint32_t U16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return U16(p) | (U16(p + 2) << 16);
}
std::int32_t I32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(U32(p));
}

}  // namespace

void MemoryByteSource::Read(std::uint64_t offset, std::size_t count, std::uint8_t* dst) {
    if (offset > bytes_.size() || count > bytes_.size() - offset) throw BmpError("read past the end");
    if (count > 0) std::memcpy(dst, bytes_.data() + offset, count);
}

std::uint32_t BmpReader::Channel::Extract(std::uint32_t v) const {
    const std::uint64_t value = (v & mask) >> shift;
    return static_cast<std::uint32_t>((value * 255 + max / 2) / max);
}

BmpReader::BmpReader(ByteSource& source) : source_(source) {
    ReadHeaders();
}

void BmpReader::SetMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    const std::uint32_t masks[3] = {red, green, blue};
    std::uint32_t seen = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t m = masks[i];
        if (m == 0 || (m & seen) != 0) throw BmpError("bit field masks empty or overlapping");
        if (bitsPerPixel_ == 16 && m > 0xFFFF) throw BmpError("bit field mask wider than the pixel");
        const int shift = std::countr_zero(m);
        const int bits = std::popcount(m);
        if ((m >> shift) != (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1))
            throw BmpError("bit field mask not contiguous");
        channels_[i] = Channel{m, shift, m >> shift};
        seen |= m;
    }
    plainMasks_ = bitsPerPixel_ == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF;
}

void BmpReader::ReadHeaders() {
    const std::uint64_t size = source_.Size();
    std::uint8_t head[18];
    if (size < sizeof head) throw BmpError("file shorter than its headers");
    source_.Read(0, sizeof head, head);
    if (head[0] != 'B' || head[1] != 'M') throw BmpError("no BM signature");
    // The file size field is not checked: writers often get it wrong, and
    // every check below is against the real size.
    const std::uint64_t pixelOffset = U32(head + 10);
    const std::uint32_t headerSize = U32(head + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 108 && headerSize != 124) {
        throw BmpError("unknown info header size");
    }
    if (size < kFileHeaderSize + headerSize) throw BmpError("file shorter than its headers");
    std::uint8_t h[124];
    source_.Read(kFileHeaderSize, headerSize, h);

    const bool core = headerSize == 12;
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, compression = kBiRgb, coloursUsed = 0;
    if (core) {
        width = U16(h + 4);
        height = U16(h + 6);
        planes = U16(h + 8);
        bitsPerPixel_ = static_cast<int>(U16(h + 10));
    } else {
        width = I32(h + 4);
        height = I32(h + 8);
        planes = U16(h + 12);
        bitsPerPixel_ = static_cast<int>(U16(h + 14));
        compression = U32(h + 16);
        coloursUsed = U32(h + 32);
    }
    if (planes != 1) throw BmpError("planes is not 1");
    const int bpp = bitsPerPixel_;
    const bool depthOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || (!core && (bpp == 16 || bpp == 32));
    if (!depthOk) throw BmpError("unsupported bit depth");
    if (compression == kBiRle8 || compression == kBiRle4) throw BmpError("run-length compression is not supported");
    if (compression != kBiRgb && compression != kBiBitfields) throw BmpError("unsupported compression");
    if (compression == kBiBitfields && bpp != 16 && bpp != 32) throw BmpError("bit fields need 16 or 32 bits");
    if (width < 1 || width > kBmpMaxSide) throw BmpError("width out of range");
    if (height == 0 || height < -kBmpMaxSide || height > kBmpMaxSide) throw BmpError("height out of range");
    topDown_ = height < 0;
    if (topDown_) height = -height;
    if (width * height > kBmpMaxPixels) throw BmpError("picture too large");
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);

    std::uint64_t tablesEnd = kFileHeaderSize + headerSize;
    if (compression == kBiBitfields) {
        std::uint8_t m[12];
        if (headerSize >= 108) {
            std::memcpy(m, h + 40, sizeof m);
        } else {
            // After a BITMAPINFOHEADER the three masks follow it.
            if (size < tablesEnd + sizeof m) throw BmpError("bit field masks beyond the end of the file");
            source_.Read(tablesEnd, sizeof m, m);
            tablesEnd += sizeof m;
        }
        SetMasks(U32(m), U32(m + 4), U32(m + 8));
    } else if (bpp == 16) {
        SetMasks(0x7C00, 0x03E0, 0x001F);
    } else if (bpp == 32) {
        SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
    }

    // Deeper pictures may carry an optional palette; it is not needed.
    if (bpp <= 8) {
        const std::uint32_t maxColours = 1u << bpp;
        const std::uint32_t count = (core || coloursUsed == 0) ? maxColours : coloursUsed;
        if (count > maxColours) throw BmpError("palette larger than the bit depth allows");
        const std::uint32_t entrySize = core ? 3 : 4;
        const std::uint64_t bytes = std::uint64_t{count} * entrySize;
        if (tablesEnd + bytes > size) throw BmpError("palette beyond the end of the file");
        std::vector<std::uint8_t> table(bytes);
        source_.Read(tablesEnd, table.size(), table.data());
        palette_.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* e = &table[std::size_t{i} * entrySize];
            palette_[i] = Rgb(e[2], e[1], e[0]);
        }
        tablesEnd += bytes;
    }

    if (pixelOffset < tablesEnd) throw BmpError("pixel offset inside the headers");
    if (pixelOffset > size) throw BmpError("pixel offset beyond the end of the file");
    const std::uint64_t bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bpp);
    stride_ = (bits + 31) / 32 * 4;
    rowBytes_ = static_cast<std::size_t>((bits + 7) / 8);
    // The last row may come without its padding; all its pixels must be there.
    const std::uint64_t needed = stride_ * static_cast<std::uint64_t>(height - 1) + rowBytes_;
    if (size - pixelOffset < needed) throw BmpError("file shorter than its pixels");
    pixelOffset_ = pixelOffset;
    row_.resize(rowBytes_);
}

void BmpReader::ReadRow(int y, std::uint32_t* out) {
    if (y < 0 || y >= height_) throw std::out_of_range("bitmap row out of range");
    const std::uint64_t fileRow = static_cast<std::uint64_t>(topDown_ ? y : height_ - 1 - y);
    source_.Read(pixelOffset_ + fileRow * stride_, rowBytes_, row_.data());
    const std::uint8_t* r = row_.data();
    const std::size_t colours = palette_.size();
    auto fromPalette = [&](std::uint32_t index) { return index < colours ? palette_[index] : 0u; };
    auto fromMasks = [&](std::uint32_t v) {
        return Rgb(static_cast<int>(channels_[0].Extract(v)), static_cast<int>(channels_[1].Extract(v)),
                   static_cast<int>(channels_[2].Extract(v)));
    };
    switch (bitsPerPixel_) {
        case 1:
            for (int x = 0; x < width_; ++x) out[x] = fromPalette((r[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            for (int x = 0; x < width_; ++x) out[x] = fromPalette((r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
            break;
        case 8:
            for (int x = 0; x < width_; ++x) out[x] = fromPalette(r[x]);
            break;
        case 16:
            for (int x = 0; x < width_; ++x) out[x] = fromMasks(U16(r + 2 * x));
            break;
        case 24:
            for (int x = 0; x < width_; ++x) out[x] = Rgb(r[3 * x + 2], r[3 * x + 1], r[3 * x]);
            break;
        default:  // 32
            if (plainMasks_) {
                for (int x = 0; x < width_; ++x) out[x] = U32(r + 4 * x) & 0xFFFFFF;
            } else {
                for (int x = 0; x < width_; ++x) out[x] = fromMasks(U32(r + 4 * x));
            }
            break;
    }
}

Image DecodeBmp(ByteSource& source) {
    BmpReader reader(source);
    Image picture(reader.Width(), reader.Height());
    for (int y = 0; y < picture.height; ++y) reader.ReadRow(y, picture.Row(y));
    return picture;
}

Image DecodeBmp(std::span<const std::uint8_t> bytes) {
    MemoryByteSource source(bytes);
    return DecodeBmp(source);
}

namespace {

// One row of pixels in the file's layout at the depth; the padding after it is left as it is.
void EncodeRow(const std::uint32_t* row, std::size_t width, int bitsPerPixel, std::uint8_t* d) {
    if (bitsPerPixel == 16) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t v = ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F);
            d[2 * x] = static_cast<std::uint8_t>(v);
            d[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    } else if (bitsPerPixel == 24) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            d[3 * x] = static_cast<std::uint8_t>(p);
            d[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            d[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
        }
    } else {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            d[4 * x] = static_cast<std::uint8_t>(p);
            d[4 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            d[4 * x + 2] = static_cast<std::uint8_t>(p >> 16);
            d[4 * x + 3] = 0;
        }
    }
}

}  // namespace

void EncodeBmp(const Image& picture, int bitsPerPixel, const ByteSink& sink) {
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        throw std::invalid_argument("bitmap depth must be 16, 24 or 32");
    }
    if (picture.Empty() || picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        throw std::invalid_argument("empty picture");
    }
    const std::uint64_t stride = (static_cast<std::uint64_t>(picture.width) * bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(picture.height);
    const std::uint64_t offset = kFileHeaderSize + kInfoHeaderSize;
    if (offset + imageSize > 0xFFFFFFFFu) throw std::invalid_argument("picture too large for a bitmap file");

    std::vector<std::uint8_t> header;
    header.reserve(static_cast<std::size_t>(offset));
    header.push_back('B');
    header.push_back('M');
    PutLe32(header, static_cast<std::uint32_t>(offset + imageSize));
    PutLe32(header, 0);  // reserved
    PutLe32(header, static_cast<std::uint32_t>(offset));
    PutLe32(header, kInfoHeaderSize);
    PutLe32(header, static_cast<std::uint32_t>(picture.width));
    PutLe32(header, static_cast<std::uint32_t>(picture.height));  // positive: bottom-up rows
    PutLe16(header, 1);                                           // planes
    PutLe16(header, static_cast<std::uint32_t>(bitsPerPixel));
    PutLe32(header, kBiRgb);
    PutLe32(header, static_cast<std::uint32_t>(imageSize));
    PutLe32(header, kPixelsPerMetre96Dpi);
    PutLe32(header, kPixelsPerMetre96Dpi);
    PutLe32(header, 0);  // colours used
    PutLe32(header, 0);  // colours important
    sink(header);

    // Small enough to stay in the ordinary heap, which reuses it from one capture to the next.
    constexpr std::uint64_t kPieceBytes = 256 * 1024;
    const std::size_t rowsPerPiece = static_cast<std::size_t>(std::max<std::uint64_t>(1, kPieceBytes / stride));
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(rowsPerPiece * stride));  // zeros: the padding
    const std::size_t width = static_cast<std::size_t>(picture.width);
    int y = picture.height - 1;  // the file starts with the bottom row
    while (y >= 0) {
        std::size_t rows = 0;
        for (; rows < rowsPerPiece && y >= 0; ++rows, --y)
            EncodeRow(picture.Row(y), width, bitsPerPixel, piece.data() + rows * stride);
        sink({piece.data(), static_cast<std::size_t>(rows * stride)});
    }
}

std::vector<std::uint8_t> EncodeBmp(const Image& picture, int bitsPerPixel) {
    std::vector<std::uint8_t> out;
    EncodeBmp(picture, bitsPerPixel,
              [&out](std::span<const std::uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); });
    return out;
}

}  // namespace hsc
