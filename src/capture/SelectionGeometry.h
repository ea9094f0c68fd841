#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/Geometry.h"

namespace hsc {

// The arithmetic and the state machine of the selection overlay (TCaptureForm).
// The window feeds its events to these functions and draws what they return;
// every rule of the overlay lives here.

enum class OverlayShape { None = 0, Rectangle = 1, Ellipse = 2, Polygon = 3 };
enum class OverlayDrag { None = 0, Sizing = 1, Moving = 3 };
enum class MouseButton { Left, Right, Middle };
enum class OverlayKey { Escape, Space, Enter, Left, Up, Right, Down, Other };

constexpr int kPolygonVertexCapacity = 100;
constexpr int kPreviousLivePoint = 100;  // entry of PolygonPoints
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 10;
constexpr int kStartZoom = 4;
constexpr int kPanelTimerInterval = 100;  // ms from showing the overlay to showing the panel
constexpr int kPanelMargin = 15;
constexpr int kPanelWidth = 198;
constexpr int kPanelHeight = 313;
constexpr int kMagnifierSize = 159;  // Image2, square
constexpr int kPickSpotSize = 57;
constexpr Point kPickSpotStart{576, 32};

struct OverlayState {
    OverlayShape ShapeMode = OverlayShape::None;
    OverlayDrag DragState = OverlayDrag::None;
    int StartX = 0;
    int StartY = 0;
    int EndX = -1;
    int EndY = -1;
    int MoveDX = 0;
    int MoveDY = 0;
    int CrossX = -1;
    int CrossY = -1;
    // Entries 0..PolygonCount-1 are clicked vertices, entry PolygonCount the
    // live point, entry kPreviousLivePoint the live point last drawn.
    std::array<Point, kPolygonVertexCapacity + 1> PolygonPoints{};
    int PolygonCount = 0;
    int ZoomFactor = kStartZoom;
    int timerTag = 0;           // Tag of Timer1: 1 once the panel timer has ticked
    bool panelVisible = false;  // Panel1

    OverlayState() { PolygonPoints[kPreviousLivePoint] = {-1, -1}; }
};

// Sizes the overlay works with: the frozen screen (which is also the
// overlay's size), the information panel and the magnifier image.
struct OverlayMetrics {
    int screenWidth = 0;
    int screenHeight = 0;
    int panelWidth = kPanelWidth;
    int panelHeight = kPanelHeight;
    int magnifierWidth = kMagnifierSize;
    int magnifierHeight = kMagnifierSize;
    // The monitor the cursor is on, in overlay coordinates; empty when the
    // overlay is one monitor. The panel keeps to it.
    Rect monitor{};
};

// A selection mark, drawn with the pen in "not" mode and a clear brush, so
// drawing it a second time erases it. A crosshair is a vertical line through
// the whole overlay at point.x and a horizontal one at point.y.
enum class MarkKind { Rectangle, Ellipse, Polygon, Crosshair };
struct OverlayMark {
    MarkKind kind = MarkKind::Rectangle;
    Rect box;                   // Rectangle, Ellipse
    std::vector<Point> points;  // Polygon, closed
    Point point;                // Crosshair

    friend bool operator==(const OverlayMark&, const OverlayMark&) = default;
};

struct OverlayLabels {
    std::wstring zoom;  // Label9
    int x = 0;          // Label1
    int y = 0;          // Label2
    int width = 0;      // Label5
    int height = 0;     // Label6
};

// What a mouse move (or wheel turn) asks of the window, in this order: draw
// the outline marks, set the labels, move the panel (when a position is
// given), refill the magnifier from the overlay's canvas, draw the crosshair
// marks.
struct OverlayMoveResult {
    std::vector<OverlayMark> outline;
    OverlayLabels labels;
    std::optional<Point> panelPosition;
    Rect magnifierSource;
    std::vector<OverlayMark> crosshair;
};

enum class OverlayAction {
    None,
    Repaint,     // copy the frozen screen over every mark
    Capture,     // hide the panel, repaint, take the capture, then close
    Cancel,      // close without a capture
    MoveCursor,  // move the mouse cursor by cursorDelta
};

struct OverlayCommand {
    OverlayAction action = OverlayAction::None;
    OverlayShape shape = OverlayShape::None;  // Capture
    // Capture: the part of the frozen screen that becomes the result; for an
    // ellipse also its bounding box, for a polygon the vertices' bounding box.
    Rect area;
    std::vector<Point> polygon;  // Capture of a polygon: clicked vertices, then the live point
    Point cursorDelta;           // MoveCursor
};

// Start of a shape command: the overlay state is clean from the last close.
void BeginShape(OverlayState& state, OverlayShape shape);
// Every close resets the selection but keeps the first corner, the move
// offset and the zoom factor.
void CloseOverlay(OverlayState& state);
// Timer1 fires once: the panel appears and the crosshair may be drawn.
void PanelTimerTick(OverlayState& state);

OverlayMoveResult OverlayMouseMove(OverlayState& state, Point cursor, bool shiftHeld, const OverlayMetrics& metrics);
OverlayMoveResult OverlayMouseWheel(OverlayState& state, int delta, Point cursor, bool shiftHeld,
                                    const OverlayMetrics& metrics);
OverlayCommand OverlayMouseDown(OverlayState& state, MouseButton button, Point cursor);
OverlayCommand OverlayKeyDown(OverlayState& state, OverlayKey key);

// Shift while sizing: the side is the larger distance, in the quadrant of the drag.
Point SquareEnd(Point start, Point end);
// Bounding box of points; a single point gives an empty box at it.
Rect PolygonBounds(std::span<const Point> points);
// The corner of the cursor's monitor opposite the cursor; none on its middle lines.
std::optional<Point> PanelPosition(Point cursor, const OverlayMetrics& metrics);
// The screen area shown in the magnifier, centred on the cursor.
Rect MagnifierSource(Point cursor, int zoomFactor, int magnifierWidth, int magnifierHeight);

// The part of the magnifier's source that lies on the screen and where the
// stretch copy puts it in the magnifier; the rest of the magnifier stays black.
struct MagnifierCopy {
    Rect source;
    Rect dest;
};
MagnifierCopy ClipMagnifierCopy(const Rect& source, int screenWidth, int screenHeight, int magnifierWidth,
                                int magnifierHeight);

int WheelZoom(int zoomFactor, int wheelDelta);
std::wstring ZoomText(int zoomFactor);

// The pick spot Image1: an invisible 57 x 57 square that can be dragged and
// double-clicked to copy the screen under it.
struct PickSpot {
    Point position = kPickSpotStart;  // left and top on the overlay
    Point grab;                       // where the last mouse down hit, inside the spot
};
Rect PickSpotRect(const PickSpot& spot);
// Returns true when the click closes the overlay (right button).
bool PickSpotMouseDown(PickSpot& spot, MouseButton button, Point inSpot);
// Drags the spot while the left button is held; returns the position to show.
Point PickSpotMouseMove(PickSpot& spot, Point inSpot, bool leftHeld);
// The part of the frozen screen a double click copies.
Rect PickSpotCopyRect(const PickSpot& spot, int screenWidth, int screenHeight);

}  // namespace hsc
