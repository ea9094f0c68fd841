#pragma once
#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "ui/Errors.h"
#include "ui/Handles.h"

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
// False when the program is quitting (the quit message is left for the main loop).
bool ProcessMessages();

// Waits the given time while messages keep running, so the windows, the
// hook reports and the rest of the system are never held up by a wait the
// program prescribes. False when the program is quitting.
bool WaitWithMessages(DWORD milliseconds);

// Gives the window the foreground and the keyboard, also when it opens on a
// hot key while another program's window is active (the foreground rules
// would otherwise leave the keys with that program).
void BringToForeground(HWND window);

// Scales a size given for 96 DPI to the window's DPI.
int ScaleForWindow(HWND hwnd, int size96);

// The scale (DPI) the window is shown at: the one the last WM_DPICHANGED gave
// its top-level window, else the system's answer for the window; 96 without one.
int WindowDpi(HWND hwnd);
// Keeps the scale a WM_DPICHANGED gives the top-level window, for WindowDpi.
// (Windows changes the window's own DPI before sending the message, so both
// agree there; a message sent by a test changes only this.)
void KeepWindowDpi(HWND hwnd, int dpi);
// Removes what KeepWindowDpi kept, as the window goes.
void ForgetWindowDpi(HWND hwnd);
// The scale of the screen's device context, at which the system's fonts are made.
int SystemDpi();
// The font made again for another scale: its height in the ratio of the two.
UniqueFont ScaleFont(HFONT font, int fromDpi, int toDpi);
// The window's children (and theirs) moved to another scale: each one's place
// in its parent scaled in the ratio of the two, and each font made again at
// the new scale. The new fonts go to `fonts`, which owns them (the previous
// ones it held are released once no child uses them).
void ScaleChildren(HWND window, int fromDpi, int toDpi, std::vector<UniqueFont>& fonts);

}  // namespace hsc

namespace hsc {

// Shows the window modally: the thread's other windows take no input until
// the window hides again. Returns then.
void ShowModal(HWND window);

// The keyboard goes to the window (or its children) before the focused
// control sees it: windows with key preview register here and the message
// loop asks them first.
class KeyPreview {
public:
    virtual ~KeyPreview() = default;
    virtual HWND PreviewWindow() const = 0;
    // True when the key was handled and must not reach the focused control.
    virtual bool PreviewKeyDown(UINT virtualKey) = 0;
    // A wheel turn (delta as WM_MOUSEWHEEL gives it, the pointer on the screen)
    // over any part of the window; true when it was handled.
    virtual bool PreviewMouseWheel(int /*delta*/, POINT /*screen*/) { return false; }
};
void RegisterKeyPreview(KeyPreview* window);
void UnregisterKeyPreview(KeyPreview* window);
// Runs the registered previews for a key or wheel message, then lets a
// modeless dialog's dialog manager take the keys meant for it (Tab, Enter,
// Esc, access keys); true when the message was handled and must not be
// translated and dispatched.
bool PreviewKeyMessage(const MSG& msg);
// Modeless dialogs whose keys the message loops hand to the dialog manager.
void RegisterDialogWindow(HWND dialog);
void UnregisterDialogWindow(HWND dialog);

}  // namespace hsc
