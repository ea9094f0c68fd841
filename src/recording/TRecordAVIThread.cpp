#include <windows.h>

#include "recording/TRecordAVIThread.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "recording/AviFile.h"
#include "recording/RecordRect.h"
#include "recording/SoundSync.h"
#include "recording/TFlashingWnd.h"
#include "recording/Video1Encoder.h"
#include "recording/WaveInput.h"
#include "ui/Errors.h"

namespace hsc {
namespace {

// Video for Windows 1.10 or later.
constexpr WORD kOldestVideoForWindows = 0x010A;
// The file is brought up to date (indexes, header) this often, so a crash loses
// less than two seconds; the free space is checked as often.
constexpr std::uint64_t kCommitMs = 1000;
// A recording stops before the disk has less room than the next minute needs, and never less than this.
constexpr std::uint64_t kLeastFreeBytes = 100ull << 20;

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// Free bytes for the caller on the disk of folder; none when the system cannot say.
std::optional<std::uint64_t> FreeBytes(const std::wstring& folder) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(folder.empty() ? nullptr : folder.c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    return available.QuadPart;
}

// Milliseconds on the performance counter.
class Stopwatch {
public:
    Stopwatch() {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        msPerTick_ = 1000.0 / static_cast<double>(frequency.QuadPart);
        start_ = Ticks();
    }
    double Elapsed() const { return MsAt(Ticks()); }
    // The time of a reading of the counter, negative before the start.
    double MsAt(LONGLONG ticks) const { return static_cast<double>(ticks - start_) * msPerTick_; }

    static LONGLONG Ticks() {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }

private:
    double msPerTick_;
    LONGLONG start_;
};

// Adds the time from its creation to its end to a sum.
class TimeInto {
public:
    explicit TimeInto(double& sum) : sum_(sum) {}
    TimeInto(const TimeInto&) = delete;
    TimeInto& operator=(const TimeInto&) = delete;
    ~TimeInto() { sum_ += watch_.Elapsed(); }

private:
    double& sum_;
    Stopwatch watch_;
};

// Waits on the recording thread wake up within a millisecond of their time
// while the recording runs, not at the next 15.6 ms tick.
class FineTimer {
public:
    FineTimer() { timeBeginPeriod(1); }
    FineTimer(const FineTimer&) = delete;
    FineTimer& operator=(const FineTimer&) = delete;
    ~FineTimer() { timeEndPeriod(1); }
};

// Copies screen rectangles into one 32-bit bottom-up bitmap, the layout the
// encoder reads, kept for the whole recording.
class ScreenGrabber {
public:
    ScreenGrabber(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;  // positive: rows bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        if (!dc_) return;
        bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        if (!bitmap_) bits_ = nullptr;
        else select_.emplace(dc_.Get(), bitmap_.Get());
    }

    // False when the screen could not be read.
    bool Grab(const Rect& rect, bool drawCursor) {
        if (!bits_) return false;
        WindowDC screen(nullptr);
        if (!screen.Get()) return false;
        if (!BitBlt(dc_.Get(), 0, 0, width_, height_, screen.Get(), rect.left, rect.top, SRCCOPY | CAPTUREBLT))
            return false;
        if (drawCursor) DrawCursor(rect);
        GdiFlush();
        return true;
    }

    const std::uint8_t* Pixels() const { return static_cast<const std::uint8_t*>(bits_); }
    int Stride() const { return width_ * 4; }

private:
    // The pointer as the user sees it, placed by its hot spot.
    void DrawCursor(const Rect& rect) {
        CURSORINFO cursor{};
        cursor.cbSize = sizeof(cursor);
        if (!GetCursorInfo(&cursor) || !(cursor.flags & CURSOR_SHOWING)) return;
        // A shape the platform cannot draw (Wine hands out such handles) is drawn as the standard arrow.
        if (!cursor.hCursor || !DrawPointer(cursor.hCursor, cursor.ptScreenPos, rect))
            DrawPointer(LoadCursorW(nullptr, IDC_ARROW), cursor.ptScreenPos, rect);
    }

    bool DrawPointer(HCURSOR shape, POINT at, const Rect& rect) {
        POINT hotSpot{};
        ICONINFO icon{};
        if (GetIconInfo(shape, &icon)) {
            UniqueBitmap mask(icon.hbmMask), colour(icon.hbmColor);
            hotSpot = {static_cast<LONG>(icon.xHotspot), static_cast<LONG>(icon.yHotspot)};
        }
        return DrawIconEx(dc_.Get(), at.x - hotSpot.x - rect.left, at.y - hotSpot.y - rect.top, shape, 0, 0, 0, nullptr,
                          DI_NORMAL);
    }

    int width_;
    int height_;
    UniqueMemoryDC dc_;
    UniqueBitmap bitmap_;
    void* bits_ = nullptr;
    std::optional<ScopedSelect> select_;  // last: put back before the bitmap goes
};

// Captured sound on its way from the device's thread to the recording thread,
// each buffer with the counter's reading when it came.
class SoundQueue : public SoundSink {
public:
    struct Piece {
        std::vector<std::uint8_t> pcm;
        LONGLONG ticks = 0;
    };

    bool Accept(std::span<const std::uint8_t> pcm) override {
        Piece piece{{pcm.begin(), pcm.end()}, Stopwatch::Ticks()};
        const std::lock_guard lock(mutex_);
        pieces_.push_back(std::move(piece));
        return true;
    }

    std::vector<Piece> Take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(pieces_, {});
    }

private:
    std::mutex mutex_;
    std::vector<Piece> pieces_;
};

// The sound of a take: captured from the default input, lined up with the
// first frame, written between the frames, and leading the picture's clock.
class TakeSound {
public:
    // Starts capturing; raises UserError when the device cannot.
    explicit TakeSound(const PcmFormat& format)
        : format_(format), input_(format, queue_), startTicks_(Stopwatch::Ticks()) {}

    const PcmFormat& Format() const { return format_; }
    void Pause() { input_.Pause(); }
    void Resume() { input_.Resume(); }
    void Stop() { input_.Stop(); }
    bool NothingCaptured() const { return input_.Captured() == 0; }

    // The picture's clock starts: the sound is lined up with it from here on.
    void Begin(const Stopwatch& clock) {
        clock_ = &clock;
        startMs_ = clock.MsAt(startTicks_);
        alignment_.emplace(startMs_, format_);
    }

    // Writes what was captured since the last call, and tells the followed
    // clock how far the sound had come when each buffer arrived.
    void Drain(AviWriter& writer, const PausedTime& paused, FollowedClock& followed) {
        if (!alignment_) return;
        for (const SoundQueue::Piece& piece : queue_.Take()) {
            if (const std::size_t padding = alignment_->TakePadding())
                writer.WriteSound(std::vector<std::uint8_t>(padding, format_.bitsPerSample == 8 ? 0x80 : 0));
            writer.WriteSound(alignment_->Keep(piece.pcm));
            drained_ += piece.pcm.size();
            const double soundMs = startMs_ + static_cast<double>(drained_) * 1000.0 / format_.BytesPerSecond();
            const double arrived = std::max(0.0, clock_->MsAt(piece.ticks));
            followed.Observe(paused.Elapsed(static_cast<std::uint64_t>(arrived)), soundMs);
        }
    }

private:
    PcmFormat format_;
    SoundQueue queue_;
    WaveInput input_;
    LONGLONG startTicks_;
    const Stopwatch* clock_ = nullptr;
    double startMs_ = 0;
    std::optional<SoundAlignment> alignment_;
    std::uint64_t drained_ = 0;
};

// One recording's passes: grab (with the corner marks around it), encode,
// write the frame and the sound that came meanwhile, and wait for the next
// slot on the stop and pause events. Paused time is left out of the clock.
class RecordingPasses : public FramePasses {
public:
    struct Events {
        const std::atomic<bool>& stop;
        const std::atomic<bool>& pauseAsked;
        HANDLE stopEvent;
        HANDLE pauseEvent;
    };

    RecordingPasses(const RecordJob& job, TFlashingWnd* marks, ScreenGrabber& grabber, Video1Encoder& encoder,
                    AviWriter& writer, TakeSound* sound, Events events, RecordOutcome& timings)
        : job_(job), marks_(marks), grabber_(grabber), encoder_(encoder), writer_(writer), sound_(sound),
          events_(events), timings_(timings), rect_(job.recorded), folder_(FolderOf(job.fileName)) {
        if (sound_) sound_->Begin(clock_);
    }

    std::uint64_t Now() override {
        const std::uint64_t elapsed = paused_.Elapsed(SystemMs());
        return sound_ ? followed_.Now(elapsed) : elapsed;
    }

    bool Grab() override {
        if (job_.autoPan) Follow();
        ShowMarks(kMarksCapturing);
        bool grabbed;
        {
            TimeInto time(timings_.grabMs);
            grabbed = grabber_.Grab(rect_, job_.recordCursor);
        }
        ShowMarks(kMarksIdle);
        return grabbed;
    }

    bool Write(std::int64_t slot) override {
        Video1Frame frame;
        {
            TimeInto time(timings_.encodeMs);
            frame = encoder_.Encode(grabber_.Pixels(), grabber_.Stride());
        }
        TimeInto time(timings_.writeMs);
        try {
            writer_.WriteVideo(slot, frame.data, frame.keyFrame);
            DrainSound();
            const std::uint64_t now = Now();
            if (now - lastCommit_ >= kCommitMs) {
                lastCommit_ = now;
                writer_.Commit();
                CheckFreeSpace(now);
            }
        } catch (const AviWriteError& e) {
            writeError_ = e.Text();
            return false;
        }
        return true;
    }

    bool WaitUntil(std::uint64_t deadline) override {
        for (;;) {
            if (events_.stop || diskFull_ || !writeError_.empty()) return false;
            FollowPauseRequest();
            std::uint64_t now = Now();
            if (!paused_.Paused() && now >= deadline) return true;
            const HANDLE events[] = {events_.stopEvent, events_.pauseEvent};
            WaitForMultipleObjects(2, events, FALSE, paused_.Paused() ? INFINITE : static_cast<DWORD>(deadline - now));
        }
    }

    // Writes the sound that came since the last pass.
    void DrainSound() {
        if (sound_) sound_->Drain(writer_, paused_, followed_);
    }

    const std::wstring& WriteError() const { return writeError_; }
    bool DiskFull() const { return diskFull_; }

private:
    std::uint64_t SystemMs() const { return static_cast<std::uint64_t>(clock_.Elapsed()); }

    // Pauses or goes on as asked. A paused take is brought up to date on the
    // disk, its sound included, and captures nothing until it goes on.
    void FollowPauseRequest() {
        const bool asked = events_.pauseAsked;
        if (asked == paused_.Paused()) return;
        if (asked) {
            if (sound_) sound_->Pause();
            paused_.Pause(SystemMs());
            try {
                DrainSound();
                writer_.Commit();
            } catch (const AviWriteError& e) {
                writeError_ = e.Text();
            }
        } else {
            paused_.Resume(SystemMs());
            if (sound_) sound_->Resume();
        }
    }

    // Stops the recording while the disk still has room for what the next minute needs.
    void CheckFreeSpace(std::uint64_t elapsedMs) {
        const std::optional<std::uint64_t> free = FreeBytes(folder_);
        if (!free) return;
        const std::uint64_t perMinute = elapsedMs > 0 ? writer_.Size() * 60000 / elapsedMs : 0;
        if (*free < std::max(kLeastFreeBytes, perMinute)) diskFull_ = true;
    }

    // The region window's new place, at the recorded size.
    void Follow() {
        RECT window;
        if (GetWindowRect(job_.regionWindow, &window)) rect_ = PanRecordRect({window.left, window.top}, rect_, job_.screen);
    }

    void ShowMarks(COLORREF colour) {
        if (!marks_) return;
        TimeInto time(timings_.marksMs);
        marks_->Request({true, rect_, colour});
    }

    const RecordJob& job_;
    TFlashingWnd* marks_;
    ScreenGrabber& grabber_;
    Video1Encoder& encoder_;
    AviWriter& writer_;
    TakeSound* sound_;
    Events events_;
    RecordOutcome& timings_;
    Rect rect_;
    std::wstring folder_;
    Stopwatch clock_;
    PausedTime paused_;
    FollowedClock followed_;
    std::uint64_t lastCommit_ = 0;
    std::wstring writeError_;
    bool diskFull_ = false;
};

}  // namespace

TRecordAVIThread::TRecordAVIThread(RecordJob job, TFlashingWnd* marks, HWND notify, UINT noticeMessage)
    : job_(std::move(job)), marks_(marks), notify_(notify), noticeMessage_(noticeMessage),
      stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), pauseEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      endedEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this] { Execute(); }) {}

TRecordAVIThread::~TRecordAVIThread() {
    Stop();
    if (thread_.joinable()) thread_.join();
}

void TRecordAVIThread::Stop() {
    stop_ = true;
    SetEvent(stopEvent_.Get());
}

void TRecordAVIThread::Pause(bool paused) {
    pauseAsked_ = paused;
    SetEvent(pauseEvent_.Get());
}

RecordOutcome TRecordAVIThread::Join() {
    if (thread_.joinable()) thread_.join();
    return outcome_;
}

void TRecordAVIThread::Execute() {
    try {
        RecordVideo();
    } catch (const AviError& e) {
        outcome_.failure = RecordFailure::Avi;
        outcome_.aviError = e.Text();
    } catch (const AviWriteError& e) {
        outcome_.failure = RecordFailure::Avi;
        outcome_.aviError = e.Text();
    } catch (const std::exception& e) {
        outcome_.failure = RecordFailure::Avi;
        outcome_.aviError = std::wstring(e.what(), e.what() + strlen(e.what()));
    }
    if (marks_) marks_->Request({});
    SetEvent(endedEvent_.Get());
    PostMessageW(notify_, noticeMessage_, kRecordEnded, 0);
}

void TRecordAVIThread::RecordVideo() {
    outcome_.recorded = job_.recorded;
    if (HIWORD(VideoForWindowsVersion()) < kOldestVideoForWindows) {
        outcome_.failure = RecordFailure::OldVideoForWindows;
        return;
    }
    const int width = job_.recorded.Width();
    const int height = job_.recorded.Height();
    // A first frame before the file is made: a screen that cannot be read
    // leaves no empty file behind.
    std::optional<ScreenGrabber> grabber;
    if (width > 0 && height > 0) grabber.emplace(width, height);
    if (!grabber || !grabber->Grab(job_.recorded, job_.recordCursor)) {
        outcome_.failure = RecordFailure::NoFirstFrame;
        return;
    }

    // A disk without room for a minute's recording keeps the previous take as it is.
    if (const std::optional<std::uint64_t> free = FreeBytes(FolderOf(job_.fileName)); free && *free < kLeastFreeBytes) {
        outcome_.failure = RecordFailure::DiskFull;
        return;
    }

    FineTimer fineTimer;
    FileAviSink sink(job_.fileName);
    outcome_.fileMade = true;
    // Without sound the video goes on; the failure is told at once.
    std::optional<TakeSound> sound;
    if (job_.sound) {
        try {
            sound.emplace(*job_.sound);
        } catch (const UserError& e) {
            outcome_.soundError = e.Message();
            PostMessageW(notify_, noticeMessage_, kRecordSoundFailed, 0);
        }
    }
    AviWriter writer(sink, {width, height, job_.fpsPlayback},
                     sound ? std::optional<PcmFormat>(sound->Format()) : std::nullopt);
    Video1Encoder encoder(width, height, job_.compressionQuality, job_.keyFramesEvery);

    RecordingPasses passes(job_, marks_, *grabber, encoder, writer, sound ? &*sound : nullptr,
                           {stop_, pauseAsked_, stopEvent_.Get(), pauseEvent_.Get()}, outcome_);
    SlotSchedule schedule = SlotSchedule::ForRecorder(job_.msPFRecord, job_.fpsPlayback);
    outcome_.frames = RunFrameLoop(schedule, passes);
    if (passes.DiskFull()) outcome_.failure = RecordFailure::DiskFull;
    // Every captured byte goes into the file before it is completed.
    if (sound) {
        sound->Stop();
        outcome_.noSound = sound->NothingCaptured();
    }
    std::wstring writeError = passes.WriteError();
    bool finishing = false;
    if (writeError.empty()) {
        try {
            passes.DrainSound();
            finishing = true;
            writer.Finish();
            return;
        } catch (const AviWriteError& e) {
            writeError = e.Text();
        }
    }
    // What was written stays playable when the file still takes its indexes.
    if (!finishing) {
        try {
            writer.Finish();
        } catch (const AviWriteError&) {
        }
    }
    throw AviWriteError(writeError);
}

}  // namespace hsc
