#pragma once
#include <windows.h>

#include <string>

#include "app/HotKeyDecision.h"
#include "recording/ElapsedTime.h"
#include "ui/Handles.h"
#include "ui/Ui.h"
#include "ui/Window.h"

namespace hsc {

// The "Video Record" bar: Full Screen, Record, Stop / Restart, Pause / Resume,
// Open File, Directory, Save as and Options over the region window, the take's
// running time in its caption. Every take goes to temp.avi in the user data
// folder, with the sound of the same time interleaved when the Video setting
// Audio is on.
class TVideoAsk : public Window<TVideoAsk>, public KeyPreview {
public:
    explicit TVideoAsk(HIMAGELIST images);
    ~TVideoAsk() override;

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    // The Video command: the region window at normal size and the bar shown,
    // Record and Stop with these hints.
    void ShowForCommand(const std::wstring& recordHint, const std::wstring& stopHint);
    void BringForward();
    // Full Screen pressed or released without its click (the region window's double click).
    void SetFullScreenButton(bool down);

    // Record, Stop and Stop's caption, as the hot keys and the tray icon see them.
    VideoBarButtons Buttons() const;
    // A take is being recorded, or finished after its Stop.
    bool Busy() const;
    // Record and Stop / Restart as a user's click runs them.
    void ToolButton1Click();
    void ToolButton2Click();
    // Exit, a quit message and the end of the session: a running take is
    // stopped and its file completed. False when a Stop already under way
    // further up the call stack is completing it: the caller comes back later.
    bool FinishRecording();

    HWND PreviewWindow() const override { return Handle(); }
    bool PreviewKeyDown(UINT virtualKey) override;

private:
    void FormCreate();
    void FormShow();
    void ToolButton8Click();
    void ToolButton6Click();
    void ToolButton7Click();
    void ToolButton3Click();
    void ToolButton5Click();
    void PauseClick();
    void SetPauseButton(bool paused);
    void Timer1Timer();
    void FormCloseQuery();
    void StopTake();
    void ShowStoppedBar();
    void Restart();
    // The take's file could not be made: the bar is ready again, the previous take as it was.
    void ShowTakeNotMade();
    // Stop's caption and picture: Restart after a take has stopped.
    void SetStopButton(bool restart);
    bool ButtonEnabled(int id) const;
    void EnableButton(int id, bool enabled);

    HWND toolBar1_ = nullptr;
    // Pictures and font of the bar once it has moved to another scale.
    UniqueImageList scaledImages_;
    UniqueFont scaledFont_;
    std::wstring TempVideoPath;
    std::wstring LastSavedVideoPath;  // empty: nothing saved in this run
    int StopClickCount = 0;
    TakeClock takeTime_;
    bool hadTake_ = false;  // Record came with a previous take in temp.avi
    bool TrayBlink = false;
    int BarLeft = 0;
    int BarTop = 0;
    bool stopShowsRestart_ = false;
    bool finishing_ = false;  // Stop waits for the recording to complete its file
    bool starting_ = false;   // Record waits for the region window to leave the screen
    bool startCancelled_ = false;
    std::wstring recordHint_, stopHint_;
};

}  // namespace hsc
