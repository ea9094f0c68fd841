#pragma once
#include <array>
#include <vector>

#include "image/Geometry.h"

namespace hsc {

// The drawing tools of the editing canvas and the geometry of the object a
// tool draws while it is pending: where its handles are, which part of it is
// under the pointer, how a drag changes it, and which pixels it may touch.
// Rasterising is the window's; everything here is in picture pixels.

enum class DrawTool { Arrow, Line, Box, Ellipse, Pen, Highlight, Blur, Pixelate, Step };
inline constexpr int kDrawToolCount = 9;

// The caption of the tool's button and menu item.
const wchar_t* DrawToolCaption(DrawTool tool);
// Arrow and Line: held by their two ends.
bool IsTwoEnded(DrawTool tool);
// Box, Ellipse, Highlight, Blur, Pixelate: a rectangle with eight handles.
bool IsBoxed(DrawTool tool);

inline constexpr int kMinDrawWidth = 1;
inline constexpr int kMaxDrawWidth = 20;

// Zones of a drawing under the pointer. A boxed tool uses the band zones
// 1..9 of the crop band (telephone keypad; 5 is inside); the ends of a line
// are their own zones.
inline constexpr int kDrawZoneNone = 0;
inline constexpr int kDrawZoneInside = 5;
inline constexpr int kDrawZoneFrom = 10;
inline constexpr int kDrawZoneTo = 11;

struct Drawing {
    DrawTool tool = DrawTool::Box;
    Point from;               // where the drag began: first end or corner
    Point to;                 // where it is now: second end or corner; a step's centre
    std::vector<Point> path;  // Pen: every point the pointer went through
    int width = 4;            // line width in pixels
    int number = 0;           // Step: the number in the circle

    friend bool operator==(const Drawing&, const Drawing&) = default;
};

// A drawing big enough to keep: a boxed tool more than 2 pixels each way, a
// line at least 3 pixels long, a pen with two points, a step always.
bool DrawingPending(const Drawing& drawing);
// The rectangle of a boxed tool (and the span of the ends of the others).
Rect DrawingRect(const Drawing& drawing);
// Every pixel the drawing can change, clipped to the picture.
Rect DrawingBounds(const Drawing& drawing, Size picture);
// The handles shown: the two ends of a line or arrow, the eight of a box;
// none for a pen or a step, which are moved only.
std::vector<Point> DrawingHandles(const Drawing& drawing);
int DrawingHitZone(const Drawing& drawing, Point at);

// A new drawing of the tool begun at a point (a step gets its number).
Drawing StartDrawing(DrawTool tool, Point at, int width, int number);
// One drag step: zone None extends a new drawing to the point (a pen adds it,
// a step follows it), the inside moves the whole drawing by the pointer's
// travel since grab, an end or handle follows the pointer. Points stay on the
// picture; a moved drawing keeps its shape at the edges.
Drawing DragDrawing(const Drawing& drawing, int zone, Point at, Point grab, Size picture);

// Arrow geometry in floating point: the head's tip and its two back corners,
// and where the shaft stops so a thick line does not poke through the tip.
struct PointF {
    double x = 0;
    double y = 0;
};
struct ArrowShape {
    PointF shaftEnd;
    std::array<PointF, 3> head;  // tip, left corner, right corner
};
// The head is 3 widths + 8 pixels long (never longer than the arrow) and as
// wide as it is long.
double ArrowHeadLength(int width);
ArrowShape ArrowGeometry(Point from, Point to, int width);
// The circle of a step: its diameter grows with the width.
int StepDiameter(int width);

}  // namespace hsc
