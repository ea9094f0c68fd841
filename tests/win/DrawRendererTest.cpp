#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "editor/DrawGeometry.h"
#include "editor/DrawRenderer.h"
#include "editor/DrawStyle.h"
#include "image/Image.h"

using namespace hsc;

namespace {

double SegmentDistance(double ax, double ay, double bx, double by, double px, double py) {
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(ax + t * vx - px, ay + t * vy - py);
}

}  // namespace

// A slanted line drawn into a part of the picture whose top-left is not the
// picture's: full colour along its middle, the picture beside it untouched
// (its edges are free: Windows blends them, Wine's GDI+ draws them aliased),
// the unused top byte of every pixel 0, and nothing else changed. Rows of an
// odd width catch a part whose pixels GDI+ lays out otherwise.
TEST(DrawRenderer, ALineIsAntiAliasedWhereThePartSaysInPicturePixels) {
    const Point origin{100, 200};
    Image part(61, 41, 0x000000);
    Drawing line = StartDrawing(DrawTool::Line, {110, 205}, 4, 0);
    line.to = {150, 232};
    DrawStyle style;  // red, 4 pixels
    RenderDrawing(part, origin, line, style);
    int red = 0;
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            const std::uint32_t p = part.At(x, y);
            ASSERT_EQ(p & 0xFF00FFFFu, 0u) << x << "," << y << ": " << std::hex << p;
            // Picture pixel centres, against the line between the picture points.
            const double d = SegmentDistance(10, 5, 50, 32, x + 0.5, y + 0.5);
            if (d <= 1) {
                EXPECT_EQ(p, 0xFF0000u) << x << "," << y;
            }
            if (d >= 3.5) {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
            if (p != 0) {
                EXPECT_LE(d, 3.5) << x << "," << y;
                ++red;
            }
        }
    }
    // About the line's length times its width.
    EXPECT_GT(red, 4 * 45);
}
