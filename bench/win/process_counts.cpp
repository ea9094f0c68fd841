// The objects and memory another process holds, for the leak benchmark.
//   process_counts PID
// Prints "gdi=N user=N gdi_table=N windows=N private_bytes=N":
//   gdi, user      GetGuiResources (GR_GDIOBJECTS, GR_USEROBJECTS); 0 where the
//                  platform does not count them (Wine)
//   gdi_table      the GDI objects in the process's own handle table (the table
//                  its PEB points at, as Wine keeps it), stock objects left out;
//                  -1 when the table cannot be read
//   windows        the windows of the process, top-level and child
//   private_bytes  PrivateUsage of GetProcessMemoryInfo
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchProgram.h"

namespace {

// One entry of the GDI handle table, as the system lays it out for 64-bit processes.
struct GdiHandleEntry {
    std::uint64_t object;
    std::uint32_t owner;
    std::uint8_t extType;  // bit 7: a stock object
    std::uint8_t generation;
    std::uint8_t type;  // 0: a free entry
    std::uint8_t flags;
    std::uint64_t userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr std::size_t kGdiTableEntries = 16384;
constexpr std::size_t kPebGdiTableOffset = 0xF8;  // PEB.GdiSharedHandleTable of a 64-bit process

long long CountGdiTable(HANDLE process) {
    using QueryProcess = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return -1;
    std::uint64_t table = 0;
    const auto* peb = reinterpret_cast<const char*>(basic.PebBaseAddress);
    if (!ReadProcessMemory(process, peb + kPebGdiTableOffset, &table, sizeof table, nullptr) || !table) return -1;
    std::vector<GdiHandleEntry> entries(kGdiTableEntries);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(GdiHandleEntry), nullptr))
        return -1;
    long long count = 0;
    for (const GdiHandleEntry& entry : entries)
        if (entry.type != 0 && !(entry.extType & 0x80)) ++count;
    return count;
}

struct WindowCount {
    DWORD pid;
    long long count = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM data) {
    ++reinterpret_cast<WindowCount*>(data)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM data) {
    auto* windows = reinterpret_cast<WindowCount*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == windows->pid) {
        ++windows->count;
        EnumChildWindows(hwnd, CountChild, data);
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        hsc::bench::PrintLine("usage: process_counts PID");
        return 2;
    }
    const DWORD pid = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) {
        hsc::bench::PrintLine("error=OpenProcess failed " + std::to_string(GetLastError()));
        return 1;
    }
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    WindowCount windows{pid};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    char line[256];
    std::snprintf(line, sizeof line, "gdi=%lu user=%lu gdi_table=%lld windows=%lld private_bytes=%llu",
                  GetGuiResources(process, GR_GDIOBJECTS), GetGuiResources(process, GR_USEROBJECTS),
                  CountGdiTable(process), windows.count, static_cast<unsigned long long>(memory.PrivateUsage));
    hsc::bench::PrintLine(line);
    CloseHandle(process);
    return 0;
}
