#pragma once
// Tools of the Linux machine the tests run on under Wine (ffprobe, ffmpeg),
// started from the Wine process. Wine starts a Linux program but gives no
// handle to wait on, so the command runs through /bin/sh, which writes its
// output and then, in one rename, its exit status; the test waits for that file.
#include <windows.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ui/Handles.h"

namespace hsc::testing {

// The Linux path of a Windows path; none outside Wine.
inline std::optional<std::string> HostPath(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto toUnix =
        reinterpret_cast<ToUnix>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return std::nullopt;
    char* unix = toUnix(path.c_str());
    if (!unix) return std::nullopt;
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// A path quoted for the shell.
inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct HostResult {
    int status = -1;  // -1: it never finished
    std::string output;
};

// A file's bytes; empty when it cannot be read.
inline std::string ReadTextFile(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    if (!file) return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
    return bytes;
}

// Runs a shell command line on the Linux side and waits for it (up to a minute).
inline HostResult RunOnHost(const std::string& command) {
    static int counter = 0;
    const std::string base = "/tmp/hsc-host-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    const std::string script =
        "(" + command + ") >" + base + ".out 2>&1; echo $? >" + base + ".tmp && mv " + base + ".tmp " + base + ".status";
    std::wstring commandLine = L"/bin/sh -c \"";
    for (char c : script) {
        if (c == '"' || c == '\\') commandLine += L'\\';
        commandLine += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    commandLine += L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    HostResult result;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return result;
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
    const std::wstring status = L"Z:" + std::wstring(base.begin(), base.end()) + L".status";
    const std::wstring output = L"Z:" + std::wstring(base.begin(), base.end()) + L".out";
    for (int waited = 0; waited < 60000; waited += 50) {
        if (GetFileAttributesW(status.c_str()) != INVALID_FILE_ATTRIBUTES) {
            result.status = std::stoi(ReadTextFile(status));
            result.output = ReadTextFile(output);
            DeleteFileW(status.c_str());
            DeleteFileW(output.c_str());
            break;
        }
        Sleep(50);
    }
    return result;
}

// ffprobe's view of each stream of a media file, key by key (codec_name,
// width, r_frame_rate, nb_read_frames, sample_rate, channels, duration, ...);
// empty when ffprobe cannot read the file.
inline std::vector<std::map<std::string, std::string>> ProbeStreams(const std::wstring& path) {
    std::vector<std::map<std::string, std::string>> streams;
    const std::optional<std::string> hostPath = HostPath(path);
    if (!hostPath) return streams;
    const HostResult probe = RunOnHost("ffprobe -v error -count_frames -show_streams -of compact=p=0 " +
                                       ShellQuote(*hostPath) + " 2>/dev/null");
    if (probe.status != 0) return streams;
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, '|');) {
            const std::size_t equals = part.find('=');
            if (equals != std::string::npos) fields[part.substr(0, equals)] = part.substr(equals + 1);
        }
        if (fields.count("index")) streams.push_back(std::move(fields));
    }
    return streams;
}

}  // namespace hsc::testing
