/*
 * Starts the program. If a copy is already running in this session, it is asked to show its
 * toolbar and this start ends. Otherwise the bar controls are registered and the application runs.
 */
#include <windows.h>
#include <commctrl.h>

#include "app/Application.h"
#include "app/TzForm.h"
#include "ui/Ui.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // One instance per session: a second start brings the first one's toolbar forward.
    if (HWND running = FindWindowW(hsc::kMainWindowClass, nullptr)) {
        PostMessageW(running, hsc::MSG_SHOW_TOOLBAR, 0, 0);
        return 0;
    }
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_BAR_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    // The application's windows are made and its loop runs inside GuardedDispatch; the process
    // exit code here is 0 whatever Run returns.
    hsc::GuardedDispatch(nullptr, [] {
        hsc::Application application;
        application.CreateWindows();
        return application.Run();
    });
    return 0;
}
