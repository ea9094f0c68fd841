#pragma once
#include <windows.h>

#include <atomic>
#include <mutex>

#include "image/Geometry.h"
#include "ui/Handles.h"
#include "ui/Window.h"

namespace hsc {

// Pale yellow while a frame is grabbed, green in between.
inline constexpr COLORREF kMarksCapturing = RGB(255, 255, 180);
inline constexpr COLORREF kMarksIdle = RGB(0, 255, 80);

// What the corner-mark window should show.
struct MarksState {
    bool shown = false;
    Rect recorded;  // screen pixels
    COLORREF colour = kMarksIdle;

    friend bool operator==(const MarksState&, const MarksState&) = default;
};

// A frameless top-most window that marks the four corners of the recorded
// rectangle, outside it, and flashes while a frame is grabbed. It belongs to
// the user-interface thread; the recording thread only asks for a state, and the
// window shows the latest one asked for when its thread gets to it, so the
// recording never waits for the user interface.
class TFlashingWnd : public Window<TFlashingWnd> {
public:
    TFlashingWnd();

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    // User-interface thread.
    void SetUpRegion(int left, int top, int width, int height);
    void PaintBorder(COLORREF colour);
    // Shows the state asked for last, at once (also done on the posted request).
    void ApplyRequested();

    // Any thread: the state to show; requests made before the window gets to
    // them are replaced by later ones.
    void Request(const MarksState& state);

private:
    std::mutex mutex_;
    MarksState requested_;
    std::atomic<bool> requestPosted_{false};
    MarksState shown_;
    RECT stored_{};  // the recorded rectangle, right and bottom inclusive
};

}  // namespace hsc
