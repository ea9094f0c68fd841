/*
 * Drives the edit canvas as plain functions on an EditCanvasState with no window. It covers
 * rectangle normalizing, the pending-size rule, hit zones, band dragging clipped to a 300 x 250
 * picture, and crop and text boxes from press to release, apply and discard. It also covers
 * move-mode panning, copying and pasting clipped pixel areas, and the repaint rectangle of a
 * moving figure. Mouse paths go through DragOnCanvas, so each test starts from a fresh state in
 * the mode under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "CanvasDrag.h"
#include "editor/EditCanvas.h"

namespace hsc {
// Found by argument lookup, so failures print rectangles as numbers.
static std::ostream& operator<<(std::ostream& out, const Rect& r) {
    // Prints left, top, right, bottom in that order.
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
}  // namespace hsc

using namespace hsc;

namespace {

// Every drag is clipped to this picture; kBand is a 100 x 100 band well inside it.
constexpr Size kPicture{300, 250};
constexpr Rect kBand{100, 100, 200, 200};

// Picks the mode through ChooseMode so the state is set up as a mode change would leave it.
EditCanvasState InMode(EditMode mode) {
    EditCanvasState state;
    ChooseMode(state, mode);
    return state;
}

// The path is the pointer's route from press to release. The tests read the first result as the
// press and the last as the release.
std::vector<CanvasResult> Drag(EditCanvasState& state, std::vector<Point> path) {
    return DragOnCanvas(state, std::move(path), kPicture);
}

}  // namespace

// The returned code tells which sides were swapped. 1 means none, 2 left/right, 3 top/bottom and 4
// both; an empty width or height gives 0 and leaves the rectangle as it came.
TEST(EditCanvas, NormalizeRectSwapsReversedSidesAndNamesTheStartCorner) {
    struct Case {
        Rect in, out;
        int direction;
    } cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}, 1},
        {{30, 20, 10, 40}, {10, 20, 30, 40}, 2},
        {{10, 40, 30, 20}, {10, 20, 30, 40}, 3},
        {{30, 40, 10, 20}, {10, 20, 30, 40}, 4},
        // No width or no height: left as it is.
        {{30, 40, 30, 20}, {30, 40, 30, 20}, 0},
        {{30, 40, 10, 40}, {30, 40, 10, 40}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in);
        Rect r = c.in;
        EXPECT_EQ(NormalizeRect(r), c.direction);
        EXPECT_EQ(r, c.out);
    }
}

// Width and height are measured whichever way the corners lie, so {16,16,0,0} counts. Each must
// exceed 15, so 15 x 100 is not pending.
TEST(EditCanvas, PendingNeedsBothSidesOverFifteenInEitherDirection) {
    struct Case {
        Rect band;
        bool pending;
    } cases[] = {
        {{0, 0, 16, 16}, true}, {{0, 0, 15, 100}, false}, {{0, 0, 100, 15}, false},
        {{16, 16, 0, 0}, true}, {{15, 0, 0, 16}, false},  {kNoBand, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPending(c.band), c.pending) << c.band;
}

// Reach is under ten pixels from a line: (91,150) is 9 left of the left side and hits kZoneLeft,
// while (90,150) is 10 away and hits nothing.
TEST(EditCanvas, ZonesAreTestedHandlesFirstWithExclusiveBounds) {
    struct Case {
        Rect band;
        Point at;
        int zone;
    } cases[] = {
        {kBand, {105, 105}, kZoneTopLeft},
        {kBand, {195, 95}, kZoneTopRight},
        {kBand, {95, 205}, kZoneBottomLeft},
        {kBand, {205, 205}, kZoneBottomRight},
        {kBand, {150, 91}, kZoneTop},
        {kBand, {150, 209}, kZoneBottom},
        {kBand, {91, 150}, kZoneLeft},
        {kBand, {209, 150}, kZoneRight},
        {kBand, {150, 150}, kZoneInside},
        {kBand, {110, 150}, kZoneInside},
        // Bounds are exclusive: ten pixels off a line is outside its reach.
        {kBand, {90, 150}, kZoneNone},
        {kBand, {150, 210}, kZoneNone},
        {kBand, {100, 90}, kZoneNone},
        // On a small band the handles overlap: bottom-right is tested first,
        // then bottom-left, then top-right.
        {{100, 100, 116, 116}, {108, 108}, kZoneBottomRight},
        {{100, 100, 116, 116}, {105, 108}, kZoneBottomLeft},
        {{100, 100, 116, 116}, {108, 105}, kZoneTopRight},
    };
    for (const auto& c : cases) EXPECT_EQ(HitZone(c.band, c.at), c.zone) << c.band << " at " << c.at.x << "," << c.at.y;
}

// Passing {10,20} as grab offset: inside at (60,70) puts the top-left at (50,50). At (290,249) it
// would be (280,229) and is pushed back to (200,150) to fit. A free corner (kZoneNone) just
// follows the pointer without being normalized, and kZoneLeft past the right side leaves the band
// reversed at 300.
TEST(EditCanvas, DragStepsByZoneStayOnThePicture) {
    struct Case {
        int zone;
        Point at;
        Rect out;
    } cases[] = {
        {kZoneNone, {250, 60}, {100, 100, 250, 60}},
        // A handle or side passing an edge pins the band there at its size before the step.
        {kZoneBottomRight, {400, 300}, {200, 150, 300, 250}},
        {kZoneTopLeft, {-20, -30}, {0, 0, 100, 100}},
        {kZoneTop, {180, 40}, {100, 40, 200, 200}},
        {kZoneTopRight, {260, 20}, {100, 20, 260, 200}},
        {kZoneLeft, {-5, 20}, {0, 100, 100, 200}},
        {kZoneRight, {350, 0}, {200, 100, 300, 200}},
        {kZoneBottom, {0, 400}, {100, 150, 200, 250}},
        {kZoneLeft, {350, 20}, {300, 100, 200, 200}},
        {kZoneBottomLeft, {50, 260}, {50, 150, 200, 250}},
        {kZoneBottom, {0, 120}, {100, 100, 200, 120}},
        // The inside moves the band by its grab offset (10, 20), keeping its size.
        {kZoneInside, {60, 70}, {50, 50, 150, 150}},
        {kZoneInside, {0, 0}, {0, 0, 100, 100}},
        {kZoneInside, {290, 249}, {200, 150, 300, 250}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DragBand(kBand, c.zone, c.at, {10, 20}, kPicture), c.out) << "zone " << c.zone;
}

// In the second path the end corner reaches (-80,-40), is held at (0,0), and the crop area comes
// back normalized as {0,0,200,150}. The press makes the command busy, and the release of a band
// big enough to keep shows the panel.
TEST(EditCanvas, ANewBandDraggedPastTheTopLeftIsHeldInside) {
    struct Case {
        std::vector<Point> path;
        Rect area;
    } cases[] = {
        {{{200, 150}, {120, 90}, {50, 40}}, {50, 40, 200, 150}},
        {{{200, 150}, {-50, 60}, {-80, -40}}, {0, 0, 200, 150}},
        {{{20, 30}, {500, 400}}, {20, 30, 300, 250}},
    };
    for (const auto& c : cases) {
        EditCanvasState state = InMode(EditMode::Crop);
        const auto results = Drag(state, c.path);
        EXPECT_EQ(results.front().commandIdle, false);
        EXPECT_EQ(results.back().panel, true);
        EXPECT_EQ(Pending(state), PendingEdit::Crop);
        EXPECT_EQ(CropArea(state, kPicture), c.area);
    }
}

// Too small a band frees the command again and hides the panel, yet the canvas stays in crop mode
// for the next try.
TEST(EditCanvas, ABandTooSmallToKeepIsDiscardedOnRelease) {
    // A plain click, and a band of 15 x 100.
    for (const std::vector<Point>& path : {std::vector<Point>{{50, 50}}, std::vector<Point>{{50, 50}, {65, 150}}}) {
        EditCanvasState state = InMode(EditMode::Crop);
        const auto results = Drag(state, path);
        EXPECT_EQ(results.front().commandIdle, false);
        EXPECT_EQ(results.back().commandIdle, true);
        EXPECT_EQ(results.back().panel, false);
        EXPECT_FALSE(state.crop.Shown());
        EXPECT_EQ(state.mode, EditMode::Crop);
        EXPECT_EQ(CropArea(state, kPicture), std::nullopt);
    }
}

// Dragging from (200,150) to (100,100) swaps both sides, and the figure code 4 matches
// NormalizeRect's code for that.
TEST(EditCanvas, AShrunkTextBoxIsDiscardedAndANewOneCanStart) {
    EditCanvasState state = InMode(EditMode::Text);
    const CanvasResult drawn = Drag(state, {{200, 150}, {100, 100}}).back();
    EXPECT_EQ(drawn.drawTextFigure, 4);  // dragged up and left
    EXPECT_EQ(state.textBoxArea, (Rect{100, 100, 200, 150}));
    EXPECT_FALSE(state.newTextAllowed);

    // With a text box up, a press outside it starts nothing.
    Drag(state, {{20, 20}, {60, 60}});
    EXPECT_EQ(state.text.rect, (Rect{100, 100, 200, 150}));

    // Moving it redraws the figure where it now is, keeping the figure.
    const CanvasResult moved = Drag(state, {{150, 120}, {160, 140}}).back();
    EXPECT_EQ(moved.drawTextFigure, -1);
    EXPECT_EQ(state.textBoxArea, (Rect{110, 120, 210, 170}));

    // The bottom-right handle dragged in to 10 x 10.
    const CanvasResult dropped = Drag(state, {{209, 169}, {120, 130}}).back();
    EXPECT_EQ(dropped.commandIdle, true);
    EXPECT_TRUE(dropped.dropTextFigure);
    EXPECT_TRUE(state.newTextAllowed);
    EXPECT_TRUE(state.textBoxArea.Empty());

    // Once the box is gone a fresh down-right drag starts a new one with figure code 1.
    EXPECT_EQ(Drag(state, {{20, 20}, {60, 60}}).back().drawTextFigure, 1);
}

// Both modes and both outcomes must free the command, hide the panel, clear every band and return
// to Move mode.
TEST(EditCanvas, ApplyAndDiscardEndTheEditInMoveMode) {
    for (bool apply : {true, false}) {
        for (EditMode mode : {EditMode::Crop, EditMode::Text}) {
            SCOPED_TRACE(testing::Message() << (apply ? "apply " : "discard ") << int(mode));
            EditCanvasState state = InMode(mode);
            Drag(state, {{10, 10}, {100, 100}});
            ASSERT_NE(Pending(state), PendingEdit::None);
            const CanvasResult result = apply ? ApplyEdit(state) : DiscardEdit(state);
            EXPECT_EQ(result.commandIdle, true);
            EXPECT_EQ(result.panel, false);
            EXPECT_EQ(result.dropTextFigure, mode == EditMode::Text);
            EXPECT_EQ(state.mode, EditMode::Move);
            EXPECT_EQ(Pending(state), PendingEdit::None);
            EXPECT_FALSE(state.crop.Shown() || state.text.Shown());
            EXPECT_TRUE(state.newTextAllowed);
        }
    }
}

// A press at (200,200) with no movement starts a new band that its release drops as too small. The
// double-click then applies nothing and there is no crop area; a press inside the kept band leaves
// it intact.
TEST(EditCanvas, DoubleClickAppliesOnlyTheBandItLandsIn) {
    EditCanvasState state = InMode(EditMode::Crop);
    Drag(state, {{10, 10}, {100, 100}});
    // Outside: the first press starts a new band, which its release drops.
    Drag(state, {{200, 200}});
    EXPECT_EQ(CanvasDoubleClick(state).action, CanvasAction::Apply);
    EXPECT_EQ(CropArea(state, kPicture), std::nullopt);

    Drag(state, {{10, 10}, {100, 100}});
    Drag(state, {{50, 50}});  // inside: the band stays
    EXPECT_EQ(CropArea(state, kPicture), (Rect{10, 10, 100, 100}));
}

// The pan is the press point minus the pointer: (50,50) - (40,45) = (10,5). After CanvasPanned
// names (44,50) as the held point, a move to (54,50) asks for (-10,0). Release leaves the command
// state alone (nullopt).
TEST(EditCanvas, MoveModeScrollsToHoldThePointUnderThePointer) {
    EditCanvasState state = InMode(EditMode::Move);
    CanvasMouseDown(state, {50, 50}, kPicture);
    EXPECT_EQ(CanvasMouseMove(state, {40, 45}, true, kPicture).pan, (Point{10, 5}));
    // The view could scroll only (4, 5): the point now under the pointer is held.
    CanvasPanned(state, {44, 50});
    EXPECT_EQ(CanvasMouseMove(state, {54, 50}, true, kPicture).pan, (Point{-10, 0}));
    EXPECT_EQ(CanvasMouseUp(state).commandIdle, std::nullopt);
}

// The area {4,1,9,3} runs off the 6-wide picture, so only columns 4..5 and rows 1..2 are copied,
// giving 2 x 2 pixels.
TEST(EditCanvas, CopyAreaTakesTheClippedPixelsAndPasteAreaPutsThemBack) {
    Image picture(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) picture.At(x, y) = Rgb(x, y, 7);
    const Image part = CopyArea(picture, {4, 1, 9, 3});  // runs off the right side
    ASSERT_EQ(part.width, 2);
    ASSERT_EQ(part.height, 2);
    EXPECT_EQ(part.At(0, 0), Rgb(4, 1, 7));
    EXPECT_EQ(part.At(1, 1), Rgb(5, 2, 7));

    Image target(6, 4, 0);
    // At (5,3) only the part's (0,0) pixel fits on the 6 x 4 target, so 23 of its 24 pixels stay
    // 0.
    PasteArea(target, part, {5, 3});  // only its top-left pixel lands
    EXPECT_EQ(target.At(5, 3), Rgb(4, 1, 7));
    EXPECT_EQ(std::count(target.pixels.begin(), target.pixels.end(), 0u), 23);
    PasteArea(target, picture, {0, 0});
    EXPECT_EQ(target.pixels, picture.pixels);
}

// Whenever the new area needs no more pixels than the buffer already holds, CopyAreaInto must
// reuse it, same address included, and still match CopyArea. The last step, {5,5,5,9}, has no
// width and so yields an empty part.
TEST(EditCanvas, CopyAreaIntoKeepsTheMemoryOfALargerPartAndTakesTheSamePixels) {
    Image picture(40, 30);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.At(x, y) = Rgb(x, y, x ^ y);
    // A drag that shrinks, moves off the picture's edge, grows back and goes.
    const Rect steps[] = {{2, 3, 30, 25}, {10, 12, 20, 18}, {35, 20, 50, 40}, {1, 1, 39, 29}, {5, 5, 5, 9}};
    Image part;
    for (const Rect& area : steps) {
        SCOPED_TRACE(area.left * 100 + area.top);
        const std::size_t before = part.pixels.capacity();
        const std::uint32_t* memory = part.pixels.data();
        CopyAreaInto(picture, area, part);
        const Image fresh = CopyArea(picture, area);
        EXPECT_EQ(part.width, fresh.width);
        EXPECT_EQ(part.height, fresh.height);
        EXPECT_EQ(part.pixels, fresh.pixels);
        if (fresh.pixels.size() <= before) EXPECT_EQ(part.pixels.data(), memory);
    }
}

// The repaint area is the union of the old and the new figure; an empty side contributes nothing,
// so the first step and the removal repaint just the other one.
TEST(EditCanvas, FigureRepaintAreaCoversTheOldAndTheNewFigure) {
    struct Case {
        Rect before, now, repaint;
    };
    const Case cases[] = {
        {{10, 10, 50, 40}, {30, 20, 80, 60}, {10, 10, 80, 60}},  // dragged down and right
        {{30, 20, 80, 60}, {10, 10, 50, 40}, {10, 10, 80, 60}},  // and back
        {{10, 10, 50, 40}, {20, 15, 30, 25}, {10, 10, 50, 40}},  // shrunk inside the old one
        {{}, {5, 6, 7, 8}, {5, 6, 7, 8}},                        // the first step
        {{5, 6, 7, 8}, {}, {5, 6, 7, 8}},                        // the figure went
        {{90, 90, 95, 95}, {0, 0, 3, 3}, {0, 0, 95, 95}},        // far apart
    };
    for (const Case& c : cases) EXPECT_EQ(FigureRepaintArea(c.before, c.now), c.repaint);
}
