/*
 * Checks the view zoom helpers as plain integer functions: stepping along a ladder of percentages
 * clamped to kMinViewZoom and kMaxViewZoom, fitting a picture into a viewport, converting between
 * screen and picture pixels, and choosing a scroll offset so the picture point under the pointer
 * stays put.
 */
#include <gtest/gtest.h>

#include "editor/Zoom.h"

using namespace hsc;

TEST(Zoom, StepsRunFromAQuarterToEightTimesAndAFittedZoomGoesToTheNextStep) {
    struct Case {
        int zoom, in, out;
    } cases[] = {{25, 33, 25}, {33, 50, 25}, {100, 150, 67}, {800, 800, 600}, {40, 50, 33}, {120, 150, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomIn(c.zoom), c.in) << c.zoom;
        EXPECT_EQ(ZoomOut(c.zoom), c.out) << c.zoom;
    }
    int zoom = 100;
    // Twenty steps from 100 run past either end of the ladder, so each loop must stop at its
    // limit.
    for (int i = 0; i < 20; ++i) zoom = ZoomIn(zoom);
    EXPECT_EQ(zoom, kMaxViewZoom);
    for (int i = 0; i < 20; ++i) zoom = ZoomOut(zoom);
    EXPECT_EQ(zoom, kMinViewZoom);
}

TEST(Zoom, FitTakesTheTighterSideWithinTheRange) {
    // Width gives 960/1920 = 50 % and height 700/1080 ≈ 64 %; the smaller one wins.
    EXPECT_EQ(FitZoom({1920, 1080}, {960, 700}), 50);
    EXPECT_EQ(FitZoom({1920, 1080}, {1000, 270}), 25);
    EXPECT_EQ(FitZoom({1920, 20000}, {700, 400}), 25);  // never below a quarter
    // Width allows 700 % and height 800 %, so 700 is kept; in the next case both sides exceed 800,
    // so the result is capped there.
    EXPECT_EQ(FitZoom({100, 50}, {700, 400}), 700);
    EXPECT_EQ(FitZoom({10, 10}, {700, 400}), 800);
    // An empty picture has no ratio to fit and gets 100.
    EXPECT_EQ(FitZoom({}, {700, 400}), 100);
}

TEST(Zoom, ScreenAndPicturePixelsConvertRoundingDown) {
    struct Case {
        int zoom, screen, picture;
    } cases[] = {{100, 37, 37}, {200, 75, 37}, {800, 7, 0}, {800, -1, -1}, {50, 75, 150}, {33, 10, 30}, {150, -2, -2}};
    for (const Case& c : cases) EXPECT_EQ(ToPicture(c.screen, c.zoom), c.picture) << c.zoom << " " << c.screen;
    // From 100 % up every picture pixel's first screen pixel maps back to it.
    for (int zoom : {100, 150, 200, 300, 800})
        for (int p = 0; p < 500; p += 7) EXPECT_EQ(ToPicture(ToScreen(p, zoom), zoom), p) << zoom;
}

TEST(Zoom, ThePointUnderThePointerStaysWhileZooming) {
    struct Case {
        Point scroll, pointer;
        int from, to;
    } cases[] = {{{0, 0}, {100, 50}, 100, 200}, {{300, 120}, {40, 260}, 150, 67}, {{0, 0}, {0, 0}, 25, 800},
                 {{1000, 400}, {333, 222}, 800, 100}};
    // The picture point under the pointer moves by less than one screen pixel at the new zoom.
    auto picture = [](int scroll, int pointer, int zoom) { return (scroll + pointer) * 100.0 / zoom; };
    for (const Case& c : cases) {
        const Point next = ScrollForZoom(c.scroll, c.pointer, c.from, c.to);
        EXPECT_NEAR(picture(next.x, c.pointer.x, c.to), picture(c.scroll.x, c.pointer.x, c.from), 100.0 / c.to)
            << c.from << "->" << c.to;
        EXPECT_NEAR(picture(next.y, c.pointer.y, c.to), picture(c.scroll.y, c.pointer.y, c.from), 100.0 / c.to)
            << c.from << "->" << c.to;
    }
    // Doubling from 100 with the pointer at (100, 50): that picture point moves to (200, 100) on
    // screen, so the scroll becomes (200−100, 100−50).
    EXPECT_EQ(ScrollForZoom({0, 0}, {100, 50}, 100, 200), (Point{100, 50}));
    EXPECT_EQ(ViewZoomText(150), L"150 %");
}
