// The scroll capture's own cost per strip: a window of this process, WIDTH
// pixels wide, with a document of known rows, captured by the window route
// (CaptureScrollingWindow) with a scroll time of 0, against the baseline of
// the same line-down steps with their repaints and no copies.
//   scroll_bench [WIDTH] [RUNS]
// Prints "strips=<n> capture_ms=<per strip> baseline_ms=<per strip> extra_ms=<difference>" per run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture/ScrollCapture.h"
#include "ui/Ui.h"
#include "../../tests/helpers/ScrollDocument.h"
#include "BenchProgram.h"

namespace {

using hsc::bench::PrintLine;

hsc::testing::ScrollDocument doc{20, 600, 6000, 0};

void SetPosition(HWND hwnd, int wanted) {
    hsc::testing::ScrollDocumentTo(hwnd, doc, wanted);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_VSCROLL:
            if (LOWORD(wp) == SB_TOP) SetPosition(hwnd, 0);
            if (LOWORD(wp) == SB_LINEDOWN) SetPosition(hwnd, doc.position + doc.step);
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: hsc::testing::PaintScrollDocument(hwnd, doc); return 0;
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

double Now() {
    LARGE_INTEGER frequency{}, counter{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int width = argc > 1 ? _wtoi(argv[1]) : 1920;
    const int runs = argc > 2 ? _wtoi(argv[2]) : 3;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ScrollBenchWindow";
    RegisterClassW(&wc);
    RECT rect{0, 0, width + GetSystemMetrics(SM_CXVSCROLL), doc.page};
    AdjustWindowRectEx(&rect, WS_POPUP | WS_VSCROLL, FALSE, 0);
    HWND hwnd = CreateWindowExW(0, L"ScrollBenchWindow", L"", WS_POPUP | WS_VSCROLL, 0, 0, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, wc.hInstance, nullptr);
    SetPosition(hwnd, 0);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    hsc::ProcessMessages();

    // n strips, the rest of the page, and one more line-down.
    const int steps = (doc.range - doc.page) / doc.step + 1;
    for (int run = 0; run < runs; ++run) {
        double start = Now();
        const hsc::Image result = hsc::CaptureScrollingWindow(hwnd, {0, {}});
        const double capture = Now() - start;
        start = Now();
        SendMessageW(hwnd, WM_VSCROLL, SB_TOP, 0);
        hsc::ProcessMessages();
        for (int i = 0; i < steps + 2; ++i) {
            SendMessageW(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
            hsc::ProcessMessages();
        }
        const double baseline = Now() - start;
        char line[200];
        std::snprintf(line, sizeof line, "strips=%d result=%dx%d capture_ms=%.2f baseline_ms=%.2f extra_ms=%.2f", steps,
                      result.width, result.height, capture / steps, baseline / steps, (capture - baseline) / steps);
        PrintLine(line);
    }
    DestroyWindow(hwnd);
    return 0;
}
