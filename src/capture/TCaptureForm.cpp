/*
 * Shows the frozen desktop as a full-screen overlay, lets the user mark a rectangle, ellipse or
 * polygon on it, and cuts that part out as the capture. StartShape waits, takes the monitor
 * layout, copies the desktop into ScreenImage and into canvas_, and then runs the window modally.
 * Each mouse or key message goes to a SelectionGeometry function together with state_. A move
 * result is drawn by inverting marks on canvas_, queuing the touched rectangles in dirty_, and
 * copying them to the window in FlushDirty. Click and key commands repaint, move the cursor,
 * cancel through FormClose, or capture through TakeCapture. The child panel paints from labels_
 * and magnifier_, and SyncPanel makes its visibility follow state_.panelVisible.
 */
#include <windows.h>
#include <windowsx.h>

#include "capture/TCaptureForm.h"

#include <string>
#include <utility>

#include "app/Application.h"
#include "app/CommandEnd.h"
#include "app/TzForm.h"
#include "capture/CaptureCommands.h"
#include "editor/Clipboard.h"
#include "editor/TEditor.h"
#include "image/GdiImage.h"

namespace hsc {

namespace {

constexpr wchar_t kClassName[] = L"TCaptureForm";
constexpr wchar_t kPanelClassName[] = L"TCaptureFormPanel";
constexpr UINT_PTR kTimer1 = 1;
// This wait sits between the editor being hidden and the screen being copied.
constexpr DWORD kSettleWait = 100;  // ms before the screen is frozen

RECT ToRect(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

RECT Inflated(const Rect& r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

OverlayKey ToOverlayKey(UINT virtualKey) {
    switch (virtualKey) {
        case VK_ESCAPE: return OverlayKey::Escape;
        case VK_SPACE: return OverlayKey::Space;
        case VK_RETURN: return OverlayKey::Enter;
        case VK_LEFT: return OverlayKey::Left;
        case VK_UP: return OverlayKey::Up;
        case VK_RIGHT: return OverlayKey::Right;
        case VK_DOWN: return OverlayKey::Down;
        default: return OverlayKey::Other;
    }
}

bool ShiftHeld() {
    // The high bit is set while the key is down.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

Point CursorFrom(LPARAM lp) {
    // GET_X_LPARAM keeps the sign, unlike LOWORD, so points left of or above the origin stay
    // negative.
    return {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
}

// A 24-bit top-down DIB section: captures of a shape are stored at 24 bits.
UniqueBitmap CreateBitmap24(HDC reference, int width, int height) {
    const BITMAPINFO info = TopDownBitmapInfo(width, height, 24);
    void* bits = nullptr;
    UniqueBitmap bitmap;
    *bitmap.Put() = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A failed DIB section becomes a message for the user instead of a null handle.
    if (!bitmap.Get()) throw UserError(L"There is not enough memory for the capture");
    return bitmap;
}

// Copies width x height pixels from (left, top) of source into a new 24-bit
// picture; an empty size copies nothing.
Image CopyToPicture(HDC source, int left, int top, int width, int height) {
    // A width of 0 and a height of 5, for example, give a 0 x 5 image, and no DC or bitmap is
    // made.
    if (width <= 0 || height <= 0) return Image(width > 0 ? width : 0, height > 0 ? height : 0);
    UniqueMemoryDC dc;
    *dc.Put() = CreateCompatibleDC(source);
    // A 24-bit section rather than a bitmap compatible with the screen, so the result has 24 bits
    // whatever the display depth is.
    UniqueBitmap result = CreateBitmap24(source, width, height);
    {
        // The scope ends before ImageFromBitmap, so the bitmap is no longer selected in the memory
        // DC when it is read.
        ScopedSelect select(dc.Get(), result.Get());
        BitBlt(dc.Get(), 0, 0, width, height, source, left, top, SRCCOPY);
    }
    return ImageFromBitmap(result.Get());
}

// Draws with every pixel under the pen inverted and nothing filled, so a
// second drawing of the same mark erases it.
class InvertMode {
public:
    // R2_NOT inverts the destination whatever the pen colour is, the stock pen draws one pixel
    // wide, and the null brush leaves insides untouched.
    explicit InvertMode(HDC dc)
        : dc_(dc),
          oldRop_(SetROP2(dc, R2_NOT)),
          pen_(dc, GetStockObject(BLACK_PEN)),
          brush_(dc, GetStockObject(NULL_BRUSH)) {}
    InvertMode(const InvertMode&) = delete;
    InvertMode& operator=(const InvertMode&) = delete;
    // Only the raster mode is restored here. The pen and brush members restore their old objects
    // when they are destroyed after this body runs.
    ~InvertMode() { SetROP2(dc_, oldRop_); }

private:
    HDC dc_;
    int oldRop_;
    ScopedSelect pen_;
    ScopedSelect brush_;
};

// The white working picture of the ellipse and polygon captures: white
// outside the shape, the frozen screen inside.
class ShapeWorkingBitmap {
public:
    // The members are initialised in declaration order: the bitmap, DC, pen and brush exist before
    // the three selections use them. Reordering the fields would select null objects.
    ShapeWorkingBitmap(HDC screenImage, HBITMAP screenBitmap, int width, int height)
        : bitmap_(CreateBitmap24(screenImage, width, height)),
          dc_(CreateCompatibleDC(screenImage)),
          pen_(CreatePen(PS_DASH, 1, RGB(255, 255, 255))),
          brush_(CreatePatternBrush(screenBitmap)),
          selectBitmap_(dc_.Get(), bitmap_.Get()),
          selectPen_(dc_.Get(), pen_.Get()),
          selectBrush_(dc_.Get(), brush_.Get()) {
        // A failed bitmap has already thrown in CreateBitmap24; only the DC and the brush are
        // checked here.
        if (!dc_ || !brush_) throw UserError(L"There is not enough memory for the capture");
        RECT all{0, 0, width, height};
        // Everything starts white. A shape drawn later fills with the pattern brush, which shows
        // the screen, and is outlined with the dashed white pen.
        FillRect(dc_.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Each working pixel shows the screen pixel at the same position.
        SetBrushOrgEx(dc_.Get(), 0, 0, nullptr);
        // A dashed pen paints its gaps in the background colour, so the gaps are white too.
        SetBkColor(dc_.Get(), RGB(255, 255, 255));
    }
    HDC Dc() const { return dc_.Get(); }

private:
    UniqueBitmap bitmap_;
    UniqueMemoryDC dc_;
    UniquePen pen_;
    UniqueBrush brush_;
    // Put back before the objects above are deleted.
    ScopedSelect selectBitmap_;
    ScopedSelect selectPen_;
    ScopedSelect selectBrush_;
};

void TextAt(HDC dc, int x, int y, const std::wstring& text) {
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

void MemoryCanvas::Resize(int width, int height) {
    // Calling it again at the same size keeps the picture, so the repeated Resize calls in
    // StartShape and ShowFrozenScreen cost nothing.
    if (dc_.Get() && width == width_ && height == height_) return;
    Reset();
    WindowDC screen(nullptr);
    *dc_.Put() = CreateCompatibleDC(screen.Get());
    *bitmap_.Put() = CreateCompatibleBitmap(screen.Get(), width, height);
    if (!dc_.Get() || !bitmap_.Get()) {
        Reset();
        throw UserError(L"There is not enough memory for the screen picture");
    }
    // Kept so that Reset can put the DC's own bitmap back.
    oldBitmap_ = SelectObject(dc_.Get(), bitmap_.Get());
    width_ = width;
    height_ = height;
}

void MemoryCanvas::Reset() {
    // The bitmap is deselected before it is released, because a bitmap still selected in a DC
    // cannot be deleted.
    if (dc_.Get() && oldBitmap_) SelectObject(dc_.Get(), oldBitmap_);
    oldBitmap_ = nullptr;
    bitmap_ = UniqueBitmap();
    dc_ = UniqueMemoryDC();
    width_ = height_ = 0;
}

TCaptureForm::TCaptureForm() {
    // Double clicks are for the pick spot.
    RegisterClass(kClassName, CS_DBLCLKS, nullptr, nullptr);
    // No parent: the overlay stands above everything, the main window included.
    CreateHandle(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, L"Full Screen Capture", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    FormCreate();
    RegisterKeyPreview(this);
}

TCaptureForm::~TCaptureForm() {
    UnregisterKeyPreview(this);
}

void TCaptureForm::FormCreate() {
    TakeLayout();
    ScreenImage.Resize(desktop_.Width(), desktop_.Height());
    Panel1 = std::make_unique<TCapturePanel>(Handle(), [this](HDC dc) { PanelPaint(dc); });
    // Zero is never a real DPI, so ScalePanel(96) cannot return early and always makes the
    // magnifier and the font.
    panelDpi_ = 0;
    ScalePanel(96);
    // The zoom label is set before the panel first paints.
    labels_.zoom = ZoomText(state_.ZoomFactor);
}

void TCaptureForm::StartShape(OverlayShape shape) {
    // Lives until StartShape returns, which is after the modal loop has ended.
    CommandEnd end;
    Application& app = App();
    // If either wait fails, the command ends before anything is frozen or shown.
    if (!WaitWithMessages(kHiddenWindowsWait)) return;
    // Hidden before the screen is copied, so the editor is not part of the frozen picture.
    if (app.Editor().Visible()) app.Editor().Hide();
    TakeLayout();
    ScreenImage.Resize(desktop_.Width(), desktop_.Height());
    if (!WaitWithMessages(kSettleWait)) return;
    ShowFrozenScreen(shape);
    // Timer1 ticks once after kPanelTimerInterval ms and shows the panel; until then the panel
    // stays hidden.
    SetTimer(Handle(), kTimer1, kPanelTimerInterval, nullptr);
    ShowModal(Handle());
}

void TCaptureForm::TakeLayout() {
    layout_ = App().Monitors();
    desktop_ = VirtualScreen(layout_);
}

void TCaptureForm::ShowFrozenScreen(OverlayShape shape) {
    TakeLayout();
    ScreenImage.Resize(desktop_.Width(), desktop_.Height());
    // The copy is taken before BeginShape resets the selection for the new shape.
    CopyScreenTo(ScreenImage.Dc());
    BeginShape(state_, shape);

    canvas_.Resize(ScreenImage.Width(), ScreenImage.Height());
    // The canvas starts as an exact copy with no marks, which is why dirty_ is cleared.
    BitBlt(canvas_.Dc(), 0, 0, canvas_.Width(), canvas_.Height(), ScreenImage.Dc(), 0, 0, SRCCOPY);
    dirty_.clear();
    RECT magnifierAll{0, 0, magnifier_.Width(), magnifier_.Height()};
    // The magnifier stays black until the first mouse move fills it.
    FillRect(magnifier_.Dc(), &magnifierAll, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Over every monitor, the frozen picture's size.
    // On the screen and painted before it takes the foreground: the frozen
    // screen shows without waiting for the modal loop, and the keyboard is
    // asked for by a window that is already mapped.
    SetWindowPos(Handle(), HWND_TOPMOST, desktop_.left, desktop_.top, ScreenImage.Width(), ScreenImage.Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(Handle());
}

// The whole desktop into the target at overlay coordinates; what no monitor
// shows is black.
void TCaptureForm::CopyScreenTo(HDC target) {
    WindowDC screen(nullptr);
    // Monitor by monitor: a copy reaching past the monitors may copy nothing at all.
    for (const MonitorInfo& m : layout_.monitors) {
        const Rect& b = m.bounds;
        // Offsets put each monitor at overlay coordinates. A monitor at (-1920, 0), with the
        // desktop's left also at -1920, lands at x 0. CAPTUREBLT also copies layered windows.
        BitBlt(target, b.left - desktop_.left, b.top - desktop_.top, b.Width(), b.Height(), screen.Get(), b.left,
               b.top, SRCCOPY | CAPTUREBLT);
    }
    // Parts of the desktop's bounding box that no monitor covers, such as beside a shorter
    // monitor, are painted black.
    for (const Rect& part : UncoveredParts(layout_, desktop_)) {
        const RECT r = ToRect(part);
        FillRect(target, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

LRESULT TCaptureForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // Erasing is skipped because FormPaint covers the whole update area from the canvas.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: FormPaint(); return 0;
        case WM_TIMER:
            if (wp == kTimer1) Timer1Timer();
            return 0;
        case WM_SETCURSOR:
            // Only the overlay's own client area is handled; everything else gets the default
            // cursor.
            if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == Handle()) {
                POINT p;
                GetCursorPos(&p);
                ScreenToClient(Handle(), &p);
                const RECT spot = ToRect(PickSpotRect(spot_));
                SetCursor(LoadCursorW(nullptr, PtInRect(&spot, p) ? IDC_HAND : IDC_ARROW));
                return TRUE;
            }
            break;
        case WM_MOUSEMOVE: {
            const Point cursor = CursorFrom(lp);
            const RECT spot = ToRect(PickSpotRect(spot_));
            // While the spot is dragged, moves go to it even outside the spot, because the mouse
            // capture keeps sending them to this window.
            if (spotDragging_ || PtInRect(&spot, {cursor.x, cursor.y}))
                Image1MouseMove(cursor, (wp & MK_LBUTTON) != 0);
            else
                FormMouseMove(cursor, (wp & MK_SHIFT) != 0);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: {
            // A double click counts as a press of the same button; a left double click on the spot
            // also copies below.
            const MouseButton button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)   ? MouseButton::Left
                                       : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK) ? MouseButton::Right
                                                                                            : MouseButton::Middle;
            const Point cursor = CursorFrom(lp);
            const RECT spot = ToRect(PickSpotRect(spot_));
            if (PtInRect(&spot, {cursor.x, cursor.y})) {
                // True means a right click has closed the overlay, so nothing more is done.
                if (Image1MouseDown(button, cursor)) return 0;
                if (msg == WM_LBUTTONDBLCLK) Image1DblClick();
            } else {
                FormMouseDown(button, cursor);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            // Releasing the capture sends WM_CAPTURECHANGED, which is where spotDragging_ is
            // cleared.
            if (spotDragging_) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED: spotDragging_ = false; return 0;
        case WM_MOUSEWHEEL: {
            // Wheel messages carry screen coordinates, unlike the other mouse messages.
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ScreenToClient(Handle(), &p);
            FormMouseWheel(GET_WHEEL_DELTA_WPARAM(wp), {p.x, p.y}, (GET_KEYSTATE_WPARAM(wp) & MK_SHIFT) != 0);
            return 0;
        }
        case WM_KEYDOWN:
            // Keys that FormKeyDown does not use go on to default handling.
            if (FormKeyDown(static_cast<UINT>(wp))) return 0;
            break;
        case WM_ACTIVATE:
            // The keys must reach the overlay, whichever window had the focus before.
            if (LOWORD(wp) != WA_INACTIVE) SetFocus(Handle());
            return 0;
        case WM_CLOSE: FormClose(); return 0;
    }
    return DefaultHandling(msg, wp, lp);
}

bool TCaptureForm::PreviewKeyDown(UINT virtualKey) {
    // A hidden overlay leaves keys to other windows.
    if (!IsWindowVisible(Handle())) return false;
    return FormKeyDown(virtualKey);
}

void TCaptureForm::FormPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    // The canvas holds the marks too, so a paint from the system keeps them
    // in step with what the selection state believes is drawn.
    if (canvas_.Dc())
        BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, canvas_.Dc(), ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    EndPaint(Handle(), &ps);
}

void TCaptureForm::FormClose() {
    // The timer is killed so that a close before its tick cannot show the panel afterwards.
    KillTimer(Handle(), kTimer1);
    CloseOverlay(state_);
    spotDragging_ = false;
    // The panel follows whatever panelVisible CloseOverlay has left.
    SyncPanel();
    Hide();
}

void TCaptureForm::Timer1Timer() {
    KillTimer(Handle(), kTimer1);
    // A command started from another program's input may not have been given the foreground.
    if (GetForegroundWindow() != Handle() || GetFocus() != Handle()) BringToForeground(Handle());
    PanelTimerTick(state_);
    // The panel first shows opposite the cursor, wherever the last move left it.
    POINT cursor;
    // The cursor is taken in overlay coordinates, which are the coordinates PanelPosition works
    // in.
    if (GetCursorPos(&cursor) && ScreenToClient(Handle(), &cursor)) {
        ScalePanel(MonitorDpi({cursor.x, cursor.y}));
        if (const auto at = PanelPosition({cursor.x, cursor.y}, Metrics({cursor.x, cursor.y})))
            SetWindowPos(Panel1->Handle(), nullptr, at->x, at->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SyncPanel();
}

int TCaptureForm::MonitorDpi(Point cursor) const {
    // Overlay coordinates become desktop ones by adding the origin. With the desktop's left at
    // -1920, overlay x 10 is desktop x -1910.
    const MonitorInfo* m = MonitorNearestPoint(layout_, {cursor.x + desktop_.left, cursor.y + desktop_.top});
    return m ? m->dpi : 96;
}

void TCaptureForm::ScalePanel(int dpi) {
    // Moves within one monitor change nothing here; only a change of DPI rebuilds the size, the
    // magnifier and the font.
    if (dpi == panelDpi_) return;
    panelDpi_ = dpi;
    SetWindowPos(Panel1->Handle(), nullptr, 0, 0, ScaleForDpi(kPanelWidth, dpi), ScaleForDpi(kPanelHeight, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Resize at a new size drops the old picture, so the magnifier is painted black again below.
    magnifier_.Resize(ScaleForDpi(kMagnifierSize, dpi), ScaleForDpi(kMagnifierSize, dpi));
    RECT all{0, 0, magnifier_.Width(), magnifier_.Height()};
    FillRect(magnifier_.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The system's message font, which it gives at its own scale.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // The height is scaled from the system DPI to the monitor's: -12 at 96 becomes -18 at 144.
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
        // If the metrics cannot be read, the old font stays, and PanelPaint falls back to the
        // stock font when there is none.
        panelFont_.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
    }
}

OverlayMetrics TCaptureForm::Metrics(Point cursor) const {
    OverlayMetrics metrics;
    metrics.screenWidth = ScreenImage.Width();
    metrics.screenHeight = ScreenImage.Height();
    // The panel and its magnifier at the scale of the cursor's monitor.
    const int dpi = MonitorDpi(cursor);
    metrics.panelWidth = ScaleForDpi(kPanelWidth, dpi);
    metrics.panelHeight = ScaleForDpi(kPanelHeight, dpi);
    metrics.magnifierWidth = metrics.magnifierHeight = ScaleForDpi(kMagnifierSize, dpi);
    // One monitor: the panel's corners are the overlay's, as they always were.
    if (layout_.monitors.size() > 1) {
        const Point origin{desktop_.left, desktop_.top};
        if (const MonitorInfo* m = MonitorNearestPoint(layout_, {cursor.x + origin.x, cursor.y + origin.y}))
            metrics.monitor = Offset(m->bounds, origin);
    }
    return metrics;
}

void TCaptureForm::FormMouseMove(Point cursor, bool shiftHeld) {
    // The panel is scaled first, so its size matches the one Metrics reports for PanelPosition.
    ScalePanel(MonitorDpi(cursor));
    ShowMoveResult(OverlayMouseMove(state_, cursor, shiftHeld, Metrics(cursor)));
}

void TCaptureForm::FormMouseWheel(int delta, Point cursor, bool shiftHeld) {
    ScalePanel(MonitorDpi(cursor));
    ShowMoveResult(OverlayMouseWheel(state_, delta, cursor, shiftHeld, Metrics(cursor)));
}

void TCaptureForm::FormMouseDown(MouseButton button, Point cursor) {
    RunCommand(OverlayMouseDown(state_, button, cursor));
}

bool TCaptureForm::FormKeyDown(UINT virtualKey) {
    const OverlayKey key = ToOverlayKey(virtualKey);
    if (key == OverlayKey::Other) return false;
    RunCommand(OverlayKeyDown(state_, key));
    return true;
}

void TCaptureForm::ShowMoveResult(const OverlayMoveResult& result) {
    DrawMarks(result.outline);
    labels_ = result.labels;
    if (result.panelPosition) {
        RECT now;
        GetWindowRect(Panel1->Handle(), &now);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&now), 2);
        if (now.left != result.panelPosition->x || now.top != result.panelPosition->y)
            SetWindowPos(Panel1->Handle(), nullptr, result.panelPosition->x, result.panelPosition->y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The magnifier is refilled from the canvas after the outline and before the crosshair, so it
    // shows the selection but not the crosshair lines.
    RefillMagnifier(result.magnifierSource);
    DrawMarks(result.crosshair);
    // Every mark drawn into the canvas above reaches the window in one pass.
    FlushDirty();
    if (IsWindowVisible(Panel1->Handle())) {
        // FALSE is enough because PanelPaint covers every pixel of the panel.
        InvalidateRect(Panel1->Handle(), nullptr, FALSE);
        UpdateWindow(Panel1->Handle());
    }
}

void TCaptureForm::DrawMarks(const std::vector<OverlayMark>& marks) {
    // With no marks, no invert mode is set up on the DC.
    if (marks.empty()) return;
    HDC dc = canvas_.Dc();
    InvertMode invert(dc);
    for (const OverlayMark& mark : marks) {
        switch (mark.kind) {
            case MarkKind::Rectangle:
                Rectangle(dc, mark.box.left, mark.box.top, mark.box.right, mark.box.bottom);
                // One pixel of margin around the box, so the whole outline reaches the window.
                dirty_.push_back(Inflated(mark.box, 1));
                break;
            case MarkKind::Ellipse:
                Ellipse(dc, mark.box.left, mark.box.top, mark.box.right, mark.box.bottom);
                dirty_.push_back(Inflated(mark.box, 1));
                break;
            case MarkKind::Polygon: {
                // A single point draws nothing.
                if (mark.points.size() < 2) break;
                std::vector<POINT> points;
                for (const Point& p : mark.points) points.push_back({p.x, p.y});
                // Two points make one line: a closed two-point polygon would
                // invert the line twice and leave nothing.
                if (points.size() == 2)
                    Polyline(dc, points.data(), 2);
                else
                    Polygon(dc, points.data(), static_cast<int>(points.size()));
                // Two pixels of margin around the points' bounding box.
                dirty_.push_back(Inflated(PolygonBounds(mark.points), 2));
                break;
            }
            case MarkKind::Crosshair:
                MoveToEx(dc, mark.point.x, 0, nullptr);
                LineTo(dc, mark.point.x, canvas_.Height());
                MoveToEx(dc, 0, mark.point.y, nullptr);
                LineTo(dc, canvas_.Width(), mark.point.y);
                // Each line is flushed as a strip three pixels wide, from x-1 to x+1.
                dirty_.push_back({mark.point.x - 1, 0, mark.point.x + 2, canvas_.Height()});
                dirty_.push_back({0, mark.point.y - 1, canvas_.Width(), mark.point.y + 2});
                break;
        }
    }
}

void TCaptureForm::RefillMagnifier(const Rect& source) {
    RECT all{0, 0, magnifier_.Width(), magnifier_.Height()};
    // Black first, so any part of the magnifier whose source lies off the screen stays black.
    FillRect(magnifier_.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const MagnifierCopy copy =
        ClipMagnifierCopy(source, canvas_.Width(), canvas_.Height(), magnifier_.Width(), magnifier_.Height());
    // A source lying wholly off the canvas leaves only black.
    if (copy.source.Empty() || copy.dest.Empty()) return;
    // COLORONCOLOR copies pixels without blending them, so enlarged pixels stay sharp blocks.
    SetStretchBltMode(magnifier_.Dc(), COLORONCOLOR);
    StretchBlt(magnifier_.Dc(), copy.dest.left, copy.dest.top, copy.dest.Width(), copy.dest.Height(), canvas_.Dc(),
               copy.source.left, copy.source.top, copy.source.Width(), copy.source.Height(), SRCCOPY);
}

void TCaptureForm::FlushDirty() {
    if (dirty_.empty()) return;
    WindowDC dc(Handle());
    for (const RECT& r : dirty_)
        BitBlt(dc.Get(), r.left, r.top, r.right - r.left, r.bottom - r.top, canvas_.Dc(), r.left, r.top, SRCCOPY);
    dirty_.clear();
}

void TCaptureForm::Repaint() {
    // The canvas goes back to the frozen screen, which drops every mark. dirty_ is cleared because
    // the whole window is copied next.
    BitBlt(canvas_.Dc(), 0, 0, canvas_.Width(), canvas_.Height(), ScreenImage.Dc(), 0, 0, SRCCOPY);
    dirty_.clear();
    WindowDC dc(Handle());
    BitBlt(dc.Get(), 0, 0, canvas_.Width(), canvas_.Height(), canvas_.Dc(), 0, 0, SRCCOPY);
}

void TCaptureForm::SyncPanel() {
    if (!Panel1) return;
    const bool shown = IsWindowVisible(Panel1->Handle()) != FALSE;
    // Only a change is acted on.
    if (state_.panelVisible == shown) return;
    ShowWindow(Panel1->Handle(), state_.panelVisible ? SW_SHOWNA : SW_HIDE);
    // After hiding the panel, the overlay underneath is painted straight away.
    if (!state_.panelVisible) UpdateWindow(Handle());
}

void TCaptureForm::RunCommand(const OverlayCommand& command) {
    switch (command.action) {
        case OverlayAction::None: break;
        case OverlayAction::Repaint: Repaint(); break;
        // Capture and Cancel return because both end in FormClose, which syncs the panel itself.
        case OverlayAction::Capture: TakeCapture(command); return;
        case OverlayAction::Cancel: FormClose(); return;
        case OverlayAction::MoveCursor: {
            POINT p;
            GetCursorPos(&p);
            p.x += command.cursorDelta.x;
            p.y += command.cursorDelta.y;
            // SetCursorPos works in screen coordinates; the point is moved to client coordinates
            // before calling FormMouseMove.
            SetCursorPos(p.x, p.y);
            // Not every system reports a move for a moved cursor; a second
            // move to the same point changes nothing.
            ScreenToClient(Handle(), &p);
            FormMouseMove({p.x, p.y}, ShiftHeld());
            break;
        }
    }
    SyncPanel();
}

void TCaptureForm::TakeCapture(const OverlayCommand& command) {
    // Applies the panel state the capture command left, following the Capture order: hide the
    // panel, repaint, capture.
    SyncPanel();
    // The repaint removes every mark from the canvas, so the rectangle copy below takes the clean
    // frozen screen.
    Repaint();
    const Rect& area = command.area;
    Image result;
    if (command.shape == OverlayShape::Rectangle) {
        result = CopyToPicture(canvas_.Dc(), area.left, area.top, area.Width(), area.Height());
    } else {
        // The working bitmap is the size of the whole screen, so the shape's overlay coordinates
        // serve directly.
        ShapeWorkingBitmap work(ScreenImage.Dc(), ScreenImage.Bitmap(), ScreenImage.Width(), ScreenImage.Height());
        if (command.shape == OverlayShape::Ellipse) {
            // The pattern brush fills the ellipse with the screen and the dashed white pen
            // outlines it.
            Ellipse(work.Dc(), area.left, area.top, area.right, area.bottom);
        } else {
            std::vector<POINT> points;
            for (const Point& p : command.polygon) points.push_back({p.x, p.y});
            Polygon(work.Dc(), points.data(), static_cast<int>(points.size()));
            Polyline(work.Dc(), points.data(), static_cast<int>(points.size()));
        }
        // Only the bounding box is kept; inside it, everything outside the shape stays white.
        result = CopyToPicture(work.Dc(), area.left, area.top, area.Width(), area.Height());
    }
    if (App().CurrentSettings.playSound) PlayShutterSound();
    Hide();
    // A failed delivery has shown its error; the overlay closes all the same.
    GuardedDispatch(App().MainForm().Handle(), [&] {
        App().Captures().DeliverCapture(std::move(result), 24);
        return 0;
    });
    // The overlay closes after delivery, whether delivery succeeded or not.
    FormClose();
}

bool TCaptureForm::Image1MouseDown(MouseButton button, Point cursor) {
    // The cursor is converted into coordinates inside the spot.
    const Point inSpot{cursor.x - spot_.position.x, cursor.y - spot_.position.y};
    if (PickSpotMouseDown(spot_, button, inSpot)) {
        FormClose();
        return true;
    }
    if (button == MouseButton::Left) {
        // The mouse capture keeps moves coming to this window while the spot is dragged off its
        // own area.
        SetCapture(Handle());
        spotDragging_ = true;
    }
    return false;
}

void TCaptureForm::Image1MouseMove(Point cursor, bool leftHeld) {
    const Point inSpot{cursor.x - spot_.position.x, cursor.y - spot_.position.y};
    // The spot moves only while the left button is held and the drag began with a press on the
    // spot.
    const Point shown = PickSpotMouseMove(spot_, inSpot, leftHeld && spotDragging_);
    // The spot's position is shown in the X and Y labels.
    labels_.x = shown.x;
    labels_.y = shown.y;
    if (IsWindowVisible(Panel1->Handle())) InvalidateRect(Panel1->Handle(), nullptr, FALSE);
}

void TCaptureForm::Image1DblClick() {
    const Rect r = PickSpotCopyRect(spot_, ScreenImage.Width(), ScreenImage.Height());
    const Image picture = CopyToPicture(ScreenImage.Dc(), r.left, r.top, r.Width(), r.Height());
    // An empty picture is not put on the clipboard.
    if (!picture.Empty()) CopyPictureToClipboard(Handle(), picture);
}

TCapturePanel::TCapturePanel(HWND overlay, std::function<void(HDC)> paint) : paint_(std::move(paint)) {
    RegisterClass(kPanelClassName, 0, nullptr, nullptr);
    // Created at 96 DPI size; ScalePanel resizes it for the monitor.
    CreateHandle(0, kPanelClassName, L"", WS_CHILD | WS_BORDER, 24, 24, kPanelWidth, kPanelHeight, overlay);
}

LRESULT TCapturePanel::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), &ps);
            // Painting runs through GuardedDispatch, and EndPaint follows it.
            GuardedDispatch(Handle(), [&] {
                paint_(dc);
                return 0;
            });
            EndPaint(Handle(), &ps);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        // HTTRANSPARENT sends mouse input to the overlay underneath, so the panel never takes
        // clicks.
        case WM_NCHITTEST: return HTTRANSPARENT;
        default: return DefaultHandling(msg, wp, lp);
    }
}

void TCaptureForm::PanelPaint(HDC target) {
    RECT client;
    GetClientRect(Panel1->Handle(), &client);
    // Drawn off screen first: the panel is redrawn on every mouse move.
    MemoryCanvas back;
    // A new back buffer is made at the client size on every paint.
    back.Resize(client.right, client.bottom);
    HDC dc = back.Dc();
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // Uses the stock GUI font while ScalePanel has made no font.
    ScopedSelect font(dc, panelFont_.Get() ? static_cast<HGDIOBJ>(panelFont_.Get()) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));

    // Laid out at 96 DPI, drawn at the panel's scale.
    const auto at = [this](int size96) { return ScaleForDpi(size96, panelDpi_); };
    TextAt(dc, at(17), at(4), L"Zoom:");      // Label10
    TextAt(dc, at(60), at(4), labels_.zoom);  // Label9
    const int magnifier = magnifier_.Width();
    // The box is 3 pixels larger than the magnifier, and the copy below goes 1 pixel inside it at
    // 2 pixels narrower.
    RECT box{at(17), at(22), at(17) + magnifier + 3, at(22) + magnifier + 3};  // ScrollBox1
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    BitBlt(dc, box.left + 1, box.top + 1, magnifier - 2, magnifier - 2, magnifier_.Dc(), 0, 0, SRCCOPY);

    TextAt(dc, at(17), at(192), L"X:");
    TextAt(dc, at(40), at(192), std::to_wstring(labels_.x));  // Label1
    TextAt(dc, at(100), at(192), L"Y:");
    TextAt(dc, at(123), at(192), std::to_wstring(labels_.y));  // Label2
    TextAt(dc, at(17), at(210), L"Width:");
    TextAt(dc, at(70), at(210), std::to_wstring(labels_.width));  // Label5
    TextAt(dc, at(17), at(228), L"Height:");
    TextAt(dc, at(70), at(228), std::to_wstring(labels_.height));  // Label6
    RECT bevel{at(10), at(250), client.right - at(10), at(252)};   // Bevel1
    DrawEdge(dc, &bevel, EDGE_ETCHED, BF_TOP);
    TextAt(dc, at(17), at(258), L"Enter: Capture");
    TextAt(dc, at(120), at(258), L"Esc: Cancel");
    TextAt(dc, at(17), at(274), L"Space: Show/Hide");
    TextAt(dc, at(120), at(274), L"Arrow: Move");
    TextAt(dc, at(17), at(290), L"Wheel: In/Out");
    TextAt(dc, at(120), at(290), L"Shift: Square");

    // The finished panel reaches the screen in a single copy.
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

}  // namespace hsc
