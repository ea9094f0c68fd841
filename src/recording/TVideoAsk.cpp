/*
 * Runs the Video Record bar, whose state is carried by which toolbar buttons are enabled plus the
 * flags starting_, finishing_ and stopShowsRestart_. Record hides the region window, lets about
 * 100 ms of messages run so it leaves the screen, then starts the application's recorder on that
 * window into TempVideoPath and starts a one-second timer for the caption and the tray icon. The
 * first Stop stops the recorder and waits for the file while the bar comes back. A second click on
 * the same button, now captioned Restart, brings the region window back for a new take. Closing
 * deletes the take and ends the command, except while a start or a stop is under way.
 */
#include <windows.h>
#include <commctrl.h>

#include "recording/TVideoAsk.h"

#include "app/Application.h"
#include "app/TzForm.h"
#include "recording/AudioRecorder.h"
#include "recording/RecordBar.h"
#include "recording/StopSteps.h"
#include "recording/TScreenCam.h"
#include "recording/TVideoForm.h"
#include "ui/Monitors.h"
#include "ui/Toolbar.h"

namespace hsc {

namespace {

constexpr wchar_t kClassName[] = L"HarrowmedeVideoRecord";
constexpr wchar_t kTitle[] = L"Video Record";
// Id of the one-second timer, set when a take starts and killed by StopTake; WM_TIMER is matched
// against it.
constexpr UINT_PTR kTimer1 = 1;
// Used both at creation and when the bar is rescaled after a DPI change, so both layouts use the
// same width.
constexpr int kButtonWidth = 66;
constexpr int kVideoPage = 3;
// Pixels between the bottom of the bar and the top of the region window in FormShow.
constexpr int kGapAboveRegion = 10;

// Command ids start at 1; OnMessage dispatches WM_COMMAND on them, and their enabled states are
// what Busy and Buttons read.
enum ButtonId : int { kFullScreen = 1, kRecord, kStop, kOpenFile, kDirectory, kSaveAs, kOptions, kPause };

// SetStopButton swaps the Stop button between these captions and pictures.
constexpr int kStopImage = 8, kRestartImage = 19;
constexpr wchar_t kStopCaption[] = L"Stop";
constexpr wchar_t kRestartCaption[] = L"Restart";

// Only Full Screen is a check button; its pressed state is read back with TB_ISBUTTONCHECKED.
const ToolButtonDef kButtons[] = {
    {kFullScreen, L"Full Screen", 18, BTNS_CHECK},
    {kRecord, L"    Record    ", 9},
    {kStop, kStopCaption, kStopImage},
    {kPause, kPauseCaption, kPauseImage},
    {kOpenFile, L"Open File", 7},
    {kDirectory, L"Directory", 7},
    {kSaveAs, L"Save as", 4},
    {kOptions, L"Options", 10},
};

// Tray icon pictures: the program's icon, and the one it alternates with while recording.
constexpr int kTrayIcon = 11, kTrayRecordingIcon = 15;

// Keeps everything up to and including the last backslash or slash, so C:\data\temp.avi gives
// C:\data\. With neither separator, npos + 1 wraps to 0 and the result is empty.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

}  // namespace

// Registers for key preview so Esc reaches PreviewKeyDown; FormCreate runs last because it needs
// the toolbar.
TVideoAsk::TVideoAsk(HIMAGELIST images) {
    RegisterClass(kClassName);
    CreateHandle(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, kTitle, WS_POPUP | WS_CAPTION, CW_USEDEFAULT,
                 CW_USEDEFAULT, ScaleForWindow(nullptr, 563), ScaleForWindow(nullptr, 48));
    toolBar1_ = CreateToolbar(Handle(), images, kButtonWidth, kButtons);
    TempVideoPath = App().UserDataFolder + L"temp.avi";
    FormCreate();
    RegisterKeyPreview(this);
}

// Unregisters so the key preview never reaches a window that is being destroyed.
TVideoAsk::~TVideoAsk() { UnregisterKeyPreview(this); }

bool TVideoAsk::ButtonEnabled(int id) const { return ToolButtonEnabled(toolBar1_, id); }
void TVideoAsk::EnableButton(int id, bool enabled) { EnableToolButton(toolBar1_, id, enabled); }

// Ready state with no take yet: only Full Screen, Record and Options can be used.
void TVideoAsk::FormCreate() {
    for (int id : {kFullScreen, kRecord, kOptions}) EnableButton(id, true);
    for (int id : {kStop, kPause, kSaveAs, kOpenFile, kDirectory}) EnableButton(id, false);
}

// Runs on WM_SHOWWINDOW. Example: a region 500 wide at left 100 and a bar 400 wide give left = 100
// + (500 - 400) / 2 = 150, with the bar 10 pixels above the region's top.
void TVideoAsk::FormShow() {
    FitWindowToToolbar(Handle(), toolBar1_);
    // Centred above the region window.
    RECT bar, region;
    GetWindowRect(Handle(), &bar);
    GetWindowRect(App().VideoForm().Handle(), &region);
    const int width = bar.right - bar.left, height = bar.bottom - bar.top;
    const int left = region.left + ((region.right - region.left) - width) / 2;
    const int top = region.top - height - kGapAboveRegion;
    // Inside the work area of the region's monitor.
    const MonitorInfo* monitor = MonitorNearestRect(App().Monitors(), FromRECT(region));
    // KeepInside pulls the bar back into the work area, for example when the region sits at the
    // top of the screen; with no monitor found, the computed point is used as it is.
    const Point at = monitor ? KeepInside(monitor->work, {width, height}, {left, top}) : Point{left, top};
    SetWindowPos(Handle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The region window is restored first so that it and the Full Screen button agree; the hints are
// kept for the tooltips in WM_NOTIFY.
void TVideoAsk::ShowForCommand(const std::wstring& recordHint, const std::wstring& stopHint) {
    TVideoForm& region = App().VideoForm();
    if (region.Maximized()) {
        region.SetMaximized(false);
        SetFullScreenButton(false);
    }
    recordHint_ = recordHint;
    stopHint_ = stopHint;
    // On the monitor under the pointer, inside its work area.
    BringOntoMonitor(region.Handle(), App().Monitors(), PointerPosition());
    region.Show();
    Show();
    BringForward();
}

// Both windows are topmost; setting HWND_TOPMOST again moves the bar to the top of that band,
// above the region window.
void TVideoAsk::BringForward() {
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    BringToForeground(Handle());
}

void TVideoAsk::SetFullScreenButton(bool down) {
    SendMessageW(toolBar1_, TB_CHECKBUTTON, kFullScreen, MAKELPARAM(down ? TRUE : FALSE, 0));
}

// The third value is true while Stop still means Stop rather than Restart.
VideoBarButtons TVideoAsk::Buttons() const {
    return {ButtonEnabled(kRecord), ButtonEnabled(kStop), !stopShowsRestart_};
}

// While Stop shows Restart the take is over, so only finishing_ keeps a stopping take busy.
bool TVideoAsk::Busy() const { return finishing_ || (ButtonEnabled(kStop) && !stopShowsRestart_); }

// The flag is kept apart from the caption because Busy and Buttons read the flag, not the text.
void TVideoAsk::SetStopButton(bool restart) {
    stopShowsRestart_ = restart;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT | TBIF_IMAGE;
    info.pszText = const_cast<wchar_t*>(restart ? kRestartCaption : kStopCaption);
    info.iImage = restart ? kRestartImage : kStopImage;
    SendMessageW(toolBar1_, TB_SETBUTTONINFOW, kStop, reinterpret_cast<LPARAM>(&info));
}

// The toolbar has already toggled the check by the time WM_COMMAND arrives, so the region window
// follows the new state.
void TVideoAsk::ToolButton8Click() {
    App().VideoForm().SetMaximized(SendMessageW(toolBar1_, TB_ISBUTTONCHECKED, kFullScreen, 0) != 0);
    BringForward();
}

void TVideoAsk::ToolButton1Click() {
    Application& app = App();
    TVideoForm& region = app.VideoForm();
    // The method is public, so a caller outside the toolbar can reach it while Record is disabled
    // or no recorder exists.
    if (!ButtonEnabled(kRecord) || !app.Recorder()) return;
    // A maximised region covers the whole screen, so the bar is hidden. Its place is kept so
    // ShowStoppedBar can put it back if it ends up at negative coordinates.
    if (region.Maximized()) {
        RECT rect;
        GetWindowRect(Handle(), &rect);
        BarLeft = rect.left;
        BarTop = rect.top;
        Hide();
    }
    app.MainForm().SetTrayHint(L"Click here to stop recording");
    // Nothing can be pressed until the recording runs: a Stop now would
    // come before the start.
    hadTake_ = ButtonEnabled(kSaveAs);
    for (int id : {kFullScreen, kRecord, kSaveAs, kOptions, kOpenFile, kDirectory}) EnableButton(id, false);
    region.Hide();
    // The region window's translucent picture leaves the screen before the first frame.
    // Esc or a close meanwhile cancels the start (see FormCloseQuery).
    starting_ = true;
    startCancelled_ = false;
    // Messages run during the wait, so Esc or a close can set startCancelled_ through
    // FormCloseQuery.
    const bool waited = WaitWithMessages(100);
    // Cleared before the checks so that the FormCloseQuery call below really closes the bar
    // instead of cancelling again.
    starting_ = false;
    if (!waited) return;
    if (startCancelled_) {
        // Back to the ready bar the close was meant for, then the close itself.
        for (int id : {kFullScreen, kRecord, kOptions}) EnableButton(id, true);
        for (int id : {kSaveAs, kOpenFile, kDirectory}) EnableButton(id, hadTake_);
        app.MainForm().SetTrayHint(kAppTitle);
        FormCloseQuery();
        return;
    }
    SetWindowTextW(Handle(), (std::wstring(kTitle) + L"  ( 00:00:00 )").c_str());
    // A take that was cut off is never overwritten: it is set aside first.
    app.RecoverUnfinishedTake();
    // The clock starts just before the recorder, so the caption's time follows the stream.
    takeTime_.Start(LocalNow());
    app.Recorder()->startRecording(region.Handle(), TempVideoPath,
                                   app.CurrentSettings.recordAudio ? std::optional(CurrentAudioFormat()) : std::nullopt);
    EnableButton(kStop, true);
    EnableButton(kPause, true);
    // TrayBlink starts false, so the first tick shows the recording icon.
    SetTimer(Handle(), kTimer1, 1000, nullptr);
    TrayBlink = false;
}

// The icons alternate each second: TrayBlink false shows kTrayRecordingIcon and sets it true, and
// the next tick shows kTrayIcon.
void TVideoAsk::Timer1Timer() {
    SetWindowTextW(Handle(), ElapsedCaption(kTitle, takeTime_).c_str());
    App().MainForm().SetTrayIcon(TrayBlink ? kTrayIcon : kTrayRecordingIcon);
    TrayBlink = !TrayBlink;
}

// The clock decides the direction, so the caption freezes and resumes together with the recorder.
void TVideoAsk::PauseClick() {
    if (!ButtonEnabled(kPause) || !App().Recorder()) return;
    const bool pause = !takeTime_.Paused();
    if (pause)
        takeTime_.Pause(LocalNow());
    else
        takeTime_.Resume(LocalNow());
    App().Recorder()->pauseRecording(pause);
    SetPauseButton(pause);
    SetWindowTextW(Handle(), ElapsedCaption(kTitle, takeTime_).c_str());
}

void TVideoAsk::SetPauseButton(bool paused) { SetPauseToolButton(toolBar1_, kPause, paused); }

// The tray icon and hint go back to normal on either path. Example: the first click makes
// StopClickCount 1 and runs StopTake; the second makes it 2 and runs Restart, which resets it to
// 0.
void TVideoAsk::ToolButton2Click() {
    if (!ButtonEnabled(kStop)) return;
    App().MainForm().SetTrayIcon(kTrayIcon);
    App().MainForm().SetTrayHint(kAppTitle);
    if (++StopClickCount == 1)
        StopTake();
    else
        Restart();
}

void TVideoAsk::StopTake() {
    Application& app = App();
    // Restart is shown at once; from here only finishing_ keeps Busy true.
    SetStopButton(true);
    KillTimer(Handle(), kTimer1);
    // Until the file is complete nothing may start another take on it.
    EnableButton(kStop, false);
    EnableButton(kPause, false);
    // WaitUntilStopped lets messages run, so FinishRecording and FormCloseQuery check this flag
    // and back off.
    finishing_ = true;
    // Whatever a step raises, the steps after it still run and the bar ends stopped and usable.
    bool takeMade = true;
    // The stop is asked for first so the thread ends its frame while the clock and the bar are
    // reset; the wait for the completed file comes last.
    const std::vector<std::wstring> failures = RunStopSteps({
        [&] {
            if (app.Recorder()) app.Recorder()->stopRecording();
        },
        [&] {
            // Clears a pause so the clock and the Pause button agree again.
            takeTime_.Resume(LocalNow());
            SetPauseButton(false);
        },
        [&] { ShowStoppedBar(); },
        [&] {
            if (!app.Recorder()) return;
            app.Recorder()->WaitUntilStopped();
            takeMade = app.Recorder()->LastTakeHasFile();
        },
    });
    finishing_ = false;
    // Record stays disabled here; only Restart brings it back.
    if (takeMade)
        for (int id : {kStop, kSaveAs, kOptions, kOpenFile, kDirectory}) EnableButton(id, true);
    else
        ShowTakeNotMade();
    // Failures are shown only after the bar is usable again.
    for (const std::wstring& failure : failures) ShowErrorBox(Handle(), failure);
    // An Exit that came while the file was being completed goes on now.
    if (app.QuitRequested) PostMessageW(app.MainForm().Handle(), WM_CLOSE, 0, 0);
}

// ProcessMessages lets the restore of the region window finish before the bar is shown.
void TVideoAsk::ShowStoppedBar() {
    TVideoForm& region = App().VideoForm();
    region.Hide();
    if (region.Maximized()) {
        region.SetMaximized(false);
        ProcessMessages();
        SetFullScreenButton(false);
    }
    Show();
    RECT rect;
    GetWindowRect(Handle(), &rect);
    // Each negative axis goes back to the place the bar had when Record hid it; the other axis
    // stays where it is.
    if (rect.left < 0 || rect.top < 0)
        SetWindowPos(Handle(), nullptr, rect.left < 0 ? BarLeft : rect.left, rect.top < 0 ? BarTop : rect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    BringForward();
}

void TVideoAsk::ShowTakeNotMade() {
    // Restart enables Full Screen and Record and shows the region window; the file buttons then
    // return to their state before Record.
    Restart();
    EnableButton(kOptions, true);
    for (int id : {kSaveAs, kOpenFile, kDirectory}) EnableButton(id, hadTake_);
    SetWindowTextW(Handle(), kTitle);
}

void TVideoAsk::Restart() {
    SetStopButton(false);
    EnableButton(kFullScreen, true);
    EnableButton(kRecord, true);
    EnableButton(kStop, false);
    App().VideoForm().Show();
    // Reset so that the next Stop stops a take rather than restarting.
    StopClickCount = 0;
    Show();
    BringForward();
}

bool TVideoAsk::FinishRecording() {
    if (finishing_) return false;
    // Busy with Stop showing means StopClickCount is 0, so this click runs StopTake and waits for
    // the file.
    if (Busy()) ToolButton2Click();
    return true;
}

void TVideoAsk::ToolButton6Click() { OpenWithShell(Handle(), TempVideoPath); }

void TVideoAsk::ToolButton7Click() {
    // Opens the folder of the last saved copy, or of temp.avi if nothing was saved in this run.
    OpenWithShell(Handle(), FolderOf(LastSavedVideoPath.empty() ? TempVideoPath : LastSavedVideoPath));
}

// The copy leaves temp.avi in place, so Open File still plays the take.
void TVideoAsk::ToolButton3Click() {
    const auto name = AskCopyName(Handle(), L"avi");
    if (!name) return;
    LastSavedVideoPath = *name;
    CopyRecording(Handle(), TempVideoPath, *name);
}

// The region window is hidden during Options and shown again only if it was visible before.
void TVideoAsk::ToolButton5Click() {
    TVideoForm& region = App().VideoForm();
    const bool regionShown = region.Visible();
    region.Hide();
    App().MainForm().ShowOptions(kVideoPage);
    if (regionShown) region.Show();
}

void TVideoAsk::FormCloseQuery() {
    // The take is being completed: the bar closes once it is.
    if (finishing_) return;
    // Record is waiting to start: the start is cancelled and Record closes the bar instead.
    if (starting_) {
        startCancelled_ = true;
        return;
    }
    // The confirmed Stop waits for the file to be complete before it is deleted below.
    if (Busy()) {
        if (!ConfirmDiscardRecording(Handle())) return;
        ToolButton2Click();
    }
    // The take is thrown away: there is nothing left to save or open.
    DeleteFileW(TempVideoPath.c_str());
    EnableButton(kSaveAs, false);
    EnableButton(kOpenFile, false);
    SetWindowTextW(Handle(), kTitle);
    App().VideoForm().Hide();
    Hide();
    App().MainForm().EndCommand();
    App().CurrentCommand = Command::None;
}

bool TVideoAsk::PreviewKeyDown(UINT virtualKey) {
    // Posts WM_CLOSE instead of closing directly, so the close goes through FormCloseQuery and its
    // checks.
    if (virtualKey != VK_ESCAPE || !Visible()) return false;
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    return true;
}

LRESULT TVideoAsk::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            switch (LOWORD(wp)) {
                case kFullScreen: ToolButton8Click(); break;
                case kRecord: ToolButton1Click(); break;
                case kStop: ToolButton2Click(); break;
                case kOpenFile: ToolButton6Click(); break;
                case kDirectory: ToolButton7Click(); break;
                case kSaveAs: ToolButton3Click(); break;
                case kOptions: ToolButton5Click(); break;
                case kPause: PauseClick(); break;
                default: break;
            }
            return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lp);
            if (header.code == TTN_GETDISPINFOW) {
                auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lp);
                // The tooltip is pointed at the stored hint strings; with an empty hint, the text
                // is left as the toolbar set it.
                if (header.idFrom == kRecord && !recordHint_.empty())
                    info.lpszText = recordHint_.data();
                else if (header.idFrom == kStop && !stopHint_.empty())
                    info.lpszText = stopHint_.data();
            }
            return 0;
        }
        case WM_TIMER:
            if (wp == kTimer1) Timer1Timer();
            return 0;
        // A nonzero wp means the bar is being shown; break lets the default handling run as well.
        case WM_SHOWWINDOW:
            if (wp) FormShow();
            break;
        case WM_DPICHANGED: {
            // The old DPI is read before the default handling applies the new size, so the bar is
            // scaled from the old DPI to the new one.
            const int fromDpi = WindowDpi(Handle());
            DefaultHandling(msg, wp, lp);
            ScaleRecordingBar(Handle(), toolBar1_, fromDpi, kButtonWidth, scaledImages_, scaledFont_);
            return 0;
        }
        // WM_CLOSE never destroys the window; FormCloseQuery hides it or returns without doing
        // anything.
        case WM_CLOSE: FormCloseQuery(); return 0;
        default: break;
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace hsc
