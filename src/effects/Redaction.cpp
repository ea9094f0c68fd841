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

// One box pass over a line of n pixels spaced by step, channels kept apart.
// sums are of 2 * radius + 1 pixels, the line's ends repeated beyond it.
void BoxLine(std::uint32_t* line, int n, std::ptrdiff_t step, int radius, std::vector<std::uint32_t>& copy) {
    copy.resize(n);
    for (int i = 0; i < n; ++i) copy[i] = line[i * step];
    const int window = 2 * radius + 1;
    auto at = [&](int i) { return copy[std::clamp(i, 0, n - 1)]; };
    int sum[3] = {0, 0, 0};
    for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += Channel(at(i), 16 - 8 * c);
    for (int i = 0; i < n; ++i) {
        line[i * step] = Rgb((sum[0] + window / 2) / window, (sum[1] + window / 2) / window, (sum[2] + window / 2) / window);
        const std::uint32_t leaving = at(i - radius), entering = at(i + radius + 1);
        for (int c = 0; c < 3; ++c) sum[c] += Channel(entering, 16 - 8 * c) - Channel(leaving, 16 - 8 * c);
    }
}

}  // namespace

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
    std::vector<std::uint32_t> copy;
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        for (int y = r.top; y < r.bottom; ++y) BoxLine(image.Row(y) + r.left, r.Width(), 1, radius, copy);
        for (int x = r.left; x < r.right; ++x) BoxLine(image.Row(r.top) + x, r.Height(), image.width, radius, copy);
    }
}

std::uint32_t MultiplyPixel(std::uint32_t pixel, std::uint32_t color) {
    auto mul = [&](int shift) { return (Channel(pixel, shift) * Channel(color, shift) + 127) / 255; };
    return Rgb(mul(16), mul(8), mul(0));
}

void Highlight(Image& image, const Rect& area, std::uint32_t color) {
    const Rect r = Clipped(image, area);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) image.At(x, y) = MultiplyPixel(image.At(x, y), color);
}

}  // namespace hsc
