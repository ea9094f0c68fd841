// The least a full-screen capture can do, as the baseline of the capture
// benchmark: BitBlt of the screen into a bitmap, GetDIBits straight behind a
// BMP header, and the file written as the program writes its captures (a
// temporary file beside the target, flushed, moved over the target).
//   bare_capture FOLDER [RUNS]
// Prints the screen size and depth, then per run "ms=<time of one capture>
// copy_ms=<BitBlt and GetDIBits> store_ms=<the file>".
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Writes the line and its newline with one WriteFile on the standard output handle; the result is
// not checked.
void PrintLine(const std::string& line) {
    DWORD written = 0;
    const std::string text = line + "\n";
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Little-endian, as the BMP format stores it: 0x1234 becomes the bytes 34 12.
void Put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 14-byte file header plus the 40-byte BITMAPINFOHEADER, so the pixels start at byte 54.
constexpr std::uint32_t kHeaderSize = 14 + 40;

// copied: when the pixels are in memory, before the file is written.
bool CaptureToFile(const std::wstring& path, int width, int height, int depth, LARGE_INTEGER& copied) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // The bitmap is deselected before GetDIBits reads it, since GetDIBits wants a bitmap that is
    // not selected into a device context.
    SelectObject(memory, old);

    // Each row is padded to a multiple of 4 bytes: 1366 pixels at 24 bits give (32784 + 31) / 32 *
    // 4 = 4100 bytes, not 4098.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * depth + 31) / 32 * 4;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> file(kHeaderSize + imageSize);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as the file stores it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(depth);
    info.bmiHeader.biCompression = BI_RGB;
    // The pixels land right after the header space, so the buffer is the whole file and needs no
    // second copy.
    const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), file.data() + kHeaderSize, &info,
                               DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // A short read fails the capture before copied is set; the GDI objects are already freed.
    if (rows != height) return false;
    QueryPerformanceCounter(&copied);

    // Fields not written here, such as compression at 30 and the colour counts, stay zero from the
    // vector, which is BI_RGB.
    std::uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, kHeaderSize + imageSize);
    Put32(h + 10, kHeaderSize);
    Put32(h + 14, 40);
    Put32(h + 18, static_cast<std::uint32_t>(width));
    Put32(h + 22, static_cast<std::uint32_t>(height));
    Put16(h + 26, 1);
    Put16(h + 28, static_cast<std::uint16_t>(depth));
    Put32(h + 34, imageSize);
    // 96 / 0.0254 is about 3779.5 pixels per metre.
    Put32(h + 38, 3780);  // 96 dpi
    Put32(h + 42, 3780);

    const std::wstring temp = path + L".tmp";
    // CREATE_NEW fails when a .tmp file is left from an earlier run, which ends the benchmark with
    // an error.
    HANDLE out = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr) &&
                    written == file.size() && FlushFileBuffers(out);
    CloseHandle(out);
    // The move runs only after the flush succeeded; MOVEFILE_WRITE_THROUGH makes it return only
    // once the move is on disk.
    return ok && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        PrintLine("usage: bare_capture FOLDER [RUNS]");
        return 2;
    }
    // Without DPI awareness a scaled desktop would report logical sizes, not the screen's pixels.
    SetProcessDPIAware();
    std::wstring folder = argv[1];
    if (folder.back() != L'\\') folder += L'\\';
    // A RUNS that is not a number gives 0 runs, so only the screen line is printed.
    const int runs = argc > 2 ? _wtoi(argv[2]) : 10;
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    HDC screen = GetDC(nullptr);
    int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    // Other depths, such as 8 bits, are captured at 24 bits, so the file needs no colour table.
    if (depth != 16 && depth != 24 && depth != 32) depth = 24;
    char line[128];
    std::snprintf(line, sizeof line, "screen=%ldx%ld depth=%d", desktop.right, desktop.bottom, depth);
    PrintLine(line);

    LARGE_INTEGER frequency{}, start{}, copied{}, end{};
    QueryPerformanceFrequency(&frequency);
    auto ms = [&](const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
        return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
    };
    for (int run = 0; run < runs; ++run) {
        const std::wstring path = folder + L"bare" + std::to_wstring(run) + L".bmp";
        // Deleted before timing, so no run pays for replacing an older file.
        DeleteFileW(path.c_str());
        QueryPerformanceCounter(&start);
        if (!CaptureToFile(path, desktop.right, desktop.bottom, depth, copied)) {
            PrintLine("error=capture failed");
            return 1;
        }
        QueryPerformanceCounter(&end);
        // copy_ms and store_ms split ms at the copied moment, so they add up to it.
        std::snprintf(line, sizeof line, "ms=%.2f copy_ms=%.2f store_ms=%.2f", ms(start, end), ms(start, copied),
                      ms(copied, end));
        PrintLine(line);
        DeleteFileW(path.c_str());
    }
    return 0;
}
