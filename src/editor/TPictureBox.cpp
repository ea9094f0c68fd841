/*
 * Shows a picture in a scrollable, zoomable child window and turns its left-button mouse messages
 * into PictureEvents calls at picture coordinates. The scroll offsets scrollX_ and scrollY_ are
 * kept in zoomed screen pixels; ToClient and ToPicture convert between picture and client pixels
 * using them, the zoom and a fixed top margin. The owner sets the picture, a rubber band, lone
 * handles and a floating figure, and each setter invalidates only what it changed; Paint composes
 * all of them off screen on the next WM_PAINT. UpdateScrollBars runs after anything that changes
 * the picture size, the zoom or the client size, because it clamps the offsets that painting and
 * hit testing rely on.
 */
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include "editor/TPictureBox.h"

#include <algorithm>
#include <utility>

#include "editor/EditCanvas.h"
#include "editor/Zoom.h"
#include "image/GdiImage.h"

namespace hsc {

namespace {
constexpr wchar_t kClassName[] = L"HarrowmedePictureBox";
constexpr int kPictureTop = 4;  // the picture sits 4 pixels below the top edge
// Scroll distance for one arrow click or one wheel notch, in zoomed screen pixels, not picture
// pixels.
constexpr int kLineStep = 20;
// Odd, so a square centres on its point: with half = 3 it spans the point and 3 pixels to each
// side.
constexpr int kHandleSize = 7;
}  // namespace

// The window must exist before the tooltip, because the tooltip is created with this window's
// handle as its owner.
TPictureBox::TPictureBox(HWND parent, PictureEvents& events)
    : events_(events), hatch_(CreateHatchBrush(HS_DIAGCROSS, GetSysColor(COLOR_BTNSHADOW))) {
    RegisterClass(kClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr, nullptr);
    CreateHandle(WS_EX_CLIENTEDGE, kClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 0, 0,
                 parent);
    toolTip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // With TTF_IDISHWND and uId set to the window itself, one tool covers the whole client area;
    // TTF_SUBCLASS lets the tooltip see mouse messages without this window relaying them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Stays inactive until SetHint gives it text.
    SendMessageW(toolTip_, TTM_ACTIVATE, FALSE, 0);
}

void TPictureBox::SetPicture(const Image& picture, bool keepScroll) {
    picture_ = &picture;
    // An empty picture keeps the 100 x 100 size of an empty image.
    pictureWidth_ = picture.Empty() ? 100 : picture.width;
    pictureHeight_ = picture.Empty() ? 100 : picture.height;
    // Without keepScroll the view returns to the top-left; with it, UpdateScrollBars still clamps
    // the old offsets to the new size.
    if (!keepScroll) scrollX_ = scrollY_ = 0;
    UpdateScrollBars();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TPictureBox::SetBand(std::optional<Rect> band, bool handles) {
    // An unchanged band causes no repaint, so the owner may call this on every mouse move.
    if (band == band_ && handles == handles_) return;
    band_ = band;
    handles_ = handles;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TPictureBox::SetHandles(std::vector<Point> handles) {
    if (handles == loneHandles_) return;
    // The squares that go and the squares that come are painted anew, not the
    // whole window: a drawing's ends move on every drag step.
    const int half = kHandleSize / 2 + 1;
    auto invalidate = [&](const std::vector<Point>& squares) {
        for (Point h : squares) {
            const POINT at = ToClient(h);
            const RECT square{at.x - half, at.y - half, at.x + half + 1, at.y + half + 1};
            InvalidateRect(Handle(), &square, FALSE);
        }
    };
    // Old squares first, then the new ones; both must be repainted, or a stale inverted square
    // would stay on screen.
    invalidate(loneHandles_);
    loneHandles_ = std::move(handles);
    invalidate(loneHandles_);
}

void TPictureBox::SetFigure(const Image* figure, Point at) {
    const Rect before = figureArea_;
    figure_ = figure;
    figureAt_ = at;
    // With no figure, or an empty one, figureArea_ becomes an empty Rect, so only the old area is
    // repainted.
    figureArea_ = figure && !figure->Empty() ? Rect{at.x, at.y, at.x + figure->width, at.y + figure->height} : Rect{};
    // Where the figure was and where it is now: on a drag step the rest of
    // the window does not change.
    InvalidatePictureArea(FigureRepaintArea(before, figureArea_));
}

// An empty area invalidates nothing. Otherwise both corners go through ToClient, and the result is
// widened by one client pixel on each side.
void TPictureBox::InvalidatePictureArea(const Rect& area) {
    if (area.Empty()) return;
    const POINT from = ToClient({area.left, area.top});
    const POINT to = ToClient({area.right, area.bottom});
    const RECT r{from.x - 1, from.y - 1, to.x + 1, to.y + 1};
    InvalidateRect(Handle(), &r, FALSE);
}

// Cursor ids are compared as pointers, since they are resource ids such as IDC_ARROW. The cursor
// is set at once only while the pointer is over this window; elsewhere, WM_SETCURSOR applies
// cursor_ when the pointer next enters.
void TPictureBox::SetCursorShape(const wchar_t* cursorId) {
    if (cursor_ == cursorId) return;
    cursor_ = cursorId;
    POINT at;
    GetCursorPos(&at);
    if (WindowFromPoint(at) == Handle()) SetCursor(LoadCursorW(nullptr, cursor_));
}

// A null hint sends empty text and deactivates the tooltip; any other hint replaces the text and
// activates it.
void TPictureBox::SetHint(const wchar_t* hint) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<wchar_t*>(hint ? hint : L"");
    SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(toolTip_, TTM_ACTIVATE, hint != nullptr, 0);
}

// A client rectangle always starts at 0, 0, so its right and bottom edges are the width and
// height.
Size TPictureBox::ClientSize() const {
    RECT client;
    GetClientRect(Handle(), &client);
    return {client.right, client.bottom};
}

// The zoom is clamped to the allowed range first, so an out-of-range request that clamps to the
// current zoom does nothing.
void TPictureBox::SetZoom(int zoom, std::optional<POINT> pointer) {
    zoom = std::clamp(zoom, kMinViewZoom, kMaxViewZoom);
    if (zoom == zoom_) return;
    const Size client = ClientSize();
    // With no pointer given, the anchor is the centre of the client area.
    const POINT at = pointer.value_or(POINT{client.width / 2, client.height / 2});
    // ScrollForZoom is given the anchor measured from the picture's top edge, so the top margin is
    // taken off its y.
    const Point scroll = ScrollForZoom({scrollX_, scrollY_}, {at.x, at.y - kPictureTop}, zoom_, zoom);
    zoom_ = zoom;
    scrollX_ = scroll.x;
    scrollY_ = scroll.y;
    // The new offsets may overshoot the new range; UpdateScrollBars clamps them.
    UpdateScrollBars();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TPictureBox::UpdateScrollBars() {
    RECT client;
    GetClientRect(Handle(), &client);
    // A bar set again as it stands is not redrawn: an edit that keeps the
    // picture's size (undo, invert) repaints only the picture. A changed bar
    // is repainted with the frame when messages next run, as the picture is,
    // not at once (under Wine a bar drawn at once costs several milliseconds).
    bool changed = false;
    // A bar that already holds the same range, page and position is left alone, so it is not
    // marked as changed.
    auto setBar = [this, &changed](int bar, int maximum, int page, int position) {
        SCROLLINFO now{};
        now.cbSize = sizeof(now);
        now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // If GetScrollInfo fails, the bar counts as changed and is set.
        if (GetScrollInfo(Handle(), bar, &now) && now.nMin == 0 && now.nMax == maximum &&
            now.nPage == static_cast<UINT>(page) && now.nPos == position)
            return;
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = maximum;
        info.nPage = static_cast<UINT>(page);
        info.nPos = position;
        SetScrollInfo(Handle(), bar, &info, FALSE);
        changed = true;
    };
    // The sizes are those of the zoomed picture, the units the offsets use.
    const int width = ToScreen(pictureWidth_, zoom_), height = ToScreen(pictureHeight_, zoom_);
    // The offset runs from 0 to the zoomed width minus the client width; a picture narrower than
    // the client pins it at 0. For example, width 1000 and client 600 allow at most 400.
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, width - static_cast<int>(client.right)));
    // With a range of 0..width-1 and a page of the client width, the last thumb position is max -
    // page + 1 = width - client, which matches the clamp above.
    setBar(SB_HORZ, width - 1, client.right, scrollX_);
    // The vertical range includes the top margin, so the picture's last row can scroll fully into
    // view.
    scrollY_ = std::clamp(scrollY_, 0, std::max(0, height + kPictureTop - static_cast<int>(client.bottom)));
    setBar(SB_VERT, height + kPictureTop - 1, client.bottom, scrollY_);
    // Scroll bars live in the non-client frame, so RDW_FRAME is needed for them to be repainted.
    if (changed) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Clamps to the bar's last position (nMax - nPage + 1) and returns the position reached, which
// lets ScrollBy report how far the view actually moved. An unchanged position touches nothing.
int TPictureBox::ScrollTo(int bar, int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(Handle(), bar, &info);
    const int pos = std::clamp(position, 0, std::max(0, info.nMax - static_cast<int>(info.nPage) + 1));
    int& current = bar == SB_HORZ ? scrollX_ : scrollY_;
    if (pos == current) return pos;
    current = pos;
    info.fMask = SIF_POS;
    info.nPos = pos;
    // Unlike UpdateScrollBars, this redraws the bar at once, since the user is moving it.
    SetScrollInfo(Handle(), bar, &info, TRUE);
    InvalidateRect(Handle(), nullptr, FALSE);
    return pos;
}

// Unknown request codes, such as SB_ENDSCROLL, return without scrolling.
void TPictureBox::Scroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), bar, &info);
    int pos = info.nPos;
    const int page = static_cast<int>(info.nPage);
    switch (request) {
        case SB_LINEUP: pos -= kLineStep; break;
        case SB_LINEDOWN: pos += kLineStep; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        // nTrackPos, which SIF_ALL fetches, is a full 32-bit value, unlike the 16-bit position
        // that the message itself carries.
        case SB_THUMBPOSITION: pos = info.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        // SB_BOTTOM asks for nMax; ScrollTo then clamps it to the last real position.
        case SB_BOTTOM: pos = info.nMax; break;
        default: return;
    }
    ScrollTo(bar, pos);
}

// delta is in picture pixels and is scaled to screen pixels. The distance actually moved is scaled
// back, so near an edge the caller learns that less than delta was scrolled.
Point TPictureBox::ScrollBy(Point delta) {
    const int x = scrollX_, y = scrollY_;
    const int movedX = ScrollTo(SB_HORZ, x + ToScreen(delta.x, zoom_)) - x;
    const int movedY = ScrollTo(SB_VERT, y + ToScreen(delta.y, zoom_)) - y;
    return {hsc::ToPicture(movedX, zoom_), hsc::ToPicture(movedY, zoom_)};
}

// Only the direction of the wheel counts: one message is one line, whatever its delta.
void TPictureBox::WheelScroll(bool up) {
    Scroll(SB_VERT, up ? SB_LINEUP : SB_LINEDOWN);
}

// GET_X_LPARAM keeps the sign, so a captured pointer left of or above the window gives negative
// picture points.
Point TPictureBox::ToPicture(LPARAM lp) const {
    return {hsc::ToPicture(GET_X_LPARAM(lp) + scrollX_, zoom_),
            hsc::ToPicture(GET_Y_LPARAM(lp) - kPictureTop + scrollY_, zoom_)};
}

// The inverse of ToPicture: zoom first, then add the margin and take off the scroll.
POINT TPictureBox::ToClient(Point at) const {
    return {ToScreen(at.x, zoom_) - scrollX_, ToScreen(at.y, zoom_) + kPictureTop - scrollY_};
}

// MapWindowPoints with a null target converts to screen coordinates.
Rect TPictureBox::PictureToScreen(const Rect& area) const {
    POINT corners[2] = {ToClient({area.left, area.top}), ToClient({area.right, area.bottom})};
    MapWindowPoints(Handle(), nullptr, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// area is the whole client rectangle, passed from WM_PAINT, so the off-screen bitmap covers the
// entire window.
void TPictureBox::Paint(HDC dc, const RECT& area) {
    // Drawn off screen first so scrolling does not flicker.
    UniqueMemoryDC memory(CreateCompatibleDC(dc));
    // The bitmap is made compatible with the window DC, not the memory DC, whose initial bitmap is
    // monochrome.
    UniqueBitmap canvas(CreateCompatibleBitmap(dc, area.right, area.bottom));
    ScopedSelect selectCanvas(memory.Get(), canvas.Get());
    // The hatch shows wherever no picture pixels are drawn.
    FillRect(memory.Get(), &area, hatch_.Get());
    // COLORONCOLOR drops rows and columns when shrinking instead of blending them, which keeps
    // reductions fast.
    SetStretchBltMode(memory.Get(), COLORONCOLOR);
    auto draw = [&](const Image& image, Point at) {
        // Straight from the picture's pixels, and only the rows and columns
        // that show: a capture that nobody looks at never becomes a bitmap.
        const int x0 = std::clamp(hsc::ToPicture(scrollX_, zoom_) - at.x, 0, image.width);
        const int x1 = std::clamp(hsc::ToPicture(scrollX_ + area.right, zoom_) + 1 - at.x, 0, image.width);
        const int y0 = std::clamp(hsc::ToPicture(scrollY_ - kPictureTop, zoom_) - at.y, 0, image.height);
        const int y1 = std::clamp(hsc::ToPicture(scrollY_ - kPictureTop + area.bottom, zoom_) + 1 - at.y, 0, image.height);
        if (x0 >= x1 || y0 >= y1) return;
        // The rows shown as a DIB of their own, so no source row is counted from the bottom.
        const BITMAPINFO info = TopDownBitmapInfo(image.width, y1 - y0, 32);
        const POINT from = ToClient({at.x + x0, at.y + y0});
        const POINT to = ToClient({at.x + x1, at.y + y1});
        // Source x is x0 and source y is 0, because the DIB starts at row y0. The destination
        // comes from ToClient of the same edges, so the stretch follows the zoom.
        StretchDIBits(memory.Get(), from.x, from.y, to.x - from.x, to.y - from.y, x0, 0, x1 - x0, y1 - y0,
                      image.Row(y0), &info, DIB_RGB_COLORS, SRCCOPY);
    };
    // The order is picture, then figure, then band and handles, which are inverted over whatever
    // lies beneath them.
    if (picture_ && !picture_->Empty()) draw(*picture_, {0, 0});
    if (figure_ && !figure_->Empty()) draw(*figure_, figureAt_);
    PaintBand(memory.Get());
    BitBlt(dc, 0, 0, area.right, area.bottom, memory.Get(), 0, 0, SRCCOPY);
}

// DSTINVERT makes each square visible on any colour. Lone handles are drawn even when there is no
// band.
void TPictureBox::PaintBand(HDC dc) const {
    const int half = kHandleSize / 2;
    for (Point handle : loneHandles_) {
        const POINT at = ToClient(handle);
        PatBlt(dc, at.x - half, at.y - half, kHandleSize, kHandleSize, DSTINVERT);
    }
    if (!band_) return;
    // min and max normalise the corners, so a band dragged up or to the left still draws.
    const POINT from = ToClient({std::min(band_->left, band_->right), std::min(band_->top, band_->bottom)});
    const POINT to = ToClient({std::max(band_->left, band_->right), std::max(band_->top, band_->bottom)});
    const RECT frame{from.x, from.y, to.x, to.y};
    // DrawFocusRect is skipped for a band with no width or no height.
    if (frame.right > frame.left && frame.bottom > frame.top) DrawFocusRect(dc, &frame);
    if (!handles_) return;
    // Inverted squares at the corners and the middles of the sides show on any picture.
    const int xs[] = {frame.left, (frame.left + frame.right) / 2, frame.right};
    const int ys[] = {frame.top, (frame.top + frame.bottom) / 2, frame.bottom};
    // Eight squares: the 3 x 3 grid of corners and side middles, without the centre at row 1,
    // column 1.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != 1 || column != 1)
                PatBlt(dc, xs[column] - half, ys[row] - half, kHandleSize, kHandleSize, DSTINVERT);
}

// The guard reports each release only once. ReleaseCapture in WM_LBUTTONUP sends
// WM_CAPTURECHANGED, which also reaches this method.
void TPictureBox::ButtonReleased() {
    if (!buttonHeld_) return;
    buttonHeld_ = false;
    events_.Image1MouseUp();
}

LRESULT TPictureBox::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), &ps);
            RECT client;
            GetClientRect(Handle(), &client);
            // A window with no client area has nothing to paint, and a zero-sized bitmap is
            // avoided.
            if (client.right > 0 && client.bottom > 0) Paint(dc, client);
            EndPaint(Handle(), &ps);
            return 0;
        }
        // Paint covers every client pixel, so erasing first would only add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SIZE: UpdateScrollBars(); return 0;
        case WM_HSCROLL: Scroll(SB_HORZ, LOWORD(wp)); return 0;
        case WM_VSCROLL: Scroll(SB_VERT, LOWORD(wp)); return 0;
        case WM_MOUSEWHEEL: WheelScroll(GET_WHEEL_DELTA_WPARAM(wp) > 0); return 0;
        case WM_SETCURSOR:
            // Outside the client area, for example over the scroll bars, default handling picks
            // the cursor.
            if (LOWORD(lp) != HTCLIENT) break;
            SetCursor(LoadCursorW(nullptr, cursor_));
            return TRUE;
        case WM_LBUTTONDBLCLK:
            // The second press of a double click is a press too, after the double click.
            events_.Image1DblClick();
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            buttonHeld_ = true;
            // Capture lets moves and the release arrive even when the pointer leaves the window.
            SetCapture(Handle());
            events_.Image1MouseDown(ToPicture(lp));
            return 0;
        // The button counts as held only if the press started here and the button is still down.
        case WM_MOUSEMOVE: events_.Image1MouseMove(ToPicture(lp), buttonHeld_ && (wp & MK_LBUTTON)); return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == Handle()) ReleaseCapture();
            ButtonReleased();
            return 0;
        // Capture taken away mid-drag (a message box, another window): the drag ends there.
        case WM_CAPTURECHANGED: ButtonReleased(); return 0;
        default: break;
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace hsc
