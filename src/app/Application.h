#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/HookLibrary.h"
#include "settings/HotKeys.h"
#include "settings/Settings.h"
#include "ui/Monitors.h"

namespace hsc {

class TzForm;
class CaptureCommands;
class TEditor;
class TAsk;
class TCaptureForm;
class TVideoForm;
class TVideoAsk;
class TAudioForm;
class TScreenCam;
class TTextForm;
class TConfig;
class CaptureFolderWatch;

// The program-wide state and the windows, created once by the entry point.
// Windows reach each other and the shared state through App().
class Application {
public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Creates every window in the program's fixed order, loads the settings and
    // shows the toolbar.
    void CreateWindows();
    int Run();

    TzForm& MainForm() { return *mainForm_; }
    CaptureCommands& Captures() { return *captures_; }
    TEditor& Editor() { return *editor_; }
    TAsk& Ask() { return *ask_; }
    TCaptureForm& CaptureForm() { return *captureForm_; }
    TVideoForm& VideoForm() { return *videoForm_; }
    TVideoAsk& VideoAsk() { return *videoAsk_; }
    TAudioForm& AudioForm() { return *audioForm_; }
    TConfig& Options() { return *options_; }
    // Reads config.ini and HotKey.ini into the current settings and hot keys and
    // applies them to the toolbar, the hook library and the recorder. Values that
    // cannot be used are reported once every window exists.
    void LoadSettings();
    // The screen recorder of the current Video command; none before the first.
    TScreenCam* Recorder() { return recorder_.get(); }
    // A new recorder with the current Video settings, for a new Video command.
    void ReplaceRecorder();
    // Exit and the end of the session: a running video or sound recording is
    // stopped and its file completed. False while a Stop under way further up
    // the call stack completes one; it asks the main window to close again then.
    bool FinishRecordings();

    // The capture folder setting: captures go to that folder while it is there
    // (its presence is watched off this thread), else to Temp\ in the user
    // data folder, and the tray says so once. `present` when the caller has
    // just made sure of the folder.
    void ChooseCaptureFolder(const std::wstring& folder, bool present = false);
    // The watch's answer (the main window's MSG_CAPTURE_FOLDER).
    void CaptureFolderAnswered(bool present, LPARAM generation);
    // The folder captures go to while `chosen` is the setting.
    std::wstring CaptureFolderInUse(const std::wstring& chosen) const;

    // The monitors now: every placement and full-screen rectangle asks here.
    MonitorLayout Monitors() const { return monitors_->Layout(); }
    // Tests show the program a layout of their own.
    void ReplaceMonitors(std::unique_ptr<MonitorSource> source) { monitors_ = std::move(source); }

    // Values of the settings files that could not be used, damaged files set
    // aside: each is told once, in one box once every window exists.
    void ReportSettingsProblems(const SettingsProblems& problems);
    // A video take that was cut off (temp.avi still marked unfinished) is
    // repaired, set aside under a dated name and named once in the tray.
    void RecoverUnfinishedTake();

    // Program-wide state, under the names the rest of the program knows it by.
    std::wstring UserDataFolder;
    std::wstring ConfigPath;
    // The folder captures go to now (see ChooseCaptureFolder).
    std::wstring TempFolderPath;
    std::vector<std::wstring> CaptureFiles;
    HotKeyTable HotKeys;
    HookLibrary Hooks;
    // Every window exists: commands may run.
    bool WindowsReady = false;
    bool CommandIdle = true;
    Command CurrentCommand = Command::FullScreen;
    bool ScrollPick = false;
    bool AutoScrolling = false;
    bool QuitRequested = false;
    bool OptionsShowing = false;
    bool EmulationSwitchedOn = false;
    Settings CurrentSettings;

private:
    void ShowSettingsProblems();
    std::wstring DefaultCaptureFolder() const { return UserDataFolder + L"Temp\\"; }

    std::wstring chosenCaptureFolder_;
    LPARAM captureFolderGeneration_ = 0;
    bool chosenFolderPresent_ = false;
    bool captureFolderAnswered_ = false;  // for the chosen folder
    bool missingFolderTold_ = false;
    bool comStarted_ = false;  // this thread's COM apartment, ended with the windows
    SettingsProblems toldProblems_;
    SettingsProblems pendingProblems_;
    std::unique_ptr<MonitorSource> monitors_ = std::make_unique<SystemMonitors>();
    std::unique_ptr<CaptureFolderWatch> captureFolderWatch_;
    std::unique_ptr<CaptureCommands> captures_;
    std::unique_ptr<TzForm> mainForm_;
    std::unique_ptr<TConfig> options_;
    std::unique_ptr<TCaptureForm> captureForm_;
    std::unique_ptr<TEditor> editor_;
    std::unique_ptr<TTextForm> textForm_;
    std::unique_ptr<TAsk> ask_;
    std::unique_ptr<TVideoForm> videoForm_;
    std::unique_ptr<TVideoAsk> videoAsk_;
    std::unique_ptr<TAudioForm> audioForm_;
    std::unique_ptr<TScreenCam> recorder_;
};

Application& App();

}  // namespace hsc
