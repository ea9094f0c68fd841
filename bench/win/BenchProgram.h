#pragma once
// What the timing programs under Wine share: their output, and running a
// benchmark with the program's own windows.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>
#include <string>

#include "ui/Ui.h"

namespace hsc::bench {

// One line on standard output, which the benchmark scripts read.
inline void PrintLine(const std::string& line) {
    DWORD written = 0;
    const std::string text = line + "\n";
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Runs run(RUNS) in the surroundings the program gives its windows (DPI
// awareness, common controls, COM, errors shown in the program's box); RUNS is
// the first argument, 10 without one. Returns what run returns, 1 on an error.
inline int RunAsTheProgram(int argc, wchar_t** argv, int (*run)(int runs)) {
    SetProcessDPIAware();
    const int runs = argc > 1 ? _wtoi(argv[1]) : 10;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_BAR_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 1;
    GuardedDispatch(nullptr, [&] {
        status = run(runs);
        return 0;
    });
    CoUninitialize();
    return status;
}

}  // namespace hsc::bench
