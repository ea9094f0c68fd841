#pragma once
// What every driver command shares: the key=value output, number parsing,
// lookups of windows, dialogs and processes, and buffers in another process.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace hsc::driver {

// The hook library's key message, and the program's main window class.
inline constexpr UINT kMsgHookKey = WM_USER + 100;
inline constexpr wchar_t kMainClass[] = L"Harrowmede Screen Capture";

// One output line, UTF-8.
void Print(const std::wstring& text);
// Prints error=MESSAGE; returns the exit status for "not there".
int Fail(const std::wstring& message);
// Prints the usage text; returns the exit status of a usage error.
int Usage();

std::wstring Hex(unsigned long long value);
bool ParseNumber(const std::wstring& text, unsigned long long& value);

// Asks `met` every 20 ms until it answers true (then true) or the time-out
// has passed (then false).
template <typename Condition>
bool WaitFor(unsigned long long timeoutMs, Condition met) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!met()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
    return true;
}
std::wstring Lower(std::wstring text);
std::wstring RectText(const RECT& r);

std::wstring WindowText(HWND hwnd);
std::wstring ClassOf(HWND hwnd);
DWORD ProcessOf(HWND hwnd);
std::vector<HWND> TopLevelWindows();
std::vector<HWND> WindowsOfClass(const std::wstring& className, bool visibleOnly);
std::set<DWORD> ProcessesNamed(const std::wstring& exeName);
std::vector<HWND> DialogsOf(const std::wstring& exeName);
HWND FirstWindowOfClass(const std::wstring& className);
HWND WindowByClassOrHandle(const std::wstring& target);
// The Nth child window of the class shown within the parent (which itself may
// be hidden), at any depth.
HWND FindChildOfClass(HWND parent, const std::wstring& className, int index = 0);

void PrintDialog(HWND dialog);
void PrintWindow(HWND hwnd);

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

}  // namespace hsc::driver
