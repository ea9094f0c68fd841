#pragma once
#include <windows.h>

#include <string>

#include "ui/Ui.h"

namespace hsc {

// Base of every window class: stores `this` at WM_NCCREATE, owns the HWND,
// and sends messages to T::OnMessage. Raised errors stop at the dispatch
// boundary and are shown in the error box, so the rest of the handler is skipped.
template <typename T>
class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() {
        if (!hwnd_) return;
        // The derived object is gone: the messages of the destruction go to the
        // default handling, not to its handlers.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }

    HWND Handle() const { return hwnd_; }
    bool Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }
    void Show() { ShowWindow(hwnd_, SW_SHOW); }
    void Hide() { ShowWindow(hwnd_, SW_HIDE); }

protected:
    // Registers the class once per process.
    static void RegisterClass(const wchar_t* className, UINT style = 0, HICON icon = nullptr,
                              HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        if (GetClassInfoExW(GetModuleHandleW(nullptr), className, &wc)) return;
        wc.style = style;
        wc.lpfnWndProc = &Window::WndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = icon;
        wc.hbrBackground = background;
        wc.lpszClassName = className;
        RegisterClassExW(&wc);
    }

    HWND CreateHandle(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                      int x, int y, int width, int height, HWND owner = nullptr) {
        return CreateWindowExW(exStyle, className, title, style, x, y, width, height, owner, nullptr,
                               GetModuleHandleW(nullptr), this);
    }

    LRESULT DefaultHandling(UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_DPICHANGED) {
            // Moved onto a monitor of another scale: the size the system suggests for it.
            KeepWindowDpi(hwnd_, LOWORD(wp));
            const RECT& r = *reinterpret_cast<const RECT*>(lp);
            SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        Window* self = nullptr;
        if (msg == WM_NCCREATE) {
            self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
            self->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        }
        if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
        if (msg == WM_NCDESTROY) {
            ForgetWindowDpi(hwnd);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            self->hwnd_ = nullptr;
            return DefWindowProcW(hwnd, msg, wp, lp);
        }
        return GuardedDispatch(hwnd, [&] { return static_cast<T*>(self)->OnMessage(msg, wp, lp); });
    }

    HWND hwnd_ = nullptr;
};

}  // namespace hsc
