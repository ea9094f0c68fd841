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

namespace {

int step = 20, page = 400, range = 1000, position = 0;

COLORREF RowColour(int row) {
    return RGB(row & 255, (row >> 8) & 255, 0x80);
}

void SetPosition(HWND hwnd, int wanted) {
    position = std::clamp(wanted, 0, std::max(range - page, 0));
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = range - 1;
    info.nPage = static_cast<UINT>(page);
    info.nPos = position;
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_VSCROLL:
            switch (LOWORD(wp)) {
                case SB_TOP: SetPosition(hwnd, 0); break;
                case SB_BOTTOM: SetPosition(hwnd, range); break;
                case SB_LINEDOWN: SetPosition(hwnd, position + step); break;
                case SB_LINEUP: SetPosition(hwnd, position - step); break;
                case SB_PAGEDOWN: SetPosition(hwnd, position + page); break;
                case SB_PAGEUP: SetPosition(hwnd, position - page); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: SetPosition(hwnd, HIWORD(wp)); break;
                default: break;
            }
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; ++y) {
                HBRUSH brush = CreateSolidBrush(RowColour(position + y));
                RECT row{ps.rcPaint.left, y, ps.rcPaint.right, y + 1};
                FillRect(dc, &row, brush);
                DeleteObject(brush);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int x = 100, y = 100, width = 400;
    if (__argc >= 4) {
        step = _wtoi(__wargv[1]);
        page = _wtoi(__wargv[2]);
        range = _wtoi(__wargv[3]);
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
    RECT rect{0, 0, width + GetSystemMetrics(SM_CXVSCROLL), page};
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
