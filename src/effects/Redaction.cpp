/*
 * Pixelate, blur and highlight work on a rectangle of a 0x00RRGGBB image, first clipped to the
 * image so that every loop stays inside the pixels. Pixelate and Highlight change pixels in place.
 * Blur builds one table of rounded averages, then on each of kBlurPasses passes runs BoxLine along
 * every row and then every column, reusing one padded buffer for all lines.
 */
#include "effects/Redaction.h"

#include <algorithm>
#include <vector>

namespace hsc {

namespace {

Rect Clipped(const Image& image, const Rect& area) {
    return Intersection(area, {0, 0, image.width, image.height});
}

int Channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// One box pass over a line of n pixels spaced by step, channels kept apart:
// running sums of 2 * radius + 1 pixels, the line's ends repeated beyond it
// (the line is copied into padded with radius pixels before and radius + 1
// after, so no sum looks up an index), each rounded by average (sum to value).
void BoxLine(std::uint32_t* line, int n, std::ptrdiff_t step, int radius, const std::vector<std::uint8_t>& average,
             std::vector<std::uint32_t>& padded) {
    // Example, n = 4, radius 1: the window is 3 and padded holds l0 l0 l1 l2 l3 l3 l3. The first
    // sum is l0 + l0 + l1, and each step drops p[i] and adds p[i + window]. The last read is index
    // 6 = n + 2 * radius, the extra slot. Reading from the copy keeps the in-place writes to line
    // out of later sums.
    const int window = 2 * radius + 1;
    padded.resize(static_cast<std::size_t>(n + window));
    std::fill(padded.begin(), padded.begin() + radius, line[0]);
    for (int i = 0; i < n; ++i) padded[radius + i] = line[i * step];
    std::fill(padded.begin() + radius + n, padded.end(), line[(n - 1) * step]);
    int red = 0, green = 0, blue = 0;
    for (int i = 0; i < window; ++i) {
        red += Channel(padded[i], 16);
        green += Channel(padded[i], 8);
        blue += Channel(padded[i], 0);
    }
    const std::uint32_t* p = padded.data();
    for (int i = 0; i < n; ++i) {
        // A sum never passes 255 * window, the table's last index.
        line[i * step] = Rgb(average[red], average[green], average[blue]);
        const std::uint32_t leaving = p[i], entering = p[i + window];
        red += Channel(entering, 16) - Channel(leaving, 16);
        green += Channel(entering, 8) - Channel(leaving, 8);
        blue += Channel(entering, 0) - Channel(leaving, 0);
    }
}

}  // namespace

// Blocks start at the clipped rectangle's corner, so 10 columns with block 4 give blocks 4, 4 and
// 2 wide. A block below 1 counts as 1. The count is never 0, since each block has at least one row
// and one column; (sum + count / 2) / count rounds the average.
void Pixelate(Image& image, const Rect& area, int block) {
    const Rect r = Clipped(image, area);
    block = std::max(1, block);
    for (int top = r.top; top < r.bottom; top += block) {
        const int bottom = std::min(top + block, r.bottom);
        for (int left = r.left; left < r.right; left += block) {
            const int right = std::min(left + block, r.right);
            std::uint64_t sum[3] = {0, 0, 0};
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    for (int c = 0; c < 3; ++c) sum[c] += Channel(image.At(x, y), 16 - 8 * c);
            const std::uint64_t count = static_cast<std::uint64_t>(bottom - top) * (right - left);
            const std::uint32_t average = Rgb(static_cast<int>((sum[0] + count / 2) / count),
                                              static_cast<int>((sum[1] + count / 2) / count),
                                              static_cast<int>((sum[2] + count / 2) / count));
            for (int y = top; y < bottom; ++y) std::fill(image.Row(y) + left, image.Row(y) + right, average);
        }
    }
}

void Blur(Image& image, const Rect& area, int radius) {
    const Rect r = Clipped(image, area);
    if (r.Empty() || radius < 1) return;
    // The rounded average of every sum a window can hold: no division per pixel.
    const int window = 2 * radius + 1;
    // For radius 12 the window is 25, giving 6376 entries; a sum of 37 maps to (37 + 12) / 25 = 1.
    std::vector<std::uint8_t> average(static_cast<std::size_t>(255 * window + 1));
    for (std::size_t sum = 0; sum < average.size(); ++sum)
        average[sum] = static_cast<std::uint8_t>((sum + window / 2) / window);
    std::vector<std::uint32_t> padded;
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        for (int y = r.top; y < r.bottom; ++y) BoxLine(image.Row(y) + r.left, r.Width(), 1, radius, average, padded);
        // The column pass steps image.width pixels from one row to the next.
        for (int x = r.left; x < r.right; ++x)
            BoxLine(image.Row(r.top) + x, r.Height(), image.width, radius, average, padded);
    }
}

std::uint32_t MultiplyPixel(std::uint32_t pixel, std::uint32_t color) {
    // The product is rounded: pixel 200 with colour 128 gives (25600 + 127) / 255 = 100. A colour
    // channel of 255 leaves the pixel as it was, and a pixel channel of 0 stays 0.
    auto mul = [&](int shift) { return (Channel(pixel, shift) * Channel(color, shift) + 127) / 255; };
    return Rgb(mul(16), mul(8), mul(0));
}

void Highlight(Image& image, const Rect& area, std::uint32_t color) {
    const Rect r = Clipped(image, area);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) image.At(x, y) = MultiplyPixel(image.At(x, y), color);
}

}  // namespace hsc
