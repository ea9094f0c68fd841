// Top-level windows: state, waits, message boxes, moves and toolbars.
#include "Commands.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "../FakeLog.h"
#include "DriverCore.h"

namespace hsc::driver {
namespace {

// Drops every '&', so mnemonic markers vanish, then lowers the rest. For example, "&Yes" becomes
// "yes". A doubled "&&" also loses both characters.
std::wstring WithoutAmpersands(const std::wstring& text) {
    std::wstring result;
    for (wchar_t c : text)
        if (c != L'&') result.push_back(c);
    return Lower(result);
}

}  // namespace

int Window(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    HWND hwnd = FirstWindowOfClass(args[0]);
    if (!hwnd) return Fail(L"no window of class " + args[0]);
    PrintWindow(hwnd);
    return 0;
}

int WaitWindow(const std::vector<std::wstring>& args) {
    // Flags may stand anywhere among the arguments, and when several are given the last one wins.
    // Without a flag, any window of the class satisfies the wait.
    enum { kExists, kVisible, kHidden, kGone } want = kExists;
    std::vector<std::wstring> rest;
    for (const auto& arg : args) {
        if (arg == L"--visible")
            want = kVisible;
        else if (arg == L"--hidden")
            want = kHidden;
        else if (arg == L"--gone")
            want = kGone;
        else
            rest.push_back(arg);
    }
    unsigned long long timeout = 0;
    // Once the flags are removed, exactly a class and a timeout that parses as a number must
    // remain.
    if (rest.size() != 2 || !ParseNumber(rest[1], timeout)) return Usage();
    HWND hwnd = nullptr;
    // Each probe looks the window up afresh, so a window recreated under a new handle is still
    // found. hwnd keeps whatever the last probe saw.
    const bool met = WaitFor(timeout, [&] {
        hwnd = FirstWindowOfClass(rest[0]);
        switch (want) {
            case kExists: return hwnd != nullptr;
            case kVisible: return hwnd && IsWindowVisible(hwnd);
            case kHidden: return hwnd && !IsWindowVisible(hwnd);
            case kGone: return hwnd == nullptr;
        }
        // Only reached if want held a value outside the enum, which counts as not met.
        return false;
    });
    if (!met) return Fail(L"timed out");
    // With --gone the last probe found nothing, so only the exit status reports success.
    if (hwnd) PrintWindow(hwnd);
    return 0;
}

int FindClass(const std::vector<std::wstring>& args) {
    bool visibleOnly = false;
    std::vector<std::wstring> rest;
    for (const auto& arg : args) {
        if (arg == L"--visible")
            visibleOnly = true;
        else
            rest.push_back(arg);
    }
    if (rest.size() != 1) return Usage();
    std::vector<HWND> found = WindowsOfClass(rest[0], visibleOnly);
    Print(L"count=" + std::to_wstring(found.size()));
    for (HWND hwnd : found) {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        // GetWindowLongPtrW returns a signed LONG_PTR, so on 64-bit a style with the top bit set,
        // such as WS_POPUP (0x80000000), widens to 0xFFFFFFFF80000000. The mask keeps it at
        // 0x80000000.
        Print(L"window=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)) + L" pid=" + std::to_wstring(ProcessOf(hwnd)) +
              L" visible=" + std::to_wstring(IsWindowVisible(hwnd) ? 1 : 0) + L" style=" +
              Hex(static_cast<unsigned long long>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & 0xFFFFFFFFu) + L" rect=" +
              RectText(rect) + L" title=" + hsc::testing::Escaped(WindowText(hwnd)));
    }
    // Exit status 1 when nothing matched, so a script can test for presence without parsing the
    // output.
    return found.empty() ? 1 : 0;
}

int Dialogs(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    std::vector<HWND> found = DialogsOf(args[0]);
    Print(L"count=" + std::to_wstring(found.size()));
    Print(L"");
    for (HWND dialog : found) PrintDialog(dialog);
    return found.empty() ? 1 : 0;
}

int WaitDialog(const std::vector<std::wstring>& args) {
    unsigned long long timeout = 0;
    if (args.size() != 2 || !ParseNumber(args[1], timeout)) return Usage();
    if (!WaitFor(timeout, [&] { return !DialogsOf(args[0]).empty(); })) return Fail(L"timed out");
    // A box is shown before its text is laid out; give its children a moment.
    Sleep(100);
    // Reuses Dialogs, so the output and exit status match the dialogs command.
    return Dialogs({args[0]});
}

int Press(const std::vector<std::wstring>& args) {
    if (args.size() != 2) return Usage();
    std::vector<HWND> dialogs;
    unsigned long long handle = 0;
    // An argument that starts with "0x" and parses names one dialog by its handle. Anything else
    // is looked up through DialogsOf.
    if (args[0].compare(0, 2, L"0x") == 0 && ParseNumber(args[0], handle))
        dialogs.push_back(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)));
    else
        dialogs = DialogsOf(args[0]);
    if (dialogs.empty()) return Fail(L"no dialog");
    unsigned long long id = 0;
    // A second argument that parses as a number is always taken as a control ID, so a button whose
    // caption is a number can only be pressed by its ID.
    bool byId = ParseNumber(args[1], id);
    for (HWND dialog : dialogs) {
        // Only direct children of each dialog are walked, in z-order. The first matching button
        // across all dialogs is the one pressed.
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (Lower(ClassOf(child)) != L"button") continue;
            int childId = GetDlgCtrlID(child);
            bool match = byId ? childId == static_cast<int>(id)
                              : WithoutAmpersands(WindowText(child)) == WithoutAmpersands(args[1]);
            if (!match) continue;
            // The click is posted the way the button itself notifies its parent. The command
            // therefore returns before the dialog acts on it, and a dialog that stops responding
            // cannot block it.
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(childId, BN_CLICKED), reinterpret_cast<LPARAM>(child));
            Print(L"pressed=" + std::to_wstring(childId));
            return 0;
        }
    }
    return Fail(L"no button " + args[1]);
}

int Close(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    HWND hwnd = FirstWindowOfClass(args[0]);
    if (!hwnd) return Fail(L"no window of class " + args[0]);
    // SC_CLOSE is what the caption's close button sends. It is posted, so after this returns the
    // window may still refuse or ask before closing.
    PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Print(L"closed=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)));
    return 0;
}

int Move(const std::vector<std::wstring>& args) {
    unsigned long long x = 0, y = 0;
    if (args.size() != 3 || !ParseNumber(args[1], x) || !ParseNumber(args[2], y)) return Usage();
    HWND hwnd = FirstWindowOfClass(args[0]);
    if (!hwnd) return Fail(L"no window of class " + args[0]);
    // Only the position changes; size, z-order and activation are kept as they are.
    if (!SetWindowPos(hwnd, nullptr, static_cast<int>(x), static_cast<int>(y), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
        return Fail(L"SetWindowPos failed " + std::to_wstring(GetLastError()));
    PrintWindow(hwnd);
    return 0;
}

int Toolbar(const std::vector<std::wstring>& args) {
    unsigned long long index = 0;
    // The optional second argument picks the index-th toolbar child, defaulting to 0.
    if (args.empty() || args.size() > 2 || (args.size() == 2 && !ParseNumber(args[1], index))) return Usage();
    HWND owner = WindowByClassOrHandle(args[0]);
    if (!owner) return Fail(L"no window of class " + args[0]);
    HWND toolbar = FindChildOfClass(owner, TOOLBARCLASSNAMEW, static_cast<int>(index));
    if (!toolbar) return Fail(L"no visible toolbar in " + args[0]);
    // Pointer-carrying toolbar messages are answered inside the owner's process. Their results
    // must land in memory allocated there and be copied back, which needs a handle to that
    // process.
    ProcessHandle process(owner);
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    constexpr size_t kTextChars = 256;
    // One remote buffer serves every query: each message writes at its start, and the result is
    // read back before the next message reuses it.
    RemoteBuffer buffer(process.Get(), sizeof(TBBUTTON) + sizeof(RECT) + kTextChars * sizeof(wchar_t));
    if (!buffer) return Fail(L"VirtualAllocEx failed");
    auto count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(toolbar)));
    Print(L"count=" + std::to_wstring(count));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        RECT rect{};
        wchar_t text[kTextChars] = L"";
        SendMessageW(toolbar, TB_GETBUTTON, i, buffer.Address());
        buffer.Read(button);
        SendMessageW(toolbar, TB_GETITEMRECT, i, buffer.Address());
        buffer.Read(rect);
        // With a null buffer, TB_GETBUTTONTEXTW returns the text length in characters without the
        // terminator. Empty texts and texts of 256 characters or more stay empty here. Text is
        // looked up by command ID, not by index.
        LRESULT length = SendMessageW(toolbar, TB_GETBUTTONTEXTW, button.idCommand, 0);
        if (length > 0 && length < static_cast<LRESULT>(kTextChars)) {
            SendMessageW(toolbar, TB_GETBUTTONTEXTW, button.idCommand, buffer.Address());
            // Reading length + 1 characters copies the terminator too; for example, "Save" reads 5
            // wide characters, which is 10 bytes.
            buffer.Read(text, (static_cast<size_t>(length) + 1) * sizeof(wchar_t));
        }
        // TB_GETITEMRECT gives client coordinates. Mapping the rectangle's two corners to the
        // desktop prints it in screen coordinates.
        MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        bool hidden = (button.fsState & TBSTATE_HIDDEN) != 0;
        bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
        // Each button prints as index|command ID|hidden|enabled|rect|escaped text, with 1 or 0 for
        // the flags.
        Print(L"button=" + std::to_wstring(i) + L"|" + std::to_wstring(button.idCommand) + L"|" +
              std::to_wstring(hidden ? 1 : 0) + L"|" + std::to_wstring(enabled ? 1 : 0) + L"|" + RectText(rect) +
              L"|" + hsc::testing::Escaped(text));
    }
    return 0;
}

}  // namespace hsc::driver

namespace hsc::driver {

// What lies at a screen point: the window WindowFromPoint finds, its top-level
// window, and the hit-test code the window answers (HTCLIENT, HTCAPTION, HTCLOSE...).
int HitTest(const Arguments& args) {
    unsigned long long x = 0, y = 0;
    if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y)) return Usage();
    const POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
    HWND hwnd = WindowFromPoint(point);
    if (!hwnd) return Fail(L"no window at the point");
    DWORD_PTR hit = 0;
    // The 5000 ms limit and SMTO_ABORTIFHUNG keep a hung target from blocking the driver. The
    // point is passed in screen coordinates, as WM_NCHITTEST expects.
    if (!SendMessageTimeoutW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y), SMTO_ABORTIFHUNG, 5000, &hit))
        return Fail(L"WM_NCHITTEST got no answer");
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)));
    Print(L"class=" + hsc::testing::Escaped(ClassOf(hwnd)));
    // GA_ROOT walks parents up to the top-level window, which is hwnd itself when hwnd is
    // top-level.
    Print(L"root=" + Hex(reinterpret_cast<ULONG_PTR>(GetAncestor(hwnd, GA_ROOT))));
    // Printed signed, so negative codes such as HTTRANSPARENT (-1) and HTERROR (-2) show as such
    // instead of as huge unsigned numbers.
    Print(L"hit=" + std::to_wstring(static_cast<LONG>(static_cast<LONG_PTR>(hit))));
    return 0;
}

}  // namespace hsc::driver
