// The pointer: left-button drags, and where a control's client area is on the screen.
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

}  // namespace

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
