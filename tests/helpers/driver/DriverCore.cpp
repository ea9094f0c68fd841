/*
 * Shared helpers of the driver's commands: UTF-8 key=value output on stdout, number parsing,
 * lookups of top-level windows by class and of processes by executable name, and printouts of
 * window and dialog state. Commands tie windows to processes by comparing the process id of each
 * window from WindowsOfClass with the set from ProcessesNamed. Fail adds error= to what Print
 * writes and returns the not-found status, so command bodies can return its result directly.
 */
#include "DriverCore.h"

#include <tlhelp32.h>

#include <cwchar>
#include <cwctype>

#include "../FakeLog.h"

namespace hsc::driver {

// The whole line, newline included, goes to UTF-8 and out in one unbuffered WriteFile, so lines
// keep their order with no flush needed. Because the newline is always appended, the size is never
// zero.
void Print(const std::wstring& text) {
    std::wstring line = text + L"\n";
    int size =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Returns 1, the not-there status, so a command can return Fail(...) directly.
int Fail(const std::wstring& message) {
    Print(L"error=" + message);
    return 1;
}

// The format is lowercase hex with a 0x prefix, which ParseNumber and WindowByClassOrHandle read
// back. For example, 6699 prints as 0x1a2b.
std::wstring Hex(unsigned long long value) {
    wchar_t buffer[32];
    swprintf(buffer, 32, L"0x%llx", value);
    return buffer;
}

// Decimal or 0x-hex; negative decimals wrap as the platform does.
bool ParseNumber(const std::wstring& text, unsigned long long& value) {
    // Without this check an empty string would pass, since the parser would stop at the terminator
    // having read nothing.
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    // Base 0 reads 0x as hex but also a leading 0 as octal, so "010" gives 8. "-1" becomes
    // 0xffffffffffffffff.
    if (text[0] == L'-')
        value = static_cast<unsigned long long>(wcstoll(text.c_str(), &end, 0));
    else
        value = wcstoull(text.c_str(), &end, 0);
    // The whole text must be consumed, so "12x" is rejected.
    return end && *end == L'\0';
}

// Used so that executable names and window classes compare without regard to case.
std::wstring Lower(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

// Captions longer than 1023 characters come back truncated.
std::wstring WindowText(HWND hwnd) {
    wchar_t buffer[1024] = L"";
    GetWindowTextW(hwnd, buffer, 1024);
    return buffer;
}

// 256 characters covers the longest class name Windows allows.
std::wstring ClassOf(HWND hwnd) {
    wchar_t buffer[256] = L"";
    GetClassNameW(hwnd, buffer, 256);
    return buffer;
}

std::wstring RectText(const RECT& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom);
}

// Gives 0 when the window no longer exists.
DWORD ProcessOf(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

// The window list is a snapshot taken at the time of the call. Windows may be destroyed before the
// caller uses the handles.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    // The captureless lambda converts to the plain callback EnumWindows needs, and the vector
    // travels through LPARAM.
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> WindowsOfClass(const std::wstring& className, bool visibleOnly) {
    std::vector<HWND> found;
    for (HWND hwnd : TopLevelWindows())
        if (ClassOf(hwnd) == className && (!visibleOnly || IsWindowVisible(hwnd))) found.push_back(hwnd);
    return found;
}

std::set<DWORD> ProcessesNamed(const std::wstring& exeName) {
    std::set<DWORD> pids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // When the snapshot fails, the result is an empty set, so callers see no matching windows.
    if (snapshot == INVALID_HANDLE_VALUE) return pids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (Lower(entry.szExeFile) == Lower(exeName)) pids.insert(entry.th32ProcessID);
    CloseHandle(snapshot);
    return pids;
}

// Message boxes and other dialogs of the given processes, visible ones only.
std::vector<HWND> DialogsOf(const std::wstring& exeName) {
    std::set<DWORD> pids = ProcessesNamed(exeName);
    std::vector<HWND> found;
    for (HWND hwnd : WindowsOfClass(L"#32770", true))
        if (pids.count(ProcessOf(hwnd))) found.push_back(hwnd);
    return found;
}

// Only direct children are listed. Text statics become text= and buttons become button=id:caption,
// the id that press accepts. A blank line ends each dialog, so several dialogs printed in a row
// can be told apart.
void PrintDialog(HWND dialog) {
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(dialog)));
    Print(L"caption=" + hsc::testing::Escaped(WindowText(dialog)));
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        std::wstring cls = Lower(ClassOf(child));
        LONG style = GetWindowLongW(child, GWL_STYLE);
        // Icon statics are skipped, since their text is not shown.
        if (cls == L"static" && (style & SS_TYPEMASK) != SS_ICON) {
            Print(L"text=" + hsc::testing::Escaped(WindowText(child)));
        } else if (cls == L"button") {
            Print(L"button=" + std::to_wstring(GetDlgCtrlID(child)) + L":" + hsc::testing::Escaped(WindowText(child)));
        }
    }
    Print(L"");
}

// Searches top-level windows only, hidden ones included, and matches by class alone.
HWND FirstWindowOfClass(const std::wstring& className) {
    return FindWindowW(className.c_str(), nullptr);
}

// A window named by its handle (0x...) or as the first top-level window of a class.
HWND WindowByClassOrHandle(const std::wstring& target) {
    unsigned long long handle = 0;
    // Only targets starting with 0x count as handles. A decimal number is taken as a class name.
    if (target.compare(0, 2, L"0x") == 0 && ParseNumber(target, handle)) {
        HWND hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
        return IsWindow(hwnd) ? hwnd : nullptr;
    }
    return FirstWindowOfClass(target);
}

void PrintWindow(HWND hwnd) {
    RECT rect{}, client{};
    GetWindowRect(hwnd, &rect);
    GetClientRect(hwnd, &client);
    // The client rectangle starts at 0,0 and is mapped to screen coordinates, matching rect.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)));
    Print(L"pid=" + std::to_wstring(ProcessOf(hwnd)));
    Print(L"visible=" + std::to_wstring(IsWindowVisible(hwnd) ? 1 : 0));
    // The style is masked to 32 bits because a LONG_PTR sign-extends on 64-bit builds.
    Print(L"style=" + Hex(static_cast<unsigned long long>(style) & 0xFFFFFFFFu));
    Print(L"exstyle=" + Hex(static_cast<unsigned long long>(exStyle) & 0xFFFFFFFFu));
    Print(L"topmost=" + std::to_wstring((exStyle & WS_EX_TOPMOST) ? 1 : 0));
    Print(L"toolwindow=" + std::to_wstring((exStyle & WS_EX_TOOLWINDOW) ? 1 : 0));
    Print(L"owner=" + Hex(reinterpret_cast<ULONG_PTR>(GetWindow(hwnd, GW_OWNER))));
    Print(L"rect=" + RectText(rect));
    Print(L"client=" + RectText(client));
    Print(L"dpi=" + std::to_wstring(GetDpiForWindow(hwnd)));
    Print(L"foreground=" + std::to_wstring(GetForegroundWindow() == hwnd ? 1 : 0));
    Print(L"title=" + hsc::testing::Escaped(WindowText(hwnd)));
}

// Shown as part of the window: the child and every window between it and the
// window are visible, whether or not the window itself is.
static bool ShownWithin(HWND child, HWND window) {
    // WS_VISIBLE is read directly instead of through IsWindowVisible, which would also require the
    // window and its ancestors to be shown.
    for (HWND hwnd = child; hwnd && hwnd != window; hwnd = GetParent(hwnd))
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE)) return false;
    return true;
}

// EnumChildWindows visits descendants at every depth. Only children of the class that are shown
// within parent count, and index picks among them. With index 1, the first match lowers skip from
// 1 to 0 and goes on, and the second is returned. With fewer matches the result is null.
HWND FindChildOfClass(HWND parent, const std::wstring& className, int index) {
    struct Search {
        HWND parent;
        std::wstring className;
        int skip;
        HWND found;
    } search{parent, className, index, nullptr};
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (ClassOf(hwnd) != s->className || !ShownWithin(hwnd, s->parent)) return TRUE;
            if (s->skip-- > 0) return TRUE;
            s->found = hwnd;
            // Returning FALSE stops the enumeration at the match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace hsc::driver
