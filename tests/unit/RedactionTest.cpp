/*
 * Tests for the pixelate, blur and highlight redaction effects on images. Each test builds a
 * patterned picture and runs an effect on a copy. ExpectOutsideUntouched then checks that no pixel
 * outside the rectangle changed. Finally the pixels inside are recomputed independently: as block
 * averages, as three real-number box passes, as integer box passes with the line's ends repeated,
 * or as a per-channel multiply.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/Redaction.h"

using namespace hsc;

namespace {

// A picture whose every pixel differs from its neighbours in every channel.
Image Pattern(int w, int h) {
    // The channel formulas give neighbouring pixels different values, so a result read from the
    // wrong offset does not match by accident.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = Rgb((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y + 3 * x) % 256);
    return image;
}

int Ch(std::uint32_t p, int c) {
    // Channel 0 is bits 16 to 23, 1 is bits 8 to 15, and 2 is bits 0 to 7. For example,
    // Ch(0x102030, 1) is 0x20.
    return static_cast<int>((p >> (16 - 8 * c)) & 0xFF);
}

void ExpectOutsideUntouched(const Image& before, const Image& after, const Rect& area) {
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            // Rect is half-open here: left and top are inside, right and bottom are not.
            if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) continue;
            ASSERT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
        }
}

// One box pass computed directly from its definition over a line.
std::vector<double> DirectBox(const std::vector<double>& line, int radius) {
    const int n = static_cast<int>(line.size());
    std::vector<double> out(n);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        // Indices past either end are clamped, so the end samples repeat. With line {a, b, c} and
        // radius 1, out[0] is (a + a + b) / 3.
        for (int k = -radius; k <= radius; ++k) sum += line[std::clamp(i + k, 0, n - 1)];
        out[i] = sum / (2 * radius + 1);
    }
    return out;
}

}  // namespace

TEST(Redaction, PixelateLeavesOnlyBlockAveragesInsideAndNothingElseChanged) {
    const Image before = Pattern(64, 48);
    // The area is 44 by 35, so block 50 makes a single block cover all of it, and block 5 leaves
    // clipped blocks along the right and bottom.
    for (int block : {2, 5, 12, 50}) {
        const Rect area{7, 5, 51, 40};
        Image after = before;
        Pixelate(after, area, block);
        ExpectOutsideUntouched(before, after, area);
        for (int top = area.top; top < area.bottom; top += block)
            for (int left = area.left; left < area.right; left += block) {
                // Blocks are laid out from the area's top-left corner, and the last block in each
                // row or column is cut off at the area's edge.
                const int right = std::min(left + block, area.right), bottom = std::min(top + block, area.bottom);
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    for (int y = top; y < bottom; ++y)
                        for (int x = left; x < right; ++x) sum += Ch(before.At(x, y), c);
                    // The expected value is the block's mean, rounded half up.
                    const int expected = static_cast<int>(std::floor(sum / ((right - left) * (bottom - top)) + 0.5));
                    for (int y = top; y < bottom; ++y)
                        for (int x = left; x < right; ++x)
                            ASSERT_EQ(Ch(after.At(x, y), c), expected) << block << ": " << x << "," << y;
                }
            }
    }
}

TEST(Redaction, BlurIsThreeBoxPassesWithinTheRectangle) {
    const Image before = Pattern(40, 30);
    const Rect area{3, 4, 37, 26};
    for (int radius : {2, 5, 12}) {
        Image after = before;
        Blur(after, area, radius);
        ExpectOutsideUntouched(before, after, area);
        // Each pass rounds, so the direct computation in real numbers may differ by a little.
        for (int c = 0; c < 3; ++c) {
            std::vector<std::vector<double>> v(area.Height(), std::vector<double>(area.Width()));
            for (int y = 0; y < area.Height(); ++y)
                for (int x = 0; x < area.Width(); ++x) v[y][x] = Ch(before.At(area.left + x, area.top + y), c);
            // Each pass runs the box over every row and then over every column, repeated
            // kBlurPasses times.
            for (int pass = 0; pass < kBlurPasses; ++pass) {
                for (auto& row : v) row = DirectBox(row, radius);
                for (int x = 0; x < area.Width(); ++x) {
                    std::vector<double> column(area.Height());
                    for (int y = 0; y < area.Height(); ++y) column[y] = v[y][x];
                    column = DirectBox(column, radius);
                    for (int y = 0; y < area.Height(); ++y) v[y][x] = column[y];
                }
            }
            for (int y = 0; y < area.Height(); ++y)
                for (int x = 0; x < area.Width(); ++x)
                    ASSERT_NEAR(Ch(after.At(area.left + x, area.top + y), c), v[y][x], 3.0) << radius << ": " << x << "," << y;
        }
    }
}

// Each pass of the blur in whole numbers, straight from its definition: every
// channel the rounded average of the 2 * radius + 1 pixels around, the line's
// ends repeated, rows then columns. The blur gives exactly this, whatever way
// it sums, on rectangles narrower than the window and at the picture's edges.
TEST(Redaction, BlurRoundsEachPassExactly) {
    const Image before = Pattern(70, 45);
    // The rectangles are a wide one, one only 4 columns wide, so it is narrower than the window
    // from radius 2 up, the whole picture, and one that hangs over the left and bottom edges and
    // must be clipped first.
    const Rect areas[] = {{3, 4, 61, 40}, {10, 5, 14, 44}, {0, 0, 70, 45}, {-5, 30, 8, 60}};
    for (const Rect& area : areas) {
        for (int radius : {1, 4, 12, 50}) {
            SCOPED_TRACE(radius);
            SCOPED_TRACE(area.left);
            Image after = before;
            Blur(after, area, radius);
            // The expected picture is built only over the part of the rectangle that lies on the
            // picture.
            const Rect r = Intersection(area, {0, 0, before.width, before.height});
            Image expected = before;
            const int window = 2 * radius + 1;
            auto box = [&](int n, auto pixel) {
                std::vector<std::uint32_t> line(n), out(n);
                for (int i = 0; i < n; ++i) line[i] = pixel(i);
                for (int i = 0; i < n; ++i) {
                    int sum[3] = {0, 0, 0};
                    for (int k = -radius; k <= radius; ++k)
                        for (int c = 0; c < 3; ++c) sum[c] += Ch(line[std::clamp(i + k, 0, n - 1)], c);
                    // Adding window / 2 before dividing rounds half up. With window 3, a sum of 4
                    // gives 1 and a sum of 5 gives 2.
                    out[i] = Rgb((sum[0] + window / 2) / window, (sum[1] + window / 2) / window,
                                 (sum[2] + window / 2) / window);
                }
                // Writing back only after the whole line is done keeps every output based on the
                // pass's input values.
                for (int i = 0; i < n; ++i) pixel(i) = out[i];
            };
            for (int pass = 0; pass < kBlurPasses; ++pass) {
                for (int y = r.top; y < r.bottom; ++y)
                    box(r.Width(), [&](int i) -> std::uint32_t& { return expected.At(r.left + i, y); });
                for (int x = r.left; x < r.right; ++x)
                    box(r.Height(), [&](int i) -> std::uint32_t& { return expected.At(x, r.top + i); });
            }
            ASSERT_EQ(after.pixels, expected.pixels);
        }
    }
}

TEST(Redaction, DefaultBlurLeavesNoStrokeOfTwelvePixelText) {
    // Black strokes 2 pixels wide, 12 pixels tall, 4 apart on white: at the
    // default strength less than 3 % of their contrast is left between strokes.
    Image text(120, 40, 0xFFFFFF);
    // The strokes sit at x = 10, 16, 22 and so on, each covering two columns from y 14 to 25.
    for (int x = 10; x < 110; x += 6)
        for (int y = 14; y < 26; ++y) text.At(x, y) = text.At(x + 1, y) = 0;
    Blur(text, {0, 0, 120, 40}, kDefaultRedactStrength);
    int low = 255, high = 0;
    // Row 20 is sampled between x 20 and 99, which keeps away from the ends of the run of strokes.
    // Its red channel may vary by at most 7 of 255, just under 3 %.
    for (int x = 20; x < 100; ++x) {
        low = std::min(low, Ch(text.At(x, 20), 0));
        high = std::max(high, Ch(text.At(x, 20), 0));
    }
    EXPECT_LE(high - low, 7);
}

TEST(Redaction, HighlightMultipliesEachChannel) {
    struct Case {
        std::uint32_t pixel, color, expected;
    } cases[] = {
        {0xFFFFFF, 0xFFFF00, 0xFFFF00},  // white paper takes the marker's colour
        {0x000000, 0xFFFF00, 0x000000},  // black text stays black
        {0x808080, 0xFFFF00, 0x808000},
        {0x102030, 0x80C0FF, Rgb((0x10 * 0x80 + 127) / 255, (0x20 * 0xC0 + 127) / 255, 0x30)},
    };
    for (const Case& c : cases) EXPECT_EQ(MultiplyPixel(c.pixel, c.color), c.expected) << std::hex << c.pixel;
    const Image before = Pattern(20, 20);
    Image after = before;
    Highlight(after, {5, 5, 15, 12}, 0xFFFF00);
    ExpectOutsideUntouched(before, after, {5, 5, 15, 12});
    // (5, 5) and (14, 11) are the first and last pixels inside the half-open rectangle.
    EXPECT_EQ(after.At(5, 5), MultiplyPixel(before.At(5, 5), 0xFFFF00));
    EXPECT_EQ(after.At(14, 11), MultiplyPixel(before.At(14, 11), 0xFFFF00));
}
