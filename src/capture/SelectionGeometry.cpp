/*
 * A selection overlay's logic as plain functions over one OverlayState, which carries the shape
 * mode, drag state, corners, polygon vertices, zoom and panel flags between calls. Mouse, wheel
 * and key handlers update that state and return either a command (capture, cancel, repaint, move
 * the cursor) or the marks to draw. A changed outline is erased by drawing its old mark again
 * before the new one, so the order of marks in a result matters. EndX and EndY of -1 mean no
 * outline has been drawn yet. The remaining functions are geometry for the square constraint,
 * polygon bounds, the panel's corner, the magnifier's source and the movable pick spot.
 */
#include "capture/SelectionGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace hsc {

namespace {

// Marks the previous live polygon point as unset; CloseOverlay stores it and MovePolygon tests for
// it.
constexpr Point kNoPoint{-1, -1};

bool IsBoxShape(OverlayShape shape) {
    return shape == OverlayShape::Rectangle || shape == OverlayShape::Ellipse;
}

// Zero counts as positive, but SquareEnd only calls this with a nonzero difference.
int Sign(int v) {
    return v < 0 ? -1 : 1;
}

Point StartOf(const OverlayState& state) {
    return {state.StartX, state.StartY};
}
Point EndOf(const OverlayState& state) {
    return {state.EndX, state.EndY};
}

// Any shape other than Ellipse gets a rectangle outline.
OverlayMark Outline(const OverlayState& state) {
    OverlayMark mark;
    mark.kind = state.ShapeMode == OverlayShape::Ellipse ? MarkKind::Ellipse : MarkKind::Rectangle;
    mark.box = RectFromCorners(StartOf(state), EndOf(state));
    return mark;
}

// The outline on screen is erased by drawing it again; before the first move
// there is none.
void EraseOutline(const OverlayState& state, std::vector<OverlayMark>& marks) {
    if (state.EndX != -1 && state.EndY != -1) marks.push_back(Outline(state));
}

// The clicked vertices plus the live point in slot PolygonCount, so PolygonCount + 1 points; with
// no vertices it is only the live point.
std::span<const Point> LivePolygon(const OverlayState& state) {
    return {state.PolygonPoints.data(), static_cast<std::size_t>(state.PolygonCount) + 1};
}

// Repeated points add only empty edges, so they are left out: the polygon
// drawn just after a click (whose live point repeats the new vertex) is then
// the same mark as the one drawn before it, and erases it.
OverlayMark PolygonMark(const OverlayState& state) {
    OverlayMark mark;
    mark.kind = MarkKind::Polygon;
    for (const Point& p : LivePolygon(state))
        if (mark.points.empty() || mark.points.back() != p) mark.points.push_back(p);
    while (mark.points.size() > 1 && mark.points.back() == mark.points.front()) mark.points.pop_back();
    return mark;
}

OverlayMark Crosshair(Point at) {
    OverlayMark mark;
    mark.kind = MarkKind::Crosshair;
    mark.point = at;
    return mark;
}

// The rubber band is erased by drawing the last drawn polygon again, then
// drawn anew through the clicked vertices and the cursor.
void MovePolygon(OverlayState& state, Point cursor, std::vector<OverlayMark>& marks) {
    auto& points = state.PolygonPoints;
    // False on the first move after CloseOverlay, when nothing has been drawn to erase.
    const bool drawnBefore = points[kPreviousLivePoint] != kNoPoint;
    // Slot PolygonCount briefly holds the previous live point, rebuilding the polygon exactly as
    // it was last drawn.
    points[state.PolygonCount] = points[kPreviousLivePoint];
    if (drawnBefore) marks.push_back(PolygonMark(state));
    points[kPreviousLivePoint] = cursor;
    points[state.PolygonCount] = cursor;
    marks.push_back(PolygonMark(state));
}

// Ends the drag and hides the panel before handing out the area between the two corners.
OverlayCommand CaptureBox(OverlayState& state) {
    state.DragState = OverlayDrag::None;
    state.panelVisible = false;
    OverlayCommand command;
    command.action = OverlayAction::Capture;
    command.shape = state.ShapeMode;
    command.area = RectFromCorners(StartOf(state), EndOf(state));
    return command;
}

// The live point goes into the polygon as its last vertex.
OverlayCommand CapturePolygon(OverlayState& state) {
    state.DragState = OverlayDrag::None;
    state.panelVisible = false;
    OverlayCommand command;
    command.action = OverlayAction::Capture;
    command.shape = OverlayShape::Polygon;
    auto points = LivePolygon(state);
    command.polygon.assign(points.begin(), points.end());
    command.area = PolygonBounds(points);
    return command;
}

// None with a left click starts sizing at the cursor and with any other click cancels; Sizing with
// a left click captures and with a right click starts moving; Moving returns to Sizing.
OverlayCommand BoxMouseDown(OverlayState& state, MouseButton button, Point cursor) {
    OverlayCommand command;
    const bool left = button == MouseButton::Left;
    switch (state.DragState) {
        case OverlayDrag::None:
            if (!left) {
                command.action = OverlayAction::Cancel;
                break;
            }
            state.DragState = OverlayDrag::Sizing;
            state.StartX = cursor.x;
            state.StartY = cursor.y;
            command.action = OverlayAction::Repaint;
            break;
        case OverlayDrag::Sizing:
            if (left) return CaptureBox(state);
            state.DragState = OverlayDrag::Moving;
            // The box size is kept as offsets so a move can place the start corner at the cursor
            // minus them.
            state.MoveDX = state.EndX - state.StartX;
            state.MoveDY = state.EndY - state.StartY;
            break;
        case OverlayDrag::Moving:
            // Back to sizing; a left click then takes the capture where the selection now is.
            state.DragState = OverlayDrag::Sizing;
            // The recursive call sees Sizing and a left click, so it captures.
            if (left) return BoxMouseDown(state, button, cursor);
            break;
    }
    return command;
}

OverlayCommand PolygonMouseDown(OverlayState& state, MouseButton button, Point cursor) {
    // A right click finishes the polygon; Enter arrives here too.
    if (button == MouseButton::Right) return CapturePolygon(state);
    // A full vertex table ignores further vertices.
    if (state.PolygonCount < kPolygonVertexCapacity) {
        state.PolygonPoints[state.PolygonCount] = cursor;
        ++state.PolygonCount;
        // The cursor is where the click was, until the next move says otherwise.
        state.PolygonPoints[state.PolygonCount] = cursor;
    }
    return {};
}

// One pixel per press; any other key gives no movement.
Point ArrowDelta(OverlayKey key) {
    switch (key) {
        case OverlayKey::Left: return {-1, 0};
        case OverlayKey::Up: return {0, -1};
        case OverlayKey::Right: return {1, 0};
        case OverlayKey::Down: return {0, 1};
        default: return {};
    }
}

}  // namespace

void BeginShape(OverlayState& state, OverlayShape shape) {
    state.ShapeMode = shape;
}

// Start corners, move offsets and zoom factor are left as they are.
void CloseOverlay(OverlayState& state) {
    state.ShapeMode = OverlayShape::None;
    state.DragState = OverlayDrag::None;
    state.EndX = state.EndY = -1;
    state.CrossX = state.CrossY = -1;
    state.PolygonPoints[kPreviousLivePoint] = kNoPoint;
    state.PolygonCount = 0;
    state.timerTag = 0;
    state.panelVisible = false;
}

// timerTag 1 is what lets OverlayMouseMove draw the crosshair.
void PanelTimerTick(OverlayState& state) {
    state.timerTag = 1;
    state.panelVisible = true;
}

OverlayMoveResult OverlayMouseMove(OverlayState& state, Point cursor, bool shiftHeld, const OverlayMetrics& metrics) {
    OverlayMoveResult result;
    if (IsBoxShape(state.ShapeMode) && state.DragState == OverlayDrag::Sizing) {
        EraseOutline(state, result.outline);
        Point end = cursor;
        if (shiftHeld) end = SquareEnd(StartOf(state), end);
        state.EndX = end.x;
        state.EndY = end.y;
        result.outline.push_back(Outline(state));
    } else if (IsBoxShape(state.ShapeMode) && state.DragState == OverlayDrag::Moving) {
        EraseOutline(state, result.outline);
        state.StartX = cursor.x - state.MoveDX;
        state.StartY = cursor.y - state.MoveDY;
        state.EndX = cursor.x;
        state.EndY = cursor.y;
        result.outline.push_back(Outline(state));
    } else if (state.ShapeMode == OverlayShape::Polygon) {
        MovePolygon(state, cursor, result.outline);
    }

    result.labels.zoom = ZoomText(state.ZoomFactor);
    result.labels.x = cursor.x;
    result.labels.y = cursor.y;
    if (state.ShapeMode == OverlayShape::Polygon) {
        const Rect bounds = PolygonBounds(LivePolygon(state));
        result.labels.width = bounds.Width();
        result.labels.height = bounds.Height();
    } else {
        result.labels.width = std::abs(state.EndX - state.StartX);
        result.labels.height = std::abs(state.EndY - state.StartY);
    }

    result.panelPosition = PanelPosition(cursor, metrics);
    result.magnifierSource = MagnifierSource(cursor, state.ZoomFactor, metrics.magnifierWidth, metrics.magnifierHeight);

    // Only while no drag is on, after the panel timer has ticked, and outside polygon mode; the
    // old crosshair is drawn first to erase it.
    if (state.DragState == OverlayDrag::None && state.timerTag == 1 && state.ShapeMode != OverlayShape::Polygon) {
        if (state.CrossX != -1 && state.CrossY != -1)
            result.crosshair.push_back(Crosshair({state.CrossX, state.CrossY}));
        state.CrossX = cursor.x;
        state.CrossY = cursor.y;
        result.crosshair.push_back(Crosshair(cursor));
    }
    return result;
}

OverlayMoveResult OverlayMouseWheel(OverlayState& state, int delta, Point cursor, bool shiftHeld,
                                    const OverlayMetrics& metrics) {
    // The wheel reuses the move handler so the labels and magnifier show the new zoom at once.
    state.ZoomFactor = WheelZoom(state.ZoomFactor, delta);
    return OverlayMouseMove(state, cursor, shiftHeld, metrics);
}

OverlayCommand OverlayMouseDown(OverlayState& state, MouseButton button, Point cursor) {
    // The middle button does nothing in every mode.
    if (button == MouseButton::Middle) return {};
    if (state.ShapeMode == OverlayShape::Polygon) return PolygonMouseDown(state, button, cursor);
    if (IsBoxShape(state.ShapeMode)) return BoxMouseDown(state, button, cursor);
    return {};
}

OverlayCommand OverlayKeyDown(OverlayState& state, OverlayKey key) {
    OverlayCommand command;
    const bool box = IsBoxShape(state.ShapeMode);
    switch (key) {
        case OverlayKey::Escape: command.action = OverlayAction::Cancel; break;
        case OverlayKey::Space: state.panelVisible = !state.panelVisible; break;
        case OverlayKey::Enter:
            if (state.ShapeMode == OverlayShape::Polygon)
                return OverlayMouseDown(state, MouseButton::Right, EndOf(state));
            // Before the first corner there is no selection to take.
            if (box && state.DragState != OverlayDrag::None) {
                // Forcing Sizing makes the left click capture whether the selection was being
                // sized or moved.
                state.DragState = OverlayDrag::Sizing;
                return OverlayMouseDown(state, MouseButton::Left, EndOf(state));
            }
            break;
        case OverlayKey::Left:
        case OverlayKey::Up:
        case OverlayKey::Right:
        case OverlayKey::Down:
            // Arrows send a cursor step only in polygon mode or once a box selection has begun.
            if (state.ShapeMode == OverlayShape::Polygon || (box && state.DragState != OverlayDrag::None)) {
                command.action = OverlayAction::MoveCursor;
                command.cursorDelta = ArrowDelta(key);
            }
            break;
        case OverlayKey::Other: break;
    }
    return command;
}

// The longer side sets both: start (0,0) and end (10,4) give (10,10); end (3,-8) gives (8,-8). A
// zero difference leaves the end unchanged.
Point SquareEnd(Point start, Point end) {
    const int dx = end.x - start.x;
    const int dy = end.y - start.y;
    if (dx == 0 || dy == 0) return end;
    if (std::abs(dx) > std::abs(dy)) return {end.x, start.y + std::abs(dx) * Sign(dy)};
    return {start.x + std::abs(dy) * Sign(dx), end.y};
}

// Right and bottom are the largest coordinates, so a single point has width and height 0; an empty
// span gives a default Rect.
Rect PolygonBounds(std::span<const Point> points) {
    if (points.empty()) return {};
    Rect bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    return bounds;
}

std::optional<Point> PanelPosition(Point cursor, const OverlayMetrics& metrics) {
    // An empty monitor rectangle falls back to the whole screen size.
    const Rect screen = metrics.monitor.Empty() ? Rect{0, 0, metrics.screenWidth, metrics.screenHeight} : metrics.monitor;
    const int midX = screen.left + screen.Width() / 2;
    const int midY = screen.top + screen.Height() / 2;
    // A cursor exactly on a midline gets no position.
    if (cursor.x == midX || cursor.y == midY) return std::nullopt;
    const int farX = screen.right - metrics.panelWidth - kPanelMargin;
    const int farY = screen.bottom - metrics.panelHeight - kPanelMargin;
    const int nearX = screen.left + kPanelMargin;
    const int nearY = screen.top + kPanelMargin;
    // The panel goes to the quadrant opposite the cursor: on a 1920 wide screen, x 100 puts it at
    // 1920 - panelWidth - kPanelMargin.
    return Point{cursor.x < midX ? farX : nearX, cursor.y < midY ? farY : nearY};
}

// A 200x200 magnifier at zoom 4 reads a 50x50 block with its left at cursor x - 25; the zoom is
// clamped first.
Rect MagnifierSource(Point cursor, int zoomFactor, int magnifierWidth, int magnifierHeight) {
    const int zoom = std::clamp(zoomFactor, kMinZoom, kMaxZoom);
    const int w = magnifierWidth / zoom;
    const int h = magnifierHeight / zoom;
    const int left = cursor.x - w / 2;
    const int top = cursor.y - h / 2;
    return {left, top, left + w, top + h};
}

MagnifierCopy ClipMagnifierCopy(const Rect& source, int screenWidth, int screenHeight, int magnifierWidth,
                                int magnifierHeight) {
    MagnifierCopy copy;
    // An empty source or one wholly off screen leaves both rectangles default.
    if (source.Empty()) return copy;
    copy.source = Intersection(source, {0, 0, screenWidth, screenHeight});
    if (copy.source.Empty()) return copy;
    // The stretch maps source column x to magnifier column (x - left) * magnifierWidth / width.
    auto mapX = [&](int x) {
        // 64-bit arithmetic keeps the product from overflowing. Source left -10, width 50,
        // magnifier 200: the clipped left 0 maps to column (0 + 10) * 200 / 50 = 40.
        return static_cast<int>(static_cast<long long>(x - source.left) * magnifierWidth / source.Width());
    };
    auto mapY = [&](int y) {
        return static_cast<int>(static_cast<long long>(y - source.top) * magnifierHeight / source.Height());
    };
    copy.dest = {mapX(copy.source.left), mapY(copy.source.top), mapX(copy.source.right), mapY(copy.source.bottom)};
    return copy;
}

int WheelZoom(int zoomFactor, int wheelDelta) {
    // A zero delta counts as zooming out; the result stays within kMinZoom and kMaxZoom.
    return wheelDelta > 0 ? std::min(zoomFactor + 1, kMaxZoom) : std::max(zoomFactor - 1, kMinZoom);
}

std::wstring ZoomText(int zoomFactor) {
    return std::to_wstring(zoomFactor) + L" X";
}

Rect PickSpotRect(const PickSpot& spot) {
    return {spot.position.x, spot.position.y, spot.position.x + kPickSpotSize, spot.position.y + kPickSpotSize};
}

// The grab point is recorded for any button; only a right click returns true.
bool PickSpotMouseDown(PickSpot& spot, MouseButton button, Point inSpot) {
    spot.grab = inSpot;
    return button == MouseButton::Right;
}

Point PickSpotMouseMove(PickSpot& spot, Point inSpot, bool leftHeld) {
    // The spot moves by the cursor's offset from the grab point, both measured inside the spot.
    if (leftHeld) {
        spot.position.x += inSpot.x - spot.grab.x;
        spot.position.y += inSpot.y - spot.grab.y;
    }
    return spot.position;
}

Rect PickSpotCopyRect(const PickSpot& spot, int screenWidth, int screenHeight) {
    // The spot's square clipped to the screen, so a spot dragged partly off screen copies only its
    // visible part.
    return Intersection(PickSpotRect(spot), {0, 0, screenWidth, screenHeight});
}

}  // namespace hsc
