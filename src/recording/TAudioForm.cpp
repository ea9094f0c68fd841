/*
 * A topmost tool window that records sound into one temporary WAV file in the user data folder.
 * The toolbar's enabled buttons are the window's state: Stop enabled means a take is running.
 * Record starts the recorder with a callback that posts kFileFull; a one-second timer refreshes
 * the elapsed caption; Pause toggles takeTime_ and the recorder together. Closing, or Escape
 * through the key preview, confirms and stops any take, deletes the file, hides the window and
 * ends the main form's command.
 */
#include <windows.h>
#include <commctrl.h>

#include "recording/TAudioForm.h"

#include "app/Application.h"
#include "app/TzForm.h"
#include "recording/AudioRecorder.h"
#include "recording/RecordBar.h"
#include "settings/UserData.h"
#include "ui/Toolbar.h"

namespace hsc {

namespace {

constexpr wchar_t kClassName[] = L"HarrowmedeAudioRecord";
constexpr wchar_t kTitle[] = L"Audio Record";
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kFileFull = WM_APP + 1;
constexpr int kButtonWidth = 66;
constexpr int kAudioPage = 4;

// The values run from 1 in this order and are the command ids that OnMessage dispatches on
// WM_COMMAND.
enum ButtonId : int { kRecord = 1, kStop, kOpen, kSave, kOptions, kPause };

// The third field is the picture index; Pause uses the header's constants, so SetPauseToolButton
// can restore it.
const ToolButtonDef kButtons[] = {
    {kRecord, L"    Record    ", 9}, {kStop, L"Stop", 8}, {kPause, kPauseCaption, kPauseImage},
    {kOpen, L"Open", 13},            {kSave, L"Save", 4}, {kOptions, L"Options", 10},
};

}  // namespace

TAudioForm::TAudioForm(HIMAGELIST images) {
    RegisterClass(kClassName);
    // Topmost tool window of its own, not owned by the toolbar.
    CreateHandle(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, kTitle, WS_POPUP | WS_CAPTION, CW_USEDEFAULT,
                 CW_USEDEFAULT, ScaleForWindow(nullptr, 400), ScaleForWindow(nullptr, 80));
    toolBar1_ = CreateToolbar(Handle(), images, kButtonWidth, kButtons);
    // Fitted from the start, as it shows, so a change of scale finds it so.
    FitWindowToToolbar(Handle(), toolBar1_);
    // Open plays and Save copies this one file, and closing deletes it.
    tempAudioPath_ = App().UserDataFolder + L"temp.wav";
    FormCreate();
    RegisterKeyPreview(this);
}

TAudioForm::~TAudioForm() { UnregisterKeyPreview(this); }

// Ready state: only Record and Options are usable.
void TAudioForm::FormCreate() { EnableButtons(true, false, false, true); }

void TAudioForm::EnableButtons(bool record, bool stop, bool fileActions, bool options) {
    EnableToolButton(toolBar1_, kRecord, record);
    EnableToolButton(toolBar1_, kStop, stop);
    // Pause is usable exactly while Stop is.
    EnableToolButton(toolBar1_, kPause, stop);
    EnableToolButton(toolBar1_, kOpen, fileActions);
    EnableToolButton(toolBar1_, kSave, fileActions);
    EnableToolButton(toolBar1_, kOptions, options);
}

// Every path that starts or ends a take must keep Stop's enabled state in step, since it serves as
// the recording flag.
bool TAudioForm::Recording() const { return ToolButtonEnabled(toolBar1_, kStop); }

void TAudioForm::ShowForCommand() {
    FitAndCentreOnMonitor(Handle(), toolBar1_, App().Monitors(), PointerPosition());
    Show();
    BringToForeground(Handle());
}

void TAudioForm::ToolButton1Click() {
    // An enabled Save means a file from an earlier take was there; this restores the button if the
    // start fails.
    const bool hadFile = ToolButtonEnabled(toolBar1_, kSave);
    EnableButtons(false, true, false, false);
    try {
        const HWND window = Handle();
        // The callback only posts, so FileFull runs on this window's thread through OnMessage. It
        // captures the handle, not this.
        StartAudioRecording(tempAudioPath_, CurrentAudioFormat(), [window] { PostMessageW(window, kFileFull, 0, 0); });
    } catch (const UserError& e) {
        // Nothing records: the window stays ready for another try.
        EnableButtons(true, false, hadFile && FileExists(tempAudioPath_), true);
        ShowErrorBox(Handle(), e.Message());
        return;
    }
    // Set at once, because the timer's first tick comes a second later.
    SetWindowTextW(Handle(), (std::wstring(kTitle) + L"  ( 00:00:00 )").c_str());
    SetTimer(Handle(), kTimer1, 1000, nullptr);
    takeTime_.Start(LocalNow());
}

void TAudioForm::Timer1Timer() { SetWindowTextW(Handle(), ElapsedCaption(kTitle, takeTime_).c_str()); }

void TAudioForm::ToolButton2Click() {
    KillTimer(Handle(), kTimer1);
    // Clears any pause on the clock and on the Pause button, so the next take starts showing
    // Pause.
    takeTime_.Resume(LocalNow());
    SetPauseToolButton(toolBar1_, kPause, false);
    // Stop is disabled before StopAudioRecording, so Recording() is already false if it throws;
    // Open and Save are enabled only after it returns.
    EnableButtons(true, false, false, true);
    StopAudioRecording();
    EnableButtons(true, false, true, true);
}

void TAudioForm::PauseClick() {
    if (!Recording()) return;
    const bool pause = !takeTime_.Paused();
    if (pause) {
        takeTime_.Pause(LocalNow());
        PauseAudioRecording();
    } else {
        takeTime_.Resume(LocalNow());
        ResumeAudioRecording();
    }
    SetPauseToolButton(toolBar1_, kPause, pause);
    // Refreshed now rather than at the next one-second tick.
    SetWindowTextW(Handle(), ElapsedCaption(kTitle, takeTime_).c_str());
}

void TAudioForm::FileFull() {
    // A kFileFull posted just before a Stop can arrive after it; this guard ignores it.
    if (!Recording()) return;
    ToolButton2Click();
    ShowErrorBox(Handle(), L"The recording was stopped: a WAV file holds at most 4 GB of sound. "
                           L"The file keeps what was recorded.");
}

void TAudioForm::ToolButton6Click() { OpenWithShell(Handle(), tempAudioPath_); }

void TAudioForm::ToolButton3Click() {
    if (const auto name = AskCopyName(Handle(), L"wav")) CopyRecording(Handle(), tempAudioPath_, *name);
}

void TAudioForm::ToolButton5Click() { App().MainForm().ShowOptions(kAudioPage); }

void TAudioForm::FormCloseQuery() {
    if (Recording()) {
        // No leaves the take running and the window open.
        if (!ConfirmDiscardRecording(Handle())) return;
        // A failed stop is reported; the recording is discarded all the same.
        GuardedDispatch(Handle(), [this] {
            ToolButton2Click();
            return 0;
        });
    }
    // Runs even when no take was running, so closing always drops the last take's file.
    DeleteFileW(tempAudioPath_.c_str());
    EnableButtons(true, false, false, true);
    SetWindowTextW(Handle(), kTitle);
    Hide();
    App().MainForm().EndCommand();
}

bool TAudioForm::PreviewKeyDown(UINT virtualKey) {
    // Only while the window is shown; otherwise the key is left to others.
    if (virtualKey != VK_ESCAPE || !Visible()) return false;
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    return true;
}

LRESULT TAudioForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            switch (LOWORD(wp)) {
                case kRecord: ToolButton1Click(); break;
                case kStop: ToolButton2Click(); break;
                case kOpen: ToolButton6Click(); break;
                case kSave: ToolButton3Click(); break;
                case kOptions: ToolButton5Click(); break;
                case kPause: PauseClick(); break;
                default: break;
            }
            return 0;
        case WM_TIMER:
            if (wp == kTimer1) Timer1Timer();
            return 0;
        case kFileFull: FileFull(); return 0;
        case WM_DPICHANGED: {
            // Read before DefaultHandling applies the suggested rectangle, and passed as the scale
            // to convert from.
            const int fromDpi = WindowDpi(Handle());
            DefaultHandling(msg, wp, lp);
            ScaleRecordingBar(Handle(), toolBar1_, fromDpi, kButtonWidth, scaledImages_, scaledFont_);
            return 0;
        }
        // WM_CLOSE never reaches default handling, so the window is hidden and kept, not
        // destroyed.
        case WM_CLOSE: FormCloseQuery(); return 0;
        default: return DefaultHandling(msg, wp, lp);
    }
}

}  // namespace hsc
