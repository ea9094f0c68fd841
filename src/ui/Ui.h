#pragma once
#include <windows.h>

#include <exception>
#include <string>

#include "ui/Errors.h"

namespace hsc {

// Caption of the program's message boxes and error box.
inline constexpr wchar_t kAppTitle[] = L"Harrowmede Screen Capture";

// The error box for raised errors.
void ShowErrorBox(HWND owner, const std::wstring& message);

// Runs a handler; a raised error is shown in the error box and the handler's
// result is 0. Used at every boundary where the platform calls the program.
template <typename Handler>
LRESULT GuardedDispatch(HWND owner, Handler&& handler) {
    try {
        return handler();
    } catch (const UserError& e) {
        ShowErrorBox(owner, e.Message());
    } catch (const std::exception& e) {
        ShowErrorBox(owner, std::wstring(e.what(), e.what() + strlen(e.what())));
    }
    return 0;
}

// Lets pending messages run, as a long operation does between its steps.
void ProcessMessages();

// Scales a size given for 96 DPI to the window's DPI.
int ScaleForWindow(HWND hwnd, int size96);

}  // namespace hsc
