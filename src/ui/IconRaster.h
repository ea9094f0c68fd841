#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// The machinery the program's pictures are drawn with: shapes given by a point
// test, paints, transforms and a canvas that rasterises them with
// anti-aliasing. It knows nothing of any particular picture.
namespace hsc::icon_raster {

// Pictures are laid out on a 32 x 32 design grid and scaled to the requested
// size; each pixel is the average of kSub x kSub samples.
inline constexpr double kGrid = 32.0;
inline constexpr int kSub = 4;
inline constexpr double kPi = 3.14159265358979323846;

struct Rgba {
    double r, g, b, a;
};

constexpr Rgba Hex(std::uint32_t rgb, double a = 1.0) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}

Rgba Mix(Rgba p, Rgba q, double t);

// One hue family: a light and a dark end for the top-to-bottom gradient and an
// edge colour.
struct Tone {
    Rgba light, dark, edge;
};

struct Pt {
    double x, y;
};

using Inside = std::function<bool(double, double)>;
using Paint = std::function<Rgba(double, double)>;

// A region given by a point test and a bounding box, in the coordinates the
// canvas's current transform maps to the design grid.
struct Shape {
    Inside inside;
    double x0, y0, x1, y1;
};

// ---- shapes ----

Shape Rect(double x0, double y0, double x1, double y1);
Shape RoundRect(double x0, double y0, double x1, double y1, double r);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Circle(double cx, double cy, double r);

double DistToSegment(double x, double y, Pt a, Pt b);

// A thick line with round ends.
Shape Segment(Pt a, Pt b, double width);

// A thick line with flat ends.
Shape Bar(Pt a, Pt b, double width);

Shape Polygon(std::vector<Pt> pts);

// A ring segment from angle a0 to a1 (degrees, 0 = right, clockwise on screen).
Shape Arc(double cx, double cy, double r, double width, double a0, double a1, bool roundEnds = true);

Shape Union(std::vector<Shape> parts);
Shape Minus(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);

// The points of a shape that lie at least d inside it (12 probes on a circle).
Shape Erode(Shape s, double d);

// A triangular arrow head with its tip at `tip`, pointing along angle `deg`.
Shape ArrowHead(Pt tip, double deg, double length, double halfWidth);

// ---- paints ----

Paint Solid(Rgba c);
Paint Linear(Pt p0, Rgba c0, Pt p1, Rgba c1);
Paint Vertical(double y0, Rgba c0, double y1, Rgba c1);
Paint Radial(Pt c, double r, Rgba inner, Rgba outer);

// ---- transforms ----

// world = (a x + c y + e, b x + d y + f)
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Pt Apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Affine Then(const Affine& outer) const;
    Affine Inverse() const;
    double Scale() const;
};

Affine Translate(double dx, double dy);
Affine ScaleAbout(double sx, double sy, Pt c);
Affine RotateAbout(double deg, Pt c);

// ---- canvas ----

class Canvas {
public:
    explicit Canvas(int size);

    int Size() const { return size_; }

    // Local units per device pixel under the current transform.
    double Px(double pixels) const;

    // Width of an edge line: one pixel up to 48 pixels, thicker for big icons.
    double Line() const;

    // A width that stays at least `pixels` wide at small sizes.
    double AtLeast(double units, double pixels) const;

    // Moves a coordinate onto a pixel boundary so that straight edges stay crisp.
    double SnapX(double x) const { return SnapAxis(x, xf_.a, xf_.e); }
    double SnapY(double y) const { return SnapAxis(y, xf_.d, xf_.f); }
    Shape SnapRect(double x0, double y0, double x1, double y1, double r = 0) const;

    const Affine& Transform() const { return xf_; }
    void SetTransform(const Affine& xf) { xf_ = xf; }

    void Fill(const Shape& s, const Paint& paint);
    void Fill(const Shape& s, Rgba c);

    // A shape in its edge colour with the paint one edge width inside it.
    void Framed(const Shape& s, Rgba edge, const Paint& paint);
    // The usual look: a top-to-bottom gradient of the tone inside its edge.
    void Framed(const Shape& s, const Tone& tone);

    // The picture as DrawIcon hands it out: size x size, rows top-down,
    // (alpha << 24) | (red << 16) | (green << 8) | blue with straight alpha.
    std::vector<std::uint32_t> Resolve() const;

private:
    double SnapAxis(double v, double axisScale, double offset) const;

    int size_;
    int samples_;
    double scale_;            // device pixels per design unit
    std::vector<float> buf_;  // premultiplied RGBA samples
    Affine xf_;
};

// Runs a drawing with an extra transform and restores the previous one.
template <typename Draw>
void With(Canvas& c, const Affine& xf, Draw&& draw) {
    Affine saved = c.Transform();
    c.SetTransform(xf.Then(saved));
    draw();
    c.SetTransform(saved);
}

}  // namespace hsc::icon_raster
