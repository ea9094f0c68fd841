#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "effects/BorderEffect.h"
#include "effects/TextGeometry.h"
#include "effects/TextRenderer.h"
#include "image/Image.h"

using namespace hsc;

namespace {

constexpr std::uint32_t kBase = 0x204060;  // the picture under the box
// The box in a 240 x 160 picture: inner frame (30, 25) .. (210, 125).
const Rect kArea{20, 15, 220, 135};
constexpr int L = 30, T = 25, R = 210, B = 125;

// A picture of varied pixels, so that a changed pixel shows.
Image Picture() {
    Image picture(240, 160);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.At(x, y) = kBase + static_cast<std::uint32_t>((x * 7 + y * 3) % 32);
    return picture;
}

TextStyle OpaqueStyle() {
    TextStyle style;
    style.round = false;
    style.backOpacity = 25;
    style.shadowOpacity = 25;
    style.backColor = 0xA0C0E0;  // the pixel 0xE0C0A0
    style.shadowColor = 0x303030;
    style.outlineColor = 0x0000FF;                                         // red
    style.font = {.face = L"DejaVu Sans", .size = 10, .color = 0xFF0000};  // blue
    return style;
}

Image Render(const TextStyle& style, const std::wstring& text, int figure = 0, const Rect& area = kArea) {
    Image picture = Picture();
    RenderTextFigure(picture, figure, style, text, area);
    return picture;
}

// The bounds of the pixels where two pictures differ; empty when none does.
Rect Differences(const Image& a, const Image& b) {
    Rect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                      std::max(bounds.bottom, y + 1)};
        }
    }
    return bounds.Empty() ? Rect{} : bounds;
}

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::uint32_t Blend(std::uint32_t base, std::uint32_t layer, int m) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t b = (base >> shift) & 0xFF, l = (layer >> shift) & 0xFF;
        out |= ((m * b + (255 - m) * l) / 255) << shift;
    }
    return out;
}

TEST(TextRenderer, BoxOutlineAndShadowAtKnownPoints) {
    const TextStyle style = OpaqueStyle();
    const Image before = Picture();
    const Image out = Render(style, L"");
    const std::uint32_t fill = ColorRefToPixel(style.backColor), outline = ColorRefToPixel(style.outlineColor),
                        shadow = ColorRefToPixel(style.shadowColor);
    struct Probe {
        Point at;
        std::uint32_t expected;  // 0xFFFFFFFF: the picture's own pixel
    };
    constexpr std::uint32_t kOwn = 0xFFFFFFFF;
    const Probe probes[] = {
        {{100, 60}, fill},
        {{L + 1, T + 1}, fill},
        {{R - 1, B - 1}, fill},  // box over shadow: the box wins
        {{L, 60}, outline},
        {{R, 60}, outline},
        {{100, T}, outline},
        {{100, B}, outline},
        {{L, T}, outline},
        {{L - 1, 60}, kOwn},
        {{100, T - 1}, kOwn},  // square corner
        {{R + 3, 60}, shadow},
        {{100, B + 4}, shadow},
        {{R + 5, B + 5}, shadow},
        {{R + 6, 60}, kOwn},
        {{L + 2, B + 3}, kOwn},
        {{R + 3, T + 2}, kOwn},  // beside the shadow
        {{kArea.left, kArea.top}, kOwn},
        {{kArea.right - 1, kArea.bottom - 1}, kOwn},
    };
    for (const Probe& p : probes) {
        const std::uint32_t expected = p.expected == kOwn ? before.At(p.at.x, p.at.y) : p.expected;
        EXPECT_EQ(out.At(p.at.x, p.at.y), expected) << p.at.x << "," << p.at.y;
    }
    // Nothing outside the area changes.
    EXPECT_TRUE(Contains(kArea, Differences(before, out)));
    EXPECT_EQ(Differences(before, out), (Rect{L, T, R + 6, B + 6}));
}

TEST(TextRenderer, RoundCornersLeaveTheFrameCornerAndChamfer) {
    TextStyle style = OpaqueStyle();
    style.round = true;
    const Image before = Picture();
    const Image out = Render(style, L"");
    EXPECT_EQ(out.At(L, T), before.At(L, T));
    EXPECT_EQ(out.At(L + 1, T), before.At(L + 1, T));
    EXPECT_EQ(out.At(L + 5, T), ColorRefToPixel(style.outlineColor));
    EXPECT_EQ(out.At(L + 2, T + 2), ColorRefToPixel(style.outlineColor));
    EXPECT_EQ(out.At(L + 3, T + 3), ColorRefToPixel(style.backColor));
}

TEST(TextRenderer, OpacityStepsBlendAtTheirMaskValues) {
    for (const int step : {0, 10, 25}) {
        SCOPED_TRACE(step);
        TextStyle style = OpaqueStyle();
        style.backOpacity = step;
        style.shadowOpacity = step;
        const Image before = Picture();
        const Image out = Render(style, L"");
        const int m = TextMaskValue(step);
        EXPECT_EQ(out.At(100, 60), Blend(before.At(100, 60), ColorRefToPixel(style.backColor), m));
        EXPECT_EQ(out.At(L, 60), Blend(before.At(L, 60), ColorRefToPixel(style.outlineColor), m));
        EXPECT_EQ(out.At(R + 3, 60), Blend(before.At(R + 3, 60), ColorRefToPixel(style.shadowColor), m));
    }
    // Step 0 still draws the box at 170 / 255.
    TextStyle faint = OpaqueStyle();
    faint.backOpacity = 0;
    EXPECT_NE(Render(faint, L"").At(100, 60), Picture().At(100, 60));
}

TEST(TextRenderer, TailPointsTenPixelsInAndItsShadowFifteen) {
    const TextStyle style = OpaqueStyle();
    const Image before = Picture();
    const Image out = Render(style, L"", 1);
    EXPECT_EQ(out.At(L, T), ColorRefToPixel(style.outlineColor));  // the tip
    EXPECT_EQ(out.At(L - 1, T - 1), before.At(L - 1, T - 1));
    // Figure 1's tail runs from (L, T) to its base (L + s, T + t) .. (L + 2s, T + t), s 30 and t 20.
    EXPECT_EQ(out.At(45, 33), ColorRefToPixel(style.backColor));          // inside the tail, over its shadow
    EXPECT_EQ(out.At(L + 5, T + 5), ColorRefToPixel(style.shadowColor));  // the shadow's tip, beside the tail
    const Image bottomRight = Render(style, L"", 4);
    EXPECT_EQ(bottomRight.At(R + 5, B + 5), ColorRefToPixel(style.shadowColor));  // the shadow's tip
    EXPECT_EQ(bottomRight.At(R + 6, B + 6), before.At(R + 6, B + 6));
}

TEST(TextRenderer, GlyphsStayInsideTheTextRectangle) {
    const TextStyle style = OpaqueStyle();
    const Image empty = Render(style, L"");
    const Rect textRect = ComputeTextFigure(0, false, kArea.left, kArea.top, kArea.right, kArea.bottom).textRect;
    std::wstring longText;
    for (int i = 0; i < 200; ++i) longText += L"Wrapped words Mmm ";
    for (const std::wstring& text : {std::wstring(L"Hello"), std::wstring(L"Line one\r\nLine two"), longText,
                                     std::wstring(L"Averyveryverylongwordthatcannotbreakanywhereinthisbox")}) {
        const Rect changed = Differences(empty, Render(style, text));
        EXPECT_FALSE(changed.Empty()) << "no glyphs";
        EXPECT_TRUE(Contains(textRect, changed))
            << changed.left << "," << changed.top << "," << changed.right << "," << changed.bottom;
    }
    // The long text fills the rectangle to its bottom, cut there.
    EXPECT_GT(Differences(empty, Render(style, longText)).bottom, textRect.bottom - 20);
    // Nothing of an earlier box is left in the next one, larger or smaller.
    TextStyle other = style;
    other.round = true;
    Render(other, longText, 3);
    EXPECT_TRUE(Differences(empty, Render(style, L"")).Empty());
    Render(other, longText, 6, {0, 0, 240, 160});
    EXPECT_TRUE(Differences(empty, Render(style, L"")).Empty());
    Render(other, longText, 8, {100, 90, 150, 130});
    EXPECT_TRUE(Differences(empty, Render(style, L"")).Empty());
}

TEST(TextRenderer, AlignmentAndTopStart) {
    const TextStyle base = OpaqueStyle();
    const Image empty = Render(base, L"");
    const Rect textRect = ComputeTextFigure(0, false, kArea.left, kArea.top, kArea.right, kArea.bottom).textRect;
    Rect placed[3];
    for (int align = 0; align < 3; ++align) {
        TextStyle style = base;
        style.align = static_cast<TextAlign>(align);
        placed[align] = Differences(empty, Render(style, L"ab"));
        EXPECT_LT(placed[align].top, textRect.top + 6) << align;
    }
    EXPECT_LT(placed[0].left, textRect.left + 4);
    EXPECT_GT(placed[2].right, textRect.right - 4);
    const int centre = (textRect.left + textRect.right) / 2;
    EXPECT_LT(std::abs((placed[1].left + placed[1].right) / 2 - centre), 4);
}

TEST(TextRenderer, TextOutsideTheCodePageIsDrawnAsTyped) {
    const TextStyle style = OpaqueStyle();
    const Image empty = Render(style, L"");
    const Image questionMarks = Render(style, L"?????");
    for (const wchar_t* text : {L"\x03B1\x03B2\x03B3\x03B4\x03B5", L"\x6F22\x5B57\x6587\x672C\x5B57"}) {
        const Image out = Render(style, text);
        EXPECT_FALSE(Differences(empty, out).Empty());
        EXPECT_FALSE(Differences(questionMarks, out).Empty()) << "drawn as question marks";
    }
}

TEST(TextRenderer, StrikeOutUnderlineAndMnemonics) {
    TextStyle style = OpaqueStyle();
    const Image plain = Render(style, L"       ");  // spaces: only their cells, in the box colour
    EXPECT_TRUE(Differences(Render(style, L""), plain).Empty());
    style.font.strikeOut = true;
    const Rect struck = Differences(plain, Render(style, L"       "));
    style.font.strikeOut = false;
    style.font.underline = true;
    const Rect underlined = Differences(plain, Render(style, L"       "));
    ASSERT_FALSE(struck.Empty());
    ASSERT_FALSE(underlined.Empty());
    EXPECT_LT(struck.bottom, underlined.top);  // through the middle of the line, above the underline
    EXPECT_GT(struck.Width(), 10);

    // "&" underlines the next character and is not drawn; "&&" draws one.
    style.font.underline = false;
    const Rect mnemonic = Differences(Render(style, L"x"), Render(style, L"&x"));
    EXPECT_FALSE(mnemonic.Empty());
    EXPECT_LE(mnemonic.Height(), 2);  // only the underline: the x stays where it was
    EXPECT_FALSE(Differences(Render(style, L"a&&b"), Render(style, L"a&b")).Empty());
}

TEST(TextRenderer, SmallAndPartlyOutsideAreas) {
    const TextStyle style = OpaqueStyle();
    const Image before = Picture();
    // Too small for the figure: nothing drawn.
    for (const Rect& area : {Rect{10, 10, 26, 26}, Rect{10, 10, 30, 100}, Rect{10, 10, 10, 10}, Rect{50, 50, 40, 40}}) {
        EXPECT_TRUE(Differences(before, Render(style, L"text", 1, area)).Empty());
    }
    // The smallest that fits draws inside itself.
    const Rect smallest{10, 10, 31, 31};
    const Rect changed = Differences(before, Render(style, L"text", 4, smallest));
    EXPECT_FALSE(changed.Empty());
    EXPECT_TRUE(Contains(smallest, changed));
    // An area reaching past the picture draws its part inside it.
    const Rect past{-60, -40, 100, 90};
    const Rect partly = Differences(before, Render(style, L"text", 2, past));
    EXPECT_FALSE(partly.Empty());
    EXPECT_TRUE(Contains(Rect{0, 0, 100, 90}, partly));
}

}  // namespace

// The working buffers follow the box: a small box after a large one gives the
// large one's memory back, draws what it draws after no other box, and
// applying or discarding the box (ReleaseTextWork) frees them.
TEST(TextRenderer, WorkingBuffersShrinkAfterALargeBoxAndGoWhenReleased) {
    ReleaseTextWork();
    EXPECT_EQ(TextWorkBytes(), 0u);
    const Image fresh = Render(OpaqueStyle(), L"Small");
    const std::size_t small = TextWorkBytes();
    EXPECT_GT(small, 0u);

    Image large(1600, 1200);
    RenderTextFigure(large, 0, OpaqueStyle(), L"Large", {0, 0, 1600, 1200});
    const std::size_t largeBytes = TextWorkBytes();
    EXPECT_GE(largeBytes, std::size_t{1600} * 1200 * 4 * 2);

    EXPECT_EQ(Render(OpaqueStyle(), L"Small").pixels, fresh.pixels);
    EXPECT_LE(TextWorkBytes(), small * 2) << "after a box of " << largeBytes << " bytes";
    // Redrawing the same box keeps what it has.
    const std::size_t kept = TextWorkBytes();
    Render(OpaqueStyle(), L"Small again");
    EXPECT_EQ(TextWorkBytes(), kept);

    ReleaseTextWork();
    EXPECT_EQ(TextWorkBytes(), 0u);
}
