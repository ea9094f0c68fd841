#pragma once
// Log writing shared by the test stand-ins (fake mspaint.exe, fake mapi32.dll):
// text is appended as UTF-8 to the file named by HSC_FAKE_LOG, or, when that is
// not set, to <default name> beside the stand-in's own module.
#include <windows.h>

#include <string>

namespace hsc::testing {

inline std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// A value on one line: backslashes and line breaks escaped as in C, as the
// harness reads the stand-ins' and the driver's key=value lines.
inline std::wstring Escaped(const std::wstring& text) {
    std::wstring result;
    for (wchar_t c : text) {
        if (c == L'\\')
            result += L"\\\\";
        else if (c == L'\n')
            result += L"\\n";
        else if (c == L'\r')
            result += L"\\r";
        else
            result.push_back(c);
    }
    return result;
}

inline std::wstring FakeLogPath(HMODULE self, const wchar_t* defaultName) {
    wchar_t fromEnvironment[MAX_PATH * 2] = {};
    const DWORD length = GetEnvironmentVariableW(L"HSC_FAKE_LOG", fromEnvironment, MAX_PATH * 2);
    if (length > 0 && length < MAX_PATH * 2) return fromEnvironment;
    wchar_t module[MAX_PATH * 2] = {};
    GetModuleFileNameW(self, module, MAX_PATH * 2);
    std::wstring path = module;
    const std::size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash + 1);
    return path + defaultName;
}

// One write per record, so records of several processes do not interleave.
inline bool AppendToFakeLog(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

}  // namespace hsc::testing
