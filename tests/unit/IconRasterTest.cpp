#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/IconRaster.h"

using namespace hsc::icon_raster;

namespace {

// A 32-pixel canvas maps one design unit to one pixel, so coverage is easy to
// reason about: each pixel holds 4 x 4 samples at (i + 0.5) / 4.
std::uint32_t PixelAt(const std::vector<std::uint32_t>& px, int size, int x, int y) {
    return px[static_cast<std::size_t>(y) * size + x];
}

TEST(IconRaster, CoverageBecomesAlphaAndColourStaysStraight) {
    struct Case {
        const char* what;
        Shape shape;
        int x, y;
        std::uint32_t expected;
    };
    const Rgba red = Hex(0xFF0000);
    const Case cases[] = {
        {"whole pixel inside", Rect(4, 4, 8, 8), 5, 5, 0xFFFF0000},
        {"first pixel inside", Rect(4, 4, 8, 8), 4, 4, 0xFFFF0000},
        {"first pixel past the right edge", Rect(4, 4, 8, 8), 8, 5, 0},
        {"half a pixel wide", Rect(4, 4, 4.5, 8), 4, 5, 0x80FF0000},
        {"a quarter of a pixel", Rect(4, 4, 4.5, 4.5), 4, 4, 0x40FF0000},
        {"circle centre", Circle(16, 16, 3), 16, 16, 0xFFFF0000},
        {"outside the circle", Circle(16, 16, 3), 20, 16, 0},
        {"hole of a ring", Minus(Circle(16, 16, 6), Circle(16, 16, 3)), 16, 16, 0},
        {"body of a ring", Minus(Circle(16, 16, 6), Circle(16, 16, 3)), 20, 16, 0xFFFF0000},
        {"overlap kept", Intersect(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)), 7, 7, 0xFFFF0000},
        {"outside the overlap", Intersect(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)), 12, 12, 0},
        {"eroded edge gone", Erode(Rect(2, 2, 12, 12), 2), 2, 6, 0},
        {"eroded middle kept", Erode(Rect(2, 2, 12, 12), 2), 6, 6, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(32);
        canvas.Fill(c.shape, red);
        EXPECT_EQ(PixelAt(canvas.Resolve(), 32, c.x, c.y), c.expected);
    }
}

TEST(IconRaster, TranslucentPaintBlendsOverWhatIsThere) {
    Canvas canvas(32);
    canvas.Fill(Rect(0, 0, 8, 32), Hex(0x000000));
    canvas.Fill(Rect(0, 0, 32, 32), Hex(0xFFFFFF, 0.5));
    std::vector<std::uint32_t> px = canvas.Resolve();
    EXPECT_EQ(PixelAt(px, 32, 2, 2), 0xFF808080u);   // half white over black
    EXPECT_EQ(PixelAt(px, 32, 20, 2), 0x80FFFFFFu);  // half white over nothing keeps its colour
}

TEST(IconRaster, TransformsMoveTheDrawingAndAreUndone) {
    const Affine move = ScaleAbout(2, 2, {0, 0}).Then(Translate(3, 1));
    const Pt p = move.Apply({5, 7});
    EXPECT_DOUBLE_EQ(p.x, 13);
    EXPECT_DOUBLE_EQ(p.y, 15);
    const Pt back = move.Inverse().Apply(p);
    EXPECT_NEAR(back.x, 5, 1e-12);
    EXPECT_NEAR(back.y, 7, 1e-12);
    const Pt turned = RotateAbout(90, {16, 16}).Apply({26, 16});  // clockwise on screen
    EXPECT_NEAR(turned.x, 16, 1e-9);
    EXPECT_NEAR(turned.y, 26, 1e-9);

    Canvas canvas(32);
    With(canvas, move, [&] {
        EXPECT_DOUBLE_EQ(canvas.Px(1), 0.5);  // a pixel is half a local unit at twice the scale
        canvas.Fill(Rect(0, 0, 2, 2), Hex(0x0000FF));
    });
    EXPECT_DOUBLE_EQ(canvas.Transform().a, 1);
    EXPECT_DOUBLE_EQ(canvas.Transform().e, 0);
    std::vector<std::uint32_t> px = canvas.Resolve();
    EXPECT_EQ(PixelAt(px, 32, 3, 1), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(px, 32, 6, 4), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(px, 32, 7, 5), 0u);
    EXPECT_EQ(PixelAt(px, 32, 0, 0), 0u);
}

TEST(IconRaster, SnappedEdgesLandOnPixelBoundaries) {
    // At 24 pixels a design unit is 0.75 pixel: 5 units would fall at 3.75.
    Canvas canvas(24);
    EXPECT_NEAR(canvas.SnapX(5) * 0.75, 4, 1e-12);
    canvas.Fill(canvas.SnapRect(5, 5, 11, 11), Hex(0x00FF00));
    std::vector<std::uint32_t> px = canvas.Resolve();
    EXPECT_EQ(PixelAt(px, 24, 3, 5), 0u);
    EXPECT_EQ(PixelAt(px, 24, 4, 5), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(px, 24, 7, 7), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(px, 24, 8, 7), 0u);  // 11 units = 8.25 pixels, snapped to 8
    // Under a rotation there is no pixel grid to follow.
    With(canvas, RotateAbout(30, {12, 12}), [&] { EXPECT_DOUBLE_EQ(canvas.SnapX(5), 5); });
}

}  // namespace
