#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/Application.h"
#include "app/TzForm.h"
#include "capture/WindowDevice.h"
#include "capture/WindowPick.h"
#include "image/GdiImage.h"
#include "ui/Errors.h"
#include "ui/Handles.h"
#include "ui/Ui.h"

// The window pick of the window and scroll commands: the blinking red frame,
// the clicks the hook library reports, and the window capture.

namespace hsc {

namespace {

constexpr DWORD kHideWait = 500;    // ms for the hidden windows to disappear
constexpr DWORD kSettleWait = 100;  // ms after the hook library is told to report clicks

HWND WindowUnderCursor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    return WindowFromPoint(cursor);
}

// The frame goes onto the window's own pixels and stays until the window repaints.
void DrawHighlight(HWND window) {
    const Rect area = WindowDeviceArea(WindowRectOf(window));
    WindowDC dc(window, WindowDC::kWholeWindow);
    if (!dc.Get()) return;
    UniquePen pen(CreatePen(PS_SOLID, kHighlightPenWidth, static_cast<COLORREF>(kHighlightColour)));
    ScopedSelect selectPen(dc.Get(), pen.Get());
    ScopedSelect selectBrush(dc.Get(), GetStockObject(NULL_BRUSH));
    Rectangle(dc.Get(), area.left, area.top, area.right, area.bottom);
}

// The window paints itself again, frame and children included.
void EraseHighlight(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_UPDATENOW);
}

std::wstring ClassNameOf(HWND window) {
    wchar_t name[257] = L"";
    GetClassNameW(window, name, 257);
    return name;
}

}  // namespace

Rect WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

Image CopyWindowDevice(HWND window, const Rect& area) {
    if (area.Empty()) return Image();
    Image picture(area.Width(), area.Height(), 0);
    CopyWindowRows(window, area, picture, 0);
    return picture;
}

void CopyWindowRows(HWND window, const Rect& area, Image& to, int destTop) {
    if (area.Empty()) return;
    const BITMAPINFO info = TopDownBitmapInfo(area.Width(), area.Height(), 32);
    void* data = nullptr;
    UniqueBitmap surface(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0));
    if (!surface || !data) throw UserError(L"Out of system resources");
    WindowDC source(window, WindowDC::kWholeWindow);
    UniqueMemoryDC memory(CreateCompatibleDC(source.Get()));
    if (!memory) throw UserError(L"Out of system resources");
    {
        ScopedSelect select(memory.Get(), surface.Get());
        if (!BitBlt(memory.Get(), 0, 0, area.Width(), area.Height(), source.Get(), area.left, area.top, SRCCOPY)) {
            // Wine cannot read the device context of another program's child window; its
            // top-level window's context holds the same pixels at the child's offset.
            HWND root = GetAncestor(window, GA_ROOT);
            if (root && root != window) {
                const Rect child = WindowRectOf(window);
                const Rect top = WindowRectOf(root);
                WindowDC rootSource(root, WindowDC::kWholeWindow);
                BitBlt(memory.Get(), 0, 0, area.Width(), area.Height(), rootSource.Get(),
                       area.left + child.left - top.left, area.top + child.top - top.top, SRCCOPY);
            }
        }
        GdiFlush();
    }
    // The unused byte of 32-bit DIB pixels may hold anything.
    const auto* bits = static_cast<const std::uint32_t*>(data);
    const int width = std::min(area.Width(), to.width);
    const int rows = std::min(area.Height(), to.height - destTop);
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* from = bits + static_cast<std::size_t>(y) * area.Width();
        std::uint32_t* row = to.Row(destTop + y);
        for (int x = 0; x < width; ++x) row[x] = from[x] & 0xFFFFFF;
    }
}

int CaptureBitsPerPixel() {
    const int depth = ScreenBitsPerPixel();
    return depth == 16 || depth == 24 || depth == 32 ? depth : 24;
}

void TzForm::StartPick(bool scrollPick) {
    Application& app = App();
    app.ScrollPick = scrollPick;
    SetTimer(Handle(), kTimer1Id, kHighlightTimerInterval, nullptr);
    timer1Enabled_ = true;
    Hide();
    // No messages run here, so no click can be reported before the windows are gone.
    Sleep(kHideWait);
    if (timer1Enabled_) hookLibrary_.SetMouse(scrollPick ? 2 : 1);
    ProcessMessages();
    Sleep(kSettleWait);
}

void TzForm::StopTimer1() {
    KillTimer(Handle(), kTimer1Id);
    timer1Enabled_ = false;
}

void TzForm::Timer1Timer() {
    if (!timer1Enabled_) return;
    HWND window = WindowUnderCursor();
    const HighlightTick tick = AdvanceHighlight(timer1Tag_, window == HighlightedWindow);
    if (tick.erase && HighlightedWindow) EraseHighlight(HighlightedWindow);
    if (tick.adopt) HighlightedWindow = window;
    if (tick.draw && HighlightedWindow) DrawHighlight(HighlightedWindow);
}

void TzForm::OnHookMouse(WPARAM code) {
    Application& app = App();
    switch (DecideHookMouse(static_cast<std::uint32_t>(code), app.AutoScrolling)) {
        case HookMouseAction::StopScrolling: app.AutoScrolling = false; return;
        case HookMouseAction::EndReports:
            hookLibrary_.SetLM();
            app.AutoScrolling = false;
            return;
        case HookMouseAction::CancelPick:
            StopTimer1();
            if (HighlightedWindow) EraseHighlight(HighlightedWindow);
            break;
        case HookMouseAction::TakeWindow: {
            StopTimer1();
            if (HighlightedWindow) EraseHighlight(HighlightedWindow);
            if (app.CurrentSettings.playSound) PlayShutterSound();
            HWND window = WindowUnderCursor();
            PickFlags flags{app.ScrollPick, app.AutoScrolling};
            const bool verticalBar = (GetWindowLongPtrW(window, GWL_STYLE) & WS_VSCROLL) != 0;
            const PickRoute route = ChoosePickRoute(flags, verticalBar, ClassNameOf(window));
            app.ScrollPick = flags.ScrollPick;
            app.AutoScrolling = flags.AutoScrolling;
            if (route == PickRoute::ScrollCapture)
                CaptureScroll(window);
            else
                CaptureWindow(window);
            break;
        }
    }
    FinishPick();
}

void TzForm::CaptureWindow(HWND window) {
    HighlightedWindow = window;
    Image capture = CopyWindowDevice(window, WindowDeviceArea(WindowRectOf(window)));
    hookLibrary_.SetLM();
    App().AutoScrolling = false;
    DeliverCapture(std::move(capture), CaptureBitsPerPixel());
}

void TzForm::FinishPick() {
    Application& app = App();
    if (app.CurrentSettings.showToolsBar) Show();
    app.CommandIdle = true;
    HighlightedWindow = nullptr;
    hookLibrary_.SetLM();
    app.AutoScrolling = false;
}

}  // namespace hsc
