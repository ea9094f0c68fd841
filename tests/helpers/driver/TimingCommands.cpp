// Timing and process state, for the benchmarks and the waits round a command.
#include "Commands.h"

#include <windows.h>
#include <psapi.h>

#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "DriverCore.h"

namespace hsc::driver {
namespace {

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

HWND VisibleWindowOf(DWORD pid, const std::wstring& className) {
    for (HWND hwnd : WindowsOfClass(className, true))
        if (ProcessOf(hwnd) == pid) return hwnd;
    return nullptr;
}

}  // namespace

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

// Sends the key, waits for the window of CLASS to hide (its command has begun),
// then times how long the window takes to answer a sent message: a window whose
// thread waits without running messages answers late.
int AnswerTime(const std::vector<std::wstring>& args) {
    unsigned long long timeout = 0;
    if (args.size() != 3 || !ParseNumber(args[2], timeout)) return Usage();
    HWND window = FirstWindowOfClass(args[1]);
    if (!window) return Fail(L"no window of class " + args[1]);
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    if (int status = Key({args[0]}); status != 0) return status;
    if (!AwaitVisibility(args[1], false, start, static_cast<double>(timeout))) return Fail(L"not hidden");
    Print(MsText(L"hidden_ms", Since(start)));
    LARGE_INTEGER sent{};
    QueryPerformanceCounter(&sent);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout), &result))
        return Fail(L"no answer");
    Print(MsText(L"answer_ms", Since(sent)));
    return 0;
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

// Waits until the system gives the primary screen that size: a Wine session
// that is still starting answers with a stand-in size until its desktop
// process has published the display.
int WaitScreen(const std::vector<std::wstring>& args) {
    unsigned long long width = 0, height = 0, timeout = 0;
    if (args.size() != 3 || !ParseNumber(args[0], width) || !ParseNumber(args[1], height) ||
        !ParseNumber(args[2], timeout))
        return Usage();
    int screenWidth = 0, screenHeight = 0;
    const bool met = WaitFor(timeout, [&] {
        screenWidth = GetSystemMetrics(SM_CXSCREEN);
        screenHeight = GetSystemMetrics(SM_CYSCREEN);
        return static_cast<unsigned long long>(screenWidth) == width &&
               static_cast<unsigned long long>(screenHeight) == height;
    });
    const std::wstring size = std::to_wstring(screenWidth) + L"x" + std::to_wstring(screenHeight);
    if (!met) return Fail(L"the screen is still " + size);
    Print(L"screen=" + size);
    return 0;
}

int Pids(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    std::set<DWORD> pids = ProcessesNamed(args[0]);
    for (DWORD pid : pids) Print(L"pid=" + std::to_wstring(pid));
    return pids.empty() ? 1 : 0;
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

}  // namespace hsc::driver
