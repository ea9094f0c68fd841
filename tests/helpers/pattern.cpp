// A borderless window over the whole desktop (every monitor) whose pixel (x, y)
// is known, x and y counted from the desktop's top-left corner (the primary
// screen's, with one monitor):
//   red = x & 255, green = y & 255, blue = (x >> 8) * 16 + (y >> 8)
// so a capture can be checked pixel by pixel against the formula. It takes no
// focus and stays below windows shown after it. WM_CLOSE ends it.
#include <windows.h>

#include <cstdint>

namespace {

constexpr wchar_t kClassName[] = L"HarrowmedePattern";

HBITMAP pattern = nullptr;

std::uint32_t PatternPixel(int x, int y) {
    const std::uint32_t red = static_cast<std::uint32_t>(x) & 255;
    const std::uint32_t green = static_cast<std::uint32_t>(y) & 255;
    const std::uint32_t blue = ((static_cast<std::uint32_t>(x) >> 8) * 16 + (static_cast<std::uint32_t>(y) >> 8)) & 255;
    return (red << 16) | (green << 8) | blue;  // 0x00RRGGBB, as a 32-bit DIB holds it
}

HBITMAP MakePattern(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = PatternPixel(x, y);
    return bitmap;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, pattern);
            const RECT& r = paint.rcPaint;
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    SetProcessDPIAware();
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    pattern = MakePattern(width, height);
    if (!pattern) return 1;

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, L"Pattern", WS_POPUP, left, top, width,
                                height, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
    // Below every other window, so it never hides what a test looks at.
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(hwnd);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(pattern);
    return 0;
}
