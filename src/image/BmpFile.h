#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "image/Image.h"
#include "ui/Errors.h"

namespace hsc {

// A file that is not a bitmap this program can read. The message is the
// platform's wording for a bad bitmap; Reason() says which check failed.
class BmpError : public UserError {
public:
    explicit BmpError(const char* reason) : UserError(L"Bitmap image is not valid"), reason_(reason) {}
    const char* Reason() const { return reason_; }

private:
    const char* reason_;
};

// The largest picture the reader accepts, so the program reads back every
// file it writes: far beyond any screen or scroll capture, and small enough
// that no size computed from them can overflow.
inline constexpr std::int64_t kBmpMaxSide = 1 << 20;
inline constexpr std::int64_t kBmpMaxPixels = std::int64_t{1} << 28;

// Bytes that can be read piecewise, so a large file need not be read whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Fills dst with count bytes from offset; a range past Size() is an error
    // of the source (BmpError), never a short read.
    virtual void Read(std::uint64_t offset, std::size_t count, std::uint8_t* dst) = 0;
};

class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void Read(std::uint64_t offset, std::size_t count, std::uint8_t* dst) override;

private:
    std::span<const std::uint8_t> bytes_;
};

// A bitmap file whose headers have all been checked against the source's
// size, so every row it is asked for lies inside the file. Reads BI_RGB at
// 1, 4, 8 (with palettes), 16 (555), 24 and 32 bits per pixel and
// BI_BITFIELDS at 16 and 32; headers of 12 (core), 40, 108 and 124 bytes;
// bottom-up and top-down rows. Anything else raises BmpError. The source
// must outlive the reader.
class BmpReader {
public:
    explicit BmpReader(ByteSource& source);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    bool TopDown() const { return topDown_; }

    // Decodes row y (0 is the top row) into Width() pixels 0x00RRGGBB.
    // Throws std::out_of_range for a row outside the picture.
    void ReadRow(int y, std::uint32_t* out);

private:
    struct Channel {
        std::uint32_t mask = 0;
        int shift = 0;
        std::uint32_t max = 0;
        std::uint32_t Extract(std::uint32_t v) const;
    };
    void ReadHeaders();
    void SetMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue);

    ByteSource& source_;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    bool topDown_ = false;
    std::uint64_t pixelOffset_ = 0;
    std::uint64_t stride_ = 0;
    std::size_t rowBytes_ = 0;
    std::vector<std::uint32_t> palette_;
    Channel channels_[3];
    bool plainMasks_ = false;  // 8 bits a channel where 32-bit BI_RGB puts them
    std::vector<std::uint8_t> row_;
};

Image DecodeBmp(ByteSource& source);
Image DecodeBmp(std::span<const std::uint8_t> bytes);

// Receives a file's bytes piece by piece, in order.
using ByteSink = std::function<void(std::span<const std::uint8_t> piece)>;

// A BMP file of the picture at 16 (RGB555), 24 or 32 bits per pixel:
// BITMAPFILEHEADER + BITMAPINFOHEADER, BI_RGB, bottom-up rows padded to four
// bytes, 96 DPI. Throws std::invalid_argument for an empty picture or
// another depth, before anything reaches the sink.
std::vector<std::uint8_t> EncodeBmp(const Image& picture, int bitsPerPixel);
// The same bytes in pieces of a few hundred kilobytes, so a large capture is
// never held twice in memory.
void EncodeBmp(const Image& picture, int bitsPerPixel, const ByteSink& sink);

}  // namespace hsc
