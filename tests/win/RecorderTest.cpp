// The screen recorder and the sound append, under Wine: recordings of a known
// pattern read back by ffprobe and decoded by the platform's own Video 1 decoder.
#include <windows.h>
#include <vfw.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "HostTools.h"
#include "ScratchFiles.h"
#include "image/Image.h"
#include "image/LittleEndian.h"
#include "recording/AviFile.h"
#include "recording/AviWriter.h"
#include "recording/SoundAppend.h"
#include "recording/TScreenCam.h"
#include "ui/Ui.h"

using namespace hsc;
using namespace hsc::testing;

namespace {

constexpr RECT kPatternRect{64, 48, 64 + 320, 48 + 240};

// The picture the pattern window shows: 8 x 8 cells of colours a 5-bit channel
// holds exactly, so Video 1 can keep them; phase shifts the colours.
std::uint32_t PatternPixel(int x, int y, int phase) {
    const int cx = x / 8, cy = y / 8;
    return Rgb((cx * 37 + phase * 50) % 32 * 8, (cy * 53 + phase * 20) % 32 * 8, (cx + cy) * 11 % 32 * 8);
}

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
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd_);
        if (flip) SetTimer(hwnd_, 1, 300, nullptr);
        WaitWithMessages(300);
    }
    ~PatternWindow() { DestroyWindow(hwnd_); }
    const Image& Picture(int phase) const { return pictures_[phase]; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<PatternWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_TIMER) {
            self->phase_ ^= 1;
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
    WaitWithMessages(milliseconds);
    cam.stopRecording();
    cam.WaitUntilStopped();
    EXPECT_FALSE(cam.Recording());
}

struct DecodedVideo {
    std::vector<Image> frames;
    std::vector<LONG> positions;  // sample number of each frame
};

Image FromDib(const BITMAPINFOHEADER* header) {
    Image picture(header->biWidth, std::abs(header->biHeight));
    const auto* bits = reinterpret_cast<const std::uint8_t*>(header) + header->biSize + header->biClrUsed * 4;
    const int stride = (picture.width * header->biBitCount + 31) / 32 * 4;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(header->biHeight > 0 ? picture.height - 1 - y : y) * stride;
        for (int x = 0; x < picture.width; ++x) {
            if (header->biBitCount == 16) {
                const int v = row[2 * x] | (row[2 * x + 1] << 8);
                auto five = [](int c) { return (c << 3) | (c >> 2); };
                picture.At(x, y) = Rgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
            } else {
                const int step = header->biBitCount / 8;
                picture.At(x, y) = Rgb(row[step * x + 2], row[step * x + 1], row[step * x]);
            }
        }
    }
    return picture;
}

// Every non-empty sample of the video stream, decoded by the platform's decoder.
DecodedVideo DecodeWithPlatform(const std::wstring& path) {
    DecodedVideo video;
    AviLibrary library;
    UniqueAviFile file;
    if (FAILED(AVIFileOpenW(file.Put(), path.c_str(), OF_READ | OF_SHARE_DENY_WRITE, nullptr))) return video;
    UniqueAviStream stream;
    if (FAILED(AVIFileGetStream(file.Get(), stream.Put(), streamtypeVIDEO, 0))) return video;
    PGETFRAME frames = AVIStreamGetFrameOpen(stream.Get(), nullptr);
    if (!frames) return video;
    for (LONG position = AVIStreamStart(stream.Get()); position < AVIStreamEnd(stream.Get()); ++position) {
        LONG size = 0;
        if (FAILED(AVIStreamSampleSize(stream.Get(), position, &size)) || size == 0) continue;
        const auto* header = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(frames, position));
        if (!header) continue;
        video.frames.push_back(FromDib(header));
        video.positions.push_back(position);
    }
    AVIStreamGetFrameClose(frames);
    return video;
}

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
            if (x >= 2 && y >= 2 && x < a.width - 2 && y < a.height - 2) continue;
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((a.At(x, y) >> shift) & 255) -
                                                 static_cast<int>((b.At(x, y) >> shift) & 255)));
        }
    }
    return worst;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(FindFirstFileW((folder + L"*").c_str(), &found));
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
    BoxWatcher() : thread_([this] { Watch(); }) {}
    ~BoxWatcher() { Boxes(); }
    std::vector<std::wstring> Boxes() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return boxes_;
    }

private:
    void Watch() {
        while (!done_) {
            EnumWindows(&BoxWatcher::Found, reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }
    static BOOL CALLBACK Found(HWND hwnd, LPARAM self) {
        DWORD process = 0;
        wchar_t className[32] = {};
        GetWindowThreadProcessId(hwnd, &process);
        GetClassNameW(hwnd, className, 32);
        if (process != GetCurrentProcessId() || std::wstring(className) != L"#32770" || !IsWindowVisible(hwnd))
            return TRUE;
        wchar_t caption[64] = {}, text[256] = {};
        GetWindowTextW(hwnd, caption, 64);
        GetDlgItemTextW(hwnd, 0xFFFF, text, 256);
        reinterpret_cast<BoxWatcher*>(self)->boxes_.push_back(std::wstring(caption) + L": " + text);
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
    ScratchFolder folder_{L"Recorder"};
};

TEST_F(RecorderTest, RecordingOfAPatternIsVideo1ThatBothDecodersShowAsThePattern) {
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
    ASSERT_EQ(static_cast<long long>(decoded.frames.size()), stats.framesWritten);
    // One sample per slot: the last sample is slot written + dropped - 1, and the
    // stream lasts until the end of it.
    EXPECT_EQ(decoded.positions.back() + 1, stats.framesWritten + stats.droppedSlots);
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
        const int phase = psnr0 >= psnr1 ? 0 : 1;
        EXPECT_GE(std::max(psnr0, psnr1), 30.0) << "frame " << i;
        EXPECT_LE(EdgeDifference(frame, pattern.Picture(phase)), 16) << "frame " << i << ": the corner marks show";
        ++phases[phase];
    }
    EXPECT_GT(phases[0], 0);
    EXPECT_GT(phases[1], 0);
}

TEST_F(RecorderTest, PointerIsDrawnIntoTheFramesAtItsPlace) {
    PatternWindow pattern(kPatternRect, false);
    TScreenCam cam(nullptr);
    SetCursorPos(kPatternRect.left + 100, kPatternRect.top + 80);
    const std::wstring path = folder_.Path() + L"pointer.avi";
    Record(cam, kPatternRect, path, 600);

    const DecodedVideo decoded = DecodeWithPlatform(path);
    ASSERT_FALSE(decoded.frames.empty());
    const Image& frame = decoded.frames.back();
    // The arrow's hot spot is its tip: it covers pixels right of and below (100, 80), nothing far away.
    EXPECT_LT(Psnr(frame, pattern.Picture(0), {100, 80, 112, 96}), 25.0);
    EXPECT_GE(Psnr(frame, pattern.Picture(0), {0, 0, 320, 70}), 30.0);
    EXPECT_GE(Psnr(frame, pattern.Picture(0), {0, 120, 320, 240}), 30.0);
}

TEST_F(RecorderTest, RegionPastTheScreenEdgeIsClippedAndFittedToMultiplesOfFour) {
    const RECT region{-37, -21, 301, 203};  // a window partly above and left of the screen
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
    EXPECT_EQ(FilesIn(folder_.Path()), (std::vector<std::wstring>{L"first.avi"}));
    const auto streams = ProbeStreams(first);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "msvideo1");
    EXPECT_FALSE(DecodeWithPlatform(first).frames.empty());
}

TEST_F(RecorderTest, WaitUntilStoppedLeavesAClosedFileAndStopsWithinAPass) {
    PatternWindow pattern(kPatternRect, false);
    TScreenCam cam(nullptr);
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
    ASSERT_TRUE(MoveFileW(path.c_str(), moved.c_str()));
    const auto streams = ProbeStreams(moved);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("r_frame_rate"), "5/1");
    const long long frames = cam.LastStatistics().framesWritten;
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, 6);
    EXPECT_EQ(static_cast<long long>(DecodeWithPlatform(moved).frames.size()), frames);
}

TEST_F(RecorderTest, RegionOffTheScreenEndsSetUpWithOneReportAndNoFile) {
    TScreenCam cam(nullptr);
    const std::wstring path = folder_.Path() + L"none.avi";
    BoxWatcher watcher;
    RegionWindow region({-900, -900, -500, -600});
    cam.startRecording(region.Handle(), path);
    WaitWithMessages(300);
    cam.stopRecording();
    cam.WaitUntilStopped();
    WaitWithMessages(300);
    EXPECT_FALSE(cam.Recording());
    EXPECT_EQ(watcher.Boxes(), (std::vector<std::wstring>{L"Error: Error capturing a frame!"}));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A WAV file of a tone, in any PCM layout.
std::vector<std::uint8_t> ToneWav(int channels, int bits, int rate, double seconds) {
    const int blockAlign = channels * bits / 8;
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> out;
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    PutLe32(out, 36 + samples * blockAlign);
    tag("WAVE");
    tag("fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);
    PutLe16(out, channels);
    PutLe32(out, rate);
    PutLe32(out, rate * blockAlign);
    PutLe16(out, blockAlign);
    PutLe16(out, bits);
    tag("data");
    PutLe32(out, samples * blockAlign);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double v = std::sin(i * 2 * 3.14159265 * 440 / rate) * 0.5;
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) out.push_back(static_cast<std::uint8_t>(128 + v * 127));
            else PutLe16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
        }
    }
    return out;
}

class SoundAppendTest : public ::testing::Test {
protected:
    // One short recording, copied for each test.
    static void SetUpTestSuite() {
        source_ = new ScratchFolder(L"SoundAppendSource");
        PatternWindow pattern(kPatternRect, true);
        TScreenCam cam(nullptr);
        cam.recordCursor = false;
        Record(cam, kPatternRect, source_->Path() + L"video.avi", 1200);
        videoFrames_ = cam.LastStatistics().framesWritten;
    }
    static void TearDownTestSuite() { delete source_; }

    std::wstring CopyOfVideo() {
        const std::wstring path = folder_.Path() + L"temp.avi";
        EXPECT_TRUE(CopyFileW((source_->Path() + L"video.avi").c_str(), path.c_str(), FALSE));
        return path;
    }

    static inline ScratchFolder* source_ = nullptr;
    static inline long long videoFrames_ = 0;
    ScratchFolder folder_{L"SoundAppend"};
};

TEST_F(SoundAppendTest, MonoAndStereoSoundBecomeAPcmStreamBesideTheUntouchedVideo) {
    const struct {
        int channels, bits, rate;
        const char* codec;
    } formats[] = {{2, 16, 44100, "pcm_s16le"}, {1, 16, 22050, "pcm_s16le"}, {1, 8, 11025, "pcm_u8"},
                   {2, 8, 8000, "pcm_u8"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(std::to_string(f.channels) + " x " + std::to_string(f.bits) + " bits at " + std::to_string(f.rate));
        const std::wstring video = CopyOfVideo();
        const std::wstring wav = folder_.Path() + L"temp.wav";
        const std::vector<std::uint8_t> sound = ToneWav(f.channels, f.bits, f.rate, 1.5);
        WriteBytes(wav, std::string(sound.begin(), sound.end()));
        const DecodedVideo before = DecodeWithPlatform(video);

        EXPECT_EQ(AppendSound(video, wav), L"");

        // Nothing is left beside the two files, and the sound file is as it was.
        EXPECT_EQ(FilesIn(folder_.Path()), (std::vector<std::wstring>{L"temp.avi", L"temp.wav"}));
        EXPECT_EQ(ReadTextFile(wav), std::string(sound.begin(), sound.end()));
        auto streams = ProbeStreams(video);
        ASSERT_EQ(streams.size(), 2u);
        auto& picture = streams[0];
        auto& audio = streams[1];
        EXPECT_EQ(picture["codec_name"], "msvideo1");
        EXPECT_EQ(picture["r_frame_rate"], "10/1");
        EXPECT_EQ(audio["codec_type"], "audio");
        EXPECT_EQ(audio["codec_name"], f.codec);
        EXPECT_EQ(audio["channels"], std::to_string(f.channels));
        EXPECT_EQ(audio["sample_rate"], std::to_string(f.rate));
        // The stream header counts one sample per block of all channels: 1.5 s of them.
        EXPECT_EQ(audio["nb_frames"], std::to_string(f.rate * 3 / 2));
        // ffmpeg reads back every byte of the sound.
        const std::string raw = "/tmp/hsc-sound-" + std::to_string(GetCurrentProcessId()) + ".raw";
        const HostResult copy = RunOnHost("ffmpeg -v error -y -i " + ShellQuote(*HostPath(video)) +
                                          " -map 0:a:0 -c:a copy -f " + std::string(f.codec).substr(4) + " " + raw);
        ASSERT_EQ(copy.status, 0) << copy.output;
        const std::wstring rawPath = L"Z:" + std::wstring(raw.begin(), raw.end());
        EXPECT_TRUE(ReadTextFile(rawPath) == std::string(sound.begin() + 44, sound.end()));
        DeleteFileW(rawPath.c_str());

        const DecodedVideo after = DecodeWithPlatform(video);
        ASSERT_EQ(after.frames.size(), before.frames.size());
        EXPECT_EQ(static_cast<long long>(after.frames.size()), videoFrames_);
        EXPECT_EQ(after.positions, before.positions);
        for (std::size_t i = 0; i < after.frames.size(); ++i)
            EXPECT_EQ(after.frames[i].pixels, before.frames[i].pixels) << "frame " << i;
        DeleteFileW(video.c_str());
        DeleteFileW(wav.c_str());
    }
}

// A take of more than one RIFF part is read only as far as its first part by the
// platform's library: the sound is not added rather than the rest of the take lost.
TEST_F(SoundAppendTest, AVideoOfSeveralPartsKeepsEveryFrameAndItsSoundApart) {
    MemoryAviSink sink;
    {
        AviWriter writer(sink, AviVideoStream{32, 32, 10}, std::nullopt, AviLayout{64 * 1024, 64});
        const std::vector<std::uint8_t> frame(8 * 1024, 0x5A);
        for (int sample = 0; sample < 40; ++sample) writer.WriteVideo(sample, frame, sample % 5 == 0);
        writer.Finish();
    }
    const std::wstring video = folder_.Path() + L"temp.avi";
    const std::string videoBefore(sink.bytes.begin(), sink.bytes.end());
    WriteBytes(video, videoBefore);
    const std::wstring wav = folder_.Path() + L"temp.wav";
    const std::vector<std::uint8_t> sound = ToneWav(2, 16, 44100, 0.1);
    WriteBytes(wav, std::string(sound.begin(), sound.end()));

    const std::wstring error = AppendSound(video, wav);

    EXPECT_EQ(error, L"The sound could not be added to the video. The video is too long for its sound to be added "
                     L"after recording; the sound is kept in \"" + wav + L"\".");
    EXPECT_EQ(ReadTextFile(video), videoBefore);
    EXPECT_EQ(ReadTextFile(wav), std::string(sound.begin(), sound.end()));
}

TEST_F(SoundAppendTest, FailureLeavesTheVideoAsItWasAndSaysWhy) {
    std::vector<std::uint8_t> zeroBlockAlign = ToneWav(2, 16, 44100, 0.1);
    zeroBlockAlign[32] = zeroBlockAlign[33] = 0;
    const struct {
        const char* name;
        bool writeWav;
        std::vector<std::uint8_t> wav;
        bool video;
    } cases[] = {
        {"no sound file", false, {}, true},
        {"zero block align", true, zeroBlockAlign, true},
        {"header only", true, ToneWav(2, 16, 44100, 0), true},
        {"no video", true, ToneWav(2, 16, 44100, 0.1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring video = folder_.Path() + L"temp.avi";
        if (c.video) CopyOfVideo();
        const std::string videoBefore = c.video ? ReadTextFile(video) : std::string();
        const std::wstring wav = folder_.Path() + L"temp.wav";
        if (c.writeWav) WriteBytes(wav, std::string(c.wav.begin(), c.wav.end()));

        const std::wstring error = AppendSound(video, wav);
        EXPECT_EQ(error.rfind(L"The sound could not be added to the video. ", 0), 0u) << std::string(error.begin(), error.end());
        EXPECT_GT(error.size(), 45u);
        if (c.video) {
            EXPECT_EQ(ReadTextFile(video), videoBefore);
        }
        std::vector<std::wstring> expected;
        if (c.video) expected.push_back(L"temp.avi");
        if (c.writeWav) expected.push_back(L"temp.wav");
        EXPECT_EQ(FilesIn(folder_.Path()), expected);
        DeleteFileW(video.c_str());
        DeleteFileW(wav.c_str());
    }
}

}  // namespace
