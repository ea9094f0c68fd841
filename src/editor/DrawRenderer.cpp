/*
 * Draws one pending drawing into a part, a copy of the picture's pixels that starts at a picture
 * point. Highlight, Blur and Pixelate go to the redaction functions, on the drawing's rectangle
 * shifted into the part. Every other tool goes through DrawShape, which GDI+ renders anti-aliased
 * straight into the part's pixel buffer. GDI+ is started on the first such call and kept for the
 * rest of the process. Each picture point is moved by the part's origin and by half a pixel, so
 * shapes line up with pixel corners.
 */
#include <windows.h>
#include <objidl.h>
#include <algorithm>
// GDI+ expects min and max from the platform headers, which NOMINMAX keeps out.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "editor/DrawRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/Redaction.h"

namespace hsc {

namespace {

// GDI+ started once for the process, shut down when the program ends.
class GdiplusSession {
public:
    // Startup fills token_, which the destructor needs in order to shut the same session down.
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token_ = 0;
};

// A function-local static is built on the first call only, and C++ runs that construction once
// even with several threads. It is destroyed at program exit, which shuts GDI+ down.
void StartGdiplus() {
    static GdiplusSession session;
}

// Windows colour values hold red in the low byte (0x00BBGGRR); the macros pick out each channel,
// and alpha is 255 so every shape is opaque. Example: 0x0000FF becomes red 255, green 0, blue 0.
Gdiplus::Color ColorOf(std::uint32_t colorref) {
    return Gdiplus::Color(255, GetRValue(colorref), GetGValue(colorref), GetBValue(colorref));
}

// GDI+ puts coordinate k at the centre of pixel k; a picture point is the
// corner of its pixel, half a pixel up and left of that centre.
Gdiplus::PointF Local(PointF p, Point origin) {
    // Example: point (10, 20) in a part whose origin is (5, 5) becomes (4.5, 14.5), the top-left
    // corner of part pixel (5, 15).
    return Gdiplus::PointF(static_cast<Gdiplus::REAL>(p.x - origin.x - 0.5),
                           static_cast<Gdiplus::REAL>(p.y - origin.y - 0.5));
}

Gdiplus::PointF Local(Point p, Point origin) {
    return Local(PointF{static_cast<double>(p.x), static_cast<double>(p.y)}, origin);
}

// The pen and the brush share the style's colour. The pen is as wide as the drawing's width and
// has round joins, so box corners and the bends of a pen path come out rounded.
void DrawShape(Gdiplus::Graphics& g, Point origin, const Drawing& d, const DrawStyle& style) {
    const Gdiplus::Color color = ColorOf(style.color);
    Gdiplus::Pen pen(color, static_cast<Gdiplus::REAL>(d.width));
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    Gdiplus::SolidBrush brush(color);
    const Rect r = DrawingRect(d);
    // The drawing's rectangle in part coordinates, shifted half a pixel as Local does, so a box or
    // ellipse outline runs along pixel corners; its size is the rectangle's width and height
    // unchanged.
    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(r.left - origin.x - 0.5),
                             static_cast<Gdiplus::REAL>(r.top - origin.y - 0.5),
                             static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
    switch (d.tool) {
        case DrawTool::Line:
            pen.SetStartCap(Gdiplus::LineCapRound);
            pen.SetEndCap(Gdiplus::LineCapRound);
            g.DrawLine(&pen, Local(d.from, origin), Local(d.to, origin));
            break;
        case DrawTool::Arrow: {
            // The shaft stops at shaftEnd, short of the tip, and only its start gets a round cap;
            // the filled head triangle then forms the point.
            const ArrowShape arrow = ArrowGeometry(d.from, d.to, d.width);
            pen.SetStartCap(Gdiplus::LineCapRound);
            g.DrawLine(&pen, Local(d.from, origin), Local(arrow.shaftEnd, origin));
            const Gdiplus::PointF head[3] = {Local(arrow.head[0], origin), Local(arrow.head[1], origin),
                                             Local(arrow.head[2], origin)};
            g.FillPolygon(&brush, head, 3);
            break;
        }
        case DrawTool::Box:
            // The fill goes first so the outline is drawn over its edge.
            if (style.fill) g.FillRectangle(&brush, box);
            g.DrawRectangle(&pen, box);
            break;
        case DrawTool::Ellipse:
            if (style.fill) g.FillEllipse(&brush, box);
            g.DrawEllipse(&pen, box);
            break;
        case DrawTool::Pen: {
            std::vector<Gdiplus::PointF> points;
            for (Point p : d.path) points.push_back(Local(p, origin));
            pen.SetStartCap(Gdiplus::LineCapRound);
            pen.SetEndCap(Gdiplus::LineCapRound);
            // The pen path is drawn as one polyline through every recorded point, in the order the
            // points came.
            g.DrawLines(&pen, points.data(), static_cast<INT>(points.size()));
            break;
        }
        case DrawTool::Step: {
            // The circle is centred on to, the point that follows the pointer, with the diameter
            // StepDiameter gives for the width. The number is written in white and bold, centred
            // in the same square, 0.55 of the diameter high.
            const int diameter = StepDiameter(d.width);
            const Gdiplus::PointF centre = Local(d.to, origin);
            const auto half = static_cast<Gdiplus::REAL>(diameter / 2.0);
            g.FillEllipse(&brush, centre.X - half, centre.Y - half, 2 * half, 2 * half);
            const std::wstring number = std::to_wstring(d.number);
            // The first face the system has: Arial on Windows, Tahoma elsewhere.
            std::unique_ptr<Gdiplus::FontFamily> family;
            // Faces are tried in order and the loop stops at the first one IsAvailable reports; if
            // none is reported, the last one created is used.
            for (const wchar_t* face : {L"Arial", L"Tahoma", L"DejaVu Sans"}) {
                family = std::make_unique<Gdiplus::FontFamily>(face);
                if (family->IsAvailable()) break;
            }
            Gdiplus::Font font(family.get(), static_cast<Gdiplus::REAL>(diameter * 0.55), Gdiplus::FontStyleBold,
                               Gdiplus::UnitPixel);
            Gdiplus::StringFormat format;
            format.SetAlignment(Gdiplus::StringAlignmentCenter);
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            g.DrawString(number.c_str(), static_cast<INT>(number.size()), &font,
                         Gdiplus::RectF(centre.X - half, centre.Y - half, 2 * half, 2 * half), &format, &white);
            break;
        }
        // Blur, Pixelate and Highlight never reach here, because RenderDrawing handles them before
        // GDI+ is involved.
        default: break;
    }
}

}  // namespace

void RenderDrawing(Image& part, Point origin, const Drawing& drawing, const DrawStyle& style) {
    // An empty part has no pixels to wrap or change.
    if (part.Empty()) return;
    const Rect r = DrawingRect(drawing);
    // Example: a rectangle (120, 80, 200, 140) with origin (100, 50) becomes (20, 30, 100, 90) in
    // the part.
    const Rect local{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    switch (drawing.tool) {
        // The redaction tools change the pixels inside the rectangle and return at once, so GDI+
        // is never started for them.
        case DrawTool::Blur: Blur(part, local, style.strength); return;
        case DrawTool::Pixelate: Pixelate(part, local, style.strength); return;
        case DrawTool::Highlight: Highlight(part, local, PixelOfColor(style.highlight)); return;
        default: break;
    }
    // Called just before the first GDI+ object, since Bitmap and Graphics need a running session.
    StartGdiplus();
    // GDI+ draws straight into the part's pixels (0x00RRGGBB is its 32-bit
    // RGB layout): no bitmap of its own to fill and read back on every drag step.
    {
        // The bitmap wraps part.pixels with a stride of width times 4 bytes, so GDI+ writes into
        // them directly. The enclosing block destroys Graphics and Bitmap before the top byte is
        // cleared below.
        Gdiplus::Bitmap bitmap(part.width, part.height, part.width * static_cast<INT>(sizeof(std::uint32_t)),
                               PixelFormat32bppRGB, reinterpret_cast<BYTE*>(part.pixels.data()));
        // If GDI+ could not wrap the buffer, the part is left unchanged.
        if (bitmap.GetLastStatus() != Gdiplus::Ok) return;
        Gdiplus::Graphics graphics(&bitmap);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        DrawShape(graphics, origin, drawing, style);
    }
    // Whatever GDI+ left in the unused top byte of each pixel is cleared, keeping the 0x00RRGGBB
    // layout.
    for (std::uint32_t& pixel : part.pixels) pixel &= 0xFFFFFF;
}

}  // namespace hsc
