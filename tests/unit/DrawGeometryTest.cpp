/*
 * Checks the drawing tools' geometry (handles, pending, arrow shape, hit zones, drags, bounds) and
 * the edit canvas's press, drag, apply and discard cycle. Every drawing lives on a 300 x 250
 * picture that drags are clamped to. Canvas tests drive a state through DragOnCanvas, which sends
 * one press, the held moves and one release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "editor/DrawGeometry.h"
#include "CanvasDrag.h"
#include "editor/EditCanvas.h"

using namespace hsc;

namespace {

// Drags clamp to this size: an end dragged to (20, 400) stops at (20, 250).
constexpr Size kPicture{300, 250};

double Distance(PointF a, PointF b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A drawing starts at from and is sized by a drag with no zone grabbed, with from as the grab
// point; the final 1 is the step number.
Drawing Made(DrawTool tool, Point from, Point to, int width = 4) {
    Drawing d = StartDrawing(tool, from, width, 1);
    return DragDrawing(d, kDrawZoneNone, to, from, kPicture);
}

std::vector<CanvasResult> Drag(EditCanvasState& state, std::vector<Point> path) {
    return DragOnCanvas(state, std::move(path), kPicture);
}

}  // namespace

TEST(DrawGeometry, ToolsAreHeldByTheirEndsByEightHandlesOrMovedOnly) {
    struct Case {
        DrawTool tool;
        const wchar_t* caption;
        std::size_t handles;
    } cases[] = {{DrawTool::Arrow, L"Arrow", 2},         {DrawTool::Line, L"Line", 2},   {DrawTool::Box, L"Box", 8},
                 {DrawTool::Ellipse, L"Ellipse", 8},     {DrawTool::Pen, L"Pen", 0},     {DrawTool::Highlight, L"Highlight", 8},
                 {DrawTool::Blur, L"Blur", 8},           {DrawTool::Pixelate, L"Pixelate", 8}, {DrawTool::Step, L"Step", 0}};
    for (const Case& c : cases) {
        EXPECT_STREQ(DrawToolCaption(c.tool), c.caption);
        // Arrows and lines have a handle at each end; boxes, ellipses, highlights, blurs and
        // pixelations have eight; pens and steps have none and can only be moved.
        EXPECT_EQ(DrawingHandles(Made(c.tool, {50, 60}, {150, 120})).size(), c.handles) << static_cast<int>(c.tool);
    }
    EXPECT_EQ(DrawingHandles(Made(DrawTool::Arrow, {50, 60}, {150, 120})), (std::vector<Point>{{50, 60}, {150, 120}}));
    // A box drawn from bottom right to top left is normalised, so its first handle is the top
    // left.
    EXPECT_EQ(DrawingHandles(Made(DrawTool::Box, {150, 120}, {50, 60})).front(), (Point{50, 60}));
}

TEST(DrawGeometry, PendingNeedsSomethingToDraw) {
    // A box 2 wide is dropped while 3 x 3 is kept; a line about 2.2 long is dropped while one 3
    // long is kept.
    EXPECT_FALSE(DrawingPending(Made(DrawTool::Box, {50, 50}, {52, 90})));
    EXPECT_TRUE(DrawingPending(Made(DrawTool::Box, {50, 50}, {53, 53})));
    EXPECT_FALSE(DrawingPending(Made(DrawTool::Line, {50, 50}, {52, 51})));
    EXPECT_TRUE(DrawingPending(Made(DrawTool::Line, {50, 50}, {53, 50})));
    // A pen needs at least one point added; a step is pending as soon as it is placed.
    EXPECT_FALSE(DrawingPending(StartDrawing(DrawTool::Pen, {5, 5}, 4, 0)));
    EXPECT_TRUE(DrawingPending(Made(DrawTool::Pen, {5, 5}, {6, 5})));
    EXPECT_TRUE(DrawingPending(StartDrawing(DrawTool::Step, {5, 5}, 4, 3)));
}

TEST(DrawGeometry, ArrowHeadPointsAtTheEndAndGrowsWithTheWidth) {
    for (int width : {1, 4, 20}) {
        const ArrowShape a = ArrowGeometry({10, 100}, {210, 100}, width);
        // The head length is 3 * width + 8, so 20 at width 4 and 68 at width 20.
        const double length = 3.0 * width + 8;
        EXPECT_DOUBLE_EQ(a.head[0].x, 210);
        EXPECT_DOUBLE_EQ(a.head[0].y, 100);
        // The back corners sit one head length behind the tip, half of it either side.
        EXPECT_DOUBLE_EQ(a.head[1].x, 210 - length);
        EXPECT_DOUBLE_EQ(a.head[2].x, 210 - length);
        EXPECT_DOUBLE_EQ(std::abs(a.head[1].y - a.head[2].y), length);
        EXPECT_DOUBLE_EQ(a.head[1].y + a.head[2].y, 200);
        // The shaft stops half a head length behind the tip.
        EXPECT_DOUBLE_EQ(a.shaftEnd.x, 210 - length / 2);
    }
    // Any direction: the same shape turned, never longer than the arrow.
    const ArrowShape diagonal = ArrowGeometry({0, 0}, {30, 40}, 4);
    // The arrow from (0, 0) to (30, 40) is 50 long, so the width-4 head keeps its length of 20
    // when turned.
    EXPECT_NEAR(Distance(diagonal.head[1], diagonal.head[2]), 20, 1e-9);
    EXPECT_NEAR(Distance(diagonal.head[0], {(diagonal.head[1].x + diagonal.head[2].x) / 2,
                                           (diagonal.head[1].y + diagonal.head[2].y) / 2}),
                20, 1e-9);
    const ArrowShape shortArrow = ArrowGeometry({0, 0}, {10, 0}, 20);
    // A head of 68 on a 10-long arrow is cut back so its back corners sit on the start.
    EXPECT_DOUBLE_EQ(shortArrow.head[1].x, 0);
}

TEST(DrawGeometry, HitZonesOfEndsLinesBoxesAndSteps) {
    const Drawing line = Made(DrawTool::Line, {50, 50}, {150, 50}, 4);
    const Drawing box = Made(DrawTool::Box, {50, 50}, {150, 100});
    // The step's radius is 16, so a point 15 from its centre is inside and one 17 away is not.
    const Drawing step = StartDrawing(DrawTool::Step, {100, 100}, 4, 1);  // diameter 32
    struct Case {
        const Drawing* d;
        Point at;
        int zone;
    } cases[] = {
        {&line, {52, 48}, kDrawZoneFrom},  {&line, {148, 53}, kDrawZoneTo},    {&line, {100, 55}, kDrawZoneInside},
        {&line, {100, 57}, kDrawZoneNone}, {&line, {170, 50}, kDrawZoneNone},  {&box, {50, 50}, kZoneTopLeft},
        {&box, {100, 100}, kZoneBottom},   {&box, {100, 75}, kZoneInside},     {&box, {200, 75}, kZoneNone},
        {&step, {115, 100}, kDrawZoneInside}, {&step, {117, 100}, kDrawZoneNone},
    };
    // For the 4-wide line, 5 pixels off its middle still hits and 7 does not; 20 pixels past its
    // end misses.
    for (const Case& c : cases) EXPECT_EQ(DrawingHitZone(*c.d, c.at), c.zone) << c.at.x << "," << c.at.y;
}

TEST(DrawGeometry, DragsMoveEndsHandlesAndWholeDrawingsOnThePicture) {
    const Drawing arrow = Made(DrawTool::Arrow, {50, 50}, {150, 80});
    const Drawing end = DragDrawing(arrow, kDrawZoneFrom, {20, 400}, {50, 50}, kPicture);
    EXPECT_EQ(end.from, (Point{20, 250}));
    EXPECT_EQ(end.to, arrow.to);
    // The whole arrow moves by the pointer's travel and stops at the edge keeping its shape.
    const Drawing moved = DragDrawing(arrow, kDrawZoneInside, {300, 60}, {100, 65}, kPicture);
    EXPECT_EQ(moved.from, (Point{200, 45}));
    EXPECT_EQ(moved.to, (Point{300, 75}));
    const Drawing box = DragDrawing(Made(DrawTool::Blur, {50, 50}, {150, 100}), kZoneRight, {180, 70}, {}, kPicture);
    EXPECT_EQ(DrawingRect(box), (Rect{50, 50, 180, 100}));
    Drawing pen = StartDrawing(DrawTool::Pen, {10, 10}, 3, 0);
    // Repeated points are not added to a pen's path.
    for (Point p : {Point{20, 10}, Point{20, 10}, Point{30, 15}}) pen = DragDrawing(pen, kDrawZoneNone, p, {}, kPicture);
    EXPECT_EQ(pen.path, (std::vector<Point>{{10, 10}, {20, 10}, {30, 15}}));
    // A travel of (-20, -20) would leave the picture, so the pen stops after (-10, -10) with its
    // shape kept.
    const Drawing penMoved = DragDrawing(pen, kDrawZoneInside, {0, 0}, {20, 20}, kPicture);
    EXPECT_EQ(penMoved.path, (std::vector<Point>{{0, 0}, {10, 0}, {20, 5}}));
}

TEST(DrawGeometry, BoundsHoldEveryPixelTheDrawingMayChange) {
    EXPECT_EQ(DrawingBounds(Made(DrawTool::Pixelate, {150, 100}, {50, 50}), kPicture), (Rect{50, 50, 150, 100}));
    // A box's outline lies on its edge: half of its width and the anti-aliasing fall outside.
    EXPECT_EQ(DrawingBounds(Made(DrawTool::Box, {150, 100}, {50, 50}), kPicture), (Rect{46, 46, 155, 105}));
    EXPECT_EQ(DrawingBounds(Made(DrawTool::Ellipse, {0, 0}, {300, 250}), kPicture), (Rect{0, 0, 300, 250}));
    // A 4 pixel line: 2 either side and 2 of anti-aliasing.
    EXPECT_EQ(DrawingBounds(Made(DrawTool::Line, {50, 50}, {150, 50}), kPicture), (Rect{46, 46, 155, 55}));
    // An arrow's head is 20 wide at width 4.
    EXPECT_EQ(DrawingBounds(Made(DrawTool::Arrow, {50, 50}, {150, 50}), kPicture), (Rect{38, 38, 163, 63}));
    // A step of diameter 32 at (5, 5) reaches 5 + 16 + 2 + 1 = 24 and is clipped to 0 at the top
    // left.
    EXPECT_EQ(DrawingBounds(StartDrawing(DrawTool::Step, {5, 5}, 4, 1), kPicture), (Rect{0, 0, 24, 24}));
    EXPECT_EQ(StepDiameter(1), 20);
    // The three diameters seen here (20 at 1, 32 at 4, 96 at 20) fit 4 * width + 16.
    EXPECT_EQ(StepDiameter(20), 96);
}

TEST(DrawCanvas, ADrawingIsDrawnGrabbedAndAppliedStayingInTheTool) {
    EditCanvasState state;
    ChooseTool(state, DrawTool::Arrow);
    const auto drawn = Drag(state, {{20, 20}, {60, 40}, {120, 90}});
    // Pressing marks the command busy, moving redraws the drawing and releasing shows the panel.
    EXPECT_EQ(drawn.front().commandIdle, false);
    EXPECT_TRUE(drawn[1].redrawDrawing);
    EXPECT_EQ(drawn.back().panel, true);
    ASSERT_EQ(Pending(state), PendingEdit::Drawing);
    // Grabbing near the head end moves only that end; grabbing the middle moves both ends by the
    // travel, here (10, 10).
    Drag(state, {{120, 90}, {200, 100}});  // its head end, grabbed
    EXPECT_EQ(state.drawing->from, (Point{20, 20}));
    EXPECT_EQ(state.drawing->to, (Point{200, 100}));
    Drag(state, {{110, 60}, {120, 70}});  // its middle
    EXPECT_EQ(state.drawing->from, (Point{30, 30}));
    EXPECT_EQ(state.drawing->to, (Point{210, 110}));
    const CanvasResult applied = ApplyEdit(state);
    EXPECT_EQ(applied.commandIdle, true);
    EXPECT_TRUE(applied.redrawDrawing);
    // Applying keeps the draw mode and the chosen tool, ready for the next drawing.
    EXPECT_EQ(state.mode, EditMode::Draw);
    EXPECT_EQ(state.tool, DrawTool::Arrow);
    EXPECT_EQ(Pending(state), PendingEdit::None);
}

TEST(DrawCanvas, TooSmallIsDroppedAndAPressBesideAPendingDrawingAppliesItFirst) {
    EditCanvasState state;
    ChooseTool(state, DrawTool::Box);
    const auto tiny = Drag(state, {{20, 20}, {21, 21}});
    // A box too small to be pending is dropped on release and the command goes idle.
    EXPECT_FALSE(state.drawing);
    EXPECT_EQ(tiny.back().commandIdle, true);
    Drag(state, {{20, 20}, {60, 60}});
    // A press off the pending box asks to apply it before the new press is handled.
    EXPECT_EQ(CanvasMouseDown(state, {200, 200}, kPicture).action, CanvasAction::ApplyThenPress);
    EXPECT_EQ(DiscardEdit(state).commandIdle, true);
    EXPECT_FALSE(state.drawing);
    EXPECT_EQ(state.mode, EditMode::Draw);
}

TEST(DrawCanvas, StepsCountUpRestartingWithACaptureAndAfterUndo) {
    EditCanvasState state;
    ChooseTool(state, DrawTool::Step);
    auto place = [&](Point at) {
        Drag(state, {at});
        const int number = state.drawing->number;
        ApplyEdit(state);
        return number;
    };
    EXPECT_EQ(place({30, 30}), 1);
    EXPECT_EQ(place({60, 30}), 2);
    // A double click applies the step it placed; its second press places none.
    Drag(state, {{90, 30}});
    // The first press of the double click placed step 3; the double click asks to apply it and its
    // second press places no step, so the next step is 4.
    EXPECT_EQ(CanvasDoubleClick(state).action, CanvasAction::Apply);
    ApplyEdit(state);
    Drag(state, {{90, 30}});
    EXPECT_FALSE(state.drawing);
    EXPECT_EQ(place({120, 30}), 4);
    // Undo restarts the count at 1, and so does ResetEdit below.
    CanvasUndone(state);
    EXPECT_EQ(place({30, 60}), 1);
    EXPECT_EQ(place({60, 60}), 2);
    ResetEdit(state);
    EXPECT_EQ(place({30, 90}), 1);
}
