/*
 * Checks where PlaceTextWindow puts a window's top left beside a box. The cases expect it 10
 * pixels right of the box, with the window's vertical middle level with the box top. If that does
 * not fit, it goes to the box's left edge minus 220. In every case the result is then held inside
 * the work area. A window larger than the work area keeps its top left at the work area's corner.
 */
#include <gtest/gtest.h>

#include "effects/TextPlacement.h"

using namespace hsc;

// A 200 x 300 window beside boxes on a 1280 x 800 screen whose taskbar leaves
// 770 rows, and on monitors left of and beside it.
TEST(PlaceTextWindow, BesideTheBoxInsideTheWorkArea) {
    const Size window{200, 300};
    const Rect primary{0, 0, 1280, 770};
    const Rect rightMonitor{1280, -200, 2560, 824};
    const Rect leftMonitor{-1280, 0, 0, 1024};
    struct Case {
        const char* what;
        Rect box;
        Rect work;
        Point expected;
    } cases[] = {
        {"right of the box, middle level with its top", {100, 200, 400, 350}, primary, {410, 50}},
        {"right side just fits", {800, 300, 1070, 400}, primary, {1080, 150}},
        {"one pixel short on the right: left of the box", {800, 300, 1071, 400}, primary, {580, 150}},
        {"box near the right edge: left of it", {900, 300, 1200, 400}, primary, {680, 150}},
        {"no room either side: held at the left edge", {50, 300, 1200, 400}, primary, {0, 150}},
        {"box near the top: held at the top", {100, 100, 400, 200}, primary, {410, 0}},
        {"box near the bottom: held above the taskbar", {100, 700, 400, 760}, primary, {410, 470}},
        {"second monitor right of the first", {1400, 0, 1600, 100}, rightMonitor, {1610, -150}},
        {"second monitor, its right edge", {2300, 500, 2500, 600}, rightMonitor, {2080, 350}},
        {"second monitor, held at its top", {1400, -190, 1600, 100}, rightMonitor, {1610, -200}},
        {"monitor left of the first: not beyond its right edge", {-1250, 400, -100, 500}, leftMonitor, {-1280, 250}},
        {"monitor left of the first, room on the right", {-1250, 400, -500, 500}, leftMonitor, {-490, 250}},
    };
    // Example: box {800, 300, 1071, 400} would need 1071 + 10 + 200 = 1281 > 1280, so x falls to
    // 800 - 220 = 580, and y to 300 - 150 = 150.
    for (const Case& c : cases) EXPECT_EQ(PlaceTextWindow(c.box, window, c.work), c.expected) << c.what;
}

TEST(PlaceTextWindow, WindowLargerThanTheWorkAreaKeepsItsTopLeftOnScreen) {
    const Rect work{0, 0, 640, 480};
    EXPECT_EQ(PlaceTextWindow({300, 300, 400, 400}, {700, 900}, work), (Point{0, 0}));
    EXPECT_EQ(PlaceTextWindow({300, 300, 400, 400}, {700, 900}, {100, 50, 740, 530}), (Point{100, 50}));
}
