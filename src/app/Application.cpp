#include <windows.h>

#include "app/Application.h"

#include "app/AppSettingsEnvironment.h"
#include "app/TzForm.h"
#include "capture/TAsk.h"
#include "capture/TCaptureForm.h"
#include "editor/TEditor.h"
#include "ui/Ui.h"

namespace hsc {

namespace {
Application* theApplication = nullptr;
}

Application& App() { return *theApplication; }

Application::Application() { theApplication = this; }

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
    captureForm_ = std::make_unique<TCaptureForm>();
    editor_ = std::make_unique<TEditor>();
    ask_ = std::make_unique<TAsk>(mainForm_->ImageList4());
}

int Application::Run() {
    mainForm_->Show();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreviewKeyMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

}  // namespace hsc
