// Installs a PostScript printer as the default printer of the current Wine prefix,
// printing each step. Running it again changes nothing.
//   install_printer [NAME [PORT]]   defaults: "Harrowmede Test PostScript", "FILE:"
// See PrinterInstall.h for where Wine writes the jobs of each kind of port.
// Exit status 0 when the printer is the default afterwards, 1 otherwise.
#include <windows.h>

#include <string>

#include "PrinterInstall.h"

namespace {

void PrintLine(const std::wstring& text) {
    const std::wstring line = text + L"\n";
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const wchar_t* name = argc > 1 ? argv[1] : hsc::testing::kTestPrinterName;
    const wchar_t* port = argc > 2 ? argv[2] : L"FILE:";
    const auto result = hsc::testing::InstallFilePrinter(name, port);
    for (const auto& step : result.steps) PrintLine(step);
    PrintLine(result.ok ? L"default printer: " + std::wstring(name) : L"failed");
    return result.ok ? 0 : 1;
}
