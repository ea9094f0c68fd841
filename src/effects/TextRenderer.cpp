#include <windows.h>

#include "effects/TextRenderer.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <memory>
#include <vector>

#include "effects/BorderEffect.h"
#include "effects/TextGeometry.h"
#include "image/GdiImage.h"
#include "image/Mask.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

namespace hsc {
namespace {

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr UINT kAlignFormats[] = {DT_LEFT, DT_CENTER, DT_RIGHT};

// A COLORREF as GDI draws it: a system colour (0xFF0000nn, the form in which
// Text.ini may hold the window-text colour) is looked up, the spare byte dropped.
COLORREF DrawnColor(std::uint32_t color) {
    if ((color & 0xFFFFFF00u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFF));
    return color & 0xFFFFFF;
}

// A 32-bit top-down DIB section selected into its own memory DC; GDI and the
// code below both draw on its pixels.
class Surface {
public:
    Surface(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        const BITMAPINFO info = TopDownBitmapInfo(width, height, 32);
        void* data = nullptr;
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0));
        if (!dc_ || !bitmap_ || !data) throw UserError(L"Out of system resources");
        bits_ = static_cast<std::uint32_t*>(data);
        old_ = SelectObject(dc_.Get(), bitmap_.Get());
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() { SelectObject(dc_.Get(), old_); }

    HDC Dc() const { return dc_.Get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row y of the pixels; GdiFlush first after drawing through the DC.
    std::uint32_t* Row(int y) const { return bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }

    // A closed polygon filled with fill and edged one pixel wide with edge.
    void Polygon(const std::vector<Point>& vertices, COLORREF fill, COLORREF edge) const {
        static_assert(sizeof(Point) == sizeof(POINT));
        const UniqueBrush brush(CreateSolidBrush(fill));
        const UniquePen pen(CreatePen(PS_SOLID, 1, edge));
        const ScopedSelect selectBrush(dc_.Get(), brush.Get());
        const ScopedSelect selectPen(dc_.Get(), pen.Get());
        ::Polygon(dc_.Get(), reinterpret_cast<const POINT*>(vertices.data()), static_cast<int>(vertices.size()));
    }

private:
    int width_;
    int height_;
    UniqueMemoryDC dc_;
    UniqueBitmap bitmap_;
    std::uint32_t* bits_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

UniqueFont CreateTextFont(const TextFont& font) {
    LOGFONTW record{};
    record.lfHeight = font.size == 0 ? 0 : -MulDiv(font.size, kScreenDpi, kPointsPerInch);
    record.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    record.lfItalic = font.italic;
    record.lfUnderline = font.underline;
    record.lfStrikeOut = font.strikeOut;
    record.lfCharSet = DEFAULT_CHARSET;
    // The face is cut to what the record holds, with its terminator.
    const std::size_t length = std::min(font.face.size(), std::size(record.lfFaceName) - 1);
    std::wmemcpy(record.lfFaceName, font.face.data(), length);
    return UniqueFont(CreateFontIndirectW(&record));
}

// Text in the colour layer: wrapped at word breaks, aligned, "&" marking the
// next character, clipped to rect, the cells behind it in the background colour.
void DrawBoxText(const Surface& layer, const TextStyle& style, const std::wstring& text, RECT rect) {
    if (text.empty() || rect.right <= rect.left || rect.bottom <= rect.top) return;
    const UniqueFont font = CreateTextFont(style.font);
    const HDC dc = layer.Dc();
    const ScopedSelect selectFont(dc, font ? static_cast<HGDIOBJ>(font.Get()) : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, DrawnColor(style.font.color));
    SetBkColor(dc, DrawnColor(style.backColor));
    SetBkMode(dc, OPAQUE);
    const auto align = static_cast<std::size_t>(std::clamp(static_cast<int>(style.align), 0, 2));
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_WORDBREAK | DT_TOP | kAlignFormats[align]);
    SelectClipRgn(dc, nullptr);
}

// A buffer's memory beyond this many times what a box needs (and beyond
// kSmallPixels) is given back: a box dragged small after a large one, or the
// next box after it, does not hold the largest box's memory for the run.
constexpr std::size_t kSpareFactor = 4;
constexpr std::size_t kSmallPixels = std::size_t{256} * 256;

std::size_t Pixels(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

bool FarTooLarge(std::size_t held, std::size_t needed) {
    return held > kSmallPixels && held > kSpareFactor * needed;
}

template <typename T>
void FitVector(std::vector<T>& values, std::size_t count) {
    if (FarTooLarge(values.capacity(), count)) {
        std::vector<T>().swap(values);
    }
    values.resize(count);
}

// A picture made width x height in the memory it already holds where that is
// enough and not far too much; its pixels are left to the caller.
void Reshape(Image& picture, int width, int height) {
    picture.width = width;
    picture.height = height;
    FitVector(picture.pixels, Pixels(width, height));
}

// The working pictures of the boxes drawn on this thread. The box is redrawn
// on every keystroke and every step of a resize, and fresh pages of memory are
// the dearest part of a redraw, so the pictures grow with the box and are kept
// between redraws; a box uses their top-left part. They shrink when they are
// far larger than the box, and go when the box is applied or discarded.
struct WorkPictures {
    std::unique_ptr<Surface> grey;     // the mask as GDI paints it, grey in the low byte
    std::unique_ptr<Surface> colours;  // the colour layer as GDI paints it
    Mask mask;
    Image layer;
    Image base;  // the target's pixels under an area that is only partly inside it

    void Fit(int width, int height) {
        const std::size_t needed = Pixels(width, height);
        const bool tooSmall = !colours || colours->Width() < width || colours->Height() < height;
        const bool tooLarge = colours && FarTooLarge(Pixels(colours->Width(), colours->Height()), needed);
        if (tooSmall || tooLarge) {
            // Growing keeps the larger side of each, so a box that grows a step
            // at a time is not made anew at every step, unless that is far too much.
            int surfaceWidth = std::max(width, colours ? colours->Width() : 0);
            int surfaceHeight = std::max(height, colours ? colours->Height() : 0);
            if (FarTooLarge(Pixels(surfaceWidth, surfaceHeight), needed)) surfaceWidth = width, surfaceHeight = height;
            grey.reset();
            colours.reset();
            grey = std::make_unique<Surface>(surfaceWidth, surfaceHeight);
            colours = std::make_unique<Surface>(surfaceWidth, surfaceHeight);
        }
        mask.width = width;
        mask.height = height;
        FitVector(mask.values, needed);
        Reshape(layer, width, height);
        if (FarTooLarge(base.pixels.capacity(), needed)) base = Image();
    }

    std::size_t Bytes() const {
        std::size_t bytes = (mask.values.capacity() * sizeof(std::uint8_t)) +
                            (layer.pixels.capacity() + base.pixels.capacity()) * sizeof(std::uint32_t);
        for (const auto* surface : {grey.get(), colours.get()})
            if (surface)
                bytes += Pixels(surface->Width(), surface->Height()) * sizeof(std::uint32_t);
        return bytes;
    }
};

WorkPictures& Work() {
    thread_local WorkPictures work;
    return work;
}

}  // namespace

void ReleaseTextWork() {
    Work() = WorkPictures();
}

std::size_t TextWorkBytes() {
    return Work().Bytes();
}

void RenderTextFigure(Image& target, int figureCode, const TextStyle& style, const std::wstring& text,
                      const Rect& area) {
    if (!TextFigureFits(area.left, area.top, area.right, area.bottom)) return;
    // The layers cover the part of the area inside the target, in its own coordinates.
    const Rect place = Intersection(area, {0, 0, target.width, target.height});
    if (place.Empty()) return;
    const int width = place.Width(), height = place.Height();
    const TextFigureGeometry figure =
        ComputeTextFigure(figureCode, style.round, area.left - place.left, area.top - place.top,
                          area.right - place.left, area.bottom - place.top);
    WorkPictures& work = Work();
    work.Fit(width, height);

    // The mask: each polygon painted in the grey of its opacity on white.
    const Surface& grey = *work.grey;
    GdiFlush();
    for (int y = 0; y < height; ++y) std::fill_n(grey.Row(y), width, 0xFFFFFFFFu);
    const COLORREF shadowGrey = RGB(0, 0, TextMaskValue(style.shadowOpacity));
    const COLORREF boxGrey = RGB(0, 0, TextMaskValue(style.backOpacity));
    grey.Polygon(figure.shadow, shadowGrey, shadowGrey);
    grey.Polygon(figure.outline, boxGrey, boxGrey);
    GdiFlush();
    for (int y = 0; y < height; ++y) {
        std::transform(grey.Row(y), grey.Row(y) + width, work.mask.Row(y),
                       [](std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel); });
    }

    // The colour layer: the shadow, the box with its outline, the text. What
    // the last box left elsewhere lies under mask 255 and does not show.
    const Surface& colours = *work.colours;
    const COLORREF shadow = DrawnColor(style.shadowColor);
    colours.Polygon(figure.shadow, shadow, shadow);
    colours.Polygon(figure.outline, DrawnColor(style.backColor), DrawnColor(style.outlineColor));
    const Rect& t = figure.textRect;
    DrawBoxText(colours, style, text, {t.left, t.top, t.right, t.bottom});
    GdiFlush();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (int y = 0; y < height; ++y) std::memcpy(work.layer.Row(y), colours.Row(y), rowBytes);

    if (place == Rect{0, 0, target.width, target.height}) {
        BlendByMask(target, work.mask, work.layer);
        return;
    }
    Image& base = work.base;
    Reshape(base, width, height);
    for (int y = 0; y < height; ++y) std::memcpy(base.Row(y), target.Row(place.top + y) + place.left, rowBytes);
    BlendByMask(base, work.mask, work.layer);
    for (int y = 0; y < height; ++y) std::memcpy(target.Row(place.top + y) + place.left, base.Row(y), rowBytes);
}

}  // namespace hsc
