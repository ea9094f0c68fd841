/*
 * Implements the corner-mark window: a hidden, non-activating top-most popup whose shape is a
 * region built from the pieces CornerMarksFor gives, filled with a single colour. Any thread may
 * call Request, which stores the wanted state under the mutex and posts at most one kApplyRequest
 * until the window handles it. ApplyRequested then runs on the window's thread, reads the latest
 * state and hides, reshapes, shows or repaints only what differs from shown_.
 */
#include <windows.h>

#include "recording/TFlashingWnd.h"

#include "recording/CornerMarks.h"

namespace hsc {
namespace {

constexpr wchar_t kClassName[] = L"HarrowmedeCornerMarks";
constexpr UINT kApplyRequest = WM_APP + 1;

}  // namespace

TFlashingWnd::TFlashingWnd() {
    RegisterClass(kClassName, 0, nullptr, nullptr);
    CreateHandle(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, L"", WS_POPUP, 0, 0, 0, 0);
}

LRESULT TFlashingWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kApplyRequest:
            ApplyRequested();
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), &ps);
            // stored_ is all zero until the first SetUpRegion, so nothing is painted before a
            // rectangle has been set.
            if (stored_.left < stored_.right && stored_.top < stored_.bottom) {
                // The window region limits the fill to the marks.
                UniqueBrush brush(CreateSolidBrush(shown_.colour));
                RECT client;
                GetClientRect(Handle(), &client);
                FillRect(dc, &client, brush.Get());
            }
            EndPaint(Handle(), &ps);
            return 0;
        }
        // Claiming the background as erased leaves the fill below as the only drawing, so each
        // paint does not flash an erased background first.
        case WM_ERASEBKGND: return 1;
        // The marks take no mouse input and never the focus.
        case WM_NCHITTEST: return HTTRANSPARENT;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        default: return DefaultHandling(msg, wp, lp);
    }
}

void TFlashingWnd::SetUpRegion(int left, int top, int width, int height) {
    const CornerMarks marks = CornerMarksFor(left, top, width, height);
    // Turns the width and height into inclusive corners: left 100 with width 640 gives right 739.
    stored_ = {left, top, left + width - 1, top + height - 1};
    // Starts from an empty region; each mark piece is OR-ed into it.
    UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    for (const Rect& piece : marks.pieces) {
        UniqueRegion part(CreateRectRgn(piece.left, piece.top, piece.right, piece.bottom));
        CombineRgn(region.Get(), region.Get(), part.Get(), RGN_OR);
    }
    SetWindowPos(Handle(), HWND_TOPMOST, marks.window.left, marks.window.top, marks.window.Width(),
                 marks.window.Height(), SWP_NOACTIVATE);
    // The window owns the region from here on.
    if (SetWindowRgn(Handle(), region.Get(), TRUE)) region.Release();
}

void TFlashingWnd::PaintBorder(COLORREF colour) {
    shown_.colour = colour;
    // FALSE skips erasing, and UpdateWindow paints now instead of waiting for the queue to reach
    // WM_PAINT.
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
}

void TFlashingWnd::Request(const MarksState& state) {
    {
        std::lock_guard lock(mutex_);
        requested_ = state;
    }
    // Only the request that turns the flag from false to true posts a message; later ones just
    // overwrite requested_ until the window handles that message.
    if (!requestPosted_.exchange(true)) PostMessageW(Handle(), kApplyRequest, 0, 0);
}

void TFlashingWnd::ApplyRequested() {
    // Cleared before the state is read, so a request stored after the read posts a new message
    // rather than going unseen.
    requestPosted_ = false;
    MarksState wanted;
    {
        std::lock_guard lock(mutex_);
        wanted = requested_;
    }
    if (!wanted.shown) {
        if (shown_.shown) ShowWindow(Handle(), SW_HIDE);
        shown_.shown = false;
        return;
    }
    // The region is rebuilt when the rectangle moved, and also each time the window comes back
    // from hidden.
    if (wanted.recorded != shown_.recorded || !shown_.shown) {
        SetUpRegion(wanted.recorded.left, wanted.recorded.top, wanted.recorded.Width(), wanted.recorded.Height());
        shown_.recorded = wanted.recorded;
    }
    // A window being shown again is always painted, even when the colour matches the last one.
    if (!shown_.shown) {
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
        shown_.shown = true;
        PaintBorder(wanted.colour);
    } else if (wanted.colour != shown_.colour) {
        PaintBorder(wanted.colour);
    }
}

}  // namespace hsc

