/*
 * Implements the shape, paint and transform primitives and the supersampling canvas that the
 * pictures are drawn with. A shape is a point test plus a bounding box, and the combinators
 * (Union, Minus, Intersect, Erode) wrap other shapes' tests and derive their box from them.
 * Canvas::Fill maps a shape's box through the current transform to find the samples it may touch.
 * It then maps each sample centre back into local coordinates, tests it, and composites the
 * paint's colour into a premultiplied buffer. Resolve averages each kSub x kSub block and
 * un-premultiplies it into packed straight-alpha pixels.
 */
#include "ui/IconRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace hsc::icon_raster {

// Interpolates every channel, alpha included; t is not clamped here, so Linear and Radial clamp it
// to 0..1 themselves.
Rgba Mix(Rgba p, Rgba q, double t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// ---- shapes ----

Shape Rect(double x0, double y0, double x1, double y1) {
    // Half-open on the right and bottom, so two rectangles sharing an edge never both cover the
    // same sample.
    return {[=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, x0, y0, x1, y1};
}

Shape RoundRect(double x0, double y0, double x1, double y1, double r) {
    // Caps the radius so the corner circles never overlap; for example, r = 5 on a 6 x 20
    // rectangle becomes 3, which gives fully round ends.
    r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
    return {[=](double x, double y) {
                if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
                // dx and dy say how far the point lies beyond the inner rectangle inset by r; both
                // are zero in the middle bands, so only points in a corner square meet the circle
                // test.
                double dx = std::max({x0 + r - x, x - (x1 - r), 0.0});
                double dy = std::max({y0 + r - y, y - (y1 - r), 0.0});
                return dx * dx + dy * dy <= r * r;
            },
            x0, y0, x1, y1};
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
    return {[=](double x, double y) {
                double u = (x - cx) / rx, v = (y - cy) / ry;
                return u * u + v * v <= 1.0;
            },
            cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape Circle(double cx, double cy, double r) {
    return Ellipse(cx, cy, r, r);
}

double DistToSegment(double x, double y, Pt a, Pt b) {
    double vx = b.x - a.x, vy = b.y - a.y;
    double len2 = vx * vx + vy * vy;
    // t is the point's projection as a fraction of the segment, clamped so points past an end
    // measure to that endpoint; a zero-length segment uses t = 0. Example: a=(0,0), b=(10,0),
    // point (15,3) gives t=1.5, clamped to 1, distance 5.83.
    double t = len2 > 0 ? std::clamp(((x - a.x) * vx + (y - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
    double dx = x - (a.x + t * vx), dy = y - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

Shape Segment(Pt a, Pt b, double width) {
    double h = width / 2;
    // The distance test yields the round ends; the box is the endpoints' box grown by half the
    // width on every side.
    return {[=](double x, double y) { return DistToSegment(x, y, a, b) <= h; }, std::min(a.x, b.x) - h,
            std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h};
}

Shape Bar(Pt a, Pt b, double width) {
    double vx = b.x - a.x, vy = b.y - a.y;
    double len = std::sqrt(vx * vx + vy * vy);
    // Works in a frame along a to b and across it, so the ends are cut flat at along = 0 and along
    // = len.
    double ux = vx / len, uy = vy / len, h = width / 2;
    return {[=](double x, double y) {
                double along = (x - a.x) * ux + (y - a.y) * uy;
                double across = -(x - a.x) * uy + (y - a.y) * ux;
                return along >= 0 && along <= len && std::abs(across) <= h;
            },
            std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h};
}

Shape Polygon(std::vector<Pt> pts) {
    // The box starts inverted so that the first point sets every side.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Pt& p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {[pts = std::move(pts)](double x, double y) {
                bool in = false;
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const Pt& a = pts[i];
                    const Pt& b = pts[j];
                    // Even-odd ray casting: each edge crossing the point's row to its right flips
                    // the result. The crossing condition excludes horizontal edges, so the
                    // division never sees a zero height.
                    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
                }
                return in;
            },
            x0, y0, x1, y1};
}

Shape Arc(double cx, double cy, double r, double width, double a0, double a1, bool roundEnds) {
    double h = width / 2;
    // Angles are in degrees; y grows downward, so increasing angles turn clockwise on screen.
    auto endPoint = [=](double a) { return Pt{cx + r * std::cos(a * kPi / 180), cy + r * std::sin(a * kPi / 180)}; };
    Pt p0 = endPoint(a0), p1 = endPoint(a1);
    return {[=](double x, double y) {
                double dx = x - cx, dy = y - cy;
                double d = std::sqrt(dx * dx + dy * dy);
                if (roundEnds) {
                    // With round ends, discs of radius h at both endpoints count as inside before
                    // the angle test.
                    double e0 = std::hypot(x - p0.x, y - p0.y), e1 = std::hypot(x - p1.x, y - p1.y);
                    if (e0 <= h || e1 <= h) return true;
                }
                if (std::abs(d - r) > h) return false;
                // The angle is brought into [a0, a0 + 360) before comparing with a1, so spans
                // across 0 work. Example: a0=300, a1=420, and a point at 30 degrees becomes 390,
                // which is inside.
                double a = std::atan2(dy, dx) * 180 / kPi;
                while (a < a0) a += 360;
                while (a >= a0 + 360) a -= 360;
                return a <= a1;
            },
            cx - r - h, cy - r - h, cx + r + h, cy + r + h};
}

Shape Union(std::vector<Shape> parts) {
    // Union's box covers all the parts' boxes; the test returns at the first part that contains
    // the point.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Shape& s : parts) {
        x0 = std::min(x0, s.x0), y0 = std::min(y0, s.y0), x1 = std::max(x1, s.x1), y1 = std::max(y1, s.y1);
    }
    return {[parts = std::move(parts)](double x, double y) {
                for (const Shape& s : parts) {
                    if (s.inside(x, y)) return true;
                }
                return false;
            },
            x0, y0, x1, y1};
}

Shape Minus(Shape a, Shape b) {
    // The box is read before a is moved into the closure; the result never extends beyond a, so
    // a's box suffices.
    double x0 = a.x0, y0 = a.y0, x1 = a.x1, y1 = a.y1;
    return {[a = std::move(a), b = std::move(b)](double x, double y) { return a.inside(x, y) && !b.inside(x, y); }, x0,
            y0, x1, y1};
}

Shape Intersect(Shape a, Shape b) {
    // The box is the overlap of both boxes, since a point must lie in both shapes.
    double x0 = std::max(a.x0, b.x0), y0 = std::max(a.y0, b.y0);
    double x1 = std::min(a.x1, b.x1), y1 = std::min(a.y1, b.y1);
    return {[a = std::move(a), b = std::move(b)](double x, double y) { return a.inside(x, y) && b.inside(x, y); }, x0,
            y0, x1, y1};
}

Shape Erode(Shape s, double d) {
    // Twelve unit vectors 30 degrees apart, computed once and shared by every erosion.
    static const auto probes = [] {
        std::array<Pt, 12> p{};
        for (int i = 0; i < 12; ++i) p[i] = {std::cos(i * kPi / 6), std::sin(i * kPi / 6)};
        return p;
    }();
    // A point survives only if it and all twelve points at distance d around it are inside, so
    // features thinner than about 2d vanish.
    double x0 = s.x0 + d, y0 = s.y0 + d, x1 = s.x1 - d, y1 = s.y1 - d;
    return {[s = std::move(s), d](double x, double y) {
                if (!s.inside(x, y)) return false;
                for (const Pt& p : probes) {
                    if (!s.inside(x + p.x * d, y + p.y * d)) return false;
                }
                return true;
            },
            x0, y0, x1, y1};
}

Shape ArrowHead(Pt tip, double deg, double length, double halfWidth) {
    // The base centre lies `length` back from the tip, with the corners halfWidth to either side
    // along the perpendicular. Example: tip (10,5), deg 0, length 4, halfWidth 2 gives base
    // corners (6,7) and (6,3).
    double ux = std::cos(deg * kPi / 180), uy = std::sin(deg * kPi / 180);
    Pt base{tip.x - ux * length, tip.y - uy * length};
    return Polygon(
        {tip, {base.x - uy * halfWidth, base.y + ux * halfWidth}, {base.x + uy * halfWidth, base.y - ux * halfWidth}});
}

// ---- paints ----

Paint Solid(Rgba c) {
    return [c](double, double) { return c; };
}

Paint Linear(Pt p0, Rgba c0, Pt p1, Rgba c1) {
    double vx = p1.x - p0.x, vy = p1.y - p0.y, len2 = vx * vx + vy * vy;
    return [=](double x, double y) {
        // The colour follows the point's projection onto p0 to p1, clamped beyond them; for
        // Vertical(4, A, 12, B), y = 8 gives t = 0.5.
        return Mix(c0, c1, std::clamp(((x - p0.x) * vx + (y - p0.y) * vy) / len2, 0.0, 1.0));
    };
}

Paint Vertical(double y0, Rgba c0, double y1, Rgba c1) {
    return Linear({0, y0}, c0, {0, y1}, c1);
}

Paint Radial(Pt c, double r, Rgba inner, Rgba outer) {
    // t is the distance from c over r, so everything beyond r takes the outer colour.
    return
        [=](double x, double y) { return Mix(inner, outer, std::clamp(std::hypot(x - c.x, y - c.y) / r, 0.0, 1.0)); };
}

// ---- transforms ----

Affine Affine::Then(const Affine& outer) const {
    // The result applies this transform first and outer second; With uses xf.Then(saved) so that
    // drawing inside it works in the inner coordinates.
    return {outer.a * a + outer.c * b, outer.b * a + outer.d * b,           outer.a * c + outer.c * d,
            outer.b * c + outer.d * d, outer.a * e + outer.c * f + outer.e, outer.b * e + outer.d * f + outer.f};
}

Affine Affine::Inverse() const {
    // Inverts the 2x2 part by its determinant, then picks the translation so that the point (e, f)
    // maps back to the origin.
    double det = a * d - b * c;
    Affine r{d / det, -b / det, -c / det, a / det, 0, 0};
    r.e = -(r.a * e + r.c * f);
    r.f = -(r.b * e + r.d * f);
    return r;
}

double Affine::Scale() const {
    // The square root of |det| is the mean axis scale; ScaleAbout(2, 0.5) gives 1.
    return std::sqrt(std::abs(a * d - b * c));
}

Affine Translate(double dx, double dy) {
    return {1, 0, 0, 1, dx, dy};
}
Affine ScaleAbout(double sx, double sy, Pt c) {
    // The translation keeps c fixed: sx * c.x + (c.x - sx * c.x) = c.x.
    return {sx, 0, 0, sy, c.x - sx * c.x, c.y - sy * c.y};
}
Affine RotateAbout(double deg, Pt c) {
    double cs = std::cos(deg * kPi / 180), sn = std::sin(deg * kPi / 180);
    // Positive degrees turn clockwise on screen because y points down; the translation keeps c in
    // place.
    return {cs, sn, -sn, cs, c.x - cs * c.x + sn * c.y, c.y - sn * c.x - cs * c.y};
}

// ---- canvas ----

Canvas::Canvas(int size)
    : size_(size),
      samples_(size * kSub),
      scale_(size / kGrid),
      buf_(static_cast<std::size_t>(samples_) * samples_ * 4, 0.0f) {}

// Divides by design-to-device scale times the transform's scale; at size 48 with no transform,
// Px(1) is 0.667 units.
double Canvas::Px(double pixels) const {
    return pixels / (scale_ * xf_.Scale());
}

double Canvas::Line() const {
    // size / 48 is rounded with a floor of one pixel: sizes 16 to 48 get 1 pixel, and 256 gets 5.
    return Px(std::max(1.0, std::round(size_ / 48.0)));
}

double Canvas::AtLeast(double units, double pixels) const {
    return std::max(units, Px(pixels));
}

Shape Canvas::SnapRect(double x0, double y0, double x1, double y1, double r) const {
    // Only the corners are snapped; the radius stays in local units.
    return RoundRect(SnapX(x0), SnapY(y0), SnapX(x1), SnapY(y1), r);
}

void Canvas::Fill(const Shape& s, const Paint& paint) {
    Affine inv = xf_.Inverse();
    double wx0 = 1e9, wy0 = 1e9, wx1 = -1e9, wy1 = -1e9;
    // Transforming the four corners gives a device box that also covers rotated shapes.
    for (Pt corner : {Pt{s.x0, s.y0}, Pt{s.x1, s.y0}, Pt{s.x0, s.y1}, Pt{s.x1, s.y1}}) {
        Pt w = xf_.Apply(corner);
        wx0 = std::min(wx0, w.x), wy0 = std::min(wy0, w.y), wx1 = std::max(wx1, w.x), wy1 = std::max(wy1, w.y);
    }
    double k = scale_ * kSub;  // samples per design unit
    // Adds a one-sample margin, clamped to the buffer, so off-canvas parts are skipped.
    int sx0 = std::max(0, static_cast<int>(std::floor(wx0 * k)) - 1);
    int sy0 = std::max(0, static_cast<int>(std::floor(wy0 * k)) - 1);
    int sx1 = std::min(samples_, static_cast<int>(std::ceil(wx1 * k)) + 1);
    int sy1 = std::min(samples_, static_cast<int>(std::ceil(wy1 * k)) + 1);
    for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
            // Sample centres are mapped back, so both the shape and the paint always receive local
            // coordinates.
            Pt local = inv.Apply({(sx + 0.5) / k, (sy + 0.5) / k});
            if (!s.inside(local.x, local.y)) continue;
            Rgba c = paint(local.x, local.y);
            float* px = &buf_[(static_cast<std::size_t>(sy) * samples_ + sx) * 4];
            // Source-over in premultiplied form: half-transparent white over opaque black gives
            // 0.5 grey with alpha 1.
            float keep = static_cast<float>(1.0 - c.a);
            px[0] = static_cast<float>(c.r * c.a) + px[0] * keep;
            px[1] = static_cast<float>(c.g * c.a) + px[1] * keep;
            px[2] = static_cast<float>(c.b * c.a) + px[2] * keep;
            px[3] = static_cast<float>(c.a) + px[3] * keep;
        }
    }
}

void Canvas::Fill(const Shape& s, Rgba c) {
    Fill(s, Solid(c));
}

void Canvas::Framed(const Shape& s, Rgba edge, const Paint& paint) {
    Fill(s, edge);
    // The eroded fill must come second, leaving a rim one Line() wide in the edge colour.
    Fill(Erode(s, Line()), paint);
}

void Canvas::Framed(const Shape& s, const Tone& tone) {
    // The gradient spans the shape's box: light at the top, dark at the bottom.
    Framed(s, tone.edge, Vertical(s.y0, tone.light, s.y1, tone.dark));
}

std::vector<std::uint32_t> Canvas::Resolve() const {
    // Zero-initialised, so pixels that are skipped stay fully transparent.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(size_) * size_);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < kSub; ++j) {
                const float* row = &buf_[(static_cast<std::size_t>(y * kSub + j) * samples_ + x * kSub) * 4];
                // Each sample row holds kSub samples of four floats; i % 4 picks the channel.
                for (int i = 0; i < kSub * 4; ++i) sum[i % 4] += row[i];
            }
            double a = sum[3] / (kSub * kSub);
            std::uint32_t alpha = static_cast<std::uint32_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
            // Skipping alpha 0 keeps transparent pixels at 0 and avoids dividing by a near-zero
            // coverage.
            if (alpha == 0) continue;
            auto channel = [&](double premul) {
                // Un-premultiplies by the mean alpha. Example: 8 of 16 samples opaque red gives a
                // = 0.5 and v = 1, so red is 255 and alpha 128.
                double v = premul / (kSub * kSub) / a;
                return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            };
            out[static_cast<std::size_t>(y) * size_ + x] =
                (alpha << 24) | (channel(sum[0]) << 16) | (channel(sum[1]) << 8) | channel(sum[2]);
        }
    }
    return out;
}

double Canvas::SnapAxis(double v, double axisScale, double offset) const {
    if (xf_.b != 0 || xf_.c != 0) return v;  // rotated: no pixel grid to follow
    // Converts to device pixels, rounds to the nearest boundary and maps back; at size 24 (scale
    // 0.75), 5 becomes 3.75, then 4, then 5.333.
    double device = (axisScale * v + offset) * scale_;
    return (std::round(device) / scale_ - offset) / axisScale;
}

}  // namespace hsc::icon_raster
