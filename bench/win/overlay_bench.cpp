// The program's side and the baseline of the overlay benchmark: how long the
// shape command takes from the end of its waits to the frozen screen on the
// display. It creates the program's windows as the program does (so it must
// sit in the program folder, beside CapHook.dll and the default settings).
//   overlay_bench [RUNS]
// Runs alternate, in this one process:
//   program  TCaptureForm::ShowFrozenScreen, the overlay's own code: the screen
//            copied into ScreenImage, the overlay's canvas filled, the window
//            shown and painted;
//   bare     the least that shows a frozen screen: BitBlt of the screen into a
//            memory bitmap, a plain topmost popup as large as the desktop (every
//            monitor) shown
//            without activation, BitBlt of the bitmap into it.
// Each ends when the picture is on the display: handed over (a message wait,
// which is where Wine passes window pictures to the X server) and one pixel
// read back from the screen (a round trip, so the display has drawn it all).
// Between runs the window hides and the screen settles, off the clock.
// Prints "screen=WxH", then per pair of runs "program_ms=<time> bare_ms=<time>".
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/TzForm.h"
#include "capture/TCaptureForm.h"
#include "ui/Ui.h"

#include "BenchProgram.h"

namespace {

using hsc::bench::PrintLine;

// What is drawn reaches the display: a zero-time message wait hands the
// window pictures over, reading a screen pixel waits until they are drawn.
void WaitShown() {
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    HDC screen = GetDC(nullptr);
    GetPixel(screen, 0, 0);
    ReleaseDC(nullptr, screen);
}

// Hidden windows, other programs' windows repainted beneath: off the clock.
void Settle() {
    hsc::ProcessMessages();
    Sleep(150);
    hsc::ProcessMessages();
}

class BareOverlay {
public:
    BareOverlay(int left, int top, int width, int height) : left_(left), top_(top), width_(width), height_(height) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"BareFrozenScreen";
        RegisterClassExW(&windowClass);
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, windowClass.lpszClassName, L"", WS_POPUP, left, top,
                                  width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
        HDC screen = GetDC(nullptr);
        memory_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        old_ = SelectObject(memory_, bitmap_);
        ReleaseDC(nullptr, screen);
    }
    BareOverlay(const BareOverlay&) = delete;
    BareOverlay& operator=(const BareOverlay&) = delete;
    ~BareOverlay() {
        SelectObject(memory_, old_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
        DestroyWindow(window_);
    }

    void Show() {
        HDC screen = GetDC(nullptr);
        BitBlt(memory_, 0, 0, width_, height_, screen, left_, top_, SRCCOPY);
        ReleaseDC(nullptr, screen);
        ShowWindow(window_, SW_SHOWNA);
        HDC dc = GetDC(window_);
        BitBlt(dc, 0, 0, width_, height_, memory_, 0, 0, SRCCOPY);
        ReleaseDC(window_, dc);
    }
    void Hide() { ShowWindow(window_, SW_HIDE); }

private:
    int left_;
    int top_;
    int width_;
    int height_;
    HWND window_ = nullptr;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

int Run(int runs) {
    hsc::Application application;
    application.CreateWindows();
    hsc::ProcessMessages();
    // The desktop the overlay covers: every monitor.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    char line[128];
    std::snprintf(line, sizeof line, "screen=%dx%d", width, height);
    PrintLine(line);

    hsc::TCaptureForm& overlay = application.CaptureForm();
    BareOverlay bare(left, top, width, height);
    LARGE_INTEGER frequency{}, start{}, end{};
    QueryPerformanceFrequency(&frequency);
    auto ms = [&] {
        return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    };
    Settle();
    for (int run = 0; run < runs; ++run) {
        QueryPerformanceCounter(&start);
        overlay.ShowFrozenScreen(hsc::OverlayShape::Rectangle);
        WaitShown();
        QueryPerformanceCounter(&end);
        const double programMs = ms();
        // The overlay's own close: its state back to the start.
        SendMessageW(overlay.Handle(), WM_CLOSE, 0, 0);
        Settle();

        QueryPerformanceCounter(&start);
        bare.Show();
        WaitShown();
        QueryPerformanceCounter(&end);
        const double bareMs = ms();
        bare.Hide();
        Settle();

        std::snprintf(line, sizeof line, "program_ms=%.2f bare_ms=%.2f", programMs, bareMs);
        PrintLine(line);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    return hsc::bench::RunAsTheProgram(argc, argv, Run);
}
