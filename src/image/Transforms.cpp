/*
 * Whole-picture operations on pixels whose low three bytes hold the colour: quarter turns,
 * left-right and top-bottom exchanges, inversion, a brightness, contrast and channel-shift mapping
 * done through 256-entry tables, and nearest-pixel scaling. Rotations and stretching return a new
 * Image, while the other pixel operations change the picture in place. The rest is size
 * arithmetic: fitting a preview box, percentage and aspect-kept sizes, all formed in 64 bits and
 * brought back to int by Saturate, and CheckNewSize's limits for a picture that must still fit a
 * BMP file.
 */
#include "image/Transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "image/BmpFile.h"

namespace hsc {
namespace {

// Invert masks with this so the top byte of each result stays 0 after the bitwise not.
constexpr std::uint32_t kColourBits = 0x00FFFFFF;
// Rotation copies square tiles so that both the rows read and the columns
// written stay in the cache.
constexpr int kTile = 64;

// Products are formed in 64 bits and brought back here, so a result beyond int's range stops at
// the nearest limit instead of wrapping.
int Saturate(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::uint8_t ClampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// A quarter turn, written tile by tile; each result row reads down a source column.
template <bool Clockwise>
Image Rotate(const Image& picture) {
    const int w = picture.width, h = picture.height;
    // The result swaps the sides: a 3 x 2 picture gives a 2 x 3 one, whose rows y run over the old
    // width and whose columns x run over the old height.
    Image result(h, w);
    for (int y0 = 0; y0 < w; y0 += kTile) {
        const int y1 = std::min(y0 + kTile, w);
        for (int x0 = 0; x0 < h; x0 += kTile) {
            const int x1 = std::min(x0 + kTile, h);
            for (int y = y0; y < y1; ++y) {
                std::uint32_t* out = result.Row(y);
                if constexpr (Clockwise) {
                    // old (y, H - 1 - x): down a source column, upwards.
                    const std::uint32_t* in = picture.pixels.data() + y;
                    // Steps of w walk up source column y from the last row: for a 3 x 2 picture,
                    // new (0, 0) takes old (0, 1), the bottom-left pixel.
                    for (int x = x0; x < x1; ++x) out[x] = in[static_cast<std::size_t>(h - 1 - x) * w];
                } else {
                    // old (W - 1 - y, x): down a source column.
                    const std::uint32_t* in = picture.pixels.data() + (w - 1 - y);
                    // Steps of w walk down source column W - 1 - y: new (0, 0) takes old (W - 1,
                    // 0), the top-right pixel.
                    for (int x = x0; x < x1; ++x) out[x] = in[static_cast<std::size_t>(x) * w];
                }
            }
        }
    }
    return result;
}

// Source index of each of count destination positions over a source of
// length: the source pixel under the destination pixel's centre.
std::vector<int> NearestIndices(int length, int count) {
    std::vector<int> indices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The centre of destination i lies at (i + 0.5) / count of the length, doubled here to
        // stay in integers, so the index is always below length. Length 3 over count 6 gives 0 0 1
        // 1 2 2, and length 6 over count 3 gives 1 3 5.
        indices[i] =
            static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * length / (2 * static_cast<std::int64_t>(count)));
    }
    return indices;
}

}  // namespace

Image RotateRight(const Image& picture) {
    return Rotate<true>(picture);
}

Image RotateLeft(const Image& picture) {
    return Rotate<false>(picture);
}

void Flip(Image& picture) {
    for (int y = 0; y < picture.height; ++y) std::reverse(picture.Row(y), picture.Row(y) + picture.width);
}

void Mirror(Image& picture) {
    // Top and bottom meet in the middle, so with an odd height the middle row stays where it is.
    for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(picture.Row(top), picture.Row(top) + picture.width, picture.Row(bottom));
    }
}

void Invert(Image& picture) {
    for (std::uint32_t& p : picture.pixels) p = ~p & kColourBits;
}

std::array<std::uint8_t, 256> BrightnessContrastTable(int brightness, int contrast) {
    // k passes through float before use, so the table follows single-precision arithmetic;
    // contrast 0 gives k = 1.
    const double k = static_cast<float>((contrast + 100) * 0.01);
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        // With brightness 0 and contrast 0, v is i + 0.5 and truncation gives back i, so the table
        // is the identity. With contrast 100 (k = 2), 0 gives -127.5, which clamps to 0, and 200
        // gives 272.5, which clamps to 255.
        const double v = (i - 128) * k + (brightness + 128) + 0.5;
        table[i] = static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
    }
    return table;
}

bool ColorBalance::IsIdentity() const {
    return brightness == 0 && contrast == 0 && red == 0 && green == 0 && blue == 0;
}

void ApplyColorBalance(Image& picture, const ColorBalance& balance) {
    // One table a channel: the brightness and contrast table followed by the
    // channel's shift, so each pixel costs three look-ups.
    const auto tones = BrightnessContrastTable(balance.brightness, balance.contrast);
    std::array<std::uint32_t, 256> red{}, green{}, blue{};
    for (int i = 0; i < 256; ++i) {
        // Each entry is already shifted into its channel's place, so OR-ing the three look-ups
        // rebuilds a pixel whose top byte is 0.
        red[i] = static_cast<std::uint32_t>(ClampByte(tones[i] + balance.red)) << 16;
        green[i] = static_cast<std::uint32_t>(ClampByte(tones[i] + balance.green)) << 8;
        blue[i] = ClampByte(tones[i] + balance.blue);
    }
    for (std::uint32_t& p : picture.pixels) p = red[(p >> 16) & 0xFF] | green[(p >> 8) & 0xFF] | blue[p & 0xFF];
}

Image StretchNearest(const Image& picture, int width, int height) {
    Image result(width, height);
    const std::vector<int> columns = NearestIndices(picture.width, width);
    const std::vector<int> rows = NearestIndices(picture.height, height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = result.Row(y);
        // When upscaling, neighbouring destination rows often take the same source row, so the
        // finished row above is copied instead of being looked up again.
        if (y > 0 && rows[y] == rows[y - 1]) {
            std::memcpy(out, result.Row(y - 1), static_cast<std::size_t>(width) * sizeof *out);
            continue;
        }
        const std::uint32_t* in = picture.Row(rows[y]);
        for (int x = 0; x < width; ++x) out[x] = in[columns[x]];
    }
    return result;
}

Size PreviewFit(int width, int height, int box) {
    // A wider picture takes the box's width: 1920 x 1080 in a box of 256 gives 256 x 144.
    // Otherwise, squares included, the height is the box, and max(height, 1) keeps a zero height
    // from dividing.
    if (height < width) return {box, std::max(1, Saturate(std::int64_t{height} * box / width))};
    return {std::max(1, Saturate(std::int64_t{width} * box / std::max(height, 1))), box};
}

Size PercentSize(int startWidth, int startHeight, int percent) {
    // 150 percent of 640 x 480 gives 960 x 720. Because the product comes before the division, 33
    // percent of 10 gives 3.
    return {Saturate(std::int64_t{percent} * startWidth / 100), Saturate(std::int64_t{percent} * startHeight / 100)};
}

int KeepAspect(int changed, int startChanged, int startOther) {
    if (startChanged <= 0) return startOther;
    // Changing 640 to 800 with the other side at 480 gives 800 * 480 / 640 = 600. A starting side
    // of zero or less gives no ratio, so the other side is kept.
    return Saturate(std::int64_t{changed} * startOther / startChanged);
}

std::wstring CheckNewSize(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1) return L"The size must be at least 1 x 1 pixel.";
    // The sides are tested first, so the product is only formed when both sides are within
    // kBmpMaxSide.
    if (width > kBmpMaxSide || height > kBmpMaxSide || width * height > kBmpMaxPixels) {
        return L"A picture of " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
               L" pixels is too big to store as a bitmap file: at most " + std::to_wstring(kBmpMaxSide) +
               L" pixels a side and " + std::to_wstring(kBmpMaxPixels) + L" pixels in all.";
    }
    return {};
}

}  // namespace hsc
