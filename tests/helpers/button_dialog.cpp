// A top-level window with a title bar holding one push button, for window
// picks of a control inside another program's window and of a title bar.
// The client area is one colour that the button does not use, so a capture
// can tell the button's pixels from its parent's.
//
// usage: button_dialog [X Y]
//   X Y the window's screen position (default 300 200).
// It prints on stdout, once the window shows (rectangles left top right
// bottom on the screen, colours red green blue):
//   window L T R B    the window rectangle
//   client L T R B    the client area
//   button L T R B    the button's window rectangle
//   caption X Y HIT   a point of the title bar and what the window says is there (2: the caption)
//   face R G B        the button face colour
//   parent R G B      the client area's colour
#include <windows.h>

#include <cstdio>

namespace {

constexpr wchar_t kClassName[] = L"ButtonDialog";
constexpr COLORREF kParentColour = RGB(0x30, 0x90, 0x50);
constexpr int kClientWidth = 320, kClientHeight = 200;
constexpr int kButtonLeft = 100, kButtonTop = 80, kButtonWidth = 120, kButtonHeight = 40;
constexpr int kButtonId = 1;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

void PrintRect(const char* name, const RECT& r) {
    std::printf("%s %ld %ld %ld %ld\n", name, static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
}

void PrintColour(const char* name, COLORREF colour) {
    std::printf("%s %d %d %d\n", name, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int x = 300, y = 200;
    if (__argc >= 3) {
        x = _wtoi(__wargv[1]);
        y = _wtoi(__wargv[2]);
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = CreateSolidBrush(kParentColour);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOPMOST);
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kClassName, L"Button dialog", style, x, y, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
    // No caption: the button's middle shows its face colour.
    HWND button =
        CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kButtonLeft, kButtonTop, kButtonWidth,
                        kButtonHeight, hwnd, reinterpret_cast<HMENU>(kButtonId), instance, nullptr);
    if (!button) return 1;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);

    RECT window{}, client{}, buttonRect{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(button, &buttonRect);
    // Halfway between the window's top and the client area, left of the middle: clear of the
    // system menu icon and the close button.
    const POINT caption{(window.left + window.right) / 2 - 20, (window.top + client.top) / 2};
    const LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y));
    PrintRect("window", window);
    PrintRect("client", client);
    PrintRect("button", buttonRect);
    std::printf("caption %ld %ld %ld\n", static_cast<long>(caption.x), static_cast<long>(caption.y),
                static_cast<long>(hit));
    PrintColour("face", GetSysColor(COLOR_BTNFACE));
    PrintColour("parent", kParentColour);
    std::fflush(stdout);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
