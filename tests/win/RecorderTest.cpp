// The screen recorder and the sound recorder, under Wine: recordings of a known
// pattern read back by ffprobe and decoded by the platform's own Video 1 decoder.
#include <windows.h>
#include <vfw.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HostTools.h"
#include "ScratchFiles.h"
#include "image/Image.h"
#include "image/LittleEndian.h"
#include "recording/AviFile.h"
#include "recording/AviWriter.h"
#include "recording/AudioRecorder.h"
#include "recording/WavFile.h"
#include "recording/TScreenCam.h"
#include "ui/Ui.h"

using namespace hsc;
using namespace hsc::testing;

namespace {

// A 320 x 240 rectangle at (64, 48), inside the screen. Most tests use it both as the pattern
// window's place and as the recorded region.
constexpr RECT kPatternRect{64, 48, 64 + 320, 48 + 240};

// The picture the pattern window shows: 8 x 8 cells of colours a 5-bit channel
// holds exactly, so Video 1 can keep them; phase shifts the colours.
std::uint32_t PatternPixel(int x, int y, int phase) {
    // Integer division gives each 8 x 8 block one colour. Each channel is a value mod 32 times 8,
    // so it is a multiple of 8 from 0 to 248. For example x = 10, y = 20, phase 1 gives cx = 1, cy
    // = 2 and channels 23 * 8 = 184, 30 * 8 = 240 and 1 * 8 = 8.
    const int cx = x / 8, cy = y / 8;
    return Rgb((cx * 37 + phase * 50) % 32 * 8, (cy * 53 + phase * 20) % 32 * 8, (cx + cy) * 11 % 32 * 8);
}

// Fills every pixel from PatternPixel; PatternWindow paints this picture and the tests compare
// decoded frames against it.
Image Pattern(int width, int height, int phase) {
    Image picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.At(x, y) = PatternPixel(x, y, phase);
    return picture;
}

// A top-most window showing the pattern; with flip, its phase alternates
// between 0 and 1 every 300 ms.
class PatternWindow {
public:
    // Both phases are drawn up front, so painting only copies a finished picture. The window is
    // top-most and shown without activation, so it covers the recorded area without taking the
    // focus. The wait at the end lets the first paint finish before any recording starts.
    PatternWindow(const RECT& rect, bool flip) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &PatternWindow::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"HscRecorderTestPattern";
        RegisterClassW(&wc);
        pictures_[0] = Pattern(rect.right - rect.left, rect.bottom - rect.top, 0);
        pictures_[1] = Pattern(rect.right - rect.left, rect.bottom - rect.top, 1);
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, wc.hInstance, this);
        // The pointer is stored only after CreateWindowExW returns, so messages sent during
        // creation find none and go to DefWindowProcW. ShowWindow and UpdateWindow come after it,
        // so the first WM_PAINT already finds the pictures.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd_);
        // Timer id 1 fires every 300 ms; each WM_TIMER toggles phase_ in Proc.
        if (flip) SetTimer(hwnd_, 1, 300, nullptr);
        WaitWithMessages(300);
    }
    ~PatternWindow() { DestroyWindow(hwnd_); }
    const Image& Picture(int phase) const { return pictures_[phase]; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<PatternWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_TIMER) {
            // XOR with 1 keeps phase_ at 0 or 1, the only valid indices of pictures_.
            self->phase_ ^= 1;
            // FALSE skips erasing the background, since the paint below covers the whole client
            // area with the picture.
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        if (self && msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            const Image& picture = self->pictures_[self->phase_];
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = picture.width;
            // A negative height makes the DIB top-down, so row 0 of the Image is drawn at the top
            // of the window.
            info.bmiHeader.biHeight = -picture.height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            SetDIBitsToDevice(dc, 0, 0, picture.width, picture.height, 0, 0, 0, picture.height, picture.pixels.data(),
                              &info, DIB_RGB_COLORS);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    HWND hwnd_ = nullptr;
    Image pictures_[2];
    int phase_ = 0;
};

// The region window the recorder reads its rectangle from; it stays hidden, as
// the real one does while recording.
class RegionWindow {
public:
    // STATIC is a system class, so nothing has to be registered. The window is never shown; only
    // its rectangle is used.
    explicit RegionWindow(const RECT& rect)
        : hwnd_(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr)) {}
    ~RegionWindow() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_;
};

// Records the region for about the given time, keeping messages running, and
// waits for the file to be complete.
void Record(TScreenCam& cam, const RECT& region, const std::wstring& path, DWORD milliseconds) {
    RegionWindow window(region);
    cam.startRecording(window.Handle(), path);
    ASSERT_TRUE(cam.Recording());
    // Messages keep running during the wait, so the pattern window's timer and paints go on while
    // frames are grabbed.
    WaitWithMessages(milliseconds);
    cam.stopRecording();
    // Waiting after the stop means the caller reads the statistics and the file only once the
    // recorder is done with them.
    cam.WaitUntilStopped();
    EXPECT_FALSE(cam.Recording());
}

struct DecodedVideo {
    std::vector<Image> frames;
    // Positions are kept beside the frames, so the gaps left by empty samples can be counted.
    std::vector<LONG> positions;  // sample number of each frame
};

// The pixel bits start right after the header and biClrUsed colour-table entries of 4 bytes each.
Image FromDib(const BITMAPINFOHEADER* header) {
    Image picture(header->biWidth, std::abs(header->biHeight));
    const auto* bits = reinterpret_cast<const std::uint8_t*>(header) + header->biSize + header->biClrUsed * 4;
    // Rows are padded to a multiple of 4 bytes. A 320-pixel row at 16 bits is (5120 + 31) / 32 * 4
    // = 640 bytes; at 24 bits it is 960.
    const int stride = (picture.width * header->biBitCount + 31) / 32 * 4;
    for (int y = 0; y < picture.height; ++y) {
        // A positive height means rows are stored bottom-up, so image row y is read from stored
        // row height - 1 - y.
        const std::uint8_t* row = bits + static_cast<std::size_t>(header->biHeight > 0 ? picture.height - 1 - y : y) * stride;
        for (int x = 0; x < picture.width; ++x) {
            if (header->biBitCount == 16) {
                const int v = row[2 * x] | (row[2 * x + 1] << 8);
                // Widens a 5-bit channel to 8 bits by repeating its top bits: 31 becomes 255, 0
                // stays 0, and 23 becomes 184 | 5 = 189.
                auto five = [](int c) { return (c << 3) | (c >> 2); };
                picture.At(x, y) = Rgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
            } else {
                // For whole-byte formats a pixel's bytes are blue, green, red, hence the reversed
                // indices.
                const int step = header->biBitCount / 8;
                picture.At(x, y) = Rgb(row[step * x + 2], row[step * x + 1], row[step * x]);
            }
        }
    }
    return picture;
}

// Every non-empty sample of the video stream, decoded by the platform's decoder.
DecodedVideo DecodeWithPlatform(const std::wstring& path) {
    // Any failure to open the file, the stream or the decoder returns an empty result, which the
    // tests catch as missing frames.
    DecodedVideo video;
    AviLibrary library;
    UniqueAviFile file;
    if (FAILED(AVIFileOpenW(file.Put(), path.c_str(), OF_READ | OF_SHARE_DENY_WRITE, nullptr))) return video;
    UniqueAviStream stream;
    if (FAILED(AVIFileGetStream(file.Get(), stream.Put(), streamtypeVIDEO, 0))) return video;
    // nullptr lets the decoder choose its output format; FromDib reads 16-bit and whole-byte
    // formats.
    PGETFRAME frames = AVIStreamGetFrameOpen(stream.Get(), nullptr);
    if (!frames) return video;
    for (LONG position = AVIStreamStart(stream.Get()); position < AVIStreamEnd(stream.Get()); ++position) {
        LONG size = 0;
        // Samples of size zero hold no frame and are skipped, as are samples whose size cannot be
        // read, so positions can have gaps.
        if (FAILED(AVIStreamSampleSize(stream.Get(), position, &size)) || size == 0) continue;
        const auto* header = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(frames, position));
        if (!header) continue;
        video.frames.push_back(FromDib(header));
        video.positions.push_back(position);
    }
    AVIStreamGetFrameClose(frames);
    return video;
}

// Peak signal-to-noise ratio over the three 8-bit channels of the pixels in area; identical areas
// give 99 instead of infinity. A difference of 8 in every channel gives a mean square of 64 and 10
// * log10(65025 / 64), about 30.1, just over the tests' 30. A difference of 5 gives about 34.2.
double Psnr(const Image& a, const Image& b, const RECT& area) {
    double sum = 0;
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            for (int shift : {0, 8, 16}) {
                const double d = static_cast<double>((a.At(x, y) >> shift) & 255) - ((b.At(x, y) >> shift) & 255);
                sum += d * d;
                ++count;
            }
        }
    }
    return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (sum / count));
}

RECT Whole(const Image& picture) { return {0, 0, picture.width, picture.height}; }

// Largest channel difference along the frame's outer two pixels: where the
// corner marks would show if they leaked into the recording.
int EdgeDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // Skips pixels at least two away from every border. For 320 x 240 that leaves columns
            // 0, 1, 318, 319 and rows 0, 1, 238, 239.
            if (x >= 2 && y >= 2 && x < a.width - 2 && y < a.height - 2) continue;
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((a.At(x, y) >> shift) & 255) -
                                                 static_cast<int>((b.At(x, y) >> shift) & 255)));
        }
    }
    return worst;
}

// Plain file names, sorted so a test can compare them with a fixed list; subfolders are left out.
// The search pattern is folder plus *, so folder must end with a separator.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(FindFirstFileW((folder + L"*").c_str(), &found));
    // No match, or a missing folder, gives an empty list.
    if (!search) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileW(search.Get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

// Closes the message boxes of this process as they appear and keeps their caption and text.
class BoxWatcher {
public:
    // thread_ is declared after done_ and boxes_, so both exist before the thread starts running
    // Watch.
    BoxWatcher() : thread_([this] { Watch(); }) {}
    // Stops the thread if Boxes was never called. A second call does not join again, because the
    // thread is no longer joinable.
    ~BoxWatcher() { Boxes(); }
    // done_ is set and the thread joined before boxes_ is returned, so the list is read only after
    // the watcher has stopped writing it. Boxes shown after this are not seen.
    std::vector<std::wstring> Boxes() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return boxes_;
    }

private:
    void Watch() {
        while (!done_) {
            // Scans the top-level windows every 20 ms; Found always returns TRUE, so each scan
            // covers all of them.
            EnumWindows(&BoxWatcher::Found, reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }
    static BOOL CALLBACK Found(HWND hwnd, LPARAM self) {
        DWORD process = 0;
        wchar_t className[32] = {};
        GetWindowThreadProcessId(hwnd, &process);
        GetClassNameW(hwnd, className, 32);
        // Only visible windows of this process with this class name are handled; any other window
        // is passed over.
        if (process != GetCurrentProcessId() || std::wstring(className) != L"#32770" || !IsWindowVisible(hwnd))
            return TRUE;
        wchar_t caption[64] = {}, text[256] = {};
        GetWindowTextW(hwnd, caption, 64);
        GetDlgItemTextW(hwnd, 0xFFFF, text, 256);
        reinterpret_cast<BoxWatcher*>(self)->boxes_.push_back(std::wstring(caption) + L": " + text);
        // Posting IDOK answers the box, so the call that showed it can return. The loop below then
        // waits up to 100 times 20 ms, two seconds.
        PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        // Gone before the next look, so it is counted once.
        for (int i = 0; i < 100 && IsWindow(hwnd) && IsWindowVisible(hwnd); ++i) Sleep(20);
        return TRUE;
    }

    std::atomic<bool> done_{false};
    std::vector<std::wstring> boxes_;
    std::thread thread_;
};

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer out of the way of the recorded rectangle.
        SetCursorPos(1000, 700);
    }
    // Each test gets a scratch folder; file paths are built by appending names to Path().
    ScratchFolder folder_{L"Recorder"};
};

TEST_F(RecorderTest, RecordingOfAPatternIsVideo1ThatBothDecodersShowAsThePattern) {
    // At 10 frames a second, 1.5 s gives about 15 slots. The pattern flips every 300 ms, so both
    // phases must show up in the frames.
    PatternWindow pattern(kPatternRect, true);
    TScreenCam cam(nullptr);
    cam.recordCursor = false;
    const std::wstring path = folder_.Path() + L"temp.avi";
    Record(cam, kPatternRect, path, 1500);

    const TScreenCam::Statistics& stats = cam.LastStatistics();
    EXPECT_EQ(stats.recordedWidth, 320);
    EXPECT_EQ(stats.recordedHeight, 240);
    EXPECT_GE(stats.framesWritten, 8);
    EXPECT_EQ(stats.failedGrabs, 0);

    const auto streams = ProbeStreams(path);
    ASSERT_EQ(streams.size(), 1u) << "ffprobe cannot read the file";
    auto video = streams[0];
    EXPECT_EQ(video["codec_name"], "msvideo1");
    EXPECT_EQ(video["width"], "320");
    EXPECT_EQ(video["height"], "240");
    EXPECT_EQ(video["r_frame_rate"], "10/1");

    const DecodedVideo decoded = DecodeWithPlatform(path);
    // The platform decoder must find exactly as many nonempty samples as the recorder says it
    // wrote.
    ASSERT_EQ(static_cast<long long>(decoded.frames.size()), stats.framesWritten);
    // One sample per slot: the last sample is slot written + dropped - 1, and the
    // stream lasts until the end of it.
    EXPECT_EQ(decoded.positions.back() + 1, stats.framesWritten + stats.droppedSlots);
    // The duration follows from the last position at 10 frames a second: a last sample at position
    // 14 gives 1.5 s.
    EXPECT_NEAR(std::stod(video["duration"]), (decoded.positions.back() + 1) / 10.0, 0.001);
    EXPECT_GE(std::stoll(video["nb_read_frames"]), stats.framesWritten);

    int phases[2] = {0, 0};
    for (std::size_t i = 0; i < decoded.frames.size(); ++i) {
        const Image& frame = decoded.frames[i];
        ASSERT_EQ(frame.width, 320);
        ASSERT_EQ(frame.height, 240);
        // A frame grabbed while the window repainted may hold both phases; most hold one.
        const double psnr0 = Psnr(frame, pattern.Picture(0), Whole(frame));
        const double psnr1 = Psnr(frame, pattern.Picture(1), Whole(frame));
        // Takes the phase whose picture is closer; a tie goes to phase 0.
        const int phase = psnr0 >= psnr1 ? 0 : 1;
        EXPECT_GE(std::max(psnr0, psnr1), 30.0) << "frame " << i;
        // Compares only the two-pixel border with the chosen phase; 16 leaves room for the 5-bit
        // rounding of the decoder.
        EXPECT_LE(EdgeDifference(frame, pattern.Picture(phase)), 16) << "frame " << i << ": the corner marks show";
        ++phases[phase];
    }
    EXPECT_GT(phases[0], 0);
    EXPECT_GT(phases[1], 0);
}

TEST_F(RecorderTest, PointerIsDrawnIntoTheFramesAtItsPlace) {
    PatternWindow pattern(kPatternRect, false);
    // recordCursor is not set to false here, unlike in the other tests, and the pattern does not
    // flip, so any large difference comes from the pointer.
    TScreenCam cam(nullptr);
    SetCursorPos(kPatternRect.left + 100, kPatternRect.top + 80);
    const std::wstring path = folder_.Path() + L"pointer.avi";
    Record(cam, kPatternRect, path, 600);

    const DecodedVideo decoded = DecodeWithPlatform(path);
    ASSERT_FALSE(decoded.frames.empty());
    const Image& frame = decoded.frames.back();
    // The arrow's hot spot is its tip: it covers pixels right of and below (100, 80), nothing far away.
    EXPECT_LT(Psnr(frame, pattern.Picture(0), {100, 80, 112, 96}), 25.0);
    // Rows 0 to 69 and 120 to 239 lie well away from the pointer and must still match.
    EXPECT_GE(Psnr(frame, pattern.Picture(0), {0, 0, 320, 70}), 30.0);
    EXPECT_GE(Psnr(frame, pattern.Picture(0), {0, 120, 320, 240}), 30.0);
}

TEST_F(RecorderTest, RegionPastTheScreenEdgeIsClippedAndFittedToMultiplesOfFour) {
    // Clipping to the screen leaves 0..301 by 0..203, a 301 x 203 area. Rounding up to multiples
    // of four gives 304 x 204.
    const RECT region{-37, -21, 301, 203};  // a window partly above and left of the screen
    // The pattern also covers the enlarged 304 x 204 area, so the added columns and row show the
    // pattern too.
    PatternWindow pattern({0, 0, 304, 204}, false);
    TScreenCam cam(nullptr);
    cam.recordCursor = false;
    const std::wstring path = folder_.Path() + L"edge.avi";
    Record(cam, region, path, 500);

    EXPECT_EQ(cam.LastStatistics().recordedWidth, 304);
    EXPECT_EQ(cam.LastStatistics().recordedHeight, 204);
    const auto streams = ProbeStreams(path);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("width"), "304");
    EXPECT_EQ(streams[0].at("height"), "204");
    const DecodedVideo decoded = DecodeWithPlatform(path);
    ASSERT_FALSE(decoded.frames.empty());
    EXPECT_GE(Psnr(decoded.frames[0], pattern.Picture(0), Whole(decoded.frames[0])), 30.0);
}

TEST_F(RecorderTest, OneThreadAtATimeAndTheDestructorLeavesAPlayableFile) {
    PatternWindow pattern(kPatternRect, false);
    const std::wstring first = folder_.Path() + L"first.avi";
    const std::wstring second = folder_.Path() + L"second.avi";
    {
        TScreenCam cam(nullptr);
        RegionWindow region(kPatternRect);
        cam.startRecording(region.Handle(), first);
        WaitWithMessages(300);
        // A second start while the thread runs does nothing.
        cam.startRecording(region.Handle(), second);
        WaitWithMessages(300);
        // The recorder goes while recording, as at the end of the program.
    }
    // Only first.avi exists: the second start made no file, and the destructor finished the first
    // one.
    EXPECT_EQ(FilesIn(folder_.Path()), (std::vector<std::wstring>{L"first.avi"}));
    const auto streams = ProbeStreams(first);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "msvideo1");
    EXPECT_FALSE(DecodeWithPlatform(first).frames.empty());
}

TEST_F(RecorderTest, WaitUntilStoppedLeavesAClosedFileAndStopsWithinAPass) {
    PatternWindow pattern(kPatternRect, false);
    TScreenCam cam(nullptr);
    // 5 frames a second with 200 ms per grab. Over 700 ms that is about 3 or 4 frames, and the
    // bounds 2 to 6 leave room for timing.
    cam.FPSPlayback = 5;
    cam.msPFRecord = 200;
    const std::wstring path = folder_.Path() + L"stop.avi";
    RegionWindow region(kPatternRect);
    cam.startRecording(region.Handle(), path);
    WaitWithMessages(700);
    cam.stopRecording();
    cam.WaitUntilStopped();
    // Closed: it can be renamed at once, and the renamed file plays.
    const std::wstring moved = folder_.Path() + L"moved.avi";
    // MoveFileW fails while a handle to the file is still open without delete sharing, so success
    // shows the recorder has closed it.
    ASSERT_TRUE(MoveFileW(path.c_str(), moved.c_str()));
    const auto streams = ProbeStreams(moved);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("r_frame_rate"), "5/1");
    const long long frames = cam.LastStatistics().framesWritten;
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, 6);
    // DecodeWithPlatform counts only nonempty samples, so this must equal framesWritten exactly.
    EXPECT_EQ(static_cast<long long>(DecodeWithPlatform(moved).frames.size()), frames);
}

TEST_F(RecorderTest, RegionOffTheScreenEndsSetUpWithOneReportAndNoFile) {
    TScreenCam cam(nullptr);
    const std::wstring path = folder_.Path() + L"none.avi";
    BoxWatcher watcher;
    // The whole rectangle lies above and left of the screen, so nothing is left after clipping.
    RegionWindow region({-900, -900, -500, -600});
    cam.startRecording(region.Handle(), path);
    WaitWithMessages(300);
    cam.stopRecording();
    cam.WaitUntilStopped();
    // More message pumping gives the watcher time to catch the box before Boxes stops it.
    WaitWithMessages(300);
    EXPECT_FALSE(cam.Recording());
    // Exactly one box with this caption and text: the failure is reported once, not once per
    // attempt.
    EXPECT_EQ(watcher.Boxes(), (std::vector<std::wstring>{L"Error: Error capturing a frame!"}));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The packets of a media file in file order: (stream index, byte position).
std::vector<std::pair<int, long long>> PacketOrder(const std::wstring& path) {
    // ffprobe prints one line per packet as stream index, comma, byte position; lines without a
    // comma are skipped. Sorting by position gives file order, whatever order ffprobe prints in.
    std::vector<std::pair<int, long long>> packets;
    const HostResult probe = RunOnHost("ffprobe -v error -show_entries packet=stream_index,pos -of csv=p=0 " +
                                       ShellQuote(HostPath(path).value_or("")));
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t comma = line.find(',');
        if (comma != std::string::npos) packets.emplace_back(std::stoi(line.substr(0, comma)), std::stoll(line.substr(comma + 1)));
    }
    std::sort(packets.begin(), packets.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return packets;
}

TEST_F(RecorderTest, SoundIsInterleavedWithTheFramesAndPausedTimeIsNotInTheFile) {
    PatternWindow pattern(kPatternRect, true);
    TScreenCam cam(nullptr);
    cam.recordCursor = false;
    const std::wstring path = folder_.Path() + L"temp.avi";
    RegionWindow region(kPatternRect);
    // Sound at 44100 Hz, 16 bits, two channels, beside the video.
    cam.startRecording(region.Handle(), path, PcmFormat{44100, 16, 2});
    WaitWithMessages(1200);
    cam.pauseRecording(true);
    WaitWithMessages(2500);
    cam.pauseRecording(false);
    WaitWithMessages(1200);
    cam.stopRecording();
    cam.WaitUntilStopped();
    ASSERT_TRUE(cam.LastTakeHasFile());

    const auto streams = ProbeStreams(path);
    ASSERT_EQ(streams.size(), 2u) << "ffprobe cannot read the file";
    EXPECT_EQ(streams[0].at("codec_name"), "msvideo1");
    EXPECT_EQ(streams[1].at("codec_name"), "pcm_s16le");
    EXPECT_EQ(streams[1].at("sample_rate"), "44100");
    EXPECT_EQ(streams[1].at("channels"), "2");
    EXPECT_GT(std::stoll(streams[1].at("nb_read_frames")), 0);
    // 2.4 s recorded around a 2.5 s pause: the slots of the pause are not in the file.
    const TScreenCam::Statistics& stats = cam.LastStatistics();
    // 2.4 s recorded at 10 frames a second is about 24 slots. If the 2.5 s pause were counted, it
    // would be near 49, well over 34.
    const long long slots = stats.framesWritten + stats.droppedSlots;
    EXPECT_GE(slots, 20);
    EXPECT_LE(slots, 34) << "the paused time is in the file";
    EXPECT_LE(stats.droppedSlots, 4) << "the pause counted as dropped slots";

    // Sound and frames alternate through the file rather than one after the other.
    const auto packets = PacketOrder(path);
    int changes = 0;
    // Counts each switch between streams in file order; all sound after all frames would give just
    // 1.
    for (std::size_t i = 1; i < packets.size(); ++i) changes += packets[i].first != packets[i - 1].first;
    EXPECT_GE(changes, 6) << "the sound is not interleaved";
    ASSERT_FALSE(packets.empty());
    // Index 0 is the video stream, as the probe above shows.
    EXPECT_EQ(packets.front().first, 0) << "the file starts with the first frame";
}

TEST_F(RecorderTest, AFileThatCannotBeCreatedLeavesTheFileThereAsItWas) {
    const std::wstring path = folder_.Path() + L"temp.avi";
    const std::string before = "the previous take";
    {
        // Writes known bytes as a previous take, so the test can check afterwards that they are
        // unchanged.
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        WriteFile(file.Get(), before.data(), static_cast<DWORD>(before.size()), &written, nullptr);
    }
    // Another program holds the file open without sharing it.
    UniqueFile held(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    BoxWatcher watcher;
    TScreenCam cam(nullptr);
    RegionWindow region(kPatternRect);
    cam.startRecording(region.Handle(), path, PcmFormat{44100, 16, 2});
    // No stopRecording here: setup fails because the file cannot be created, and WaitUntilStopped
    // must return on its own.
    cam.WaitUntilStopped();
    WaitWithMessages(300);
    EXPECT_FALSE(cam.LastTakeHasFile());
    const std::vector<std::wstring> boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 matches only at the start, so this is a prefix check; the next check
    // requires a cause after the prefix.
    EXPECT_EQ(boxes[0].rfind(L"Error: Error Creating AVI file\n", 0), 0u) << boxes[0];
    EXPECT_GT(boxes[0].size(), std::wstring(L"Error: Error Creating AVI file\n").size()) << "no cause given";
    // The held handle is closed first so that ReadTextFile can open the file.
    held.Reset();
    EXPECT_EQ(ReadTextFile(path), before);
}

TEST(AudioRecorderTest, AFileThatReachesItsLimitIsStoppedAndStaysAValidWav) {
    ScratchFolder folder(L"AudioLimit");
    const std::wstring path = folder.Path() + L"temp.wav";
    // 16000 samples a second of 16-bit mono is 32000 bytes a second, so 1.5 s is 48000 bytes; the
    // limit is one byte over that.
    const PcmFormat format{16000, 16, 1};
    // A limit of 1.5 s of sound, not a whole number of blocks.
    const std::uint64_t limit = 48001;
    // A manual-reset event stays signalled, so a callback that fires before the wait below is not
    // missed.
    UniqueKernelHandle full(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> fullCalls = 0;
    const HANDLE fullEvent = full.Get();
    StartAudioRecording(path, format, [&, fullEvent] {
        ++fullCalls;
        SetEvent(fullEvent);
    }, limit);
    PauseAudioRecording();
    ResumeAudioRecording();
    ASSERT_EQ(WaitForSingleObject(full.Get(), 60000), WAIT_OBJECT_0) << "the limit was never reached";
    // The extra 600 ms checks that the callback does not fire again once the limit is reached.
    WaitWithMessages(600);
    EXPECT_NO_THROW(StopAudioRecording());
    EXPECT_EQ(fullCalls.load(), 1);

    const std::string bytes = ReadTextFile(path);
    const WavReadResult wav = ReadWav({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_EQ(wav.error, L"");
    EXPECT_EQ(wav.sound.dataSize, 48000u) << "whole blocks up to the limit";
    // The file is a 44-byte header plus the data, with nothing after it.
    EXPECT_EQ(bytes.size(), 44u + 48000u);
    const auto streams = ProbeStreams(path);
    ASSERT_EQ(streams.size(), 1u);
    // 48000 bytes at 32000 bytes a second is exactly 1.5 s.
    EXPECT_EQ(streams[0].at("duration"), "1.500000");
}

}  // namespace
