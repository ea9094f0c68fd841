/*
 * Checks recorder geometry: the pieces drawn as corner marks around a recorded region, rectangle
 * subtraction, fitting the recorded rectangle to the screen in multiples of four, panning it, and
 * the video values derived from the recording settings. The corner-mark tests compare the pieces
 * pixel by pixel with a reference that subtracts rectangles from the window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recording/CornerMarks.h"
#include "recording/RecordRect.h"
#include "recording/VideoValues.h"

using namespace hsc;

namespace {

// Half-open test: the right and bottom edges are outside the rectangle.
bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The marks as the recorder describes them: the window less three rectangles.
bool InMarksBySubtraction(int w, int h, int x, int y) {
    // The window is the region grown by 8 on every side. Taking away the hollow from 8 to w + 9
    // leaves arms 8 thick at the left and top and 7 at the right and bottom, and the two bands
    // leave arms 24 long from the top and left ends and 27 from the bottom and right.
    return Inside({0, 0, w + 16, h + 16}, x, y) && !Inside({8, 8, w + 9, h + 9}, x, y) &&
           !Inside({0, 24, w + 16, h - 11}, x, y) && !Inside({24, 0, w - 11, h + 16}, x, y);
}

// Every pixel of the marks must lie in exactly one piece and every other pixel in none, so pieces
// may not overlap. At size 35 and below the side bands vanish and whole sides remain, while 36 and
// 37 leave gaps of one and two pixels between the arms.
TEST(CornerMarksTest, PiecesCoverExactlyTheMarksAndNeverTheRecordedRectangle) {
    const struct {
        int w, h;
    } sizes[] = {{4, 4}, {20, 400}, {35, 35}, {36, 36}, {37, 60}, {400, 24}, {640, 480}, {1280, 800}};
    for (const auto& size : sizes) {
        // marks.window is in screen coordinates, while the pieces are in window coordinates, as
        // the loops below test from the window's own corner.
        const int x = 100, y = 50;
        const CornerMarks marks = CornerMarksFor(x, y, size.w, size.h);
        EXPECT_EQ(marks.window, (Rect{x - 8, y - 8, x + size.w + 8, y + size.h + 8}));
        // The loops run two pixels past each side of the window, to check that nothing is drawn
        // outside it.
        for (int py = -2; py < size.h + 18; ++py) {
            for (int px = -2; px < size.w + 18; ++px) {
                int covering = 0;
                for (const Rect& piece : marks.pieces) covering += Inside(piece, px, py) ? 1 : 0;
                ASSERT_EQ(covering, InMarksBySubtraction(size.w, size.h, px, py) ? 1 : 0)
                    << size.w << "x" << size.h << " at " << px << "," << py;
                // The recorded rectangle, in window pixels, stays clear.
                if (Inside({8, 8, 8 + size.w, 8 + size.h}, px, py)) {
                    ASSERT_EQ(covering, 0);
                }
            }
        }
    }
}

TEST(CornerMarksTest, ArmsAreEightPixelsThickTopAndLeftAndSevenBottomAndRight) {
    const CornerMarks marks = CornerMarksFor(0, 0, 200, 100);
    auto covered = [&](int x, int y) {
        for (const Rect& piece : marks.pieces)
            if (Inside(piece, x, y)) return true;
        return false;
    };
    // Top-left corner: 8 rows thick, 24 columns long.
    EXPECT_TRUE(covered(0, 0) && covered(23, 7) && covered(7, 23));
    EXPECT_FALSE(covered(24, 0) || covered(23, 8) || covered(0, 24));
    // Bottom-right corner of the 216 x 116 window: 7 pixels thick, 27 long.
    EXPECT_TRUE(covered(215, 115) && covered(189, 109) && covered(209, 89));
    EXPECT_FALSE(covered(188, 115) || covered(189, 108) || covered(215, 88));
    // A short region keeps whole left and right sides.
    const CornerMarks flat = CornerMarksFor(0, 0, 200, 30);
    // At height 30 the side bands vanish (30 - 11 is below 24), so the pieces starting at column 0
    // must add up to the whole window height of 46, with no row counted twice.
    int leftSide = 0;
    for (const Rect& piece : flat.pieces)
        if (piece.left == 0) leftSide += piece.Height();
    EXPECT_EQ(leftSide, 30 + 16);
}

// Subtract returns the parts of the first rectangle outside the second: all of it when they are
// disjoint, nothing when it is covered, and around a hole the full-width strips above and below
// first, then the left and right pieces of the middle band.
TEST(CornerMarksTest, SubtractLeavesTheDisjointRest) {
    EXPECT_EQ(Subtract({0, 0, 10, 10}, {20, 20, 30, 30}), (std::vector<Rect>{{0, 0, 10, 10}}));
    EXPECT_TRUE(Subtract({2, 2, 5, 5}, {0, 0, 10, 10}).empty());
    EXPECT_EQ(Subtract({0, 0, 10, 10}, {0, 5, 10, 10}), (std::vector<Rect>{{0, 0, 10, 5}}));
    EXPECT_EQ(Subtract({0, 0, 10, 10}, {3, 3, 6, 6}),
              (std::vector<Rect>{{0, 0, 10, 3}, {0, 6, 10, 10}, {0, 3, 3, 6}, {6, 3, 10, 6}}));
}

// FitRecordRect clips the region to the screen, then keeps left and top and makes width and height
// multiples of four. It rounds up while the larger size still fits on the screen and down
// otherwise: 30 x 10 at y 790 becomes 32 wide but only 8 high, and a result under four pixels is
// empty.
TEST(RecordRectTest, RegionIsClippedToTheScreenThenFittedToMultiplesOfFour) {
    const Rect screen{0, 0, 1280, 800};
    const struct {
        Rect region, screen, recorded;
    } cases[] = {
        {{100, 100, 741, 581}, screen, {100, 100, 744, 584}},     // rounded up
        {{100, 100, 740, 580}, screen, {100, 100, 740, 580}},     // already fitted
        {{1001, 100, 1280, 500}, screen, {1001, 100, 1277, 500}},  // 279 wide at the edge: rounded down
        {{-8, -8, 1288, 808}, screen, {0, 0, 1280, 800}},          // a maximised region window
        {{-50, 790, 30, 900}, screen, {0, 790, 32, 798}},          // partly off the screen: 30 x 10
        {{1300, 0, 1400, 100}, screen, {}},                        // off the screen
        {{1278, 0, 1280, 10}, screen, {}},                         // 2 pixels wide at the edge
        {{0, 0, 1366, 768}, {0, 0, 1366, 768}, {0, 0, 1364, 768}},
        // A second monitor left of the primary one.
        {{-1000, 10, -500, 211}, {-1920, 0, 1280, 1080}, {-1000, 10, -500, 214}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitRecordRect(c.region, c.screen), c.recorded)
            << c.region.left << "," << c.region.top << "," << c.region.right << "," << c.region.bottom;
    }
}

// PanRecordRect moves the top-left to the point, keeps the 320 by 240 size and pushes the
// rectangle back inside the screen: x 1200 becomes 960 = 1280 - 320, and y -30 becomes 0.
TEST(RecordRectTest, PanKeepsTheSizeAndStaysOnTheScreen) {
    const Rect screen{0, 0, 1280, 800};
    const Rect recorded{100, 100, 420, 340};
    EXPECT_EQ(PanRecordRect({200, 150}, recorded, screen), (Rect{200, 150, 520, 390}));
    EXPECT_EQ(PanRecordRect({1200, -30}, recorded, screen), (Rect{960, 0, 1280, 240}));
    EXPECT_EQ(PanRecordRect({-5, 700}, recorded, screen), (Rect{0, 560, 320, 800}));
}

// In these cases the playback rate is fps, or 10 when fps is 0 or above 50; ms per frame is 1000 /
// fps truncated, so 15 gives 66. Quality is clamped to 0..100 and multiplied by 100, and key
// frames are the text read as an integer, or 5 when it is not a number.
TEST(VideoValuesTest, SettingsGiveQualityKeyFramesAndOneRateForRecordingAndPlayback) {
    const struct {
        int quality, fps;
        const wchar_t* keyFrames;
        VideoValues values;  // fps, ms per frame, key frames, quality
    } cases[] = {
        {50, 20, L"5", {20, 50, 5, 5000}},   {0, 0, L"0", {10, 100, 0, 0}},
        {100, 50, L"-3", {50, 20, -3, 10000}}, {150, 51, L"x", {10, 100, 5, 10000}},
        {-5, 15, L"30", {15, 66, 30, 0}},    {65, 1, L"1", {1, 1000, 1, 6500}},
    };
    for (const auto& c : cases) {
        const VideoValues v = VideoValuesFromSettings(c.quality, c.fps, c.keyFrames);
        EXPECT_EQ(v.fpsPlayback, c.values.fpsPlayback) << c.quality << " " << c.fps;
        EXPECT_EQ(v.msPFRecord, c.values.msPFRecord) << c.fps;
        EXPECT_EQ(v.keyFramesEvery, c.values.keyFramesEvery) << c.fps;
        EXPECT_EQ(v.compressionQuality, c.values.compressionQuality) << c.quality;
    }
}

}  // namespace
