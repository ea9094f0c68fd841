/*
 * Tests the pixel operations on Image. Quarter turns, Flip, Mirror and Invert are checked on a 3 x
 * 2 grid, and round trips on a 131 x 70 random picture. It also covers the brightness and contrast
 * lookup table and the ColorBalance built on it, nearest-pixel stretching, the size arithmetic for
 * percent resize, aspect keeping and previews, and the limits of CheckNewSize. Flip, Mirror and
 * Invert change their argument in place, while RotateRight, RotateLeft and StretchNearest return a
 * new Image.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/Transforms.h"

using namespace hsc;

namespace {

Image FromRows(int width, int height, std::vector<std::uint32_t> pixels) {
    Image picture(width, height);
    // Pixels are row-major, so the list holds the top row first.
    picture.pixels = std::move(pixels);
    return picture;
}

Image RandomPicture(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    Image picture(width, height);
    // A fixed seed gives the same picture each run, and only the low 24 bits are set, since Invert
    // clears the top byte and would otherwise spoil its round trip.
    for (std::uint32_t& p : picture.pixels) p = random() & 0xFFFFFF;
    return picture;
}

// Distinct greys, so each expected grid shows where every pixel went.
constexpr std::uint32_t A = 0x0A0A0A, B = 0x0B0B0B, C = 0x0C0C0C, D = 0x0D0D0D, E = 0x0E0E0E, F = 0x0F0F0F;

TEST(Transforms, EachOperationMovesThePixelsOfASmallPicture) {
    // A B C
    // D E F
    const Image small = FromRows(3, 2, {A, B, C, D, E, F});
    struct Case {
        const char* name;
        std::function<Image(Image)> apply;
        Image want;
    };
    // Rotating right makes the old bottom row the left column read top to bottom, so D A is the
    // first row. Flip reverses each row and Mirror swaps the rows, so here Flip is left-right and
    // Mirror top-bottom. Invert complements the low 24 bits, turning 0x0A0A0A into 0xF5F5F5.
    const Case cases[] = {
        {"rotate right", [](Image p) { return RotateRight(p); }, FromRows(2, 3, {D, A, E, B, F, C})},
        {"rotate left", [](Image p) { return RotateLeft(p); }, FromRows(2, 3, {C, F, B, E, A, D})},
        {"flip",
         [](Image p) {
             Flip(p);
             return p;
         },
         FromRows(3, 2, {C, B, A, F, E, D})},
        {"mirror",
         [](Image p) {
             Mirror(p);
             return p;
         },
         FromRows(3, 2, {D, E, F, A, B, C})},
        {"invert",
         [](Image p) {
             Invert(p);
             return p;
         },
         FromRows(3, 2, {0xF5F5F5, 0xF4F4F4, 0xF3F3F3, 0xF2F2F2, 0xF1F1F1, 0xF0F0F0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each lambda takes its Image by value, so every case starts from the unchanged grid.
        const Image got = c.apply(small);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
        EXPECT_EQ(got.pixels, c.want.pixels);
    }
}

TEST(Transforms, RoundTripsGiveTheOriginalOnAPictureOfManyTiles) {
    // Odd sizes over several 64-pixel tiles, so partial tiles are walked too.
    const Image original = RandomPicture(131, 70, 7);
    Image right = original, left = original, flipped = original, mirrored = original, inverted = original;
    for (int i = 0; i < 4; ++i) right = RotateRight(right);
    for (int i = 0; i < 4; ++i) left = RotateLeft(left);
    // The comma operator runs all three in each pass, so each is applied twice.
    for (int i = 0; i < 2; ++i) Flip(flipped), Mirror(mirrored), Invert(inverted);
    for (const Image* got : {&right, &left, &flipped, &mirrored, &inverted}) {
        EXPECT_EQ(got->width, original.width);
        EXPECT_EQ(got->pixels, original.pixels);
    }
    // A half turn either way is a flip and a mirror.
    Image halfTurn = original;
    Flip(halfTurn);
    Mirror(halfTurn);
    EXPECT_EQ(RotateRight(RotateRight(original)).pixels, halfTurn.pixels);
    EXPECT_EQ(RotateLeft(RotateLeft(original)).pixels, halfTurn.pixels);

    const Image turnedRight = RotateRight(original), turnedLeft = RotateLeft(original);
    EXPECT_EQ(turnedRight.At(0, 0), original.At(0, original.height - 1));  // old bottom left
    EXPECT_EQ(turnedRight.At(turnedRight.width - 1, 0), original.At(0, 0));
    EXPECT_EQ(turnedRight.At(turnedRight.width - 1, turnedRight.height - 1), original.At(original.width - 1, 0));
    EXPECT_EQ(turnedLeft.At(0, 0), original.At(original.width - 1, 0));  // old top right
    EXPECT_EQ(turnedLeft.At(0, turnedLeft.height - 1), original.At(0, 0));
}

TEST(Transforms, InvertClearsTheUnusedTopByte) {
    Image picture = FromRows(2, 1, {0xFF123456, 0x80000000});
    Invert(picture);
    EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{0x00EDCBA9, 0x00FFFFFF}));
}

TEST(Transforms, BrightnessContrastTable) {
    struct Case {
        int brightness, contrast, input, want;
    };
    // The whole-number cases fit out = (in - 128) * k + 128 + brightness, clamped to 0..255, with
    // k = 1 + contrast / 100. Contrast 100 turns 100 into (100 - 128) * 2 + 128 = 72. Contrast
    // -200 gives k = -1, so 0 goes to 256, held at 255.
    const Case cases[] = {
        {0, 0, 0, 0},
        {0, 0, 128, 128},
        {0, 0, 255, 255},  // identity
        {20, 0, 0, 20},
        {20, 0, 234, 254},
        {20, 0, 235, 255},
        {20, 0, 236, 255},
        {-255, 0, 254, 0},
        {-255, 0, 255, 0},
        {255, 0, 0, 255},  // clamped at both ends
        {0, 100, 100, 72},
        {0, 100, 200, 255},
        {0, 100, 63, 0},  // k = 2
        {0, -100, 0, 128},
        {0, -100, 255, 128},
        {50, -100, 7, 178},  // flat grey b + 128
        {0, -200, 0, 255},
        {0, -200, 255, 1},  // inverted around 128
        // k in single precision: 0.15f and 1.1f are a little above their
        // decimal values, which decides the truncation here.
        {0, -85, 118, 126},
        {0, 10, 53, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("b " + std::to_string(c.brightness) + " c " + std::to_string(c.contrast) + " i " +
                     std::to_string(c.input));
        EXPECT_EQ(BrightnessContrastTable(c.brightness, c.contrast)[c.input], c.want);
    }
    const auto identity = BrightnessContrastTable(0, 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(identity[i], i);
}

TEST(Transforms, ColorBalanceAppliesTonesThenChannelShifts) {
    struct Case {
        ColorBalance balance;
        std::uint32_t input, want;
    };
    // Brightness and contrast go through the table first, then the red, green and blue shifts are
    // added per channel and clamped: Rgb(250, 5, 100) with +10, -10 and +300 gives 255, 0, 255.
    const Case cases[] = {
        {{}, 0x123456, 0x123456},
        {{.brightness = 20}, Rgb(236, 100, 0), Rgb(255, 120, 20)},
        {{.red = 10, .green = -10, .blue = 300}, Rgb(250, 5, 100), Rgb(255, 0, 255)},
        // The flat grey comes first, so the shift survives it.
        {{.contrast = -100, .red = 10, .blue = -28}, Rgb(3, 200, 77), Rgb(138, 128, 100)},
    };
    for (const Case& c : cases) {
        Image picture = FromRows(1, 1, {c.input});
        ApplyColorBalance(picture, c.balance);
        EXPECT_EQ(picture.At(0, 0), c.want) << std::hex << c.input;
    }
    // A default ColorBalance is the identity; a single nonzero blue or contrast is not.
    EXPECT_TRUE(ColorBalance{}.IsIdentity());
    EXPECT_FALSE(ColorBalance{.blue = -1}.IsIdentity());
    EXPECT_FALSE(ColorBalance{.contrast = 1}.IsIdentity());
}

TEST(Transforms, StretchTakesThePixelUnderEachCentre) {
    struct Case {
        int fromWidth, fromHeight, width, height;
        std::vector<int> columns, rows;  // source index of each destination column and row
    };
    // The cases fit source index = floor((i + 0.5) * from / to): 4 columns to 2 take 0.5 * 2 and
    // 1.5 * 2, that is 1 and 3, and 2 rows to 5 take 0, 0, 1, 1, 1.
    const Case cases[] = {
        {4, 1, 2, 1, {1, 3}, {0}},
        {2, 1, 4, 1, {0, 0, 1, 1}, {0}},
        {3, 2, 2, 5, {0, 2}, {0, 0, 1, 1, 1}},
        {5, 5, 5, 5, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {7, 3, 1, 1, {3}, {1}},
    };
    for (const Case& c : cases) {
        Image source(c.fromWidth, c.fromHeight);
        for (int y = 0; y < c.fromHeight; ++y)
            for (int x = 0; x < c.fromWidth; ++x) source.At(x, y) = static_cast<std::uint32_t>(y << 12 | x);
        const Image got = StretchNearest(source, c.width, c.height);
        ASSERT_EQ(got.width, c.width);
        ASSERT_EQ(got.height, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(got.At(x, y), static_cast<std::uint32_t>(c.rows[y] << 12 | c.columns[x]))
                    << c.fromWidth << "x" << c.fromHeight << " to " << c.width << "x" << c.height << " at " << x << ","
                    << y;
    }
}

TEST(Transforms, ResizeAndPreviewSizes) {
    // PercentSize truncates: 1023 * 50 / 100 = 511.5 becomes 511.
    EXPECT_EQ(PercentSize(1023, 767, 50), (Size{511, 383}));
    EXPECT_EQ(PercentSize(1023, 767, 10), (Size{102, 76}));
    EXPECT_EQ(PercentSize(1023, 767, 400), (Size{4092, 3068}));
    EXPECT_EQ(PercentSize(1'000'000'000, 3, 400), (Size{std::numeric_limits<int>::max(), 12}));  // held, not wrapped

    // KeepAspect(v, a, b) gives v * b / a truncated toward zero and held at INT_MAX: 500 * 767 /
    // 1023 = 374.9 gives 374, and -10 * 3 / 4 = -7.5 gives -7.
    EXPECT_EQ(KeepAspect(500, 1023, 767), 374);
    EXPECT_EQ(KeepAspect(383, 767, 1023), 510);
    EXPECT_EQ(KeepAspect(-10, 4, 3), -7);
    EXPECT_EQ(KeepAspect(2'000'000'000, 1, 3), std::numeric_limits<int>::max());

    struct Fit {
        int width, height;
        Size want;
    };
    // PreviewFit sets the longer side to 120 even when enlarging, and the shorter side is
    // truncated but never below 1: 1080 * 120 / 1920 = 67.5 gives 67, and 5000 x 1 gives 120 x 1.
    const Fit fits[] = {{1920, 1080, {120, 67}}, {1080, 1920, {67, 120}}, {100, 100, {120, 120}},
                        {50, 10, {120, 24}},     {5000, 1, {120, 1}},     {1, 100000, {1, 120}}};
    for (const Fit& f : fits) EXPECT_EQ(PreviewFit(f.width, f.height, 120), f.want) << f.width << "x" << f.height;
}

TEST(Transforms, SizeCheckRefusesEmptyAndUnstorablePictures) {
    struct Case {
        std::int64_t width, height;
        bool ok;
    };
    constexpr std::int64_t kHuge = std::int64_t{1} << 62;
    // The cases put the limits at 2^20 per side and 2^28 pixels in all: 2^20 x 256 and 2^16 x 2^12
    // pass, while 2^20 x 257 fails. Sides of 2^62 would overflow a 64-bit product.
    const Case cases[] = {
        {1, 1, true},
        {1 << 20, 256, true},
        {1 << 16, 1 << 12, true},
        {0, 5, false},
        {5, -1, false},
        {-kHuge, -kHuge, false},
        {1 << 20, 257, false},
        {(1 << 20) + 1, 1, false},
        {1, (1 << 20) + 1, false},
        {kHuge, kHuge, false},
        {100000, 100000, false},
    };
    for (const Case& c : cases) {
        const std::wstring message = CheckNewSize(c.width, c.height);
        // An empty message means the size is accepted.
        EXPECT_EQ(message.empty(), c.ok) << c.width << " x " << c.height;
        if (c.width < 1 || c.height < 1) {
            EXPECT_EQ(message, L"The size must be at least 1 x 1 pixel.");
        }
    }
    // A refused size's message names its dimensions.
    EXPECT_NE(CheckNewSize(100000, 100000).find(L"100000 x 100000"), std::wstring::npos);
}

}  // namespace
