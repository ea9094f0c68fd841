#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "recording/TRecordAVIThread.h"
#include "settings/Settings.h"

namespace hsc {

class TFlashingWnd;
class TRecordAVIThread;
class RecorderReportWindow;

// The screen video recorder: records a rectangle of the screen, one frame per
// time slot, as a Microsoft Video 1 stream into an AVI file, on a thread of its
// own. One per Video command; owned by the application object.
class TScreenCam {
public:
    // The owner is the program's main window; the recorder's windows and
    // boxes stand on their own, as the corner marks must stay above everything.
    explicit TScreenCam(HWND owner);
    TScreenCam(const TScreenCam&) = delete;
    TScreenCam& operator=(const TScreenCam&) = delete;
    // Stops and joins a running recording first.
    ~TScreenCam();

    int FPSPlayback = 10;          // playback rate written into the stream header
    int msPFRecord = 100;          // time slot per frame, milliseconds
    int KeyFramesEvery = 5;        // 0 or less: only the first frame is a key frame
    int compressionQuality = 6550;  // 0..10000
    int SelectedCompressor = -1;   // -1: the default codec
    bool recordCursor = true;
    bool flashingRect = true;
    bool autoPan = false;
    // Runs when a recording ends without a Stop (the disk full, a failed
    // write, no file), after its failure has been reported.
    std::function<void()> OnEndedByItself;

    // Records the outer rectangle of regionWindow (clipped to the screen, fitted
    // to multiples of 4) into fileName, created anew, with the default input's
    // sound in the given format interleaved. The values above are copied now;
    // changing them later affects the next recording only. Does nothing while a
    // recording thread exists.
    void startRecording(HWND regionWindow, const std::wstring& fileName, std::optional<PcmFormat> sound = std::nullopt);
    // Asks the thread to stop after its current frame; returns at once.
    void stopRecording();
    // Asks the thread to pause or go on; returns at once.
    void pauseRecording(bool paused);
    // A recording thread exists (started and not yet joined).
    bool Recording() const;
    // Waits for the recording thread to end while letting messages run, and joins
    // it; afterwards the AVI is complete and closed. Failures of the recording
    // are reported from here or from the message loop, once.
    void WaitUntilStopped();
    // The last finished recording created its file (else any file of that name is as it was).
    bool LastTakeHasFile() const { return lastTakeHasFile_; }

    // The compressor table stays empty: the default codec is the program's own
    // encoder, which has neither an about nor a configure dialog.
    void compressorHasFeatures(int index, bool& hasAbout, bool& hasConfigure) const;

    // What the last finished recording did (the benchmarks and tests read it).
    struct Statistics {
        long long framesWritten = 0;
        long long droppedSlots = 0;
        long long failedGrabs = 0;
        int recordedWidth = 0;
        int recordedHeight = 0;
        // Milliseconds summed over the written frames.
        double grabMs = 0, marksMs = 0, encodeMs = 0, writeMs = 0;
    };
    const Statistics& LastStatistics() const { return lastStatistics_; }

private:
    friend class RecorderReportWindow;
    // The thread's end message: finishes the thread when it has ended.
    void ThreadDone();
    // The thread's word that the sound could not start.
    void SoundFailed();
    // Joins the thread, keeps its statistics and reports its failures, once.
    RecordOutcome FinishThread();

    std::unique_ptr<TFlashingWnd> flashingWnd_;
    std::unique_ptr<RecorderReportWindow> reportWindow_;
    std::unique_ptr<TRecordAVIThread> thread_;
    Statistics lastStatistics_;
    bool lastTakeHasFile_ = false;
    bool stopAsked_ = false;
    bool soundFailureShown_ = false;
};

// Builds the video settings into a new recorder: Quality (0..100) x 100 ->
// compressionQuality, Key Frames -> KeyFramesEvery, Fps (1..50; outside it the
// default 10) -> msPFRecord = 1000 / Fps and FPSPlayback = Fps.
void ApplyVideoSettings(TScreenCam& cam, const Settings& settings);

}  // namespace hsc
