// The clipboard, which every process of the prefix shares: emptied before a test
// step, and its device-independent bitmap written out as a bitmap file.
#include "Commands.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "DriverCore.h"

namespace hsc::driver {
namespace {

// Opened for the lifetime of the object; another process may hold it for a moment.
class OpenedClipboard {
public:
    OpenedClipboard() {
        for (int attempt = 0; attempt < 50 && !open_; ++attempt) {
            open_ = OpenClipboard(nullptr) != FALSE;
            if (!open_) Sleep(20);
        }
    }
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_ = false;
};

// Bytes of the colour table that follows a DIB header.
size_t ColourTableBytes(const BITMAPINFOHEADER& header) {
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) return 3 * sizeof(DWORD);
    if (header.biBitCount > 8) return header.biClrUsed * sizeof(RGBQUAD);
    const DWORD colours = header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount);
    return colours * sizeof(RGBQUAD);
}

}  // namespace

int ClipboardClear(const Arguments& args) {
    if (!args.empty()) return Usage();
    OpenedClipboard clipboard;
    if (!clipboard) return Fail(L"cannot open the clipboard");
    if (!EmptyClipboard()) return Fail(L"EmptyClipboard failed " + std::to_wstring(GetLastError()));
    Print(L"emptied=1");
    return 0;
}

// Writes CF_DIB as a bitmap file: the file header, then the clipboard's bytes as they are.
int ClipboardDib(const Arguments& args) {
    if (args.size() != 1) return Usage();
    OpenedClipboard clipboard;
    if (!clipboard) return Fail(L"cannot open the clipboard");
    HANDLE data = GetClipboardData(CF_DIB);
    if (!data) return Fail(L"no bitmap on the clipboard");
    const SIZE_T size = GlobalSize(data);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(data));
    if (!bytes) return Fail(L"GlobalLock failed");
    std::vector<BYTE> dib(bytes, bytes + size);
    GlobalUnlock(data);
    if (size < sizeof(BITMAPINFOHEADER)) return Fail(L"clipboard bitmap too short");
    BITMAPINFOHEADER header{};
    memcpy(&header, dib.data(), sizeof header);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(sizeof file + dib.size());
    file.bfOffBits = static_cast<DWORD>(sizeof file + header.biSize + ColourTableBytes(header));
    HANDLE out = CreateFileW(args[0].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return Fail(L"cannot create " + args[0]);
    DWORD written = 0;
    const bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) && written == sizeof file &&
                    WriteFile(out, dib.data(), static_cast<DWORD>(dib.size()), &written, nullptr) &&
                    written == dib.size();
    CloseHandle(out);
    if (!ok) return Fail(L"cannot write " + args[0]);
    Print(L"width=" + std::to_wstring(header.biWidth));
    Print(L"height=" + std::to_wstring(header.biHeight));
    Print(L"bits=" + std::to_wstring(header.biBitCount));
    Print(L"compression=" + std::to_wstring(header.biCompression));
    Print(L"bytes=" + std::to_wstring(size));
    return 0;
}

}  // namespace hsc::driver
