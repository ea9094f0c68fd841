// The pointer: left-button drags, where a control's client area is on the screen,
// and when the platform's input has carried a pointer move.
#include "Commands.h"

#include <windows.h>

#include <string>
#include <vector>

#include "DriverCore.h"

namespace hsc::driver {
namespace {

void SendMouse(DWORD flag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    SendInput(1, &input, sizeof(INPUT));
}

// The pointer put exactly there, and a move reported there (a move by nothing).
void MoveTo(int x, int y) {
    SetCursorPos(x, y);
    SendMouse(MOUSEEVENTF_MOVE);
}

// The move watch-pointer waits for, seen by its low-level mouse hook.
POINT watchedPoint{};
bool watchedMoveSeen = false;

LRESULT CALLBACK WatchMouse(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && wp == WM_MOUSEMOVE) {
        const auto& event = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
        if (event.pt.x == watchedPoint.x && event.pt.y == watchedPoint.y && !watchedMoveSeen) {
            watchedMoveSeen = true;
            PostQuitMessage(0);
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

std::wstring WindowAt(POINT point) {
    HWND hwnd = WindowFromPoint(point);
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    return L"window=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)) + L" class=" + ClassOf(hwnd) +
           L" root=" + Hex(reinterpret_cast<ULONG_PTR>(root)) + L" root-class=" + ClassOf(root);
}

}  // namespace

// The platform takes a move of the X pointer in as input only when the process
// owning the window under it reads the X event; a click that follows at once can
// reach that window before the move has. This command hooks the mouse, says
// "ready", and waits until the platform's input carries a move to the point
// (the caller moves the pointer once ready), so a click sent afterwards comes
// after the move in the window's input.
int WatchPointer(const Arguments& args) {
    unsigned long long x = 0, y = 0, timeoutMs = 0;
    if (args.size() != 3 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y) || !ParseNumber(args[2], timeoutMs))
        return Usage();
    watchedPoint = {static_cast<LONG>(x), static_cast<LONG>(y)};
    HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, WatchMouse, GetModuleHandleW(nullptr), 0);
    if (!hook) return Fail(L"SetWindowsHookEx failed " + std::to_wstring(GetLastError()));
    Print(L"ready=1");
    const ULONGLONG started = GetTickCount64(), deadline = started + timeoutMs;
    MSG msg;
    while (!watchedMoveSeen) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    UnhookWindowsHookEx(hook);
    POINT at{};
    GetCursorPos(&at);
    if (!watchedMoveSeen)
        return Fail(L"timed out: no move to " + std::to_wstring(x) + L"," + std::to_wstring(y) +
                    L" in the input; the pointer is at " + std::to_wstring(at.x) + L"," + std::to_wstring(at.y) +
                    L", " + WindowAt(at));
    Print(L"ms=" + std::to_wstring(GetTickCount64() - started));
    Print(WindowAt(watchedPoint));
    return 0;
}

// Press at the start, move there in steps with the button held, release at the
// end. Each step is its own input with a pause, so the program sees a drag as a
// hand makes it, not one jump.
int Drag(const Arguments& args) {
    unsigned long long x1 = 0, y1 = 0, x2 = 0, y2 = 0, steps = 8;
    if ((args.size() != 4 && args.size() != 5) || !ParseNumber(args[0], x1) || !ParseNumber(args[1], y1) ||
        !ParseNumber(args[2], x2) || !ParseNumber(args[3], y2) ||
        (args.size() == 5 && (!ParseNumber(args[4], steps) || steps == 0)))
        return Usage();
    MoveTo(static_cast<int>(x1), static_cast<int>(y1));
    Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    for (unsigned long long i = 1; i <= steps; ++i) {
        Sleep(30);
        const auto at = [&](unsigned long long from, unsigned long long to) {
            return static_cast<int>(static_cast<long long>(from) +
                                    (static_cast<long long>(to) - static_cast<long long>(from)) *
                                        static_cast<long long>(i) / static_cast<long long>(steps));
        };
        MoveTo(at(x1, x2), at(y1, y2));
    }
    Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTUP);
    POINT end{};
    GetCursorPos(&end);
    Print(L"end=" + std::to_wstring(end.x) + L"," + std::to_wstring(end.y));
    return 0;
}

// The client area, in screen pixels, of the window's first visible child of the class.
int ChildRect(const Arguments& args) {
    if (args.size() != 2) return Usage();
    HWND owner = FirstWindowOfClass(args[0]);
    if (!owner) return Fail(L"no window of class " + args[0]);
    HWND child = FindChildOfClass(owner, args[1]);
    if (!child) return Fail(L"no visible child of class " + args[1]);
    RECT client{};
    GetClientRect(child, &client);
    MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&client), 2);
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(child)));
    Print(L"client=" + RectText(client));
    return 0;
}

}  // namespace hsc::driver
