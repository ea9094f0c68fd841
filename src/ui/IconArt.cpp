/*
 * Draws the program's icons as vector pictures in a 32-unit coordinate space, on a Canvas built
 * for the requested pixel size. Each picture builds Shapes, which are point predicates with a
 * bounding box, combines them with Union, Intersect, Minus and Erode, and paints them in order, so
 * later fills cover earlier ones. Pictures reuse each other and draw moved, scaled or mirrored
 * copies inside With. DrawIcon checks the size, paints one IconId through the Draw switch and
 * returns the resolved pixels. MainImageList gives the pixel size and the ordered icons of each
 * numbered image list.
 */
#include "ui/IconArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "ui/IconRaster.h"

namespace hsc {
namespace {

using namespace icon_raster;

// Palette: one hue family per meaning.
constexpr Tone kBlue{Hex(0x6CB4F4), Hex(0x1F63B8), Hex(0x123F78)};
// Framed takes a whole Tone, or an edge colour plus a paint; other fills pick a Tone's .light,
// .dark or .edge member by name.
constexpr Tone kScreen{Hex(0xB4DEFF), Hex(0x3D8AD6), Hex(0x123F78)};
constexpr Tone kGreen{Hex(0x8AD877), Hex(0x2E8E3B), Hex(0x1B5B25)};
constexpr Tone kRed{Hex(0xFF8474), Hex(0xCB2A1B), Hex(0x7E150B)};
constexpr Tone kOrange{Hex(0xFFD978), Hex(0xEE9A0F), Hex(0x9A5E00)};
constexpr Tone kSlate{Hex(0x6A7A8C), Hex(0x2B3744), Hex(0x161E27)};
constexpr Tone kMetal{Hex(0xEEF2F6), Hex(0x9DAAB7), Hex(0x4E5A67)};
constexpr Tone kPaper{Hex(0xFFFFFF), Hex(0xE4EBF2), Hex(0x6F7F90)};
constexpr Tone kWood{Hex(0xD9A262), Hex(0x9A6128), Hex(0x5C370F)};
constexpr Rgba kWhite = Hex(0xFFFFFF);
constexpr Rgba kInk = Hex(0x27313C);
constexpr Rgba kTextLine = Hex(0xA9B6C4);

// A soft white sheen over the upper part of a shape.
void Gloss(Canvas& c, const Shape& s, double untilY, double strength = 0.45) {
    // Eroding by c.Line() keeps the sheen inside the shape's outline, and the rectangle stops it
    // at untilY. The gradient runs from white at `strength` alpha at the shape's top to alpha 0.05
    // at untilY.
    c.Fill(Intersect(Erode(s, c.Line()), Rect(s.x0, s.y0, s.x1, untilY)),
           Vertical(s.y0, Hex(0xFFFFFF, strength), untilY, Hex(0xFFFFFF, 0.05)));
}

// Grey lines of "text" on a page.
void TextLines(Canvas& c, double x0, double x1, double y0, double step, int count, Rgba color = kTextLine) {
    double t = c.AtLeast(1.3, 1);
    for (int i = 0; i < count; ++i) {
        double y = y0 + i * step;
        // The last line stops at 60% of the width to end a paragraph: x0 = 6 and x1 = 16 give a
        // last line ending at x = 12.
        double end = (i == count - 1) ? x0 + (x1 - x0) * 0.6 : x1;
        c.Fill(c.SnapRect(x0, y, end, y + t), color);
    }
}

// A little landscape picture filling the rectangle.
void Landscape(Canvas& c, double x0, double y0, double x1, double y1) {
    double w = x1 - x0, h = y1 - y0;
    // The sky gradient goes first, and every later part lies over it.
    c.Fill(Rect(x0, y0, x1, y1), Vertical(y0, Hex(0x9ED4FF), y1, Hex(0xDDF1FF)));
    // The circle's radius is 14% of the shorter side, so it stays round in a wide or tall
    // rectangle.
    c.Fill(Circle(x0 + w * 0.72, y0 + h * 0.3, std::min(w, h) * 0.14), Hex(0xFFC61A));
    Shape far = Polygon({{x0, y1}, {x0 + w * 0.45, y0 + h * 0.38}, {x0 + w * 0.8, y1}});
    // Both hills are clipped to the rectangle. The nearer hill is filled after the far one and
    // covers it where they overlap.
    c.Fill(Intersect(far, Rect(x0, y0, x1, y1)), Vertical(y0 + h * 0.38, Hex(0x6BBF59), y1, Hex(0x2E7D32)));
    Shape nearHill = Polygon({{x0 + w * 0.35, y1}, {x0 + w * 0.75, y0 + h * 0.55}, {x1, y0 + h * 0.75}, {x1, y1}});
    c.Fill(Intersect(nearHill, Rect(x0, y0, x1, y1)), Vertical(y0 + h * 0.55, Hex(0x9CD67A), y1, Hex(0x4E9A3A)));
}

// An L-shaped corner mark with its corner at (x, y), arms going along dx, dy.
Shape CornerMark(Canvas& c, double x, double y, double dx, double dy, double len, double thick) {
    // Arm a runs len along x and thick along y from the corner, and arm b the reverse. min and max
    // order each pair, so negative directions (dx or dy = -1) still give x0 < x1 and y0 < y1.
    double ax0 = c.SnapX(std::min(x, x + dx * len)), ax1 = c.SnapX(std::max(x, x + dx * len));
    double ay0 = c.SnapY(std::min(y, y + dy * thick)), ay1 = c.SnapY(std::max(y, y + dy * thick));
    double bx0 = c.SnapX(std::min(x, x + dx * thick)), bx1 = c.SnapX(std::max(x, x + dx * thick));
    double by0 = c.SnapY(std::min(y, y + dy * len)), by1 = c.SnapY(std::max(y, y + dy * len));
    // Snapping can shrink a thin arm below one device pixel. The arm is then widened by Px(1) on
    // the side away from the corner, so its edge stays on the corner.
    if (ay1 - ay0 < c.Px(1)) (dy > 0 ? ay1 : ay0) += (dy > 0 ? 1 : -1) * c.Px(1);
    if (bx1 - bx0 < c.Px(1)) (dx > 0 ? bx1 : bx0) += (dx > 0 ? 1 : -1) * c.Px(1);
    return Union({Rect(ax0, ay0, ax1, ay1), Rect(bx0, by0, bx1, by1)});
}

// A rectangle outline of dashes, `dash` device pixels on and off.
Shape DashedFrame(Canvas& c, double x0, double y0, double x1, double y1, double thick, double dash) {
    // The edges are snapped first, so the dash tests below work on the same values the frame is
    // bounded by.
    x0 = c.SnapX(x0), y0 = c.SnapY(y0), x1 = c.SnapX(x1), y1 = c.SnapY(y1);
    double t = c.AtLeast(thick, 1), period = c.Px(dash) * 2;
    // A position is on in the first half of each period. With dash 2 that is Px(2) on, then Px(2)
    // off, measured from the frame's left or top edge. Adding 1000 periods keeps fmod's argument
    // positive.
    auto on = [period](double v) { return std::fmod(v + 1000 * period, period) < period / 2; };
    return {[=](double x, double y) {
                if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
                // Points within t of the top or bottom are dashed by their distance along x, and
                // points within t of a side by their distance along y. A corner square counts as
                // on when either run is on.
                bool horizontal = y < y0 + t || y >= y1 - t;
                bool vertical = x < x0 + t || x >= x1 - t;
                return (horizontal && on(x - x0)) || (vertical && on(y - y0));
            },
            x0, y0, x1, y1};
}

// A question mark centred at (cx, cy) with the bowl's radius r.
Shape QuestionMark(double cx, double cy, double r, double w) {
    // 405 degrees is 45 past a full turn, so the bowl sweeps 230 degrees from 175. bowlEnd, taken
    // from the same angle, is (cx + 0.707r, cy + 0.707r), where the stroke to the stem starts.
    double a1 = 405;
    Pt bowlEnd{cx + r * std::cos(a1 * kPi / 180), cy + r * std::sin(a1 * kPi / 180)};
    // The stem runs from 1.15r to 1.45r off the centre. The dot sits at 2.35r with radius 0.62w,
    // so it grows with the stroke.
    Pt stemTop{cx, cy + r * 1.15};
    Pt stemBottom{cx, cy + r * 1.45};
    return Union({Arc(cx, cy, r, w, 175, a1), Segment(bowlEnd, stemTop, w), Segment(stemTop, stemBottom, w),
                  Circle(cx, cy + r * 2.35, w * 0.62)});
}

// ---- pictures ----

void DrawMonitor(Canvas& c, bool corners) {
    // The bezel goes first, the screen gradient inside it, then the neck and the foot.
    Shape bezel = c.SnapRect(2, 4, 30, 24, 2);
    c.Framed(bezel, kSlate);
    c.Fill(c.SnapRect(4, 6, 28, 22), Vertical(6, kScreen.light, 22, kScreen.dark));
    c.Fill(Polygon({{13.5, 24}, {18.5, 24}, {19.5, 27.5}, {12.5, 27.5}}),
           Vertical(24, kSlate.dark, 27.5, kSlate.light));
    c.Framed(c.SnapRect(8.5, 27, 23.5, 30, 1), kMetal);
    if (corners) {
        double t = c.AtLeast(1.6, 1);
        // Each mark's dx and dy point away from its corner, into the screen.
        c.Fill(CornerMark(c, 6, 8, 1, 1, 5, t), kWhite);
        c.Fill(CornerMark(c, 26, 8, -1, 1, 5, t), kWhite);
        c.Fill(CornerMark(c, 6, 20, 1, -1, 5, t), kWhite);
        c.Fill(CornerMark(c, 26, 20, -1, -1, 5, t), kWhite);
    }
}

Shape PointerArrow(double x, double y, double s) {
    // The points are in the arrow's own units, with its tip at (0, 0). Each is scaled by s and
    // moved, so the tip lands on (x, y).
    std::vector<Pt> pts{{0, 0}, {0, 15}, {3.6, 11.6}, {6.2, 17.2}, {8.6, 16.1}, {6.0, 10.6}, {10.8, 10.6}};
    for (Pt& p : pts) p = {x + p.x * s, y + p.y * s};
    return Polygon(pts);
}

void DrawWindowFrame(Canvas& c, double x0, double y0, double x1, double y1, double titleH) {
    Shape frame = c.SnapRect(x0, y0, x1, y1, 1.5);
    c.Framed(frame, kBlue.edge, Vertical(y0, kPaper.light, y1, kPaper.dark));
    // The title band is the frame's inside, eroded by one line width, cut at the snapped y0 +
    // titleH, so it does not cover the outline.
    Shape title = Intersect(Erode(frame, c.Line()), Rect(x0, y0, x1, c.SnapY(y0 + titleH)));
    c.Fill(title, Vertical(y0, kBlue.light, y0 + titleH, kBlue.dark));
    // The close button is 55% of the title height and centred in it, 1.5 times as wide as high, 2
    // units in from the right edge: titleH 6 gives bh 3.3 at y0 + 1.35.
    double bh = titleH * 0.55;
    double by = y0 + (titleH - bh) / 2;
    c.Fill(c.SnapRect(x1 - 2 - bh * 1.5, by, x1 - 2, by + bh, 0.5), Hex(0xE8473A));
}

void DrawWindow(Canvas& c) {
    DrawWindowFrame(c, 2, 4, 30, 27, 6);
    TextLines(c, 5.5, 22, 13.5, 4, 3);
    Shape arrow = PointerArrow(17.5, 14, 0.82);
    c.Fill(arrow, kInk);
    // An ink fill followed by the same arrow eroded one device pixel in white leaves a one-pixel
    // ink outline at every size.
    c.Fill(Erode(arrow, c.Px(1)), kWhite);
}

void DrawScroll(Canvas& c) {
    Shape page = c.SnapRect(3, 2, 19, 30, 1);
    c.Framed(page, kPaper.edge, Vertical(2, kPaper.light, 30, kPaper.dark));
    TextLines(c, 6, 16, 6, 4, 6);
    Shape arrow = Union({Rect(22, 3, 27, 19), Polygon({{19, 18}, {30, 18}, {24.5, 29.5}})});
    c.Framed(arrow, kBlue);
}

void DrawShape(Canvas& c) {
    c.Framed(Ellipse(21, 21, 10, 9), kGreen.edge, Radial({18, 17}, 14, kGreen.light, kGreen.dark));
    double x0 = c.SnapX(2), y0 = c.SnapY(2.5), x1 = c.SnapX(20), y1 = c.SnapY(18);
    // The selection gets a translucent fill and a dashed outline over the ellipse, so the ellipse
    // shows through it.
    c.Fill(Rect(x0, y0, x1, y1), Hex(0x3D8AD6, 0.3));
    c.Fill(DashedFrame(c, x0, y0, x1, y1, 1.2, 2), kInk);
    // Handles on the three corners clear of the ellipse.
    double h = c.AtLeast(3.4, 3);
    for (Pt p : {Pt{x0, y0}, Pt{x1, y0}, Pt{x0, y1}}) {
        // Each handle is centred on a snapped corner, with h split evenly on either side.
        Shape handle = c.SnapRect(p.x - h / 2, p.y - h / 2, p.x + h / 2, p.y + h / 2);
        c.Framed(handle, kInk, Solid(kWhite));
    }
}

void DrawVideo(Canvas& c) {
    for (Pt reel : {Pt{8, 7.5}, Pt{16.5, 7}}) {
        // Minus cuts the hub out of each disc, leaving a ring the background shows through.
        Shape r = Minus(Circle(reel.x, reel.y, 4.3), Circle(reel.x, reel.y, 1.2));
        c.Framed(r, kSlate);
    }
    Shape body = c.SnapRect(2, 11, 22, 26, 2);
    c.Framed(body, kSlate);
    Gloss(c, body, 17);
    // The lens starts at x = 21, inside the body's right edge at 22, and is drawn after the body
    // so it overlaps it.
    Shape lens = Polygon({{21, 16}, {30, 11.5}, {30, 25.5}, {21, 21}});
    c.Framed(lens, kSlate);
    c.Framed(Circle(6.5, 15.5, 2), kRed);
}

void DrawAudio(Canvas& c) {
    Shape head = RoundRect(11, 2, 21, 19, 5);
    c.Framed(head, kMetal.edge, Linear({11, 0}, kMetal.light, {21, 0}, kMetal.dark));
    double t = c.AtLeast(1.0, 1);
    for (double y : {7.0, 10.0, 13.0})
        c.Fill(Intersect(Erode(head, c.Line()), c.SnapRect(11, y, 21, y + t)), Hex(0x5B6775, 0.8));
    double w = c.AtLeast(2.2, 1.4);
    // The arc under the head and the post below it share kSlate.light and read as one stand. The
    // base is framed last.
    c.Fill(Arc(16, 12.5, 8.5, w, 0, 180), kSlate.light);
    c.Fill(c.SnapRect(15, 21, 17, 27.5), kSlate.light);
    c.Framed(c.SnapRect(9.5, 27, 22.5, 30, 1.2), kSlate);
}

void DrawPencil(Canvas& c, Pt tip, double angleDeg, double length) {
    // The pencil is built lying along +x with its point at the origin, then rotated by angleDeg
    // and moved to tip. Callers give only the point, the angle and the overall length.
    With(c, RotateAbout(angleDeg, {0, 0}).Then(Translate(tip.x, tip.y)), [&] {
        double h = 2.3;
        Shape body = Rect(4.5, -h, length - 3, h);
        // The body and cone are filled in the edge colour first, so the eroded fills that follow
        // leave that colour as their outline. The lead and the eraser go last, over the ends.
        c.Framed(Union({body, Polygon({{0, 0}, {4.6, -h}, {4.6, h}})}), kOrange.edge, Solid(kOrange.edge));
        c.Fill(Erode(body, c.Line()), Linear({0, -h}, kOrange.light, {0, h}, kOrange.dark));
        c.Fill(Erode(Polygon({{0, 0}, {4.6, -h}, {4.6, h}}), c.Line() * 0.7), Hex(0xF3D2A2));
        c.Fill(Polygon({{0, 0}, {1.8, -0.9}, {1.8, 0.9}}), kInk);
        c.Framed(Rect(length - 3, -h, length, h), Hex(0x8A3B46), Solid(Hex(0xF08A9A)));
    });
}

void DrawTools(Canvas& c) {
    Shape frame = c.SnapRect(2, 5, 25, 26, 1.5);
    c.Framed(frame, kPaper.edge, Solid(kWhite));
    // The landscape sits 2 units inside the frame, and the pencil is drawn last, across its lower
    // edge.
    Landscape(c, c.SnapX(4), c.SnapY(7), c.SnapX(23), c.SnapY(24));
    DrawPencil(c, {15.5, 28.5}, -55, 19);
}

// A gear with `teeth` teeth; `shrink` draws the inner face inside the edge.
Shape Gear(Pt ctr, double body, double outer, double hole, int teeth, double shrink) {
    // The predicate works in polar form around ctr: nothing inside hole + shrink, everything out
    // to body - shrink, nothing beyond outer - shrink, and only the teeth in the ring between.
    return {[=](double x, double y) {
                double dx = x - ctr.x, dy = y - ctr.y;
                double r = std::sqrt(dx * dx + dy * dy);
                if (r < hole + shrink) return false;
                if (r <= body - shrink) return true;
                if (r > outer - shrink) return false;
                double sector = 360.0 / teeth;
                // The angle is shifted by 90 degrees and by half a sector, so off is the angle
                // from the nearest tooth centre. For 8 teeth (45-degree sectors), a point with dx
                // = 0 and dy < 0 gets a = 22.5 and off = 0. Adding 3600 sectors keeps fmod's
                // argument positive.
                double a = std::atan2(dy, dx) * 180 / kPi + 90 + sector / 2;
                double off = std::fmod(a + 3600 * sector, sector) - sector / 2;
                // The half-width is 27% of a sector at the body radius and narrows by 1.6 degrees
                // per unit outward: with 8 teeth, 12.15 degrees at r = 10 and 5.75 at r = 14.
                // Working in arc length lets shrink take the same distance off the tooth sides as
                // off the radii.
                double halfWidthAtR = (sector * 0.27) - (r - body) * 1.6;  // tapered teeth
                double arcHalf = halfWidthAtR * kPi / 180 * r - shrink;
                return std::abs(off) * kPi / 180 * r <= arcHalf;
            },
            ctr.x - outer, ctr.y - outer, ctr.x + outer, ctr.y + outer};
}

void DrawOptions(Canvas& c) {
    Pt ctr{16, 16};
    // The gear is filled twice: whole in the edge colour, then shrunk by one line width in the
    // gradient. That leaves an outline of that width around the body, the teeth and the hole.
    c.Fill(Gear(ctr, 10, 14, 4.2, 8, 0), kSlate.edge);
    c.Fill(Gear(ctr, 10, 14, 4.2, 8, c.Line()), Vertical(2, Hex(0xC9D6E3), 30, Hex(0x677B8F)));
    // A translucent white ring between radius 5 and 7 surrounds the hole.
    c.Fill(Minus(Circle(16, 16, 7), Circle(16, 16, 5)), Hex(0xFFFFFF, 0.35));
}

void DrawProducts(Canvas& c) {
    Rgba edge = Hex(0x6E4510);
    // The three faces meet at (16, 16). Their union, filled in the edge colour, gives the outline,
    // and each face is then filled inside the eroded union.
    Shape top = Polygon({{16, 3}, {29.5, 9.5}, {16, 16}, {2.5, 9.5}});
    Shape left = Polygon({{2.5, 9.5}, {16, 16}, {16, 30}, {2.5, 23.5}});
    Shape right = Polygon({{16, 16}, {29.5, 9.5}, {29.5, 23.5}, {16, 30}});
    Shape box = Union({top, left, right});
    c.Fill(box, edge);
    Shape inner = Erode(box, c.Line());
    c.Fill(Intersect(inner, left), Vertical(10, Hex(0xF0BA62), 30, Hex(0xD18F2C)));
    c.Fill(Intersect(inner, right), Vertical(10, Hex(0xD79A3E), 30, Hex(0xA86C17)));
    c.Fill(Intersect(inner, top), Hex(0xFAD891));
    double t = c.AtLeast(2.6, 1.5);
    Rgba tape = Hex(0xFFF3D6, 0.95);
    // Each tape bar is clipped to its own face and to the inside, so it stops at the folds and the
    // outline.
    c.Fill(Intersect(inner, Intersect(top, Bar({9.25, 6.25}, {22.75, 12.75}, t))), tape);
    c.Fill(Intersect(inner, Intersect(right, Bar({22.75, 12.5}, {22.75, 27}, t))), tape);
    double lw = c.Line();
    // The three fold lines go last, over the face fills and the tape.
    c.Fill(Segment({16, 16}, {16, 30}, lw), edge);
    c.Fill(Segment({2.5, 9.5}, {16, 16}, lw), edge);
    c.Fill(Segment({16, 16}, {29.5, 9.5}, lw), edge);
}

void DrawRoundButton(Canvas& c, const Tone& tone) {
    Shape disc = Circle(16, 16, 14);
    c.Framed(disc, tone.edge, Radial({13, 10}, 20, tone.light, tone.dark));
    // The highlight is an ellipse over the upper disc, clipped to the disc's inside, fading from
    // 55% white to clear by y = 15.5.
    c.Fill(Intersect(Erode(disc, c.Line()), Ellipse(16, 9, 10, 6.5)),
           Vertical(2.5, Hex(0xFFFFFF, 0.55), 15.5, Hex(0xFFFFFF, 0.0)));
}

void DrawExit(Canvas& c) {
    DrawRoundButton(c, kRed);
    double w = c.AtLeast(2.8, 1.6);
    // The arc sweeps 300 degrees, from 300 to 600, leaving a gap from 240 to 300 for the bar at x
    // = 16 above the arc's centre (y 7.5 to 15.5, centre at 17).
    c.Fill(Union({Arc(16, 17, 7, w, 300, 600), Segment({16, 7.5}, {16, 15.5}, w)}), kWhite);
}

void DrawShowMainWindow(Canvas& c) {
    DrawWindowFrame(c, 1.5, 6, 30.5, 26, 5);
    // Three panels, 8.5 units apart and one per tone, stand in the window body below its 5-unit
    // title bar.
    const Tone* tones[] = {&kBlue, &kGreen, &kOrange};
    for (int i = 0; i < 3; ++i) {
        double x = 4.5 + i * 8.5;
        c.Framed(c.SnapRect(x, 13.5, x + 6.5, 22.5, 1), *tones[i]);
    }
}

void DrawCamera(Canvas& c) {
    Shape hump = Polygon({{10, 11}, {12.5, 6.5}, {19.5, 6.5}, {22, 11}});
    Shape body = RoundRect(3, 10, 29, 27, 3);
    Shape whole = Union({hump, body});
    // The hump and body are filled together in the edge colour and then eroded, so they share one
    // outline with no seam between them.
    c.Fill(whole, kSlate.edge);
    c.Fill(Erode(whole, c.Line()), Vertical(6.5, Hex(0x5E6B79), 27, Hex(0x262E37)));
    c.Fill(RoundRect(22.5, 7.5, 26.5, 10.5, 1), kRed.dark);
    c.Fill(RoundRect(5.5, 12.5, 9, 14.8, 0.8), Hex(0xE6EEF5));
    // The lens is concentric circles, each over the last: a ring at radius 7.5, a dark disc at
    // 5.6, the glass at 4.6, then a small glint off centre.
    c.Fill(Circle(16, 18.5, 7.5), Vertical(11, Hex(0xE3E9EF), 26, Hex(0x7D8995)));
    c.Fill(Circle(16, 18.5, 5.6), Hex(0x0E1A28));
    c.Fill(Circle(16, 18.5, 4.6), Radial({14.5, 17}, 6.5, Hex(0x8FD0FF), Hex(0x0B3D7A)));
    c.Fill(Circle(14.2, 16.6, 1.4), Hex(0xFFFFFF, 0.85));
}

void DrawApp(Canvas& c) {
    double t = c.AtLeast(2.4, 1.5);
    Rgba mark = Hex(0xFF9F1C);
    // The marks sit half a unit in from each corner of the 32-unit square, with arms reaching 8
    // units inward.
    c.Fill(CornerMark(c, 0.5, 0.5, 1, 1, 8, t), mark);
    c.Fill(CornerMark(c, 31.5, 0.5, -1, 1, 8, t), mark);
    c.Fill(CornerMark(c, 0.5, 31.5, 1, -1, 8, t), mark);
    c.Fill(CornerMark(c, 31.5, 31.5, -1, -1, 8, t), mark);
    DrawCamera(c);
}

void DrawAppRecording(Canvas& c) {
    DrawApp(c);
    // A white disc of radius 7 goes under the red dot of radius 5.8, leaving a 1.2-unit white rim
    // against the camera.
    c.Fill(Circle(24.5, 24.5, 7), kWhite);
    c.Framed(Circle(24.5, 24.5, 5.8), kRed.edge, Radial({23, 23}, 7, kRed.light, kRed.dark));
}

void DrawHelp(Canvas& c) {
    DrawRoundButton(c, kBlue);
    c.Fill(QuestionMark(16, 11.5, 4.6, c.AtLeast(3.0, 1.6)), kWhite);
}

void DrawAsk(Canvas& c) {
    // The tail polygon overlaps the rounded body, so one Framed call outlines both as a single
    // shape.
    Shape bubble = Union({RoundRect(2, 3, 30, 23, 6), Polygon({{7, 20}, {6.5, 29.5}, {15, 21}})});
    c.Framed(bubble, kBlue.edge, Vertical(3, Hex(0xFFFFFF), 28, Hex(0xD4E7FA)));
    c.Fill(QuestionMark(16, 9.2, 3.4, c.AtLeast(2.5, 1.4)), kBlue.dark);
}

void DrawSave(Canvas& c) {
    Shape disk = Polygon({{3, 3}, {25, 3}, {29, 7}, {29, 29}, {3, 29}});
    c.Framed(disk, kBlue);
    c.Fill(c.SnapRect(9, 3.5, 22, 12), Vertical(3, kMetal.light, 12, kMetal.dark));
    c.Fill(c.SnapRect(17, 5, 20, 10.5), kBlue.dark);
    Shape label = c.SnapRect(7, 16, 25, 28.5, 1);
    c.Fill(label, Vertical(16, kWhite, 29, Hex(0xE6EEF6)));
    TextLines(c, 9.5, 22.5, 19.5, 4, 2, Hex(0x8FA6BE));
}

void DrawPrint(Canvas& c) {
    // The paper top goes first, so the printer body covers its lower part. The slot is filled
    // next, and the output sheet is drawn last over it.
    c.Framed(c.SnapRect(8.5, 2.5, 23.5, 13), kPaper.edge, Solid(kWhite));
    Shape body = c.SnapRect(2, 11, 30, 24, 2);
    c.Framed(body, kMetal);
    c.Fill(c.SnapRect(7, 18.5, 25, 20.5), kSlate.dark);
    c.Fill(Circle(26, 14.5, 1), Hex(0x39C43B));
    Shape sheet = Polygon({{8.5, 19.5}, {23.5, 19.5}, {24.5, 29.5}, {7.5, 29.5}});
    c.Framed(sheet, kPaper.edge, Solid(kWhite));
    TextLines(c, 10.5, 21.5, 23, 3, 2);
}

void DrawClipboard(Canvas& c) {
    c.Framed(c.SnapRect(4.5, 4, 27.5, 30.5, 2), kWood);
    c.Framed(c.SnapRect(7.5, 8, 24.5, 28), kPaper.edge, Solid(kWhite));
    TextLines(c, 10, 22, 13, 3.5, 4);
    // The clip is two rounded rectangles joined, with the smaller one above forming the tab.
    Shape clip = Union({RoundRect(10.5, 3, 21.5, 9, 1.5), RoundRect(13, 1, 19, 5, 1.5)});
    c.Framed(clip, kMetal);
}

void DrawMail(Canvas& c) {
    Shape env = c.SnapRect(2, 7, 30, 26, 1.5);
    c.Framed(env, kBlue.edge, Vertical(7, Hex(0xFFFFFF), 26, Hex(0xDCE9F6)));
    double lw = c.AtLeast(1.4, 1);
    Shape inner = Erode(env, c.Line());
    c.Fill(Intersect(inner, Union({Segment({2, 25}, {13, 16}, lw), Segment({30, 25}, {19, 16}, lw)})), Hex(0x9DB6CF));
    c.Fill(Intersect(inner, Polygon({{2, 7}, {30, 7}, {16, 18.5}})), Vertical(7, Hex(0xEAF3FC), 18, Hex(0xC9DDF2)));
    c.Fill(Intersect(inner, Union({Segment({2.5, 7.5}, {16, 18.5}, lw), Segment({29.5, 7.5}, {16, 18.5}, lw)})),
           kBlue.edge);
}

void DrawEditor(Canvas& c) {
    // Minus cuts the thumb hole out of the palette, so the background shows there.
    Shape palette = Minus(Ellipse(14.5, 17.5, 13, 11), Circle(10, 23.5, 2.6));
    c.Framed(palette, kWood.edge, Vertical(6, Hex(0xF8E2B8), 29, Hex(0xDDB676)));
    struct Dot {
        Pt p;
        std::uint32_t rgb;
    };
    for (Dot d : {Dot{{7.5, 15}, 0xE53935}, Dot{{12.5, 10.5}, 0xFDD835}, Dot{{19, 10.5}, 0x43A047},
                  Dot{{22.5, 16}, 0x1E88E5}}) {
        c.Fill(Circle(d.p.x, d.p.y, 2.5), Hex(d.rgb));
    }
    // The brush is built along +x from the origin (handle, ferrule, tip), then turned 125 degrees
    // and moved to (30, 2.5) to lie across the palette.
    With(c, RotateAbout(125, {0, 0}).Then(Translate(30, 2.5)), [&] {
        c.Framed(Rect(0, -1.3, 11, 1.3), kWood);
        c.Framed(Rect(11, -1.8, 13.5, 1.8), kMetal);
        c.Framed(Polygon({{13.5, -1.9}, {17, -1.4}, {19.5, 0}, {17, 1.4}, {13.5, 1.9}}), kInk, Solid(Hex(0x4A2F1A)));
    });
}

void DrawClock(Canvas& c) {
    Shape rim = Circle(16, 16, 14);
    c.Framed(rim, kBlue);
    Shape face = Circle(16, 16, 11);
    c.Framed(face, kBlue.edge, Vertical(5, kWhite, 27, Hex(0xE3ECF5)));
    double t = c.AtLeast(1.4, 1);
    // Four ticks at 0, 90, 180 and 270 degrees run from radius 8.2 to 9.6, inside the face's
    // radius of 11.
    for (int i = 0; i < 4; ++i) {
        double a = i * 90 * kPi / 180;
        c.Fill(Segment({16 + 8.2 * std::cos(a), 16 + 8.2 * std::sin(a)},
                       {16 + 9.6 * std::cos(a), 16 + 9.6 * std::sin(a)}, t),
               kSlate.light);
    }
    // The hands go after the ticks, and the centre cap goes over their joint.
    c.Fill(Segment({16, 16}, {16, 8.5}, c.AtLeast(2.2, 1.3)), kInk);
    c.Fill(Segment({16, 16}, {21.5, 19}, c.AtLeast(1.8, 1.2)), kInk);
    c.Fill(Circle(16, 16, 1.6), kRed.dark);
}

void DrawFolder(Canvas& c) {
    Shape back = Polygon({{2, 6}, {11, 6}, {13.5, 8.5}, {30, 8.5}, {30, 27}, {2, 27}});
    c.Framed(back, kOrange.edge, Vertical(6, Hex(0xF2B63E), 27, Hex(0xCF8600)));
    // A white sheet is drawn between the back and the front flap, so the flap covers its lower
    // part.
    c.Fill(c.SnapRect(4.5, 10.5, 27.5, 16), kWhite);
    Shape front = Polygon({{2, 13}, {30, 13}, {30, 27}, {2, 27}});
    c.Framed(front, kOrange);
}

void DrawTemp(Canvas& c) {
    DrawFolder(c);
    // The clock is scaled to 55% and moved by 14.5, so its centre (16, 16) goes to (23.3, 23.3)
    // and its rim radius 14 becomes 7.7, at the folder's lower right.
    With(c, ScaleAbout(0.55, 0.55, {0, 0}).Then(Translate(14.5, 14.5)), [&] { DrawClock(c); });
}

void DrawTrash(Canvas& c) {
    c.Framed(Polygon({{7, 10}, {25, 10}, {23.5, 29.5}, {8.5, 29.5}}), kMetal);
    double t = c.AtLeast(1.3, 1);
    // Each bar leans by 5% of its distance from x = 16: x = 12 ends at 11.8 and x = 20 at 20.2.
    for (double x : {12.0, 16.0, 20.0}) c.Fill(Bar({x, 13}, {x + (x - 16) * 0.05, 26.5}, t), Hex(0x6E7B89));
    c.Framed(RoundRect(12.5, 2.5, 19.5, 7, 1.5), kMetal);
    c.Framed(c.SnapRect(4.5, 5.5, 27.5, 10, 1), kMetal);
}

void DrawCross(Canvas& c, double inset, double width) {
    // The strokes run from inset to 32 - inset on both axes, so inset 7 gives strokes from (7, 7)
    // to (25, 25).
    double a = inset, b = 32 - inset;
    Shape cross = Union({Segment({a, a}, {b, b}, width), Segment({b, a}, {a, b}, width)});
    c.Framed(cross, kRed.edge, Vertical(a, kRed.light, b, kRed.dark));
}

void DrawDeleteAll(Canvas& c) {
    DrawTrash(c);
    // Scaled by half and moved by 16, the white disc of radius 15 becomes radius 7.5 at (24, 24)
    // and clears a spot over the can for the cross.
    With(c, ScaleAbout(0.5, 0.5, {0, 0}).Then(Translate(16, 16)), [&] {
        c.Fill(Circle(16, 16, 15), kWhite);
        DrawCross(c, 7, 7);
    });
}

void DrawRecord(Canvas& c) {
    Shape disc = Circle(16, 16, 12);
    c.Framed(disc, kRed.edge, Radial({13, 11}, 16, kRed.light, kRed.dark));
    // The highlight ellipse over the upper disc is clipped to its inside and fades from 60% white
    // to clear.
    c.Fill(Intersect(Erode(disc, c.Line()), Ellipse(16, 10.5, 8, 5)),
           Vertical(5, Hex(0xFFFFFF, 0.6), 15, Hex(0xFFFFFF, 0)));
}

void DrawStop(Canvas& c) {
    Shape sq = c.SnapRect(6, 6, 26, 26, 3);
    c.Framed(sq, kSlate);
    Gloss(c, sq, 15);
}

void DrawPause(Canvas& c) {
    // Both bars go through one Framed call as a union.
    c.Framed(Union({c.SnapRect(8, 6, 14, 26, 1.5), c.SnapRect(18, 6, 24, 26, 1.5)}), kSlate);
}

void DrawPlay(Canvas& c) {
    Shape tri = Polygon({{8, 4.5}, {28, 16}, {8, 27.5}});
    c.Framed(tri, kGreen);
}

// A circular arrow running clockwise from a0 to a1, head at a1.
Shape CircularArrow(Pt ctr, double r, double w, double a0, double a1, double head) {
    // end is the point at angle a1, and dir = a1 + 90 is the tangent there. The head's tip is
    // pushed 0.9 × head along that tangent, so the head reaches past the arc's end.
    double rad = a1 * kPi / 180;
    Pt end{ctr.x + r * std::cos(rad), ctr.y + r * std::sin(rad)};
    double dir = a1 + 90;  // tangent, clockwise
    Pt tip{end.x + std::cos(dir * kPi / 180) * head * 0.9, end.y + std::sin(dir * kPi / 180) * head * 0.9};
    // The arc stops 4 degrees short of a1, so its end sits under the head instead of past it.
    return Union({Arc(ctr.x, ctr.y, r, w, a0, a1 - 4, false), ArrowHead(tip, dir, head * 1.5, head)});
}

void DrawRestart(Canvas& c) {
    // 315 to 585 is a 270-degree sweep, leaving one quarter of the circle open.
    Shape arrow = CircularArrow({16, 17}, 10, c.AtLeast(4, 2.2), 315, 585, 6.5);
    c.Framed(arrow, kGreen);
}

// Redo: an arrow over the top, left to right, its head turned down. Undo the same, the other way.
void DrawRedo(Canvas& c) {
    // 175 to 350 sweeps 175 degrees around a centre lowered to y = 19.
    Shape arrow = CircularArrow({16, 19}, 10, c.AtLeast(3.6, 2), 175, 350, 6.5);
    c.Framed(arrow, kBlue);
}

void DrawUndo(Canvas& c) {
    // Mirroring x about 16 turns the Redo arrow around. RotateLeft is made from RotateRight the
    // same way.
    With(c, ScaleAbout(-1, 1, {16, 16}), [&] { DrawRedo(c); });
}

void DrawFullScreenRegion(Canvas& c) {
    // An arrow into the corner (2, 2) is drawn four times, turned 0, 90, 180 and 270 degrees about
    // the centre, around a dashed square.
    c.Fill(DashedFrame(c, 9, 9, 23, 23, 1.2, 2), kSlate.light);
    for (int i = 0; i < 4; ++i) {
        With(c, RotateAbout(90.0 * i, {16, 16}), [&] {
            Shape arrow = Union({Bar({13, 13}, {7, 7}, c.AtLeast(3, 1.6)), Polygon({{2, 2}, {12.5, 2}, {2, 12.5}})});
            c.Framed(arrow, kBlue.edge, Solid(Hex(0x3F8BDB)));
        });
    }
}

void DrawVolume(Canvas& c) {
    // Two arcs of the same width, at radii 6 and 11.5 from the speaker's front, make the waves.
    Shape speaker = Polygon({{3, 11.5}, {9, 11.5}, {16, 5}, {16, 27}, {9, 20.5}, {3, 20.5}});
    c.Framed(speaker, kSlate);
    double w = c.AtLeast(2.4, 1.4);
    c.Fill(Arc(16, 16, 6, w, -45, 45), kBlue.dark);
    c.Fill(Arc(16, 16, 11.5, w, -50, 50), kBlue.dark);
}

void DrawViews(Canvas& c) {
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so i = 3 puts a tile at (17.5, 17.5).
        double x = (i % 2) ? 17.5 : 3, y = (i / 2) ? 17.5 : 3;
        c.Framed(c.SnapRect(x, y, x + 11.5, y + 11.5), kPaper.edge, Solid(kWhite));
        Landscape(c, c.SnapX(x + 1.5), c.SnapY(y + 1.5), c.SnapX(x + 10), c.SnapY(y + 10));
    }
}

void DrawMove(Canvas& c) {
    double w = c.AtLeast(3.2, 2);
    // The bars are snapped and centred on 16, and each ArrowHead tip lies 14 units out at 0, 90,
    // 180 and 270 degrees. All parts go into one union, so one outline covers the whole shape.
    std::vector<Shape> parts{c.SnapRect(6, 16 - w / 2, 26, 16 + w / 2), c.SnapRect(16 - w / 2, 6, 16 + w / 2, 26)};
    for (int i = 0; i < 4; ++i) {
        double a = i * 90.0;
        Pt tip{16 + 14 * std::cos(a * kPi / 180), 16 + 14 * std::sin(a * kPi / 180)};
        parts.push_back(ArrowHead(tip, a, 7, 5.5));
    }
    c.Framed(Union(std::move(parts)), kBlue);
}

void DrawCrop(Canvas& c) {
    double t = c.AtLeast(3.2, 2);
    Shape first = Union({c.SnapRect(8, 2, 8 + t, 24), c.SnapRect(8, 24 - t, 30, 24)});
    Shape second = Union({c.SnapRect(2, 8, 24, 8 + t), c.SnapRect(24 - t, 8, 24, 30)});
    // The slate piece is framed first, so the blue one overlaps it where they cross.
    c.Framed(second, kSlate);
    c.Framed(first, kBlue);
}

void DrawText(Canvas& c) {
    double w = c.AtLeast(4.2, 2.2);
    // The two legs meet at (16, 3), the crossbar is 75% of their width, and a small rectangle
    // squares off the apex.
    Shape letter = Union({Bar({6, 29}, {16, 3}, w), Bar({26, 29}, {16, 3}, w), Bar({10, 20.5}, {22, 20.5}, w * 0.75),
                          Rect(13.5, 2, 18.5, 6)});
    c.Framed(letter, kBlue);
}

void DrawResize(Canvas& c) {
    c.Fill(DashedFrame(c, 2, 2, 30, 30, 1.2, 2), kSlate.light);
    c.Framed(c.SnapRect(2, 16, 16, 30), kBlue);
    // The blue square fills the lower-left quarter of the dashed frame, and the arrow runs from it
    // toward the top-right corner.
    Shape arrow = Union({Bar({12, 20}, {24, 8}, c.AtLeast(2.6, 1.4)), Polygon({{28.5, 3.5}, {28.5, 14}, {18, 3.5}})});
    c.Framed(arrow, kGreen);
}

void DrawRotateRight(Canvas& c) {
    c.Framed(c.SnapRect(9, 15, 23, 29.5), kPaper.edge, Solid(kWhite));
    Landscape(c, c.SnapX(10.5), c.SnapY(16.5), c.SnapX(21.5), c.SnapY(28));
    // The arrow arcs 130 degrees, from 195 to 325, above the picture.
    Shape arrow = CircularArrow({16, 17}, 12, c.AtLeast(3.2, 1.8), 195, 325, 5.2);
    c.Framed(arrow, kBlue);
}

void DrawRotateLeft(Canvas& c) {
    With(c, ScaleAbout(-1, 1, {16, 16}), [&] { DrawRotateRight(c); });
}


// The drawing tools: what each leaves on a picture, in the marker red.
void DrawToolArrow(Canvas& c) {
    c.Framed(Union({Bar({5, 27}, {20, 12}, c.AtLeast(5, 3)), ArrowHead({28.5, 3.5}, -45, 15, 9)}), kRed);
}

void DrawToolBox(Canvas& c) {
    const double t = c.AtLeast(3.6, 2);
    Shape outer = c.SnapRect(3, 6, 29, 26);
    // Subtracting the rectangle eroded by t leaves a ring of width t.
    c.Framed(Minus(outer, Erode(outer, t)), kRed);
}

void DrawToolEllipse(Canvas& c) {
    const double t = c.AtLeast(3.6, 2);
    Shape outer = Ellipse(16, 16, 13.5, 10.5);
    // The ring is the ellipse minus one with both radii reduced by t.
    c.Framed(Minus(outer, Ellipse(16, 16, 13.5 - t, 10.5 - t)), kRed);
}

void DrawToolPen(Canvas& c) {
    const double w = c.AtLeast(3, 1.8);
    // The two arcs are drawn before the pencil, which lies over their end.
    c.Fill(Union({Arc(10, 22, 6, w, 100, 300), Arc(20, 22, 4.5, w, 150, 390)}), kRed.dark);
    DrawPencil(c, {17, 15}, -45, 18);
}

void DrawToolHighlight(Canvas& c) {
    Shape page = c.SnapRect(3, 3, 29, 29, 1);
    c.Framed(page, kPaper.edge, Solid(kWhite));
    TextLines(c, 6, 26, 8, 6, 4, kInk);
    // The text lines sit at y = 8, 14, 20 and 26, so the translucent band from 12 to 19 covers the
    // second one and lets it show through.
    c.Fill(Intersect(Erode(page, c.Line()), c.SnapRect(3, 12, 29, 19)), Hex(0xFFE600, 0.6));
}

// A disc whose edge fades out.
void DrawToolBlur(Canvas& c) {
    // The outer disc's radial paint runs from 90% alpha at the centre to clear at radius 14. The
    // solid core is drawn over it.
    c.Fill(Circle(16, 16, 14), Radial({16, 16}, 14, Hex(0x1F63B8, 0.9), Hex(0x1F63B8, 0)));
    c.Fill(Circle(16, 16, 8), Radial({16, 16}, 8, kBlue.light, kBlue.dark));
}

void DrawToolPixelate(Canvas& c) {
    const Rgba shades[] = {kBlue.light, kBlue.dark, kSlate.light, kScreen.light};
    // The squares are 6 units wide on a 4-by-4 grid from 4 to 28. The shade index mixes row and
    // column: row 0, column 0 gives 0, and row 1, column 2 gives (3 + 10 + 2) % 4 = 3.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            c.Fill(c.SnapRect(4 + 6 * column, 4 + 6 * row, 10 + 6 * column, 10 + 6 * row),
                   shades[(row * 3 + column * 5 + row * column) % 4]);
}

void DrawToolStep(Canvas& c) {
    c.Framed(Circle(16, 16, 13.5), kRed);
    const double w = c.AtLeast(3.4, 2);
    // An upright stroke and a short diagonal from its top form a white digit 1 on the red disc.
    c.Fill(Union({Bar({16, 8.5}, {16, 23.5}, w), Bar({16, 8.5}, {12, 12}, w)}), kWhite);
}

// Flip exchanges left and right: a solid and a hollow triangle either side of
// a dashed axis. Mirror is the same turned a quarter.
void DrawFlip(Canvas& c) {
    c.Framed(Polygon({{13.5, 5}, {13.5, 27}, {1.5, 16}}), kBlue);
    c.Framed(Polygon({{18.5, 5}, {18.5, 27}, {30.5, 16}}), kBlue.edge, Solid(Hex(0xE3EEF9)));
    // The axis is t wide at the snapped x = 16 - t/2 and dashed along y with a period of 4 units,
    // on while fmod(py + 100, 4) < 2.2. The +100 keeps fmod's argument positive.
    double t = c.AtLeast(c.Line(), 1);
    double x = c.SnapX(16 - t / 2);
    c.Fill(
        {[=](double px, double py) { return px >= x && px < x + t && std::fmod(py + 100, 4) < 2.2; }, x, 1, x + t, 31},
        kSlate.dark);
}

void DrawMirror(Canvas& c) {
    // Turning Flip by 90 degrees about the centre gives Mirror.
    With(c, RotateAbout(90, {16, 16}), [&] { DrawFlip(c); });
}

void DrawInvert(Canvas& c) {
    Shape disc = Circle(16, 16, 13);
    c.Fill(disc, kInk);
    Shape inner = Erode(disc, c.Line());
    c.Fill(inner, kWhite);
    // The disc's left half, inside the outline, is filled dark over the white, leaving the right
    // half white.
    c.Fill(Intersect(inner, Rect(2, 2, 16, 30)), Vertical(3, Hex(0x3A4653), 29, Hex(0x141A21)));
}

// Three light circles that add up where they overlap, white in the middle.
void DrawColor(Canvas& c) {
    struct Light {
        Pt p;
        Rgba color;
    };
    const Light lights[] = {{{11.5, 12}, Hex(0xF0463C)}, {{20.5, 12}, Hex(0x46C050)}, {{16, 20}, Hex(0x3C8CF5)}};
    const double r = 9;
    std::vector<Shape> discs;
    for (const Light& l : lights) discs.push_back(Circle(l.p.x, l.p.y, r));
    // The union is filled in kSlate.light first, giving all three discs one outline before their
    // insides are painted.
    Shape all = Union(discs);
    c.Fill(all, kSlate.light);
    // Each point sums the channels of every light whose disc holds it, clamped at 1.0. In the
    // three-way overlap every channel's sum passes 1, so the point comes out white. A point in one
    // disc keeps that light's colour.
    c.Fill(Erode(all, c.Line()), [&](double x, double y) {
        Rgba sum{0, 0, 0, 1};
        for (const Light& l : lights) {
            if (std::hypot(x - l.p.x, y - l.p.y) > r) continue;
            sum.r += l.color.r, sum.g += l.color.g, sum.b += l.color.b;
        }
        return Rgba{std::min(sum.r, 1.0), std::min(sum.g, 1.0), std::min(sum.b, 1.0), 1};
    });
    // A half-white circle of line width is drawn over each disc's edge, showing where the discs
    // cross.
    for (const Light& l : lights) c.Fill(Arc(l.p.x, l.p.y, r, c.Line(), 0, 360, false), Hex(0xFFFFFF, 0.5));
}

void DrawBorder(Canvas& c) {
    // Two translucent dark rounded rectangles, offset down and right, form a shadow before the
    // framed picture is drawn over them.
    c.Fill(RoundRect(7, 7, 31, 31, 2), Hex(0x000000, 0.18));
    c.Fill(RoundRect(6, 6, 29.5, 29.5, 2), Hex(0x000000, 0.2));
    c.Framed(c.SnapRect(2, 2, 26, 26, 1), kPaper.edge, Vertical(2, kWhite, 26, Hex(0xEDF2F7)));
    Landscape(c, c.SnapX(6), c.SnapY(6), c.SnapX(22), c.SnapY(22));
}

void DrawApply(Canvas& c) {
    double w = c.AtLeast(5, 2.8);
    Shape check = Union({Segment({6, 17}, {13, 24}, w), Segment({13, 24}, {26.5, 8}, w)});
    c.Framed(check, kGreen);
}

void DrawAlign(Canvas& c, int mode) {
    double t = c.AtLeast(2.6, 1.4);
    const double widths[] = {26, 18, 26, 14};
    for (int i = 0; i < 4; ++i) {
        double w = widths[i];
        // Mode 0 starts each line at x = 3, mode 1 centres it on 16, and mode 2 ends it at 29;
        // width 18 in mode 1 starts at 7. The lines are 6.5 apart from y = 5.
        double x0 = mode == 0 ? 3 : mode == 1 ? 16 - w / 2 : 29 - w;
        double y = 5 + i * 6.5;
        c.Fill(c.SnapRect(x0, y, x0 + w, y + t), kSlate.dark);
    }
}

// Each IconId has one picture. An id the switch does not list draws nothing, and the canvas is
// left as constructed.
void Draw(Canvas& c, IconId id) {
    switch (id) {
        case IconId::FullScreen: return DrawMonitor(c, true);
        case IconId::Window: return DrawWindow(c);
        case IconId::Scroll: return DrawScroll(c);
        case IconId::Shape: return DrawShape(c);
        case IconId::Video: return DrawVideo(c);
        case IconId::Audio: return DrawAudio(c);
        case IconId::Tools: return DrawTools(c);
        case IconId::Options: return DrawOptions(c);
        case IconId::Products: return DrawProducts(c);
        case IconId::Exit: return DrawExit(c);
        case IconId::ShowMainWindow: return DrawShowMainWindow(c);
        case IconId::App: return DrawApp(c);
        case IconId::AppRecording: return DrawAppRecording(c);
        case IconId::Help: return DrawHelp(c);
        case IconId::Ask: return DrawAsk(c);
        case IconId::Save: return DrawSave(c);
        case IconId::Print: return DrawPrint(c);
        case IconId::Clipboard: return DrawClipboard(c);
        case IconId::Mail: return DrawMail(c);
        case IconId::Editor: return DrawEditor(c);
        case IconId::Later: return DrawClock(c);
        case IconId::Temp: return DrawTemp(c);
        case IconId::Delete: return DrawTrash(c);
        case IconId::DeleteAll: return DrawDeleteAll(c);
        case IconId::Folder: return DrawFolder(c);
        case IconId::Record: return DrawRecord(c);
        case IconId::Stop: return DrawStop(c);
        case IconId::Play: return DrawPlay(c);
        case IconId::Pause: return DrawPause(c);
        case IconId::Restart: return DrawRestart(c);
        case IconId::FullScreenRegion: return DrawFullScreenRegion(c);
        case IconId::Volume: return DrawVolume(c);
        case IconId::Views: return DrawViews(c);
        case IconId::Move: return DrawMove(c);
        case IconId::Crop: return DrawCrop(c);
        case IconId::Text: return DrawText(c);
        case IconId::Resize: return DrawResize(c);
        case IconId::RotateRight: return DrawRotateRight(c);
        case IconId::RotateLeft: return DrawRotateLeft(c);
        case IconId::Flip: return DrawFlip(c);
        case IconId::Mirror: return DrawMirror(c);
        case IconId::Invert: return DrawInvert(c);
        case IconId::Color: return DrawColor(c);
        case IconId::Border: return DrawBorder(c);
        case IconId::Undo: return DrawUndo(c);
        case IconId::Redo: return DrawRedo(c);
        case IconId::Apply: return DrawApply(c);
        case IconId::Discard: return DrawCross(c, 7, 5);
        case IconId::AlignLeft: return DrawAlign(c, 0);
        case IconId::AlignCenter: return DrawAlign(c, 1);
        case IconId::AlignRight: return DrawAlign(c, 2);
        case IconId::DrawArrow: return DrawToolArrow(c);
        // The line tool is a single bar framed inline, with the same width as the arrow tool's
        // shaft.
        case IconId::DrawLine: return c.Framed(Bar({5, 27}, {27, 5}, c.AtLeast(5, 3)), kRed);
        case IconId::DrawBox: return DrawToolBox(c);
        case IconId::DrawEllipse: return DrawToolEllipse(c);
        case IconId::DrawPen: return DrawToolPen(c);
        case IconId::DrawHighlight: return DrawToolHighlight(c);
        case IconId::DrawBlur: return DrawToolBlur(c);
        case IconId::DrawPixelate: return DrawToolPixelate(c);
        case IconId::DrawStep: return DrawToolStep(c);
    }
}

using I = IconId;

// Positions in these arrays are image-list order. Products appears twice in kList1 and in
// kToolbar, so the same picture fills both places. kToolbar serves two sizes.
constexpr IconId kList1[] = {I::FullScreen, I::Window,  I::Scroll,   I::Shape,       I::Video,          I::Audio,
                             I::Tools,      I::Options, I::Products, I::Exit,        I::ShowMainWindow, I::App,
                             I::Help,       I::Mail,    I::Products, I::AppRecording};
constexpr IconId kToolbar[] = {I::FullScreen, I::Window, I::Scroll,  I::Shape,    I::Video,
                               I::Audio,      I::Tools,  I::Options, I::Products, I::Products};
constexpr IconId kList4[] = {
    I::Editor, I::Print,  I::Clipboard,        I::Delete, I::Save, I::Mail, I::Ask,   I::Folder,
    I::Stop,   I::Record, I::Options,          I::Tools,  I::Temp, I::Play, I::Later, I::Volume,
    I::Help,   I::Exit,   I::FullScreenRegion, I::Restart, I::Pause};

}  // namespace

std::vector<std::uint32_t> DrawIcon(IconId id, int size) {
    // A size outside 8..1024 throws std::out_of_range before anything is drawn.
    if (size < 8 || size > 1024) throw std::out_of_range("icon size");
    Canvas canvas(size);
    Draw(canvas, id);
    return canvas.Resolve();
}

ImageListContents MainImageList(int listNumber) {
    // List 1 holds 16 pictures at 24 pixels, lists 2 and 3 hold the 10 toolbar pictures at 32 and
    // 48, and list 4 holds 21 pictures at 32. Any other number throws std::out_of_range.
    switch (listNumber) {
        case 1: return {24, kList1};
        case 2: return {32, kToolbar};
        case 3: return {48, kToolbar};
        case 4: return {32, kList4};
        default: throw std::out_of_range("image list number");
    }
}

}  // namespace hsc
