#include <gtest/gtest.h>

#include "ui/MonitorLayout.h"

using namespace hsc;

namespace {

// A full-HD primary with a task bar, and a smaller monitor at 150 % to its
// left, lower down: the desktop has uncovered corners and negative coordinates.
const MonitorLayout kTwo{{
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true},
    {{-1280, 100, 0, 1124}, {-1280, 100, 0, 1124}, 144, false},
}};

// Three monitors as Wine reported them on a three-output display: the primary
// in the middle (listed first), one right of it, one left at negative x.
const MonitorLayout kThree{{
    {{0, 0, 1280, 800}, {0, 0, 1280, 770}, 96, true},
    {{1280, 0, 2304, 768}, {1280, 0, 2304, 768}, 192, false},
    {{-1024, 100, 0, 868}, {-1024, 130, 0, 868}, 120, false},
}};

const MonitorLayout kSingle{{{{0, 0, 1280, 800}, {0, 0, 1280, 770}, 96, true}}};

int IndexOf(const MonitorLayout& layout, const MonitorInfo* m) {
    return m ? static_cast<int>(m - layout.monitors.data()) : -1;
}

}  // namespace

TEST(MonitorLayout, VirtualScreenBoundsEveryMonitor) {
    EXPECT_EQ(VirtualScreen(kTwo), (Rect{-1280, 0, 1920, 1124}));
    EXPECT_EQ(VirtualScreen(kThree), (Rect{-1024, 0, 2304, 868}));
    EXPECT_EQ(VirtualScreen(kSingle), (Rect{0, 0, 1280, 800}));
    EXPECT_EQ(VirtualScreen(MonitorLayout{}), Rect{});
}

TEST(MonitorLayout, PrimaryIsTheFlaggedMonitorWhereverItIsListed) {
    MonitorLayout reordered{{kThree.monitors[2], kThree.monitors[0], kThree.monitors[1]}};
    EXPECT_EQ(IndexOf(reordered, PrimaryMonitor(reordered)), 1);
    EXPECT_EQ(PrimaryMonitor(MonitorLayout{}), nullptr);
}

TEST(MonitorLayout, MonitorUnderAndNearestAPoint) {
    struct Case {
        Point p;
        int at;       // MonitorAt, -1 for none
        int nearest;  // MonitorNearestPoint
    } cases[] = {
        {{0, 0}, 0, 0},
        {{1279, 799}, 0, 0},
        {{1280, 0}, 1, 1},      // the first column of the right monitor
        {{-1, 100}, 2, 2},      // the last column of the left monitor
        {{-1024, 867}, 2, 2},   // its bottom-left pixel
        {{-500, 50}, -1, 2},    // above the left monitor, in the uncovered corner
        {{2000, 790}, -1, 1},   // below the right monitor
        {{1290, 799}, -1, 0},   // nearer the primary's bottom-right corner
        {{5000, -300}, -1, 1},  // far off to the top right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(IndexOf(kThree, MonitorAt(kThree, c.p)), c.at);
        EXPECT_EQ(IndexOf(kThree, MonitorNearestPoint(kThree, c.p)), c.nearest);
    }
}

TEST(MonitorLayout, MonitorNearestARectangleTakesTheLargestShare) {
    struct Case {
        Rect r;
        int nearest;
    } cases[] = {
        {{-100, 200, 300, 400}, 0},      // more on the primary
        {{-300, 200, 100, 400}, 2},      // more on the left monitor
        {{1200, 10, 2000, 300}, 1},      // mostly on the right monitor
        {{-900, -200, -800, -100}, 2},   // on no monitor: the nearest
        {{3000, 1000, 3100, 1100}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(IndexOf(kThree, MonitorNearestRect(kThree, c.r)), c.nearest);
}

TEST(MonitorLayout, KeepInsideMovesAWindowTheLeastIntoTheArea) {
    const Rect work{-1024, 130, 0, 868};
    struct Case {
        Point wanted;
        Size size;
        Point placed;
    } cases[] = {
        {{-600, 300}, {200, 100}, {-600, 300}},  // already inside
        {{-100, 300}, {200, 100}, {-200, 300}},  // over the right edge
        {{-1100, 100}, {200, 100}, {-1024, 130}},
        {{-300, 800}, {200, 100}, {-300, 768}},
        {{-500, 500}, {2000, 1000}, {-1024, 130}},  // larger than the area: its top-left on the area's
    };
    for (const Case& c : cases) EXPECT_EQ(KeepInside(work, c.size, c.wanted), c.placed);
    EXPECT_EQ(CentreIn(work, {200, 100}), (Point{-612, 449}));
}

TEST(MonitorLayout, ToolbarKeepsItsPlaceOnlyOnAPresentMonitor) {
    const Size toolbar{400, 60};
    struct Case {
        const MonitorLayout* layout;
        Point saved;
        Point placed;
    } cases[] = {
        {&kThree, {-900, 200}, {-900, 200}},  // on the left monitor
        {&kThree, {1500, 20}, {1500, 20}},    // on the right one
        {&kTwo, {2000, 20}, {760, 510}},      // a monitor that is gone: centred on the primary
        {&kTwo, {-1700, 200}, {760, 510}},    // left of every monitor
        {&kThree, {-500, 60}, {-500, 60}},    // partly in an uncovered corner, partly on the left monitor
        {&kSingle, {-5, 10}, {-5, 10}},       // partly off the screen, as it was left
        {&kThree, {-1, 0}, {440, 370}},       // -1: centred
        {&kSingle, {-1, 300}, {440, 370}},
        {&kSingle, {100, 200}, {100, 200}},
    };
    for (const Case& c : cases) EXPECT_EQ(ToolbarPlace(*c.layout, c.saved, toolbar), c.placed);
}

TEST(MonitorLayout, FullScreenChoiceGivesTheRectangle) {
    struct Case {
        FullScreenChoice choice;
        Point pointer;
        Rect rect;
    } cases[] = {
        {FullScreenChoice::Primary, {-500, 300}, {0, 0, 1280, 800}},
        {FullScreenChoice::UnderPointer, {-500, 300}, {-1024, 100, 0, 868}},
        {FullScreenChoice::UnderPointer, {1500, 300}, {1280, 0, 2304, 768}},
        {FullScreenChoice::UnderPointer, {2000, 790}, {1280, 0, 2304, 768}},  // uncovered: the nearest
        {FullScreenChoice::AllScreens, {0, 0}, {-1024, 0, 2304, 868}},
    };
    for (const Case& c : cases) EXPECT_EQ(FullScreenRect(kThree, c.choice, c.pointer), c.rect);
    // One monitor: every choice is today's whole screen.
    for (FullScreenChoice choice :
         {FullScreenChoice::Primary, FullScreenChoice::UnderPointer, FullScreenChoice::AllScreens})
        EXPECT_EQ(FullScreenRect(kSingle, choice, {5, 5}), (Rect{0, 0, 1280, 800}));
}

TEST(MonitorLayout, UncoveredPartsAreExactlyThePixelsNoMonitorShows) {
    for (const MonitorLayout* layout : {&kTwo, &kThree, &kSingle}) {
        const Rect all = VirtualScreen(*layout);
        const std::vector<Rect> parts = UncoveredParts(*layout, all);
        // Every pixel of the area is either on a monitor or in exactly one part.
        for (int y = all.top; y < all.bottom; y += 7) {
            for (int x = all.left; x < all.right; x += 7) {
                int in = 0;
                for (const Rect& r : parts)
                    if (x - all.left >= r.left && x - all.left < r.right && y - all.top >= r.top &&
                        y - all.top < r.bottom)
                        ++in;
                ASSERT_EQ(in, MonitorAt(*layout, {x, y}) ? 0 : 1) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(UncoveredParts(kSingle, VirtualScreen(kSingle)).empty());
    // Left monitor at y 100..1124, primary to y 1080: the corners above and below.
    const std::vector<Rect> two = UncoveredParts(kTwo, VirtualScreen(kTwo));
    EXPECT_EQ(two, (std::vector<Rect>{{0, 0, 1280, 100}, {1280, 1080, 3200, 1124}}));
}

TEST(MonitorLayout, AllScreensPictureIsBlackOnlyWhereNoMonitorIs) {
    const Rect all = VirtualScreen(kThree);
    Image picture(all.Width(), all.Height(), 0x123456);
    BlackenUncovered(picture, kThree, all);
    for (int y = 0; y < picture.height; y += 3)
        for (int x = 0; x < picture.width; x += 3)
            ASSERT_EQ(picture.At(x, y), MonitorAt(kThree, {x + all.left, y + all.top}) ? 0x123456u : 0u) << x << "," << y;
}

TEST(MonitorLayout, ScaleForDpiRoundsToNearestPixel) {
    struct Case {
        int size, dpi, scaled;
    } cases[] = {{16, 96, 16}, {16, 144, 24}, {16, 120, 20}, {23, 144, 35}, {198, 192, 396}, {57, 144, 86}, {-15, 144, -23}};
    for (const Case& c : cases) EXPECT_EQ(ScaleForDpi(c.size, c.dpi), c.scaled) << c.size << "@" << c.dpi;
}
