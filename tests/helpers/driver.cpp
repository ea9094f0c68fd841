// Test driver run under Wine beside the program: injects input, posts messages,
// reports window state and finds and dismisses the program's message boxes.
// Output is "key=value" lines (UTF-8; backslashes and line breaks in values
// escaped as in C); exit status 0 on success, 1 when the looked-for thing is
// not there (or a wait timed out), 2 on a usage error.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "FakeLog.h"

namespace {

constexpr wchar_t kUsage[] =
    L"usage: driver COMMAND ...\n"
    L"  key [--down|--up] KEY[+KEY...]      SendInput; KEY: F1..F24, ctrl, alt, shift, win, esc,\n"
    L"                                      enter, tab, space, a letter or digit, or vk<number>\n"
    L"  post CLASS|HWND MSG WPARAM LPARAM   PostMessage to the window (first of CLASS)\n"
    L"  hook-key VK [--up] [CLASS]          post 1124 as the hook library reports a key\n"
    L"  click X Y [COUNT]                   SendInput: move there, COUNT left clicks (default 1)\n"
    L"  window CLASS                        state of the top-level window of CLASS\n"
    L"  wait-window CLASS [--visible|--hidden|--gone] TIMEOUT_MS\n"
    L"  find-class CLASS [--visible]        top-level windows of CLASS (any process)\n"
    L"  dialogs EXE                         message boxes (#32770) of processes named EXE\n"
    L"  wait-dialog EXE TIMEOUT_MS          wait for one, then list them\n"
    L"  press EXE|HWND BUTTON               click a dialog button by id or caption\n"
    L"  close CLASS                         WM_SYSCOMMAND SC_CLOSE, as the title-bar button\n"
    L"  toolbar CLASS                       toolbar buttons: index|id|hidden|rect|text\n"
    L"  move CLASS X Y                      move the window (screen coordinates)\n"
    L"  focus CLASS                         bring the window to the foreground\n"
    L"  pids EXE                            Windows process ids of processes named EXE\n"
    L"  launch-time EXE CLASS [--quit-msg N] [--timeout MS]\n"
    L"                                      start EXE, print ms until a visible window of CLASS\n"
    L"                                      exists, then post N (default WM_CLOSE) and wait\n"
    L"  listview CLASS                      list view items: index|selected|texts...|rect\n"
    L"  lv-select CLASS [INDEX...]          select exactly these list view items\n"
    L"  statusbar CLASS                     status bar panels: index|text\n"
    L"  set-text DIALOG ID TEXT             WM_SETTEXT to a dialog control\n"
    L"  get-text DIALOG ID                  WM_GETTEXT of a dialog control\n"
    L"  combo-select DIALOG ID INDEX        choose a combo box entry as a pick from its list\n"
    L"  menu-choose EXE INDEX               pick an item of the open pop-up menu of EXE\n"
    L"  key-cycle KEY CLASS TIMEOUT_MS      send KEY, wait for CLASS to hide and show again\n"
    L"  show-time CLASS MSG WPARAM LPARAM TARGET [--unix-pid N] [--idle MS] [--timeout MS]\n"
    L"                                      post MSG, time TARGET visible, painted, process idle\n";

constexpr UINT kMsgHookKey = WM_USER + 100;
constexpr wchar_t kMainClass[] = L"Harrowmede Screen Capture";

void Print(const std::wstring& text) {
    std::wstring line = text + L"\n";
    int size =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int Fail(const std::wstring& message) {
    Print(L"error=" + message);
    return 1;
}

int Usage() {
    DWORD written = 0;
    std::string text;
    for (const wchar_t* p = kUsage; *p; ++p) text.push_back(static_cast<char>(*p));
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return 2;
}

std::wstring Hex(unsigned long long value) {
    wchar_t buffer[32];
    swprintf(buffer, 32, L"0x%llx", value);
    return buffer;
}

// Decimal or 0x-hex; negative decimals wrap as the platform does.
bool ParseNumber(const std::wstring& text, unsigned long long& value) {
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    if (text[0] == L'-')
        value = static_cast<unsigned long long>(wcstoll(text.c_str(), &end, 0));
    else
        value = wcstoull(text.c_str(), &end, 0);
    return end && *end == L'\0';
}

std::wstring Lower(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

std::wstring WindowText(HWND hwnd) {
    wchar_t buffer[1024] = L"";
    GetWindowTextW(hwnd, buffer, 1024);
    return buffer;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t buffer[256] = L"";
    GetClassNameW(hwnd, buffer, 256);
    return buffer;
}

std::wstring RectText(const RECT& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom);
}

DWORD ProcessOf(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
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

void PrintDialog(HWND dialog) {
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(dialog)));
    Print(L"caption=" + hsc::testing::Escaped(WindowText(dialog)));
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        std::wstring cls = Lower(ClassOf(child));
        LONG style = GetWindowLongW(child, GWL_STYLE);
        if (cls == L"static" && (style & SS_TYPEMASK) != SS_ICON) {
            Print(L"text=" + hsc::testing::Escaped(WindowText(child)));
        } else if (cls == L"button") {
            Print(L"button=" + std::to_wstring(GetDlgCtrlID(child)) + L":" + hsc::testing::Escaped(WindowText(child)));
        }
    }
    Print(L"");
}

// --- key ---

struct NamedKey {
    const wchar_t* name;
    WORD vk;
};

constexpr NamedKey kKeyNames[] = {
    {L"ctrl", VK_CONTROL},  {L"control", VK_CONTROL}, {L"alt", VK_MENU},      {L"shift", VK_SHIFT},
    {L"win", VK_LWIN},      {L"esc", VK_ESCAPE},      {L"escape", VK_ESCAPE}, {L"enter", VK_RETURN},
    {L"return", VK_RETURN}, {L"tab", VK_TAB},         {L"space", VK_SPACE},   {L"left", VK_LEFT},
    {L"right", VK_RIGHT},   {L"up", VK_UP},           {L"down", VK_DOWN},     {L"delete", VK_DELETE},
    {L"home", VK_HOME},     {L"end", VK_END},         {L"pageup", VK_PRIOR},  {L"pagedown", VK_NEXT},
};

bool ParseKey(const std::wstring& token, WORD& vk) {
    std::wstring name = Lower(token);
    for (const auto& k : kKeyNames)
        if (name == k.name) {
            vk = k.vk;
            return true;
        }
    if (name.size() >= 2 && name[0] == L'f' && iswdigit(name[1])) {
        int n = _wtoi(name.c_str() + 1);
        if (n < 1 || n > 24) return false;
        vk = static_cast<WORD>(VK_F1 + n - 1);
        return true;
    }
    if (name.size() > 2 && name.compare(0, 2, L"vk") == 0) {
        unsigned long long value = 0;
        if (!ParseNumber(name.substr(2), value) || value == 0 || value > 255) return false;
        vk = static_cast<WORD>(value);
        return true;
    }
    if (name.size() == 1 && (iswalpha(name[0]) || iswdigit(name[0]))) {
        vk = static_cast<WORD>(towupper(name[0]));
        return true;
    }
    return false;
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

int Key(const std::vector<std::wstring>& args) {
    bool down = true, up = true;
    std::wstring combo;
    for (const auto& arg : args) {
        if (arg == L"--down")
            up = false;
        else if (arg == L"--up")
            down = false;
        else
            combo = arg;
    }
    if (combo.empty() || (!down && !up)) return Usage();
    std::vector<WORD> keys;
    for (size_t start = 0; start <= combo.size();) {
        size_t plus = combo.find(L'+', start);
        if (plus == std::wstring::npos) plus = combo.size();
        WORD vk = 0;
        if (!ParseKey(combo.substr(start, plus - start), vk)) return Fail(L"unknown key " + combo);
        keys.push_back(vk);
        start = plus + 1;
    }
    // Held keys go down in order and come up in reverse, as a person types a chord.
    std::vector<INPUT> inputs;
    if (down)
        for (WORD vk : keys) inputs.push_back(KeyInput(vk, false));
    if (up)
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) inputs.push_back(KeyInput(*it, true));
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) return Fail(L"SendInput sent " + std::to_wstring(sent));
    Print(L"sent=" + std::to_wstring(sent));
    return 0;
}

// --- windows ---

HWND FirstWindowOfClass(const std::wstring& className) {
    return FindWindowW(className.c_str(), nullptr);
}

// A window named by its handle (0x...) or as the first top-level window of a class.
HWND WindowByClassOrHandle(const std::wstring& target) {
    unsigned long long handle = 0;
    if (target.compare(0, 2, L"0x") == 0 && ParseNumber(target, handle)) {
        HWND hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
        return IsWindow(hwnd) ? hwnd : nullptr;
    }
    return FirstWindowOfClass(target);
}

int Post(const std::vector<std::wstring>& args) {
    if (args.size() != 4) return Usage();
    unsigned long long msg = 0, wparam = 0, lparam = 0;
    if (!ParseNumber(args[1], msg) || !ParseNumber(args[2], wparam) || !ParseNumber(args[3], lparam)) return Usage();
    HWND hwnd = WindowByClassOrHandle(args[0]);
    if (!hwnd) return Fail(L"no window " + args[0]);
    if (!PostMessageW(hwnd, static_cast<UINT>(msg), static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam)))
        return Fail(L"PostMessage failed " + std::to_wstring(GetLastError()));
    Print(L"posted=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)));
    return 0;
}

// Key data as a keyboard message carries it: repeat count 1, scan code in
// bits 16..23, previous-state and transition bits set on a release.
int HookKey(const std::vector<std::wstring>& args) {
    unsigned long long vk = 0;
    bool release = false;
    std::wstring className = kMainClass;
    std::vector<std::wstring> rest;
    for (const auto& arg : args) {
        if (arg == L"--up")
            release = true;
        else
            rest.push_back(arg);
    }
    if (rest.empty() || rest.size() > 2 || !ParseNumber(rest[0], vk) || vk > 255) return Usage();
    if (rest.size() == 2) className = rest[1];
    HWND hwnd = FirstWindowOfClass(className);
    if (!hwnd) return Fail(L"no window of class " + className);
    DWORD scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC) & 0xFF;
    DWORD data = 1 | (scan << 16);
    if (release) data |= 0xC0000000u;
    if (!PostMessageW(hwnd, kMsgHookKey, static_cast<WPARAM>(vk), static_cast<LPARAM>(static_cast<LONG>(data))))
        return Fail(L"PostMessage failed");
    Print(L"lparam=" + Hex(data));
    return 0;
}

void PrintWindow(HWND hwnd) {
    RECT rect{}, client{};
    GetWindowRect(hwnd, &rect);
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)));
    Print(L"pid=" + std::to_wstring(ProcessOf(hwnd)));
    Print(L"visible=" + std::to_wstring(IsWindowVisible(hwnd) ? 1 : 0));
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

int Window(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    HWND hwnd = FirstWindowOfClass(args[0]);
    if (!hwnd) return Fail(L"no window of class " + args[0]);
    PrintWindow(hwnd);
    return 0;
}

int WaitWindow(const std::vector<std::wstring>& args) {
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
    if (rest.size() != 2 || !ParseNumber(rest[1], timeout)) return Usage();
    ULONGLONG deadline = GetTickCount64() + timeout;
    for (;;) {
        HWND hwnd = FirstWindowOfClass(rest[0]);
        bool met = false;
        switch (want) {
            case kExists: met = hwnd != nullptr; break;
            case kVisible: met = hwnd && IsWindowVisible(hwnd); break;
            case kHidden: met = hwnd && !IsWindowVisible(hwnd); break;
            case kGone: met = hwnd == nullptr; break;
        }
        if (met) {
            if (hwnd) PrintWindow(hwnd);
            return 0;
        }
        if (GetTickCount64() >= deadline) return Fail(L"timed out");
        Sleep(20);
    }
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
        Print(L"window=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)) + L" pid=" + std::to_wstring(ProcessOf(hwnd)) +
              L" visible=" + std::to_wstring(IsWindowVisible(hwnd) ? 1 : 0) + L" style=" +
              Hex(static_cast<unsigned long long>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & 0xFFFFFFFFu) + L" rect=" +
              RectText(rect) + L" title=" + hsc::testing::Escaped(WindowText(hwnd)));
    }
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
    ULONGLONG deadline = GetTickCount64() + timeout;
    for (;;) {
        if (!DialogsOf(args[0]).empty()) {
            // A box is shown before its text is laid out; give its children a moment.
            Sleep(100);
            return Dialogs({args[0]});
        }
        if (GetTickCount64() >= deadline) return Fail(L"timed out");
        Sleep(20);
    }
}

std::wstring WithoutAmpersands(const std::wstring& text) {
    std::wstring result;
    for (wchar_t c : text)
        if (c != L'&') result.push_back(c);
    return Lower(result);
}

int Press(const std::vector<std::wstring>& args) {
    if (args.size() != 2) return Usage();
    std::vector<HWND> dialogs;
    unsigned long long handle = 0;
    if (args[0].compare(0, 2, L"0x") == 0 && ParseNumber(args[0], handle))
        dialogs.push_back(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)));
    else
        dialogs = DialogsOf(args[0]);
    if (dialogs.empty()) return Fail(L"no dialog");
    unsigned long long id = 0;
    bool byId = ParseNumber(args[1], id);
    for (HWND dialog : dialogs) {
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (Lower(ClassOf(child)) != L"button") continue;
            int childId = GetDlgCtrlID(child);
            bool match = byId ? childId == static_cast<int>(id)
                              : WithoutAmpersands(WindowText(child)) == WithoutAmpersands(args[1]);
            if (!match) continue;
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
    PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Print(L"closed=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)));
    return 0;
}

// All in one SendInput, so each event is stamped when it is queued: two clicks
// make a double click however long the program takes over the first.
int Click(const std::vector<std::wstring>& args) {
    unsigned long long x = 0, y = 0, count = 1;
    if (args.size() < 2 || args.size() > 3 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y) ||
        (args.size() == 3 && (!ParseNumber(args[2], count) || count == 0)))
        return Usage();
    if (!SetCursorPos(static_cast<int>(x), static_cast<int>(y)))
        return Fail(L"SetCursorPos failed " + std::to_wstring(GetLastError()));
    std::vector<INPUT> inputs;
    for (unsigned long long i = 0; i < count; ++i)
        for (DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
            INPUT button{};
            button.type = INPUT_MOUSE;
            button.mi.dwFlags = flag;
            inputs.push_back(button);
        }
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) return Fail(L"SendInput sent " + std::to_wstring(sent));
    Print(L"sent=" + std::to_wstring(sent));
    return 0;
}

int Move(const std::vector<std::wstring>& args) {
    unsigned long long x = 0, y = 0;
    if (args.size() != 3 || !ParseNumber(args[1], x) || !ParseNumber(args[2], y)) return Usage();
    HWND hwnd = FirstWindowOfClass(args[0]);
    if (!hwnd) return Fail(L"no window of class " + args[0]);
    if (!SetWindowPos(hwnd, nullptr, static_cast<int>(x), static_cast<int>(y), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
        return Fail(L"SetWindowPos failed " + std::to_wstring(GetLastError()));
    PrintWindow(hwnd);
    return 0;
}

HWND FindChildOfClass(HWND parent, const std::wstring& className) {
    struct Search {
        std::wstring className;
        HWND found;
    } search{className, nullptr};
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (ClassOf(hwnd) != s->className || !IsWindowVisible(hwnd)) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Common-control messages that take pointers (toolbar, list view, status bar) are
// not carried across processes, so their buffers must live in the program's
// address space.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, size_t size)
        : process_(process), data_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    ~RemoteBuffer() {
        if (data_) VirtualFreeEx(process_, data_, 0, MEM_RELEASE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    LPARAM Address(size_t offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(data_) + offset); }
    explicit operator bool() const { return data_ != nullptr; }
    template <typename T>
    bool Read(T& value, size_t size = sizeof(T), size_t offset = 0) const {
        SIZE_T read = 0;
        return ReadProcessMemory(process_, static_cast<char*>(data_) + offset, &value, size, &read) && read == size;
    }
    template <typename T>
    bool Write(const T& value, size_t offset = 0) const {
        SIZE_T written = 0;
        return WriteProcessMemory(process_, static_cast<char*>(data_) + offset, &value, sizeof(T), &written) &&
               written == sizeof(T);
    }

private:
    HANDLE process_;
    void* data_;
};

// The process of a window, opened for remote buffers; closed on every path out.
class ProcessHandle {
public:
    explicit ProcessHandle(HWND hwnd)
        : handle_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                              FALSE, ProcessOf(hwnd))) {}
    ~ProcessHandle() {
        if (handle_) CloseHandle(handle_);
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HANDLE handle_;
};

int Toolbar(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    HWND owner = FirstWindowOfClass(args[0]);
    if (!owner) return Fail(L"no window of class " + args[0]);
    HWND toolbar = FindChildOfClass(owner, TOOLBARCLASSNAMEW);
    if (!toolbar) return Fail(L"no visible toolbar in " + args[0]);
    ProcessHandle process(owner);
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    constexpr size_t kTextChars = 256;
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
        LRESULT length = SendMessageW(toolbar, TB_GETBUTTONTEXTW, button.idCommand, 0);
        if (length > 0 && length < static_cast<LRESULT>(kTextChars)) {
            SendMessageW(toolbar, TB_GETBUTTONTEXTW, button.idCommand, buffer.Address());
            buffer.Read(text, (static_cast<size_t>(length) + 1) * sizeof(wchar_t));
        }
        MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        bool hidden = (button.fsState & TBSTATE_HIDDEN) != 0;
        Print(L"button=" + std::to_wstring(i) + L"|" + std::to_wstring(button.idCommand) + L"|" +
              std::to_wstring(hidden ? 1 : 0) + L"|" + RectText(rect) + L"|" + hsc::testing::Escaped(text));
    }
    return 0;
}

// --- list view, status bar ---

HWND ListViewOf(const std::wstring& className) {
    HWND owner = FirstWindowOfClass(className);
    if (!owner) return nullptr;
    return FindWindowExW(owner, nullptr, WC_LISTVIEWW, nullptr);
}

// Items of the list view in the top-level window of CLASS (shown or hidden):
// item=index|selected|caption|sub item 1|...|sub item 4|rect on the screen
int ListView(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    HWND list = ListViewOf(args[0]);
    if (!list) return Fail(L"no list view in " + args[0]);
    ProcessHandle process(list);
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    constexpr size_t kTextChars = 1024;
    RemoteBuffer buffer(process.Get(), sizeof(LVITEMW) + sizeof(RECT) + kTextChars * sizeof(wchar_t));
    if (!buffer) return Fail(L"VirtualAllocEx failed");
    const size_t textOffset = sizeof(LVITEMW) + sizeof(RECT);
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const auto columns = static_cast<int>(SendMessageW(
        reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(list)));
    Print(L"count=" + std::to_wstring(count));
    Print(L"selected=" + std::to_wstring(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)));
    Print(L"view=" + std::to_wstring(GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK));
    for (int i = 0; i < count; ++i) {
        const bool selected = (SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        std::wstring line = L"item=" + std::to_wstring(i) + L"|" + std::to_wstring(selected ? 1 : 0);
        for (int column = 0; column < (columns > 0 ? columns : 1); ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = reinterpret_cast<wchar_t*>(buffer.Address(textOffset));
            item.cchTextMax = static_cast<int>(kTextChars);
            wchar_t text[kTextChars] = L"";
            buffer.Write(item);
            const auto length = static_cast<size_t>(SendMessageW(list, LVM_GETITEMTEXTW, i, buffer.Address()));
            if (length > 0 && length < kTextChars) buffer.Read(text, (length + 1) * sizeof(wchar_t), textOffset);
            line += L"|" + hsc::testing::Escaped(text);
        }
        RECT rect{};
        rect.left = LVIR_BOUNDS;
        buffer.Write(rect, sizeof(LVITEMW));
        if (SendMessageW(list, LVM_GETITEMRECT, i, buffer.Address(sizeof(LVITEMW)))) {
            buffer.Read(rect, sizeof rect, sizeof(LVITEMW));
            MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        } else {
            rect = {};
        }
        Print(line + L"|" + RectText(rect));
    }
    return 0;
}

// Selects exactly the given items (none: clears the selection), as Ctrl+clicks
// would, but without the clicks' notifications; the last one gets the focus.
int ListViewSelect(const std::vector<std::wstring>& args) {
    if (args.empty()) return Usage();
    HWND list = ListViewOf(args[0]);
    if (!list) return Fail(L"no list view in " + args[0]);
    ProcessHandle process(list);
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    RemoteBuffer buffer(process.Get(), sizeof(LVITEMW));
    if (!buffer) return Fail(L"VirtualAllocEx failed");
    auto setState = [&](int index, UINT state, UINT mask) {
        LVITEMW item{};
        item.stateMask = mask;
        item.state = state;
        buffer.Write(item);
        return SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), buffer.Address()) != 0;
    };
    setState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (size_t i = 1; i < args.size(); ++i) {
        unsigned long long index = 0;
        if (!ParseNumber(args[i], index)) return Usage();
        const UINT state = LVIS_SELECTED | (i + 1 == args.size() ? LVIS_FOCUSED : 0u);
        if (!setState(static_cast<int>(index), state, state)) return Fail(L"cannot select item " + args[i]);
    }
    Print(L"selected=" + std::to_wstring(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)));
    return 0;
}

// Texts of the status bar in the top-level window of CLASS: panel=index|text
int StatusBar(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    HWND owner = FirstWindowOfClass(args[0]);
    if (!owner) return Fail(L"no window of class " + args[0]);
    HWND bar = FindWindowExW(owner, nullptr, STATUSCLASSNAMEW, nullptr);
    if (!bar) return Fail(L"no status bar in " + args[0]);
    ProcessHandle process(bar);
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    constexpr size_t kTextChars = 1024;
    RemoteBuffer buffer(process.Get(), kTextChars * sizeof(wchar_t));
    if (!buffer) return Fail(L"VirtualAllocEx failed");
    const auto parts = static_cast<int>(SendMessageW(bar, SB_GETPARTS, 0, 0));
    Print(L"parts=" + std::to_wstring(parts));
    for (int i = 0; i < parts; ++i) {
        wchar_t text[kTextChars] = L"";
        const size_t length = LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, i, 0));
        if (length > 0 && length < kTextChars) {
            SendMessageW(bar, SB_GETTEXTW, i, buffer.Address());
            buffer.Read(text, (length + 1) * sizeof(wchar_t));
        }
        Print(L"panel=" + std::to_wstring(i) + L"|" + hsc::testing::Escaped(text));
    }
    return 0;
}

// --- dialog controls ---

HWND DialogItem(const std::wstring& dialog, const std::wstring& id) {
    unsigned long long handle = 0, ident = 0;
    if (!ParseNumber(dialog, handle) || !ParseNumber(id, ident)) return nullptr;
    return GetDlgItem(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)), static_cast<int>(ident));
}

// Text messages are carried across processes, so no remote buffer is needed.
int SetText(const std::vector<std::wstring>& args) {
    if (args.size() != 3) return Usage();
    HWND control = DialogItem(args[0], args[1]);
    if (!control) return Fail(L"no control " + args[1]);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args[2].c_str()), SMTO_ABORTIFHUNG,
                             10000, &result))
        return Fail(L"WM_SETTEXT failed");
    Print(L"set=" + std::to_wstring(result));
    return 0;
}

int GetText(const std::vector<std::wstring>& args) {
    if (args.size() != 2) return Usage();
    HWND control = DialogItem(args[0], args[1]);
    if (!control) return Fail(L"no control " + args[1]);
    wchar_t text[4096] = L"";
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 10000,
                             &result))
        return Fail(L"WM_GETTEXT failed");
    Print(L"text=" + hsc::testing::Escaped(text));
    return 0;
}

// Chooses a combo box entry as a mouse pick from its list does: the selection,
// then the notifications of such a pick (dialogs act on one or the other).
int ComboSelect(const std::vector<std::wstring>& args) {
    if (args.size() != 3) return Usage();
    HWND combo = DialogItem(args[0], args[1]);
    unsigned long long index = 0;
    if (!combo || !ParseNumber(args[2], index)) return Fail(L"no combo box " + args[1]);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0, SMTO_ABORTIFHUNG, 10000, &result);
    if (result != index) return Fail(L"CB_SETCURSEL gave " + std::to_wstring(static_cast<LONG_PTR>(result)));
    for (WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
        SendMessageTimeoutW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), code),
                            reinterpret_cast<LPARAM>(combo), SMTO_ABORTIFHUNG, 10000, &result);
    Print(L"selected=" + std::to_wstring(index));
    return 0;
}

// Picks item INDEX (0-based) of the open pop-up menu of a process by the keys
// a user would press. The menu loop reads its keys from the thread's queue,
// so posting them to the menu window works without the keyboard focus.
int MenuChoose(const std::vector<std::wstring>& args) {
    unsigned long long index = 0;
    if (args.size() != 2 || !ParseNumber(args[1], index)) return Usage();
    std::set<DWORD> pids = ProcessesNamed(args[0]);
    HWND menu = nullptr;
    for (HWND hwnd : WindowsOfClass(L"#32768", true))
        if (pids.count(ProcessOf(hwnd))) menu = hwnd;
    if (!menu) return Fail(L"no open menu");
    auto press = [menu](WORD vk) {
        const LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
        PostMessageW(menu, WM_KEYDOWN, vk, data);
        PostMessageW(menu, WM_KEYUP, vk, data | static_cast<LPARAM>(0xC0000000u));
    };
    for (unsigned long long i = 0; i <= index; ++i) press(VK_DOWN);
    press(VK_RETURN);
    Print(L"menu=" + Hex(reinterpret_cast<ULONG_PTR>(menu)));
    return 0;
}

// --- timing and process state ---

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Since(const LARGE_INTEGER& from) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return Milliseconds(from, now);
}

std::wstring MsText(const wchar_t* key, double ms) {
    wchar_t buffer[64];
    swprintf(buffer, 64, L"%ls=%.1f", key, ms);
    return buffer;
}

// Waits until the window is shown or hidden; false on time-out.
bool AwaitVisibility(const std::wstring& className, bool visible, const LARGE_INTEGER& start, double timeoutMs) {
    for (;;) {
        HWND hwnd = FirstWindowOfClass(className);
        if (hwnd && (IsWindowVisible(hwnd) != FALSE) == visible) return true;
        if (Since(start) > timeoutMs) return false;
        Sleep(1);
    }
}

// Sends the key, then waits for the window of CLASS to hide and to show again,
// as a capture command does: its end is the window's return.
int KeyCycle(const std::vector<std::wstring>& args) {
    unsigned long long timeout = 0;
    if (args.size() != 3 || !ParseNumber(args[2], timeout)) return Usage();
    if (!FirstWindowOfClass(args[1])) return Fail(L"no window of class " + args[1]);
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    if (int status = Key({args[0]}); status != 0) return status;
    if (!AwaitVisibility(args[1], false, start, static_cast<double>(timeout))) return Fail(L"not hidden");
    Print(MsText(L"hidden_ms", Since(start)));
    if (!AwaitVisibility(args[1], true, start, static_cast<double>(timeout))) return Fail(L"not shown again");
    Print(MsText(L"shown_ms", Since(start)));
    return 0;
}

// No paint pending for the window or any of its children.
bool Painted(HWND hwnd) {
    if (GetUpdateRect(hwnd, nullptr, FALSE)) return false;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && !Painted(child)) return false;
    return true;
}

// A file of the Linux /proc of a process, through Wine's Z: drive. Under Wine the
// CPU times GetProcessTimes gives for another process are not dependable; the
// kernel's are.
std::string ReadProcFile(unsigned long long unixPid, const wchar_t* name) {
    const std::wstring path = L"Z:\\proc\\" + std::to_wstring(unixPid) + L"\\" + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    return text;
}

struct UnixCounters {
    unsigned long long cpuTicks = 0;   // user + system time, in clock ticks
    unsigned long long readBytes = 0;  // bytes read by system calls (rchar)
    unsigned long long rssKb = 0;
};

bool ReadUnixCounters(unsigned long long unixPid, UnixCounters& counters) {
    const std::string stat = ReadProcFile(unixPid, L"stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return false;
    // After the command name: field 3 (state) onwards; utime and stime are fields 14 and 15.
    std::vector<std::string> fields;
    for (size_t at = close + 2; at < stat.size();) {
        size_t space = stat.find(' ', at);
        if (space == std::string::npos) space = stat.size();
        fields.push_back(stat.substr(at, space - at));
        at = space + 1;
    }
    if (fields.size() < 13) return false;
    counters.cpuTicks = std::strtoull(fields[11].c_str(), nullptr, 10) + std::strtoull(fields[12].c_str(), nullptr, 10);
    const std::string io = ReadProcFile(unixPid, L"io");
    if (const size_t at = io.find("rchar: "); at != std::string::npos)
        counters.readBytes = std::strtoull(io.c_str() + at + 7, nullptr, 10);
    const std::string status = ReadProcFile(unixPid, L"status");
    if (const size_t at = status.find("VmRSS:"); at != std::string::npos)
        counters.rssKb = std::strtoull(status.c_str() + at + 6, nullptr, 10);
    return true;
}

struct MemoryCounters {
    unsigned long long workingSet = 0;
    unsigned long long peakWorkingSet = 0;
    unsigned long long privateBytes = 0;
};

bool ReadMemory(HANDLE process, MemoryCounters& counters) {
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (!K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        return false;
    counters.workingSet = memory.WorkingSetSize;
    counters.peakWorkingSet = memory.PeakWorkingSetSize;
    counters.privateBytes = memory.PrivateUsage;
    return true;
}

void PrintMemory(const MemoryCounters& counters) {
    Print(L"working_set=" + std::to_wstring(counters.workingSet));
    Print(L"peak_working_set=" + std::to_wstring(counters.peakWorkingSet));
    Print(L"private_bytes=" + std::to_wstring(counters.privateBytes));
}

// Posts MSG to the first window of CLASS and times the window of TARGET:
// visible, then painted (no update region left in it or its children). With
// --unix-pid (the Linux process of TARGET's program) also idle: the end of the
// process's last busy 100 ms before it stayed at rest for --idle MS. Ends with
// the process's memory.
int ShowTime(const std::vector<std::wstring>& args) {
    unsigned long long idleMs = 1500, timeout = 600000, unixPid = 0;
    std::vector<std::wstring> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == L"--idle" && i + 1 < args.size()) {
            if (!ParseNumber(args[++i], idleMs)) return Usage();
        } else if (args[i] == L"--timeout" && i + 1 < args.size()) {
            if (!ParseNumber(args[++i], timeout)) return Usage();
        } else if (args[i] == L"--unix-pid" && i + 1 < args.size()) {
            if (!ParseNumber(args[++i], unixPid)) return Usage();
        } else {
            rest.push_back(args[i]);
        }
    }
    unsigned long long msg = 0, wparam = 0, lparam = 0;
    if (rest.size() != 5 || !ParseNumber(rest[1], msg) || !ParseNumber(rest[2], wparam) ||
        !ParseNumber(rest[3], lparam))
        return Usage();
    HWND sender = FirstWindowOfClass(rest[0]);
    HWND target = FirstWindowOfClass(rest[4]);
    if (!sender || !target) return Fail(L"no window");
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ProcessOf(target));
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    UnixCounters proc;
    if (unixPid && !ReadUnixCounters(unixPid, proc)) {
        CloseHandle(process);
        return Fail(L"cannot read /proc/" + std::to_wstring(unixPid));
    }
    const double timeoutMs = static_cast<double>(timeout);

    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    PostMessageW(sender, static_cast<UINT>(msg), static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
    int status = 0;
    if (!AwaitVisibility(rest[4], true, start, timeoutMs)) {
        status = Fail(L"not shown");
    } else {
        Print(MsText(L"visible_ms", Since(start)));
        while (!Painted(target) && Since(start) < timeoutMs) Sleep(1);
        Print(MsText(L"painted_ms", Since(start)));
        if (unixPid) {
            // Busy: a sampling period with 40 % of a core or more, or 256 KB read or
            // more; a program at rest still wakes now and then, which is not work.
            constexpr double kPeriodMs = 100;
            constexpr unsigned long long kBusyTicks = 4, kBusyBytes = 256 * 1024;
            UnixCounters last = proc;
            double lastBusy = Since(start);
            for (;;) {
                Sleep(static_cast<DWORD>(kPeriodMs));
                ReadUnixCounters(unixPid, proc);
                const double now = Since(start);
                if (proc.cpuTicks - last.cpuTicks >= kBusyTicks || proc.readBytes - last.readBytes >= kBusyBytes)
                    lastBusy = now;
                else if (now - lastBusy >= static_cast<double>(idleMs) || now > timeoutMs)
                    break;
                last = proc;
            }
            Print(MsText(L"idle_ms", lastBusy));
            Print(L"rss_kb=" + std::to_wstring(proc.rssKb));
        }
        MemoryCounters memory;
        if (ReadMemory(process, memory)) PrintMemory(memory);
    }
    CloseHandle(process);
    return status;
}

int Focus(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    HWND hwnd = FirstWindowOfClass(args[0]);
    if (!hwnd) return Fail(L"no window of class " + args[0]);
    SetForegroundWindow(hwnd);
    Print(L"foreground=" + std::to_wstring(GetForegroundWindow() == hwnd ? 1 : 0));
    return 0;
}

int Pids(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    std::set<DWORD> pids = ProcessesNamed(args[0]);
    for (DWORD pid : pids) Print(L"pid=" + std::to_wstring(pid));
    return pids.empty() ? 1 : 0;
}

HWND VisibleWindowOf(DWORD pid, const std::wstring& className) {
    for (HWND hwnd : WindowsOfClass(className, true))
        if (ProcessOf(hwnd) == pid) return hwnd;
    return nullptr;
}

// Time from CreateProcess to the first visible top-level window of the class,
// for the start-up benchmark.
int LaunchTime(const std::vector<std::wstring>& args) {
    unsigned long long quitMsg = WM_CLOSE, timeout = 30000;
    std::vector<std::wstring> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == L"--quit-msg" && i + 1 < args.size()) {
            if (!ParseNumber(args[++i], quitMsg)) return Usage();
        } else if (args[i] == L"--timeout" && i + 1 < args.size()) {
            if (!ParseNumber(args[++i], timeout)) return Usage();
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() != 2) return Usage();
    std::wstring commandLine = L"\"" + rest[0] + L"\"";
    std::wstring folder = rest[0];
    size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? L"." : folder.substr(0, slash);

    LARGE_INTEGER frequency{}, start{}, now{};
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, folder.c_str(),
                        &startup, &process))
        return Fail(L"CreateProcess failed " + std::to_wstring(GetLastError()));
    CloseHandle(process.hThread);
    HWND hwnd = nullptr;
    for (;;) {
        hwnd = VisibleWindowOf(process.dwProcessId, rest[1]);
        QueryPerformanceCounter(&now);
        double ms =
            1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        if (hwnd) {
            wchar_t buffer[64];
            swprintf(buffer, 64, L"ms=%.1f", ms);
            Print(buffer);
            break;
        }
        if (ms > static_cast<double>(timeout) || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hProcess);
            return Fail(L"no visible window of class " + rest[1]);
        }
        Sleep(1);
    }
    PostMessageW(hwnd, static_cast<UINT>(quitMsg), 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        Print(L"terminated=1");
    }
    CloseHandle(process.hProcess);
    return 0;
}

struct Command {
    const wchar_t* name;
    int (*run)(const std::vector<std::wstring>&);
};

constexpr Command kCommands[] = {
    {L"key", Key},
    {L"post", Post},
    {L"hook-key", HookKey},
    {L"click", Click},
    {L"window", Window},
    {L"wait-window", WaitWindow},
    {L"find-class", FindClass},
    {L"dialogs", Dialogs},
    {L"wait-dialog", WaitDialog},
    {L"press", Press},
    {L"close", Close},
    {L"move", Move},
    {L"toolbar", Toolbar},
    {L"focus", Focus},
    {L"launch-time", LaunchTime},
    {L"pids", Pids},
    {L"listview", ListView},
    {L"lv-select", ListViewSelect},
    {L"statusbar", StatusBar},
    {L"set-text", SetText},
    {L"get-text", GetText},
    {L"combo-select", ComboSelect},
    {L"menu-choose", MenuChoose},
    {L"key-cycle", KeyCycle},
    {L"show-time", ShowTime},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage();
    std::vector<std::wstring> args(argv + 2, argv + argc);
    for (const auto& command : kCommands)
        if (command.name == std::wstring(argv[1])) return command.run(args);
    return Usage();
}
