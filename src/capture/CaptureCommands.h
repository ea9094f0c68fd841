#pragma once
#include <windows.h>

#include "image/Image.h"

namespace hsc {

// How long a capture command waits after the program's windows were hidden
// (by the command's begin step) for them to leave the screen.
inline constexpr DWORD kHiddenWindowsWait = 500;

// The shutter sound of a capture, Camera.wav beside the program, played
// without waiting for it.
void PlayShutterSound();

// The picture Full Screen takes, as "Full screen captures:" says: the primary
// monitor, the monitor under the pointer, or the desktop's bounding rectangle
// with what no monitor shows black.
Image CaptureFullScreen();

// The still-capture commands of the main toolbar, and the single exit through
// which every finished capture reaches the library and its output action.
class CaptureCommands {
public:
    // Full Screen: CaptureFullScreen once the program's windows have left the screen.
    void FullScreen();
    // Window and Scroll: the pick of the window to capture; a click reported by
    // the hook library takes it, a right click cancels.
    void StartPick(bool scrollPick);
    // Timer1 of the main window: the blinking frame of the pick.
    void PickTimerTick();
    // A mouse report of the hook library (message 1125).
    void OnHookMouse(WPARAM code);

    // Stores the capture as the next numbered BMP in the capture folder, lists
    // it in the library as its current capture and runs the output action.
    // Nothing changes in the library when storing fails.
    void DeliverCapture(Image capture, int bitsPerPixel);

private:
    void StoreCapture(Image capture, int bitsPerPixel);
    void StopPickTimer();
    void CaptureWindow(HWND window);
    void CaptureScroll(HWND window);

    HWND HighlightedWindow = nullptr;
    bool picking_ = false;  // Timer1 runs: the pick waits for its click
    int timer1Tag_ = 0;     // ticks on one window
};

}  // namespace hsc
