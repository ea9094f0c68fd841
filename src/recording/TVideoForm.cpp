/*
 * Runs the region window, a translucent, topmost and sizeable frame whose outer rectangle the
 * recorder records. Pressing the left button captures the mouse, and later moves drag the window
 * by their offset from the press point; releasing the button brings the bar forward again. A
 * double click toggles maximised, sets the bar's Full Screen button to match and swaps the tooltip
 * text. Esc while the window is visible posts a close to the bar, so the region window goes
 * through the bar's close logic.
 */
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include "recording/TVideoForm.h"

#include "app/Application.h"
#include "recording/TVideoAsk.h"

namespace hsc {

namespace {

constexpr wchar_t kClassName[] = L"HarrowmedeVideoRegion";
// Applied to the whole window with LWA_ALPHA: 64 out of 255 leaves the window about a quarter
// opaque.
constexpr BYTE kAlpha = 64;
constexpr wchar_t kHintToMaximize[] = L"Double click to maximized";
constexpr wchar_t kHintToNormal[] = L"Double click to normal";

}  // namespace

TVideoForm::TVideoForm() {
    // Silver, the stock light grey.
    RegisterClass(kClassName, CS_DBLCLKS, nullptr, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // A sizing border and no title bar; translucent, so the user sees what it covers.
    const DWORD style = WS_POPUP | WS_THICKFRAME | WS_MAXIMIZEBOX;
    RECT rect{0, 0, ScaleForWindow(nullptr, 492), ScaleForWindow(nullptr, 373)};
    // Grows the scaled client size by the border to the outer size. Centring then uses the primary
    // screen: a 1920-wide screen and a 500-wide window give left = 710.
    AdjustWindowRectEx(&rect, style, FALSE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    CreateHandle(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED, kClassName, L"Video Capture", style,
                 (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
                 height);
    SetLayeredWindowAttributes(Handle(), 0, kAlpha, LWA_ALPHA);

    // TTF_SUBCLASS lets the tooltip see the window's mouse messages itself; with TTF_IDISHWND, uId
    // is the window handle.
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<wchar_t*>(kHintToMaximize);
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    RegisterKeyPreview(this);
}

TVideoForm::~TVideoForm() { UnregisterKeyPreview(this); }

// The same hwnd and uId as in the constructor identify the tool whose text is replaced.
void TVideoForm::SetHint(const wchar_t* hint) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<wchar_t*>(hint);
    SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TVideoForm::SetMaximized(bool maximized) {
    if (maximized == Maximized()) return;
    const bool shown = Visible();
    // Returns early when nothing would change. Showing with SW_MAXIMIZE or SW_RESTORE also makes a
    // hidden window visible, which is why it is hidden again.
    ShowWindow(Handle(), maximized ? SW_MAXIMIZE : SW_RESTORE);
    // A hidden window changes size only: it is shown when the bar is ready again.
    if (!shown) Hide();
    SetHint(maximized ? kHintToNormal : kHintToMaximize);
}

void TVideoForm::ToggleMaximized() {
    const bool maximize = !Maximized();
    SetMaximized(maximize);
    // Keeps the bar's Full Screen button matching a change made by double click.
    App().VideoAsk().SetFullScreenButton(maximize);
}

void TVideoForm::FormMouseUp() { App().VideoAsk().BringForward(); }

bool TVideoForm::PreviewKeyDown(UINT virtualKey) {
    if (virtualKey != VK_ESCAPE || !Visible()) return false;
    PostMessageW(App().VideoAsk().Handle(), WM_CLOSE, 0, 0);
    return true;
}

LRESULT TVideoForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        // With CS_DBLCLKS the second press arrives as WM_LBUTTONDBLCLK, so it also records the
        // origin and captures the mouse.
        case WM_LBUTTONDBLCLK:
            // The window follows the mouse from where it was taken.
            dragOrigin_ = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            SetCapture(Handle());
            if (msg == WM_LBUTTONDBLCLK) ToggleMaximized();
            return 0;
        case WM_MOUSEMOVE:
            // The window moves only while it holds the capture, the button is down and it is not
            // maximised. Moving by the offset puts the press point back under the pointer: a press
            // at (10,10) and a move to (15,12) move the window by (5,2).
            if (GetCapture() == Handle() && (wp & MK_LBUTTON) && !Maximized()) {
                const int dx = GET_X_LPARAM(lp) - dragOrigin_.x, dy = GET_Y_LPARAM(lp) - dragOrigin_.y;
                if (dx != 0 || dy != 0) {
                    RECT rect;
                    GetWindowRect(Handle(), &rect);
                    SetWindowPos(Handle(), nullptr, rect.left + dx, rect.top + dy, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            // The capture is released only if this window holds it.
            if (GetCapture() == Handle()) ReleaseCapture();
            FormMouseUp();
            return 0;
        default: return DefaultHandling(msg, wp, lp);
    }
}

}  // namespace hsc
