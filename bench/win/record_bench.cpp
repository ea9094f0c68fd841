// Timing program of bench/recorder.py: records the whole screen while a window
// covering it changes its picture, and prints one line of figures:
//   fps=F seconds=S frames=N dropped=D failed=G grab=ms marks=ms encode=ms write=ms
//   stop=ms gdi_first=N gdi_end=N mem_first=KB mem_end=KB bytes=B
// (times per written frame; gdi and mem at the first tenth of the recording and at its end).
//   record_bench.exe FPS SECONDS FILE [cells|scroll]
// cells: 16 x 16 cells of the left half flip and a white bar moves, every 25 ms (about half
// of every frame changes); scroll: a page of text-like lines scrolls up by 3 pixels at
// every slot of the recording (nearly every block changes in every frame).
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "recording/TScreenCam.h"

using namespace hsc;

namespace {

// A full-screen window whose 16 x 16 cells and a white bar move with time:
// about half of every frame changes, as in a busy screen recording.
class MovingPicture {
public:
    MovingPicture(int width, int height, bool scroll, UINT intervalMs)
        : width_(width), height_(height), scroll_(scroll), pixels_(std::size_t(width) * height) {
        if (scroll_) MakePage();
        WNDCLASSW wc{};
        wc.lpfnWndProc = &MovingPicture::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"HscRecordBenchPicture";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, width, height, nullptr,
                                nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        SetTimer(hwnd_, 1, intervalMs, nullptr);
    }
    ~MovingPicture() { DestroyWindow(hwnd_); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<MovingPicture*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_TIMER) {
            ++self->ticks_;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        if (self && msg == WM_PAINT) {
            self->Paint();
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    // Lines of dark marks on light ground, twice the screen's height so any window of it can be shown.
    void MakePage() {
        page_.resize(std::size_t(width_) * height_ * 2);
        for (int y = 0; y < height_ * 2; ++y)
            for (int x = 0; x < width_; ++x) {
                const int line = y / 18, row = y % 18, glyph = x / 8;
                const std::uint32_t h = (static_cast<std::uint32_t>(line * 131 + glyph) * 2654435761u) >> 7;
                const bool ink = row > 3 && row < 15 && x % 8 < 6 && (h >> (row + x % 8)) % 3 == 0 && glyph % 13 != 0 &&
                                 x < width_ - 40 - static_cast<int>(line * 97 % 400);
                page_[std::size_t(y) * width_ + x] = ink ? 0x202020 : (line % 10 == 0 ? 0xDDE6F0 : 0xFFFFFF);
            }
    }

    void Paint() {
        if (scroll_) {
            // 3 pixels a slot, back to the top after one screen height.
            const int offset = static_cast<int>(ticks_ * 3 % height_);
            Show(page_.data() + std::size_t(offset) * width_);
            return;
        }
        const int t = static_cast<int>(GetTickCount() / 25);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const int cx = x / 16, cy = y / 16;
                std::uint32_t colour = ((cx * 37 + cy * 11) * 2654435761u) & 0xF8F8F8;
                if (x < width_ / 2 && (cx + cy + t) % 7 == 0) colour ^= 0x808080;  // the left half changes
                if (std::abs(x - (t * 8) % width_) < 24) colour = 0xFFFFFF;       // a moving bar
                pixels_[std::size_t(y) * width_ + x] = colour;
            }
        }
        Show(pixels_.data());
    }

    void Show(const std::uint32_t* topDownPixels) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        SetDIBitsToDevice(dc, 0, 0, width_, height_, 0, 0, 0, height_, topDownPixels, &info, DIB_RGB_COLORS);
        EndPaint(hwnd_, &ps);
    }

    int width_, height_;
    bool scroll_;
    unsigned ticks_ = 0;
    std::vector<std::uint32_t> pixels_, page_;
    HWND hwnd_;
};

struct Resources {
    DWORD gdi;
    SIZE_T memoryKb;
};

Resources Measure() {
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
    const SIZE_T bytes = memory.PrivateUsage ? memory.PrivateUsage : memory.WorkingSetSize;
    return {GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), bytes / 1024};
}

double Now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetProcessDPIAware();
    const int fps = argc > 1 ? _wtoi(argv[1]) : 10;
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 10;
    const std::wstring path = argc > 3 ? argv[3] : L"record_bench.avi";
    const bool scroll = argc > 4 && std::wstring(argv[4]) == L"scroll";
    const bool sound = argc > 5 && std::wstring(argv[5]) == L"sound";
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);

    MovingPicture picture(width, height, scroll, scroll ? static_cast<UINT>(1000 / fps) : 25u);
    HWND region = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                  nullptr, nullptr);
    WaitWithMessages(500);
    TScreenCam cam(nullptr);
    cam.FPSPlayback = fps;
    cam.msPFRecord = 1000 / fps;
    SetCursorPos(width / 2, height / 2);
    cam.startRecording(region, path, sound ? std::optional(PcmFormat{44100, 16, 2}) : std::nullopt);
    WaitWithMessages(static_cast<DWORD>(seconds * 100));
    const Resources first = Measure();
    WaitWithMessages(static_cast<DWORD>(seconds * 900));
    const Resources end = Measure();
    const double stopAsked = Now();
    cam.stopRecording();
    cam.WaitUntilStopped();
    const double stopped = Now();
    DestroyWindow(region);

    const TScreenCam::Statistics& s = cam.LastStatistics();
    WIN32_FILE_ATTRIBUTE_DATA file{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file);
    const double frames = s.framesWritten > 0 ? static_cast<double>(s.framesWritten) : 1.0;
    char line[512];
    snprintf(line, sizeof(line),
             "fps=%d seconds=%d width=%d height=%d frames=%lld dropped=%lld failed=%lld grab=%.2f marks=%.3f "
             "encode=%.2f write=%.3f stop=%.1f gdi_first=%lu gdi_end=%lu mem_first=%lu mem_end=%lu bytes=%lu",
             fps, seconds, width, height, s.framesWritten, s.droppedSlots, s.failedGrabs, s.grabMs / frames,
             s.marksMs / frames, s.encodeMs / frames, s.writeMs / frames, stopped - stopAsked,
             static_cast<unsigned long>(first.gdi), static_cast<unsigned long>(end.gdi),
             static_cast<unsigned long>(first.memoryKb), static_cast<unsigned long>(end.memoryKb),
             static_cast<unsigned long>(file.nFileSizeLow));
    bench::PrintLine(line);
    return 0;
}
