// A window with a vertical scroll bar whose document rows have known colours,
// for scroll and window captures: document row y is red y & 255, green
// (y >> 8) & 255, blue 0x80, across the whole client width.
//
// usage: scroll_target STEP PAGE RANGE [X Y WIDTH]
//   STEP pixels per line-down, PAGE the client height (and page size),
//   WIDTH the client width (default 400),
//   RANGE the document height; all in pixels. The scroll position is in pixels.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ScrollDocument.h"

namespace {

hsc::testing::ScrollDocument doc;

void SetPosition(HWND hwnd, int wanted) { hsc::testing::ScrollDocumentTo(hwnd, doc, wanted); }

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_VSCROLL:
            switch (LOWORD(wp)) {
                case SB_TOP: SetPosition(hwnd, 0); break;
                case SB_BOTTOM: SetPosition(hwnd, doc.range); break;
                case SB_LINEDOWN: SetPosition(hwnd, doc.position + doc.step); break;
                case SB_LINEUP: SetPosition(hwnd, doc.position - doc.step); break;
                case SB_PAGEDOWN: SetPosition(hwnd, doc.position + doc.page); break;
                case SB_PAGEUP: SetPosition(hwnd, doc.position - doc.page); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: SetPosition(hwnd, HIWORD(wp)); break;
                default: break;
            }
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: hsc::testing::PaintScrollDocument(hwnd, doc); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int x = 100, y = 100, width = 400;
    if (__argc >= 4) {
        doc.step = _wtoi(__wargv[1]);
        doc.page = _wtoi(__wargv[2]);
        doc.range = _wtoi(__wargv[3]);
    }
    if (__argc >= 7) {
        x = _wtoi(__wargv[4]);
        y = _wtoi(__wargv[5]);
        width = _wtoi(__wargv[6]);
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"ScrollTarget";
    RegisterClassW(&wc);
    const DWORD style = WS_POPUP | WS_VSCROLL;
    // The scroll bar is outside the client area but not counted by AdjustWindowRectEx.
    RECT rect{0, 0, width + GetSystemMetrics(SM_CXVSCROLL), doc.page};
    AdjustWindowRectEx(&rect, style, FALSE, WS_EX_TOPMOST);
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, L"ScrollTarget", L"Scroll target", style, x, y, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    SetPosition(hwnd, 0);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
