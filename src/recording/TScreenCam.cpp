/*
 * Drives recordings from the user-interface thread. startRecording builds a RecordJob from the
 * region window's rectangle and the cam's settings and starts one TRecordAVIThread; stop and pause
 * only pass the request on. The thread posts its notices to a message-only RecorderReportWindow,
 * which calls SoundFailed or ThreadDone. FinishThread joins the thread, hides the corner marks,
 * copies the outcome into lastStatistics_ and shows at most one failure box and one sound message.
 * WaitUntilStopped waits for the end while still running messages.
 */
#include <windows.h>

#include "recording/TScreenCam.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "recording/RecordRect.h"
#include "recording/TFlashingWnd.h"
#include "recording/TRecordAVIThread.h"
#include "recording/VideoValues.h"
#include "ui/Ui.h"
#include "ui/Window.h"

namespace hsc {
namespace {

constexpr wchar_t kReportClassName[] = L"HarrowmedeRecorderReports";
constexpr UINT kThreadNotice = WM_APP + 1;

struct FailureBox {
    RecordFailure failure;
    const wchar_t* text;
    UINT icon;
};

// Looked up by failure in FinishThread; RecordFailure::None has no entry, so a take without
// failure gets no box from this table.
constexpr FailureBox kFailureBoxes[] = {
    {RecordFailure::OldVideoForWindows, L"Failure: Video for Windows version too old!", MB_ICONERROR},
    {RecordFailure::NoFirstFrame, L"Error capturing a frame!", MB_ICONWARNING},
    {RecordFailure::Avi, L"Error Creating AVI file", MB_ICONWARNING},
    {RecordFailure::DiskFull,
     L"The recording was stopped: the disk holding it has less room than the next minute of recording needs. "
     L"The file keeps what was recorded.",
     MB_ICONWARNING},
};

// The device's own words are appended after the colon.
const std::wstring kSoundFailedText = L"The sound was not recorded: ";

void ShowFailure(const wchar_t* text, UINT icon) {
    // With no owner window, the box is forced on top and to the foreground so it is not hidden
    // behind other windows.
    MessageBoxW(nullptr, text, L"Error", MB_OK | icon | MB_TOPMOST | MB_SETFOREGROUND);
}

// The whole desktop, every monitor, in screen pixels.
Rect VirtualScreen() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // Example: a 1920-wide monitor left of the main one gives a left edge of -1920 and, with a
    // total width of 3840, a right edge of 1920.
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

// Receives the recording thread's end on the user-interface thread.
class RecorderReportWindow : public Window<RecorderReportWindow> {
public:
    explicit RecorderReportWindow(TScreenCam& cam) : cam_(cam) {
        RegisterClass(kReportClassName);
        // HWND_MESSAGE makes a message-only window: it is never shown and only receives the posted
        // notices.
        CreateHandle(0, kReportClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE);
    }

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != kThreadNotice) return DefaultHandling(msg, wp, lp);
        // Any other notice, that is kRecordEnded, is handled as the thread's end.
        if (wp == kRecordSoundFailed)
            cam_.SoundFailed();
        else
            cam_.ThreadDone();
        return 0;
    }

private:
    TScreenCam& cam_;
};

TScreenCam::TScreenCam(HWND /*owner*/)
    : flashingWnd_(std::make_unique<TFlashingWnd>()),
      reportWindow_(std::make_unique<RecorderReportWindow>(*this)) {}

TScreenCam::~TScreenCam() {
    // The thread never waits for this one, so it can be joined without messages.
    thread_.reset();
}

void TScreenCam::startRecording(HWND regionWindow, const std::wstring& fileName, std::optional<PcmFormat> sound) {
    // Only one recording runs at a time; a call while a thread exists does nothing.
    if (thread_) return;
    RecordJob job;
    job.regionWindow = regionWindow;
    job.fileName = fileName;
    job.screen = VirtualScreen();
    RECT region{};
    // When the rectangle cannot be read, recorded keeps its default value, and the thread then
    // reports NoFirstFrame because its grabber needs a positive width and height.
    if (GetWindowRect(regionWindow, &region))
        job.recorded = FitRecordRect({region.left, region.top, region.right, region.bottom}, job.screen);
    // Rates below 1 from the settings are raised to 1.
    job.fpsPlayback = std::max(FPSPlayback, 1);
    job.msPFRecord = std::max(msPFRecord, 1);
    job.keyFramesEvery = KeyFramesEvery;
    // Example: a quality of 12000 is recorded as 10000.
    job.compressionQuality = std::clamp(compressionQuality, 0, 10000);
    job.recordCursor = recordCursor;
    job.autoPan = autoPan;
    job.sound = sound;
    // Reset so that ThreadDone can tell a stop asked for here from the thread ending by itself.
    stopAsked_ = false;
    soundFailureShown_ = false;
    // Without flashingRect the thread gets no marks window and shows no corner marks.
    thread_ = std::make_unique<TRecordAVIThread>(std::move(job), flashingRect ? flashingWnd_.get() : nullptr,
                                                 reportWindow_->Handle(), kThreadNotice);
}

void TScreenCam::stopRecording() {
    stopAsked_ = true;
    if (thread_) thread_->Stop();
}

void TScreenCam::pauseRecording(bool paused) {
    if (thread_) thread_->Pause(paused);
}

void TScreenCam::SoundFailed() {
    // The sound failure is shown once per take; FinishThread checks the same flag, so the error is
    // not repeated at the end.
    if (!thread_ || soundFailureShown_) return;
    soundFailureShown_ = true;
    ShowErrorBox(nullptr, kSoundFailedText + thread_->SoundError());
}

bool TScreenCam::Recording() const { return thread_ != nullptr; }

void TScreenCam::WaitUntilStopped() {
    // Remembers which thread is waited for, because messages run inside the loop may finish it or
    // start another.
    const TRecordAVIThread* waited = thread_.get();
    while (waited && thread_.get() == waited && !thread_->Ended()) {
        HANDLE ended = thread_->EndedEvent();
        // MWMO_INPUTAVAILABLE also wakes the wait for input that was already queued before it
        // began.
        MsgWaitForMultipleObjectsEx(1, &ended, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // Quitting: the thread needs nothing from this one, so the rest of the wait can do without messages.
        if (!ProcessMessages()) break;
    }
    // The messages run above may have finished this thread already.
    if (waited && thread_.get() == waited) FinishThread();
}

void TScreenCam::ThreadDone() {
    // The end message may come after a wait has already joined that thread and another has started.
    if (!thread_ || !thread_->Ended()) return;
    // Read before FinishThread, while the flag still belongs to this take.
    const bool endedByItself = !stopAsked_;
    const RecordOutcome outcome = FinishThread();
    // OnEndedByItself is called only for a failure the user did not stop, such as a full disk.
    if (endedByItself && outcome.failure != RecordFailure::None && OnEndedByItself) OnEndedByItself();
}

RecordOutcome TScreenCam::FinishThread() {
    // thread_ is cleared before Join, so Recording() is false at once and calls made while the
    // boxes below are open see no thread.
    const RecordOutcome outcome = std::exchange(thread_, nullptr)->Join();
    flashingWnd_->Request({});
    // Applied at once rather than on the posted message, so the marks disappear before any failure
    // box appears.
    flashingWnd_->ApplyRequested();

    lastStatistics_.framesWritten = outcome.frames.framesWritten;
    lastStatistics_.droppedSlots = outcome.frames.droppedSlots;
    lastStatistics_.failedGrabs = outcome.frames.failedGrabs;
    lastStatistics_.recordedWidth = outcome.recorded.Width();
    lastStatistics_.recordedHeight = outcome.recorded.Height();
    lastStatistics_.grabMs = outcome.grabMs;
    lastStatistics_.marksMs = outcome.marksMs;
    lastStatistics_.encodeMs = outcome.encodeMs;
    lastStatistics_.writeMs = outcome.writeMs;
    lastTakeHasFile_ = outcome.fileMade;

    const auto box = std::find_if(std::begin(kFailureBoxes), std::end(kFailureBoxes),
                                  [&](const FailureBox& b) { return b.failure == outcome.failure; });
    if (box != std::end(kFailureBoxes)) {
        // The cause in the system's words under the box's own first line.
        const std::wstring text =
            outcome.aviError.empty() ? std::wstring(box->text) : std::wstring(box->text) + L"\n" + outcome.aviError;
        ShowFailure(text.c_str(), box->icon);
    } else if (outcome.frames.failedGrabs > 0) {
        ShowFailure(L"Error capturing a frame!", MB_ICONWARNING);
    }
    // The flag is set as it is read, so a sound error SoundFailed already showed is not shown
    // again; noSound is reported only when there is no sound error.
    if (!outcome.soundError.empty() && !std::exchange(soundFailureShown_, true))
        ShowErrorBox(nullptr, kSoundFailedText + outcome.soundError);
    else if (outcome.noSound)
        ShowErrorBox(nullptr, L"No sound was recorded: check that a recording device is connected and enabled");
    return outcome;
}

// Offers no about or configure dialog for any compressor; the index is ignored.
void TScreenCam::compressorHasFeatures(int, bool& hasAbout, bool& hasConfigure) const {
    hasAbout = false;
    hasConfigure = false;
}

void ApplyVideoSettings(TScreenCam& cam, const Settings& settings) {
    // Only the cam's fields change; a recording already running keeps the values copied into its
    // job.
    const VideoValues values = VideoValuesFromSettings(settings.videoQuality, settings.fps, settings.keyFrames);
    cam.FPSPlayback = values.fpsPlayback;
    cam.msPFRecord = values.msPFRecord;
    cam.KeyFramesEvery = values.keyFramesEvery;
    cam.compressionQuality = values.compressionQuality;
}

}  // namespace hsc
