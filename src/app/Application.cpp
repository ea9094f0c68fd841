#include <windows.h>

#include "app/Application.h"

#include "app/TzForm.h"
#include "capture/CaptureCommands.h"
#include "capture/TAsk.h"
#include "capture/TCaptureForm.h"
#include "editor/TEditor.h"
#include "effects/TTextForm.h"
#include "recording/TAudioForm.h"
#include "recording/TScreenCam.h"
#include "recording/TVideoAsk.h"
#include "recording/TVideoForm.h"
#include "settings/TConfig.h"
#include "ui/Ui.h"

namespace hsc {

namespace {
Application* theApplication = nullptr;
}

Application& App() { return *theApplication; }

Application::Application() : captures_(std::make_unique<CaptureCommands>()) { theApplication = this; }

Application::~Application() {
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
    theApplication = nullptr;
}

void Application::CreateWindows() {
    mainForm_ = std::make_unique<TzForm>();
    // The Options dialog lives for the whole run; the settings are loaded through
    // it once every window that shows them exists.
    options_ = std::make_unique<TConfig>(mainForm_->Handle());
    GuardedDispatch(mainForm_->Handle(), [this] {
        options_->LoadSettings();
        return 0;
    });
    // The toolbar is on the screen before the windows it opens are made, which
    // takes as long again. A message box on the way (a settings error, unreadable
    // captures) runs messages: commands wait for WindowsReady.
    mainForm_->Show();
    RedrawWindow(mainForm_->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // A wait of no time runs no message; it is where Wine hands painted windows to the display.
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
    captureForm_ = std::make_unique<TCaptureForm>();
    editor_ = std::make_unique<TEditor>();
    textForm_ = std::make_unique<TTextForm>(editor_->Handle());
    editor_->SetTextTool(*textForm_);
    ask_ = std::make_unique<TAsk>(mainForm_->ImageList4());
    videoForm_ = std::make_unique<TVideoForm>();
    videoAsk_ = std::make_unique<TVideoAsk>(mainForm_->ImageList4());
    audioForm_ = std::make_unique<TAudioForm>(mainForm_->ImageList4());
    WindowsReady = true;
}

void Application::ReplaceRecorder() {
    // The old recorder's thread has been joined: a recording owns the program
    // until its Stop has completed the file (TzForm::RunCommand).
    recorder_.reset();
    recorder_ = std::make_unique<TScreenCam>(mainForm_->Handle());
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
