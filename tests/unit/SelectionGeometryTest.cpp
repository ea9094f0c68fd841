/*
 * Tests for the selection overlay's state machine and its geometry. They cover sizing and moving
 * rectangles and ellipses, Shift squares, the polygon rubber band, the mouse and key tables, panel
 * placement, magnifier clipping, wheel zoom and the pick spot. Feed replays moves and clicks into
 * OverlayMouseMove and OverlayMouseDown and passes the outlines to a Canvas that toggles marks, so
 * a test can see what remains on screen after each erase-and-redraw. Each test starts an
 * OverlayState with BeginShape, and CloseOverlay clears it while keeping a few fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "capture/SelectionGeometry.h"

using namespace hsc;

namespace {

// The overlay is 1280 by 800. Move results and the default panel placement are measured against
// it.
const OverlayMetrics kScreen{1280, 800};

// Returns a fresh state that BeginShape has put into the given shape mode.
OverlayState Started(OverlayShape shape) {
    OverlayState state;
    BeginShape(state, shape);
    return state;
}

// The marks on the overlay's canvas: drawing a mark in "not" mode toggles it.
class Canvas {
public:
    // A mark already shown is removed, and a new one is added. Drawing the same outline twice
    // therefore erases it, and a duplicate within one call cancels itself.
    void Draw(const std::vector<OverlayMark>& marks) {
        for (const auto& mark : marks) {
            auto it = std::find(shown_.begin(), shown_.end(), mark);
            if (it == shown_.end())
                shown_.push_back(mark);
            else
                shown_.erase(it);
        }
    }
    // Stands for a full repaint, which wipes every mark.
    void Repaint() { shown_.clear(); }
    const std::vector<OverlayMark>& Shown() const { return shown_; }

private:
    std::vector<OverlayMark> shown_;
};

struct Event {
    // Move and ShiftMove differ only in the Shift flag passed to OverlayMouseMove.
    enum Kind { Move, ShiftMove, Left, Right } kind;
    Point at;
};

// Feeds events as the window would and keeps the canvas in step.
OverlayCommand Feed(OverlayState& state, Canvas& canvas, const std::vector<Event>& events) {
    // Holds the command of the last click. It stays default-constructed if the events contain no
    // click.
    OverlayCommand last;
    for (const Event& e : events) {
        if (e.kind == Event::Move || e.kind == Event::ShiftMove) {
            // Only outline marks reach the canvas; any crosshair marks in the move result are
            // ignored here.
            canvas.Draw(OverlayMouseMove(state, e.at, e.kind == Event::ShiftMove, kScreen).outline);
            continue;
        }
        last = OverlayMouseDown(state, e.kind == Event::Left ? MouseButton::Left : MouseButton::Right, e.at);
        // A Repaint command clears the canvas, just as the window's repaint would.
        if (last.action == OverlayAction::Repaint) canvas.Repaint();
    }
    return last;
}

OverlayMark Box(MarkKind kind, Rect box) {
    OverlayMark mark;
    mark.kind = kind;
    mark.box = box;
    return mark;
}

}  // namespace

// The area is normalised from the two corners, so the order of the clicks does not matter.
TEST(SelectionGeometry, TwoClicksInEitherOrderTakeTheSameArea) {
    struct Case {
        OverlayShape shape;
        MarkKind mark;
        Point first, second;
    } cases[] = {
        {OverlayShape::Rectangle, MarkKind::Rectangle, {100, 100}, {300, 200}},
        {OverlayShape::Rectangle, MarkKind::Rectangle, {300, 200}, {100, 100}},
        {OverlayShape::Ellipse, MarkKind::Ellipse, {300, 100}, {100, 200}},
        {OverlayShape::Ellipse, MarkKind::Ellipse, {100, 200}, {300, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << " from " << c.first.x << "," << c.first.y);
        OverlayState state = Started(c.shape);
        Canvas canvas;
        // The first left click, with no drag in progress, starts sizing and asks for a repaint.
        OverlayCommand command = Feed(state, canvas, {{Event::Move, c.first}, {Event::Left, c.first}});
        EXPECT_EQ(command.action, OverlayAction::Repaint);
        EXPECT_EQ(state.DragState, OverlayDrag::Sizing);

        Feed(state, canvas, {{Event::Move, {200, 150}}, {Event::Move, c.second}});
        // Each move returns the previous outline together with the new one, so the toggling leaves
        // only the outline at the last point.
        ASSERT_EQ(canvas.Shown().size(), 1u);  // the earlier outline was erased
        EXPECT_EQ(canvas.Shown()[0], Box(c.mark, {100, 100, 300, 200}));

        // The panel is made visible here so the test can check that the capture hides it.
        state.panelVisible = true;
        command = Feed(state, canvas, {{Event::Left, c.second}});
        EXPECT_EQ(command.action, OverlayAction::Capture);
        EXPECT_EQ(command.shape, c.shape);
        EXPECT_EQ(command.area, (Rect{100, 100, 300, 200}));
        EXPECT_EQ(command.area.Width(), 200);
        EXPECT_EQ(command.area.Height(), 100);
        EXPECT_EQ(state.DragState, OverlayDrag::None);
        EXPECT_FALSE(state.panelVisible);
    }
}

TEST(SelectionGeometry, ShiftMakesASquareInTheQuadrantOfTheDrag) {
    struct Case {
        Point start, end, square;
    } cases[] = {
        {{100, 100}, {400, 150}, {400, 400}},  // 300 x 300 down and right
        {{100, 100}, {50, 300}, {-100, 300}},  // 200 x 200 left and down
        {{100, 100}, {40, 90}, {40, 40}},      // up and left, x the larger distance
        {{100, 100}, {110, 20}, {180, 20}},    // up and right, y the larger distance
        {{100, 100}, {150, 50}, {150, 50}},    // already square
        {{100, 100}, {100, 250}, {100, 250}},  // no width: unchanged
        {{100, 100}, {250, 100}, {250, 100}},  // no height: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y);
        EXPECT_EQ(SquareEnd(c.start, c.end), c.square);

        OverlayState state = Started(OverlayShape::Rectangle);
        Canvas canvas;
        Feed(state, canvas, {{Event::Left, c.start}, {Event::ShiftMove, c.end}});
        // The squared corner is what gets stored as the end.
        EXPECT_EQ((Point{state.EndX, state.EndY}), c.square);
        // Moving again to the same raw point gives labels that report the square's sides.
        OverlayMoveResult labels = OverlayMouseMove(state, c.end, true, kScreen);
        EXPECT_EQ(labels.labels.width, std::abs(c.square.x - c.start.x));
        EXPECT_EQ(labels.labels.height, std::abs(c.square.y - c.start.y));
    }
}

TEST(SelectionGeometry, RightClickMovesTheSelectionKeepingItsSize) {
    OverlayState state = Started(OverlayShape::Rectangle);
    Canvas canvas;
    // A right click while sizing stores the offset end minus start, here 200,100, and switches to
    // moving.
    Feed(state, canvas, {{Event::Left, {100, 100}}, {Event::Move, {300, 200}}, {Event::Right, {300, 200}}});
    EXPECT_EQ(state.DragState, OverlayDrag::Moving);
    EXPECT_EQ(state.MoveDX, 200);
    EXPECT_EQ(state.MoveDY, 100);

    Feed(state, canvas, {{Event::Move, {400, 300}}, {Event::Move, {500, 450}}});
    ASSERT_EQ(canvas.Shown().size(), 1u);
    // The end follows the cursor and the start keeps the offset behind it: 500 - 200 = 300 and 450
    // - 100 = 350.
    EXPECT_EQ(canvas.Shown()[0].box, (Rect{300, 350, 500, 450}));

    // The left click takes the earlier size at the new place, wherever it hits.
    OverlayCommand command = Feed(state, canvas, {{Event::Left, {10, 10}}});
    EXPECT_EQ(command.action, OverlayAction::Capture);
    EXPECT_EQ(command.area, (Rect{300, 350, 500, 450}));

    // A second right click goes back to sizing from the moved first corner.
    state = Started(OverlayShape::Ellipse);
    // The move to 350,250 shifts the first corner to 150,150. The second right click goes back to
    // sizing from there, and the move to 160,160 sets the new end.
    Feed(state, canvas,
         {{Event::Left, {100, 100}},
          {Event::Move, {300, 200}},
          {Event::Right, {300, 200}},
          {Event::Move, {350, 250}},
          {Event::Right, {350, 250}},
          {Event::Move, {160, 160}}});
    EXPECT_EQ(state.DragState, OverlayDrag::Sizing);
    EXPECT_EQ((Rect{150, 150, 160, 160}), RectFromCorners({state.StartX, state.StartY}, {state.EndX, state.EndY}));
}

TEST(SelectionGeometry, RubberBandLeavesOnlyTheLivePolygonOnScreen) {
    OverlayState state = Started(OverlayShape::Polygon);
    Canvas canvas;
    // Each left click adds a vertex. Each move redraws the polygon with the cursor as a trailing
    // point and erases the one drawn before.
    Feed(state, canvas,
         {{Event::Move, {10, 10}},
          {Event::Left, {10, 10}},
          {Event::Move, {50, 20}},
          {Event::Move, {90, 15}},
          {Event::Left, {90, 15}},
          {Event::Move, {80, 70}},
          {Event::Left, {80, 70}},
          {Event::Move, {30, 90}},
          {Event::Move, {20, 60}}});
    EXPECT_EQ(state.PolygonCount, 3);
    // The three clicked vertices plus the last move. The outlines drawn through 50,20 and 30,90
    // were erased.
    const std::vector<Point> live{{10, 10}, {90, 15}, {80, 70}, {20, 60}};
    ASSERT_EQ(canvas.Shown().size(), 1u);
    EXPECT_EQ(canvas.Shown()[0].kind, MarkKind::Polygon);
    EXPECT_EQ(canvas.Shown()[0].points, live);

    OverlayMoveResult move = OverlayMouseMove(state, {20, 60}, false, kScreen);
    // The bounding box runs from 10 to 90 across and from 10 to 70 down.
    EXPECT_EQ(move.labels.width, 80);  // bounding box of the live polygon
    EXPECT_EQ(move.labels.height, 60);
    EXPECT_TRUE(move.crosshair.empty());  // no crosshair for polygons

    // The right click, wherever it is, closes the polygon at the last mouse move.
    OverlayCommand command = OverlayMouseDown(state, MouseButton::Right, {500, 500});
    EXPECT_EQ(command.action, OverlayAction::Capture);
    EXPECT_EQ(command.shape, OverlayShape::Polygon);
    EXPECT_EQ(command.polygon, live);
    EXPECT_EQ(command.area, (Rect{10, 10, 90, 70}));

    // The next polygon starts clean: its first move erases nothing.
    CloseOverlay(state);
    BeginShape(state, OverlayShape::Polygon);
    OverlayMoveResult first = OverlayMouseMove(state, {300, 300}, false, kScreen);
    ASSERT_EQ(first.outline.size(), 1u);
    EXPECT_EQ(first.outline[0].points, (std::vector<Point>{{300, 300}}));
}

TEST(SelectionGeometry, PolygonClickWithoutMoveAndFullTable) {
    OverlayState state = Started(OverlayShape::Polygon);
    Canvas canvas;
    // Clicks without moves: the cursor is at the last click, nothing stray is drawn.
    Feed(state, canvas, {{Event::Left, {5, 5}}, {Event::Left, {40, 5}}});
    EXPECT_TRUE(canvas.Shown().empty());
    OverlayCommand enter = OverlayKeyDown(state, OverlayKey::Enter);
    // Enter closes the polygon. With no move since the last click, the live point is that click,
    // so 40,5 appears twice.
    EXPECT_EQ(enter.polygon, (std::vector<Point>{{5, 5}, {40, 5}, {40, 5}}));
    EXPECT_EQ(enter.area, (Rect{5, 5, 40, 5}));  // a line: no height

    state = Started(OverlayShape::Polygon);
    // The loop clicks more vertices than the table holds. The count stops at the capacity and the
    // extra clicks are dropped.
    for (int i = 0; i < kPolygonVertexCapacity + 5; ++i) {
        OverlayMouseMove(state, {i, 2 * i}, false, kScreen);
        OverlayMouseDown(state, MouseButton::Left, {i, 2 * i});
    }
    EXPECT_EQ(state.PolygonCount, kPolygonVertexCapacity);
    OverlayMouseMove(state, {300, 400}, false, kScreen);
    OverlayCommand command = OverlayMouseDown(state, MouseButton::Right, {300, 400});
    ASSERT_EQ(command.polygon.size(), std::size_t(kPolygonVertexCapacity + 1));
    // The loop put vertex 99 at (99, 2 * 99). The vertex list holds the full capacity, and the
    // closing point follows it.
    EXPECT_EQ(command.polygon[99], (Point{99, 198}));
    EXPECT_EQ(command.polygon.back(), (Point{300, 400}));
}

// Rectangle and ellipse rows show the pattern. A left click with no drag starts sizing, and while
// sizing or moving it captures. A right click with no drag cancels, and otherwise it switches
// between sizing and moving. A middle click does nothing. In polygon mode a left click adds a
// vertex and a right click captures.
TEST(SelectionGeometry, MouseDownTable) {
    struct Case {
        OverlayShape shape;
        OverlayDrag drag;
        MouseButton button;
        OverlayAction action;
        OverlayDrag dragAfter;
    } cases[] = {
        {OverlayShape::Rectangle, OverlayDrag::None, MouseButton::Left, OverlayAction::Repaint, OverlayDrag::Sizing},
        {OverlayShape::Rectangle, OverlayDrag::None, MouseButton::Right, OverlayAction::Cancel, OverlayDrag::None},
        {OverlayShape::Rectangle, OverlayDrag::Sizing, MouseButton::Left, OverlayAction::Capture, OverlayDrag::None},
        {OverlayShape::Ellipse, OverlayDrag::Sizing, MouseButton::Right, OverlayAction::None, OverlayDrag::Moving},
        {OverlayShape::Ellipse, OverlayDrag::Moving, MouseButton::Left, OverlayAction::Capture, OverlayDrag::None},
        {OverlayShape::Rectangle, OverlayDrag::Moving, MouseButton::Right, OverlayAction::None, OverlayDrag::Sizing},
        {OverlayShape::Rectangle, OverlayDrag::Sizing, MouseButton::Middle, OverlayAction::None, OverlayDrag::Sizing},
        {OverlayShape::Polygon, OverlayDrag::None, MouseButton::Middle, OverlayAction::None, OverlayDrag::None},
        {OverlayShape::Polygon, OverlayDrag::None, MouseButton::Left, OverlayAction::None, OverlayDrag::None},
        {OverlayShape::Polygon, OverlayDrag::None, MouseButton::Right, OverlayAction::Capture, OverlayDrag::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.shape) << " " << int(c.drag) << " " << int(c.button));
        OverlayState state = Started(c.shape);
        state.DragState = c.drag;
        // The preset corners give a capture a non-empty area to report.
        state.StartX = 10, state.StartY = 20, state.EndX = 30, state.EndY = 50;
        OverlayCommand command = OverlayMouseDown(state, c.button, {7, 8});
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(state.DragState, c.dragAfter);
        EXPECT_EQ(state.PolygonCount, c.shape == OverlayShape::Polygon && c.button == MouseButton::Left ? 1 : 0);
    }
}

// Escape cancels in any state. Enter captures once a corner exists, and always in polygon mode.
// The arrows give a one-pixel cursor step only while sizing or moving, or in polygon mode. Other
// keys do nothing.
TEST(SelectionGeometry, KeysTable) {
    struct Case {
        OverlayShape shape;
        OverlayDrag drag;
        OverlayKey key;
        OverlayAction action;
        Point delta;
    } cases[] = {
        {OverlayShape::Rectangle, OverlayDrag::None, OverlayKey::Escape, OverlayAction::Cancel, {}},
        {OverlayShape::Polygon, OverlayDrag::None, OverlayKey::Escape, OverlayAction::Cancel, {}},
        {OverlayShape::Rectangle, OverlayDrag::None, OverlayKey::Enter, OverlayAction::None, {}},  // no corner yet
        {OverlayShape::Rectangle, OverlayDrag::Sizing, OverlayKey::Enter, OverlayAction::Capture, {}},
        {OverlayShape::Ellipse, OverlayDrag::Moving, OverlayKey::Enter, OverlayAction::Capture, {}},
        {OverlayShape::Polygon, OverlayDrag::None, OverlayKey::Enter, OverlayAction::Capture, {}},
        {OverlayShape::Rectangle, OverlayDrag::None, OverlayKey::Left, OverlayAction::None, {}},
        {OverlayShape::Rectangle, OverlayDrag::Sizing, OverlayKey::Left, OverlayAction::MoveCursor, {-1, 0}},
        {OverlayShape::Ellipse, OverlayDrag::Moving, OverlayKey::Up, OverlayAction::MoveCursor, {0, -1}},
        {OverlayShape::Polygon, OverlayDrag::None, OverlayKey::Right, OverlayAction::MoveCursor, {1, 0}},
        {OverlayShape::Polygon, OverlayDrag::None, OverlayKey::Down, OverlayAction::MoveCursor, {0, 1}},
        {OverlayShape::Rectangle, OverlayDrag::Sizing, OverlayKey::Other, OverlayAction::None, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.shape) << " " << int(c.drag) << " key " << int(c.key));
        OverlayState state = Started(c.shape);
        state.DragState = c.drag;
        state.StartX = 10, state.StartY = 20, state.EndX = 30, state.EndY = 50;
        OverlayCommand command = OverlayKeyDown(state, c.key);
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.cursorDelta, c.delta);
        if (c.action == OverlayAction::Capture && c.shape != OverlayShape::Polygon) {
            // The area is the preset corners, already in order.
            EXPECT_EQ(command.area, (Rect{10, 20, 30, 50}));
        }
    }
}

TEST(SelectionGeometry, PanelTimerSpaceCrosshairAndClose) {
    OverlayState state = Started(OverlayShape::Rectangle);
    // These are the fields that CloseOverlay is expected to keep.
    state.StartX = 7, state.MoveDX = 9, state.ZoomFactor = 6;
    EXPECT_TRUE(OverlayMouseMove(state, {10, 10}, false, kScreen).crosshair.empty());  // before the first tick

    // Space before the tick shows the panel at once; the tick leaves it shown.
    OverlayKeyDown(state, OverlayKey::Space);
    EXPECT_TRUE(state.panelVisible);
    // The first tick sets timerTag to 1, and only after it does a move produce a crosshair.
    PanelTimerTick(state);
    EXPECT_TRUE(state.panelVisible);
    EXPECT_EQ(state.timerTag, 1);
    OverlayKeyDown(state, OverlayKey::Space);
    EXPECT_FALSE(state.panelVisible);

    OverlayMark at10 = OverlayMouseMove(state, {10, 10}, false, kScreen).crosshair.at(0);
    EXPECT_EQ(at10.kind, MarkKind::Crosshair);
    EXPECT_EQ(at10.point, (Point{10, 10}));
    // A move returns the old crosshair first and the new one second, so drawing both in not mode
    // erases the old one.
    auto next = OverlayMouseMove(state, {20, 30}, false, kScreen).crosshair;
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0], at10);  // the old one erased first
    EXPECT_EQ(next[1].point, (Point{20, 30}));

    // This click starts sizing and sets StartX to 20, the value checked after the close.
    OverlayMouseDown(state, MouseButton::Left, {20, 30});
    EXPECT_TRUE(OverlayMouseMove(state, {40, 50}, false, kScreen).crosshair.empty());  // sizing: none

    // Closing resets the shape, the drag state, the -1 markers, the vertex count, the timer tag
    // and the panel flag.
    CloseOverlay(state);
    EXPECT_EQ(state.ShapeMode, OverlayShape::None);
    EXPECT_EQ(state.DragState, OverlayDrag::None);
    EXPECT_EQ((Point{state.EndX, state.EndY}), (Point{-1, -1}));
    EXPECT_EQ((Point{state.CrossX, state.CrossY}), (Point{-1, -1}));
    EXPECT_EQ(state.PolygonPoints[kPreviousLivePoint], (Point{-1, -1}));
    EXPECT_EQ(state.PolygonCount, 0);
    EXPECT_EQ(state.timerTag, 0);
    EXPECT_FALSE(state.panelVisible);
    // Kept for the next command: first corner, move offset, zoom.
    EXPECT_EQ(state.StartX, 20);
    EXPECT_EQ(state.MoveDX, 9);
    EXPECT_EQ(state.ZoomFactor, 6);
}

TEST(SelectionGeometry, PanelSitsInTheCornerOppositeTheCursor) {
    struct Case {
        OverlayMetrics screen;
        Point cursor;
        std::optional<Point> panel;
    } cases[] = {
        {kScreen, {10, 10}, Point{1067, 472}},  // above left -> bottom right
        {kScreen, {1000, 10}, Point{15, 472}},  // above right -> bottom left
        {kScreen, {10, 700}, Point{1067, 15}},  // below left -> top right
        {kScreen, {1000, 700}, Point{15, 15}},  // below right -> top left
        {kScreen, {0, 0}, Point{1067, 472}},      {kScreen, {1279, 799}, Point{15, 15}},
        {kScreen, {639, 399}, Point{1067, 472}},  {kScreen, {641, 401}, Point{15, 15}},
        {kScreen, {640, 10}, std::nullopt},  // middle lines: the panel stays
        {kScreen, {10, 400}, std::nullopt},       {{1281, 801}, {640, 10}, std::nullopt},  // halves rounded down
        {{1281, 801}, {641, 401}, Point{15, 15}}, {{800, 600, 100, 50}, {0, 0}, Point{685, 535}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x << "," << c.cursor.y);
        EXPECT_EQ(PanelPosition(c.cursor, c.screen), c.panel);
    }
    OverlayState state = Started(OverlayShape::Rectangle);
    // The move result reports the same position that PanelPosition gives.
    EXPECT_EQ(OverlayMouseMove(state, {1000, 10}, false, kScreen).panelPosition, (Point{15, 472}));
}

TEST(SelectionGeometry, PanelStaysWholeOnTheCursorsMonitor) {
    // An overlay over three monitors (the left one starts at overlay x 0, the
    // primary at 1024, the right one at 2304, 768 high): the panel takes the
    // opposite corner of the monitor the cursor is on, never another monitor's.
    OverlayMetrics left{3328, 868};
    // The monitor rectangles are given in overlay coordinates. The offsets 15, 213 and 328 are
    // measured from the monitor's edges, not the overlay's.
    left.monitor = {0, 100, 1024, 868};
    OverlayMetrics primary{3328, 868};
    primary.monitor = {1024, 0, 2304, 800};
    OverlayMetrics right{3328, 868};
    right.monitor = {2304, 0, 3328, 768};
    struct Case {
        OverlayMetrics screen;
        Point cursor;
        std::optional<Point> panel;
    } cases[] = {
        {left, {10, 110}, Point{811, 540}},      {left, {1000, 860}, Point{15, 115}},
        {primary, {1030, 5}, Point{2091, 472}},  {primary, {2300, 790}, Point{1039, 15}},
        {right, {2310, 5}, Point{3115, 440}},    {right, {3320, 700}, Point{2319, 15}},
        {right, {2816, 5}, std::nullopt},  // its middle line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x << "," << c.cursor.y);
        const std::optional<Point> at = PanelPosition(c.cursor, c.screen);
        EXPECT_EQ(at, c.panel);
        // Whenever there is a position, the panel must lie wholly inside the cursor's monitor.
        if (at) {
            EXPECT_GE(at->x, c.screen.monitor.left);
            EXPECT_GE(at->y, c.screen.monitor.top);
            EXPECT_LE(at->x + kPanelWidth, c.screen.monitor.right);
            EXPECT_LE(at->y + kPanelHeight, c.screen.monitor.bottom);
        }
    }
}

TEST(SelectionGeometry, MagnifierSourceAndItsPartOnScreen) {
    struct Case {
        int zoom;
        Point cursor;
        Rect source;
        Rect clippedSource;
        Rect dest;
    } cases[] = {
        {1, {500, 400}, {421, 321, 580, 480}, {421, 321, 580, 480}, {0, 0, 159, 159}},
        {4, {500, 400}, {481, 381, 520, 420}, {481, 381, 520, 420}, {0, 0, 159, 159}},
        {10, {500, 400}, {493, 393, 508, 408}, {493, 393, 508, 408}, {0, 0, 159, 159}},
        {4, {0, 0}, {-19, -19, 20, 20}, {0, 0, 20, 20}, {77, 77, 159, 159}},
        {4, {1279, 799}, {1260, 780, 1299, 819}, {1260, 780, 1280, 800}, {0, 0, 81, 81}},
        {10, {3, 795}, {-4, 788, 11, 803}, {0, 788, 11, 800}, {42, 0, 159, 127}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.cursor.x << "," << c.cursor.y);
        Rect source = MagnifierSource(c.cursor, c.zoom, kMagnifierSize, kMagnifierSize);
        EXPECT_EQ(source, c.source);
        MagnifierCopy copy = ClipMagnifierCopy(source, 1280, 800, kMagnifierSize, kMagnifierSize);
        EXPECT_EQ(copy.source, c.clippedSource);
        EXPECT_EQ(copy.dest, c.dest);
    }
    // A source wholly off the screen gives an empty destination.
    EXPECT_TRUE(ClipMagnifierCopy({-50, -50, -10, -10}, 1280, 800, 159, 159).dest.Empty());
}

TEST(SelectionGeometry, WheelStepsZoomBetweenOneAndTen) {
    struct Case {
        int zoom, delta, after;
    } cases[] = {{4, 120, 5}, {9, 1, 10}, {10, 120, 10}, {4, -120, 3}, {4, 0, 3}, {2, -1, 1}, {1, -120, 1}, {1, 0, 1}};
    for (const auto& c : cases) EXPECT_EQ(WheelZoom(c.zoom, c.delta), c.after) << c.zoom << " " << c.delta;

    OverlayState state = Started(OverlayShape::Rectangle);
    OverlayMoveResult result = OverlayMouseWheel(state, 120, {500, 400}, false, kScreen);
    EXPECT_EQ(state.ZoomFactor, 5);
    EXPECT_EQ(result.labels.zoom, L"5 X");
    EXPECT_EQ(result.labels.x, 500);
    // The source is 159 / 5 = 31 square around 500,400, and the label reports the zoom.
    EXPECT_EQ(result.magnifierSource, (Rect{485, 385, 516, 416}));  // 159 div 5 = 31
    CloseOverlay(state);
    // The zoom survives CloseOverlay.
    EXPECT_EQ(state.ZoomFactor, 5);
}

TEST(SelectionGeometry, PickSpotDragsClosesAndCopiesWhatIsOnScreen) {
    PickSpot spot;
    EXPECT_EQ(PickSpotRect(spot), (Rect{576, 32, 633, 89}));
    EXPECT_FALSE(PickSpotMouseDown(spot, MouseButton::Left, {10, 10}));
    // A move with the button held shifts the spot by the distance from the press: 15 - 10 = 5 and
    // 4 - 10 = -6, so it goes from 576,32 to 581,26.
    EXPECT_EQ(PickSpotMouseMove(spot, {15, 4}, true), (Point{581, 26}));
    EXPECT_EQ(PickSpotMouseMove(spot, {40, 40}, false), (Point{581, 26}));  // no button: it stays
    EXPECT_EQ(PickSpotCopyRect(spot, 1280, 800), (Rect{581, 26, 638, 83}));

    spot.position = {-20, 780};
    // The spot is 57 square, so -20..37 by 780..837 is clipped to the 1280 by 800 screen.
    EXPECT_EQ(PickSpotCopyRect(spot, 1280, 800), (Rect{0, 780, 37, 800}));
    spot.position = {1300, 10};
    EXPECT_TRUE(PickSpotCopyRect(spot, 1280, 800).Empty());
    // A right click returns true, unlike the left click above.
    EXPECT_TRUE(PickSpotMouseDown(spot, MouseButton::Right, {3, 3}));
}
