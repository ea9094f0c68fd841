/*
 * Geometry of editor drawings: tool kinds, the pixels a drawing touches, its grab handles and hit
 * zones, and how a drag changes it. A drawing is its from and to points, plus a path for Pen, a
 * width and a number for Step. StartDrawing begins one, each mouse move passes the zone from
 * DrawingHitZone to DragDrawing for a new copy, and DrawingPending tells whether the result is big
 * enough to keep. Dragged points are clamped to 0..width and 0..height of the picture.
 */
#include "editor/DrawGeometry.h"

#include <algorithm>
#include <cmath>

#include "editor/EditCanvas.h"

namespace hsc {

namespace {

// The upper limits are inclusive, so a point may sit one past the last pixel.
Point Clamp(Point at, Size picture) {
    return {std::clamp(at.x, 0, picture.width), std::clamp(at.y, 0, picture.height)};
}

// The smallest rectangle holding every point of the drawing (right and bottom inclusive).
Rect PointSpan(const Drawing& d) {
    Rect r = RectFromCorners(d.from, d.to);
    for (Point p : d.path) {
        r.left = std::min(r.left, p.x), r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x), r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

Drawing Shifted(const Drawing& d, int dx, int dy) {
    Drawing moved = d;
    auto shift = [&](Point& p) { p = {p.x + dx, p.y + dy}; };
    shift(moved.from);
    shift(moved.to);
    for (Point& p : moved.path) shift(p);
    return moved;
}

double SegmentDistance(Point a, Point b, Point p) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    // t places the nearest point along a to b; a zero-length segment measures from a. For a (0,0),
    // b (10,0), p (15,4), t is 1.5, clamped to 1, giving a distance of about 6.4.
    double t = length2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * vx - p.x, a.y + t * vy - p.y);
}

// A line is grabbed within this distance of its middle line.
double GrabReach(int width) {
    // Width 2 gives max(4, 6) = 6; width 10 gives 8.
    return std::max(width / 2.0 + 3, 6.0);
}

bool Near(Point a, Point b) {
    return std::abs(a.x - b.x) < kHandleReach && std::abs(a.y - b.y) < kHandleReach;
}

}  // namespace

const wchar_t* DrawToolCaption(DrawTool tool) {
    constexpr const wchar_t* kCaptions[kDrawToolCount] = {L"Arrow",     L"Line", L"Box",      L"Ellipse", L"Pen",
                                                          L"Highlight", L"Blur", L"Pixelate", L"Step"};
    // The captions must stay in the order of the DrawTool values.
    return kCaptions[static_cast<int>(tool)];
}

bool IsTwoEnded(DrawTool tool) {
    return tool == DrawTool::Arrow || tool == DrawTool::Line;
}

bool IsBoxed(DrawTool tool) {
    // Boxed means every tool other than Arrow, Line, Pen and Step.
    return !IsTwoEnded(tool) && tool != DrawTool::Pen && tool != DrawTool::Step;
}

bool DrawingPending(const Drawing& d) {
    // A Step is kept as soon as it is placed; the other tools need two pen points, a 3-pixel line,
    // or a box more than 2 pixels each way.
    if (d.tool == DrawTool::Step) return true;
    if (d.tool == DrawTool::Pen) return d.path.size() >= 2;
    if (IsTwoEnded(d.tool)) return std::hypot(d.to.x - d.from.x, d.to.y - d.from.y) >= 3;
    const Rect r = DrawingRect(d);
    return r.Width() > 2 && r.Height() > 2;
}

Rect DrawingRect(const Drawing& d) {
    return RectFromCorners(d.from, d.to);
}

Rect DrawingBounds(const Drawing& d, Size picture) {
    const Rect all{0, 0, picture.width, picture.height};
    // Highlight, Blur and Pixelate change their rectangle's pixels only; an
    // outline is drawn on the rectangle's edge, half of it outside.
    if (IsBoxed(d.tool) && d.tool != DrawTool::Box && d.tool != DrawTool::Ellipse)
        return Intersection(DrawingRect(d), all);
    // A Line of width 4 from (10,10) to (20,10) has reach 4, giving {6, 6, 25, 15}; the extra 1
    // turns the inclusive span into an exclusive right and bottom.
    Rect span = PointSpan(d);
    // Half the pen and a pixel of anti-aliasing either side of the middle line;
    // an arrow's head reaches sideways as far as it is long.
    double reach = d.width / 2.0 + 2;
    // Width 4 gives a head length of 20, so the reach grows from 4 to 12.
    if (d.tool == DrawTool::Arrow) reach = std::max(reach, ArrowHeadLength(d.width) / 2 + 2);
    if (d.tool == DrawTool::Step) reach = StepDiameter(d.width) / 2.0 + 2;
    const int r = static_cast<int>(std::ceil(reach));
    return Intersection({span.left - r, span.top - r, span.right + r + 1, span.bottom + r + 1}, all);
}

std::vector<Point> DrawingHandles(const Drawing& d) {
    if (IsTwoEnded(d.tool)) return {d.from, d.to};
    if (!IsBoxed(d.tool)) return {};
    const Rect r = DrawingRect(d);
    // Handles run in rows: the top corners and middle, then the sides, then the bottom.
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    return {{r.left, r.top},    {mx, r.top},    {r.right, r.top},    {r.left, my},
            {r.right, my},      {r.left, r.bottom}, {mx, r.bottom}, {r.right, r.bottom}};
}

int DrawingHitZone(const Drawing& d, Point at) {
    if (IsBoxed(d.tool)) return HitZone(DrawingRect(d), at);
    if (IsTwoEnded(d.tool)) {
        // The end drawn last wins where both are near.
        if (Near(at, d.to)) return kDrawZoneTo;
        if (Near(at, d.from)) return kDrawZoneFrom;
        return SegmentDistance(d.from, d.to, at) <= GrabReach(d.width) ? kDrawZoneInside : kDrawZoneNone;
    }
    if (d.tool == DrawTool::Step)
        return std::hypot(at.x - d.to.x, at.y - d.to.y) <= StepDiameter(d.width) / 2.0 ? kDrawZoneInside
                                                                                        : kDrawZoneNone;
    // Pen strokes are hit near any of their segments; a single-point path is never hit.
    for (std::size_t i = 1; i < d.path.size(); ++i)
        if (SegmentDistance(d.path[i - 1], d.path[i], at) <= GrabReach(d.width)) return kDrawZoneInside;
    return kDrawZoneNone;
}

Drawing StartDrawing(DrawTool tool, Point at, int width, int number) {
    Drawing d;
    d.tool = tool;
    d.from = d.to = at;
    d.width = std::clamp(width, kMinDrawWidth, kMaxDrawWidth);
    if (tool == DrawTool::Pen) d.path = {at};
    if (tool == DrawTool::Step) d.number = number;
    return d;
}

Drawing DragDrawing(const Drawing& d, int zone, Point at, Point grab, Size picture) {
    const Point to = Clamp(at, picture);
    Drawing next = d;
    // A Step has only one point, so a drag outside it still moves it instead of resizing it.
    if (zone == kDrawZoneInside || (zone == kDrawZoneNone && d.tool == DrawTool::Step)) {
        // The whole drawing moves, stopping where its points reach an edge.
        const Rect span = PointSpan(d);
        // The shift keeps the span inside the picture; a span left of 5 with a move of -8 stops at
        // -5.
        const int dx = std::clamp(at.x - grab.x, -span.left, picture.width - span.right);
        const int dy = std::clamp(at.y - grab.y, -span.top, picture.height - span.bottom);
        return Shifted(d, dx, dy);
    }
    if (zone == kDrawZoneNone) {
        if (d.tool == DrawTool::Pen) {
            // A repeated point is not added, so resting the mouse does not grow the path.
            if (d.path.empty() || d.path.back() != to) next.path.push_back(to);
            next.to = to;
        } else {
            next.to = to;
        }
        return next;
    }
    // Ends are set to the clamped point, and box edges go through DragBand, which gets the raw
    // point and the grab.
    if (zone == kDrawZoneFrom) next.from = to;
    else if (zone == kDrawZoneTo) next.to = to;
    else if (IsBoxed(d.tool)) {
        const Rect r = DragBand(DrawingRect(d), zone, at, grab, picture);
        next.from = {r.left, r.top};
        next.to = {r.right, r.bottom};
    }
    return next;
}

double ArrowHeadLength(int width) {
    return 3.0 * width + 8;
}

ArrowShape ArrowGeometry(Point from, Point to, int width) {
    const double vx = to.x - from.x, vy = to.y - from.y;
    const double length = std::hypot(vx, vy);
    ArrowShape shape;
    const PointF tip{static_cast<double>(to.x), static_cast<double>(to.y)};
    if (length == 0) {
        shape.shaftEnd = tip;
        shape.head = {tip, tip, tip};
        return shape;
    }
    const double ux = vx / length, uy = vy / length;
    // The head never exceeds the arrow: at width 4 it is 20, but only 12 on an arrow 12 long.
    const double headLength = std::min(ArrowHeadLength(width), length);
    const double half = headLength / 2;
    const PointF base{tip.x - ux * headLength, tip.y - uy * headLength};
    // The shaft ends inside the head, half way along it.
    shape.shaftEnd = {tip.x - ux * headLength / 2, tip.y - uy * headLength / 2};
    // The two back corners lie half the head length either side of the base, so the head is as
    // wide as it is long.
    shape.head = {tip, PointF{base.x - uy * half, base.y + ux * half}, PointF{base.x + uy * half, base.y - ux * half}};
    return shape;
}

int StepDiameter(int width) {
    // Width 3, if it lies within the limits, gives a diameter of 28.
    return 4 * std::clamp(width, kMinDrawWidth, kMaxDrawWidth) + 16;
}

}  // namespace hsc
