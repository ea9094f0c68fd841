#pragma once
// Installs a PostScript printer that writes its jobs to files as the default
// printer of the current Wine prefix. Wine has no printer of its own without CUPS;
// its PostScript driver only needs the generic PPD it carries as a resource.
// Shared by the install_printer helper and the Win32 tests.
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

namespace hsc::testing {

inline constexpr wchar_t kTestPrinterName[] = L"Harrowmede Test PostScript";
inline constexpr wchar_t kPostScriptDriverName[] = L"Wine PostScript Driver";

struct PrinterInstallResult {
    bool ok = false;
    std::vector<std::wstring> steps;  // what was done or found, one line each
};

namespace detail {

inline std::wstring ErrorText(DWORD error) {
    return L"error " + std::to_wstring(error);
}

inline bool PrinterExists(const wchar_t* name) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{};
    defaults.DesiredAccess = PRINTER_ACCESS_USE;
    if (!OpenPrinterW(const_cast<wchar_t*>(name), &printer, &defaults)) return false;
    ClosePrinter(printer);
    return true;
}

inline bool DriverExists(const wchar_t* name, const wchar_t* environment) {
    DWORD needed = 0, count = 0;
    EnumPrinterDriversW(nullptr, const_cast<wchar_t*>(environment), 1, nullptr, 0, &needed, &count);
    if (needed == 0) return false;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrinterDriversW(nullptr, const_cast<wchar_t*>(environment), 1, buffer.data(), needed, &needed, &count))
        return false;
    const auto* drivers = reinterpret_cast<const DRIVER_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (lstrcmpiW(drivers[i].pName, name) == 0) return true;
    }
    return false;
}

// Writes the PPD resource of winspool.drv as <driver folder>\3\generic.ppd.
inline bool WriteGenericPpd(const wchar_t* environment, std::vector<std::wstring>& steps) {
    wchar_t folder[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, const_cast<wchar_t*>(environment), 1, reinterpret_cast<BYTE*>(folder),
                                    sizeof folder, &needed)) {
        steps.push_back(L"GetPrinterDriverDirectory failed: " + ErrorText(GetLastError()));
        return false;
    }
    std::wstring versionFolder = std::wstring(folder) + L"\\3";
    CreateDirectoryW(folder, nullptr);
    CreateDirectoryW(versionFolder.c_str(), nullptr);
    const std::wstring ppdPath = versionFolder + L"\\generic.ppd";

    HMODULE winspool = LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!winspool) {
        steps.push_back(L"cannot load winspool.drv: " + ErrorText(GetLastError()));
        return false;
    }
    bool written = false;
    if (HRSRC resource = FindResourceW(winspool, MAKEINTRESOURCEW(1), L"PPDFILE")) {
        const DWORD size = SizeofResource(winspool, resource);
        HGLOBAL loaded = LoadResource(winspool, resource);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        HANDLE file =
            CreateFileW(ppdPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (data && file != INVALID_HANDLE_VALUE) {
            DWORD done = 0;
            written = WriteFile(file, data, size, &done, nullptr) && done == size;
        }
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        steps.push_back((written ? L"wrote " : L"could not write ") + ppdPath + L" (" + std::to_wstring(size) +
                        L" bytes)");
    } else {
        steps.push_back(L"winspool.drv has no PPDFILE resource 1");
    }
    FreeLibrary(winspool);
    return written;
}

inline std::wstring DefaultPrinter() {
    wchar_t name[256] = {};
    DWORD size = 256;
    return GetDefaultPrinterW(name, &size) ? name : L"";
}

}  // namespace detail

// Idempotent: what already exists is kept; the printer ends up as the default.
// port "FILE:" makes Wine write a job without an output file of its own to a file
// literally named "FILE:" in the printing process's current folder; a port that is
// an absolute Unix path (e.g. "/tmp/run/printed.ps") makes it write there instead.
inline PrinterInstallResult InstallFilePrinter(const wchar_t* printerName = kTestPrinterName,
                                               const wchar_t* port = L"FILE:") {
    PrinterInstallResult result;
    auto& steps = result.steps;
#ifdef _WIN64
    const wchar_t* environment = L"Windows x64";
#else
    const wchar_t* environment = L"Windows NT x86";
#endif
    if (detail::DriverExists(kPostScriptDriverName, environment)) {
        steps.push_back(std::wstring(L"driver \"") + kPostScriptDriverName + L"\" already installed");
    } else {
        if (!detail::WriteGenericPpd(environment, steps)) return result;
        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        driver.pName = const_cast<wchar_t*>(kPostScriptDriverName);
        driver.pEnvironment = const_cast<wchar_t*>(environment);
        driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDataFile = const_cast<wchar_t*>(L"generic.ppd");
        driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
        if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES)) {
            steps.push_back(L"AddPrinterDriverEx failed: " + detail::ErrorText(GetLastError()));
            return result;
        }
        steps.push_back(std::wstring(L"added driver \"") + kPostScriptDriverName + L"\"");
    }

    if (detail::PrinterExists(printerName)) {
        steps.push_back(std::wstring(L"printer \"") + printerName + L"\" already installed");
    } else {
        PRINTER_INFO_2W info{};
        info.pPrinterName = const_cast<wchar_t*>(printerName);
        info.pPortName = const_cast<wchar_t*>(port);
        info.pDriverName = const_cast<wchar_t*>(kPostScriptDriverName);
        info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
        info.pDatatype = const_cast<wchar_t*>(L"RAW");
        info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        if (!printer) {
            steps.push_back(L"AddPrinter failed: " + detail::ErrorText(GetLastError()));
            return result;
        }
        ClosePrinter(printer);
        steps.push_back(std::wstring(L"added printer \"") + printerName + L"\" on port " + port);
    }

    if (detail::DefaultPrinter() == printerName) {
        steps.push_back(L"already the default printer");
    } else if (!SetDefaultPrinterW(printerName)) {
        steps.push_back(L"SetDefaultPrinter failed: " + detail::ErrorText(GetLastError()));
        return result;
    } else {
        steps.push_back(L"made it the default printer");
    }
    result.ok = detail::DefaultPrinter() == printerName;
    if (!result.ok) steps.push_back(L"the default printer is \"" + detail::DefaultPrinter() + L"\"");
    return result;
}

}  // namespace hsc::testing
