#include <windows.h>

#include "ui/Ui.h"

namespace hsc {

void ShowErrorBox(HWND owner, const std::wstring& message) {
    std::wstring text = message;
    if (!text.empty() && text.back() != L'.') text += L'.';
    MessageBoxW(owner, text.c_str(), kAppTitle, MB_OK | MB_ICONERROR);
}

void ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave it for the main loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int ScaleForWindow(HWND hwnd, int size96) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    UINT dpi = getDpi && hwnd ? getDpi(hwnd) : 96;
    if (dpi == 0) dpi = 96;
    return MulDiv(size96, static_cast<int>(dpi), 96);
}

}  // namespace hsc
