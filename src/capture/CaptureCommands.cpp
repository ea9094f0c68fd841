/*
 * Runs the toolbar's still captures: Full Screen at once, Window and Scroll after a pick. A pick
 * starts Timer1, whose ticks blink a frame round the window under the pointer, and then asks the
 * hook library for clicks. The click report comes back through OnHookMouse, which stops the timer,
 * erases the frame, and either cancels or captures the window plainly or by scrolling. Every
 * capture ends in DeliverCapture, which stores it as the next numbered BMP and then runs the
 * chosen output action. A CommandEnd on the stack ties the command's end to the method that holds
 * it.
 */
#include <windows.h>
#include <mmsystem.h>

#include "capture/CaptureCommands.h"

#include <algorithm>
#include <utility>

#include "app/Application.h"
#include "app/CommandEnd.h"
#include "app/TzForm.h"
#include "capture/CaptureStore.h"
#include "capture/ScrollCapture.h"
#include "capture/TAsk.h"
#include "capture/WindowDevice.h"
#include "capture/WindowPick.h"
#include "editor/TEditor.h"
#include "image/BmpFile.h"
#include "image/GdiImage.h"
#include "image/ImageFiles.h"
#include "settings/UserData.h"
#include "ui/Handles.h"
#include "ui/Monitors.h"
#include "ui/Ui.h"

namespace hsc {

namespace {

constexpr DWORD kPickSettleWait = 100;  // ms after the hook library was told to report clicks

// The window at the pointer's screen position, which can be a child control rather than its
// top-level parent.
HWND WindowUnderCursor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    return WindowFromPoint(cursor);
}

// The frame goes onto the window's own pixels and stays until the window repaints.
void DrawHighlight(HWND window) {
    // The whole-window DC lets the frame cover the non-client edge too; without a DC nothing is
    // drawn.
    const Rect area = WindowDeviceArea(WindowRectOf(window));
    WindowDC dc(window, WindowDC::kWholeWindow);
    if (!dc.Get()) return;
    UniquePen pen(CreatePen(PS_SOLID, kHighlightPenWidth, static_cast<COLORREF>(kHighlightColour)));
    ScopedSelect selectPen(dc.Get(), pen.Get());
    // The null brush leaves the inside unfilled, so only the outline goes onto the window's
    // pixels.
    ScopedSelect selectBrush(dc.Get(), GetStockObject(NULL_BRUSH));
    Rectangle(dc.Get(), area.left, area.top, area.right, area.bottom);
}

// The window paints itself again, frame and children included.
void EraseHighlight(HWND window) {
    // Invalidating and updating repaint the client area only; RedrawWindow with RDW_FRAME and
    // RDW_ALLCHILDREN also repaints the frame and the children, where the outline was drawn.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_UPDATENOW);
}

std::wstring ClassNameOf(HWND window) {
    // 257 characters hold the longest class name, 256, plus its terminator; if the call fails the
    // name stays empty.
    wchar_t name[257] = L"";
    GetClassNameW(window, name, 257);
    return name;
}

void ReportNothingCaptured() {
    MessageBoxW(App().MainForm().Handle(), L"Nothing was captured: the selected area is empty.", kAppTitle,
                MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// SND_ASYNC lets the capture go on without waiting for the sound; with SND_NODEFAULT a missing
// file gives silence rather than the system sound.
void PlayShutterSound() {
    // Beside the program, wherever the program was started from.
    const std::wstring sound = ProgramFolder() + L"Camera.wav";
    PlaySoundW(sound.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void CaptureCommands::FullScreen() {
    CommandEnd end;
    // The sound starts before the wait, so it plays while the hidden windows leave; when the wait
    // returns false nothing is captured, and the CommandEnd still ends the command.
    if (App().CurrentSettings.playSound) PlayShutterSound();
    if (!WaitWithMessages(kHiddenWindowsWait)) return;
    DeliverCapture(CaptureFullScreen(), CaptureBitsPerPixel());
}

Image CaptureFullScreen() {
    const MonitorLayout layout = App().Monitors();
    const auto choice = static_cast<FullScreenChoice>(App().CurrentSettings.fullScreen);
    const Rect area = FullScreenRect(layout, choice, PointerPosition());
    // Any single-monitor choice is one screen copy of that rectangle.
    if (choice != FullScreenChoice::AllScreens) return CaptureScreenRect(ToRECT(area));
    // Monitor by monitor: a copy reaching past the monitors may copy nothing at all.
    Image picture(area.Width(), area.Height(), 0);
    for (const MonitorInfo& m : layout.monitors) {
        const Rect part = Intersection(m.bounds, area);
        if (part.Empty()) continue;
        const Image copy = CaptureScreenRect(ToRECT(part));
        // Each row of a monitor's copy lands at its offset in the whole area. For example, with
        // area.left = -1920 and a monitor at left 0, its pixels start at column 1920.
        for (int y = 0; y < copy.height; ++y)
            std::copy_n(copy.pixels.data() + static_cast<std::size_t>(y) * copy.width, copy.width,
                        picture.Row(part.top - area.top + y) + (part.left - area.left));
    }
    BlackenUncovered(picture, layout, area);
    return picture;
}

void CaptureCommands::DeliverCapture(Image capture, int bitsPerPixel) {
    Application& app = App();
    const int action = app.CurrentSettings.outputAction;
    // An action outside kAsk..kTools drops the capture: nothing is stored and nothing is reported.
    if (action < output::kAsk || action > output::kTools) return;
    if (capture.Empty()) {
        ReportNothingCaptured();
        return;
    }
    // StoreCapture can throw UserError, and then no output action runs.
    StoreCapture(std::move(capture), bitsPerPixel);
    TEditor& library = app.Editor();
    switch (action) {
        case output::kAsk: app.Ask().ShowChooser(); break;
        case output::kSave: library.ToolButton1Click(); break;
        case output::kPrint: library.ToolButton2Click(); break;
        case output::kClipboard: library.ToolButton3Click(); break;
        case output::kMail: library.ToolButton4Click(); break;
        case output::kEditor: library.ToolButton5Click(); break;
        // kTemp only keeps the stored file.
        case output::kTemp: break;
        case output::kTools: library.ShowLibrary(true); break;
    }
}

void CaptureCommands::StoreCapture(Image capture, int bitsPerPixel) {
    // The chosen folder while it is there, else Temp\ in the user data folder.
    const std::wstring folder = App().TempFolderPath;
    // Names are tried upward from folder + 0.bmp; with 0.bmp and 1.bmp present, the result is
    // folder + 2.bmp.
    const std::wstring path = NextCaptureName(folder, FileExists);
    if (path.empty())
        throw UserError(L"Cannot create file \"" + folder + std::to_wstring(kMaxCaptures) +
                        L".bmp\". The capture folder already holds 999 captures");
    // The file is written before the library is touched, so a write that throws leaves the library
    // as it was.
    WriteFileAtomically(path, [&](const ByteSink& sink) { EncodeBmp(capture, bitsPerPixel, sink); });
    // Only a stored capture reaches the library, so its picture, list and files stay in step.
    TEditor& library = App().Editor();
    library.SetPicture(std::move(capture));
    // The path is listed with the library's own picture, the one SetPicture just took.
    library.AppendCapture(path, library.Picture());
}

void CaptureCommands::StartPick(bool scrollPick) {
    CommandEnd end;
    Application& app = App();
    app.ScrollPick = scrollPick;
    picking_ = true;
    // The blink count starts fresh for this pick, and the timer runs before the wait, while the
    // hidden windows leave.
    timer1Tag_ = 0;
    SetTimer(app.MainForm().Handle(), kTimer1Id, kHighlightTimerInterval, nullptr);
    // Clicks are asked for once the hidden windows are gone, so none lands on them.
    if (!WaitWithMessages(kHiddenWindowsWait)) {
        StopPickTimer();
        return;
    }
    // From here on, the command stays open until the click: OnHookMouse's own CommandEnd closes
    // it.
    end.Dismiss();
    // StopPickTimer may run during the wait; then no clicks are asked for.
    if (!picking_) return;  // the pick has ended meanwhile
    app.Hooks.SetMouse(scrollPick ? PickMode::Scroll : PickMode::Window);
    WaitWithMessages(kPickSettleWait);
}

void CaptureCommands::StopPickTimer() {
    KillTimer(App().MainForm().Handle(), kTimer1Id);
    picking_ = false;
}

void CaptureCommands::PickTimerTick() {
    if (!picking_) return;
    HWND window = WindowUnderCursor();
    // AdvanceHighlight decides, from the tick count and whether the pointer is still over the
    // framed window, whether to erase the old frame, take the new window and draw.
    const HighlightTick tick = AdvanceHighlight(timer1Tag_, window == HighlightedWindow);
    if (tick.erase && HighlightedWindow) EraseHighlight(HighlightedWindow);
    if (tick.adopt) HighlightedWindow = window;
    if (tick.draw && HighlightedWindow) DrawHighlight(HighlightedWindow);
}

void CaptureCommands::OnHookMouse(WPARAM code) {
    Application& app = App();
    // A report that comes when no pick waits and nothing scrolls belongs to no command.
    if (!picking_ && !app.AutoScrolling) return;
    // StopScrolling and EndReports only change the scroll state; the pick and its command go on.
    const HookMouseAction action = DecideHookMouse(static_cast<std::uint32_t>(code), app.AutoScrolling);
    if (action == HookMouseAction::StopScrolling) {
        app.AutoScrolling = false;
        return;
    }
    if (action == HookMouseAction::EndReports) {
        app.Hooks.SetLM();
        app.AutoScrolling = false;
        return;
    }
    // The pick ends here, with or without a capture, and whatever the capture does.
    CommandEnd end;
    // Destroyed before end, so the pick state is cleared and SetLM called before the command ends,
    // on every exit including exceptions from the capture.
    struct PickEnd {
        HWND& highlighted;
        ~PickEnd() {
            highlighted = nullptr;
            App().Hooks.SetLM();
            App().AutoScrolling = false;
        }
    } pickEnd{HighlightedWindow};
    StopPickTimer();
    if (HighlightedWindow) EraseHighlight(HighlightedWindow);
    if (action == HookMouseAction::CancelPick) return;

    if (app.CurrentSettings.playSound) PlayShutterSound();
    HWND window = WindowUnderCursor();
    // ChoosePickRoute's changes to both flags are copied back to the application after the choice.
    PickFlags flags{app.ScrollPick, app.AutoScrolling};
    // The vertical scroll bar style and the class name are the window's part of the route
    // decision.
    const bool verticalBar = (GetWindowLongPtrW(window, GWL_STYLE) & WS_VSCROLL) != 0;
    const PickRoute route = ChoosePickRoute(flags, verticalBar, ClassNameOf(window));
    app.ScrollPick = flags.ScrollPick;
    app.AutoScrolling = flags.AutoScrolling;
    if (route == PickRoute::ScrollCapture)
        CaptureScroll(window);
    else
        CaptureWindow(window);
}

void CaptureCommands::CaptureWindow(HWND window) {
    // PickEnd clears this again when OnHookMouse returns.
    HighlightedWindow = window;
    Image capture = CopyWindowDevice(window, WindowDeviceArea(WindowRectOf(window)));
    App().Hooks.SetLM();
    App().AutoScrolling = false;
    DeliverCapture(std::move(capture), CaptureBitsPerPixel());
}

void CaptureCommands::CaptureScroll(HWND window) {
    Application& app = App();
    // The callback reads App().AutoScrolling at every call, so a report that stops scrolling
    // during the capture reaches the scroll loop.
    Image result = CaptureScrollingWindow(window, {app.CurrentSettings.scrollTime, [] { return App().AutoScrolling; }});
    app.Hooks.SetLM();
    app.AutoScrolling = false;
    DeliverCapture(std::move(result), CaptureBitsPerPixel());
}

}  // namespace hsc
