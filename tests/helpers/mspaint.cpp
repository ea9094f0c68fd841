// Stand-in for Paint: appends its command line after the program name, as it
// came, plus a line break to the log (HSC_FAKE_LOG, else mspaint.log beside the
// exe), then exits with 0.
#include <windows.h>

#include <string>

#include "FakeLog.h"

namespace {

// The command line without the program name and the blanks after it.
std::wstring Arguments(const wchar_t* commandLine) {
    const wchar_t* p = commandLine;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring log = hsc::testing::FakeLogPath(nullptr, L"mspaint.log");
    hsc::testing::AppendToFakeLog(log, hsc::testing::Utf8(Arguments(GetCommandLineW())) + "\n");
    return 0;
}
