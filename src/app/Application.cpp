#include <windows.h>
#include <objbase.h>

#include "app/Application.h"

#include <algorithm>
#include <optional>

#include "app/AppSettingsEnvironment.h"
#include "app/TzForm.h"
#include "capture/CaptureCommands.h"
#include "capture/TAsk.h"
#include "capture/TCaptureForm.h"
#include "editor/TEditor.h"
#include "effects/TTextForm.h"
#include "recording/TAudioForm.h"
#include "recording/TScreenCam.h"
#include "recording/TakeRecovery.h"
#include "recording/TVideoAsk.h"
#include "recording/TVideoForm.h"
#include "settings/CaptureFolderWatch.h"
#include "settings/TConfig.h"
#include "settings/UserData.h"
#include "ui/Ui.h"

namespace hsc {

namespace {
Application* theApplication = nullptr;
}

Application& App() { return *theApplication; }

Application::Application() : captures_(std::make_unique<CaptureCommands>()) { theApplication = this; }

Application::~Application() {
    captureFolderWatch_.reset();
    // The recorder joins its thread before the windows it records go.
    recorder_.reset();
    audioForm_.reset();
    videoAsk_.reset();
    videoForm_.reset();
    ask_.reset();
    editor_.reset();
    // Owned by the library window, the text window went with it.
    textForm_.reset();
    captureForm_.reset();
    options_.reset();
    mainForm_.reset();
    if (comStarted_) CoUninitialize();
    theApplication = nullptr;
}

void Application::CreateWindows() {
    mainForm_ = std::make_unique<TzForm>();
    GuardedDispatch(mainForm_->Handle(), [this] {
        LoadSettings();
        return 0;
    });
    ChooseCaptureFolder(CurrentSettings.tempFolder);
    // The toolbar is on the screen before the windows it opens are made, which
    // takes several times as long. A message box on the way (a settings error,
    // unreadable captures) runs messages: commands wait for WindowsReady.
    mainForm_->Show();
    RedrawWindow(mainForm_->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // A wait of no time runs no message; it is where Wine hands painted windows to the display.
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
    // COM (picture files, the shell's dialogs, mail) is first needed by commands.
    comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    mainForm_->StartHotKeys();
    mainForm_->CreateTrayAndMenus();
    captureForm_ = std::make_unique<TCaptureForm>();
    editor_ = std::make_unique<TEditor>();
    textForm_ = std::make_unique<TTextForm>(editor_->Handle());
    editor_->SetTextTool(*textForm_);
    ask_ = std::make_unique<TAsk>(mainForm_->ImageList4());
    videoForm_ = std::make_unique<TVideoForm>();
    videoAsk_ = std::make_unique<TVideoAsk>(mainForm_->ImageList4());
    audioForm_ = std::make_unique<TAudioForm>(mainForm_->ImageList4());
    // The Options dialog lives for the whole run and shows the settings anew each time it opens.
    options_ = std::make_unique<TConfig>(mainForm_->Handle());
    WindowsReady = true;
    ShowSettingsProblems();
    RecoverUnfinishedTake();
}

void Application::LoadSettings() {
    AppSettingsEnvironment environment(*mainForm_);
    hsc::LoadSettings(environment, CurrentSettings, HotKeys);
}

void Application::RecoverUnfinishedTake() {
    const std::optional<std::wstring> kept = hsc::RecoverUnfinishedTake(UserDataFolder + L"temp.avi");
    if (kept) mainForm_->ShowTrayBalloon(L"Recording recovered", L"A recording that was cut off is kept in " + *kept);
}

void Application::ChooseCaptureFolder(const std::wstring& folder, bool present) {
    if (!captureFolderWatch_)
        captureFolderWatch_ = std::make_unique<CaptureFolderWatch>(mainForm_->Handle(), MSG_CAPTURE_FOLDER);
    if (folder != chosenCaptureFolder_ || present) {
        chosenCaptureFolder_ = folder;
        captureFolderGeneration_ = captureFolderWatch_->Watch(folder);
        chosenFolderPresent_ = present;
        captureFolderAnswered_ = present;
    }
    TempFolderPath = CaptureFolderInUse(folder);
}

std::wstring Application::CaptureFolderInUse(const std::wstring& chosen) const {
    return chosen == chosenCaptureFolder_ && chosenFolderPresent_ ? chosen : DefaultCaptureFolder();
}

void Application::CaptureFolderAnswered(bool present, LPARAM generation) {
    if (generation != captureFolderGeneration_) return;
    const bool first = !captureFolderAnswered_;
    captureFolderAnswered_ = true;
    chosenFolderPresent_ = present;
    TempFolderPath = CaptureFolderInUse(chosenCaptureFolder_);
    if (present) {
        // Loading the settings purged the folder in use then; now the chosen one is there.
        if (first && chosenCaptureFolder_ != DefaultCaptureFolder())
            GuardedDispatch(mainForm_->Handle(), [this] {
                PurgeOldCaptures(chosenCaptureFolder_, CurrentSettings.saveDays);
                return 0;
            });
        return;
    }
    if (missingFolderTold_) return;
    missingFolderTold_ = true;
    mainForm_->ShowTrayBalloon(L"Capture folder not found",
                               L"The capture folder " + chosenCaptureFolder_ +
                                   L" is not there. Captures are kept in " + DefaultCaptureFolder() +
                                   L" until it is.");
}

void Application::ReportSettingsProblems(const SettingsProblems& problems) {
    for (const SettingsProblem& problem : problems) {
        if (std::find(toldProblems_.begin(), toldProblems_.end(), problem) != toldProblems_.end()) continue;
        toldProblems_.push_back(problem);
        pendingProblems_.push_back(problem);
    }
    if (WindowsReady) ShowSettingsProblems();
}

void Application::ShowSettingsProblems() {
    if (pendingProblems_.empty()) return;
    const std::wstring text = SettingsProblemsText(pendingProblems_);
    pendingProblems_.clear();
    MessageBoxW(GetActiveWindow(), text.c_str(), kAppTitle, MB_OK | MB_ICONWARNING);
}

void Application::ReplaceRecorder() {
    // The old recorder's thread has been joined: a recording owns the program
    // until its Stop has completed the file (TzForm::RunCommand).
    recorder_.reset();
    recorder_ = std::make_unique<TScreenCam>(mainForm_->Handle());
    // A take that ends by itself is stopped as the user's Stop would, so the bar shows what is left of it.
    recorder_->OnEndedByItself = [this] {
        if (videoAsk_->Busy()) videoAsk_->ToolButton2Click();
    };
    ApplyVideoSettings(*recorder_, CurrentSettings);
}

bool Application::FinishRecordings() {
    if (!WindowsReady) return true;
    if (!videoAsk_->FinishRecording()) return false;
    // A sound that cannot be saved is reported; the program ends all the same.
    if (audioForm_->Recording())
        GuardedDispatch(audioForm_->Handle(), [this] {
            audioForm_->ToolButton2Click();
            return 0;
        });
    return true;
}

int Application::Run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreviewKeyMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

}  // namespace hsc
