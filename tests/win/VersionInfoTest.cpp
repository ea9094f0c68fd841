// The version resources of the program and its hot-key library, as the platform's
// version reader (file properties, the installed-programs list) reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Version.h"

namespace {

// Builds a path in the folder of the running test executable. GetModuleFileNameW with a null
// module gives the executable's own path, and everything up to and including the last backslash is
// kept before the name is appended. With no backslash, find_last_of gives npos, npos + 1 wraps to
// 0, and the bare name is returned.
std::wstring BesideTests(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

struct VersionInfo {
    VS_FIXEDFILEINFO fixed{};
    std::wstring product, company, description, fileVersion, productVersion;
};

// Looks the name up in one fixed language and code-page string table. A missing entry or a zero
// length gives an empty string, so the caller's comparison fails instead of reading a null
// pointer.
std::wstring StringValue(std::vector<BYTE>& block, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return {};
    return static_cast<const wchar_t*>(value);
}

// Asks for the block's size first, then reads the whole block. A zero size is recorded as a test
// failure, but the function still returns an all-zero info, so each later check fails on its own.
VersionInfo ReadVersion(const std::wstring& file) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    EXPECT_NE(size, 0u) << "no version resource";
    std::vector<BYTE> block(size);
    VersionInfo info;
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return info;
    void* fixed = nullptr;
    UINT length = 0;
    // The root path "\\" yields the fixed-size part, and it is copied only when the returned
    // length covers the whole structure.
    if (VerQueryValueW(block.data(), L"\\", &fixed, &length) && length >= sizeof(VS_FIXEDFILEINFO))
        info.fixed = *static_cast<const VS_FIXEDFILEINFO*>(fixed);
    info.product = StringValue(block, L"ProductName");
    info.company = StringValue(block, L"CompanyName");
    info.description = StringValue(block, L"FileDescription");
    info.fileVersion = StringValue(block, L"FileVersion");
    info.productVersion = StringValue(block, L"ProductVersion");
    return info;
}

TEST(VersionInfo, ProgramAndHookLibraryCarryTheBuildsVersion) {
    const struct {
        const wchar_t* file;
        const wchar_t* description;
        DWORD fileType;
    } modules[] = {{L"ScreenCapture.exe", L"Harrowmede Screen Capture", VFT_APP},
                   {L"CapHook.dll", L"Harrowmede Screen Capture hot-key library", VFT_DLL}};
    for (const auto& module : modules) {
        // Narrows the file name by casting each wide character to char, which keeps ASCII names
        // readable in the trace.
        SCOPED_TRACE(std::string(module.file, module.file + wcslen(module.file)));
        const VersionInfo info = ReadVersion(BesideTests(module.file));
        EXPECT_EQ(info.fixed.dwSignature, 0xFEEF04BDu);
        // Packs major into the high word and minor into the low word, with patch in the high word
        // of the low part. For example, 1.2.3 gives 0x00010002 and 0x00030000.
        EXPECT_EQ(info.fixed.dwFileVersionMS, DWORD{HSC_VERSION_MAJOR} << 16 | HSC_VERSION_MINOR);
        EXPECT_EQ(info.fixed.dwFileVersionLS, DWORD{HSC_VERSION_PATCH} << 16);
        EXPECT_EQ(info.fixed.dwProductVersionMS, info.fixed.dwFileVersionMS);
        EXPECT_EQ(info.fixed.dwFileType, module.fileType);
        EXPECT_EQ(info.fileVersion, HSC_VERSION_WIDE);
        EXPECT_EQ(info.productVersion, HSC_VERSION_WIDE);
        EXPECT_EQ(info.product, L"Harrowmede Screen Capture");
        EXPECT_EQ(info.company, L"Harrowmede");
        EXPECT_EQ(info.description, module.description);
    }
}

}  // namespace
