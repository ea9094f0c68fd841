#pragma once
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "image/Geometry.h"
#include "recording/AudioFormat.h"
#include "recording/SlotSchedule.h"
#include "ui/Handles.h"

namespace hsc {

class TFlashingWnd;

// The values one recording uses, copied when it starts.
struct RecordJob {
    HWND regionWindow = nullptr;  // followed with autoPan
    std::wstring fileName;
    Rect recorded;  // fitted to the screen and to multiples of 4; empty: nothing to record
    Rect screen;
    int fpsPlayback = 10;
    int msPFRecord = 100;
    int keyFramesEvery = 5;
    int compressionQuality = 6550;
    bool recordCursor = true;
    bool autoPan = false;
    std::optional<PcmFormat> sound;  // recorded from the default input into the same file
};

// DiskFull: the disk had no room for the next minute; the file keeps what was recorded.
enum class RecordFailure { None, OldVideoForWindows, NoFirstFrame, Avi, DiskFull };

// What a recording did, for the user-interface thread to report.
struct RecordOutcome {
    RecordFailure failure = RecordFailure::None;
    std::wstring aviError;  // with RecordFailure::Avi: the step and the system's words
    bool fileMade = false;  // false: the file was never created, and any file of that name is as it was
    std::wstring soundError;  // the sound could not be recorded: why, in the device's words
    bool noSound = false;     // the sound device ran and gave nothing
    Rect recorded;
    FrameLoopResult frames;
    // Milliseconds summed over the passes.
    double grabMs = 0, marksMs = 0, encodeMs = 0, writeMs = 0;
};

// What the recording thread posts to its notify window, as the message's wParam.
enum RecordNotice : WPARAM { kRecordEnded, kRecordSoundFailed };

// The recording thread: grabs, encodes and writes the frames of one recording
// into its AVI file, with the sound interleaved when the job has it. It never waits for the user-interface thread (the corner
// marks are asked for, not drawn, from here), so joining it from that thread is
// always safe. Starts at once.
class TRecordAVIThread {
public:
    // marks: the corner-mark window, or null for none. noticeMessage is posted
    // to notify with a RecordNotice: the sound could not start (the video goes
    // on), and the thread has finished its work.
    TRecordAVIThread(RecordJob job, TFlashingWnd* marks, HWND notify, UINT noticeMessage);
    TRecordAVIThread(const TRecordAVIThread&) = delete;
    TRecordAVIThread& operator=(const TRecordAVIThread&) = delete;
    // Stops and joins.
    ~TRecordAVIThread();

    // Asks the thread to end after its current pass; returns at once.
    void Stop();
    // Asks the thread to pause or go on; returns at once. Paused time is not in the file.
    void Pause(bool paused);
    // Why the sound could not start; set before kRecordSoundFailed is posted.
    const std::wstring& SoundError() const { return outcome_.soundError; }
    // Signalled when the thread has closed its file and is ending.
    HANDLE EndedEvent() const { return endedEvent_.Get(); }
    bool Ended() const { return WaitForSingleObject(endedEvent_.Get(), 0) == WAIT_OBJECT_0; }
    // Waits for the thread to end, joins it and returns what it did.
    RecordOutcome Join();

private:
    void Execute();
    void RecordVideo();

    const RecordJob job_;
    TFlashingWnd* const marks_;
    const HWND notify_;
    const UINT noticeMessage_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> pauseAsked_{false};
    UniqueKernelHandle stopEvent_;
    UniqueKernelHandle pauseEvent_;
    UniqueKernelHandle endedEvent_;
    RecordOutcome outcome_;
    std::thread thread_;  // last: runs once everything above exists
};

}  // namespace hsc
