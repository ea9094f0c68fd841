#include <windows.h>

#include "app/Application.h"

#include "app/AppSettingsEnvironment.h"
#include "app/TzForm.h"
#include "capture/CaptureCommands.h"
#include "capture/TAsk.h"
#include "capture/TCaptureForm.h"
#include "editor/TEditor.h"
#include "ui/Ui.h"

namespace hsc {

namespace {
Application* theApplication = nullptr;
}

Application& App() { return *theApplication; }

Application::Application() : captures_(std::make_unique<CaptureCommands>()) { theApplication = this; }

Application::~Application() {
    ask_.reset();
    editor_.reset();
    captureForm_.reset();
    mainForm_.reset();
    theApplication = nullptr;
}

void Application::CreateWindows() {
    mainForm_ = std::make_unique<TzForm>();
    // The settings are loaded once every window that shows them exists.
    GuardedDispatch(mainForm_->Handle(), [this] {
        AppSettingsEnvironment environment(*mainForm_);
        LoadSettings(environment, CurrentSettings, HotKeys);
        TempFolderPath = CurrentSettings.tempFolder;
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
    ask_ = std::make_unique<TAsk>(mainForm_->ImageList4());
    WindowsReady = true;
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
