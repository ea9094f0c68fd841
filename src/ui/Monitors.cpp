/*
 * Builds a MonitorLayout from the running system and moves windows by it. Layout enumerates the
 * monitors and records each one's bounds, work area, effective DPI and primary flag. When the
 * enumeration yields nothing, it falls back to one primary screen sized from the system metrics.
 * The window helpers apply the MonitorLayout placement rules to a window's current rectangle.
 */
#include <windows.h>

#include "ui/Monitors.h"

namespace hsc {

namespace {

// GetDpiForMonitor lives in shcore.dll from Windows 8.1 on; older systems scale alike everywhere.
UINT MonitorDpi(HMONITOR monitor) {
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // Looked up once on first call; the library is never freed, so the pointer stays valid.
    static const auto getDpi = [] {
        HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    UINT x = 0, y = 0;
    // A zero DPI counts as failure, like a failed call, and falls back to the screen's single DPI.
    if (getDpi && SUCCEEDED(getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && x) return x;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // A monitor whose details cannot be read is left out; TRUE keeps the enumeration going.
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    auto& layout = *reinterpret_cast<MonitorLayout*>(data);
    layout.monitors.push_back({FromRECT(info.rcMonitor), FromRECT(info.rcWork), static_cast<int>(MonitorDpi(monitor)),
                               (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}

}  // namespace

MonitorLayout SystemMonitors::Layout() const {
    MonitorLayout layout;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&layout));
    if (layout.monitors.empty()) {
        // No answer: the primary screen as the system metrics give it.
        const Rect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        layout.monitors.push_back({screen, screen, 96, true});
    }
    return layout;
}

Point PointerPosition() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

void CentreOnMonitor(HWND window, const MonitorLayout& layout, Point anchor, HWND insertAfter) {
    const MonitorInfo* monitor = MonitorNearestPoint(layout, anchor);
    if (!monitor) return;
    RECT rect;
    GetWindowRect(window, &rect);
    const Size size{rect.right - rect.left, rect.bottom - rect.top};
    // Centred on the whole monitor first, then pulled into its work area so a task bar does not
    // cover it.
    const Point at = KeepInside(monitor->work, size, CentreIn(monitor->bounds, size));
    SetWindowPos(window, insertAfter, at.x, at.y, 0, 0,
                 SWP_NOSIZE | (insertAfter ? 0u : static_cast<UINT>(SWP_NOZORDER | SWP_NOACTIVATE)));
}

void BringOntoMonitor(HWND window, const MonitorLayout& layout, Point anchor) {
    RECT rect;
    GetWindowRect(window, &rect);
    // Both pointers point into the same layout, so comparing them compares monitors.
    if (MonitorNearestRect(layout, FromRECT(rect)) == MonitorNearestPoint(layout, anchor)) return;
    CentreOnMonitor(window, layout, anchor);
}

}  // namespace hsc
