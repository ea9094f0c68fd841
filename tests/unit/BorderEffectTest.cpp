/*
 * Checks the border effect piece by piece: the running-sum box blur against a direct window sum,
 * blending by a mask, where the background, shadow and outline land in the framed picture, the
 * torn edge's vertex walk and clipping, and the clamped load and save of the settings. Pictures
 * come from a seeded generator, so each run sees the same pixels. Sizes fixes the three colours so
 * a test only varies sizes. Most tests call ApplyBorder and compare chosen pixels against values
 * traced by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "effects/BorderEffect.h"
#include "image/Image.h"
#include "image/Mask.h"
#include "settings/ProfileStore.h"
#include "ui/Errors.h"

using namespace hsc;

namespace {

// The picture colour differs from the black shadow and the white background, so any pixel equal to
// it can only have come from the picture.
constexpr std::uint32_t kWhite = 0xFFFFFF, kPictureColour = 0x123456;

Image RandomPicture(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    Image picture(width, height);
    // Masking to 24 bits keeps the top byte zero, so pixels compare equal to the colours the
    // effect writes.
    for (std::uint32_t& p : picture.pixels) p = random() & 0xFFFFFF;
    return picture;
}

// Black shadow, white background and a fixed outline colour, so the expected greys and outline
// pixels in the tests below depend only on the sizes passed.
BorderSettings Sizes(int shadow, int back, int outline, int effect) {
    return {.shadowSize = shadow,
            .shadowColor = 0x000000,
            .backSize = back,
            .backColor = 0xFFFFFF,
            .outlineSize = outline,
            .outlineColor = 0x123456,  // the pixel 0x563412
            .effectSize = effect};
}

// The window sums of the blur as the effect defines them, one window at a time.
Mask DirectBoxBlur(const Mask& mask, int g) {
    // Starting from a copy means every pixel whose window does not fit keeps its input value,
    // which the effect's blur must match.
    Mask out = mask;
    const int d = g / 2;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            // A window is g columns by g rows, placed off-centre for even g: g = 4 gives d = 2,
            // columns x - 2 .. x + 1 and rows y - 1 .. y + 2; g = 3 gives a centred window.
            const int left = x - d, right = x - d + g - 1, top = y - (g - 1 - d), bottom = y + d;
            // Windows that would touch column 0, the last row or leave the mask are skipped.
            if (left < 1 || right >= mask.width || top < 0 || bottom >= mask.height - 1) continue;
            int sum = 0;
            for (int wy = top; wy <= bottom; ++wy)
                for (int wx = left; wx <= right; ++wx) sum += mask.At(wx, wy);
            // Integer division truncates: with g = 4, one 255 among sixteen zeros gives 15, and
            // four 255s in a 2 x 2 window give 255 * 4 / 4 = 255.
            out.At(x, y) = static_cast<std::uint8_t>(sum / (g * g));
        }
    }
    return out;
}

// Covers masks where no window fits (1 x 1, 3 x 3), odd and even g, and both arbitrary and
// 0-or-255 values, since each must match the direct sum exactly.
TEST(BorderEffect, BlurByRunningSumsEqualsTheDirectSum) {
    std::mt19937 random(11);
    const int sizes[][2] = {{1, 1}, {3, 3}, {17, 9}, {9, 40}, {64, 41}, {233, 231}};
    for (const auto& size : sizes) {
        for (const bool binary : {false, true}) {
            Mask mask(size[0], size[1], 0);
            for (std::uint8_t& v : mask.values) v = binary ? (random() & 1 ? 255 : 0) : random() & 0xFF;
            for (const int g : {1, 2, 3, 4, 5, 8, 19, 20}) {
                SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " g " + std::to_string(g));
                EXPECT_EQ(BoxBlurMask(mask, g).values, DirectBoxBlur(mask, g).values);
            }
        }
    }
}

// The mask value is the weight of the base: 0 gives the layer, 255 the base. Both overloads, one
// taking a layer image and one a single colour, must agree.
TEST(BorderEffect, BlendByMaskMixesTheLayerOverTheBase) {
    const std::uint32_t base = Rgb(200, 0, 255), layer = Rgb(100, 255, 0);
    Mask mask(4, 1, 0);
    mask.values = {0, 255, 128, 1};
    // At 128 the red is (200 * 128 + 100 * 127) / 255 = 150.2, giving 150; at 1 the green is 255 *
    // 254 / 255 = 254.
    const std::vector<std::uint32_t> want = {layer, base, Rgb(150, 127, 128), Rgb(100, 254, 1)};

    Image fromImage(4, 1, base), fromColour(4, 1, base);
    BlendByMask(fromImage, mask, Image(4, 1, layer));
    BlendByMask(fromColour, mask, layer);
    EXPECT_EQ(fromImage.pixels, want);
    EXPECT_EQ(fromColour.pixels, want);
}

TEST(BorderEffect, AllSizesZeroGiveThePictureItself) {
    const Image picture = RandomPicture(37, 23, 3);
    // An effect size of 1 leaves the edges straight, so with no margins the result must be the
    // input pixel for pixel.
    const Image framed = ApplyBorder(picture, Sizes(0, 0, 0, 1), 1);
    EXPECT_EQ(framed.width, 37);
    EXPECT_EQ(framed.height, 23);
    EXPECT_EQ(framed.pixels, picture.pixels);
}

TEST(BorderEffect, PictureOnBackgroundWithTheShadowBelowRight) {
    // 40 x 40 with shadow 4 and background 3: the picture at (3, 3), the
    // place the shadow is blurred from at (7, 7) to (47, 47), the window
    // columns x - 2 .. x + 1 and rows y - 1 .. y + 2.
    const Image picture = RandomPicture(40, 40, 5);
    const Image framed = ApplyBorder(picture, Sizes(4, 3, 0, 1), 1);
    // The size grows by background plus shadow on each side: 40 + 2 * (3 + 4) = 54.
    ASSERT_EQ(framed.width, 54);
    ASSERT_EQ(framed.height, 54);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(framed.At(3 + x, 3 + y), picture.At(x, y)) << x << "," << y;

    struct Grey {
        int x, y, value;
    };
    // Traced through the window above: at (47, 25) the columns 45 .. 48 hold two inside the shadow
    // place and two outside, so 255 * 8 / 16 = 127; at (6, 45) one column times three rows of
    // sixteen are inside, so 255 * 13 / 16 = 207.
    const Grey greys[] = {
        {0, 0, 255},  {2, 25, 255}, {53, 53, 255},                                               // background
        {43, 25, 0},  {45, 25, 0},  {46, 25, 63},  {47, 25, 127}, {48, 25, 191}, {49, 25, 255},  // right
        {25, 43, 0},  {25, 44, 0},  {25, 45, 63},  {25, 46, 127}, {25, 47, 191}, {25, 48, 255},  // bottom
        {45, 4, 255}, {45, 5, 191}, {45, 6, 127},  {45, 7, 63},   {45, 8, 0},                    // top end
        {5, 45, 255}, {6, 45, 207}, {53, 30, 255}, {30, 53, 255},                                // left end, edges
    };
    for (const Grey& g : greys) {
        // Each expected value is a grey, the same byte in all three channels.
        EXPECT_EQ(framed.At(g.x, g.y), static_cast<std::uint32_t>(g.value) * 0x010101) << g.x << "," << g.y;
    }
}

TEST(BorderEffect, OutlineLiesAlongTheInsideOfThePictureEdge) {
    // A red 20 x 20 picture on a margin of 2: the outline's columns in the
    // middle row, and the same rows in the middle column.
    const Image picture(20, 20, 0xFF0000);
    // An outline of size o covers o pixels inward from each picture edge; the picture spans 2 ..
    // 21.
    const std::set<int> outlines[] = {{2, 21}, {2, 3, 20, 21}, {2, 3, 4, 19, 20, 21}};
    for (int o = 1; o <= 3; ++o) {
        const Image framed = ApplyBorder(picture, Sizes(0, 2, o, 1), 1);
        ASSERT_EQ(framed.width, 24);
        const std::set<int>& outline = outlines[o - 1];
        for (int i = 0; i < 24; ++i) {
            // The two margin pixels on each side stay white, outline pixels take the outline
            // colour and the rest stay red.
            const std::uint32_t want = i < 2 || i >= 22 ? kWhite : outline.count(i) ? 0x563412u : 0xFF0000u;
            EXPECT_EQ(framed.At(i, 10), want) << "outline " << o << " column " << i;
            EXPECT_EQ(framed.At(10, i), want) << "outline " << o << " row " << i;
        }
    }
}

TEST(BorderEffect, TornEdgeWalksTheWholeSideOfALargePicture) {
    struct Case {
        int effect, minStep, maxStep;
    };
    for (const Case c : {Case{2, 1, 2}, Case{3, 1, 3}, Case{20, 10, 29}}) {
        SCOPED_TRACE("effect size " + std::to_string(c.effect));
        // bottom and right are where the effect band begins: torn bottom vertices must lie at or
        // below bottom and torn right vertices at or right of right.
        const int sw = 1920, sh = 1080, m = 25, bottom = m + sh - c.effect, right = m + sw - c.effect;
        const std::vector<Point> v = TornEdgeVertices(sw, sh, m, c.effect, 9);
        // At small effect sizes far more vertices than a list of 260 would hold.
        EXPECT_GE(v.size(), static_cast<std::size_t>((sw + sh - 2 * c.effect) / c.maxStep));
        for (const Point& p : v) {
            ASSERT_TRUE(p.x >= m && p.x < m + sw && p.y >= m && p.y < m + sh) << p.x << "," << p.y;
        }
        // The walk starts at 1 and the step check waits for i > 1, so the step out of the first
        // vertex is left unchecked.
        std::size_t i = 1;
        // The bottom run ends at the corner (right, bottom); the right-side run then climbs to
        // (right, m).
        for (; v[i] != Point{right, bottom}; ++i) {  // along the bottom
            EXPECT_GE(v[i].y, bottom);
            if (i > 1) {
                EXPECT_GE(v[i].x - v[i - 1].x, c.minStep);
                EXPECT_LE(v[i].x - v[i - 1].x, c.maxStep);
            }
        }
        for (++i; v[i] != Point{right, m}; ++i) {  // up the right side
            EXPECT_GE(v[i].x, right);
            // The step out of the corner turns a direction, so it is not held to the step range.
            if (v[i - 1] != Point{right, bottom}) {
                EXPECT_GE(v[i - 1].y - v[i].y, c.minStep);
                EXPECT_LE(v[i - 1].y - v[i].y, c.maxStep);
            }
        }
    }
}

TEST(BorderEffect, TornPictureKeepsItsStraightPartAndStaysInsideItsPlace) {
    const int sw = 1920, sh = 1080, h = 3;
    const Image picture(sw, sh, kPictureColour);
    for (const int effect : {2, 20}) {
        for (const int outline : {0, 1, 3}) {
            SCOPED_TRACE("effect " + std::to_string(effect) + " outline " + std::to_string(outline));
            const Image framed = ApplyBorder(picture, Sizes(5, h, outline, effect), 4);
            ASSERT_EQ(framed.width, sw + 16);
            ASSERT_EQ(framed.height, sh + 16);
            int tornAway = 0, tornKept = 0;
            for (int y = 0; y < framed.height; ++y) {
                const std::uint32_t* row = framed.Row(y);
                for (int x = 0; x < framed.width; ++x) {
                    const bool inPicture = x >= h && x < h + sw && y >= h && y < h + sh;
                    // Only the last effect columns and rows are torn; everything before them stays
                    // straight.
                    const bool inStraightPart = x >= h && x < h + sw - effect && y >= h && y < h + sh - effect;
                    // Picture colour or outline colour means the pixel was painted by the picture;
                    // shadow and background are black and white.
                    const bool painted = row[x] == kPictureColour || row[x] == 0x563412;
                    if (!inPicture) {
                        ASSERT_FALSE(painted) << x << "," << y;
                    } else if (inStraightPart && outline == 0) {
                        ASSERT_EQ(row[x], kPictureColour) << x << "," << y;
                    } else if (!inStraightPart) {
                        // In the torn band some picture pixels must be cut away and some kept.
                        ++(painted ? tornKept : tornAway);
                    }
                }
            }
            EXPECT_GT(tornAway, 0);
            EXPECT_GT(tornKept, 0);
            if (outline > 0) {
                // The outline is drawn along the straight left edge as well, not only along the
                // torn edge.
                EXPECT_EQ(framed.At(h, h + sh / 2), 0x563412u);  // along the straight left edge
            }
        }
    }
}

TEST(BorderEffect, PictureNoLargerThanTheEffectSizeIsNotTorn) {
    struct Case {
        int side, effect;
        bool torn;
    };
    for (const Case c : {Case{10, 20, false}, Case{20, 20, false}, Case{21, 20, true}, Case{1, 20, false},
                         Case{2, 2, false}, Case{3, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.side) + " at effect size " + std::to_string(c.effect));
        // No vertices exactly when the side is at most the effect size, e.g. 20 at 20 and 2 at 2;
        // 21 at 20 and 3 at 2 are torn.
        EXPECT_EQ(!TornEdgeVertices(c.side, c.side, 40, c.effect, 1).empty(), c.torn);
        const Image picture = RandomPicture(c.side, c.side, 2);
        const Image framed = ApplyBorder(picture, Sizes(20, 20, 0, c.effect), 6);
        // 80 is twice the background plus shadow of 20 + 20.
        ASSERT_EQ(framed.width, c.side + 80);
        if (!c.torn) {
            // An untorn picture must look exactly as with effect size 1.
            EXPECT_EQ(framed.pixels, ApplyBorder(picture, Sizes(20, 20, 0, 1), 6).pixels);
        }
    }
    // A pen wider than the picture is clipped to the result.
    const Image covered = ApplyBorder(Image(5, 5, kPictureColour), Sizes(0, 0, 20, 20), 1);
    // With no margins and a 20-pixel outline on a 5 x 5 picture, every pixel becomes outline.
    ASSERT_EQ(covered.width, 5);
    for (const std::uint32_t p : covered.pixels) EXPECT_EQ(p, 0x563412u);
}

TEST(BorderEffect, FrameIniKeysAreReadClampedAndWritten) {
    MemoryProfileStore missing;
    // With no keys every value is 0 except the effect size, whose smallest value is 1.
    EXPECT_EQ(LoadBorderSettings(missing), (BorderSettings{.shadowSize = 0,
                                                           .shadowColor = 0,
                                                           .backSize = 0,
                                                           .backColor = 0,
                                                           .outlineSize = 0,
                                                           .outlineColor = 0,
                                                           .effectSize = 1}));

    MemoryProfileStore ini;
    const std::pair<const wchar_t*, const wchar_t*> stored[] = {
        {L"Effect Size", L"0"}, {L"Shadow Size", L"50"},  {L"Shadow Color", L"255"},       {L"Back Size", L"-3"},
        {L"Back Color", L"-1"}, {L"Outline Size", L"21"}, {L"Outline Color", L"16777215"},
    };
    // Written as "bolder" and read back below under "Bolder", so the store's section lookup must
    // ignore case.
    for (const auto& [key, value] : stored) ini.WriteString(L"bolder", key, value);
    const BorderSettings loaded = LoadBorderSettings(ini);
    // Each value is clamped: effect 0 to 1, shadow 50 and outline 21 to 20, background size -3 to
    // 0, and a colour of -1 to 0xFFFFFF.
    EXPECT_EQ(loaded, (BorderSettings{.shadowSize = 20,
                                      .shadowColor = 255,
                                      .backSize = 0,
                                      .backColor = 0xFFFFFF,
                                      .outlineSize = 20,
                                      .outlineColor = 0xFFFFFF,
                                      .effectSize = 1}));

    MemoryProfileStore saved;
    SaveBorderSettings(saved, {.shadowSize = 7,
                               .shadowColor = 0x123456,
                               .backSize = 99,
                               .backColor = 0xFFFFFF,
                               .outlineSize = 2,
                               .outlineColor = 0,
                               .effectSize = 20});
    // Saving clamps too (background 99 is written as 20), and colours are written in decimal:
    // 0x123456 is 1193046.
    const std::pair<const wchar_t*, const wchar_t*> written[] = {
        {L"Effect Size", L"20"},      {L"Shadow Size", L"7"},  {L"Shadow Color", L"1193046"}, {L"Back Size", L"20"},
        {L"Back Color", L"16777215"}, {L"Outline Size", L"2"}, {L"Outline Color", L"0"},
    };
    for (const auto& [key, value] : written) EXPECT_EQ(saved.ReadString(L"Bolder", key, L"?"), value);
    EXPECT_EQ(LoadBorderSettings(saved).shadowColor, 0x123456u);

    ini.WriteString(L"Bolder", L"Back Size", L"5px");
    // Text that is not a number fails with ConversionError instead of being clamped.
    EXPECT_THROW(LoadBorderSettings(ini), ConversionError);
}

TEST(BorderEffect, PreviewPatternIsADiamondHatch) {
    const Image pattern = MakePreviewPattern();
    // The preview is 150 x 150, hatched in 0xAAAAFF on white.
    ASSERT_EQ(pattern.width, 150);
    ASSERT_EQ(pattern.height, 150);
    struct Dot {
        int x, y;
        bool hatch;
    };
    // Points on and between hatch lines, including all four corners and the centre.
    const Dot dots[] = {{0, 0, true},    {10, 0, true},   {5, 0, false},   {5, 5, true},     {4, 6, true},
                        {3, 6, false},   {0, 140, true},  {0, 149, false}, {149, 149, true}, {149, 0, false},
                        {140, 10, true}, {75, 74, false}, {75, 75, true}};
    for (const Dot& d : dots) {
        EXPECT_EQ(pattern.At(d.x, d.y), d.hatch ? 0xAAAAFFu : kWhite) << d.x << "," << d.y;
    }
}

}  // namespace
